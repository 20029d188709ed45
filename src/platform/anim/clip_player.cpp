/*
 * Turns the curves of a clip into writes on live objects. Play picks the clip, Bind resolves each
 * curve to a channel with a target handle and a pointer to the curve, and Apply evaluates the
 * channels at one time and writes the results. Update moves time_ on and calls Apply until a clip
 * that does not loop ends. Channels point into the current clip and index into eulers_, so the two
 * lists are always rebuilt together.
 */
#include "platform/anim/clip_player.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

enum class TargetKind { Object, Rect, Group, Graphic, Image };

// Groups the properties by what Bind has to look up. The casts in Apply depend on this grouping,
// so a property added or moved here needs a matching case there. Positions, scales and Euler
// angles take the default, the object itself.
TargetKind KindOf(ClipProperty p) {
    switch (p) {
        case ClipProperty::AnchoredPositionX:
        case ClipProperty::AnchoredPositionY:
        case ClipProperty::SizeDeltaX:
        case ClipProperty::SizeDeltaY:
            return TargetKind::Rect;
        case ClipProperty::Alpha:
            return TargetKind::Group;
        case ClipProperty::ColorR:
        case ClipProperty::ColorG:
        case ClipProperty::ColorB:
        case ClipProperty::ColorA:
            return TargetKind::Graphic;
        case ClipProperty::FillAmount:
            return TargetKind::Image;
        default:
            return TargetKind::Object;
    }
}

bool IsEuler(ClipProperty p) {
    return p == ClipProperty::LocalEulerX || p == ClipProperty::LocalEulerY ||
           p == ClipProperty::LocalEulerZ;
}

const char* KindName(TargetKind k) {
    switch (k) {
        case TargetKind::Rect:
            return "RectTransform";
        case TargetKind::Group:
            return "CanvasGroup";
        case TargetKind::Graphic:
            return "Graphic";
        case TargetKind::Image:
            return "Image";
        default:
            return "GameObject";
    }
}

// Null means the component is missing, which Bind reports; the default case always finds its
// target. The common Object type lets one kind of handle hold either a GameObject or a component.
const Object* FindTarget(GameObject& object, TargetKind kind) {
    switch (kind) {
        case TargetKind::Rect:
            return object.GetComponent<RectTransform>();
        case TargetKind::Group:
            return object.GetComponent<CanvasGroup>();
        case TargetKind::Graphic:
            return object.GetComponent<Graphic>();
        case TargetKind::Image:
            return object.GetComponent<Image>();
        default:
            return &object;
    }
}

void SetAxis(Vec3& v, int axis, float value) {
    v[axis] = value;
}

}  // namespace

ClipPlayer::ClipPlayer() {
    // Room for a typical screen clip, so the first plays do not grow the lists.
    channels_.reserve(16);
    eulers_.reserve(4);
}

// Copies the authored fields only. The current clip, bindings, time and play state start fresh, so
// the copy holds no handles to the original's targets and is idle until it is played or sampled.
ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Component(other),
      clip(other.clip),
      clips(other.clips),
      playAutomatically(other.playAutomatically),
      ignoreTimeScale(other.ignoreTimeScale),
      speed(other.speed),
      onFinished(other.onFinished) {
    // The lists start empty here instead of being copied, so their room is reserved again.
    channels_.reserve(16);
    eulers_.reserve(4);
}

void ClipPlayer::Reflect(TypeBuilder<ClipPlayer>& t) {
    t.Name("ClipPlayer").Namespace("engine").Base<Component>();
    t.Field("clip", &ClipPlayer::clip);
    t.Field("clips", &ClipPlayer::clips);
    t.Field("playAutomatically", &ClipPlayer::playAutomatically);
    t.Field("ignoreTimeScale", &ClipPlayer::ignoreTimeScale);
    t.Field("speed", &ClipPlayer::speed);
    t.Field("onFinished", &ClipPlayer::onFinished);
    // Play is overloaded; the cast picks the version without arguments.
    t.Method("Play", static_cast<bool (ClipPlayer::*)()>(&ClipPlayer::Play));
    t.Method("Stop", &ClipPlayer::Stop);
}

bool ClipPlayer::Play() {
    if (!clip)
        return false;
    return Play(clip);
}

