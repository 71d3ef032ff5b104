/*
 * Checks the recording of the scene or the window into a movie file, from the dialogs at the start
 * to the samples read back from disk. A test queues the answers to the file and compression
 * dialogs, starts the recorder, moves the clock tick by tick with a recorder step after each tick,
 * finishes, and then reads the file. The recorder keeps its state between calls, and the request
 * to record and the writer's faults are global too, so the fixture resets the recorder before and
 * after each test. A movie has to be finished before its samples are read.
 */
#include "player/runtime/screen_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display_fixture.h"
#include "player/model/last_os_error.h"
#include "player/runtime/runtime_services.h"
#include "player/toolbox/compression_dialog.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/movie_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/player/written_movie_reader.h"

namespace screen_recorder_test {
namespace {

using displaytest::DisplayTest;
using lv6::CurrentScreenRecorder;

// Supplies the composed scene, a directory for the movies and scripted dialogs in place of real
// ones.
class ScreenRecorderTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        lv6::ResetScreenRecorder();
        // The host's request to record. With 0, StartScreenRecording returns without showing the
        // file dialog.
        lv6::ScreenRecording = 1;
        ComposeScene();
    }
    void TearDown() override {
        lv6::ResetScreenRecorder();
        // Faults are set for the whole program; left in place, they would make recordings in later
        // tests fail.
        tbx::SetMovieWriterFaults({});
        DisplayTest::TearDown();
    }

    // The run starts recording into `name` with the settings answered (or
    // the settings dialog cancelled).
    void Start(const std::string& name, std::optional<tbx::CompressionSettings> settings = std::nullopt) {
        // Kept in the fixture so that the test can read the movie back. A second Start replaces
        // it.
        path = dir / name;
        files.QueueChoice(path);
        // Cancelling this dialog does not cancel the recording: it goes ahead with the default
        // codec, quality and rate. Both answers must be queued before the start, which shows the
        // dialogs itself.
        if (settings)
            compression.QueueSettings(*settings);
        else
            compression.QueueCancel();
        lv6::StartScreenRecording();
    }

    // Turns of the periodic tasks, one tick apart.
    void RunTicks(int ticks) {
        // The clock moves before each step, so the n-th step sees n ticks gone by. With an
        // interval of 6, the sixth step takes the first frame.
        for (int i = 0; i < ticks; ++i) {
            host.PassTicks(1);
            lv6::RecordScreenFrame();
        }
    }

    static tbx::CompressionSettings Rate(int framesPerSecond) {
        tbx::CompressionSettings s;
        s.frameRate = tbx::FixedFrameRate(framesPerSecond);
        return s;
    }

    // Each scripted dialog is declared before the scope that installs it, so the scope is
    // destroyed first.
    lv6test::TempDir dir;
    std::string path;
    tbx::ScriptedDialogs files;
    tbx::ScopedDialogBackend filesInstalled{files};
    tbx::ScriptedCompressionDialogs compression;
    tbx::ScopedCompressionDialogBackend compressionInstalled{compression};
};

