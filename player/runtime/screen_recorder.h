#pragma once
// Recording the scene (or the player window) into a movie file while a
// run plays, when the host asked for it.

#include <cstdint>
#include <string>

#include "player/toolbox/pixels.h"

namespace lv6 {

void StartScreenRecording();
// A frame when the frame interval has passed (the periodic tasks).
void RecordScreenFrame();
void FinishScreenRecording();
// Drops any movie (finished as it stands) and puts the defaults back.
void ResetScreenRecorder();

// What the recorder holds, for the host's status and the tests.
struct ScreenRecorderState {
    bool recording = false;  // a movie is open for this run
    bool sourceIsWindow = false;
    tbx::OSType codecType = 0x72707A61;  // 'rpza'
    std::uint32_t quality = 0x200;
    std::int32_t frameInterval = 6;    // ticks
    std::int32_t sampleDuration = 60;  // of 600
    std::uint32_t lastFrameTick = 0;
    std::string moviePath;  // host path
    int framesTaken = 0;
};
const ScreenRecorderState& CurrentScreenRecorder();

}  // namespace lv6
