// Opening panorama movies, written at the start of the run:
// - an 8192 x 2048 full cylinder in 16 tiles, opened as a screen opens it
//   (BuildScreenMediaSlots: the slot's first picture, then the movie and
//   its controller; then DrawMovieControllers: the first picture in the
//   window), against one decode of its tiles (PanoramaMovieFile::Open,
//   which reads the file too), taking turns in the same run;
// - a 1024 x 1024 node in 4096 tiles of 16 x 16 against the same node in
//   16 tiles of 1024 x 64, neither with hot spots: what a tile costs beyond
//   its pixels (the colour conversion is set up once a node: set up for
//   every tile, 16 x 16 tiles cost three times as much).
//
//   bench-panorama-open [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "goal.h"
#include "timing.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama_file.h"
#include "support/player/panorama_writer.h"

namespace {

using bench_timing::Clock;

constexpr std::uint16_t kMediaId = 40;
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

// One object of the screen showing the movie media, direct to the window
// under its controller, as panoramas are shown.
bool ShowMovieMedia(const std::string& path) {
    lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    media.Clear();
    media.SetId(kMediaId);
    media.SetKind(lv6::kMediaMovie);
    media.SetName("Pano");
    media.SetVariableId(-1);
    media.SetDirectToScreen(1);
    media.SetController(1);
    const tbx::Rect box = tbx::MakeRect(0, 0, 320, 240);
    media.SetNaturalBounds(box);
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return false;
    lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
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

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-panorama-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cylinder = (folder / "cylinder.mov").string();
    const std::string fewTiles = (folder / "few.mov").string();
    const std::string manyTiles = (folder / "many.mov").string();
    if (!Write(cylinder, 8192, 2048, 16, 1, true) || !Write(fewTiles, 1024, 1024, 16, 1, false) ||
        !Write(manyTiles, 1024, 1024, 64, 64, false))
        return 1;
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
    tbx::ResetMovies();
    std::filesystem::remove_all(folder);
    return 0;
}
