/*
 * Gives the run-time services their default behaviour: calls made through Services() land in the
 * base class methods here, which pass them on to the movie, sound, text, browser pane, dial and
 * motion functions of the player. Callers that know only an instance index have it turned into a
 * media or object index through TheInstanceList first. Where the script engine would answer, small
 * fallbacks cover vocabulary words and plain numbers. One pointer selects the object that answers,
 * so an installed subclass replaces just the methods it overrides and inherits the rest.
 */
#include "player/runtime/runtime_services.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "player/model/media_kinds.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/dials.h"
#include "player/runtime/html_objects.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/midi_notes.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_recorder.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/runtime/sound_channels.h"
#include "player/runtime/text_controls.h"
#include "player/runtime/vocabulary_lists.h"

namespace lv6 {
namespace {

RuntimeServices g_defaultServices;
// Never null: it starts at the default object, and SetRuntimeServices swaps a null for that same
// object, so Services() can dereference it unchecked.
RuntimeServices* g_services = &g_defaultServices;

// The last walked index is itself valid: with 4 as the last, 4 reads the list while 5 and -1 give
// -1. The test must precede the read, since Items() is indexed directly.
std::int16_t MediaIndexOfInstance(std::int16_t instanceIndex) {
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return -1;
    return TheInstanceList.Items()[instanceIndex].mediaIndex;
}

}  // namespace

void RuntimeServices::ShowMediaMovie(std::int16_t instanceIndex) {
    lv6::ShowMediaMovie(instanceIndex, MediaIndexOfInstance(instanceIndex));
}
void RuntimeServices::HideMediaMovie(std::int16_t instanceIndex) {
    lv6::HideMediaMovie(instanceIndex, MediaIndexOfInstance(instanceIndex));
}
// Needs the media index alone, unlike showing and hiding; an instance out of range is passed on as
// media -1.
void RuntimeServices::DrawMediaMovieController(std::int16_t instanceIndex) {
    lv6::DrawMediaMovieController(MediaIndexOfInstance(instanceIndex));
}
// The lv6:: prefix is essential in these forwarders: inside the class a bare MovieIdle() would
// find this method first and call itself without end.
void RuntimeServices::MovieIdle() { lv6::MovieIdle(); }
void RuntimeServices::StartDownloadQueue() { lv6::StartDownloadQueue(); }
void RuntimeServices::StopDownloadQueue(std::uint8_t downloadFlag) { lv6::StopDownloadQueue(downloadFlag); }
void RuntimeServices::EndScriptDownload() { lv6::EndScriptDownload(); }
// One idle turn advances the queue, then the script's download, and the browser panes last.
void RuntimeServices::DownloadIdle() {
    lv6::DownloadQueueIdle();
    lv6::ScriptDownloadIdle();
    // Browser panes read their pages through the same transfers.
    HtmlObjectsIdle();
}
void RuntimeServices::DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) {
    lv6::DrawMediaPlaceholder(mediaIndex, objectIndex, &rect);
}
void RuntimeServices::SetVRView(std::int16_t mediaIndex, std::int32_t node, float pan, float tilt, float fieldOfView,
                                std::uint8_t relative) {
    lv6::SetVRView(0, mediaIndex, node, pan, tilt, fieldOfView, relative);
}
void RuntimeServices::TrackDial(std::int16_t instanceIndex) { lv6::TrackDial(instanceIndex); }
void RuntimeServices::UpdateDialLook(std::int16_t objectIndex) { lv6::UpdateDialLook(objectIndex); }
void RuntimeServices::DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                               const tbx::Rect& rect) {
    lv6::DrawDial(instanceIndex, mediaIndex, objectId, rect);
}
void RuntimeServices::DrawMovieControllers() { lv6::DrawMovieControllers(); }
// The record arrives untyped, so its bytes are copied rather than cast, which avoids alignment and
// aliasing trouble. The caller must supply at least as many readable bytes as EventRecord holds; a
// null record is dropped.
void RuntimeServices::DispatchMovieControllerEvent(const void* eventRecord) {
    if (!eventRecord) return;
    EventRecord event;
    std::memcpy(event.bytes.data(), eventRecord, event.bytes.size());
    lv6::DispatchMovieControllerEvent(event);
}

