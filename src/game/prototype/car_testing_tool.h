#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class DriftPlayer;

// Keyboard switches and commands for trying the prototype drift player, each acting on the
// frame its key goes down: R restarts, B stops the car, I makes it invincible, L locks it to
// the track (shown only), comma and period move it back or forward 10 % of its path, D shows
// the debug overlay, S swaps the primary and secondary tuning.
class CarTestingTool : public engine::Component {
public:
    bool IsInvinsible() const { return _isInvinsible; }
    void SetIsInvinsible(bool on) { _isInvinsible = on; }
    bool IsStopped() const { return _isStopped; }
    bool IsLockedToTrack() const { return _isLockedToTrack; }
    bool DebugInfo() const { return _debugInfo; }
    void SetDebugInfo(bool on) { _debugInfo = on; }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<CarTestingTool>& t);

private:
    engine::Handle<DriftPlayer> _car;
    bool _isInvinsible = false;
    bool _isStopped = false;
    bool _isLockedToTrack = false;
    bool _debugInfo = false;
};
