// Opening panorama movies, written at the start of the run:
// - an 8192 x 2048 full cylinder in 16 tiles, opened as a screen opens it
//   (BuildScreenMediaSlots: the slot's first picture, then the movie and
//   its controller; then DrawMovieControllers: the first picture in the
//   window), against one decode of its tiles (PanoramaMovieFile::Open,
//   which reads the file too), taking turns in the same run;
// - a 1024 x 1024 node in 4096 tiles of 16 x 16 against the same node in
//   16 tiles of 1024 x 64, neither with hot spots: what a tile costs beyond
//   its pixels (the colour conversion is set up once a node: set up for
//   every tile, 16 x 16 tiles cost three times as much);
// - the largest node there may be (16384 x 4096, in 64 x 64 tiles) on a
//   screen opened as a key's command opens it: whole, and left by the key
//   of the screen that goes to the next one, typed at steps spread over
//   the load (as the window would take it in): the time from the key to
//   the next screen shown;
// - the same node in one tile of 64 million pixels (a codec's call that
//   decodes it cannot be cut short), left by the same key typed at times
//   spread over the load (the window system's events taken in at each
//   look for input), timed from when it was typed;
// - the screen of the node in 64 x 64 tiles opened and not left, its
//   panorama's load paused by a
//   click on nothing every 100 ms (a press and a release, taken in and
//   answered by the loop's turns, the load going on at the idle turn after
//   each), against the same opening nothing comes into: the time from the
//   opening to the panorama's first picture in the window.
//
//   bench-panorama-open [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "goal.h"
#include "timing.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/work_steps.h"
#include "support/player/key_commands.h"
#include "support/player/panorama_writer.h"

