#include "player/shell/player_interface.h"

#include <string_view>

#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/plain_reader.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/xml_import.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/run_control.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/region.h"

namespace lv6 {

void* PlayerNativeWindow = nullptr;
void* PlayerInstance = nullptr;
tbx::GrafPtr DebugPort = nullptr;

namespace {

// The caller's port while an entry point runs: one slot for all of them.
tbx::GrafPtr g_savedPort = nullptr;
tbx::RgnHandle g_prepareRegion = nullptr;
std::string g_preparedName;
std::string g_preparedFourthText;
// What C_Player_EasyPrepare found in the document, for the Easy start.
tbx::Rect g_easyRect;
std::int16_t g_easyDepth = 32;

// A host's zero-terminated text, at most `length` characters of it.
std::string BoundedText(const char* text, std::size_t length) {
    if (!text) return {};
    std::size_t n = 0;
    while (n < length && text[n]) ++n;
    return std::string(text, n);
}

// Keeps the caller's port in the slot and makes the player port current for
// the call; the caller's port is current again when the call returns.
class PlayerPortCall {
public:
    PlayerPortCall() {
        g_savedPort = tbx::GetPort();
        SetPortWindowPort(PlayerPort);
    }
    ~PlayerPortCall() { tbx::SetPort(g_savedPort); }
    PlayerPortCall(const PlayerPortCall&) = delete;
    PlayerPortCall& operator=(const PlayerPortCall&) = delete;
};

tbx::Rect DocumentRect() { return tbx::Rect{0, 0, TheScenario.DocumentHeight, TheScenario.DocumentWidth}; }

}  // namespace

const std::string& PreparedName() { return g_preparedName; }
const std::string& PreparedFourthText() { return g_preparedFourthText; }
bool PrepareRegionLive() { return g_prepareRegion != nullptr; }

void ResetPlayerInterface() {
    g_savedPort = nullptr;
    tbx::DisposeRgn(g_prepareRegion);
    g_prepareRegion = nullptr;
    g_preparedName.clear();
    g_preparedFourthText.clear();
    g_easyRect = tbx::Rect{};
    g_easyDepth = 32;
    PlayerNativeWindow = nullptr;
    PlayerInstance = nullptr;
    DebugPort = nullptr;
}

}  // namespace lv6

using namespace lv6;

