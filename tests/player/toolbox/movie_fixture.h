#pragma once
// Movies of the scripted source on the fake clock: a file per movie in a
// folder of the test's own, opened the way the player opens them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "support/player/temp_dir.h"

namespace movietest {

class MovieFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (tbx::MovieController c : controllers_) tbx::DisposeMovieController(c);
        for (tbx::Movie m : made_) tbx::DisposeMovie(m);
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        EXPECT_EQ(tbx::LiveMovieControllerCount(), 0);
    }

    // Registers the script and writes the file it is played from.
    std::string File(const std::string& name, tbx::FakeMovieScript script = {}) {
        movies.Add(name, std::move(script));
        return dir.Write(name, "scripted");
    }

    // OpenMovieFile, NewMovieFromFile, CloseMovieFile, as the loaders do;
    // the movie is bound to the port current now and disposed of at the end.
    tbx::Movie Open(const std::string& path, tbx::OSErr* result = nullptr) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        std::int16_t ref = 0;
        tbx::OSErr err = tbx::OpenMovieFile(&spec, &ref, 1);
        tbx::Movie movie = nullptr;
        if (err == tbx::noErr) {
            err = tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive);
            EXPECT_EQ(tbx::CloseMovieFile(ref), tbx::noErr);
        }
        if (result) *result = err;
        if (movie) made_.push_back(movie);
        return movie;
    }
    tbx::Movie OpenNew(const std::string& name, tbx::FakeMovieScript script = {}) {
        return Open(File(name, std::move(script)));
    }
    tbx::MovieController Controller(tbx::Movie movie, const tbx::Rect& box, std::uint32_t flags) {
        tbx::MovieController c = tbx::NewMovieController(movie, &box, flags);
        if (c) controllers_.push_back(c);
        return c;
    }
    void Forget(tbx::Movie movie) { std::erase(made_, movie); }
    void Forget(tbx::MovieController c) { std::erase(controllers_, c); }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    tbx::FakeMovies movies;
    lv6test::TempDir dir;

private:
    std::vector<tbx::Movie> made_;
    std::vector<tbx::MovieController> controllers_;
};

// 0xRRGGBB of a frame, as tests read pixels.
inline std::uint32_t Rgb(std::int64_t frame) { return tbx::FakeFrameColor(frame) & 0xFFFFFF; }

}  // namespace movietest
