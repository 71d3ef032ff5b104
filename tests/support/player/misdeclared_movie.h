#pragma once
// Movies whose container declares another picture size than their frames
// code, as a damaged or hostile file holds them. Each frame is encoded on
// its own by the system's encoder at the declared size, in the colour of
// TestMovieFrameColour, then made to code a larger size: a PNG of that many
// pixels, all there (each 0); a frame of a format whose header says its
// size with that header rewritten (stream headers in the extradata too when
// every frame is larger); a frame of a format whose data says no size
// encoded at the larger size.

#include <string>

namespace lv6test {

struct MisdeclaredMovieOptions {
    // The system's encoder: "png", "mjpeg", "cinepak", "svq1", "mpeg4",
    // "libx264", "mpeg1video", "rpza", "smc", "qtrle" or "rawvideo".
    std::string encoder = "png";
    // What the container declares.
    int width = 64;
    int height = 48;
    int frames = 4;
    int framesPerSecond = 25;
    // Frames from `firstScaled` on code `scale` times the declared width
    // and height (1: the declared size).
    int scale = 1;
    int firstScaled = 0;
};

// Whether the encoder's frames (or its stream headers) code their size.
bool EncoderCodesItsSize(const std::string& encoder);
// The largest scale the encoder's frames can code of the declared size.
int LargestCodedScale(const std::string& encoder, int width, int height);

// Writes the movie; the container follows the extension (.mov, .avi,
// .mkv). False with the reason when it cannot.
bool WriteMisdeclaredMovie(const std::string& path, const MisdeclaredMovieOptions& options,
                           std::string* error = nullptr);

}  // namespace lv6test
