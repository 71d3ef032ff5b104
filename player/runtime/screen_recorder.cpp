#include "player/runtime/screen_recorder.h"

namespace lv6 {

void StartScreenRecording() {}
void RecordScreenFrame() {}
void FinishScreenRecording() {}
void ResetScreenRecorder() {}

}  // namespace lv6
