// The car models: the five shipped models, the car's model swap in the garage carousel, the
// hidden look, steered wheels, the blob shadow's quality switch, the gift box, and a selected
// car without a model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/vehicle/car.h"
#include "game/vehicle/car_model.h"
#include "game/vehicle/gift_box.h"
#include "game/vehicle/vehicle_types.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape_renderer.h"
#include "platform/serialize/asset_database.h"
#include "platform/tween/tween.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

const char* const kCars[] = {"red_coupe", "yellow_buggy", "blue_muscle", "white_van",
                             "green_rally"};

// Stands in for car progression: a list of model templates, the selection, which cars are
// claimed.
class SelectionStandIn : public engine::Component, public CarModelSelection {
public:
    engine::Handle<engine::GameObject> CurrentSeletctedCarModel() const override {
        return selected < static_cast<int>(models.size())
                   ? models[static_cast<std::size_t>(selected)]
                   : engine::Handle<engine::GameObject>();
    }
    int CarSelected() const override { return selected; }
    void SetCarSelected(int index) override {
        if (index >= 0 && index < static_cast<int>(models.size()))
            selected = index;
    }
    bool SelectedCarIsClaimed() const override { return selected < claimed; }

    std::vector<engine::Handle<engine::GameObject>> models;
    int selected = 0;
    int claimed = 1;
};

// Stands in for the quality manager.
class QualityStandIn : public engine::Component, public QualityNotifier {
public:
    bool IsLowQuality() const override { return low; }
    void AddQualityListener(QualityChangeListener& l) override { listeners.insert(&l); }
    void RemoveQualityListener(QualityChangeListener& l) override { listeners.erase(&l); }
    void Switch(bool isLow) {
        low = isLow;
        for (QualityChangeListener* l : listeners)
            l->OnQualityChange(isLow);
    }
    bool low = false;
    std::set<QualityChangeListener*> listeners;
};

class CarModels : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::RegisterRenderTypes();
        RegisterVehicleTypes();
        assets = std::make_unique<engine::AssetDatabase>(DRIFT_ASSETS);
        tweens = engine::TweenManager::Install(engine);
        garage = assets->Load<GarageData>("tuning/garage");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        tweens.reset();
        assets.reset();
    }

    engine::GameObject& Template(const std::string& name) {
        engine::GameObject* t = assets->LoadTemplate("templates/cars/" + name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }

    // The player car with its model holder and the shipped garage tuning, and a selection of
    // the five shipped models.
    Car& MakeCar() {
        engine::GameObject& selectionObject = engine::GameObject::Create("Progression");
        selection = &selectionObject.AddComponent<SelectionStandIn>();
        for (const char* name : kCars)
            selection->models.emplace_back(&Template(name));
        engine::GameObject& object = engine::GameObject::Create("Car");
        object.SetActive(false);
        Car& car = object.AddComponent<DriftCar>();
        engine::GameObject& body = engine::GameObject::Create("Body");
        body.transform().SetParent(&object.transform(), false);
        car._carObject = &body;
        car._carModelHolder = &body;
        car._garageData = garage;
        holder = &body;
        object.SetActive(true);
        Frames(1);
        return car;
    }

    std::vector<CarModel*> ModelsUnderHolder() const {
        std::vector<CarModel*> models;
        holder->GetComponentsInChildren(models, true);
        return models;
    }

    static std::vector<std::shared_ptr<engine::Material>> Materials(CarModel& model) {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (const auto& r : model.Renderers())
            out.push_back(r->sharedMaterial());
        return out;
    }

    std::unique_ptr<engine::AssetDatabase> assets;
    std::unique_ptr<engine::TweenManager> tweens;
    engine::AssetRef<GarageData> garage;
    SelectionStandIn* selection = nullptr;
    engine::GameObject* holder = nullptr;
};

