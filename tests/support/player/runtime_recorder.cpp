#include "support/player/runtime_recorder.h"

#include <algorithm>

namespace lv6test {
namespace {

std::string N(long v) { return std::to_string(v); }

std::string R(const tbx::Rect& r) { return N(r.top) + "," + N(r.left) + "," + N(r.bottom) + "," + N(r.right); }

}  // namespace

RuntimeRecorder::RuntimeRecorder() { lv6::SetRuntimeServices(this); }

RuntimeRecorder::~RuntimeRecorder() {
    if (&lv6::Services() == this) lv6::SetRuntimeServices(nullptr);
}

std::size_t RuntimeRecorder::CountOf(std::string_view call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> RuntimeRecorder::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

int RuntimeRecorder::IndexOf(std::string_view call) const {
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

void RuntimeRecorder::OpenScreen(std::int16_t screenIndex, std::uint8_t dropNamedEvents) {
    Note("OpenScreen " + N(screenIndex) + " " + N(dropNamedEvents));
    if (onOpenScreen) onOpenScreen(screenIndex, dropNamedEvents);
}
void RuntimeRecorder::ComposeAndShowScreen(std::int16_t screenIndex, std::int16_t effect, std::int16_t duration,
                                           std::uint8_t option) {
    Note("ComposeAndShowScreen " + N(screenIndex) + " " + N(effect) + " " + N(duration) + " " + N(option));
}
void RuntimeRecorder::RedrawScreenRect(const tbx::Rect& rect) { Note("RedrawScreenRect " + R(rect)); }
void RuntimeRecorder::RunNamedEventCommands(std::string_view name) {
    Note("RunNamedEventCommands " + std::string(name));
    if (onNamedEvent) onNamedEvent(name);
}
void RuntimeRecorder::PostEvent(std::uint8_t repeat, std::uint16_t kind, std::int16_t objectIndex,
                                std::string_view name, std::int16_t delay, std::uint8_t repost, std::int32_t param1,
                                std::int32_t param2, const tbx::Point* point) {
    std::string call = "PostEvent " + N(kind) + " " + N(objectIndex);
    if (!name.empty()) call += " \"" + std::string(name) + "\"";
    if (repeat || delay || repost || param1 || param2)
        call += " r" + N(repeat) + " d" + N(delay) + " p" + N(repost) + " " + N(param1) + "," + N(param2);
    if (point) call += " @" + N(point->v) + "," + N(point->h);
    Note(std::move(call));
}
void RuntimeRecorder::ResetEventQueue() { Note("ResetEventQueue"); }
void RuntimeRecorder::ClearScreenHistory() { Note("ClearScreenHistory"); }
void RuntimeRecorder::StartRunClocks() { Note("StartRunClocks"); }
void RuntimeRecorder::InitMediaRuntime() { Note("InitMediaRuntime"); }
void RuntimeRecorder::DisposeMediaRuntime() { Note("DisposeMediaRuntime"); }
void RuntimeRecorder::ReleaseScreenMediaSlots(std::uint8_t keep) { Note("ReleaseScreenMediaSlots " + N(keep)); }
void RuntimeRecorder::ReleaseObjectMediaSlot(std::int16_t objectIndex) {
    Note("ReleaseObjectMediaSlot " + N(objectIndex));
}
void RuntimeRecorder::StartDownloadQueue() { Note("StartDownloadQueue"); }
void RuntimeRecorder::StopDownloadQueue(std::uint8_t downloadFlag) { Note("StopDownloadQueue " + N(downloadFlag)); }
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
void RuntimeRecorder::ClearDatabaseTables() { Note("ClearDatabaseTables"); }
void RuntimeRecorder::DrawWindowSkin() {
    Note("DrawWindowSkin");
    if (onDrawWindowSkin) onDrawWindowSkin();
}
void RuntimeRecorder::RestoreUndoSnapshot() { Note("RestoreUndoSnapshot"); }

}  // namespace lv6test
