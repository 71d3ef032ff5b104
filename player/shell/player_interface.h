#pragma once
// The player's exported interface: 22 entry points with C linkage through
// which a host drives the engine. The shared library liblv6player exports
// exactly these (player_interface.map); the program links the same code.
//
// Each entry point except the debug and text ones saves the caller's
// current port in one slot, makes the player port current and puts the
// caller's port back before it returns (C_Player_Initialize leaves the
// player port current). The slot is single: entry points are not to be
// called from inside one another. One thread.
//
// Types are the toolbox's: Rect (four 16-bit values), the 16-byte event
// record, file specs, and ports, which a host makes with the toolbox's
// CreatePortAssociation and passes as opaque pointers; the device context,
// window and instance pointers are kept as given.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/runtime/player_state.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

extern "C" {

unsigned char C_Event_DebugKeyboard(char character, short modifiers);
unsigned char C_Event_DebugMouseDown();
unsigned char C_Event_DebugUpdate(const tbx::Rect* rect);
unsigned char C_Event_Keyboard(char character, short modifiers);
unsigned char C_Event_MouseDown();
unsigned char C_Event_MouseDownRight();
unsigned char C_Event_MouseMove();
unsigned char C_Event_MouseUp();
unsigned char C_Event_MouseUpRight();
unsigned char C_Event_Update(const tbx::Rect* rect);
unsigned char C_Player_EasyFileLoading(tbx::FSSpec* document, unsigned char xmlFlag, unsigned char xmlOpenDialog);
unsigned char C_Player_EasyInitialise(tbx::GrafPort* port, void* deviceContext, void* window, void* instance,
                                      unsigned char screenDepthFlag);
unsigned char C_Player_EasyPrepare(tbx::Rect* outRect);
unsigned char C_Player_EasyTerminate();
unsigned char C_Player_Idle(lv6::EventRecord* event, char* textBuffer);
unsigned char C_Player_Initialize(tbx::GrafPort* port, void* deviceContext, void* window, void* instance,
                                  void* secondInstance, unsigned char screenDepthFlag, const tbx::Rect* sceneRect,
                                  short depth, tbx::GrafPort* debugPort);
unsigned char C_Player_MCEvent(lv6::EventRecord* event);
unsigned char C_Player_Prepare(tbx::FSSpec* document, const char* moduleFolder, const char* name,
                               const char* fourthText, unsigned char keepMediaSpecs, unsigned char urlMedia,
                               unsigned char debug, tbx::Rect* outRect, unsigned char screenRecording);
unsigned char C_Player_SendMessage(const char* message);
unsigned char C_Player_Terminate(unsigned char closing, unsigned char downloadFlag);
void C_Player_TextHideSelection();
void C_Player_TextMouseDown();

}  // extern "C"

namespace lv6 {

// The rest of the host binding (player_state.h holds what the runtime
// reads). PlayerWindow is the port of the host's window, as the runtime
// invalidates and draws through it; the window itself, as the host gave it
// to C_Player_Initialize, is kept here for child windows.
extern void* PlayerNativeWindow;
extern void* PlayerInstance;
// The debug window's port, null when there is none.
extern tbx::GrafPtr DebugPort;

// The longest texts C_Player_Prepare keeps; longer ones are cut.
inline constexpr std::size_t kModuleFolderLength = 511;
inline constexpr std::size_t kPreparedNameLength = 31;
inline constexpr std::size_t kFourthTextLength = 511;

// What C_Player_Prepare kept of its texts (cut to 511, 31 and 511
// characters), for the host binding's readers and for tests.
const std::string& PreparedName();
const std::string& PreparedFourthText();
// The region made by C_Player_Prepare still lives (C_Player_Terminate
// disposes of it, and of the one InitPlayerGraphics made).
bool PrepareRegionLive();
// Forgets what the entry points kept (the saved port, the Easy rectangle
// and depth, the prepared texts and region).
void ResetPlayerInterface();

}  // namespace lv6
