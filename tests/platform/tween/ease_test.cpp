// Ease curves against their closed forms, and the symmetries that tie the families together.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/reflect/reflect.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace {

using engine::Ease;
using engine::EvaluateEase;

constexpr double kPi = 3.14159265358979323846;
constexpr double kS = 1.70158;  // Back's usual overshoot

// One sample of a curve. `expected` is computed in double, so the float code under test is
// compared with a more precise value. `name` labels failures.
struct Point {
    Ease ease;
    const char* name;
    double t;
    double expected;
};

// The usual analytic forms, written out here rather than taken from the code under test.
const Point kPoints[] = {
    {Ease::Linear, "Linear", 0.5, 0.5},
    {Ease::InSine, "InSine", 0.5, 1 - std::cos(kPi / 4)},
    {Ease::OutSine, "OutSine", 0.5, std::sin(kPi / 4)},
    {Ease::InOutSine, "InOutSine", 0.25, (1 - std::cos(kPi / 4)) / 2},
    {Ease::InOutSine, "InOutSine", 0.5, 0.5},
    {Ease::InQuad, "InQuad", 0.5, 0.25},
    {Ease::OutQuad, "OutQuad", 0.5, 0.75},
    {Ease::InOutQuad, "InOutQuad", 0.25, 2 * 0.25 * 0.25},
    {Ease::InOutQuad, "InOutQuad", 0.75, 1 - 2 * 0.25 * 0.25},
    {Ease::InCubic, "InCubic", 0.5, 0.125},
    {Ease::OutCubic, "OutCubic", 0.5, 0.875},
    {Ease::InOutCubic, "InOutCubic", 0.25, 4 * std::pow(0.25, 3)},
    {Ease::InQuart, "InQuart", 0.5, 0.0625},
    {Ease::OutQuart, "OutQuart", 0.5, 0.9375},
    {Ease::InOutQuart, "InOutQuart", 0.25, 8 * std::pow(0.25, 4)},
    {Ease::InQuint, "InQuint", 0.5, 1.0 / 32},
    {Ease::OutQuint, "OutQuint", 0.5, 31.0 / 32},
    {Ease::InOutQuint, "InOutQuint", 0.25, 16 * std::pow(0.25, 5)},
    {Ease::InExpo, "InExpo", 0.5, std::pow(2.0, -5)},
    {Ease::OutExpo, "OutExpo", 0.5, 1 - std::pow(2.0, -5)},
    {Ease::InOutExpo, "InOutExpo", 0.25, std::pow(2.0, -5) / 2},
    {Ease::InOutExpo, "InOutExpo", 0.5, 0.5},
    {Ease::InCirc, "InCirc", 0.5, 1 - std::sqrt(0.75)},
    {Ease::OutCirc, "OutCirc", 0.5, std::sqrt(0.75)},
    {Ease::InOutCirc, "InOutCirc", 0.25, (1 - std::sqrt(0.75)) / 2},
    {Ease::InBack, "InBack", 0.5, (kS + 1) * 0.125 - kS * 0.25},
    {Ease::OutBack, "OutBack", 0.5, 1 + (kS + 1) * -0.125 + kS * 0.25},
    {Ease::InOutBack, "InOutBack", 0.25, 0.5 * 0.25 * ((kS * 1.525 + 1) * 0.5 - kS * 1.525)},
    {Ease::InOutBack, "InOutBack", 0.5, 0.5},
    // -2^(10t-10) sin((10t - 10.75) 2pi/3) and its mirror; InOut has period 0.45 per half.
    {Ease::InElastic, "InElastic", 0.5, -std::pow(2.0, -5) * std::sin((5 - 10.75) * 2 * kPi / 3)},
    {Ease::OutElastic, "OutElastic", 0.5,
     std::pow(2.0, -5) * std::sin((5 - 0.75) * 2 * kPi / 3) + 1},
    {Ease::InOutElastic, "InOutElastic", 0.25,
     -std::pow(2.0, 20 * 0.25 - 10) * std::sin((20 * 0.25 - 11.125) * 2 * kPi / 4.5) / 2},
    {Ease::OutBounce, "OutBounce", 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
    {Ease::OutBounce, "OutBounce", 0.2, 7.5625 * 0.2 * 0.2},
    {Ease::OutBounce, "OutBounce", 0.9, 7.5625 * std::pow(0.9 - 2.25 / 2.75, 2) + 0.9375},
    {Ease::InBounce, "InBounce", 0.5, 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    {Ease::InOutBounce, "InOutBounce", 0.25,
     (1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)) / 2},
};

// Bounce is made of parabolas, so its samples are chosen to land on different ones: 0.2 lies
// before 1/2.75, 0.5 before 2/2.75 and 0.9 before 2.5/2.75. At 0.5 the second parabola gives
// 7.5625 * (0.5 - 0.5455)^2 + 0.75 = 0.765625, which makes InBounce 0.234375 there and InOutBounce
// half of that at 0.25.
TEST(ease, FamiliesMatchTheirFormulas) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.t));
        EXPECT_NEAR(EvaluateEase(p.ease, static_cast<float>(p.t)), p.expected, 2e-6);
    }
}

