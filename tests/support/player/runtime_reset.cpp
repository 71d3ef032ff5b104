/*
 * Clears the state that runtime modules and the toolbox under them keep between calls, by running
 * each module's own reset in a fixed order. Modules that hold movies or refer to other tables are
 * reset before the things they refer to are disposed of. Keep that order when adding a module: put
 * its reset ahead of whatever it still points to.
 */
#include "support/player/runtime_reset.h"

#include "player/model/display_modes.h"
#include "player/model/seams.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/html_objects.h"
#include "player/runtime/input_events.h"
#include "player/runtime/input_box.h"
#include "player/runtime/launch_commands.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/midi_notes.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/run_control.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_recorder.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/runtime/screen_timers.h"
#include "player/runtime/screen_transitions.h"
#include "player/runtime/sound_channels.h"
#include "player/runtime/text_controls.h"
#include "player/runtime/text_objects.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/browser_host.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/note_allocator.h"

namespace lv6test {

void ResetRuntime() {
    lv6::ResetRunControl();
    // The media slots and object regions before the instances that name them.
    lv6::ResetLoadedMedia();
    // The sound channels' movies, before they are disposed of under them.
    lv6::ResetSoundChannels();
    lv6::ResetMidiNotes();
    // Movies a test made outside the slots.
    tbx::ResetMovies();
    // The toolbox's allocators and mixer follow the sound channels and MIDI notes, whose resets
    // have already run by then.
    tbx::ResetNoteAllocators();
    tbx::ResetAudioMixer();
    lv6::ResetMediaDownloads();
    lv6::ResetInstanceLists();
    lv6::ResetScreenInstances();
    lv6::ResetSceneOffscreens();
    lv6::ResetEventQueueModule();
    lv6::ResetInputEvents();
    lv6::ResetScreenOpening();
    lv6::ResetCommandExecution();
    lv6::ResetScreenTimers();
    lv6::ResetScreenTransitions();
    lv6::ResetObjectMotion();
    lv6::ResetTextObjects();
    lv6::ResetTextControls();
    lv6::ResetHtmlObjects();
    // Null unbinds a browser host that a test installed, so later tests do not call into an object
    // that may be gone.
    tbx::SetBrowserHost(nullptr);
    lv6::ResetLaunchCommands();
    lv6::ResetInputBox();
    lv6::ResetScreenRecorder();
    // An empty value replaces faults one test set, so they do not carry over into the next.
    tbx::SetMovieWriterFaults({});
    lv6::ResetScreenThumbnails();
    lv6::ResetPlayerState();
    lv6::ResetDisplayModes();
    // These two are plain variables assigned directly, after the module resets, so the values here
    // are the ones a test starts with.
    lv6::SceneZoom = 1.0f;
    lv6::DecimalCount = 2;
}

}  // namespace lv6test
