#pragma once
// Pictures the drawing tests make for themselves: a distinct colour per
// cell, pure green where a skin is see-through, written as PNG files
// (named ".pct", as the interface names them).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/temp_dir.h"

namespace drawfix {

inline constexpr std::uint32_t kKey = 0x00FF00;
inline constexpr std::uint32_t kCellColors[6] = {0xCC0000, 0x0000CC, 0xCCCC00, 0x00CCCC, 0xCC00CC, 0x884400};

// A picture of w × h whose pixel (x, y) is colour(x, y) (0xRRGGBB, opaque;
// 0xAARRGGBB when the top byte is set).
inline std::string WritePicture(const lv6test::TempDir& dir, const std::string& name, int w, int h,
                                const std::function<std::uint32_t(int, int)>& colour) {
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, w, h), 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            tbx::WritePixel(world.pixels(), x, y, (c >> 24) ? c : (0xFF000000u | c));
        }
    const std::string path = dir / name;
    EXPECT_EQ(tbx::WriteImageFile(world.pixels(), tbx::MakeRect(0, 0, w, h), path, tbx::ImageFileFormat::Png), 0);
    return path;
}

// Cells side by side, each filled with its colour inside a one-pixel key
// border.
inline std::string WriteCells(const lv6test::TempDir& dir, const std::string& name, int cells, int cellWidth, int height) {
    return WritePicture(dir, name, cells * cellWidth, height, [=](int x, int y) {
        const int cell = x / cellWidth;
        const int cx = x % cellWidth;
        if (cx == 0 || cx == cellWidth - 1 || y == 0 || y == height - 1) return kKey;
        return kCellColors[cell % 6];
    });
}

// Theme colour n of the fixture theme.
inline std::uint32_t ThemeFixtureColor(int n) {
    return static_cast<std::uint32_t>((n * 4) & 255) << 16 | static_cast<std::uint32_t>((200 - n) & 255) << 8 |
           static_cast<std::uint32_t>((n * 37) & 255);
}

inline std::uint32_t Rgb(const tbx::RGBColor& c) {
    return static_cast<std::uint32_t>(c.red >> 8) << 16 | static_cast<std::uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

// A fixture interface folder: every skin with 10-pixel cells (push button
// slices 10 wide, popup thirds 12), an icon sheet with a colour per icon,
// section pictures and the theme.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv6::UnloadInterfaceResources();
        lv6::PlayerSettings.Set(lv6::settings::SkinnedControls, std::uint8_t{0});
        lv6::PlayerSettings.Set(lv6::settings::AlphaOption, std::uint8_t{0});
        lv6::PlayerSettings.Set(lv6::settings::InterfaceSounds, std::uint8_t{0});
    }
    void TearDown() override {
        lv6::UnloadInterfaceResources();
        lv6::PlayerSettings.Set(lv6::settings::SkinnedControls, std::uint8_t{0});
        lv6::PlayerSettings.Set(lv6::settings::AlphaOption, std::uint8_t{0});
        lv6::PlayerSettings.Set(lv6::settings::InterfaceSounds, std::uint8_t{0});
    }
    int LoadFixtures() {
        WriteCells(dir_, "TeskCheckBox.pct", 4, 16, 16);
        WriteCells(dir_, "TeskRadioButton.pct", 4, 16, 16);
        WriteCells(dir_, "TeskPopupMenu.pct", 3, 12, 20);
        WriteCells(dir_, "TeskButton.pct", 6, 10, 20);
        WriteCells(dir_, "TeskPictCheckBox.pct", 4, 24, 24);
        WriteCells(dir_, "TeskPictButton.pct", 2, 24, 24);
        WriteCells(dir_, "TeskToolCheckBox.pct", 2, 24, 24);
        WriteCells(dir_, "TeskToolButton.pct", 2, 24, 24);
        WriteCells(dir_, "TeskTriangle.pct", 4, 12, 12);
        WriteCells(dir_, "TeskSlider.pct", 2, 10, 20);
        WriteCells(dir_, "TeskSlidTabFrame.pct", 1, 40, 22);
        WriteCells(dir_, "TeskSlidArrows.pct", 2, 10, 10);
        WritePicture(dir_, "TeskImages.pct", 20 * 18, 13 * 18, [](int x, int y) {
            const int n = (y / 18) * 20 + x / 18;
            if (x % 18 < 2 || x % 18 > 15 || y % 18 < 2 || y % 18 > 15) return kKey;
            return IconColor(n);
        });
        WritePicture(dir_, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
                     [](int x, int) { return ThemeFixtureColor(x / lv6::kThemeCell); });
        return lv6::LoadInterfaceResourcesFrom(dir_.path());
    }
    static std::uint32_t IconColor(int n) {
        return static_cast<std::uint32_t>((n * 3) & 255) << 16 | static_cast<std::uint32_t>(n & 255) << 8 | 0x40u;
    }

    lv6test::TempDir dir_;
    tbx::ScriptedUser user_;
    tbx::ScopedUserBackend useUser_{user_};
    tbx::ScopedTestFont font_;
};

}  // namespace drawfix