TEST(ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the underlying values, so the enumerators from Linear to InOutBounce must be
    // consecutive. An ease added outside that range is not checked until these bounds change.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // The optional is dereferenced unchecked, so each ease in the range needs a reflected
        // name.
        SCOPED_TRACE(std::string(*engine::EnumToName(ease)));
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f);
    }
}

// Out is In mirrored through the centre; InOut is In squeezed into each half. Back's InOut
// overshoots 1.525 times as much and Elastic's InOut has its own period, so those are passed.
TEST(ease, OutAndInOutAreMadeFromIn) {
    struct Family {
        Ease in, out, in_out;
        // Overshoot handed to the In curve when it stands in for half of the InOut curve. Back
        // needs 1.70158 * 1.525, about 2.595, because InOutBack itself is called with 0 and has to
        // apply that factor on its own.
        float in_out_shape;
        // Passed to all three curves of the family, so that Elastic is compared at one period
        // throughout instead of at each curve's default.
        float period;
    };
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, 0, 0},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0, 0},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0, 0},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0, 0},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, 0, 0},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0, 0},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, 0, 0},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, 1.70158f * 1.525f, 0},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, 0, 0.45f},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0, 0},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(std::string(*engine::EnumToName(f.in)));
        // Ten samples from 0.05 to 0.95. None falls on 0.5, where the two halves of an InOut curve
        // meet.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For Quad at t = 0.25 the mirror gives 1 - 0.75^2 = 0.4375.
            EXPECT_NEAR(EvaluateEase(f.out, t, 0, f.period),
                        1 - EvaluateEase(f.in, 1 - t, 0, f.period), 2e-5f)
                << "t = " << t;
            const float in_out = EvaluateEase(f.in_out, t, 0, f.period);
            // The first half runs In over 2t at half height, and the second half is its mirror.
            // For Quad, t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
            const float expected =
                t < 0.5f ? EvaluateEase(f.in, 2 * t, f.in_out_shape, f.period) / 2
                         : 1 - EvaluateEase(f.in, 2 - 2 * t, f.in_out_shape, f.period) / 2;
            EXPECT_NEAR(in_out, expected, 2e-5f) << "t = " << t;
        }
    }
}

// The third argument is the overshoot for Back and the amplitude for Elastic; the fourth is
// Elastic's period. With an overshoot of 3, InBack at 0.5 is 0.5 - 0.75 = -0.25, so the curve
// first dips below its start. The last check samples OutElastic at 0.1, where the default shape
// gives 0.5 * sin(30 degrees) + 1 = 1.25.
TEST(ease, BackOvershootAndElasticShapeFollowTheirParameters) {
    // (s + 1) t^3 - s t^2 for a chosen overshoot.
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 3.0f), 4 * 0.125 - 3 * 0.25, 1e-6);
    // OutBack peaks where its derivative vanishes, higher for a larger overshoot.
    auto peak = [](float s) {
        float best = 0;
        // Scanning in steps of 0.001 finds the maximum closely enough for the loose bounds below.
        for (float t = 0; t <= 1; t += 0.001f)
            best = std::fmax(best, EvaluateEase(Ease::OutBack, t, s));
        return best;
    };
    // The exact peak is 1 + 4s^3 / (27(s + 1)^2): about 1.10 for s = 1.70158 and 1.38 for s = 4,
    // so both bounds leave room for the sampling.
    EXPECT_GT(peak(1.70158f), 1.09f);
    EXPECT_GT(peak(4.0f), peak(1.70158f) + 0.1f);
    // OutElastic with amplitude 1 returns to 1 three quarters of a period in.
    for (float period : {0.3f, 0.5f})
        EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 0.75f * period, 1, period), 1.0f, 1e-5f);
    // A larger amplitude swings further past the end.
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f, 2.0f), EvaluateEase(Ease::OutElastic, 0.1f));
}

// Names are matched as the enumerators are spelled. An unknown name gives an empty optional, which
// also compares unequal to any ease, so a lost name fails the test without being dereferenced.
TEST(ease, DataFilesNameEasesAndLoopTypes) {
    EXPECT_EQ(engine::EnumFromName<Ease>("InOutBack"), Ease::InOutBack);
    EXPECT_EQ(engine::EnumToName(Ease::OutQuad), "OutQuad");
    EXPECT_EQ(engine::EnumFromName<engine::LoopType>("Yoyo"), engine::LoopType::Yoyo);
    EXPECT_FALSE(engine::EnumFromName<Ease>("QuadOut").has_value());
}

}  // namespace
