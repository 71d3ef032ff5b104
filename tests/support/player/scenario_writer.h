#pragma once
// The tests' name for the writer library's scenario writers, packed and
// plain (namespace lv6write).

#include <algorithm>
#include <random>
#include <string>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "player/data/tools/writer/scenario_writer.h"

namespace lv6test {
using namespace lv6write;

// One sequence "Suite" holding one screen "Ecran" (id 1) the scenario's
// size: the scene of the real-window checks.
inline void AddOneScreen(TestScenario& s, TestColor background) {
    s.sequences = {TestSequence{"Suite", 1}};
    TestScreen screen;
    screen.name = "Ecran";
    screen.id = 1;
    screen.sequenceId = 1;
    screen.bounds = {0, 0, static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.width)};
    screen.background = background;
    s.screens = {screen};
}

// A scenario of that size starting on that one screen.
inline TestScenario OneScreenScenario(int width, int height, TestColor background) {
    TestScenario s;
    s.width = width;
    s.height = height;
    s.header.startScreen = 1;
    AddOneScreen(s, background);
    return s;
}

// An opaque object of that screen.
inline TestObject ObjectOnScreen(std::uint16_t id, const std::string& name, std::uint16_t mediaId, TestRect bounds) {
    TestObject o;
    o.id = id;
    o.name = name;
    o.ownerId = 1;
    o.mediaId = mediaId;
    o.bounds = bounds;
    o.blend = 0;
    return o;
}

// One screen of `objects` smoothed text objects, each as large as the
// scene and in a large type: drawing them all takes a long while, in the
// player and in the editor alike, and stays as slow when only what is seen
// is drawn. An 8-bit scene keeps the player's pictures of them small.
inline TestScenario SlowScreenScenario(int objects) {
    TestScenario s;
    s.depth = 8;
    s.header.startScreen = 1;
    AddOneScreen(s, WideColor(0xFFFFFF));
    TestStyle style;
    style.name = "Large";
    style.id = 1;
    style.size = 96;
    style.antiAliased = 1;
    s.styles = {style};
    std::string words;
    while (words.size() < 900) words += "Lorem ipsum dolor sit amet ";
    for (int i = 0; i < objects; ++i) {
        const auto id = static_cast<std::uint16_t>(i + 1);
        s.strings.push_back(TestString{id, words, 1});
        const auto shift = static_cast<std::int16_t>(i % 40);
        TestObject text = ObjectOnScreen(id, "Text" + std::to_string(i), 65535,
                                         {shift, shift, static_cast<std::int16_t>(s.height - shift),
                                          static_cast<std::int16_t>(s.width - shift)});
        text.hasText = 1;
        text.textId = id;
        s.objects.push_back(text);
    }
    return s;
}

// One screen of `objects` objects each as large as the scene and tiled
// with one small picture, "tile.bmp" in the Data folder beside the
// scenario: reading them and loading the picture are quick, composing
// them takes a long while.
inline TestScenario SlowDrawingScenario(int objects) {
    TestScenario s;
    s.header.startScreen = 1;
    AddOneScreen(s, WideColor(0xFFFFFF));
    TestMedia tile = DataFolderMedia(1, "Tile", "tile.bmp", 1);
    tile.bounds = {0, 0, 4, 4};
    tile.imageFrame = 4;
    s.media = {tile};
    for (int i = 0; i < objects; ++i) {
        const auto shift = static_cast<std::int16_t>(i % 40);
        s.objects.push_back(ObjectOnScreen(static_cast<std::uint16_t>(i + 1), "Tiled" + std::to_string(i), 1,
                                           {shift, shift, static_cast<std::int16_t>(s.height - shift),
                                            static_cast<std::int16_t>(s.width - shift)}));
    }
    return s;
}

// A scene of 3762 x 3842 pixels holding 200 boxes of random colours at
// random places (the same ones each time): quick to read and to load,
// long to compose and to show, all of it on its first screen.
inline TestScenario LargeRandomScenario() {
    TestScenario s = OneScreenScenario(3762, 3842, WideColor(0xF0F0E0));
    std::mt19937 random(88);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (std::uint16_t id = 1; id <= 200; ++id) {
        const int left = below(s.width - 20), top = below(s.height - 20);
        const TestRect box{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(std::min<int>(s.height, top + 20 + below(600))),
                           static_cast<std::int16_t>(std::min<int>(s.width, left + 20 + below(600)))};
        TestObject object = ObjectOnScreen(id, "Box" + std::to_string(id), 65535, box);
        object.backColor = WideColor(static_cast<std::uint32_t>(random()) & 0xFFFFFF);
        s.objects.push_back(object);
    }
    return s;
}

// One screen of 320 x 240 whose opening script preloads the panorama movie
// "Pano" ("pano.mov" in the Data folder beside the scenario), direct to the
// window with its controller, telling the player named "Parent" "Loading"
// before and "Loaded" after.
inline TestScenario PanoramaLoadingScenario() {
    TestScenario s = OneScreenScenario(320, 240, WideColor(0xFFFFFF));
    TestMedia pano = DataFolderMedia(1, "Pano", "pano.mov", 4);
    pano.bounds = {0, 0, 240, 320};
    pano.directToScreen = 1;
    pano.controller = 1;
    s.media = {pano};
    s.scripts = {TestScript{1, "SendPlayerMessage(\"Parent\", \"Loading\")\r"
                               "PreloadMedia(Pano, 1)\r"
                               "SendPlayerMessage(\"Parent\", \"Loaded\")"}};
    s.commands = {ScriptWhenScreenOpens("Load", 1, 1)};
    return s;
}

}  // namespace lv6test
