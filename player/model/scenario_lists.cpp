// The scenario as a whole: the program-wide value, and every list made,
// emptied and freed together. Apart from scenario.cpp, so that the
// scenario's globals need no record kind.

#include "player/model/command_records.h"
#include "player/model/define_lines.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"

namespace lv6 {

// Defined here because building and destroying the lists needs the complete record types, which
// scenario.h only names.
Scenario TheScenario;

// This body assigns neither the header, the file path nor the changed flag; ResetScenarioState is
// what replaces the whole value.
void NewScenario(bool addDefaultStyle) {
    SeedRandom(static_cast<std::uint32_t>(TickCount()));
    InitLayerList();
    ModelLists().InitMediaList();
    InitVariableList();
    InitStyleList(addDefaultStyle);
    ModelLists().InitCommandList();
    InitObjectList(true);
    SceneRuntime().ClearThumbnailCache();
    // Screens and sequences are refused while their tables are unallocated, so a reader can add
    // them only after this call and InitSequenceList.
    InitScreenList();
    InitPathList();
    InitStringList();
    ModelLists().InitScriptList();
    InitSequenceList();
    PlayerShell().ClearSceneAuxList();
    TheScenario.DocumentWidth = PlayerSettings.Get(settings::DocumentWidth);
    TheScenario.DocumentHeight = PlayerSettings.Get(settings::DocumentHeight);
    // Settings of a damaged file keep the default size.
    if (!IsDocumentSizeSane(TheScenario.DocumentWidth, TheScenario.DocumentHeight)) {
        // Both sides are replaced together: 800 by -1 becomes 640 by 480, not 800 by 480.
        TheScenario.DocumentWidth = 640;
        TheScenario.DocumentHeight = 480;
    }
    TheScenario.DocumentDepth = PlayerSettings.Get(settings::DocumentDepth);
    TheScenario.StartScreenId = 0;
    ModelLists().CreateUndoFile();
}

// Windows are closed before the lists are freed, while the records they may show still exist. The
// front editing window is closed whatever the flag says.
void DisposeScenario(bool closeEditingWindows) {
    Authoring().CloseFrontEditingWindow();
    if (closeEditingWindows) {
        Authoring().KeepEditingWindowsShown();
        Authoring().CloseEditingWindows();
        PlayerShell().CloseSceneWindow();
    }
    DisposeLayerList();
    ModelLists().DisposeMediaList();
    DisposeVariableList();
    DisposeStyleList();
    ModelLists().DisposeCommandList();
    DisposeObjectList();
    DisposeScreenList();
    SceneRuntime().ClearThumbnailCache();
    DisposePathList();
    DisposeStringList();
    ModelLists().DisposeScriptList();
    DisposeSequenceList();
    PlayerShell().ClearWindowSkin();
    ModelLists().DeleteUndoFile();
    PlayerShell().ClearSceneAuxList();
    Authoring().DisposeIconLists();
}

void ResetScenarioState() {
    // Assigning a fresh value releases the old lists' storage and puts the last indexes back to
    // -1. The window skin and the define lines are not members of it, so they are reset by calls
    // of their own.
    TheScenario = Scenario{};
    InitWindowSkin();
    ClearDefineLines();
}

}  // namespace lv6