namespace {

using bench_timing::Clock;

constexpr std::uint16_t kMediaId = 40;
constexpr std::uint16_t kLargeMediaId = 41;
// The whole opening of the largest node costs seconds: timed this often.
constexpr int kWholeOpenings = 3;
// A key answered within this, from the moment the window took it in.
constexpr double kKeyGoalMs = 100;
// A person clicking now and then while the largest node loads.
constexpr double kClickEveryMs = 100;
// The panorama shown that much later at most when clicks come meanwhile.
constexpr double kClickedGoal = 1.2;
// A panorama not shown by then is taken as never shown.
constexpr double kGiveUpMs = 60000;
// The cylinder's 16 tiles and its 16 hot-spot tiles.
constexpr int kCylinderTiles = 32;

bool Write(const std::string& path, int width, int height, int across, int down, bool hotSpots) {
    lv6test::TestPanoramaOptions options = lv6test::SingleNodeTestPanorama();
    options.width = width;
    options.height = height;
    options.tiles = across;
    options.tilesAlongTilt = down;
    if (!hotSpots) options.nodes.front().hotSpots.clear();
    std::string error;
    if (lv6test::WriteTestPanorama(path, options, &error)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// A movie media of the file, shown direct to the window under its
// controller in `box`, as panoramas are shown.
bool AddMovieMedia(std::uint16_t id, const char* name, const std::string& path, const tbx::Rect& box) {
    lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    media.Clear();
    media.SetId(id);
    media.SetKind(lv6::kMediaMovie);
    media.SetName(name);
    media.SetVariableId(-1);
    media.SetDirectToScreen(1);
    media.SetController(1);
    media.SetNaturalBounds(box);
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return false;
    lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
    return true;
}

// One object of the screen showing the movie media, direct to the window
// under its controller, as panoramas are shown.
bool ShowMovieMedia(const std::string& path) {
    const tbx::Rect box = tbx::MakeRect(0, 0, 320, 240);
    if (!AddMovieMedia(kMediaId, "Pano", path, box)) return false;
    lv6::KeepMediaSpecs = 1;
    lv6::ObjectRecord* object = lv6::AddObjectRecord(0, box, false, false);
    if (!object) return false;
    object->SetId(100);
    object->SetMediaId(kMediaId);
    lv6::ObjectInstance instance;
    instance.objectIndex = lv6::TheScenario.LastObjectIndex;
    instance.shown = 1;
    instance.active = 1;
    instance.rect = box;
    instance.mediaIndex = lv6::TheScenario.LastMediaIndex;
    instance.movie = 1;
    instance.directToScreen = 1;
    instance.controller = 1;
    lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
    lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
    return true;
}

// One decode of the file's default node, reading it included.
double DecodeOnce(const std::string& path) {
    const auto t = Clock::now();
    std::unique_ptr<tbx::PanoramaMovieFile> file;
    const tbx::OSErr err = tbx::PanoramaMovieFile::Open(path, &file);
    const double ms = bench_timing::Ms(t);
    if (err != tbx::noErr || !file) std::printf("  %s did not open (%d)\n", path.c_str(), err);
    return ms;
}

// The screen's slots built and the first picture drawn into the window;
// the movie then served once, as the next idle turn serves it, and
// released. Counts the tiles decoded.
double OpenToFirstPicture(int* decoded) {
    const int before = tbx::PanoramaTileDecodeCount();
    const auto t = Clock::now();
    lv6::BuildScreenMediaSlots(0);
    lv6::DrawMovieControllers();
    const double ms = bench_timing::Ms(t);
    *decoded += tbx::PanoramaTileDecodeCount() - before;
    const std::int16_t k = lv6::FindMediaSlot(kMediaId);
    if (k < 0 || !lv6::LoadedMediaTable[k].movie) std::printf("  the movie did not open\n");
    if (k >= 0) tbx::MoviesTask(lv6::LoadedMediaTable[k].movie, 0);
    lv6::ReleaseScreenMediaSlots(0);
    return ms;
}

// The largest node, shown by an object of the bench's screen, direct to
// the window under its controller; a second screen, and the first one's
// key "n" going to it. The second screen's index, -1 when it cannot be
// made.
std::int16_t AddLeavingScene(const std::string& path) {
    const tbx::Rect box = tbx::MakeRect(0, 0, 320, 240);
    if (!AddMovieMedia(kLargeMediaId, "Large", path, box)) return -1;
    const std::uint16_t first = lv6::ScreenListAt(0).Id();
    lv6::ObjectRecord* object = lv6::AddObjectRecord(first, box, false, false);
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(lv6::SceneRect, false);
    if (!object || !screen || !lv6test::AddKeyGoingToScreen(first, "Key-n", screen->Id())) return -1;
    object->SetId(101);
    object->SetMediaId(kLargeMediaId);
    screen->SetBackground(tbx::RGBColor{0x2020, 0x6060, 0xA0A0});
    return lv6::TheScenario.LastScreenIndex;
}

// The person's key taken in by the window system at its time: "n" comes
// into the queue at the first look for input (by the loop, or by a load
// that listens for it) once it is due.
class KeyAtItsTime final : public tbx::HostBackend {
public:
    void Arm(Clock::time_point due) {
        due_ = due;
        armed_ = true;
        came_ = false;
    }
    bool Came() const { return came_; }
    void WindowCreated(tbx::HWND) override {}
    void WindowDestroyed(tbx::HWND) override {}
    void WindowChanged(tbx::HWND) override {}
    void ShowPixels(tbx::HWND, const tbx::Rect&) override {}
    void PumpEvents(int) override {
        if (!armed_ || Clock::now() < due_) return;
        armed_ = false;
        came_ = true;
        tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'N', 0);
    }

private:
    Clock::time_point due_{};
    bool armed_ = false;
    bool came_ = false;
};

// The first screen opened and shown as a key's command opens it. With
// `keyAt` >= 0, the key "n" comes at that step of the load into the queue
// (as the window takes it in), the loop answers it once the opening is
// over, and the time from the key to the next screen shown is answered;
// otherwise the whole opening's, and its steps. The next screen is left
// current, so that each opening loads the node afresh; -1 when the key
// did not come or did not lead there (kAfterTheLoad: a timed key typed
// once the load was over). `leftShown`: the first screen was
// drawn in the window before the next (a pixel outside the panorama's box,
// marked before the opening, changed by its showing). With `timedKey`,
// the key is due `keyAt` milliseconds into the opening instead, and timed
// from then: the person typed it then, whenever the program takes it in.
constexpr double kAfterTheLoad = -2;
double OpenLeaving(std::int64_t keyAt, std::int16_t next, std::int64_t* steps, bool* leftShown = nullptr,
                   KeyAtItsTime* timedKey = nullptr) {
    constexpr std::int16_t kProbeH = 600, kProbeV = 400;
    constexpr std::uint32_t kMark = 0xFFFF00FF;
    tbx::WritePixel(lv6::PlayerPort->pixMap, kProbeH, kProbeV, kMark);
    const std::int64_t from = tbx::WorkSteps();
    Clock::time_point cameAt{};
    bool came = false;
    const auto t = Clock::now();
    if (timedKey && keyAt >= 0) {
        cameAt = t + std::chrono::milliseconds(keyAt);
        timedKey->Arm(cameAt);
    } else if (keyAt >= 0) {
        tbx::CallAtWorkStep(from + keyAt, [&] {
            cameAt = Clock::now();
            came = true;
            tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'N', 0);
        });
    }
    lv6::OpenScreen(0, 1);
    lv6::ComposeAndShowScreen(0, 0, 0, 0);
    const double whole = bench_timing::Ms(t);
    if (leftShown) *leftShown = tbx::ReadPixel(lv6::PlayerPort->pixMap, kProbeH, kProbeV) != kMark;
    if (steps) *steps = tbx::WorkSteps() - from;
    tbx::CallAtWorkStep(-1, nullptr);
    if (keyAt < 0) {
        lv6::OpenScreen(next, 1);
        return whole;
    }
    if (timedKey && !timedKey->Came()) {
        timedKey->Arm(Clock::time_point::max());
        // Typed once the screen was open: no key of a load.
        if (cameAt > t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(whole))) {
            lv6::OpenScreen(next, 1);
            return kAfterTheLoad;
        }
        // Typed during the load, which never looked for it: the loop takes it in now.
        tbx::PostThreadMessage(tbx::WM_KEYDOWN, 'N', 0);
    }
    if (timedKey) came = true;
    if (!came) {
        std::printf("  the key did not come during the load\n");
        return -1;
    }
    // The loop takes the key in and answers it at the idle turn.
    tbx::MSG message;
    while (tbx::PeekHostMessage(&message, true)) {
    }
    lv6::HandleKeyboard('n', 0);
    // One batch of the queue a turn, as the loop runs them.
    for (int turn = 0; turn < 100 && lv6::ThePlayerState.currentScreen != next && lv6::LastEventIndex >= 0; ++turn)
        lv6::ProcessEventQueue();
    const double ms = bench_timing::Ms(cameAt);
    if (lv6::ThePlayerState.currentScreen != next) {
        std::printf("  the key did not lead to the next screen\n");
        return -1;
    }
    return ms;
}