// The five shipped models: each is complete (name, both steered wheels, a blob shadow that is
// off, renderers), they differ in paint and in shape, and the garage lists them in order.
TEST_F(CarModels, TheFiveShippedModelsAreCompleteAndDistinct) {
    ASSERT_TRUE(garage);
    testing_support::LogCapture log;
    EXPECT_TRUE(garage->CheckCars("tuning/garage", true));
    ASSERT_EQ(garage->CarDefinitions().size(), 5u);
    std::set<std::string> names, paints, sizes;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kCars[i]);
        engine::GameObject& t = Template(kCars[i]);
        EXPECT_EQ(garage->CarDefinitions()[i].carModelTemplate.Get(), &t);
        engine::GameObject& copy = engine.Instantiate(t);
        Frames(1);
        auto* model = copy.GetComponent<CarModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->Name().empty());
        EXPECT_EQ(model->Name(), t.name());
        names.insert(model->Name());
        ASSERT_NE(model->_leftWheel.Get(), nullptr);
        ASSERT_NE(model->_rightWheel.Get(), nullptr);
        ASSERT_NE(model->BlobShadowTrans(), nullptr);
        EXPECT_FALSE(model->BlobShadowTrans()->gameObject().activeSelf());
        EXPECT_GE(model->Renderers().size(), 8u);
        // The largest body part's colour is the paint; its size is the silhouette.
        engine::ShapeRenderer* body = nullptr;
        std::vector<engine::ShapeRenderer*> shapes;
        copy.GetComponentsInChildren(shapes, true);
        for (auto* s : shapes) {
            if (s->shape != engine::ShapeRenderer::Shape::Cylinder &&
                (!body ||
                 s->size.x * s->size.y * s->size.z > body->size.x * body->size.y * body->size.z))
                body = s;
        }
        ASSERT_NE(body, nullptr);
        paints.insert(std::to_string(body->color.r) + std::to_string(body->color.g) +
                      std::to_string(body->color.b));
        sizes.insert(std::to_string(body->size.x) + std::to_string(body->size.y) +
                     std::to_string(body->size.z));
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(paints.size(), 5u);
    EXPECT_EQ(sizes.size(), 5u);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
}

// Steering turns each shipped model's front tyres about the vertical, the way the body yaws
// for the same sideways movement, and stops at the clamp.
TEST_F(CarModels, FrontWheelsSteerAboutTheVerticalWithTheBodyAndClamp) {
    struct Case {
        float ratio;
        float degrees;
    };
    const Case cases[] = {{0, 0}, {0.01f, 30}, {-0.01f, -30}, {0.05f, 60}, {-1, -60}, {NAN, 0}};
    for (const char* name : kCars) {
        engine::GameObject& copy = engine.Instantiate(Template(name));
        Frames(1);
        auto* model = copy.GetComponent<CarModel>();
        ASSERT_NE(model, nullptr);
        // The tyre's axle (the cylinder's axis) in the world, straight ahead first.
        auto axle = [](engine::GameObject* wheel) {
            auto* tyre = wheel->GetComponentInChildren<engine::ShapeRenderer>();
            return tyre ? tyre->transform().Rotation() * engine::Vec3(0, 1, 0) : engine::Vec3(0);
        };
        model->SetRotationForWheels(0);
        const engine::Vec3 restLeft = axle(model->_leftWheel.Get());
        const engine::Vec3 restRight = axle(model->_rightWheel.Get());
        EXPECT_NEAR(std::fabs(restLeft.x), 1.0f, 1e-4f) << name;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " ratio " + std::to_string(c.ratio));
            model->SetRotationForWheels(c.ratio);
            const engine::Quat yaw = engine::Euler(0, c.degrees, 0);
            const engine::Vec3 wantLeft = yaw * restLeft;
            const engine::Vec3 wantRight = yaw * restRight;
            const engine::Vec3 left = axle(model->_leftWheel.Get());
            const engine::Vec3 right = axle(model->_rightWheel.Get());
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(left[k], wantLeft[k], 1e-4f);
                EXPECT_NEAR(right[k], wantRight[k], 1e-4f);
            }
        }
    }
}

// Steering a model every frame, and frames with a model on the car, allocate nothing.
TEST_F(CarModels, SteeringAndFramesWithAModelAllocateNothing) {
    Car& car = MakeCar();
    car.Reset();
    CarModel* model = car.CurrentModel();
    ASSERT_NE(model, nullptr);
    model->SetHidden(true);
    model->SetHidden(false);
    Frames(5);
    testing_support::AllocationWindow window;
    for (int i = 0; i < 120; ++i) {
        model->SetRotationForWheels(0.001f * static_cast<float>(i % 40 - 20));
        Frames(1);
    }
    EXPECT_EQ(window.Allocations(), 0u);
}

// A model without wheel objects ignores steering.
TEST_F(CarModels, AModelWithoutWheelsIgnoresSteering) {
    engine::GameObject& object = engine::GameObject::Create("Bare");
    auto& model = object.AddComponent<CarModel>();
    model.SetRotationForWheels(0.02f);
    engine::GameObject& wheel = engine::GameObject::Create("Wheel");
    wheel.transform().SetParent(&object.transform(), false);
    model._leftWheel = &wheel;  // one wheel only
    model.SetRotationForWheels(0.02f);
    EXPECT_EQ(wheel.transform().LocalRotation(), engine::QuatIdentity());
}