TEST_F(ScreenRecorderTest, DefaultsMakeTenFramesASecondOfTheScene) {
    Start("Film.mov");
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].kind, tbx::FileDialogKind::Save);
    EXPECT_EQ(files.requests[0].initialName, "Film.mov");
    EXPECT_EQ(files.requests[0].defaultExtension, "mov");
    ASSERT_EQ(compression.shown.size(), 1u);
    EXPECT_EQ(compression.shown[0].codecType, tbx::kMovieCodecVideo);
    EXPECT_EQ(compression.shown[0].spatialQuality, 0x200u);

    // Bound once and read again after later steps: the recorder changes this same object in place.
    const lv6::ScreenRecorderState& state = CurrentScreenRecorder();
    ASSERT_TRUE(state.recording);
    EXPECT_FALSE(state.sourceIsWindow);
    EXPECT_EQ(state.codecType, tbx::kMovieCodecVideo);
    EXPECT_EQ(state.quality, 0x200u);
    // There are 60 ticks and 600 movie time units in a second, so ten frames a second make 6 ticks
    // and 60 units a frame.
    EXPECT_EQ(state.frameInterval, 6);
    EXPECT_EQ(state.sampleDuration, 60);
    EXPECT_EQ(lv6::LastOSError, 0);

    RunTicks(5);
    EXPECT_EQ(state.framesTaken, 0);  // the interval has not passed yet
    RunTicks(1);
    EXPECT_EQ(state.framesTaken, 1);
    // 18 more ticks are three intervals, which brings the count from 1 to 4.
    RunTicks(18);
    EXPECT_EQ(state.framesTaken, 4);
    // The periodic tasks' default step is this recorder.
    lv6::RuntimeServices plain;
    // The clock jumps by a whole interval here and a single step takes the frame; the ticks
    // between need no step of their own.
    host.PassTicks(6);
    plain.ScreenRecorderStep();
    EXPECT_EQ(state.framesTaken, 5);
    plain.FinishScreenRecording();
    EXPECT_FALSE(state.recording);

    const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.codec, "rpza");
    EXPECT_EQ(movie.timeScale, 600);
    EXPECT_EQ(movie.movieTimeScale, 600);
    EXPECT_EQ(movie.width, 200);
    EXPECT_EQ(movie.height, 150);
    ASSERT_EQ(movie.samples.size(), 5u);
    // Samples follow each other without gaps, at 0, 60, 120, 180 and 240, and each one is a key
    // frame.
    for (std::size_t i = 0; i < movie.samples.size(); ++i) {
        EXPECT_EQ(movie.samples[i].time, static_cast<std::int64_t>(i) * 60) << i;
        EXPECT_EQ(movie.samples[i].duration, 60) << i;
        EXPECT_TRUE(movie.samples[i].key) << i;
    }
    const auto pictures = lv6test::DecodeWrittenMovie(path, true);
    ASSERT_EQ(pictures.size(), 5u);
    // The size is asserted first because the next check indexes the pixels directly.
    ASSERT_EQ(pictures[4].size(), 200u * 150u);
    // Pixels are stored row by row, so this is row 75, column 100: the grey middle of the scene.
    // The tolerance allows for what the codec changes.
    EXPECT_LE(lv6test::ColourDistance(pictures[4][75 * 200 + 100], 0xFF808080), 8);
}

