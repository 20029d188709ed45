// UI layouts are data files in the template format: a canvas with a scaler, a rounded panel
// (a sprite asset), a canvas group, both text kinds with their own field names, and a mistake.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/render/texture.h"
#include "platform/serialize/asset_database.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// The Meter object carries two Image components on purpose. The second has an unknown type name,
// which is the single error the load test expects, and the first must still load in full. Text and
// TextLabel spell the same settings differently, for example resizeTextMinSize against
// fontSizeMin, so both spellings need to stay in this layout.
constexpr const char* kLayout = R"({"object": {
  "name": "HudCanvas",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"sortingOrder": 3}},
    {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920],
                                        "matchWidthOrHeight": 1}}
  ],
  "children": [
    {"name": "Panel",
     "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                            "pivot": [0.5, 1], "sizeDelta": [-40, 200],
                                            "anchoredPosition": [0, -20]}},
       {"type": "CanvasGroup", "fields": {"alpha": 0.8, "blocksRaycasts": false}},
       {"type": "Image", "fields": {"sprite": "ui/sprites/rounded", "type": "Sliced",
                                    "color": "#1E2430CC", "raycastTarget": false}}
     ],
     "children": [
       {"name": "Score",
        "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                               "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "0", "fontSize": 64, "fontStyle": "Bold",
                                      "alignment": "MiddleRight", "color": "#FFFFFF",
                                      "resizeTextForBestFit": true, "resizeTextMinSize": 20,
                                      "resizeTextMaxSize": 64, "horizontalOverflow": "Overflow"}}
        ]},
       {"name": "Hint",
        "components": [
          {"type": "RectTransform"},
          {"type": "TextLabel", "fields": {"text": "Tap to <b>drive</b>", "fontSize": 30,
                                           "alignment": "Center", "enableWordWrapping": false,
                                           "overflowMode": "Overflow",
                                           "enableAutoSizing": true, "fontSizeMin": 12,
                                           "fontSizeMax": 30, "richText": true}}
        ]},
       {"name": "Meter",
        "components": [
          {"type": "RectTransform"},
          {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial90",
                                       "fillOrigin": 2, "fillAmount": 0.25,
                                       "fillClockwise": false}},
          {"type": "Image", "fields": {"type": "Sideways"}}
        ]}
     ]}
  ]}})";

