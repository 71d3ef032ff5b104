// Loads a 1024 × 768 picture media (PNG, then JPEG, then the PNG packed as
// a packed picture file) into an offscreen with LoadMediaContent, as a
// screen's media slots load it, and loads the same files with QImage in the
// same run; prints the median and 90th percentile of each and their ratio.
//
//   bench-media-load [rounds]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release) for figures that
// mean anything.

#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "goal.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/packed_picture_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Picks a real sample by nearest rank, without interpolating. With 30 samples, p = 0.5 gives index
// 15 and p = 0.9 gives 26 (26.1 + 0.5, cut down). The vector is sorted as a copy, so the caller's
// order stays. It must not be empty, as size() - 1 would wrap; main's minimum of 3 rounds sees to
// that.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

// A picture with gradients, shapes and some noise, so that neither format
// packs it to nothing.
void PaintPicture(tbx::PixMap* pixels) {
    // The fixed seed makes the same picture on every run, so figures from different runs compare
    // the same content. The multiplication wraps at 32 bits, which is well defined for unsigned
    // values.
    std::uint32_t seed = 99;
    for (int v = 0; v < kHeight; ++v)
        for (int h = 0; h < kWidth; ++h) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t noise = (seed >> 16) & 15;
            // The noise is 0 to 15, so near the right edge the sum can pass 255 and wraps: 254 +
            // 15 becomes 13. Green wraps likewise near the bottom, in the 64-pixel squares that
            // get 60 added. Blue peaks at 127 + 15 = 142 and needs no mask.
            const std::uint32_t r = (h * 255 / kWidth + noise) & 255;
            const std::uint32_t g = (v * 255 / kHeight + ((h / 64 + v / 64) % 2) * 60) & 255;
            const std::uint32_t b = ((h ^ v) & 255) / 2 + noise;
            tbx::WritePixel(pixels, h, v, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
}

// One sample in milliseconds per round in each vector; the same index means the same round.
struct Figures {
    std::vector<double> load;
    std::vector<double> qimage;
};

// The size printed is that of the file LoadMediaContent read, which for the packed case is not the
// file QImage read. The goal compares medians only: 12 ms against 10 ms gives 1.20 and is met.
void Report(const char* what, const std::string& path, const Figures& f) {
    const double load50 = Percentile(f.load, 0.5);
    const double q50 = Percentile(f.qimage, 0.5);
    std::printf("%-18s %8.1f KB  LoadMediaContent p50 %7.2f ms p90 %7.2f ms | QImage p50 %7.2f ms p90 %7.2f ms | ratio %.2f\n",
                what, static_cast<double>(std::filesystem::file_size(path)) / 1024.0, load50, Percentile(f.load, 0.9),
                q50, Percentile(f.qimage, 0.9), load50 / q50);
    bench_goal::Report(load50 <= 1.5 * q50, "%s: LoadMediaContent at most 1.5 times QImage, p50 (%.2f)", what,
                       load50 / q50);
}

// Reuses media entry 0, which main must have set up first. The two paths differ only for the
// packed picture, where QImage reads the plain PNG that was packed. The packed setting is global
// and outlives the call, so each call sets it for its own file.
Figures Measure(const std::string& loadPath, const std::string& qimagePath, bool packed, int rounds) {
    lv6::MediaRecord& media = lv6::MediaListAt(0);
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(loadPath, spec);
    lv6::SetMediaFileSpec(0, spec);
    media.SetKind(lv6::kMediaImage);
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, static_cast<std::uint8_t>(packed ? 1 : 0));
    tbx::ScopedGWorld offscreen(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
    const tbx::Rect rect = tbx::MakeRect(0, 0, kWidth, kHeight);

    Figures f;
    std::uint64_t check = 0;
    for (int i = 0; i < rounds; ++i) {
        // Clears the centre pixel before the clock starts, so that a load that draws nothing
        // cannot pass on the strength of the previous round's picture.
        tbx::WritePixel(offscreen.pixels(), kWidth / 2, kHeight / 2, 0);
        const Clock::time_point t0 = Clock::now();
        lv6::LoadMediaContent(0, rect, offscreen.get(), nullptr);
        const Clock::time_point t1 = Clock::now();
        // The constructor reads and decodes the file, so this one line is the whole QImage side.
        // The image is destroyed at the end of the round, after t2, and its release is not timed.
        QImage image(QString::fromStdString(qimagePath));
        const Clock::time_point t2 = Clock::now();
        f.load.push_back(Ms(t1 - t0));
        f.qimage.push_back(Ms(t2 - t1));
        // Reads a pixel of each result once the clocks have stopped. A total of 0 after all rounds
        // prints a warning, but the figures are still returned.
        check += tbx::ReadPixel(offscreen.pixels(), kWidth / 2, kHeight / 2) + image.pixel(kWidth / 2, kHeight / 2);
    }
    if (check == 0) std::printf("nothing was drawn\n");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-media-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "picture.png").string();
    const std::string jpeg = (folder / "picture.jpg").string();
    const std::string packed = (folder / "picture.pct").string();
    {
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
        PaintPicture(picture.pixels());
        const tbx::Rect all = tbx::MakeRect(0, 0, kWidth, kHeight);
        // The order matters: the packed file is built from the bytes of the PNG, which must
        // already be on the disk. The || stops at the first failure.
        if (tbx::WriteImageFile(picture.pixels(), all, png, tbx::ImageFileFormat::Png) != tbx::noErr ||
            tbx::WriteImageFile(picture.pixels(), all, jpeg, tbx::ImageFileFormat::Jpeg, 85) != tbx::noErr ||
            !lv6test::WritePackedPicture(packed, lv6test::ReadFileBytes(png))) {
            std::fprintf(stderr, "cannot write the pictures in %s\n", folder.c_str());
            return 1;
        }
    }

    // The list has to exist before entry 0 is cleared and named. Measure later fills in that
    // entry's file and kind for each format.
    lv6::InitMediaList();
    lv6::TheScenario.LastMediaIndex = 0;
    lv6::MediaListAt(0).Clear();
    lv6::MediaListAt(0).SetName("Picture");
    lv6::KeepMediaSpecs = 1;

    std::printf("%d rounds of a %d x %d picture into a 32-bit offscreen\n", rounds, kWidth, kHeight);
    Report("PNG", png, Measure(png, png, false, rounds));
    Report("JPEG", jpeg, Measure(jpeg, jpeg, false, rounds));
    // The packed file goes to LoadMediaContent and the plain PNG to QImage, so the ratio includes
    // the cost of unpacking.
    Report("packed PNG", packed, Measure(packed, png, true, rounds));

    lv6::DisposeMediaList();
    std::filesystem::remove_all(folder);
    return 0;
}
