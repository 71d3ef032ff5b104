#pragma once
// Where the runtime calls work that later parts of the player provide:
// movies, dials, sound, MIDI, motions, downloads, the screen recorder, the
// rich-edit and browser windows of objects, the script engine, the debug
// window, the window skin and the undo snapshot. Each
// call does nothing by default; the part that provides it installs its own
// implementation (tests install a recording one).

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/region.h"

namespace lv6 {

struct Offscreen;

class RuntimeServices {
public:
    virtual ~RuntimeServices() = default;

    // --- Media runtime beyond still pictures ---
    // The download queue's and the script download's own by default.
    virtual void StartDownloadQueue();
    virtual void StopDownloadQueue(std::uint8_t downloadFlag);
    virtual void DownloadIdle();
    virtual void EndScriptDownload();
    // Direct-to-screen movies of instances, their controllers: the
    // defaults are the movie runtime's own (tests record them instead).
    virtual void ShowMediaMovie(std::int16_t instanceIndex);
    virtual void HideMediaMovie(std::int16_t instanceIndex);
    virtual void DrawMediaMovieController(std::int16_t instanceIndex);
    virtual void MovieIdle();
    // The placeholder of an object whose media cannot be shown (the
    // media handlers' own by default).
    virtual void DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect);
    // A panorama's view: node, pan, tilt and field of view (-32767 leaves
    // one unchanged), added to the current ones when relative.
    virtual void SetVRView(std::int16_t mediaIndex, std::int32_t node, float pan, float tilt, float fieldOfView,
                           std::uint8_t relative);
    // Dials.
    virtual void TrackDial(std::int16_t instanceIndex);
    virtual void UpdateDialLook(std::int16_t objectIndex);
    virtual void DrawDial(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                          const tbx::Rect& rect);

    // --- Sound, MIDI, motion path tables, recorder ---
    // Sound channels and MIDI notes: the defaults are the runtime's own.
    virtual void InitSoundChannels();
    virtual void TerminateSoundChannels();
    virtual void OpenNoteAllocator();
    virtual void CloseNoteAllocator();
    // Path point tables and the motion turn: the defaults are the
    // runtime's own.
    virtual void ClearPathMotionTable();
    virtual void FreeAllPathTables();
    // The screen recorder: the defaults are the runtime's own.
    virtual void StartScreenRecording();
    virtual void ScreenRecorderStep();
    virtual void SoundIdle();
    // Volume, balance and elapsed time of the channel playing the media;
    // all -1 (65535) when none does.
    virtual void GetSoundState(std::uint16_t mediaId, std::int16_t& volume, std::int16_t& balance,
                               std::int16_t& time);
    virtual void ServiceMidiNotes();
    virtual void RunMotions();

