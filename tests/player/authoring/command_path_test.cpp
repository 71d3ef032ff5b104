// The command-path overlay: the dots of a segment are where the motion
// puts the object (the runtime's own point table), the colours and squares
// of each point, the edge cases of empty, single-point, dotless and long
// paths, loading a motion-path command's path zoomed and storing it back,
// and dragging a square with the scripted user.
#include "player/authoring/stage/command_path.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/object_motion.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/scenario_fixture.h"
#include "support/player/window_layer_recorder.h"

namespace command_path_test {
namespace {

using tbx::MakeRect;
using tbx::Point;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t Colour(std::int32_t standard) {
    const tbx::RGBColor c = tbx::StandardColor(standard);
    return static_cast<std::uint32_t>(c.red >> 8) << 16 | static_cast<std::uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}
const std::uint32_t kRed = Colour(tbx::redColor);
const std::uint32_t kBlue = Colour(tbx::blueColor);
const std::uint32_t kGreen = Colour(tbx::greenColor);
const std::uint32_t kYellow = Colour(tbx::yellowColor);
const std::uint32_t kBlack = Colour(tbx::blackColor);

Point At(int h, int v) { return Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// A white world of its own, current while it lives.
struct Canvas {
    explicit Canvas(const Rect& r) : world(r, 32), port(world.get()), bounds(r) {
        tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite);
    }
    std::uint32_t operator()(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    // The pixels of that colour.
    std::set<std::pair<int, int>> Of(std::uint32_t colour) const {
        std::set<std::pair<int, int>> out;
        for (int v = bounds.top; v < bounds.bottom; ++v)
            for (int h = bounds.left; h < bounds.right; ++h)
                if ((*this)(h, v) == colour) out.insert({h, v});
        return out;
    }
    int CountNot(std::uint32_t colour, const std::function<bool(int, int)>& where) const {
        int n = 0;
        for (int v = bounds.top; v < bounds.bottom; ++v)
            for (int h = bounds.left; h < bounds.right; ++h)
                if (where(h, v) && (*this)(h, v) != colour) ++n;
        return n;
    }
    tbx::ScopedGWorld world;
    tbx::ScopedPort port;
    Rect bounds;
};

// A path of points (x, y) with first and second handles per point.
struct PathSpec {
    std::vector<std::pair<float, float>> points;
    std::vector<Point> first;
    std::vector<Point> second;
    std::uint16_t spacing = 50;
    std::uint16_t frameInterval = 0;
};

void Fill(lv6::PathRecord& path, const PathSpec& spec) {
    lv6::InitPathRecord(path);
    path.SetLastPoint(static_cast<std::int16_t>(spec.points.size()) - 1);
    for (std::size_t i = 0; i < spec.points.size(); ++i)
        path.SetPoint(static_cast<int>(i), spec.points[i].first, spec.points[i].second);
    for (std::size_t i = 0; i < spec.first.size(); ++i) path.SetFirstHandle(static_cast<int>(i), spec.first[i]);
    for (std::size_t i = 0; i < spec.second.size(); ++i) path.SetSecondHandle(static_cast<int>(i), spec.second[i]);
    path.SetSegmentSteps(spec.spacing);
    path.SetMotionSetting(spec.frameInterval);
}

lv6::PathRecord PathOf(const PathSpec& spec) {
    lv6::PathRecord path;
    Fill(path, spec);
    return path;
}

// The straight segment (0, 0) - (60, 0) with its controls on the line.
PathSpec StraightSegment(std::uint16_t spacing) {
    return PathSpec{{{0, 0}, {60, 0}}, {At(20, 0), At(60, 30)}, {At(40, 0), At(90, 30)}, spacing};
}

// --- The dots ------------------------------------------------------------------

TEST(CommandPathDots, ASegmentGetsADotAtEachPlaceTheMotionTakes) {
    struct Case {
        std::uint16_t spacing;
        std::vector<int> xs;
    };
    std::vector<int> everyPixel;
    for (int x = 0; x <= 60; ++x) everyPixel.push_back(x);
    const Case cases[] = {
        {0, {}},
        {1, {0, 60}},
        // The motion samples the middle once for 1 to 3 steps; only 1
        // lands it on the end.
        {2, {0, 30, 60}},
        {3, {0, 20, 60}},
        {4, {0, 15, 30, 60}},
        // Past 32767: a count, not a negative number that never ends.
        {40000, everyPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        Canvas canvas(MakeRect(-10, -10, 80, 10));
        tbx::ForeColor(tbx::redColor);
        lv6::PlotBezierDots(At(0, 0), At(20, 0), At(40, 0), At(60, 0), c.spacing);
        std::vector<int> xs;
        for (const auto& [h, v] : canvas.Of(kRed)) {
            EXPECT_EQ(v, 0);
            xs.push_back(h);
        }
        EXPECT_EQ(xs, c.xs);
    }
}

class CommandPathTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        lv6::ResetCommandPath();
        lv6::ResetObjectMotion();
        lv6::EditZoom = 1.0f;
    }
    void TearDown() override {
        lv6::ResetCommandPath();
        lv6::ResetObjectMotion();
        lv6::EditZoom = 1.0f;
        tbx::SetPort(nullptr);
        ScenarioTest::TearDown();
    }
    // The path in the scenario's list; its index.
    static std::int16_t AddPath(const PathSpec& spec) {
        lv6::PathRecord* path = lv6::AddPathRecord();
        EXPECT_NE(path, nullptr);
        if (!path) return -1;
        const std::uint16_t id = path->Id();
        Fill(*path, spec);
        path->SetId(id);
        return static_cast<std::int16_t>(lv6::PathListCount() - 1);
    }
};

TEST_F(CommandPathTest, TheDotsAreThePlacesOfTheRuntimesPathTable) {
    // Curves with odd step counts, a fraction in a point and a control
    // outside the segment's box.
    const PathSpec spec{{{10.7f, 20.2f}, {150, 40}, {60.5f, 120}, {170, 110}},
                        {At(40, -30), At(190, 80), At(60, 160)},
                        {At(130, 90), At(90, 60), At(140, 60)},
                        13};
    const std::int16_t index = AddPath(spec);
    const lv6::PathRecord& path = lv6::PathListAt(index);
    lv6::BuildPathTable(index);
    const std::int16_t lastPlace = lv6::PathTableLastIndex(index);
    ASSERT_GT(lastPlace, 0);

    std::int16_t place = 0;
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const Point p0 = At(static_cast<int>(path.PointX(s)), static_cast<int>(path.PointY(s)));
        const Point p1 = At(static_cast<int>(path.PointX(s + 1)), static_cast<int>(path.PointY(s + 1)));
        const std::vector<Point> sampled =
            lv6::SegmentMotionPlaces(p0, path.FirstHandle(s), path.SecondHandle(s), p1, path.SegmentSteps());
        ASSERT_EQ(sampled.size(), 13u);  // the start, 11 samples, the end

        // The runtime's table holds the segment's places, in order, from
        // the entry marked with its vertex.
        ASSERT_EQ(lv6::PathTableVertex(index, place), s);
        for (const Point& p : sampled) {
            ASSERT_LE(place, lastPlace);
            EXPECT_EQ(lv6::PathTablePoint(index, place), p) << "table entry " << place;
            ++place;
        }

        // The overlay's dots stand on exactly those places.
        Canvas canvas(MakeRect(0, -40, 220, 180));
        tbx::ForeColor(tbx::redColor);
        lv6::PlotBezierDots(p0, path.FirstHandle(s), path.SecondHandle(s), p1, path.SegmentSteps());
        std::set<std::pair<int, int>> expected;
        for (const Point& p : sampled) expected.insert({p.h, p.v});
        EXPECT_EQ(canvas.Of(kRed), expected);
    }
    EXPECT_EQ(place, lastPlace + 1);
}

TEST(CommandPathRaise, RaiseToPowerMultipliesNTimesAndGivesOneBelowOne) {
    EXPECT_EQ(lv6::RaiseToPower(0.5, 3), 0.125);
    EXPECT_EQ(lv6::RaiseToPower(-2.0, 2), 4.0);
    EXPECT_EQ(lv6::RaiseToPower(7.0, 1), 7.0);
    EXPECT_EQ(lv6::RaiseToPower(7.0, 0), 1.0);
    EXPECT_EQ(lv6::RaiseToPower(7.0, -3), 1.0);
}

// --- The overlay ---------------------------------------------------------------

TEST(CommandPathOverlay, EachPartOfASegmentHasItsColour) {
    // Spacing 4 on the straight segment: dots (2 × 2) at x 0, 15, 30 and 60
    // (the end ones under the points' squares), none at 45.
    Canvas canvas(MakeRect(-10, -10, 110, 40));
    tbx::ForeColor(tbx::magentaColor);
    lv6::DrawMotionPathOverlay(PathOf(StraightSegment(4)));
    struct Probe {
        const char* what;
        int h, v;
        std::uint32_t colour;
    };
    const Probe probes[] = {
        {"first point's square", -2, -2, kYellow},
        {"first point's square", 1, 1, kYellow},
        {"blue line to the first handle", 10, 0, kBlue},
        {"first handle's square", 20, -2, kBlue},
        {"dot at 15 under the blue line", 15, 1, kRed},
        {"dot at 15, 2 wide", 16, 1, kRed},
        {"dot at 30", 30, 0, kRed},
        {"dot at 30, 2 × 2", 31, 1, kRed},
        {"past the dot at 30", 32, 1, kWhite},
        {"no dot at 45", 45, 1, kWhite},
        {"no dot at 45", 46, 1, kWhite},
        {"green line to the second handle", 50, 0, kGreen},
        {"second handle's square", 41, 1, kGreen},
        {"last point's square", 60, 0, kYellow},
        {"last point's square", 61, 1, kYellow},
        {"black line to the last point's first handle", 60, 15, kBlack},
        {"its black square", 61, 31, kBlack},
        {"no second handle for the last point", 90, 30, kWhite},
        {"no blue line from the last point", 75, 15, kWhite},
    };
    for (const Probe& p : probes) EXPECT_EQ(canvas(p.h, p.v), p.colour) << p.what << " at " << p.h << "," << p.v;
    // The pen and the fore colour are as they were.
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize, At(1, 1));
    EXPECT_EQ(pen.pnMode, 8);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, tbx::StandardColor(tbx::magentaColor));
}

