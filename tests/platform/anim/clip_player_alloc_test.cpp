// Playing clips allocates nothing once a player has bound a clip of that many curves.
#include <gtest/gtest.h>

#include "clip_support.h"
#include "platform/anim/anim_types.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace anim_test {
namespace {

using engine::ClipProperty;
using engine::GameObject;

class ClipAllocation : public testing_support::EngineFixture {};

TEST_F(ClipAllocation, PlayingRestartingAndLoopingClipsDoesNotTouchTheHeap) {
    engine::RegisterAnimTypes();
    GameObject& root = GameObject::Create("Screen");
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&root.transform());
    panel.AddComponent<engine::RectTransform>();
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<engine::Image>();
    auto& player = root.AddComponent<engine::ClipPlayer>();
    ClipMaker in, out;
    // Six curves that between them reach the transform, the rectangle, the canvas group and the
    // image, so writing to any of these would show up if it allocated.
    in.Line("Panel", ClipProperty::Alpha, 0, 1, 0.5f)
        .Line("Panel", ClipProperty::AnchoredPositionY, -300, 0, 0.5f)
        .Line("Panel", ClipProperty::LocalEulerZ, 0, 90, 0.5f)
        .Line("Panel", ClipProperty::ColorA, 0, 1, 0.5f)
        .Line("Panel", ClipProperty::FillAmount, 0, 1, 0.5f)
        .Line("Panel", ClipProperty::LocalScaleX, 0, 1, 0.5f);
    out.Line("Panel", ClipProperty::Alpha, 1, 0, 0.5f);
    out.clip->loop = true;
    // Ref() builds name strings, so both references are made before the window opens.
    const auto in_ref = in.Ref("in");
    const auto out_ref = out.Ref("out");
    // The larger clip is bound first; the one curve of `out` then fits in the room six have
    // already taken.
    player.Play(in_ref);  // warm: first bind
    Frames(40);

    testing_support::AllocationWindow window;
    for (int round = 0; round < 10; ++round) {
        player.Play(in_ref);
        // 40 frames of 1/60 s are about 0.67 s, past the 0.5 s length: `in` reaches its end and
        // `out` wraps round once in a round.
        Frames(40);
        player.Play(out_ref);
        Frames(40);
    }
    EXPECT_EQ(window.Allocations(), 0u);
}

}  // namespace
}  // namespace anim_test