bool ClipPlayer::Play(const AssetRef<AnimationClip>& c) {
    if (!c)
        return false;
    if (current_.Get() != c.Get())
        current_ = c;
    Bind();  // also for the same clip: the objects below may have changed since it last played
    // Played backwards, a clip starts from its end.
    time_ = speed < 0 ? current_->Duration() : 0.0f;
    playing_ = true;
    // Applied at once, so the starting pose is in place before the next Update.
    Apply(time_);
    return true;
}

// `clip` is tried before the list, and the first match in the list wins. When nothing matches,
// whatever is playing goes on.
bool ClipPlayer::Play(std::string_view name) {
    if (clip && clip->name == name)
        return Play(clip);
    for (const AssetRef<AnimationClip>& c : clips) {
        if (c && c->name == name)
            return Play(c);
    }
    Log::Warning("ClipPlayer on '{0}': no clip named '{1}'", gameObject().name(), name);
    return false;
}

// Keeps the time, the current clip and its bindings, and does not invoke onFinished.
void ClipPlayer::Stop() {
    playing_ = false;
}

void ClipPlayer::Sample(float seconds) {
    // Binds only while there is no current clip. Later calls reuse the existing bindings, even if
    // `clip` has been set to another one since.
    if (!current_ && clip) {
        current_ = clip;
        Bind();
    }
    if (!current_)
        return;
    // playing_ is left alone, so a running player carries on from this time at its next Update.
    time_ = seconds;
    Apply(seconds);
}

void ClipPlayer::OnEnable() {
    if (playAutomatically)
        Play();
}

void ClipPlayer::Update() {
    if (!playing_ || !current_)
        return;
    const float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const AnimationClip& c = *current_;
    const float duration = c.Duration();
    time_ += dt * speed;
    // A looping clip of zero length cannot wrap, because fmod by 0 gives NaN, so it goes to the
    // ending code below.
    if (c.loop && duration > 0) {
        // fmod keeps the sign of time_, hence the correction after it. With a duration of 2, 2.25
        // becomes 0.25, while -0.5 stays -0.5 and is then raised to 1.5.
        time_ = std::fmod(time_, duration);
        if (time_ < 0)
            time_ += duration;
        Apply(time_);
        return;
    }
    // Played backwards (negative speed), a clip ends at its start.
    if (time_ >= duration || time_ <= 0) {
        // Lands exactly on the end, so the final pose does not depend on the frame's length: with
        // a duration of 2, a time of 2.03 is applied as 2.
        time_ = time_ <= 0 ? 0.0f : duration;
        Apply(time_);
        // Cleared before the event, so a handler that calls Play again leaves the player running.
        playing_ = false;
        onFinished.Invoke();
        return;
    }
    Apply(time_);
}

void ClipPlayer::Bind() {
    // Clearing keeps the capacity of both lists, so binding as many curves again does not grow
    // them.
    channels_.clear();
    eulers_.clear();
    const AnimationClip* c = current_.Get();
    if (!c)
        return;
    for (const ClipCurve& curve : c->curves) {
        Transform* at = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!at) {
            Log::Warning("Clip '{0}' on '{1}': no object at '{2}'", c->name, gameObject().name(),
                         curve.path);
            continue;
        }
        const TargetKind kind = KindOf(curve.property);
        const Object* target = FindTarget(at->gameObject(), kind);
        if (!target) {
            Log::Warning("Clip '{0}' on '{1}': '{2}' has no {3}", c->name, gameObject().name(),
                         at->gameObject().name(), KindName(kind));
            continue;
        }
        Channel channel;
        // Points into the clip's own list instead of copying the keys. The channel is valid only
        // while that clip lives and its curves are not added to or removed.
        channel.curve = &curve.curve;
        channel.property = curve.property;
        channel.target.Assign(target);
        if (IsEuler(curve.property)) {
            // For Euler curves the target is the GameObject, so the X, Y and Z curves of one
            // object find the same entry here. An index still at -1 afterwards means this is the
            // object's first.
            for (std::size_t i = 0; i < eulers_.size(); ++i) {
                if (eulers_[i].object.GetObject() == target)
                    channel.euler = static_cast<int>(i);
            }
            if (channel.euler < 0) {
                EulerTarget e;
                e.object.Assign(target);
                // Starts from the rotation the object has now, so axes without a curve keep their
                // angle: from (10, 20, 30), a Y curve at 90 gives (10, 90, 30).
                e.degrees = EulerAngles(at->LocalRotation());
                channel.euler = static_cast<int>(eulers_.size());
                eulers_.push_back(e);
            }
        }
        channels_.push_back(channel);
    }
}

