// A script filling a 100 x 100 image with SetPixel in two nested For loops,
// on a screen of 5000 objects with the image's object last, against the same
// loops doing an assignment in place of the SetPixel, in the same run.
//
//   bench-script-pixels [objects]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "goal.h"
#include "benchmarks/bench_scene.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/screen_instances.h"
#include "player/script/pen_statements.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/pixels.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds one object of 100 x 100 pixels and an instance that shows it, and returns the object's
// index, or -1 when no record could be added. Record and instance are made together so that each
// object also stands in the instance list.
std::int16_t AddObjectWithInstance(std::uint16_t mediaId, const std::string& name) {
    lv6::ObjectRecord* r = lv6::AddObjectRecord(0, tbx::MakeRect(10, 10, 110, 110), false, false);
    if (!r) return -1;
    const std::int16_t object = lv6::TheScenario.LastObjectIndex;
    // Ids follow the index, so object index 4 gets id 1004 and no two objects made here share one.
    r->SetId(static_cast<std::uint16_t>(1000 + object));
    r->SetMediaId(mediaId);
    r->SetName(name);
    lv6::ObjectInstance instance;
    instance.objectIndex = object;
    instance.shown = 1;
    instance.active = 1;
    instance.mediaIndex = lv6::LookupMediaIndex(mediaId);
    lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
    // Kept in step with the list by hand: the last index is the count less one.
    lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
    return object;
}

// The script's time in milliseconds; negative when it stopped on an error.
double RunScript(const std::string& text) {
    // An error left by an earlier script would otherwise be read below as this one's.
    lv6::ClearScriptError();
    lv6::PrepareLinesFromText(text);
    // The clock starts after the text is split into lines, so only the run itself is measured.
    const auto t0 = Clock::now();
    lv6::RunPreparedLines(65535, -1, -1, "");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return lv6::ScriptErrorPending() ? -1 : ms;
}

// The body runs 100 * 100 = 10000 times, x changing fastest. It comes without a line end; the \r
// that closes it is added here.
std::string Loops(const std::string& body) {
    return "For y = 0, y < 100, y = y + 1\r"
           "For x = 0, x < 100, x = x + 1\r" +
           body + "\rEndFor\rEndFor\r";
}

}  // namespace

int main(int argc, char** argv) {
    const int objects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    tbx::GrafPort window(tbx::MakeRect(0, 0, 640, 480), true);
    if (!lv6bench::MakeBenchScene(window)) {
        std::fprintf(stderr, "no scene\n");
        return 1;
    }
    lv6::InitScriptVocabulary();
    lv6::ResetScriptContext();
    lv6::RegisterEngineStatements();
    lv6::LetOneMessageThroughHook() = [] {};

    // v gets its first value here, outside the timed loops.
    if (RunScript("CreateNewImage \"Pad\", 100, 100\rv = 0\r") < 0) {
        std::fprintf(stderr, "CreateNewImage stopped with error %d\n", lv6::PendingScriptError());
        return 1;
    }
    // Wider than a 16-bit id, so that a negative result can mean "not found"; it is tested below
    // before the cast.
    const std::int32_t pad = lv6::LookupMediaIdByName("Pad");
    // One fewer than asked for, since Canvas makes up the number: 5000 gives 4999 fillers and then
    // the image's object, last in the list.
    for (int i = 0; i + 1 < objects; ++i) AddObjectWithInstance(65535, "Object" + std::to_string(i));
    if (pad < 0 || AddObjectWithInstance(static_cast<std::uint16_t>(pad), "Canvas") < 0) {
        std::fprintf(stderr, "no image object\n");
        return 1;
    }
    if (RunScript("SelectDrawingTarget Canvas\r") < 0 || lv6::ScriptDrawTarget < 0) {
        std::fprintf(stderr, "no drawing target\n");
        return 1;
    }

    // Red is x * 2, green y * 2 and blue 128, so each pixel's colour tells where it belongs.
    const double pixelsMs = RunScript(Loops("SetPixel x, y, x * 2, y * 2, 128"));
    // The same loops and the same two products, so the difference lies in SetPixel against an
    // addition and an assignment.
    const double assignMs = RunScript(Loops("v = x * 2 + y * 2"));
    if (pixelsMs < 0 || assignMs < 0) {
        std::fprintf(stderr, "a loop stopped with error %d\n", lv6::PendingScriptError());
        return 1;
    }
    const std::int16_t slot = lv6::FindMediaSlot(static_cast<std::uint16_t>(pad));
    // Pixel 99,99 is the last one the loops write. The mask drops the top byte and leaves the
    // colour.
    const std::uint32_t corner = tbx::ReadPixel(lv6::LoadedMediaTable[slot].offscreen.pixMap(), 99, 99) & 0xFFFFFF;
    std::printf("%d objects, 10000 pixels\n", lv6::TheScenario.LastObjectIndex + 1);
    std::printf("SetPixel loops:   %8.1f ms (pixel 99,99 = %06X)\n", pixelsMs, corner);
    std::printf("assignment loops: %8.1f ms\n", assignMs);
    std::printf("SetPixel / assignment: %.2f\n", pixelsMs / assignMs);
    bench_goal::Report(pixelsMs <= 3 * assignMs, "a SetPixel loop at most 3 times the assignment loop (%.2f)",
                       pixelsMs / assignMs);
    // 99 * 2 = 198 = C6 for red and green, and 128 = 80 for blue. The exit code rests on this
    // pixel, not on the speed goal.
    return corner == 0xC6C680 ? 0 : 1;
}
