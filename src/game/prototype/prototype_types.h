#pragma once

// Makes the prototype drift player, its companions, tools and tuning assets known to data files.
void RegisterPrototypeTypes();
