// Frames of a 640 x 480 movie, encoded in the run, decoded and shown
// through the movie facade into a scene-sized offscreen while the fake
// clock moves a 30 fps frame at a time; against the 33.3 ms a frame lasts.
// Also the decoder alone: frames in order, and a jump to any frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "goal.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_source.h"
#include "support/player/movie_encoder.h"
#include "timing.h"

namespace {

using bench_timing::Clock;

// Ten seconds at 30 fps. The encoder, the decoder loops and the facade's clock all rely on this
// one number.
constexpr int kFrames = 300;
constexpr double kFrameMs = 1000.0 / 30.0;

struct Spread {
    double p50;
    double p99;
    double max;
};

// Takes its own copy to sort. The ranks are plain indices: 299 frames give 149 for the median and
// 296 for p99, while with only five values p99 falls on index 4, the maximum. The list must not be
// empty.
Spread Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const Spread s{ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
    std::printf("%-52s p50 %.3f  p99 %.3f  max %.3f ms  (p99 %.1f%% of a 30 fps frame)\n", what, s.p50, s.p99, s.max,
                100.0 * s.p99 / kFrameMs);
    return s;
}

// Plays the whole movie through the facade, the box at the given size.
std::vector<double> PlayThroughFacade(const std::string& path, int boxWidth, int boxHeight) {
    // Each play gets a clock of its own, so the movie starts from the same time in every run.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    tbx::GWorldPtr scene = nullptr;
    // A Rect lists top, left, bottom, right, so this is 1024 wide and 768 high.
    const tbx::Rect sceneBounds{0, 0, 768, 1024};
    tbx::NewGWorld(&scene, 32, &sceneBounds);
    tbx::GWorldPtr savedPort = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedPort, &savedDevice);
    // The scene becomes the current port before the movie is opened, so that the movie draws into
    // it and not into the port that was current before.
    tbx::SetGWorld(scene, nullptr);

    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    std::int16_t ref = 0;
    tbx::Movie movie = nullptr;
    std::vector<double> ms;
    if (tbx::OpenMovieFile(&spec, &ref, tbx::fsRdPerm) == 0 && tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive) == 0) {
        // The file reference is needed only to make the movie, which plays on after it is closed.
        tbx::CloseMovieFile(ref);
        const tbx::Rect box{0, 0, static_cast<std::int16_t>(boxHeight), static_cast<std::int16_t>(boxWidth)};
        tbx::SetMovieBox(movie, &box);
        tbx::StartMovie(movie);
        std::int64_t elapsed = 0;
        // Starts at 1 because frame 0 is due at the start itself, so a play gives 299 times.
        for (int n = 1; n < kFrames; ++n) {
            // Each due time is worked out from the frame number, not added up, so rounding to
            // whole milliseconds never accumulates: 33, 67, 100, which makes steps of 33, 34 and
            // 33.
            const auto due = static_cast<std::int64_t>(n * kFrameMs + 0.5);
            clock.Advance(due - elapsed);
            elapsed = due;
            const auto t0 = Clock::now();
            tbx::MoviesTask(movie, 0);
            ms.push_back(bench_timing::Ms(t0));
        }
        tbx::DisposeMovie(movie);
    } else {
        std::printf("the facade could not open the movie\n");
    }
    // The former port comes back before the scene is disposed of, so the current port never points
    // to freed memory.
    tbx::SetGWorld(savedPort, savedDevice);
    tbx::DisposeGWorld(scene);
    return ms;
}

}  // namespace

