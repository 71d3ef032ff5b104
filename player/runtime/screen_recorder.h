#pragma once
// Recording the scene (or the player window) into a movie file while a
// run plays, when the host asked for it.

namespace lv6 {

void StartScreenRecording();
// A frame when the frame interval has passed (the periodic tasks).
void RecordScreenFrame();
void FinishScreenRecording();
void ResetScreenRecorder();

}  // namespace lv6
