#include "player/shell/player_interface.h"

extern "C" {
unsigned char C_Event_DebugKeyboard(char, short) { return 1; }
unsigned char C_Event_DebugMouseDown() { return 1; }
unsigned char C_Event_DebugUpdate(const tbx::Rect*) { return 1; }
unsigned char C_Event_Keyboard(char, short) { return 1; }
unsigned char C_Event_MouseDown() { return 1; }
unsigned char C_Event_MouseDownRight() { return 1; }
unsigned char C_Event_MouseMove() { return 1; }
unsigned char C_Event_MouseUp() { return 1; }
unsigned char C_Event_MouseUpRight() { return 1; }
unsigned char C_Event_Update(const tbx::Rect*) { return 1; }
unsigned char C_Player_EasyFileLoading(tbx::FSSpec*, unsigned char, unsigned char) { return 0; }
unsigned char C_Player_EasyInitialise(tbx::GrafPort*, void*, void*, void*, unsigned char) { return 1; }
unsigned char C_Player_EasyPrepare(tbx::Rect*) { return 1; }
unsigned char C_Player_EasyTerminate() { return 1; }
unsigned char C_Player_Idle(lv6::EventRecord*, char*) { return 1; }
unsigned char C_Player_Initialize(tbx::GrafPort*, void*, void*, void*, void*, unsigned char, const tbx::Rect*, short,
                                  tbx::GrafPort*) {
    return 1;
}
unsigned char C_Player_MCEvent(lv6::EventRecord*) { return 1; }
unsigned char C_Player_Prepare(tbx::FSSpec*, const char*, const char*, const char*, unsigned char, unsigned char,
                               unsigned char, tbx::Rect*, unsigned char) {
    return 1;
}
unsigned char C_Player_SendMessage(const char*) { return 1; }
unsigned char C_Player_Terminate(unsigned char, unsigned char) { return 1; }
void C_Player_TextHideSelection() {}
void C_Player_TextMouseDown() {}
}
