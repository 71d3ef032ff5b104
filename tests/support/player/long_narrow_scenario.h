#pragma once
// A packed scenario as another tool writes one: format 6000, little-endian,
// a document of 3,362 x 14 pixels at depth 16, a window skin whose picture
// is a media of the Data folder naming a file that is not there, seven
// screens, thirteen objects and eight media (the others' files missing
// too). Its screens' reduced pictures are 180 pixels wide and less than one
// high.

#include <cstdint>
#include <string>

#include "support/player/scenario_writer.h"

namespace lv6test {

inline constexpr int kLongNarrowWidth = 3362;
inline constexpr int kLongNarrowHeight = 14;
inline constexpr int kLongNarrowScreens = 7;
inline constexpr std::uint32_t kLongNarrowScreenRgb = 0x2E8B57;

inline TestScenario LongNarrowScenario() {
    TestScenario s;
    s.header.version = 6000;
    s.header.bigEndian = false;
    s.header.playerDocument = 1;
    s.width = kLongNarrowWidth;
    s.height = kLongNarrowHeight;
    s.depth = 16;
    s.sequences = {TestSequence{"Strip", 1}};
    for (int i = 1; i <= kLongNarrowScreens; ++i) {
        TestScreen screen;
        screen.name = "Band " + std::to_string(i);
        screen.id = static_cast<std::uint16_t>(i);
        screen.sequenceId = 1;
        screen.bounds = {0, 0, kLongNarrowHeight, kLongNarrowWidth};
        screen.background = WideColor(kLongNarrowScreenRgb);
        s.screens.push_back(screen);
    }
    for (int i = 1; i <= 8; ++i) {
        const std::uint16_t kind = i == 1 || i > 4 ? 1 : static_cast<std::uint16_t>(i);
        TestMedia media = DataFolderMedia(static_cast<std::uint16_t>(i), "media " + std::to_string(i),
                                          "absent" + std::to_string(i) + (kind == 1 ? ".png" : ".dat"), kind);
        media.bounds = {0, 0, kLongNarrowHeight, 120};
        s.media.push_back(media);
    }
    for (int i = 1; i <= 13; ++i) {
        TestObject o;
        o.id = static_cast<std::uint16_t>(i);
        o.name = "piece " + std::to_string(i);
        o.ownerId = static_cast<std::uint16_t>(1 + (i - 1) % kLongNarrowScreens);
        o.mediaId = static_cast<std::uint16_t>(1 + (i - 1) % 8);
        const auto left = static_cast<std::int16_t>(40 + 250 * (i - 1));
        o.bounds = {2, left, 12, static_cast<std::int16_t>(left + 200)};
        o.backColor = WideColor(0xF0F0F0);
        s.objects.push_back(o);
    }
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.mediaId = 1;
    return s;
}

}  // namespace lv6test
