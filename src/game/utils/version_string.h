#pragma once

namespace com::kestrune::utils {

// The build's version text: the project version and the commit it was built from, written by
// the build into a generated source.
extern const char* const kVersionString;

}  // namespace com::kestrune::utils
