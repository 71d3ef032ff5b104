#pragma once
// A scenario with an icon sheet whose icon n is a solid square of its own
// colour (icon 38, the alias mark, only its left half, so that the icon it
// marks shows on the right), the fixture theme, and a white world to draw
// into, read back icon by icon.

#include <cstdint>

#include <gtest/gtest.h>

#include "player/authoring/palette/icon_lists.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/scenario_fixture.h"

namespace iconfix {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr int kSheetRows = 13;

// Unique for the icons below 256 that the tests use.
inline std::uint32_t IconColour(int n) {
    return static_cast<std::uint32_t>((n * 3) & 255) << 16 | static_cast<std::uint32_t>(n & 255) << 8 | 0x40u;
}

class CommandIconTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        lv6::ResetIconLists();
        lv6::UnloadInterfaceResources();
        drawfix::WritePicture(dir, "TeskImages.pct", 20 * 18, kSheetRows * 18, [](int x, int y) {
            const int n = (y / 18) * 20 + x / 18;
            const int cx = x % 18;
            const int cy = y % 18;
            if (cx < 2 || cx > 15 || cy < 2 || cy > 15) return drawfix::kKey;
            if (n == lv6::kAliasMarkIcon && cx > 8) return drawfix::kKey;
            return IconColour(n);
        });
        drawfix::WritePicture(dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
                              [](int x, int) { return drawfix::ThemeFixtureColor(x / lv6::kThemeCell); });
        ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(dir.path()), 2);
        ASSERT_TRUE(world.valid());
        Clear();
    }
    void TearDown() override {
        lv6::ResetIconLists();
        lv6::UnloadInterfaceResources();
        ScenarioTest::TearDown();
    }

    void Clear() { tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite); }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    // The icon whose colour is at (h, v); -1 for white, -2 for anything
    // else.
    int IconAt(int h, int v) const {
        const std::uint32_t c = At(h, v);
        if (c == kWhite) return -1;
        const int n = static_cast<int>((c >> 8) & 255);
        return c == IconColour(n) ? n : -2;
    }
    // What icon n looks like under the highlight.
    static std::uint32_t Tinted(int n) {
        tbx::ScopedGWorld scratch(tbx::MakeRect(0, 0, 18, 18), 32);
        tbx::ScopedPort port(scratch.get());
        tbx::FillPixMap(scratch.pixels(), 0xFF000000u | kWhite);
        const tbx::Rect r = tbx::MakeRect(0, 0, 18, 18);
        lv6::DrawSkinIcon(static_cast<std::int16_t>(n), r);
        lv6::DrawHighlightOverlay(&r);
        return tbx::ReadPixel(scratch.pixels(), 9, 9) & 0xFFFFFF;
    }

    static std::int16_t AddCommand(std::uint16_t type, std::uint16_t scope = lv6::kScopeObject,
                                   std::uint16_t owner = 0) {
        lv6::CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetScope(scope);
        r->SetOwnerId(owner);
        r->SetSelected(0);
        return lv6::TheScenario.LastCommandIndex;
    }
    static lv6::CommandRecord& Command(std::int16_t index) { return lv6::CommandListAt(index); }

    // An 18 × 18 picture of one colour, which the list's record owns.
    static lv6::IconRecord PictureRecord(std::uint32_t colour, std::uint32_t key1, std::uint32_t key2,
                                         std::uint32_t key3) {
        lv6::IconRecord r;
        r.iconNumber = lv6::kOwnPictureIcon;
        r.key1 = key1;
        r.key2 = key2;
        r.key3 = key3;
        EXPECT_TRUE(lv6::NewOffscreen(r.picture, tbx::MakeRect(0, 0, 18, 18), 32));
        if (r.picture) tbx::FillPixMap(r.picture.pixMap(), 0xFF000000u | colour);
        return r;
    }
    static lv6::IconRecord NumberRecord(std::int16_t icon, std::uint32_t key1, std::uint32_t key2,
                                        std::uint32_t key3) {
        lv6::IconRecord r;
        r.iconNumber = icon;
        r.key1 = key1;
        r.key2 = key2;
        r.key3 = key3;
        return r;
    }

    tbx::ScopedGWorld world{tbx::MakeRect(0, 0, 400, 300), 32};
    tbx::ScopedPort port{world.get()};
};

}  // namespace iconfix
