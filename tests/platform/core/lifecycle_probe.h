/*
 * Provides a component that records the lifecycle calls it receives, so that tests can check their
 * order. Several probes may write into one journal, which then shows the order of calls across
 * objects. The per-frame hooks are counted instead, with Update noted only on request.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace testing_support {

// Writes each lifecycle call as "<label>.<Hook>" into a shared journal.
class Probe : public engine::Component {
public:
    // The journal is not owned and must stay alive for as long as hooks may still write to it;
    // null turns the notes off.
    Probe(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (log_updates)
            Note("Update");
    }
    void LateUpdate() override { ++late_updates; }
    void FixedUpdate() override { ++fixed_updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    int updates = 0;
    int late_updates = 0;
    int fixed_updates = 0;
    bool log_updates = false;

private:
    void Note(const char* hook) {
        if (journal_)
            journal_->push_back(label_ + "." + hook);
    }
    std::vector<std::string>* journal_;
    std::string label_;
};

}  // namespace testing_support