// The first model comes with the car's reset; the carousel slides the old model out and the
// next in, ignores arrows while sliding, and leaves exactly one model, the selected car's, at
// the holder.
TEST_F(CarModels, TheCarouselSwapsModelsAndLeavesOne) {
    Car& car = MakeCar();
    selection->claimed = 5;
    car.Reset();
    ASSERT_EQ(ModelsUnderHolder().size(), 1u);
    EXPECT_EQ(car.CurrentModel()->Name(), "Red Coupe");
    car.InstantiateCurrentCarModel();  // a model exists: nothing new
    EXPECT_EQ(ModelsUnderHolder().size(), 1u);

    car.CarWasChanged(false);
    EXPECT_EQ(selection->selected, 1);
    EXPECT_EQ(car.ShownCarName(), "Yellow Buggy");
    Frames(2);
    EXPECT_EQ(ModelsUnderHolder().size(), 2u);  // side by side while sliding
    EXPECT_TRUE(car.CarSwitchRunning());
    car.CarWasChanged(false);  // pressed again during the slide: ignored
    car.CarWasChanged(true);
    EXPECT_EQ(selection->selected, 1);
    Frames(30);
    std::vector<CarModel*> models = ModelsUnderHolder();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0], car.CurrentModel());
    EXPECT_EQ(models[0]->Name(), "Yellow Buggy");
    EXPECT_NEAR(glm::length(models[0]->transform().LocalPosition()), 0.0f, 1e-4f);

    // At the first car the selection stays, yet another copy of it slides in.
    car.CarWasChanged(true);
    Frames(30);
    car.CarWasChanged(true);
    EXPECT_EQ(selection->selected, 0);
    Frames(30);
    models = ModelsUnderHolder();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->Name(), "Red Coupe");

    car.ResetCarModel();
    Frames(1);
    EXPECT_EQ(ModelsUnderHolder().size(), 1u);
    EXPECT_NE(car.CurrentModel(), models[0]);
}

// A car not yet claimed slides in with the hidden material on every renderer, including one
// hidden before its first frame; un-hiding gives each renderer its own material back.
TEST_F(CarModels, AnUnclaimedCarSlidesInHiddenAndUnhidesToItsOwnMaterials) {
    Car& car = MakeCar();
    selection->claimed = 1;
    car.Reset();
    car.CarWasChanged(false);  // the buggy: not claimed
    CarModel* model = car.CurrentModel();
    ASSERT_NE(model, nullptr);
    for (const auto& m : Materials(*model))
        EXPECT_EQ(m, model->HiddenMaterial());
    Frames(30);  // its first frames go by while hidden
    for (const auto& m : Materials(*model))
        EXPECT_EQ(m, model->HiddenMaterial());
    model->SetHidden(false);
    const auto own = Materials(*model);
    ASSERT_FALSE(own.empty());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_NE(own[i], model->HiddenMaterial()) << i;
        EXPECT_EQ(own[i], model->HistoryMaterial()[i]) << i;
    }
    // The claimed starter never hides.
    car.CarWasChanged(true);
    Frames(30);
    for (const auto& m : Materials(*car.CurrentModel()))
        EXPECT_NE(m, car.CurrentModel()->HiddenMaterial());
}

// The hidden look is a dark slate silhouette without the paint's shading.
TEST_F(CarModels, TheHiddenLookIsDarkSlate) {
    engine::GameObject& copy = engine.Instantiate(Template("red_coupe"));
    auto* model = copy.GetComponent<CarModel>();
    const engine::Color c = model->HiddenMaterial()->GetColor("_Color");
    EXPECT_LT(c.r, 0.25f);
    EXPECT_LT(c.r, c.b);  // blue-grey, not black
    EXPECT_GT(c.b, 0.15f);
}

// Low quality shows the blob shadow on a new model and a switch at run time toggles it; with no
// quality manager the shadow stays off; a destroyed model stops listening.
TEST_F(CarModels, TheBlobShadowFollowsTheQuality) {
    Car& car = MakeCar();
    car.Reset();
    EXPECT_FALSE(car.CurrentModel()->BlobShadowTrans()->gameObject().activeSelf());

    engine::GameObject& manager = engine::GameObject::Create("Quality");
    auto& quality = manager.AddComponent<QualityStandIn>();
    quality.low = true;
    car.ResetCarModel();
    Frames(1);
    CarModel* model = car.CurrentModel();
    EXPECT_TRUE(model->BlobShadowTrans()->gameObject().activeSelf());
    quality.Switch(false);
    EXPECT_FALSE(model->BlobShadowTrans()->gameObject().activeSelf());
    quality.Switch(true);
    EXPECT_TRUE(model->BlobShadowTrans()->gameObject().activeSelf());
    EXPECT_EQ(quality.listeners.count(model), 1u);
    car.DestroyCurrentCarModel();
    Frames(1);
    EXPECT_EQ(quality.listeners.count(model), 0u);
    EXPECT_EQ(car.CurrentModel(), nullptr);
}

