#pragma once
// Where the runtime calls work that later parts of the player provide:
// opening and composing screens, the event queue and named events, media,
// sound, MIDI, motion path tables, downloads, the screen recorder, the
// rich-edit and browser windows of objects, the script engine's
// vocabularies and registries, the window skin and the undo snapshot. Each
// call does nothing by default; the part that provides it installs its own
// implementation (tests install a recording one).

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/region.h"

namespace lv6 {

class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // --- Screens, events and the queue ---
    virtual void OpenScreen(std::int16_t /*screenIndex*/, std::uint8_t /*dropNamedEvents*/) {}
    virtual void ComposeAndShowScreen(std::int16_t /*screenIndex*/, std::int16_t /*effect*/, std::int16_t /*duration*/,
                                      std::uint8_t /*option*/) {}
    // Repaints a rectangle of the current screen into the scene offscreen.
    virtual void RedrawScreenRect(const tbx::Rect& /*rect*/) {}
    virtual void RunNamedEventCommands(std::string_view /*name*/) {}
    virtual void PostEvent(std::uint8_t /*repeat*/, std::uint16_t /*kind*/, std::int16_t /*objectIndex*/,
                           std::string_view /*name*/, std::int16_t /*delay*/, std::uint8_t /*repost*/,
                           std::int32_t /*param1*/, std::int32_t /*param2*/, const tbx::Point* /*point*/) {}
    virtual void ResetEventQueue() {}
    virtual void ClearScreenHistory() {}
    virtual void StartRunClocks() {}

    // --- Media runtime ---
    virtual void InitMediaRuntime() {}
    virtual void DisposeMediaRuntime() {}
    virtual void ReleaseScreenMediaSlots(std::uint8_t /*keep*/) {}
    virtual void ReleaseObjectMediaSlot(std::int16_t /*objectIndex*/) {}
    virtual void StartDownloadQueue() {}
    virtual void StopDownloadQueue(std::uint8_t /*downloadFlag*/) {}

    // --- Sound, MIDI, motion path tables, recorder ---
    virtual void InitSoundChannels() {}
    virtual void TerminateSoundChannels() {}
    virtual void OpenNoteAllocator() {}
    virtual void CloseNoteAllocator() {}
    virtual void ClearPathMotionTable() {}
    virtual void FreeAllPathTables() {}
    virtual void StartScreenRecording() {}

    // --- Windows of text and HTML objects ---
    // The creation's result, kept by the instance builder.
    virtual std::int32_t CreateTextControl(std::int16_t /*mediaIndex*/, std::uint16_t /*objectId*/,
                                           std::uint8_t /*controller*/) {
        return 0;
    }
    virtual std::int32_t CreateHtmlObjectWindow(std::int16_t /*mediaIndex*/, std::int16_t /*objectIndex*/,
                                                std::uint8_t /*controller*/) {
        return 0;
    }
    virtual void DestroyTextControls() {}
    virtual void DestroyHtmlObjectWindows() {}

    // --- Script engine ---
    virtual void InitScriptVocabulary() {}
    virtual void ClearArrayTable() {}
    virtual void DeleteScriptLists() {}
    virtual void ClearListIdTable() {}
    virtual void ClearDatabaseTables() {}

    // --- Window skin and undo ---
    // Draws the skin over the whole current port (a scene offscreen).
    virtual void DrawWindowSkin() {}
    // With snapshots on, the lists saved at run start come back.
    virtual void RestoreUndoSnapshot() {}
};

RuntimeServices& Services();
// Null puts the do-nothing default back.
void SetRuntimeServices(RuntimeServices* services);

}  // namespace lv6
