// UI roots: gathering and binding a hierarchy to its controller, namespaces, proxies, and a UI
// layout authored in a data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/binding_types.h"
#include "game/ui/ui_root_binding.h"
#include "platform/core/engine.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/component_registry.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::UINameSpace;
using com::kestrune::ui::UIProxyBinding;
using com::kestrune::ui::UIRootBinding;
using engine::GameObject;
using engine::LogLevel;

GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

// Makes a child with one property binding of type T and sets its path. The returned reference lets
// a test change the binding further before the screen is switched on.
template <class T>
T& Label(GameObject& parent, const std::string& name, const std::string& path) {
    T& binding = Child(parent, name).AddComponent<T>();
    binding.propertyBindingPath.bindingPath = path;
    return binding;
}

// Uses one string both as the object's name and as the prefix its bindings get, so "Garage" in a
// test stands for both.
GameObject& Namespace(GameObject& parent, const std::string& name) {
    GameObject& object = Child(parent, name);
    object.AddComponent<UINameSpace>()._nameSpace = name;
    return object;
}

// A screen: a controller and a UI root, both built inactive and switched on together, the root
// first, so that the root exists before the controller has made its contexts.
class RootBinding : public testing_support::EngineFixture {
protected:
    RootBinding() {
        controllerObject.SetActive(false);
        ui.SetActive(false);
        controller = &controllerObject.AddComponent<TestController>();
        root = &ui.AddComponent<UIRootBinding>();
        root->_controller = controller;
    }
    void SwitchOn() {
        ui.SetActive(true);
        controllerObject.SetActive(true);
    }

    // These objects are made before the constructor body runs and after the base fixture is built,
    // so the constructor can already switch them off and add components to them.
    GameObject& controllerObject = GameObject::Create("Controller");
    GameObject& ui = GameObject::Create("UI");
    TestController* controller = nullptr;
    UIRootBinding* root = nullptr;
};

TEST_F(RootBinding, BindsItsHierarchyToTheControllerOnceTheControllerHasItsContexts) {
    TextBinding& coins = Label<TextBinding>(ui, "Coins", "MainMenu.CurrentCoin");
    GameObject& hidden = Child(ui, "Hidden");
    hidden.SetActive(false);
    TextBinding& title = Label<TextBinding>(hidden, "Title", "MainMenu.Title");
    ClickBinding& settings = Child(ui, "Settings").AddComponent<ClickBinding>();
    settings.methodBindingPath.bindingPath = "MainMenu.SettingsPressed";

    SwitchOn();
    EXPECT_EQ(title.setups, 1);  // set up by the root although inactive
    EXPECT_EQ(title.RootBinding(), root);
    // Two steps are told apart here: setup happens while switching on, before any frame, but
    // binding waits for the frame that follows.
    EXPECT_FALSE(root->HasBound());
    Frames(1);
    ASSERT_TRUE(root->HasBound());
    // Coins, title and settings make three, so the title counts although its parent is switched
    // off.
    EXPECT_EQ(root->Components().size(), 3u);

    EXPECT_EQ(coins.text, "120");
    EXPECT_EQ(title.text, "Drift");
    controller->MainMenu()->_CurrentCoin.Value(121);
    EXPECT_EQ(coins.text, "121");
    settings.Click();
    EXPECT_EQ(controller->MainMenu()->settingsPressed, 1);
}

TEST_F(RootBinding, NestedNamespacesPrefixInnerFirstAndIgnoredPathsStayAsWritten) {
    // The path "Name" becomes "Car.Name" from the nearest namespace and then "Garage.Car.Name"
    // from the one around it.
    GameObject& garage = Namespace(ui, "Garage");
    GameObject& car = Namespace(garage, "Car");
    TextBinding& name = Label<TextBinding>(car, "Name", "Name");
    TextBinding& plain = Label<TextBinding>(car, "Plain", "MainMenu.Title");
    plain.propertyBindingPath.ignoreNamespaces = true;
    ClickBinding& buy = Child(car, "Buy").AddComponent<ClickBinding>();
    buy.methodBindingPath.bindingPath = "Buy";
    TextBinding& outside = Label<TextBinding>(garage, "Count", "Count");
    // An empty path must stay empty. With a prefix it would become a path made of the namespace
    // alone.
    TextBinding& empty = Label<TextBinding>(garage, "Empty", "");

    SwitchOn();
    EXPECT_EQ(name.propertyBindingPath.bindingPath, "Garage.Car.Name");
    EXPECT_EQ(buy.methodBindingPath.bindingPath, "Garage.Car.Buy");
    EXPECT_EQ(outside.propertyBindingPath.bindingPath, "Garage.Count");
    EXPECT_EQ(plain.propertyBindingPath.bindingPath, "MainMenu.Title");
    EXPECT_EQ(empty.propertyBindingPath.bindingPath, "");
    EXPECT_TRUE(car.GetComponent<UINameSpace>()->HasBaked());

    // Baking again (another root or proxy over the same objects) changes nothing.
    root->BindingNameSpace(ui);
    // Without the baked mark, a second pass would turn this into "Garage.Car.Garage.Car.Name".
    EXPECT_EQ(name.propertyBindingPath.bindingPath, "Garage.Car.Name");
    Frames(1);
    EXPECT_EQ(plain.text, "Drift");
}

