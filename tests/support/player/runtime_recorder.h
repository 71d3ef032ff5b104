#pragma once
// A recording implementation of the runtime's services: each call is noted
// as its name and arguments ("OpenScreen 2 1") and otherwise does what the
// default does. It installs itself while it lives. A test may set hooks to
// act on a call (a stand-in OpenScreen that builds the screen's instances).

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
    std::function<void(std::int16_t, std::uint8_t)> onOpenScreen;
    std::function<void(std::string_view)> onNamedEvent;
    std::function<void()> onDrawWindowSkin;
    std::int32_t textControlResult = 1;
    std::int32_t htmlWindowResult = 1;

    void OpenScreen(std::int16_t screenIndex, std::uint8_t dropNamedEvents) override;
    void ComposeAndShowScreen(std::int16_t screenIndex, std::int16_t effect, std::int16_t duration,
                              std::uint8_t option) override;
    void RedrawScreenRect(const tbx::Rect& rect) override;
    void RunNamedEventCommands(std::string_view name) override;
    void PostEvent(std::uint8_t repeat, std::uint16_t kind, std::int16_t objectIndex, std::string_view name,
                   std::int16_t delay, std::uint8_t repost, std::int32_t param1, std::int32_t param2,
                   const tbx::Point* point) override;
    void ResetEventQueue() override;
    void ClearScreenHistory() override;
    void StartRunClocks() override;
    void InitMediaRuntime() override;
    void DisposeMediaRuntime() override;
    void ReleaseScreenMediaSlots(std::uint8_t keep) override;
    void ReleaseObjectMediaSlot(std::int16_t objectIndex) override;
    void StartDownloadQueue() override;
    void StopDownloadQueue(std::uint8_t downloadFlag) override;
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
    void ClearDatabaseTables() override;
    void DrawWindowSkin() override;
    void RestoreUndoSnapshot() override;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace lv6test
