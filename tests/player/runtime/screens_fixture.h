#pragma once
// What the screen tests share: a scenario of five screens in sequences
// whose screens are not contiguous, read from a packed file and played in
// the headless host, and two command types of the tests' own: one notes
// that it ran, one posts its text as a named event.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/model/scenario.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_recorder.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace screentest {

// Screen indices in list order: sequence 10 holds 0 and 2, 20 holds 1 and
// 4, 30 holds 3, 40 none.
enum : std::int16_t { kHome = 0, kAway = 1, kThird = 2, kFourth = 3, kFifth = 4 };
// Window colours of the five backgrounds and of the picture.
inline constexpr std::uint32_t kBackgrounds[5] = {0xFF0000FF, 0xFF00FF00, 0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF};
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kBlack = 0xFF000000;

// The tests' command types: a note in Log() ("name" or "name probe"), and
// a post of textParam as a global named event (delay param3, re-post
// param4).
inline constexpr std::uint16_t kNoteCommand = 240;
inline constexpr std::uint16_t kPostCommand = 241;
std::vector<std::string>& Log();
// When set, its text follows each note.
std::function<std::string()>& NoteProbe();

// Object indices of the scenario.
enum : std::int16_t { kPictureObject = 0, kWatcherObject = 1, kSpareObject = 2 };
// Command 0 is the navigation command the tests set (type 0, never run by
// an event); the watcher (on every screen, hidden) notes "Close screen" and
// "Open screen".
inline constexpr std::int16_t kGoCommand = 0;

// Sequences 10, 20, 30, 40; screens Home (1), Away (2), Third (3), Fourth
// (4), Fifth (5); a 20 x 20 red picture at (40, 40) on Home; the watcher
// (2, global) and a spare object (3) on Away.
lv6test::TestScenario ScreensScenario(const std::string& picturePath);
// Writes a 20 x 20 red PNG; its path.
std::string WriteRedPicture(const lv6test::TempDir& dir);

class ScreensTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the scenario and reads the packed file of `s`.
    void Load(const lv6test::TestScenario& s);
    // The screens scenario, optionally changed first.
    void LoadScreens(const std::function<void(lv6test::TestScenario&)>& change = {});
    // The run started on the screen, the queue and the service calls
    // emptied.
    void Start(std::int16_t screenIndex);
    // Fills the scene offscreen with one colour.
    void PaintScene(std::uint32_t argb);
    std::uint32_t ScenePixel(int h, int v);
    // The queued named events, oldest first.
    std::vector<std::string> QueuedNames();

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
    std::string picturePath;
};

}  // namespace screentest
