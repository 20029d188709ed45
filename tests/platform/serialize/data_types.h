/*
 * Each type describes itself through a Reflect function that ties the names used in data files to
 * its members. The structs do this in a static member and the enums in free functions, as an enum
 * cannot have members. Gear is a plain value held in lists, CarTuning and RaceTuning are loaded as
 * assets, and CameraRig and Everything are components. The default values matter, because the
 * tests check that a refused or absent field still has them.
 */
#pragma once

// Small registered types that exercise every kind of value a data file can hold.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/curve.h"
#include "platform/math/types.h"
#include "platform/serialize/asset_ref.h"

namespace data_test {

enum class Theme { Rock = 0, Desert = 1 };
// Powers of two, so that values can be combined: Left with Right is 1 + 4 = 5, which has no name
// of its own.
enum class Placement { None = 0, Left = 1, Center = 2, Right = 4 };

void Reflect(engine::TypeBuilder<Theme>& t);
void Reflect(engine::TypeBuilder<Placement>& t);

struct Gear {
    float ratio = 1;
    int top_speed = 10;
    static void Reflect(engine::TypeBuilder<Gear>& t) {
        t.Name("Gear").Namespace("data_test");
        // The name in the file and the member differ here: "topSpeed" fills top_speed, and error
        // messages use the file's spelling.
        t.Field("ratio", &Gear::ratio).Field("topSpeed", &Gear::top_speed);
    }
};

struct CarTuning {
    // Makes the type polymorphic, so a RaceTuning can be held and destroyed through a CarTuning.
    virtual ~CarTuning() = default;
    float maxSpeed = 20;
    engine::AnimationCurve speedRamp;
    std::vector<Gear> gears;
    static void Reflect(engine::TypeBuilder<CarTuning>& t) {
        t.Name("CarTuning").Namespace("data_test");
        t.Field("maxSpeed", &CarTuning::maxSpeed).Field("speedRamp", &CarTuning::speedRamp);
        t.Field("gears", &CarTuning::gears);
    }
};

struct RaceTuning : CarTuning {
    int laps = 3;
    static void Reflect(engine::TypeBuilder<RaceTuning>& t) {
        // Naming the base brings in its fields, so one file can set both maxSpeed and laps.
        t.Name("RaceTuning").Namespace("data_test").Base<CarTuning>();
        t.Field("laps", &RaceTuning::laps);
    }
};

struct CameraRig : engine::Component {
    float _height = 1;
    // State behind a setter, as some engine components keep it.
    const std::vector<Gear>& Stops() const { return stops_; }
    // Counts its calls, which lets a test tell one call with the finished list from a call per
    // element or a call with a refused value.
    void SetStops(const std::vector<Gear>& stops) {
        stops_ = stops;
        ++stop_changes;
    }
    int stop_changes = 0;
    static void Reflect(engine::TypeBuilder<CameraRig>& t) {
        t.Name("CameraRig").Namespace("data_test").Base<engine::Component>();
        t.Field("_height", &CameraRig::_height);
        t.Property("stops", &CameraRig::Stops, &CameraRig::SetStops);
        // Has a getter and no setter, so a file that names "stopCount" gets an error.
        t.ReadOnlyProperty("stopCount", [](const CameraRig& r) { return r.Stops().size(); });
    }

private:
    std::vector<Gear> stops_;
};

// A component with one field of every kind.
struct Everything : engine::Component {
    // One byte wide, _small takes 0 to 255 and gives the tests a range that is easy to exceed. The
    // two handles and the asset reference start empty and are filled from references in the file.
    bool _flag = false;
    int _count = 0;
    std::uint8_t _small = 0;
    float _speed = 0;
    double _precise = 0;
    std::string _label;
    Theme _theme = Theme::Rock;
    Placement _placement = Placement::None;
    engine::Vec3 _offset{0};
    engine::Quat _turn{1, 0, 0, 0};
    engine::Color _tint{1, 1, 1, 1};
    engine::AnimationCurve _curve;
    std::vector<int> _numbers;
    std::vector<Gear> _gears;
    engine::Handle<engine::GameObject> _target;
    engine::Handle<CameraRig> _rig;
    engine::AssetRef<CarTuning> _tuning;

    // Starts at -1, a value no test gives to _count, so an Awake that never ran can be told from
    // one that saw the default 0.
    int awake_count = -1;  // what Awake saw, to show fields are set before the lifecycle starts
    void Awake() override { awake_count = _count; }

    static void Reflect(engine::TypeBuilder<Everything>& t) {
        t.Name("Everything").Namespace("data_test").Base<engine::Component>();
        t.Field("_flag", &Everything::_flag).Field("_count", &Everything::_count);
        t.Field("_small", &Everything::_small).Field("_speed", &Everything::_speed);
        t.Field("_precise", &Everything::_precise).Field("_label", &Everything::_label);
        t.Field("_theme", &Everything::_theme).Field("_placement", &Everything::_placement);
        t.Field("_offset", &Everything::_offset).Field("_turn", &Everything::_turn);
        t.Field("_tint", &Everything::_tint).Field("_curve", &Everything::_curve);
        t.Field("_numbers", &Everything::_numbers).Field("_gears", &Everything::_gears);
        t.Field("_target", &Everything::_target).Field("_rig", &Everything::_rig);
        t.Field("_tuning", &Everything::_tuning);
    }
};

void RegisterDataTestTypes();

}  // namespace data_test