extern "C" {

unsigned char C_Event_DebugKeyboard(char character, short modifiers) {
    if (DebugMode) Services().DebugWindowKey(character, modifiers);
    C_Event_Keyboard(character, modifiers);
    return 1;
}

unsigned char C_Event_DebugMouseDown() {
    if (DebugMode) Services().DebugWindowMouseDown();
    return 1;
}

unsigned char C_Event_DebugUpdate(const tbx::Rect* rect) {
    if (DebugMode && rect) Services().RedrawDebugRect(*rect);
    return 1;
}

unsigned char C_Event_Keyboard(char character, short modifiers) {
    PlayerPortCall call;
    return HandleKeyboard(static_cast<std::uint8_t>(character), modifiers) ? 1 : 0;
}

unsigned char C_Event_MouseDown() {
    PlayerPortCall call;
    HandleMouseDown();
    return 1;
}

unsigned char C_Event_MouseDownRight() {
    PlayerPortCall call;
    HandleRightMouseDown();
    return 1;
}

unsigned char C_Event_MouseMove() {
    PlayerPortCall call;
    HandleMouseMove();
    return 1;
}

unsigned char C_Event_MouseUp() {
    PlayerPortCall call;
    HandleMouseUp();
    return 1;
}

unsigned char C_Event_MouseUpRight() {
    PlayerPortCall call;
    HandleRightMouseUp();
    return 1;
}

unsigned char C_Event_Update(const tbx::Rect* rect) {
    PlayerPortCall call;
    // The rectangle only says what to validate: the scene is shown whole.
    if (PlayerPort) {
        ShowSceneRect(tbx::Rect{0, 0, SceneHeight, SceneWidth});
        SetPortWindowPort(PlayerPort);
    }
    RuntimeServices& services = Services();
    services.InvalidateTextControls();
    services.UpdateTextControls();
    services.InvalidateHtmlObjectWindows();
    services.UpdateHtmlObjectWindows();
    services.DrawMovieControllers();
    if (rect) ValidWindowRect(PlayerPort, *rect);
    return 1;
}

unsigned char C_Player_EasyFileLoading(tbx::FSSpec* document, unsigned char xmlFlag, unsigned char xmlOpenDialog) {
    PlayerPortCall call;
    // One scratch region for the program, emptied rather than made again.
    if (!ScratchRegion) ScratchRegion = tbx::NewRgn();
    tbx::SetEmptyRgn(ScratchRegion);
    LocateProgramFolder();
    CreateSnapshotFile();
    PlayerMode = 1;
    tbx::FSSpec spec;
    if (xmlFlag) {
        if (document) spec = *document;
        const bool imported = ImportXmlScenario(spec, xmlOpenDialog != 0);
        if (document) *document = spec;
        return imported ? 1 : 0;
    }
    if (document) {
        spec = *document;
    } else if (ChooseDocumentFile(spec) != 1) {
        // A link document is not fetched here.
        return 0;
    }
    NewScenario(false);
    if (!ReadPlainScenario(spec)) return 0;
    DocumentOpen = 1;
    DocumentHasFile = 1;
    // The readers take the skin's settings, not its picture: the program
    // loads that once it has pointed the media at the data folder, which a
    // host's document does not do.
    PlayerShell().ReloadWindowSkin();
    return 1;
}

unsigned char C_Player_EasyInitialise(tbx::GrafPort* port, void* deviceContext, void* window, void* instance,
                                      unsigned char screenDepthFlag) {
    g_easyRect = DocumentRect();
    return C_Player_Initialize(port, deviceContext, window, instance, instance, screenDepthFlag, &g_easyRect,
                               g_easyDepth, nullptr);
}

unsigned char C_Player_EasyPrepare(tbx::Rect* outRect) {
    DocumentModeByte = TheScenario.Header[6];
    g_easyRect = DocumentRect();
    if (outRect) *outRect = g_easyRect;
    g_easyDepth = TheScenario.DocumentDepth;
    tbx::FSSpec folderSpec;
    std::string folder;
    GetProgramFolder(folderSpec, folder);
    // The Easy rectangle gets the previous scene size from it; the start
    // makes it again from the document.
    return C_Player_Prepare(nullptr, folder.c_str(), "", "", 0, 1, 0, &g_easyRect, 0);
}

unsigned char C_Player_EasyTerminate() {
    const unsigned char answer = C_Player_Terminate(0, 1);
    DeleteSnapshotFile();
    return answer;
}

unsigned char C_Player_Idle(lv6::EventRecord* event, char* /*textBuffer*/) {
    int answer = 0;
    {
        PlayerPortCall call;
        if (event) CurrentEvent = *event;
        answer = PlayerIdle();
    }
    if (DebugMode) Services().DrawDebugWindow(0);
    return answer ? 1 : 0;
}

unsigned char C_Player_Initialize(tbx::GrafPort* port, void* deviceContext, void* window, void* instance,
                                  void* /*secondInstance*/, unsigned char screenDepthFlag,
                                  const tbx::Rect* sceneRect, short depth, tbx::GrafPort* debugPort) {
    PlayerDC = static_cast<tbx::HDC>(deviceContext);
    PlayerNativeWindow = window;
    PlayerInstance = instance;
    SceneDepth = depth;
    ScenePixelFormat = ScenePixelFormatForDepth(depth);
    PlayerPort = port;
    // The runtime invalidates and draws through the window's port.
    PlayerWindow = port;
    DebugPort = debugPort;

    SetPortWindowPort(PlayerPort);
    SceneRect = sceneRect ? *sceneRect : tbx::Rect{};
    SceneWidth = static_cast<std::int16_t>(SceneRect.right - SceneRect.left);
    SceneHeight = static_cast<std::int16_t>(SceneRect.bottom - SceneRect.top);

    InitPlayerGraphics();

    g_savedPort = tbx::GetPort();
    SetPortWindowPort(PlayerPort);
    const bool started = StartScenario(ScenarioStartScreen(), 0, screenDepthFlag);
    tbx::SetPort(g_savedPort);

    // A quit asked for while the first screen opened is dropped; a start
    // refused for want of offscreens keeps its own, so the run ends.
    if (started) QuitRequested = 0;

    if (DebugMode) Services().InitDebugWindow();
    return 1;
}

unsigned char C_Player_MCEvent(lv6::EventRecord* event) {
    PlayerPortCall call;
    if (event) {
        const EventRecord copy = *event;
        Services().DispatchMovieControllerEvent(copy.bytes.data());
    }
    return 1;
}

unsigned char C_Player_Prepare(tbx::FSSpec* /*document*/, const char* moduleFolder, const char* name,
                               const char* fourthText, unsigned char keepMediaSpecs, unsigned char urlMedia,
                               unsigned char debug, tbx::Rect* outRect, unsigned char screenRecording) {
    PlayerPortCall call;
    ModuleFolderPath = BoundedText(moduleFolder, kModuleFolderLength);
    g_preparedName = BoundedText(name, kPreparedNameLength);
    g_preparedFourthText = BoundedText(fourthText, kFourthTextLength);
    KeepMediaSpecs = keepMediaSpecs;
    UrlMediaMode = urlMedia;
    DebugMode = debug;
    ScreenRecording = screenRecording;

    if (outRect) *outRect = tbx::Rect{0, 0, SceneHeight, SceneWidth};

    // A preparation without its termination leaves no region behind.
    tbx::DisposeRgn(g_prepareRegion);
    g_prepareRegion = tbx::NewRgn();
    return 1;
}

unsigned char C_Player_SendMessage(const char* message) {
    PlayerPortCall call;
    PostEvent(0, kEventNamed, -1, BoundedText(message, 30), 0, 0, 0, 0, nullptr);
    return 1;
}

unsigned char C_Player_Terminate(unsigned char closing, unsigned char downloadFlag) {
    PlayerPortCall call;
    RuntimeServices& services = Services();
    if (ScreenRecording) services.FinishScreenRecording();
    StopScenario(closing, downloadFlag);
    tbx::DisposeRgn(g_prepareRegion);
    g_prepareRegion = nullptr;
    ReleasePlayerGraphics();
    PlayerPort = nullptr;
    if (DebugMode) services.DisposeDebugWindow();
    services.PlayerTerminateHook();
    return 1;
}

void C_Player_TextHideSelection() { Services().HideTextSelections(); }

void C_Player_TextMouseDown() { Services().TextControlsMouseDown(); }

}  // extern "C"