TEST(CommandPathOverlay, EdgeCasesDrawOnlyWhatTheyHave) {
    // Points 0 to 100 on one place, 101 and 102 to the right of them:
    // points past 100 have no handle entries, whatever entry 100 holds.
    PathSpec longPath;
    for (int i = 0; i <= 100; ++i) longPath.points.emplace_back(10.0f, 10.0f);
    longPath.points.emplace_back(100.0f, 10.0f);
    longPath.points.emplace_back(140.0f, 10.0f);
    longPath.first.assign(101, At(10, 10));
    longPath.second.assign(101, At(10, 10));
    longPath.first[100] = At(100, 40);
    longPath.second[100] = At(100, 60);
    longPath.spacing = 4;

    PathSpec dotless = StraightSegment(0);
    PathSpec none = StraightSegment(4);
    none.points.clear();
    const PathSpec onePoint{{{30, 30}}, {At(50, 30)}, {At(30, 50)}, 4};

    struct Case {
        const char* what;
        PathSpec spec;
        std::vector<std::tuple<int, int, std::uint32_t>> probes;
        // No pixel of that colour anywhere; no pixel but white right of x.
        std::vector<std::uint32_t> absent;
        int blankRightOf = 1000;
    };
    const Case cases[] = {
        {"last index -1: nothing", none, {}, {}, -1000},
        {"one point: its black handle and yellow square",
         onePoint,
         {{30, 30, kYellow}, {40, 30, kBlack}, {50, 30, kBlack}, {30, 45, kWhite}, {30, 50, kWhite}},
         {kRed, kBlue, kGreen}},
        {"spacing 0: lines and squares, no dot",
         dotless,
         {{0, 0, kYellow}, {10, 0, kBlue}, {20, 0, kBlue}, {50, 0, kGreen}, {40, 0, kGreen}, {60, 0, kYellow},
          {60, 20, kBlack}},
         {kRed}},
        {"past 100: the square only",
         longPath,
         {{10, 10, kYellow}, {100, 10, kYellow}, {140, 10, kYellow}, {98, 38, kBlue}, {100, 50, kGreen}},
         {kBlack},
         104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(MakeRect(-10, -10, 160, 80));
        lv6::DrawMotionPathOverlay(PathOf(c.spec));
        for (const auto& [h, v, colour] : c.probes) EXPECT_EQ(canvas(h, v), colour) << h << "," << v;
        for (const std::uint32_t colour : c.absent) EXPECT_TRUE(canvas.Of(colour).empty()) << std::hex << colour;
        const int right = c.blankRightOf;
        // Right of that line only the last point's square, if any.
        const Rect lastSquare = MakeRect(138, 8, 142, 12);
        EXPECT_EQ(canvas.CountNot(kWhite,
                                  [&](int h, int v) { return h >= right && !tbx::PtInRect(At(h, v), lastSquare); }),
                  0);
    }
}

// --- Loading and storing -------------------------------------------------------

class CommandPathEditingTest : public CommandPathTest {
protected:
    void SetUp() override {
        CommandPathTest::SetUp();
        lv6::SetAuthoring(&authoring);
        lv6::TheScenario.DocumentWidth = 640;
        lv6::TheScenario.DocumentHeight = 480;
    }
    void TearDown() override {
        lv6::SetAuthoring(&seams);
        CommandPathTest::TearDown();
    }
    static std::int16_t AddCommand(std::uint16_t type, std::int32_t p6) {
        lv6::CommandRecord* r = lv6::AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetP(6, p6);
        return lv6::TheScenario.LastCommandIndex;
    }
    // A path with odd coordinates, which half size cuts.
    static PathSpec OddPath() {
        return PathSpec{{{60.5f, 41}, {121, 81.25f}, {201, 13}},
                        {At(41, 21), At(151, 99), At(203, 7)},
                        {At(81, 63), At(181, 47), At(1, 1)},
                        7,
                        3};
    }
    windowfix::RecordingAuthoring authoring;
};

TEST_F(CommandPathEditingTest, BeginLoadsThePathZoomedAndEndStoresOnlyWhatChanged) {
    const std::int16_t index = AddPath(OddPath());
    const std::uint16_t id = lv6::PathListAt(index).Id();
    const lv6::PathRecord original = lv6::PathListAt(index);
    const std::int16_t command = AddCommand(lv6::kMotionPathCommandType, id);
    lv6::EditZoom = -2.0f;

    ASSERT_TRUE(lv6::BeginCommandPathEditing(command));
    EXPECT_TRUE(lv6::IsEditingCommandPath());
    EXPECT_EQ(authoring.calls, (std::vector<std::string>{"InvalidateToolsRect 0,0,0,0 whole"}));
    const lv6::PathRecord& edited = lv6::EditedCommandPath();
    EXPECT_EQ(edited.LastPoint(), 2);
    EXPECT_EQ(edited.PointX(0), 30.25f);
    EXPECT_EQ(edited.PointY(0), 20.5f);
    EXPECT_EQ(edited.PointY(1), 40.625f);
    EXPECT_EQ(edited.FirstHandle(0), At(20, 10));  // 20.5 and 10.5 truncated
    EXPECT_EQ(edited.SecondHandle(1), At(90, 23));
    EXPECT_EQ(lv6::GetEditedPathSpacing(), 7);
    EXPECT_EQ(lv6::GetEditedPathFrameInterval(), 3);

    // Left alone, the path comes back byte for byte.
    lv6::EndCommandPathEditing(true);
    EXPECT_FALSE(lv6::IsEditingCommandPath());
    EXPECT_EQ(lv6::PathListAt(index).bytes, original.bytes);
    EXPECT_EQ(authoring.calls.back(), "InvalidateToolsRect 0,0,0,0 whole");

    // What changed goes back unzoomed, the rest stays.
    ASSERT_TRUE(lv6::BeginCommandPathEditing(command));
    lv6::EditedCommandPath().SetPoint(1, 70.25f, 40.625f);
    lv6::EditedCommandPath().SetFirstHandle(0, At(25, 12));
    lv6::EditedCommandPath().SetSegmentSteps(20);
    lv6::EndCommandPathEditing(true);
    const lv6::PathRecord& stored = lv6::PathListAt(index);
    EXPECT_EQ(stored.PointX(1), 140.5f);
    EXPECT_EQ(stored.PointY(1), 81.25f);
    EXPECT_EQ(stored.FirstHandle(0), At(50, 24));
    EXPECT_EQ(stored.SegmentSteps(), 20);
    EXPECT_EQ(stored.PointX(0), 60.5f);
    EXPECT_EQ(stored.SecondHandle(0), At(81, 63));
    EXPECT_EQ(stored.FirstHandle(1), At(151, 99));
    EXPECT_EQ(stored.MotionSetting(), 3);
    EXPECT_EQ(stored.Id(), id);

    // A zoom changed meanwhile does not change the way back.
    ASSERT_TRUE(lv6::BeginCommandPathEditing(command));
    lv6::EditZoom = 2.0f;
    lv6::EditedCommandPath().SetSecondHandle(0, At(41, 31));
    lv6::EndCommandPathEditing(true);
    EXPECT_EQ(lv6::PathListAt(index).SecondHandle(0), At(82, 62));
    EXPECT_EQ(lv6::PathListAt(index).PointX(1), 140.5f);
    lv6::EditZoom = -2.0f;

    // Ending without storing drops the changes.
    const lv6::PathRecord kept = stored;
    ASSERT_TRUE(lv6::BeginCommandPathEditing(command));
    lv6::EditedCommandPath().SetPoint(0, 0, 0);
    lv6::EditedCommandPath().SetSecondHandle(1, At(0, 0));
    lv6::EndCommandPathEditing(false);
    EXPECT_EQ(lv6::PathListAt(index).bytes, kept.bytes);
    EXPECT_FALSE(lv6::IsEditingCommandPath());
}

TEST_F(CommandPathEditingTest, OnlyAMotionPathCommandWithItsPathTurnsTheModeOn) {
    const std::int16_t index = AddPath(OddPath());
    const std::uint16_t id = lv6::PathListAt(index).Id();
    const std::int16_t straight = AddCommand(12, id);
    const std::int16_t noPath = AddCommand(lv6::kMotionPathCommandType, 65535);
    const std::int16_t missing = AddCommand(lv6::kMotionPathCommandType, id + 40);
    struct Case {
        const char* what;
        std::int16_t command;
    };
    const Case cases[] = {
        {"no command", -1},
        {"past the last command", static_cast<std::int16_t>(lv6::TheScenario.LastCommandIndex + 1)},
        {"another type", straight},
        {"no path", noPath},
        {"a path id that names none", missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(lv6::BeginCommandPathEditing(c.command));
        EXPECT_FALSE(lv6::IsEditingCommandPath());
    }
    EXPECT_TRUE(authoring.calls.empty());
    // Ending a mode that is off does nothing.
    lv6::EndCommandPathEditing(true);
    EXPECT_TRUE(authoring.calls.empty());
}

TEST_F(CommandPathEditingTest, EnteringEndsObjectPathEditingAndAnEarlierCommandsPath) {
    const std::int16_t first = AddPath(OddPath());
    const std::int16_t second = AddPath(OddPath());
    const std::int16_t a = AddCommand(lv6::kMotionPathCommandType, lv6::PathListAt(first).Id());
    const std::int16_t b = AddCommand(lv6::kMotionPathCommandType, lv6::PathListAt(second).Id());
    authoring.editingPath = true;
    ASSERT_TRUE(lv6::BeginCommandPathEditing(a));
    EXPECT_EQ(authoring.calls.front(), "EndPathEditing");
    lv6::EditedCommandPath().SetFirstHandle(2, At(300, 300));
    // The next command's path replaces the working copy; the first keeps
    // its change.
    ASSERT_TRUE(lv6::BeginCommandPathEditing(b));
    EXPECT_EQ(lv6::PathListAt(first).FirstHandle(2), At(300, 300));
    EXPECT_EQ(lv6::EditedCommandPath().Id(), lv6::PathListAt(second).Id());
    lv6::EndCommandPathEditing(false);
    EXPECT_EQ(lv6::PathListAt(second).FirstHandle(2), At(203, 7));
}

// --- Dragging a square -----------------------------------------------------------

// A clock whose waits play the person's hand: each moves the pointer to
// the next place, and after the last the button comes up.
class HandClock final : public tbx::Clock {
public:
    explicit HandClock(tbx::ScriptedUser& user) : user_(user) {}
    std::uint32_t Milliseconds32() override { return static_cast<std::uint32_t>(1000 + elapsed_); }
    std::int64_t MonotonicMilliseconds() override { return elapsed_; }
    std::int64_t WallSeconds() override { return 1700000000 + elapsed_ / 1000; }
    void Wait(std::int64_t milliseconds) override {
        elapsed_ += milliseconds;
        ++waits;
        if (places.empty()) {
            user_.SetKeyDown(tbx::Key::MouseButton, false);
            return;
        }
        user_.pointer = places.front();
        places.erase(places.begin());
    }
    std::vector<Point> places;
    int waits = 0;

private:
    tbx::ScriptedUser& user_;
    std::int64_t elapsed_ = 0;
};

// The stage renders note the dragged square's place.
class DragAuthoring final : public windowfix::RecordingAuthoring {
public:
    void RenderStage(std::int16_t leftOut) override {
        RecordingAuthoring::RenderStage(leftOut);
        const lv6::PathRecord& p = lv6::EditedCommandPath();
        renders.push_back(std::to_string(p.PointX(1)) + "," + std::to_string(p.PointY(1)) + " h1 " +
                          std::to_string(p.FirstHandle(0).h) + "," + std::to_string(p.FirstHandle(0).v) + " h2 " +
                          std::to_string(p.SecondHandle(0).h) + "," + std::to_string(p.SecondHandle(0).v));
    }
    std::vector<std::string> renders;
};

class CommandPathDragTest : public CommandPathTest {
protected:
    void SetUp() override {
        CommandPathTest::SetUp();
        ResetWindows();
        lv6::SetEditorWindows(&windows);
        lv6::SetAuthoring(&authoring);
        lv6::PlayerMode = 0;
        lv6::TheScenario.DocumentWidth = 640;
        lv6::TheScenario.DocumentHeight = 480;
        lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{1});
        lv6::PlayerSettings.Set(lv6::settings::ShowRulers, std::uint8_t{0});
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(0, 0, 500, 400), 1);
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(screen, nullptr);
        screenId = screen->Id();
        lv6::ScreenRecord* other = lv6::AddScreenRecord(Rect{}, false);
        ASSERT_NE(other, nullptr);
        otherScreenId = other->Id();
        lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(screenId), false);
        ASSERT_NE(lv6::WindowLayer.scenePort, nullptr);
        // Scrolled: the stage point is the window point plus (30, 20).
        lv6::SetSceneHScroll(-1000, 1000, 30);
        lv6::SetSceneVScroll(-1000, 1000, 20);

        const PathSpec spec{{{50, 40}, {100.5f, 50}}, {At(70, 80), At(120, 90)}, {At(90, 100), At(0, 0)}, 4};
        const std::int16_t index = AddPath(spec);
        pathIndex = index;
        lv6::CommandRecord* r = lv6::AddCommandRecord(lv6::kMotionPathCommandType, false);
        ASSERT_NE(r, nullptr);
        r->SetP(6, lv6::PathListAt(index).Id());
        r->SetScope(lv6::kScopeScreen);
        r->SetOwnerId(screenId);
        ASSERT_TRUE(lv6::BeginCommandPathEditing(lv6::TheScenario.LastCommandIndex));
        authoring.calls.clear();
        authoring.renders.clear();
    }
    void TearDown() override {
        ResetWindows();
        lv6::SetEditorWindows(nullptr);
        lv6::SetAuthoring(&seams);
        lv6::PlayerMode = 1;
        CommandPathTest::TearDown();
    }
    static void ResetWindows() {
        lv6::ResetSceneStrip();
        lv6::ResetWindowLayer();
        lv6::ResetScrollers();
        lv6::ClearClipStack();
    }
    // A press at a stage point, the pointer then through stage places.
    bool Drag(Point from, const std::vector<Point>& through) {
        user.SetKeyDown(tbx::Key::MouseButton, true);
        user.pointer = At(from.h - 30, from.v - 20);
        for (const Point& p : through) hand.places.push_back(At(p.h - 30, p.v - 20));
        return lv6::CommandPathMouseDown(from, 0);
    }

    windowfix::RecordingWindows windows;
    DragAuthoring authoring;
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    HandClock hand{user};
    tbx::ScopedClock useClock{hand};
    std::int16_t pathIndex = -1;
    std::uint16_t screenId = 65535;
    std::uint16_t otherScreenId = 65535;
};