int main() {
    const std::string folder = (std::filesystem::temp_directory_path() / "bench-movie-frames").string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/movie640.mov";
    lv6test::TestMovieOptions spec;
    spec.width = 640;
    spec.height = 480;
    spec.frames = kFrames;
    // A frame between key frames builds on those before it, so a jump may have to decode up to 11
    // earlier frames first. This is why jumps are measured apart from frames in order.
    spec.keyFrameInterval = 12;
    spec.sound = true;
    spec.busyPicture = true;  // solid frames would cost next to nothing to decode
    std::string error;
    if (!lv6test::WriteTestMovie(path, spec, &error)) {
        std::printf("cannot encode the movie: %s\n", error.c_str());
        return 1;
    }
    std::printf("640 x 480, %d frames at 30 fps of a moving grainy pattern, mpeg4 with a key frame every 12, "
                "44.1 kHz sound, %.1f MB\n",
                kFrames, static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    tbx::SetAudioSink(nullptr);

    std::vector<double> open;
    // The source is released at the end of each pass, after its time was taken, so every pass
    // opens the file anew and closing it is not counted.
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        auto source = tbx::OpenDecodedMovieSource(path);
        open.push_back(bench_timing::Ms(t0));
    }
    Report("open the file (reads every packet's time)", open);

    {
        auto source = tbx::OpenDecodedMovieSource(path);
        tbx::MovieFrame frame;
        std::vector<double> inOrder;
        for (int n = 0; n < kFrames; ++n) {
            const auto t0 = Clock::now();
            source->DecodeFrame(n, frame);
            inOrder.push_back(bench_timing::Ms(t0));
        }
        Report("decoder: frames in order", inOrder);
        // A fixed seed makes every run jump to the same 200 frames.
        std::mt19937 random(20);
        std::vector<double> jumps;
        for (int i = 0; i < 200; ++i) {
            const int n = static_cast<int>(random() % kFrames);
            const auto t0 = Clock::now();
            source->DecodeFrame(n, frame);
            jumps.push_back(bench_timing::Ms(t0));
        }
        Report("decoder: a jump to any frame", jumps);
        // One frame's sound is 44100 / 30 = 1470 samples, and the buffer holds two channels of
        // them.
        std::vector<float> sound(2 * 1470);
        std::vector<double> soundMs;
        for (int n = 0; n < kFrames; ++n) {
            const auto t0 = Clock::now();
            source->ReadSound(static_cast<std::int64_t>(n) * 1470, 1470, sound.data());
            soundMs.push_back(bench_timing::Ms(t0));
        }
        Report("decoder: a frame's sound in order", soundMs);
    }

    // Each size is played three times: every frame's times, and each
    // frame's best of the three, which keeps what a frame costs (a key
    // frame's decoding) and drops what other processes took.
    const auto playThrice = [&](int width, int height, const char* all, const char* best) {
        std::vector<double> every;
        std::vector<double> bestOf;
        for (int run = 0; run < 3; ++run) {
            const std::vector<double> ms = PlayThroughFacade(path, width, height);
            every.insert(every.end(), ms.begin(), ms.end());
            // The first run fills the list, later runs lower it place by place: 4, 3 and 5 ms for
            // the same frame leave 3. This works because each run stores its frames in the same
            // order; the shorter length bounds the loop if a run gave fewer.
            if (bestOf.empty()) bestOf = ms;
            for (size_t i = 0; i < std::min(ms.size(), bestOf.size()); ++i) bestOf[i] = std::min(bestOf[i], ms[i]);
        }
        Report(all, every);
        return Report(best, bestOf);
    };
    const Spread natural = playThrice(640, 480, "facade: MoviesTask, box 640 x 480, scene 1024 x 768",
                                      "  each frame's best of three runs");
    // This box enlarges the picture 1.6 times both ways, so the difference from the natural size
    // shows what scaling costs.
    const Spread scaled = playThrice(1024, 768, "facade: MoviesTask, box 1024 x 768, scene 1024 x 768",
                                     "  each frame's best of three runs");
    // About 8.33 ms. The goals use the best of three, so a single interruption by another process
    // does not decide them.
    const double goal = kFrameMs / 4;
    bench_goal::Report(natural.p99 <= goal,
                       "p99 (best of three) at most %.2f ms, a quarter of a frame, at natural size (%.3f ms)", goal,
                       natural.p99);
    bench_goal::Report(scaled.p99 <= goal, "p99 (best of three) at most %.2f ms, a quarter of a frame, scaled (%.3f ms)",
                       goal, scaled.p99);
    // The decoder's source went out of scope with its block and each play disposed of its movie,
    // so nothing here still uses the file.
    std::filesystem::remove_all(folder);
    return 0;
}
