/*
 * Works out how many ticks the player's loop may sleep. Work that runs by itself is tested first
 * and answers 0 at once; otherwise the nearest of four deadlines wins, so an event due in 30 ticks
 * and a note ending in 12 give 12.
 */
#include "player/runtime/idle_wake.h"

#include <algorithm>

#include "player/model/input_state.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/midi_notes.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_timers.h"
#include "player/runtime/sound_channels.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/browser_host.h"

namespace lv6 {

std::int32_t TicksUntilIdleWork() {
    // What goes on by itself is served at every tick.
    if (QuitRequested || ScreenRecording || IsMouseButtonDown() || Services().DebugWindowOpen()) return 0;
    // Loads cut short count as running work because ResumeCutShortMediaLoads finishes them over
    // repeated calls.
    if (SoundChannelsBusy() || MoviesBusy() || tbx::AudioMixerBusy() || DownloadsPending() || MediaLoadsCutShort() || ScreenShowWaits() ||
        tbx::InstalledBrowserHost().PendingTransfers() > 0)
        return 0;
    // What waits its time.
    return std::min({TicksUntilQueuedWork(), TicksUntilNextScreenTimer(), TicksUntilNextNoteEnd(),
                     TicksUntilNextMotionStep()});
}

}  // namespace lv6
