#pragma once
// A small scene for the object display tests: a 200 x 150 headless window
// bound as the player window, the scene offscreens of its size, one screen
// in a grey background, and helpers that add objects, media, pictures
// written as PNG files and instances to the current screen.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

namespace displaytest {

// 0xRRGGBB
inline constexpr std::uint32_t kGrey = 0x808080;
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kBlue = 0x0000FF;
inline constexpr std::uint32_t kYellow = 0xFFFF00;
inline constexpr std::uint32_t kMagenta = 0xFF00FF;
inline constexpr std::uint32_t kBlack = 0x000000;

inline tbx::RGBColor ColorOf(std::uint32_t rgb) {
    const auto wide = [](std::uint32_t c) { return static_cast<std::uint16_t>((c & 0xFF) * 0x101); };
    return tbx::RGBColor{wide(rgb >> 16), wide(rgb >> 8), wide(rgb)};
}

inline tbx::Point At(int h, int v) { return tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// A right triangle from an object's top-left corner, `side` pixels along
// its top and left edges, as a shape path of that id.
inline void AddTriangleShapePath(std::uint16_t id, float side) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetId(id);
    path->SetLastPoint(3);
    const float points[4][2] = {{0, 0}, {side, 0}, {0, side}, {0, 0}};
    const std::uint8_t kinds[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        path->SetPoint(i, points[i][0], points[i][1]);
        path->SetPointKind(i, kinds[i]);
    }
}

class DisplayTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        lv6::ResetLoadedMedia();
        lv6::ResetEventQueueModule();
        ASSERT_TRUE(lv6::CreateSceneOffscreens());
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::MakeRect(0, 0, 200, 150), false);
        ASSERT_NE(screen, nullptr);
        screen->SetBackground(ColorOf(kGrey));
        lv6::ThePlayerState.currentScreen = 0;
        lv6::ThePlayerState.running = 1;
        recorder.Clear();
    }
    void TearDown() override {
        lv6::ResetLoadedMedia();
        lv6::ResetEventQueueModule();
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    // An object of the current screen; its id is 100 + its index.
    static std::int16_t AddObject(const tbx::Rect& bounds, std::uint16_t mediaId = 65535) {
        lv6::ObjectRecord* r = lv6::AddObjectRecord(0, bounds, false, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        const std::int16_t index = lv6::TheScenario.LastObjectIndex;
        r->SetId(static_cast<std::uint16_t>(100 + index));
        r->SetMediaId(mediaId);
        r->SetBackColor(ColorOf(kRed));
        r->SetForeColor(ColorOf(kBlue));
        return index;
    }
    // A right triangle over an object's top-left half (60 pixels a side),
    // or past its rectangle when longer, as a shape path of that id.
    static void AddTrianglePath(std::uint16_t id, float side = 60) { AddTriangleShapePath(id, side); }
    // A command of the type with param1 onwards as given, the others 0,
    // enabled and without conditions; its index.
    static std::int16_t AddCommand(std::uint16_t type, std::initializer_list<std::int32_t> params,
                                   const std::string& text = {}, double real = 0) {
        lv6::CommandRecord c;
        c.SetType(type);
        c.SetId(static_cast<std::uint16_t>(500 + lv6::CommandListCount()));
        c.SetEnabled(1);
        c.SetTrigger(65535);
        c.SetConditionVariableId(65535);
        c.SetConditionObjectId(65535);
        int n = 1;
        for (const std::int32_t p : params) c.SetParam(n++, p);
        c.SetRealParam(real);
        c.SetTextParam(text);
        EXPECT_NE(lv6::AppendCommandRecord(c), nullptr);
        lv6::TheScenario.LastCommandIndex = static_cast<std::int16_t>(lv6::CommandListCount() - 1);
        return lv6::TheScenario.LastCommandIndex;
    }
    static lv6::MediaRecord& AddMedia(std::uint16_t id, std::uint16_t kind) {
        lv6::MediaRecord& m = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        m.Clear();
        m.SetId(id);
        m.SetKind(kind);
        m.SetName("Media" + std::to_string(id));
        m.SetVariableId(-1);
        return m;
    }
    // A slot of the loaded-media table for the media, holding a picture of
    // width x height whose pixel (h, v) is paint(h, v) as 0xAARRGGBB.
    static lv6::LoadedMediaSlot& AddPictureSlot(std::uint16_t mediaId, int width, int height,
                                                const std::function<std::uint32_t(int, int)>& paint) {
        const std::int16_t k = ++lv6::LastLoadedMediaIndex;
        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
        slot.mediaId = mediaId;
        EXPECT_TRUE(lv6::NewMediaOffscreen(slot.offscreen, tbx::MakeRect(0, 0, width, height), 32));
        if (slot.offscreen) {
            for (int v = 0; v < height; ++v) {
                for (int h = 0; h < width; ++h) tbx::WritePixel(slot.offscreen.pixMap(), h, v, paint(h, v));
            }
        }
        return slot;
    }
    // Appends an instance of the object, as the screen's builder fills the
    // fields read here, and builds the object's region.
    static std::int16_t AddInstance(std::int16_t objectIndex, bool shown = true, bool active = true) {
        lv6::ObjectInstance instance;
        instance.objectIndex = objectIndex;
        instance.shown = shown ? 1 : 0;
        instance.active = active ? 1 : 0;
        instance.mediaIndex = lv6::LookupMediaIndex(lv6::ObjectListAt(objectIndex).MediaId());
        if (instance.mediaIndex >= 0) {
            const lv6::MediaRecord& media = lv6::MediaListAt(instance.mediaIndex);
            instance.slider = media.Kind() == lv6::kMediaSlider;
            instance.dial = media.Kind() == lv6::kMediaDial;
            instance.movie = media.Kind() == lv6::kMediaMovie;
            instance.directToScreen = instance.movie ? media.DirectToScreen() : 0;
        }
        lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
        lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
        lv6::BuildObjectRegion(objectIndex);
        return lv6::LastInstanceIndex;
    }
    // Writes a width x height picture, pixel (h, v) = paint(h, v) as
    // 0xAARRGGBB, as a PNG file named after the media, points the media's
    // location at it and gives the media that natural size.
    void WritePicture(std::int16_t mediaIndex, int width, int height,
                      const std::function<std::uint32_t(int, int)>& paint) {
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, width, height), 32);
        ASSERT_TRUE(picture.valid());
        for (int v = 0; v < height; ++v) {
            for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, paint(h, v));
        }
        const std::string path = dir / (lv6::MediaListAt(mediaIndex).Name() + ".png");
        ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, width, height), path,
                                      tbx::ImageFileFormat::Png),
                  tbx::noErr);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(mediaIndex, spec);
        // As the media list records a picture added to it.
        lv6::MediaListAt(mediaIndex).SetNaturalBounds(tbx::MakeRect(0, 0, width, height));
    }
    // The whole scene in the screen's grey, then every shown instance drawn
    // over it as a composition does.
    static void ComposeScene() {
        lv6::EraseSceneOffscreen();
        for (std::int16_t i = 0; i <= lv6::LastInstanceIndex; ++i) {
            const lv6::ObjectInstance& instance = lv6::ObjectInstanceAt(i);
            if (instance.shown) lv6::DrawInstance(i, lv6::SceneRect, instance.objectIndex);
        }
        lv6::EndSceneDrawing();
    }
    static std::uint32_t ScenePixel(int h, int v) {
        return tbx::ReadPixel(lv6::SceneOffscreen.pixMap(), h, v) & 0xFFFFFF;
    }
    std::uint32_t WindowPixel(int h, int v) const { return host.Pixel(h, v) & 0xFFFFFF; }
    // The service calls noted whose text starts with one of the prefixes
    // (the skin and the repaints' window refreshes left out).
    std::vector<std::string> CallsOf(std::initializer_list<std::string_view> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& call : recorder.calls) {
            for (std::string_view prefix : prefixes) {
                if (call.rfind(prefix, 0) == 0) {
                    out.push_back(call);
                    break;
                }
            }
        }
        return out;
    }

    lv6test::HeadlessHost host{200, 150};
    lv6test::RuntimeRecorder recorder;
};

// Each component within `tolerance` of the expected one.
inline ::testing::AssertionResult NearColor(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected
                                                 << std::dec << " within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace displaytest
