#pragma once
// Movies written at test time with the system's own encoders: frame n is a
// solid colour computed from n, and the optional sound track is a known
// tone in each channel, so a decoder's output can be checked against what
// was meant, not against a stored file.

#include <cstdint>
#include <string>

#include "support/player/colour_distance.h"

namespace lv6test {

struct TestMovieOptions {
    int width = 320;
    int height = 240;
    int frames = 30;
    int framesPerSecond = 30;
    // A video encoder of the system's library: "mpeg4", "mjpeg",
    // "mpeg1video", ...
    std::string codec = "mpeg4";
    int keyFrameInterval = 12;
    int bFrames = 0;
    // A moving textured pattern over each frame's colour, so timing sees a
    // picture as costly to decode as a filmed one; the frames are then no
    // longer solid.
    bool busyPicture = false;
    // Sound: 16-bit stereo (PCM in .mov and .avi, AAC in .mp4) for the
    // length of the pictures, or alone when frames is 0.
    bool sound = false;
    int soundRate = 44100;
    double leftToneHz = 440.0;
    double rightToneHz = 660.0;
    double toneAmplitude = 0.5;
    // Sound length when there are no frames.
    double soundSeconds = 1.0;
};

// 0xFFRRGGBB. The 125 colours differ by at least 45 in one channel from
// each other, then repeat.
std::uint32_t TestMovieFrameColour(int frame);
inline constexpr int kDistinctTestMovieColours = 125;
// The frame (0 to frames - 1) whose colour is nearest to the pixel, by the
// largest channel difference.
int NearestTestMovieFrame(std::uint32_t pixel, int frames);

// The tone of the channel (0 left, 1 right) at a sample of the movie's
// sound rate, -1 to 1.
double TestMovieToneSample(const TestMovieOptions& spec, int channel, std::int64_t sample);

// Writes the movie; the container follows the extension (.avi, .mov,
// .mp4, .mkv). False with the reason when it cannot.
bool WriteTestMovie(const std::string& path, const TestMovieOptions& spec, std::string* error = nullptr);

// An animated GIF of solid frames in the same colours, each shown for the
// given hundredths of a second.
bool WriteTestGif(const std::string& path, int width, int height, int frames, int hundredthsPerFrame = 10,
                  std::string* error = nullptr);

}  // namespace lv6test