// Gives each test a real asset directory on disk and installs a database over it, so LoadUiLayout
// goes through the same lookup by path that assets use.
class UiLayoutFile : public testing_support::EngineFixture {
protected:
    // Component types are registered and the files written before the database is created over the
    // directory, so a test can load at once.
    void SetUp() override {
        RegisterUiTypes();
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests within one process share the path, which is why TearDown has to delete it.
        root_ = std::filesystem::temp_directory_path() /
                ("ui_layout_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "ui" / "sprites");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(root_ / "ui" / "Hud.json") << kLayout;
        std::ofstream(root_ / "ui" / "sprites" / "rounded.json")
            << R"({"type": "Sprite", "fields": {"builtin": "RoundedRect"}})";
        assets_ = std::make_unique<AssetDatabase>(root_.string());
        // Install receives a raw pointer while assets_ keeps the ownership, so the installed
        // pointer has to be cleared before the fixture is destroyed.
        AssetDatabase::Install(assets_.get());
    }
    // The order matters: the base tears down while the database is still installed, then the
    // global pointer is cleared, then the files go. The database object itself lives until the
    // fixture's members are destroyed.
    void TearDown() override {
        EngineFixture::TearDown();
        AssetDatabase::Install(nullptr);
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
    std::unique_ptr<AssetDatabase> assets_;
};

// Reads back one value after another from the loaded tree, so a field name that stops being mapped
// fails on its own line. It ends by checking that the bad Image on Meter gave exactly one error.
TEST_F(UiLayoutFile, LoadsEveryComponentWithItsFields) {
    // Capturing starts before the load, because the errors counted at the end are raised during
    // it.
    testing_support::LogCapture log;
    GameObject* hud = LoadUiLayout("ui/Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Canvas>()->sortingOrder(), 3);
    EXPECT_EQ(hud->GetComponent<CanvasScaler>()->matchWidthOrHeight(), 1);

    // Find takes a path of child names relative to this transform, so deeper objects are reached
    // below as "Panel/Score".
    GameObject& panel = hud->transform().Find("Panel")->gameObject();
    const auto* rt = panel.GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin(), Vec2(0, 1));
    EXPECT_EQ(rt->sizeDelta(), Vec2(-40, 200));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(0, -20));
    EXPECT_FLOAT_EQ(panel.GetComponent<CanvasGroup>()->alpha(), 0.8f);
    EXPECT_FALSE(panel.GetComponent<CanvasGroup>()->blocksRaycasts());
    const Image* panel_image = panel.GetComponent<Image>();
    ASSERT_NE(panel_image->sprite(), nullptr);
    EXPECT_NE(panel_image->sprite()->texture(), nullptr);
    // The asset file names only the built-in shape and no border, so a border above zero has to
    // come from the built-in sprite. Slicing needs it to keep the corners unstretched.
    EXPECT_GT(panel_image->sprite()->border().x, 0);
    // The same region of the atlas as the built-in itself, not the whole atlas.
    EXPECT_EQ(panel_image->sprite()->rect().width, 64);
    // Comparing with the built-in's own coordinates avoids fixing its place in the atlas in this
    // test.
    EXPECT_EQ(panel_image->sprite()->uv(), Sprite::Builtin("RoundedRect")->uv());
    EXPECT_EQ(panel_image->type(), ImageType::Sliced);
    // The last two hex digits of the colour are the alpha: CC is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(panel_image->color().a, 0xCC / 255.0f, 1e-6f);
    EXPECT_FALSE(panel_image->raycastTarget());

    const Text* score = hud->transform().Find("Panel/Score")->gameObject().GetComponent<Text>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "0");
    EXPECT_EQ(score->fontStyle(), FontStyle::Bold);
    EXPECT_EQ(score->alignment(), TextAnchor::MiddleRight);
    EXPECT_TRUE(score->bestFit());
    EXPECT_EQ(score->minSize(), 20);
    EXPECT_EQ(score->horizontalOverflow(), HorizontalWrapMode::Overflow);

    const TextLabel* hint =
        hud->transform().Find("Panel/Hint")->gameObject().GetComponent<TextLabel>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Tap to <b>drive</b>");
    // TextLabel's "Center" means centred on both axes, so it reads back as MiddleCenter.
    EXPECT_EQ(hint->alignment(), TextAnchor::MiddleCenter);
    // The label's fields hold no horizontalOverflow or verticalOverflow. With enableWordWrapping
    // false and overflowMode "Overflow", both axes must read Overflow.
    EXPECT_EQ(hint->horizontalOverflow(), HorizontalWrapMode::Overflow);
    EXPECT_EQ(hint->verticalOverflow(), VerticalWrapMode::Overflow);
    EXPECT_TRUE(hint->bestFit());
    EXPECT_EQ(hint->maxSize(), 30);

    // Meter has two Images and GetComponent gives the first, the one with the Filled settings.
    // Swapping them in the layout would break the checks below.
    const Image* meter = hud->transform().Find("Panel/Meter")->gameObject().GetComponent<Image>();
    EXPECT_EQ(meter->fillMethod(), FillMethod::Radial90);
    EXPECT_EQ(meter->fillOrigin(), 2);
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.25f);
    EXPECT_FALSE(meter->fillClockwise());

    // The one mistake is reported and the rest loaded.
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    // The message must name the layout, the object and the rejected value, so that whoever wrote
    // the file can find the mistake from the log alone.
    for (const auto& e : log.Entries()) {
        if (e.level == LogLevel::Error) {
            EXPECT_NE(e.message.find("ui/Hud"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("Meter"), std::string::npos) << e.message;
            EXPECT_NE(e.message.find("Sideways"), std::string::npos) << e.message;
        }
    }
}