// The leaving screen's opening timed whole, then left by a key typed at
// steps spread over its load, or with `timedKey` at times spread over it:
// the figures and the key's goal.
void LeaveDuringLoads(const char* what, int rounds, std::int16_t next, KeyAtItsTime* timedKey = nullptr) {
    std::vector<double> wholeMs, keyMs;
    std::int64_t steps = 0;
    for (int r = 0; r < kWholeOpenings; ++r) wholeMs.push_back(OpenLeaving(-1, next, &steps));
    // Typed by the time the opening is seven tenths through: openings vary.
    const auto dueMs = static_cast<std::int64_t>(0.7 * bench_timing::Median(wholeMs));
    int leftShown = 0;
    for (int r = 0; r < rounds; ++r) {
        bool shown = false;
        const std::int64_t span = timedKey ? dueMs : steps;
        const double ms = OpenLeaving(span * (2 * r + 1) / (2 * rounds), next, nullptr, &shown, timedKey);
        // A key typed once the load was over found the screen whole: it counts for nothing.
        if (ms == kAfterTheLoad) continue;
        keyMs.push_back(ms);
        leftShown += shown ? 1 : 0;
    }
    if (keyMs.empty()) keyMs.push_back(-1);
    std::sort(keyMs.begin(), keyMs.end());
    const bool answered = keyMs.front() >= 0;
    std::printf("%s: its screen opened whole in %.0f ms (median of %d, %lld steps); "
                "a key typed during the load (at %s spread over it) to the next screen shown: median %.1f ms, "
                "worst %.1f ms of %zu (of %d typed); the screen left drawn in the window first after %d of them\n",
                what, bench_timing::Median(wholeMs), kWholeOpenings, static_cast<long long>(steps),
                timedKey ? "times" : "steps", bench_timing::Median(keyMs), keyMs.back(), keyMs.size(), rounds,
                leftShown);
    bench_goal::Report(answered && keyMs.back() < kKeyGoalMs,
                       "%s: a key leaving a screen while its panorama loads shows the next screen within %.0f ms "
                       "at worst (%.1f)",
                       what, kKeyGoalMs, answered ? keyMs.back() : -1.0);
    bench_goal::Report(leftShown == 0, "%s: the screen a key leaves while its panorama loads is never drawn (%d)",
                       what, leftShown);
}