// A selected car without a model template is an error: the car makes no model and does not
// crash, in the reset and in the carousel; the garage check names the car.
TEST_F(CarModels, ASelectedCarWithoutAModelIsAnErrorNotACrash) {
    auto bare = std::make_shared<GarageData>(*garage);
    bare->_carDefinition[1].carModelTemplate = nullptr;
    testing_support::LogCapture log;
    Car& car = MakeCar();
    car._garageData = engine::AssetRef<GarageData>(bare, "tuning/bare");
    car.Start();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "GarageData tuning/bare: car 1 has no model"));
    selection->models[1] = nullptr;
    selection->claimed = 5;
    car.Reset();
    car.CarWasChanged(false);
    EXPECT_EQ(car.CurrentModel(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Car: the selected car 1 has no model; the car drives without one"));
    Frames(30);
    EXPECT_TRUE(ModelsUnderHolder().empty());
    car.Reset();  // asks again, still none
    EXPECT_EQ(car.CurrentModel(), nullptr);
    car.CarWasChanged(false);  // on to a car with a model
    Frames(30);
    ASSERT_EQ(ModelsUnderHolder().size(), 1u);
    EXPECT_EQ(car.CurrentModel()->Name(), "Blue Muscle");
}

// The garage turn: the holder turns to the garage angle and back to straight.
TEST_F(CarModels, TheGarageTurnsTheHolderAndBack) {
    Car& car = MakeCar();
    car.Reset();
    car.EnteredGarage();
    Frames(60);
    const engine::Vec3 forward = holder->transform().Rotation() * engine::Vec3(0, 0, 1);
    const engine::Vec3 want =
        engine::Euler(0, garage->carGarageRotation, 0) * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, want.x, 1e-3f);
    EXPECT_NEAR(forward.z, want.z, 1e-3f);
    car.ExitedGarage();
    Frames(60);
    EXPECT_NEAR(engine::Angle(holder->transform().Rotation() * engine::Vec3(0, 0, 1),
                              engine::Vec3(0, 0, 1)),
                0.0f, 0.1f);
}

// The gift box: opening plays "Giftbox_Opening" (0.6 s, the lid flies up), and 0.1 s later 80
// pieces of confetti.
TEST_F(CarModels, OpeningTheGiftPlaysItsClipThenEightyPiecesOfConfetti) {
    testing_support::LogCapture log;  // the vehicle types bring the clip player along
    engine::GameObject* t = assets->LoadTemplate("templates/garage/gift_box");
    ASSERT_NE(t, nullptr);
    engine::GameObject& gift = engine.Instantiate(*t);
    Frames(1);
    auto* box = gift.GetComponent<GiftBox>();
    auto* player = gift.GetComponent<engine::ClipPlayer>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(player, nullptr);
    std::vector<engine::ParticleSystem*> confetti;
    gift.GetComponentsInChildren(confetti, true);
    engine::Transform* lid = nullptr;
    for (engine::Transform* c : gift.transform().Children())
        if (c->gameObject().name() == "Lid")
            lid = c;
    ASSERT_NE(lid, nullptr);
    const float lidY = lid->LocalPosition().y;

    box->OpenGift();
    Frames(1);
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_NE(player->CurrentClip(), nullptr);
    EXPECT_EQ(player->CurrentClip()->name, "Giftbox_Opening");
    EXPECT_FLOAT_EQ(player->CurrentClip()->Duration(), 0.6f);
    for (auto* p : confetti)
        EXPECT_FALSE(p->IsPlaying());
    Frames(8);  // past 0.1 s
    int pieces = 0;
    for (auto* p : confetti) {
        EXPECT_TRUE(p->IsPlaying());
        pieces += p->particleCount();
    }
    EXPECT_EQ(pieces, 80);
    Frames(40);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_GT(lid->LocalPosition().y, lidY + 1.5f);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error) + log.CountAt(engine::LogLevel::Warning), 0);
}

}  // namespace