TEST_F(CommandPathDragTest, ADragMovesThePressedSquareAndRedrawsTheStageEachStep) {
    struct Case {
        const char* what;
        Point press;
        std::vector<std::string> renders;
    };
    // The pointer goes 9, 6 from the press, stays there for a turn, then
    // goes 29, 22 from it: two steps.
    const Case cases[] = {
        {"the second point, grabbed off centre",
         At(101, 49),
         {"109.500000,56.000000 h1 70,80 h2 99,106", "129.500000,72.000000 h1 70,80 h2 119,122"}},
        {"the first handle",
         At(70, 80),
         {"100.500000,50.000000 h1 79,86 h2 90,100", "100.500000,50.000000 h1 99,102 h2 90,100"}},
        {"the second handle",
         At(89, 101),
         {"100.500000,50.000000 h1 70,80 h2 99,106", "100.500000,50.000000 h1 70,80 h2 119,122"}},
    };
    const lv6::PathRecord start = lv6::EditedCommandPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::EditedCommandPath() = start;
        authoring.renders.clear();
        authoring.calls.clear();
        const int waits = hand.waits;
        EXPECT_TRUE(Drag(c.press, {At(c.press.h + 9, c.press.v + 6), At(c.press.h + 9, c.press.v + 6),
                                   At(c.press.h + 29, c.press.v + 22)}));
        EXPECT_EQ(authoring.renders, c.renders);
        // Each step renders and copies the stage to the window.
        EXPECT_EQ(std::count(authoring.calls.begin(), authoring.calls.end(), "RenderStage -1"), 2);
        EXPECT_EQ(hand.waits - waits, 4) << "a pause between reads of the mouse";
        EXPECT_TRUE(hand.places.empty());
    }

    // A point carries both handles that touch it: the first of the
    // segment leaving it, the second of the segment reaching it; the other
    // segment's handles stay.
    lv6::EditedCommandPath() = start;
    ASSERT_TRUE(Drag(At(50, 40), {At(70, 50)}));
    const lv6::PathRecord& moved = lv6::EditedCommandPath();
    EXPECT_EQ(moved.PointX(0), 70.0f);
    EXPECT_EQ(moved.FirstHandle(0), At(90, 90));
    EXPECT_EQ(moved.SecondHandle(0), At(90, 100));
    EXPECT_EQ(moved.FirstHandle(1), At(120, 90));

    // The dragged point goes into the command's path.
    lv6::EditedCommandPath() = start;
    ASSERT_TRUE(Drag(At(100, 50), {At(120, 70)}));
    lv6::EndCommandPathEditing(true);
    EXPECT_EQ(lv6::PathListAt(pathIndex).PointX(1), 120.5f);
    EXPECT_EQ(lv6::PathListAt(pathIndex).PointY(1), 70.0f);
}