TEST_F(RootBinding, NonDynamicProxiesPresentAtCreationAreBoundWithTheRoot) {
    // The popup is not a child of the UI object. The root can reach it only through its proxy,
    // which is not dynamic and exists before the root is switched on.
    GameObject& popup = GameObject::Create("Popup");
    popup.AddComponent<UIProxyBinding>();
    GameObject& body = Namespace(popup, "MainMenu");
    TextBinding& title = Label<TextBinding>(body, "Title", "Title");

    SwitchOn();
    EXPECT_EQ(title.propertyBindingPath.bindingPath, "MainMenu.Title");
    Frames(1);
    EXPECT_EQ(title.text, "Drift");
    // The UI object has no bindings of its own, so the one component counted is the popup's title.
    EXPECT_EQ(root->Components().size(), 1u);
}

TEST_F(RootBinding, AComponentUnderBothTheRootAndAProxyIsBoundOnce) {
    // A root made on an active object whose children (a proxy among them) are active already.
    GameObject& screen = GameObject::Create("Screen");
    GameObject& panel = Child(screen, "Panel");
    panel.AddComponent<UIProxyBinding>();
    TextBinding& coins = Label<TextBinding>(panel, "Coins", "MainMenu.CurrentCoin");
    // The fixture's own root stays switched off in this test. This one wakes as soon as it is
    // added, and gets its controller afterwards, before the frame in which it binds.
    auto& screenRoot = screen.AddComponent<UIRootBinding>();
    screenRoot._controller = controller;
    controllerObject.SetActive(true);
    Frames(1);
    ASSERT_TRUE(screenRoot.HasBound());
    EXPECT_EQ(screenRoot.Components().size(), 1u);
    controller->MainMenu()->_CurrentCoin.Value(5);
    // The log of writes shows a double binding where the text alone would not: a label bound twice
    // would have "120" and "5" twice each.
    EXPECT_EQ(coins.writes, (std::vector<std::string>{"120", "5"}));
}

TEST_F(RootBinding, ProxiesAreLeftOutWhenTheRootDoesNotSupportThem) {
    root->_supportProxyBinding = false;
    GameObject& popup = GameObject::Create("Popup");
    popup.AddComponent<UIProxyBinding>();
    TextBinding& title = Label<TextBinding>(popup, "Title", "MainMenu.Title");
    SwitchOn();
    Frames(1);
    EXPECT_TRUE(title.writes.empty());
}

TEST_F(RootBinding, ADynamicProxyBindsItselfWhenItFirstBecomesActive) {
    // The root is bound first, so the popup made below arrives too late to be gathered and has to
    // bind itself.
    SwitchOn();
    Frames(1);
    ASSERT_TRUE(root->HasBound());

    GameObject& late = GameObject::Create("LatePopup");
    late.SetActive(false);
    late.AddComponent<UIProxyBinding>()._dynamic = true;
    TextBinding& coins = Label<TextBinding>(late, "Coins", "MainMenu.CurrentCoin");
    EXPECT_TRUE(coins.writes.empty());
    late.SetActive(true);
    // No frame is run between the activation and this check, so the proxy must bind within
    // SetActive once the root has bound.
    EXPECT_EQ(coins.text, "120");
    EXPECT_EQ(coins.RootBinding(), root);

    // Only the first activation binds.
    late.SetActive(false);
    late.SetActive(true);
    controller->MainMenu()->_CurrentCoin.Value(9);
    // A second binding on the repeated activation would add another "120" or write the "9" twice.
    EXPECT_EQ(coins.writes, (std::vector<std::string>{"120", "9"}));
}

TEST_F(RootBinding, ADynamicProxyActiveBeforeTheRootHasBoundIsBoundRightAfterIt) {
    GameObject& early = GameObject::Create("EarlyPopup");
    early.SetActive(false);
    early.AddComponent<UIProxyBinding>()._dynamic = true;
    TextBinding& coins = Label<TextBinding>(early, "Coins", "MainMenu.CurrentCoin");
    SwitchOn();
    early.SetActive(true);
    EXPECT_TRUE(coins.writes.empty());  // the controller's contexts may not exist yet
    Frames(1);
    // A single write shows that the waiting proxy was bound once, in the same frame as the root.
    EXPECT_EQ(coins.writes, (std::vector<std::string>{"120"}));
    EXPECT_EQ(root->Components().size(), 0u);  // dynamic proxies are not the root's own
}