    // --- Windows of text and HTML objects ---
    // The runtime's rich-edit controls and browser panes by default.
    // The creation's result, kept by the instance builder.
    virtual std::int32_t CreateTextControl(std::int16_t mediaIndex, std::uint16_t objectId, std::uint8_t controller);
    virtual std::int32_t CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex,
                                                std::uint8_t controller);
    virtual void DestroyTextControls();
    virtual void DestroyHtmlObjectWindows();
    // The object's rich-edit and browser windows made visible.
    virtual void ShowObjectWindows(std::int16_t instanceIndex);
    // Those that meet the rectangle repainted.
    virtual void RefreshObjectWindows(const tbx::Rect& rect);
    virtual void UpdateTextControl(std::int16_t objectIndex);
    virtual void UpdateHtmlObjectWindow(std::int16_t objectIndex);
    // Nothing in the runtime: the authoring painters provide it.
    virtual void DrawHtmlPlaceholder(std::int16_t /*mediaIndex*/, std::int16_t /*objectIndex*/,
                                     const tbx::Rect& /*rect*/) {}
    // The frame around a screen thumbnail drawn at the rectangle: false
    // leaves it to the runtime's plain stand-in.
    virtual bool DrawScreenThumbnailFrame(const tbx::Rect& /*thumbnail*/, std::uint16_t /*screenId*/) {
        return false;
    }
    // A paint of the player window: every control and pane invalidated and
    // repainted, then the movie controllers drawn.
    virtual void InvalidateTextControls();
    virtual void UpdateTextControls();
    virtual void InvalidateHtmlObjectWindows();
    virtual void UpdateHtmlObjectWindows();
    virtual void DrawMovieControllers();
    // The host's event handed to the movie controllers (16 bytes).
    virtual void DispatchMovieControllerEvent(const void* eventRecord);
    virtual void HideTextSelections();
    virtual void TextControlsMouseDown();
    virtual void OnTextLinkClick(std::int32_t rangeStart, std::int32_t rangeEnd);

    // --- Script engine ---
    // -1: nothing more; -2: load the scenario of ScenarioLoadRequest; else
    // the screen to go to.
    virtual std::int16_t RunScript(std::uint16_t /*scriptId*/, std::int16_t /*commandIndex*/,
                                   std::int16_t /*objectIndex*/, std::int16_t /*eventKind*/,
                                   std::string_view /*eventName*/) {
        return -1;
    }
    // Runs one statement sent by another player, alone: the running
    // script's program counter, pending error and PendingTransition are
    // saved before and put back after. Until the script engine provides it
    // a statement is acknowledged and not run.
    virtual void ExecuteStatement(std::string_view /*statement*/) {}
    // The running script runs no further line (its current line 65535).
    virtual void StopScriptLines() {}
    virtual void InitScriptVocabulary() {}
    virtual void ClearArrayTable() {}
    virtual void DeleteScriptLists() {}
    // What the script statements keep for one run: data files a script
    // left open, the database (its file closed, its table emptied), the
    // table search position, the message name, a window drag.
    virtual void ResetScriptRunState() {}
    virtual void ClearListIdTable() {}
    // Entry `entry` (from 1) of the script vocabulary's word list `list`.
    // Until the engine's vocabulary is installed: the text placeholders
    // (list 136), the sound event words (list 106) and nothing else.
    virtual std::string GetVocabularyString(std::int16_t list, std::int16_t entry);
    // The value of a string expression of the script language; until the
    // engine is installed the text as it stands.
    virtual std::string EvalStringExpr(std::string_view text) { return std::string(text); }
    // The value of a numeric expression; until the engine is installed a
    // plain number (its leading number, 0 when none).
    virtual double EvalNumericExpr(std::string_view text);

    // --- Debug window of the player shell ---
    virtual bool DebugWindowOpen() { return false; }
    virtual void ResetDebugWindowForScreen() {}
    virtual void TraceCommandInDebugWindow(std::string_view /*name*/) {}
    virtual void BeginIdleTiming() {}
    virtual void EndIdleTiming() {}
    // Non-zero draws at once; else at most every 30 ticks.
    virtual void DrawDebugWindow(std::uint8_t /*flag*/) {}
    virtual void InitDebugWindow() {}
    virtual void DisposeDebugWindow() {}
    virtual void DebugWindowMouseDown() {}
    virtual void DebugWindowKey(char /*character*/, std::int16_t /*modifiers*/) {}
    virtual void RedrawDebugRect(const tbx::Rect& /*rect*/) {}

    // --- End of a run ---
    virtual void FinishScreenRecording();
    virtual void PlayerTerminateHook() {}

    // --- Screen thumbnails ---
    // The screen rendered into the working offscreen (port rectangle the
    // document plus 200 pixels all round): by default the runtime's own
    // drawing of its objects, in place of the edit view's stage renderer.
    virtual void RenderScreenToWorld(const Offscreen& work, std::uint16_t screenId);

    // --- Window skin and undo ---
    // Draws the skin over the whole current port (a scene offscreen).
    virtual void DrawWindowSkin() {}
    // With snapshots on, the lists saved at run start come back (the
    // model's undo file by default).
    virtual void RestoreUndoSnapshot();
};

RuntimeServices& Services();
// Null puts the do-nothing default back.
void SetRuntimeServices(RuntimeServices* services);

}  // namespace lv6