// Builds an image file and a sprite asset that refers to it, then checks both the decoded pixels
// and the region derived from the rectangle.
TEST_F(UiLayoutFile, ASpriteAssetCanCutARegionOfAnImageFile) {
    // A 4 x 2 uncompressed TGA, stored bottom row first: red, then white, ...
    std::filesystem::create_directories(root_ / "ui" / "icons");
    {
        // The inner block closes the stream, so the whole image is on disk before the sprite is
        // loaded.
        std::ofstream tga(root_ / "ui" / "icons" / "strip.tga", std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 8};
        tga.write(reinterpret_cast<const char*>(header), sizeof header);
        // Eight pixels fill the 4 x 2 image. Only the first one stored is red, and with the bottom
        // row first that is the bottom-left corner.
        for (int i = 0; i < 8; ++i) {
            const unsigned char red[4] = {0, 0, 255, 255};  // BGRA
            const unsigned char white[4] = {255, 255, 255, 255};
            tga.write(reinterpret_cast<const char*>(i == 0 ? red : white), 4);
        }
    }
    std::ofstream(root_ / "ui" / "sprites" / "strip.json")
        << R"({"type": "Sprite", "fields": {"texture": "ui/icons/strip.tga",
                                            "rect": [0, 0, 2, 2], "border": [1, 0, 1, 0]}})";
    // The asset path leaves out .json, while the texture path inside the asset keeps its .tga
    // extension.
    AssetRef<Sprite> sprite = assets_->Load<Sprite>("ui/sprites/strip");
    ASSERT_TRUE(sprite);
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->width(), 4);
    EXPECT_EQ(sprite->texture()->height(), 2);
    // Red at (0, 0) shows two things at once: row 0 is the bottom row, and the stored BGRA bytes
    // were reordered. Without the reordering this pixel would be blue.
    EXPECT_EQ(sprite->texture()->GetPixel(0, 0), Color::Red);
    EXPECT_EQ(sprite->rect().width, 2);
    // The rectangle is divided by the texture size: 2 / 4 = 0.5 across and 2 / 2 = 1 up, so the
    // sprite covers the left half.
    EXPECT_EQ(sprite->uv(), Vec4(0, 0, 0.5f, 1));
    EXPECT_EQ(sprite->border(), Vec4(1, 0, 1, 0));
}

// Covers two separate failures, a layout that does not exist and a missing database. Both return
// null and log an error.
TEST_F(UiLayoutFile, AMissingLayoutIsReportedAndGivesNothing) {
    testing_support::LogCapture log;
    EXPECT_EQ(LoadUiLayout("ui/Nowhere"), nullptr);
    // Counted here, before the second failing load adds an error of its own.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    // ui/Hud does exist on disk, so with the database removed the next load can fail only for want
    // of a database.
    AssetDatabase::Install(nullptr);
    EXPECT_EQ(LoadUiLayout("ui/Hud"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Cannot load the UI layout ui/Hud: no asset database"));
}

}  // namespace

namespace {

// The first call makes sure the types exist, whatever ran earlier in the process. Capturing starts
// after it, so only the repeated call has to be silent.
TEST(UiTypes, RegisteringAgainIsHarmless) {
    engine::RegisterUiTypes();
    testing_support::LogCapture log;
    engine::RegisterUiTypes();
    EXPECT_EQ(log.Entries().size(), 0u);
    // A type is found by its qualified name here and by its short name on the next line and in the
    // test below.
    EXPECT_NE(engine::FindType("engine.TextLabel"), nullptr);
    EXPECT_NE(engine::FindType("Sprite"), nullptr);
}

}  // namespace

namespace {

// Looks up each text kind by name and checks its "text" property through reflection alone, without
// creating a component.
TEST(UiTypes, TextKindsExposeTheirTextAsAWritableStringProperty) {
    engine::RegisterUiTypes();
    for (const char* name : {"Text", "TextLabel"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = engine::FindType(name);
        ASSERT_NE(type, nullptr);
        const engine::PropertyInfo* text = type->FindProperty("text");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->CanWrite());
        // Addresses are compared, not contents: a type is identified by the one object that
        // describes it.
        EXPECT_EQ(&text->ValueType(), &engine::TypeOf<std::string>());
    }
}

}  // namespace
