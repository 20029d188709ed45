// Particle simulation on the CPU: emission counts, lifetimes, looping, stopping, motion and the
// camera-facing quads. Time steps are powers of two so that sums of them are exact.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

// Drives particle systems by hand through fixed time steps and checks the live count, particle
// state and mesh after each stage. Make places an object and attaches a system that does not start
// by itself; the test then calls Play and steps it with Simulate or Run. Particles are born at the
// end of the step that emits them, so many tests take one short step first and count ages from
// there. Tests of automatic start and self-destruction skip Make and advance the engine's frames
// instead.
class Particles : public testing_support::EngineFixture {
protected:
    ParticleSystem& Make(ParticleSettings s, Vec3 position = Vec3(0),
                         Quat rotation = QuatIdentity()) {
        // Set before the component is added, so the test alone decides when time zero is. The
        // settings are taken by value, so the caller's copy keeps its own flag.
        s.play_on_awake = false;
        // A zero seed is swapped for a fixed one, while a seed the test chose, such as 42, is
        // kept.
        if (s.seed == 0)
            s.seed = 1234;
        GameObject& o = GameObject::Create("fx");
        o.transform().SetPositionAndRotation(position, rotation);
        return o.AddComponent<ParticleSystem>(s);
    }
    // Steps until the sum reaches the requested time: 0.25 s at 1/64 is exactly 16 calls. A time
    // that is not a multiple of the step is rounded up to the next whole step.
    static void Run(ParticleSystem& ps, float seconds, float step = 1.0f / 64) {
        for (float t = 0; t < seconds; t += step)
            ps.Simulate(step);
    }
};

TEST_F(Particles, BurstAtStartEmitsItsCountOnTheFirstStep) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 12}, {0.5f, 5}};
    s.looping = false;
    ParticleSystem& ps = Make(s);
    ps.Play();
    ps.Simulate(1.0f / 64);
    EXPECT_EQ(ps.particleCount(), 12);
    // Reaches 17/64 s, short of the second burst; the next run ends at 33/64 s, just past 0.5,
    // which makes 12 + 5.
    Run(ps, 0.25f);
    EXPECT_EQ(ps.particleCount(), 12);
    Run(ps, 0.25f);
    EXPECT_EQ(ps.particleCount(), 17) << "the second burst fires at 0.5 s";
}

TEST_F(Particles, LifetimesStayWithinTheirRange) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{1, 1}, Case{0.25f, 0.75f}, Case{2, 3}}) {
        ParticleSettings s;
        s.rate_over_time = 0;
        s.bursts = {{0, 50}};
        s.looping = false;
        // Emission ends early, so at the end only live particles could keep the system playing.
        s.duration = 0.125f;
        s.lifetime_min = c.min;
        s.lifetime_max = c.max;
        ParticleSystem& ps = Make(s);
        ps.Play();
        const float step = 1.0f / 64;
        // Counts from the end of the emitting step, so t equals the age of each particle.
        float t = 0;
        ps.Simulate(step);  // emitted during this step, at age 0
        for (const Particle& p : ps.particles()) {
            EXPECT_GE(p.lifetime, c.min);
            EXPECT_LE(p.lifetime, c.max);
        }
        // Stops one step before the shortest lifetime: for a minimum of 1 the last age reached is
        // 63/64. The small margin keeps rounding from adding a step.
        while (t + step < c.min - 1e-4f) {
            ps.Simulate(step);
            t += step;
        }
        EXPECT_EQ(ps.particleCount(), 50) << "none dies before the shortest lifetime " << c.min;
        // Goes one step past the longest lifetime: for a maximum of 1 the loop ends at 65/64.
        while (t < c.max + 1e-4f) {
            ps.Simulate(step);
            t += step;
        }
        EXPECT_EQ(ps.particleCount(), 0) << "all die by the longest lifetime " << c.max;
        EXPECT_FALSE(ps.IsPlaying());
    }
}

TEST_F(Particles, RateOverTimeEmitsRateTimesDuration) {
    ParticleSettings s;
    s.rate_over_time = 16;
    s.duration = 1;
    s.looping = false;
    // Longer than the whole run, so no particle dies and the live count equals the number emitted.
    s.lifetime_min = s.lifetime_max = 10;
    ParticleSystem& ps = Make(s);
    ps.Play();
    // Each 0.125 s step emits 16 * 0.125 = 2 particles, and the eight steps within the duration
    // give 16. The remaining two seconds must add none.
    Run(ps, 3, 0.125f);
    EXPECT_EQ(ps.particleCount(), 16);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying()) << "particles are still alive";
}

