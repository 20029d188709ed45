#pragma once

// Clipping. Children of an object with a Mask or a RectMask2D draw only inside its rectangle
// (intersected with any mask above), and pointer hits outside it miss them. Clipping is
// rectangular (the rectangle on the screen) and done per pixel in the UI shader, so masks never
// split the batch. A Mask also decides whether its own graphic shows (showMaskGraphic; hidden,
// it still takes pointer hits); a RectMask2D leaves the object's graphic alone.

#include "platform/core/component.h"

namespace engine {

class Mask : public Component {
public:
    bool showMaskGraphic() const { return show_graphic_; }
    void SetShowMaskGraphic(bool v) { show_graphic_ = v; }

    static void Reflect(TypeBuilder<Mask>& t);

private:
    bool show_graphic_ = true;
};

class RectMask2D : public Component {
public:
    static void Reflect(TypeBuilder<RectMask2D>& t);
};

// Whether the object clips its children (an enabled Mask or RectMask2D on it).
class GameObject;
bool ClipsChildren(const GameObject& object);

}  // namespace engine
