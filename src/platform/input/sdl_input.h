#pragma once

#include "platform/input/input_event.h"

union SDL_Event;

namespace engine {

// Turns an SDL event into an InputEvent. Returns false for events input does not use, and for
// ones it must not count twice:
//   - mouse events SDL makes up from touches (which == SDL_TOUCH_MOUSEID), since the touch
//     itself arrives as a finger event;
//   - touches SDL makes up from the mouse (touchId == SDL_MOUSE_TOUCHID);
//   - touches from trackpads, which move the cursor and already send mouse events.
// Finger coordinates (0..1 over the window) become pixels of the window_pixel_width x
// window_pixel_height drawable, clamped to its last pixel, so a finger and the mouse at the same
// corner report the same position. Mouse coordinates and window sizes come from SDL in window
// units; on high-DPI screens they are scaled to drawable pixels. Keys SDL knows but Key does not
// (media keys, volume, keypad) are dropped.
bool TranslateSdlEvent(const SDL_Event& event, int window_pixel_width, int window_pixel_height,
                       InputEvent& out);

}  // namespace engine