TEST_F(Particles, LoopingRepeatsBurstsEachCycleEvenOverLongSteps) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.duration = 0.5f;
    s.looping = true;
    s.bursts = {{0, 5}};
    s.lifetime_min = s.lifetime_max = 100;
    // Lifetime and capacity both lie far beyond what the bursts need, so the count shows bursts
    // alone.
    s.max_particles = 1000;
    ParticleSystem& ps = Make(s);
    ps.Play();
    Run(ps, 1.25f, 0.25f);  // cycles start at 0, 0.5 and 1.0
    EXPECT_EQ(ps.particleCount(), 15);
    // Goes from 1.25 to 2.25, so two cycle starts fall inside one step. Firing at most one burst
    // per step would give 20 here, not 25.
    ps.Simulate(1.0f);  // crosses 1.5 and 2.0 in one step
    EXPECT_EQ(ps.particleCount(), 25);
    EXPECT_TRUE(ps.IsEmitting());
}

TEST_F(Particles, PoolNeverGrowsPastItsCapacity) {
    ParticleSettings s;
    s.rate_over_time = 1000;
    s.max_particles = 30;
    s.bursts = {{0, 100}};
    s.lifetime_min = s.lifetime_max = 5;
    ParticleSystem& ps = Make(s);
    ps.Play();
    Run(ps, 1);
    EXPECT_EQ(ps.particleCount(), 30);
    // The pool is already full, and a direct request is held to the same limit as rate and bursts.
    ps.Emit(10);
    EXPECT_EQ(ps.particleCount(), 30);
}

TEST_F(Particles, HugeCountsAndRatesAreHeldToThePoolLimit) {
    // Settings made in code skip the data-file limits; the system must still stay bounded.
    ParticleSettings s;
    s.max_particles = 2000000000;  // would reserve some 100 GB
    // One step asks for about 1.6e28 particles. Converting such a float to int is undefined in
    // C++, so the count has to be limited before the conversion.
    s.rate_over_time = 1e30f;      // a per-step count far beyond int
    s.lifetime_min = s.lifetime_max = 5;
    ParticleSystem& ps = Make(s);
    ps.Play();
    ps.Simulate(1.0f / 64);
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kMaxParticles);
    ps.Emit(2000000000);
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kMaxParticles);
}

TEST_F(Particles, StopLetsParticlesFinishUnlessCleared) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 8}};
    s.lifetime_min = s.lifetime_max = 0.5f;
    ParticleSystem& ps = Make(s);
    ps.Play();
    ps.Simulate(1.0f / 64);
    // Without an argument, Stop ends emission only; the system counts as playing until its last
    // particle has died.
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.particleCount(), 8);
    Run(ps, 1);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());

    // Playing again starts from time zero, so the burst at 0 fires a second time.
    ps.Play();
    ps.Simulate(1.0f / 64);
    ASSERT_EQ(ps.particleCount(), 8);
    // With true the live particles go at once, and no further step is needed before the system
    // reads as finished.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(Particles, FinishedSystemDestroysItsObjectWhenAsked) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.25f;
    s.rate_over_time = 0;
    s.bursts = {{0, 3}};
    s.lifetime_min = s.lifetime_max = 0.25f;
    s.destroy_when_finished = true;
    s.play_on_awake = true;
    // Built without Make, which would turn play_on_awake off again.
    GameObject& o = GameObject::Create("one-shot");
    o.AddComponent<ParticleSystem>(s);
    // The reference dangles once the object is destroyed, so what happened is asked of the handle,
    // which then reads as false.
    const Handle<GameObject> handle(o);
    Frames(10);  // 1/6 s: still alive
    EXPECT_TRUE(handle);
    // Forty frames make 2/3 s in all, beyond the 0.25 s of emission and the 0.25 s lifetime of
    // particles born in the first frame.
    Frames(30);
    EXPECT_FALSE(handle) << "destroyed once emission ended and its particles died";
}

TEST_F(Particles, PlayOnAwakeStartsWithTheFrameLoop) {
    ParticleSettings s;
    s.play_on_awake = true;
    s.rate_over_time = 0;
    s.bursts = {{0, 4}};
    s.seed = 9;
    GameObject& o = GameObject::Create("auto");
    auto& ps = o.AddComponent<ParticleSystem>(s);
    // Already playing when AddComponent returns; the first frame then emits the burst.
    EXPECT_TRUE(ps.IsPlaying());
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 4);
}

TEST_F(Particles, DirectionsStayInTheConeAroundForwardAndSpeedsInRange) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 200}};
    // Just enough room for the burst, so all 200 directions are sampled.
    s.max_particles = 200;
    s.cone_angle = 20;
    s.speed_min = 2;
    s.speed_max = 3;
    const Quat rotation = Euler(-90, 0, 0);  // forward turned to +y
    ParticleSystem& ps = Make(s, Vec3(1, 2, 3), rotation);
    ps.Play();
    // A tiny step leaves particles practically at their birthplace: at speed 3 they could move
    // only 0.000003 units, far inside the position tolerance below.
    ps.Simulate(1e-6f);
    ASSERT_EQ(ps.particleCount(), 200);
    float widest = 0;
    for (const Particle& p : ps.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2 - 1e-4f);
        EXPECT_LE(speed, 3 + 1e-4f);
        // The cone's axis is +y after the rotation, so y over speed is the cosine of the angle.
        // Rounding can push that ratio just above 1, where acos would return NaN, hence the clamp.
        const float angle = std::acos(std::clamp(p.velocity.y / speed, -1.0f, 1.0f)) * kRad2Deg;
        // The cone angle is measured from the axis to the side, so the full opening is 40 degrees.
        EXPECT_LE(angle, 20.01f);
        widest = std::max(widest, angle);
        EXPECT_NEAR(glm::distance(p.position, Vec3(1, 2, 3)), 0, 1e-3f);
    }
    EXPECT_GT(widest, 15) << "the cone is filled, not just its axis";
}

