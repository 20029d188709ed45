/*
 * Holds the path in two parallel vectors, with a counter for how much of them is filled. Awake
 * either sizes them for recording or fills them from the store; StoreTransform then appends, and
 * the getters read through EntryCount and Clamp. The counter means something only while recording:
 * after a load it stays 0 and the vectors' length is the entry count.
 */
#include "game/prototype/recorder.h"

#include <algorithm>
#include <string>

#include "game/prototype/drift_player.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

void Recorder::Reflect(engine::TypeBuilder<Recorder>& t) {
    t.Name("Recorder").Base<engine::Component>();
    t.Field("_car", &Recorder::_car);
    t.Field("_record", &Recorder::_record);
    t.Field("_arraySize", &Recorder::_arraySize);
}

void Recorder::Awake() {
    if (!_car)
        _car = GetComponent<DriftPlayer>();
    _counter = 0;
    _position.clear();
    _quaternion.clear();
    if (_record) {
        // A negative size becomes 0, which would otherwise turn into a huge std::size_t below.
        const int size = std::clamp(_arraySize, 0, kMaxArraySize);
        // All slots exist from the start, so StoreTransform only assigns and never allocates
        // during a physics step.
        _position.assign(static_cast<std::size_t>(size), engine::Vec3(0));
        _quaternion.assign(static_cast<std::size_t>(size), engine::Quat(1, 0, 0, 0));
        return;
    }
    engine::KeyValueStore& store = engine::SaveStore();
    if (!store.HasKey(kStoreKey))
        return;
    RecordData data;
    std::string error;
    // On failure the vectors stay empty, so HasRecording is false and the getters give their
    // defaults.
    if (!RecordData::FromJson(store.GetString(kStoreKey), data, error)) {
        engine::Log::Error("Recorder: the saved \"recording\" cannot be replayed ({0}); ignored",
                           error);
        return;
    }
    _position = std::move(data.position);
    _quaternion = std::move(data.quaternion);
}

void Recorder::StoreTransform(engine::Vec3 position, engine::Quat rotation) {
    // Once full, further steps are dropped and the start is kept: with 20 slots the 21st call does
    // nothing.
    if (!_record || _counter >= static_cast<int>(_position.size()))
        return;
    _position[static_cast<std::size_t>(_counter)] = position;
    _quaternion[static_cast<std::size_t>(_counter)] = rotation;
    ++_counter;
}

int Recorder::EntryCount() const {
    const int held = static_cast<int>(std::min(_position.size(), _quaternion.size()));
    return _record ? std::min(_counter, held) : held;
}

int Recorder::Clamp(int index) const {
    // With 3 entries, 7 becomes 2 and -1 becomes 0. The inner max keeps the upper bound from being
    // -1 when empty, which std::clamp does not allow.
    return std::clamp(index, 0, std::max(EntryCount() - 1, 0));
}

engine::Vec3 Recorder::GetCurrentPosition(int index) const {
    if (!HasRecording())
        return engine::Vec3(0);
    return _position[static_cast<std::size_t>(Clamp(index))];
}

engine::Quat Recorder::GetCurrentQuaternion(int index) const {
    if (!HasRecording())
        return engine::Quat(1, 0, 0, 0);
    return _quaternion[static_cast<std::size_t>(Clamp(index))];
}

std::optional<RecordData> Recorder::GetData() const {
    if (!HasRecording())
        return std::nullopt;
    const auto n = static_cast<std::ptrdiff_t>(EntryCount());
    RecordData data;
    data.position.assign(_position.begin(), _position.begin() + n);
    data.quaternion.assign(_quaternion.begin(), _quaternion.begin() + n);
    return data;
}

bool Recorder::Save() {
    // Only what this run recorded; a run that only replayed leaves the saved path as it was.
    if (!_record || _counter <= 0)
        return false;
    RecordData data;
    data.position = _position;
    data.quaternion = _quaternion;
    engine::KeyValueStore& store = engine::SaveStore();
    // The vectors are copied whole, unused slots included; the count cuts those off.
    store.SetString(kStoreKey, RecordData::ToJson(data, static_cast<std::size_t>(_counter)));
    // A failed flush is only logged: the result says that there was a recording to hand to the
    // store.
    if (store.IsOpen() && !store.Flush())
        engine::Log::Error("Recorder: saving the recording failed");
    return true;
}