void ClipPlayer::Apply(float seconds) {
    for (const Channel& ch : channels_) {
        Object* target = ch.target.GetObject();
        if (!target)
            continue;
        const float v = ch.curve->Evaluate(seconds);
        switch (ch.property) {
            case ClipProperty::LocalPositionX:
            case ClipProperty::LocalPositionY:
            case ClipProperty::LocalPositionZ: {
                // The cast holds because KindOf gives Object for this property, and Bind then
                // stored the GameObject. The position is read, changed on one axis and written
                // back, which leaves the other axes as they are.
                Transform& t = static_cast<GameObject*>(target)->transform();
                Vec3 p = t.LocalPosition();
                // The axis is the distance from the X enumerator: LocalPositionZ minus
                // LocalPositionX is 2. X, Y and Z must therefore stay adjacent and in that order
                // in ClipProperty; scales and Euler angles depend on the same layout.
                SetAxis(
                    p,
                    static_cast<int>(ch.property) - static_cast<int>(ClipProperty::LocalPositionX),
                    v);
                t.SetLocalPosition(p);
                break;
            }
            case ClipProperty::LocalScaleX:
            case ClipProperty::LocalScaleY:
            case ClipProperty::LocalScaleZ: {
                Transform& t = static_cast<GameObject*>(target)->transform();
                Vec3 s = t.LocalScale();
                SetAxis(s,
                        static_cast<int>(ch.property) - static_cast<int>(ClipProperty::LocalScaleX),
                        v);
                t.SetLocalScale(s);
                break;
            }
            case ClipProperty::LocalEulerX:
            case ClipProperty::LocalEulerY:
            case ClipProperty::LocalEulerZ:
                // Only stored for now; the loop at the end writes the rotation. Bind gives every
                // Euler channel an index, so the -1 default does not reach this line.
                SetAxis(eulers_[static_cast<std::size_t>(ch.euler)].degrees,
                        static_cast<int>(ch.property) - static_cast<int>(ClipProperty::LocalEulerX),
                        v);
                break;
            case ClipProperty::AnchoredPositionX:
            case ClipProperty::AnchoredPositionY: {
                RectTransform* r = static_cast<RectTransform*>(target);
                Vec2 p = r->anchoredPosition();
                p[ch.property == ClipProperty::AnchoredPositionX ? 0 : 1] = v;
                r->SetAnchoredPosition(p);
                break;
            }
            case ClipProperty::SizeDeltaX:
            case ClipProperty::SizeDeltaY: {
                RectTransform* r = static_cast<RectTransform*>(target);
                Vec2 s = r->sizeDelta();
                s[ch.property == ClipProperty::SizeDeltaX ? 0 : 1] = v;
                r->SetSizeDelta(s);
                break;
            }
            case ClipProperty::Alpha:
                static_cast<CanvasGroup*>(target)->SetAlpha(v);
                break;
            case ClipProperty::ColorR:
            case ClipProperty::ColorG:
            case ClipProperty::ColorB:
            case ClipProperty::ColorA: {
                Graphic* g = static_cast<Graphic*>(target);
                // Read afresh for each channel, so curves for several components of one colour add
                // up within a pass and components without a curve keep their value.
                Color col = g->color();
                float* channel = ch.property == ClipProperty::ColorR   ? &col.r
                                 : ch.property == ClipProperty::ColorG ? &col.g
                                 : ch.property == ClipProperty::ColorB ? &col.b
                                                                       : &col.a;
                *channel = v;
                g->SetColor(col);
                break;
            }
            case ClipProperty::FillAmount:
                static_cast<Image*>(target)->SetFillAmount(v);
                break;
        }
    }
    // Euler channels of one object are gathered first, so two axes never undo each other.
    for (const EulerTarget& e : eulers_) {
        // The angles carry over from frame to frame. A rotation set by other code while the clip
        // plays is therefore overwritten on all three axes, even those without a curve.
        if (Object* o = e.object.GetObject())
            static_cast<GameObject*>(o)->transform().SetLocalRotation(Euler(e.degrees));
    }
}

}  // namespace engine