TEST_F(Particles, GravityAcceleratesDownward) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 1}};
    // With no starting speed, all motion comes from gravity.
    s.speed_min = s.speed_max = 0;
    s.gravity = 2;
    s.lifetime_min = s.lifetime_max = 5;
    ParticleSystem& ps = Make(s);
    ps.Play();
    // This step only gives birth to the particle, so the run that follows ages it by exactly one
    // second.
    ps.Simulate(1.0f / 64);
    Run(ps, 1);
    const Particle& p = ps.particles()[0];
    // The setting multiplies 9.81, so one second at 2 gives about -19.62.
    EXPECT_NEAR(p.velocity.y, -9.81f * 2 * 1.0f, 0.05f);
    // Half a g t^2 (the integration is within a step of it).
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 2, 0.4f);
}

TEST_F(Particles, SizeAndColourFollowTheirCurvesOverLife) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 1}};
    s.size_min = s.size_max = 2;
    s.lifetime_min = s.lifetime_max = 1;
    s.start_color = Color{1, 0.5f, 0, 1};
    s.size_over_lifetime = AnimationCurve::Linear(0, 1, 1, 0);
    s.color_over_lifetime = Gradient(Color::White, Color{1, 1, 1, 0});
    ParticleSystem& ps = Make(s);
    ps.Play();
    ps.Simulate(0.5f);
    ps.Simulate(0.5f - 1.0f / 64);  // the particle was born at the end of the first step
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    const float life = p.age / p.lifetime;
    // The age is 31/64 of a one-second life, so the size is 2 * 33/64 = 1.03125.
    EXPECT_NEAR(ps.CurrentSize(p), 2 * (1 - life), 1e-4f);
    const Color c = ps.CurrentColor(p);
    EXPECT_NEAR(c.a, 1 - life, 1e-4f);
    // The gradient multiplies the start colour by channel: green stays 0.5 * 1 while alpha fades.
    EXPECT_NEAR(c.g, 0.5f, 1e-6f);
}

TEST_F(Particles, SameSeedSameParticles) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 20}};
    s.cone_angle = 60;
    s.speed_min = 1;
    s.speed_max = 9;
    s.seed = 42;
    ParticleSystem& a = Make(s);
    ParticleSystem& b = Make(s);
    a.Play();
    b.Play();
    // One system runs to its end before the other begins. If both drew from one shared random
    // generator, the second would get different numbers.
    Run(a, 0.5f);
    Run(b, 0.5f);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

TEST_F(Particles, QuadsFaceTheCameraAndMatchTheParticleSize) {
    ParticleSettings s;
    s.rate_over_time = 0;
    s.bursts = {{0, 3}};
    s.size_min = s.size_max = 0.5f;
    ParticleSystem& ps = Make(s);
    ps.Play();
    ps.Simulate(1.0f / 64);
    GameObject& cam_object = GameObject::Create("camera");
    cam_object.transform().SetPositionAndRotation(Vec3(5, 5, -5), Euler(30, -45, 0));
    const Camera& cam = cam_object.AddComponent<Camera>();
    Mesh* mesh = ps.MeshForCamera(cam);
    ASSERT_NE(mesh, nullptr);
    // Three particles with four corners and two triangles each.
    EXPECT_EQ(mesh->vertexCount(), 12);
    EXPECT_EQ(mesh->TriangleCount(), 6);
    const Vec3 forward = cam_object.transform().Forward();
    const auto& v = mesh->vertices();
    const auto& t = mesh->GetTriangles(0);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // For clockwise winding in these axes the cross product points towards the viewer, as with
        // the triangle in the mesh tests.
        const Vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // Clockwise as seen from the camera: the front faces back along its forward.
        EXPECT_NEAR(glm::dot(glm::normalize(n), -forward), 1, 1e-4f);
    }
    // Corners 0 and 2 are opposite, so a quad of side 0.5 has a diagonal of about 0.7071 between
    // them.
    EXPECT_NEAR(glm::distance(v[0], v[2]), 0.5f * std::sqrt(2.0f), 1e-4f) << "diagonal";
    ps.Stop(true);
    // A null mesh is the answer for a system with no live particles, so callers must check before
    // drawing.
    EXPECT_EQ(ps.MeshForCamera(cam), nullptr) << "nothing to draw";
}

}  // namespace