// Success is narrowed to 1 or 0. This call takes the object's id, whereas the browser pane's
// creation below takes its index; the two are not interchangeable.
std::int32_t RuntimeServices::CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId,
                                                std::uint8_t controller) {
    return lv6::CreateTextControl(mediaIndex, objectId, controller) ? 1 : 0;
}
std::int32_t RuntimeServices::CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex,
                                                     std::uint8_t controller) {
    return lv6::CreateHtmlObjectWindow(mediaIndex, objectIndex, controller) ? 1 : 0;
}
void RuntimeServices::DestroyTextControls() { lv6::DestroyTextControls(); }
void RuntimeServices::DestroyHtmlObjectWindows() { lv6::DestroyHtmlObjectWindows(); }
// Both kinds of window are looked up by object index, so the instance is translated once for the
// two calls. An instance outside the walked range shows nothing.
void RuntimeServices::ShowObjectWindows(std::int16_t instanceIndex) {
    if (instanceIndex < 0 || instanceIndex > LastWalkedInstanceIndex()) return;
    const std::int16_t objectIndex = TheInstanceList.Items()[instanceIndex].objectIndex;
    ShowTextControlsOfObject(objectIndex);
    ShowHtmlObjectWindowsOf(objectIndex);
}
void RuntimeServices::RefreshObjectWindows(const tbx::Rect& rect) {
    InvalidateTextControlsInRect(rect);
    InvalidateHtmlObjectWindowsInRect(rect);
}
void RuntimeServices::UpdateTextControl(std::int16_t objectIndex) { lv6::UpdateTextControl(objectIndex); }
void RuntimeServices::UpdateHtmlObjectWindow(std::int16_t objectIndex) { lv6::UpdateHtmlObjectWindow(objectIndex); }
void RuntimeServices::InvalidateTextControls() { lv6::InvalidateTextControls(); }
void RuntimeServices::UpdateTextControls() { lv6::UpdateTextControls(); }
void RuntimeServices::InvalidateHtmlObjectWindows() { lv6::InvalidateHtmlObjectWindows(); }
void RuntimeServices::UpdateHtmlObjectWindows() { lv6::UpdateHtmlObjectWindows(); }
void RuntimeServices::HideTextSelections() { lv6::HideTextSelections(); }
void RuntimeServices::TextControlsMouseDown() {
    lv6::TextControlsMouseDown();
    HtmlObjectsMouseDown();
}
void RuntimeServices::OnTextLinkClick(std::int32_t rangeStart, std::int32_t rangeEnd) {
    lv6::OnTextLinkClick(rangeStart, rangeEnd);
}

void RuntimeServices::InitSoundChannels() { lv6::InitSoundChannels(); }
void RuntimeServices::TerminateSoundChannels() { lv6::TerminateSoundChannels(); }
void RuntimeServices::OpenNoteAllocator() { lv6::OpenNoteAllocator(); }
void RuntimeServices::CloseNoteAllocator() { lv6::CloseNoteAllocator(); }
void RuntimeServices::SoundIdle() { lv6::SoundIdle(); }
void RuntimeServices::GetSoundState(std::uint16_t mediaId, std::int16_t& volume, std::int16_t& balance,
                                    std::int16_t& time) {
    lv6::GetSoundState(mediaId, volume, balance, time);
}
void RuntimeServices::ServiceMidiNotes() { lv6::ServiceMidiNotes(); }
void RuntimeServices::ClearPathMotionTable() { lv6::ClearPathMotionTable(); }
void RuntimeServices::FreeAllPathTables() { lv6::FreeAllPathTables(); }
void RuntimeServices::RunMotions() { lv6::RunMotions(); }
void RuntimeServices::StartScreenRecording() { lv6::StartScreenRecording(); }
void RuntimeServices::ScreenRecorderStep() { lv6::RecordScreenFrame(); }
void RuntimeServices::FinishScreenRecording() { lv6::FinishScreenRecording(); }

// Entries count from 1 and the arrays from 0, hence the minus one: list 106, entry 2 gives "Stop
// ". The trailing space is part of the word, as a media name follows it.
std::string RuntimeServices::GetVocabularyString(std::int16_t list, std::int16_t entry) {
    static constexpr const char* kPlaceholders[] = {"#ScreenName", "#SequenceName", "#Date",
                                                    "#Time",       "#LongDate",     "#LongTime"};
    // The words the sound channels put before a media name.
    static constexpr const char* kSoundWords[] = {"Start ", "Stop "};
    constexpr std::int16_t kSoundWordList = 106;
    // The bounds 2 here and 6 below are the array lengths written out, so a word added to either
    // array needs its bound raised too.
    if (list == kSoundWordList && entry >= 1 && entry <= 2) return kSoundWords[entry - 1];
    // Also catches a sound entry out of range, such as 0 or 3, which then yields an empty string.
    if (list != kPlaceholderList || entry < 1 || entry > 6) return {};
    return kPlaceholders[entry - 1];
}

// A string_view need not end in a zero byte, which strtod requires, so the text is copied first.
// Parsing stops at the first character that does not fit: "12+3" gives 12, not 15, and "abc" gives
// 0.
double RuntimeServices::EvalNumericExpr(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

void RuntimeServices::RenderScreenToWorld(const Offscreen& work, std::uint16_t screenId) {
    RenderScreenStandIn(work, screenId);
}
void RuntimeServices::RestoreUndoSnapshot() { lv6::RestoreUndoSnapshot(); }

// The reference names whichever object is installed at the time of the call; one kept across
// SetRuntimeServices still names the earlier object.
RuntimeServices& Services() { return *g_services; }

// Ownership stays with the caller, so the object must outlive its installation. StartScenario and
// StopScenario hold one reference throughout while their helpers ask again, so a swap in the
// middle would split the work between two objects.
void SetRuntimeServices(RuntimeServices* services) { g_services = services ? services : &g_defaultServices; }

}  // namespace lv6