// Clicks on nothing while work goes on: a press and a release come into
// the queue (as the window takes them in) once `everyMs` has passed since
// the last, looked at on each step of the work.
class ClicksDuringWork {
public:
    explicit ClicksDuringWork(double everyMs) : everyMs_(everyMs), last_(Clock::now()) { Arm(); }
    ~ClicksDuringWork() { tbx::CallAtWorkStep(-1, nullptr); }
    ClicksDuringWork(const ClicksDuringWork&) = delete;
    ClicksDuringWork& operator=(const ClicksDuringWork&) = delete;
    int Count() const { return count_; }

private:
    void Arm() {
        tbx::CallAtWorkStep(tbx::WorkSteps() + 1, [this] {
            if (bench_timing::Ms(last_) >= everyMs_) {
                tbx::PostThreadMessage(tbx::WM_LBUTTONDOWN, 0, 0);
                tbx::PostThreadMessage(tbx::WM_LBUTTONUP, 0, 0);
                last_ = Clock::now();
                ++count_;
            }
            Arm();
        });
    }

    double everyMs_;
    Clock::time_point last_;
    int count_ = 0;
};

// The first screen opened as a key's command opens it, then the loop's
// turns until no load waits: the input taken in and answered (a click on
// nothing posts no event), then the idle turn's work on what input paused.
// With `clickEveryMs` > 0, clicks come meanwhile (their count in
// *clicks). The time from the opening to the panorama's first picture in
// the window; the next screen is then made current, so that each opening
// loads the node afresh. -1 when the panorama did not show within
// kGiveUpMs.
double OpenToPanorama(double clickEveryMs, std::int16_t next, int* clicks) {
    std::optional<ClicksDuringWork> clicking;
    const auto t = Clock::now();
    if (clickEveryMs > 0) clicking.emplace(clickEveryMs);
    lv6::OpenScreen(0, 1);
    lv6::ComposeAndShowScreen(0, 0, 0, 0);
    lv6::DrawMovieControllers();
    while (lv6::MediaLoadsCutShort() && bench_timing::Ms(t) < kGiveUpMs) {
        tbx::MSG message;
        while (tbx::PeekHostMessage(&message, true)) {
            if (message.message == tbx::WM_LBUTTONDOWN) lv6::HandleMouseDown();
            if (message.message == tbx::WM_LBUTTONUP) lv6::HandleMouseUp();
        }
        lv6::ProcessEventQueue();
        lv6::ResumeCutShortMediaLoads();
    }
    const double ms = bench_timing::Ms(t);
    if (clicks) *clicks = clicking ? clicking->Count() : 0;
    clicking.reset();
    tbx::MSG message;
    while (tbx::PeekHostMessage(&message, true)) {
    }
    const std::int16_t k = lv6::FindMediaSlot(kLargeMediaId);
    const bool shown = k >= 0 && lv6::LoadedMediaTable[k].movie && !lv6::MediaLoadsCutShort();
    if (!shown) std::printf("  the panorama did not show\n");
    if (k >= 0 && lv6::LoadedMediaTable[k].movie) tbx::MoviesTask(lv6::LoadedMediaTable[k].movie, 0);
    lv6::OpenScreen(next, 1);
    return shown ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-panorama-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cylinder = (folder / "cylinder.mov").string();
    const std::string fewTiles = (folder / "few.mov").string();
    const std::string manyTiles = (folder / "many.mov").string();
    const std::string largest = (folder / "largest.mov").string();
    const std::string oneTile = (folder / "onetile.mov").string();
    std::string error;
    if (!Write(cylinder, 8192, 2048, 16, 1, true) || !Write(fewTiles, 1024, 1024, 16, 1, false) ||
        !Write(manyTiles, 1024, 1024, 64, 64, false) ||
        !lv6test::WriteTestPanorama(largest,
                                    lv6test::OneTileNamedOverTestPanorama(tbx::kLargestPanoramaWidth,
                                                                          tbx::kLargestPanoramaHeight, 64, 64),
                                    &error) ||
        !lv6test::WriteTestPanorama(oneTile,
                                    lv6test::OneTileNamedOverTestPanorama(tbx::kLargestPanoramaWidth,
                                                                          tbx::kLargestPanoramaHeight, 1, 1),
                                    &error)) {
        std::fprintf(stderr, "cannot write the panoramas %s\n", error.c_str());
        return 1;
    }
    tbx::GrafPort window(tbx::MakeRect(0, 0, 640, 480), true);
    if (!lv6bench::MakeBenchScene(window) || !ShowMovieMedia(cylinder)) {
        std::fprintf(stderr, "cannot make the scene\n");
        return 1;
    }

    std::vector<double> decodeMs, openMs, fewMs, manyMs;
    int decoded = 0;
    for (int r = 0; r < rounds; ++r) {
        decodeMs.push_back(DecodeOnce(cylinder));
        openMs.push_back(OpenToFirstPicture(&decoded));
        fewMs.push_back(DecodeOnce(fewTiles));
        manyMs.push_back(DecodeOnce(manyTiles));
    }
    const double decode = bench_timing::Median(decodeMs);
    const double open = bench_timing::Median(openMs);
    const double few = bench_timing::Median(fewMs);
    const double many = bench_timing::Median(manyMs);
    std::printf("%d rounds\n", rounds);
    std::printf("8192 x 2048 cylinder in 16 tiles: one decode median %.1f ms; opened to its first picture %.1f ms, "
                "%.2f decodes an open\n",
                decode, open, static_cast<double>(decoded) / (kCylinderTiles * rounds));
    std::printf("1024 x 1024 node: 16 tiles median %.2f ms, 4096 tiles %.2f ms (%.1f us more a tile)\n", few, many,
                (many - few) * 1000.0 / (4096 - 16));
    bench_goal::Report(open <= 1.2 * decode,
                       "8192 x 2048 cylinder opened to its first picture at most 1.2 times one decode of its tiles "
                       "(%.2f)",
                       open / decode);
    // JPEG's own set-up of each tile (its headers and tables) is most of
    // what a tile costs beyond its pixels.
    bench_goal::Report(many <= 5.0 * few, "1024 x 1024 node in 4096 tiles at most 5 times in 16 (%.2f)",
                       many / few);
    lv6::ReleaseScreenMediaSlots(0);

    const std::int16_t next = AddLeavingScene(largest);
    if (next < 0) {
        std::fprintf(stderr, "cannot make the leaving scene\n");
        return 1;
    }
    LeaveDuringLoads("16384 x 4096 node in 4096 tiles", rounds, next);
    // The same node in one tile, shown by the same object.
    tbx::FSSpec oneTileSpec;
    if (tbx::FSSpecFromHostPath(oneTile, oneTileSpec) != tbx::noErr) return 1;
    lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, oneTileSpec);
    {
        KeyAtItsTime timedKey;
        tbx::SetHostBackend(&timedKey);
        LeaveDuringLoads("16384 x 4096 node in one tile", rounds, next, &timedKey);
        tbx::SetHostBackend(nullptr);
    }
    tbx::FSSpec largestSpec;
    if (tbx::FSSpecFromHostPath(largest, largestSpec) != tbx::noErr) return 1;
    lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, largestSpec);

    // Clicks land where no object is.
    tbx::ScriptedUser user;
    user.pointer.v = 400;
    user.pointer.h = 600;
    const tbx::ScopedUserBackend clicking(user);
    std::vector<double> quietMs, clickedMs;
    int clicks = 0, allClicks = 0;
    for (int r = 0; r < kWholeOpenings; ++r) {
        quietMs.push_back(OpenToPanorama(0, next, nullptr));
        clickedMs.push_back(OpenToPanorama(kClickEveryMs, next, &clicks));
        allClicks += clicks;
    }
    const bool shown = *std::min_element(quietMs.begin(), quietMs.end()) >= 0 &&
                       *std::min_element(clickedMs.begin(), clickedMs.end()) >= 0;
    const double quiet = bench_timing::Median(quietMs);
    const double clicked = bench_timing::Median(clickedMs);
    std::printf("16384 x 4096 node: its screen opened to the panorama's first picture in %.0f ms with nothing "
                "coming, in %.0f ms with a click on nothing every %.0f ms (medians of %d; %.1f clicks a load)\n",
                quiet, clicked, kClickEveryMs, kWholeOpenings, static_cast<double>(allClicks) / kWholeOpenings);
    bench_goal::Report(shown && clicked <= kClickedGoal * quiet,
                       "the largest node shown at most %.1f times as late when a click comes every %.0f ms of its "
                       "load (%.2f)",
                       kClickedGoal, kClickEveryMs, shown ? clicked / quiet : -1.0);
    lv6::ReleaseScreenMediaSlots(0);
    tbx::ResetMovies();
    std::filesystem::remove_all(folder);
    return 0;
}