TEST_F(ScreenRecorderTest, FrameRateOfTheSettingsGivesIntervalAndDuration) {
    struct Case {
        int framesPerSecond;
        std::int32_t interval;
        std::int32_t duration;
    };
    // 0 keeps the defaults; past 60 the rate is 60, below 1 it is 1.
    const Case cases[] = {{15, 4, 40}, {0, 6, 60}, {120, 1, 10}, {60, 1, 10}, {7, 8, 85}, {-3, 60, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        // Adding 10 keeps the minus sign of -3 out of the file name, which becomes rate7.mov, and
        // still gives each case its own file.
        Start("rate" + std::to_string(c.framesPerSecond + 10) + ".mov", Rate(c.framesPerSecond));
        const lv6::ScreenRecorderState& state = CurrentScreenRecorder();
        ASSERT_TRUE(state.recording);
        EXPECT_EQ(state.frameInterval, c.interval);
        EXPECT_EQ(state.sampleDuration, c.duration);
        // One tick short of the first frame. For an interval of 1 this runs no ticks at all.
        RunTicks(c.interval - 1);
        EXPECT_EQ(state.framesTaken, 0);
        // The first tick completes the first interval and the others make up a second one, hence
        // two frames.
        RunTicks(1 + c.interval);
        EXPECT_EQ(state.framesTaken, 2);
        lv6::FinishScreenRecording();
        const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
        ASSERT_EQ(movie.samples.size(), 2u);
        EXPECT_EQ(movie.samples[1].time, c.duration);
        EXPECT_EQ(movie.samples[1].duration, c.duration);
    }
}

TEST_F(ScreenRecorderTest, CodecAndQualityOfTheSettingsAreUsed) {
    tbx::CompressionSettings jpeg;
    jpeg.codecType = tbx::kMovieCodecJpeg;
    jpeg.spatialQuality = 0x300;
    Start("jpeg.mov", jpeg);
    EXPECT_EQ(CurrentScreenRecorder().quality, 0x300u);
    RunTicks(6);
    lv6::FinishScreenRecording();
    const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
    EXPECT_EQ(movie.codec, "jpeg");
    EXPECT_EQ(movie.samples.size(), 1u);
}

TEST_F(ScreenRecorderTest, CancelledFileDialogRecordsNothing) {
    // Start is not used here, since it would queue a file choice and an answer for the settings
    // dialog as well.
    files.QueueCancel();
    lv6::StartScreenRecording();
    EXPECT_FALSE(CurrentScreenRecorder().recording);
    // The file is asked for first; without one, the settings dialog is not shown.
    EXPECT_TRUE(compression.shown.empty());
    RunTicks(12);
    EXPECT_EQ(CurrentScreenRecorder().framesTaken, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The host's wish stands for the next run.
    EXPECT_EQ(lv6::ScreenRecording, 1);
}

TEST_F(ScreenRecorderTest, NothingUnlessTheHostAskedForIt) {
    lv6::ScreenRecording = 0;
    files.QueueChoice(dir / "Film.mov");
    lv6::StartScreenRecording();
    // No request at all: the queued choice was not even asked for.
    EXPECT_TRUE(files.requests.empty());
    EXPECT_FALSE(CurrentScreenRecorder().recording);
}

TEST_F(ScreenRecorderTest, FileThatCannotBeMadeMeansNoRecording) {
    // The folders in this path were never made in the temporary directory, so the movie file
    // cannot be created there.
    Start("no/such/folder/Film.mov");
    EXPECT_FALSE(CurrentScreenRecorder().recording);
    EXPECT_NE(lv6::LastOSError, 0);
    RunTicks(12);
    EXPECT_EQ(CurrentScreenRecorder().framesTaken, 0);
}

TEST_F(ScreenRecorderTest, AltAtStartBeepsOnceAndRecordsTheWindow) {
    // The window shows green where the scene is grey.
    tbx::FillPixMap(host.window().pixMap, 0xFF00C000);
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        host.user().beeps = 0;
        // Set before Start, because the key's state at that moment chooses between scene and
        // window.
        host.user().SetKeyDown(tbx::Key::Alt, alt);
        Start(alt ? "window.mov" : "scene.mov");
        EXPECT_EQ(host.user().beeps, alt ? 1 : 0);
        EXPECT_EQ(CurrentScreenRecorder().sourceIsWindow, alt);
        RunTicks(6);
        lv6::FinishScreenRecording();
        // Unchanged since the start: neither taking a frame nor finishing beeps.
        EXPECT_EQ(host.user().beeps, alt ? 1 : 0);
        const auto pictures = lv6test::DecodeWrittenMovie(path, true);
        ASSERT_EQ(pictures.size(), 1u);
        ASSERT_EQ(pictures[0].size(), 200u * 150u);
        EXPECT_LE(lv6test::ColourDistance(pictures[0][75 * 200 + 100], alt ? 0xFF00C000 : 0xFF808080), 8);
    }
}

TEST_F(ScreenRecorderTest, EncoderOrMuxerErrorFinishesTheMovieOnce) {
    for (bool encoder : {true, false}) {
        SCOPED_TRACE(encoder ? "encoder" : "muxer");
        // One of the two fault fields is set to 2 and the other keeps its default, so each pass
        // fails in one place only.
        tbx::MovieWriterFaults faults;
        (encoder ? faults.encoderFailsAtFrame : faults.muxerFailsAtFrame) = 2;
        tbx::SetMovieWriterFaults(faults);
        Start(encoder ? "encoder.mov" : "muxer.mov");
        // Frames fall due at ticks 6, 12 and 18. The faults count from 0, so the first two are
        // written and the third fails, which ends the recording.
        RunTicks(18);
        EXPECT_FALSE(CurrentScreenRecorder().recording);
        EXPECT_EQ(CurrentScreenRecorder().framesTaken, 2);
        // Finished already: the terminate's call has nothing left to do.
        lv6::LastOSError = 77;
        // 77 is a marker: a call that did its work again and stored a result would overwrite it.
        lv6::FinishScreenRecording();
        EXPECT_EQ(lv6::LastOSError, 77);
        RunTicks(12);
        EXPECT_EQ(CurrentScreenRecorder().framesTaken, 2);

        const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
        ASSERT_TRUE(movie.opened);
        // The frames written before the error are kept in a readable movie.
        ASSERT_EQ(movie.samples.size(), 2u);
        EXPECT_EQ(movie.samples[1].time, 60);
        tbx::SetMovieWriterFaults({});
    }
}

TEST_F(ScreenRecorderTest, NextRunFinishesTheMovieLeftOpen) {
    Start("first.mov");
    RunTicks(6);
    // Started without finishing the first movie. The path now names the second file, which is why
    // the first is read by its name below.
    Start("second.mov");
    EXPECT_TRUE(CurrentScreenRecorder().recording);
    EXPECT_EQ(lv6test::ReadWrittenMovie(dir / "first.mov").samples.size(), 1u);
}

}  // namespace
}  // namespace screen_recorder_test
