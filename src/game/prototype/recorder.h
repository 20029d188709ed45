#pragma once

#include <optional>
#include <vector>

#include "game/prototype/record_data.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"

class DriftPlayer;

// Records the prototype car's path, one entry per physics step while `_record` is set and room
// is left, and saves it under the store key "recording" when the game quits. Without `_record`
// it loads the saved path for replay. A saved path that does not read is reported and ignored.
class Recorder : public engine::Component {
public:
    static constexpr const char* kStoreKey = "recording";
    static constexpr int kMaxArraySize = static_cast<int>(RecordData::kMaxEntries);

    engine::Handle<DriftPlayer> _car;
    bool _record = false;
    int _arraySize = 20;

    void StoreTransform(engine::Vec3 position, engine::Quat rotation);
    // The entry at index, held to the entries there are (recorded so far while recording,
    // loaded otherwise); the first entry of nothing is the origin and no rotation.
    engine::Vec3 GetCurrentPosition(int index) const;
    engine::Quat GetCurrentQuaternion(int index) const;
    // The entries there are, or none when there are none.
    std::optional<RecordData> GetData() const;
    // Entries a replay can show: those recorded so far, or those loaded.
    int EntryCount() const;
    bool HasRecording() const { return EntryCount() > 0; }
    int Counter() const { return _counter; }

    // Writes the recorded entries to the store now (nothing when none were recorded).
    bool Save();

    void Awake() override;
    void OnApplicationQuit() override { Save(); }

    static void Reflect(engine::TypeBuilder<Recorder>& t);

private:
    int Clamp(int index) const;

    int _counter = 0;
    std::vector<engine::Vec3> _position;
    std::vector<engine::Quat> _quaternion;
};