TEST(RootBindingWithoutRoot, ADynamicProxyWithNoRootWarnsAndTriesAgainWhenActiveAgain) {
    // This test has an engine of its own and no fixture, so that no UI root exists when the popup
    // becomes active. The engine must come before the objects made in it.
    engine::Engine world;
    testing_support::LogCapture log;
    GameObject& popup = GameObject::Create("Popup");
    popup.SetActive(false);
    popup.AddComponent<UIProxyBinding>()._dynamic = true;
    TextBinding& coins = Label<TextBinding>(popup, "Coins", "MainMenu.CurrentCoin");
    popup.SetActive(true);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "UIProxyBinding: no UIRootBinding to bind 'Popup' to"));

    GameObject& controllerObject = GameObject::Create("Controller");
    auto& controller = controllerObject.AddComponent<TestController>();
    auto& root = GameObject::Create("UI").AddComponent<UIRootBinding>();
    root._controller = &controller;
    world.Step(1.0f / 60.0f);
    ASSERT_TRUE(root.HasBound());
    // The failed proxy is not remembered by the root that appears later. This differs from a proxy
    // activated while a root exists but has not bound yet, which is bound right after it.
    EXPECT_TRUE(coins.writes.empty());
    // Becoming active is what triggers the proxy, so it has to go off and on again. The earlier
    // failure must not count as its one binding, or this activation would do nothing.
    popup.SetActive(false);
    popup.SetActive(true);
    EXPECT_EQ(coins.text, "120");
}

// ---- Authored in a data file ----------------------------------------------------------------

class AuthoredUi : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The layout names its component types as text, so they have to be registered before the
        // file is loaded, the test doubles included.
        com::kestrune::ui::RegisterBindingTypes();
        engine::RegisterComponent<TestController>();
        engine::RegisterComponent<TextBinding>();
        engine::RegisterComponent<ClickBinding>();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder. A leftover folder of the same name is emptied before use.
        folder_ = std::filesystem::temp_directory_path() /
                  ("drift-ui-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "scenes");
        assets = std::make_unique<engine::AssetDatabase>(folder_.string());
    }
    void TearDown() override {
        // The order matters: the engine side is taken down while the asset database still exists,
        // then the database goes, and its folder is deleted last.
        EngineFixture::TearDown();
        assets.reset();
        std::filesystem::remove_all(folder_);
    }
    // The name is given without its extension and may hold a folder, as "scenes/Menu" does. Only
    // the scenes folder is created by SetUp. The stream closes at the end of the statement, so the
    // file is complete on return.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / (name + ".json")) << text;
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path folder_;
};

TEST_F(AuthoredUi, PathsAndNamespacesAuthoredInALayoutBindAfterLoading) {
    // The UI comes before the controller it refers to, so the reference has to work for an object
    // further down the file. Score sits under the MainMenu namespace but opts out of it, which
    // lets it reach GameContext.
    Write("scenes/Menu", R"({"objects": [
      {"name": "UI", "components": [
         {"type": "UIRootBinding", "fields": {"_controller": {"ref": "Controller"}}}],
       "children": [
         {"name": "Menu", "components": [{"type": "UINameSpace", "fields": {"_nameSpace": "MainMenu"}}],
          "children": [
            {"name": "Coins", "components": [{"type": "TextBinding",
               "fields": {"propertyBindingPath": {"bindingPath": "CurrentCoin"}}}]},
            {"name": "Settings", "components": [{"type": "ClickBinding",
               "fields": {"methodBindingPath": {"bindingPath": "SettingsPressed"}}}]},
            {"name": "Score", "components": [{"type": "TextBinding",
               "fields": {"propertyBindingPath": {"bindingPath": "GameContext.CurrentScore",
                                                  "ignoreNamespaces": true}}}]}]}]},
      {"name": "Controller", "components": [{"type": "TestController"}]}
    ]})");
    assets->RegisterScene(engine, "Menu");
    testing_support::LogCapture log;
    auto load = engine.LoadSceneAsync("Menu");
    // Loading is spread over frames. The loop ends as soon as the scene is ready and gives up
    // after ten frames, so a stuck load fails the check below instead of hanging.
    for (int i = 0; i < 10 && !load->IsDone(); ++i)
        Frames(1);
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    auto* controller = engine.FindObjectOfType<TestController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->MainMenu(), nullptr);
    GameObject* coinsObject = engine.FindGameObject("Coins");
    GameObject* scoreObject = engine.FindGameObject("Score");
    GameObject* settingsObject = engine.FindGameObject("Settings");
    ASSERT_TRUE(coinsObject && scoreObject && settingsObject);
    auto* coins = coinsObject->GetComponent<TextBinding>();
    auto* score = scoreObject->GetComponent<TextBinding>();
    // The file only says "CurrentCoin", so the full path shows that the namespace was applied to a
    // loaded binding. No extra frame is run after loading, so the texts below must be in place by
    // then.
    EXPECT_EQ(coins->propertyBindingPath.bindingPath, "MainMenu.CurrentCoin");
    EXPECT_EQ(coins->text, "120");
    EXPECT_EQ(score->text, "0");
    settingsObject->GetComponent<ClickBinding>()->Click();
    EXPECT_EQ(controller->MainMenu()->settingsPressed, 1);
}

}  // namespace
}  // namespace ui_test