TEST_F(CommandPathDragTest, APressOffTheSquaresOrWithTheModeOffIsNotTaken) {
    const lv6::PathRecord start = lv6::EditedCommandPath();
    // Beside the second point's square (98..101, 48..51).
    EXPECT_FALSE(Drag(At(102, 50), {At(150, 150)}));
    EXPECT_FALSE(Drag(At(100, 47), {At(150, 150)}));
    EXPECT_EQ(hand.waits, 0) << "the mouse is not followed";
    EXPECT_EQ(lv6::EditedCommandPath().bytes, start.bytes);
    EXPECT_TRUE(authoring.renders.empty());

    // Over another screen the path is not shown: its squares take nothing.
    hand.places.clear();
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(otherScreenId), false);
    ASSERT_TRUE(lv6::IsEditingCommandPath());
    EXPECT_FALSE(Drag(At(100, 50), {At(150, 150)}));
    EXPECT_EQ(hand.waits, 0);

    hand.places.clear();
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(screenId), false);
    lv6::EndCommandPathEditing(false);
    EXPECT_FALSE(Drag(At(100, 50), {At(150, 150)}));
    EXPECT_EQ(hand.waits, 0);
}

// A command opened while the scene window shows a screen it does not act
// on brings the first screen, in screen order, that it acts on; over one
// it acts on, the scene window stays.
TEST_F(CommandPathDragTest, TheSceneWindowGoesToAScreenTheCommandActsOn) {
    const std::int16_t command = lv6::TheScenario.LastCommandIndex;
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(otherScreenId), false);
    lv6::ShowCommandScreen(command);
    EXPECT_EQ(lv6::EditorScreenId, screenId);

    // A sequence's command acts on both: the screen shown stays.
    lv6::CommandListAt(command).SetScope(lv6::kScopeSequence);
    lv6::CommandListAt(command).SetOwnerId(lv6::ScreenListAt(0).SequenceId());
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(otherScreenId), false);
    lv6::ShowCommandScreen(command);
    EXPECT_EQ(lv6::EditorScreenId, otherScreenId);

    // An object's command goes where the object is; one of an object that
    // is gone acts nowhere, and nothing changes.
    lv6::ObjectRecord* object = lv6::AddObjectRecord(screenId, MakeRect(10, 10, 50, 50), false, false);
    ASSERT_NE(object, nullptr);
    lv6::CommandListAt(command).SetScope(lv6::kScopeObject);
    lv6::CommandListAt(command).SetOwnerId(object->Id());
    lv6::ShowCommandScreen(command);
    EXPECT_EQ(lv6::EditorScreenId, screenId);
    lv6::CommandListAt(command).SetOwnerId(static_cast<std::uint16_t>(object->Id() + 50));
    lv6::ShowScreenInSceneWindow(static_cast<std::int16_t>(otherScreenId), false);
    lv6::ShowCommandScreen(command);
    EXPECT_EQ(lv6::EditorScreenId, otherScreenId);
}

}  // namespace
}  // namespace command_path_test
