#pragma once
// A recording implementation of the runtime's services: each call is noted
// as its name and arguments ("ShowMediaMovie 2") and otherwise does what
// the default does. It installs itself while it lives. A test may set hooks
// to act on a call or to answer for the script engine.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/runtime/runtime_services.h"

namespace lv6test {

class RuntimeRecorder : public lv6::RuntimeServices {
public:
    RuntimeRecorder();
    ~RuntimeRecorder() override;
    RuntimeRecorder(const RuntimeRecorder&) = delete;
    RuntimeRecorder& operator=(const RuntimeRecorder&) = delete;

    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    std::size_t CountOf(std::string_view call) const;
    bool Called(std::string_view call) const { return CountOf(call) > 0; }
    // Calls whose text starts with the prefix, in order.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    // Index of the first call equal to `call`, -1 when absent.
    int IndexOf(std::string_view call) const;

    // Run after the call is noted, when set.
    std::function<void()> onDrawWindowSkin;
    // The script engine's answer (-1 when unset).
    std::function<std::int16_t(std::uint16_t, std::int16_t, std::int16_t, std::int16_t, std::string_view)>
        onRunScript;
    bool debugWindowOpen = false;
    // Calls made every turn are counted, not noted.
    int soundIdles = 0, midiServices = 0, movieIdles = 0, motionSteps = 0, downloadIdles = 0, recorderSteps = 0;
    int idleTimings = 0;
    std::int32_t textControlResult = 1;
    std::int32_t htmlWindowResult = 1;

    void StartDownloadQueue() override;
    void StopDownloadQueue(std::uint8_t downloadFlag) override;
    void EndScriptDownload() override;
    void InitSoundChannels() override;
    void TerminateSoundChannels() override;
    void OpenNoteAllocator() override;
    void CloseNoteAllocator() override;
    void ClearPathMotionTable() override;
    void FreeAllPathTables() override;
    void StartScreenRecording() override;
    std::int32_t CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId, std::uint8_t controller) override;
    std::int32_t CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex,
                                        std::uint8_t controller) override;
    void DestroyTextControls() override;
    void DestroyHtmlObjectWindows() override;
    void InitScriptVocabulary() override;
    void ClearArrayTable() override;
    void DeleteScriptLists() override;
    void ClearListIdTable() override;
    void DrawWindowSkin() override;
    void RestoreUndoSnapshot() override;
    void DownloadIdle() override { ++downloadIdles; }
    void ShowMediaMovie(std::int16_t instanceIndex) override;
    void HideMediaMovie(std::int16_t instanceIndex) override;
    void DrawMediaMovieController(std::int16_t instanceIndex) override;
    void MovieIdle() override { ++movieIdles; }
    void DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) override;
    void TrackDial(std::int16_t instanceIndex) override;
    void UpdateDialLook(std::int16_t objectIndex) override;
    void DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                  const tbx::Rect& rect) override;
    void ScreenRecorderStep() override { ++recorderSteps; }
    void SoundIdle() override { ++soundIdles; }
    void ServiceMidiNotes() override { ++midiServices; }
    void RunMotions() override { ++motionSteps; }
    void ShowObjectWindows(std::int16_t instanceIndex) override;
    void RefreshObjectWindows(const tbx::Rect& rect) override;
    void UpdateTextControl(std::int16_t objectIndex) override;
    void UpdateHtmlObjectWindow(std::int16_t objectIndex) override;
    void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) override;
    std::int16_t RunScript(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                           std::int16_t eventKind, std::string_view eventName) override;
    bool DebugWindowOpen() override;
    void ResetDebugWindowForScreen() override;
    void TraceCommandInDebugWindow(std::string_view name) override;
    void BeginIdleTiming() override { ++idleTimings; }
    void EndIdleTiming() override {}
    void DrawDebugWindow(std::uint8_t flag) override;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace lv6test
