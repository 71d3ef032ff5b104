/*
 * Turns service calls from the runtime into lines of text that a test can count, search and
 * compare by position. The constructor makes the object the current services and the destructor
 * takes it out again. In between, the noting overrides append to one shared list in the order the
 * runtime calls them, and the query methods read that list. Text is matched exactly, so a test
 * must spell a call just as the override builds it: name, then arguments separated by single
 * spaces.
 */
#include "support/player/runtime_recorder.h"

#include <algorithm>

namespace lv6test {
namespace {

// Widening to long makes a std::uint8_t print as a number, not as a character: a flag of 1 gives
// "1".
std::string N(long v) { return std::to_string(v); }

// The order is top, left, bottom, right, with no spaces, so a rectangle stays one argument in the
// line: top 10, left 20, bottom 30, right 60 gives "10,20,30,60".
std::string R(const tbx::Rect& r) { return N(r.top) + "," + N(r.left) + "," + N(r.bottom) + "," + N(r.right); }

}  // namespace

RuntimeRecorder::RuntimeRecorder() { lv6::SetRuntimeServices(this); }

RuntimeRecorder::~RuntimeRecorder() {
    // Only the recorder still installed removes itself. If another was installed later, that one
    // stays in place when this one dies. An earlier recorder is not put back, since null is
    // passed.
    if (&lv6::Services() == this) lv6::SetRuntimeServices(nullptr);
}

// The whole line must match, arguments included: "ShowMediaMovie" does not count "ShowMediaMovie
// 2".
std::size_t RuntimeRecorder::CountOf(std::string_view call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> RuntimeRecorder::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    // compare stops at the end of a shorter line, which then differs from the prefix and is left
    // out. The prefix is plain text, so "TrackDial 1" also finds "TrackDial 12"; an empty prefix
    // returns every line.
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// Meant for checking order by comparing two indexes. An absent call gives -1, which is less than
// any real index, so check for presence as well before relying on "less than".
int RuntimeRecorder::IndexOf(std::string_view call) const {
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

void RuntimeRecorder::StartDownloadQueue() { Note("StartDownloadQueue"); }
void RuntimeRecorder::StopDownloadQueue(std::uint8_t downloadFlag) { Note("StopDownloadQueue " + N(downloadFlag)); }
void RuntimeRecorder::EndScriptDownload() { Note("EndScriptDownload"); }
void RuntimeRecorder::InitSoundChannels() { Note("InitSoundChannels"); }
void RuntimeRecorder::TerminateSoundChannels() { Note("TerminateSoundChannels"); }
void RuntimeRecorder::OpenNoteAllocator() { Note("OpenNoteAllocator"); }
void RuntimeRecorder::CloseNoteAllocator() { Note("CloseNoteAllocator"); }
void RuntimeRecorder::ClearPathMotionTable() { Note("ClearPathMotionTable"); }
void RuntimeRecorder::FreeAllPathTables() { Note("FreeAllPathTables"); }
void RuntimeRecorder::StartScreenRecording() { Note("StartScreenRecording"); }
std::int32_t RuntimeRecorder::CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId,
                                                std::uint8_t controller) {
    Note("CreateTextControl " + N(mediaIndex) + " " + N(objectId) + " " + N(controller));
    // The test picks this answer through the field; the arguments have no effect on it.
    return textControlResult;
}
std::int32_t RuntimeRecorder::CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex,
                                                     std::uint8_t controller) {
    Note("CreateHtmlObjectWindow " + N(mediaIndex) + " " + N(objectIndex) + " " + N(controller));
    return htmlWindowResult;
}
void RuntimeRecorder::DestroyTextControls() { Note("DestroyTextControls"); }
void RuntimeRecorder::DestroyHtmlObjectWindows() { Note("DestroyHtmlObjectWindows"); }
void RuntimeRecorder::InitScriptVocabulary() { Note("InitScriptVocabulary"); }
void RuntimeRecorder::ClearArrayTable() { Note("ClearArrayTable"); }
void RuntimeRecorder::DeleteScriptLists() { Note("DeleteScriptLists"); }
void RuntimeRecorder::ClearListIdTable() { Note("ClearListIdTable"); }
void RuntimeRecorder::DrawWindowSkin() {
    Note("DrawWindowSkin");
    // The note comes first, so calls the hook itself causes stand after "DrawWindowSkin" in the
    // list.
    if (onDrawWindowSkin) onDrawWindowSkin();
}
void RuntimeRecorder::RestoreUndoSnapshot() { Note("RestoreUndoSnapshot"); }
void RuntimeRecorder::ShowMediaMovie(std::int16_t instanceIndex) { Note("ShowMediaMovie " + N(instanceIndex)); }
void RuntimeRecorder::HideMediaMovie(std::int16_t instanceIndex) { Note("HideMediaMovie " + N(instanceIndex)); }
void RuntimeRecorder::DrawMediaMovieController(std::int16_t instanceIndex) {
    Note("DrawMediaMovieController " + N(instanceIndex));
}
void RuntimeRecorder::DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) {
    Note("DrawMediaPlaceholder " + N(mediaIndex) + " " + N(objectIndex) + " " + R(rect));
}
void RuntimeRecorder::TrackDial(std::int16_t instanceIndex) { Note("TrackDial " + N(instanceIndex)); }
void RuntimeRecorder::UpdateDialLook(std::int16_t objectIndex) { Note("UpdateDialLook " + N(objectIndex)); }
void RuntimeRecorder::DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                               const tbx::Rect& rect) {
    Note("DrawDial " + N(instanceIndex) + " " + N(mediaIndex) + " " + N(objectId) + " " + R(rect));
}
void RuntimeRecorder::ShowObjectWindows(std::int16_t instanceIndex) { Note("ShowObjectWindows " + N(instanceIndex)); }
void RuntimeRecorder::RefreshObjectWindows(const tbx::Rect& rect) { Note("RefreshObjectWindows " + R(rect)); }
void RuntimeRecorder::UpdateTextControl(std::int16_t objectIndex) { Note("UpdateTextControl " + N(objectIndex)); }
void RuntimeRecorder::UpdateHtmlObjectWindow(std::int16_t objectIndex) {
    Note("UpdateHtmlObjectWindow " + N(objectIndex));
}
void RuntimeRecorder::DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) {
    Note("DrawHtmlPlaceholder " + N(mediaIndex) + " " + N(objectIndex) + " " + R(rect));
}
std::int16_t RuntimeRecorder::RunScript(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                                        std::int16_t eventKind, std::string_view eventName) {
    // The quotes keep an empty event name visible: script 7, command 0, object 3, event kind 2 and
    // no name give RunScript 7 0 3 2 "".
    Note("RunScript " + N(scriptId) + " " + N(commandIndex) + " " + N(objectIndex) + " " + N(eventKind) + " \"" +
         std::string(eventName) + "\"");
    // Without a hook the answer is -1 for every script; with one, the hook receives the arguments
    // unchanged and its result goes back to the runtime.
    return onRunScript ? onRunScript(scriptId, commandIndex, objectIndex, eventKind, eventName) : -1;
}
// Answers from the field and leaves no note, so asking does not show up in the list.
bool RuntimeRecorder::DebugWindowOpen() { return debugWindowOpen; }
void RuntimeRecorder::ResetDebugWindowForScreen() { Note("ResetDebugWindowForScreen"); }
void RuntimeRecorder::TraceCommandInDebugWindow(std::string_view name) {
    Note("TraceCommandInDebugWindow " + std::string(name));
}
// PlayerIdleEntry passes 0 in debug mode, which is noted as "DrawDebugWindow 0".
void RuntimeRecorder::DrawDebugWindow(std::uint8_t flag) { Note("DrawDebugWindow " + N(flag)); }

}  // namespace lv6test
