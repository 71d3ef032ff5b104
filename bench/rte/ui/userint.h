#pragma once
// The engine's user-interface services: panels loaded from resource files,
// control values and attributes, the user-event queue, popups, mouse and
// screen, graphs, canvases and printing.
//
// Texts in and out are the program's Windows-1252 bytes. Handles are
// positive; failures return the negative UIE_* codes of ui_constants.h and
// leave outputs untouched.

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/ui_constants.h"

// ---- Panels -----------------------------------------------------------------
// Loads panel `panel` of `resourceFile` ("FenGen.uir" -> panels/FenGen/03.ui
// for panel 3) as a child of `parent` (0: a window of its own). The panel
// starts hidden. Returns its handle.
int LoadPanel(int parent, const std::string& resourceFile, int panel);
// A blank panel with a title, position and client size.
int NewPanel(int parent, const std::string& title, int top, int left, int height, int width);
int DisplayPanel(int panel);
// Shows the panel as a modal popup: until it is hidden or discarded, only
// its events (and those of its child panels) are delivered; timer ticks go on.
int InstallPopup(int panel);
// Ends the modality of the topmost popup (or of all when `all` is non-zero)
// without hiding it.
int RemovePopup(int all);
int HidePanel(int panel);
// Discards the panel and its child panels. An invalid handle (0 included)
// changes nothing and returns UIE_BAD_PANEL_HANDLE.
int DiscardPanel(int panel);
// Position of the panel's frame: on the screen, or in its parent's client
// area. VAL_AUTO_CENTER in either coordinate centres it on that axis.
int SetPanelPos(int panel, int top, int left);
int SetActivePanel(int panel);
// The panel the user works in, 0 when none.
int GetActivePanel();
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel);

int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const std::string& value);
int SetPanelAttribute(int panel, int attribute, const char* value);
int GetPanelAttribute(int panel, int attribute, int* value);
int GetPanelAttribute(int panel, int attribute, std::string* value);

// ---- Control values ------------------------------------------------------------
// Numeric controls coerce into [minimum, maximum]; an integer numeric rounds
// a double to the nearest integer. Text controls take text only.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const std::string& value);
int SetCtrlVal(int panel, int control, const char* value);
template <std::integral T>
    requires(!std::same_as<T, int> && !std::same_as<T, bool>)
int SetCtrlVal(int panel, int control, T value) { return SetCtrlVal(panel, control, static_cast<int>(value)); }

// Numbers convert between int and double (rounding to the nearest); a 16-bit
// read (a switch) clamps. A text read into a fixed buffer is cut to fit,
// terminating zero included.
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, short* value);
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, std::string* value);
int GetCtrlValText(int panel, int control, char* buffer, std::size_t size);
template <std::size_t N>
int GetCtrlVal(int panel, int control, char (&buffer)[N]) { return GetCtrlValText(panel, control, buffer, N); }

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttribute(int panel, int control, int attribute, std::string* value);

// Replaces the whole text of a text box (or of any text control).
int ResetTextBox(int panel, int control, const std::string& text);
// Shows a picture file in a picture control; "" clears it.
int DisplayImageFile(int panel, int control, const std::string& fileName);

// ---- Events --------------------------------------------------------------------
// Processes what the window system has pending, runs the callbacks of the
// events that came in, and returns the oldest commit event (EVENT_COMMIT)
// with its panel and control, or the oldest close request (EVENT_CLOSE, with
// its panel and control 0) that the panel callback did not swallow by
// returning non-zero. With waitMode 0 it returns 0 at once when none is
// pending; otherwise it waits for one.
//
// A request to close a panel (the window manager's close, Alt-F4, the close
// box, Escape on a dialog-type panel) never hides or discards it: it only
// becomes EVENT_CLOSE, and the program decides. A request on a panel behind
// a modal popup or dialog, or on a dimmed panel, is dropped (the popup in
// the way comes forward).
int GetUserEvent(int waitMode, int* panel, int* control);
// Runs callbacks until a callback calls QuitUserInterface; returns its code.
int RunUserInterface();
// Ends the innermost RunUserInterface; outside of one it does nothing.
void QuitUserInterface(int code);
int SuspendTimerCallbacks();
int ResumeTimerCallbacks();
// Between two turns that found nothing to deliver, GetUserEvent (in either
// wait mode), RunUserInterface and the layer's dialogs rest until the user
// acts, a timer control ticks, or the earliest instant asked for here comes
// (seconds on Timer()'s scale), a quarter of a second at most. A turn that
// wrote to a board (a serial port or the CAN card) rests only a millisecond:
// a loop that shows live readings is paced by the boards' answers.
void WakeEventLoopAt(double timerSeconds);
// Lets pending drawing reach the screen; runs no callback.
void ProcessDrawEvents();

// ---- Popups --------------------------------------------------------------------
int MessagePopup(const std::string& title, const std::string& message);
// 1 for yes, 0 for no.
int ConfirmPopup(const std::string& title, const std::string& message);
// Up to three buttons (an empty label leaves the button out); returns the
// number of the button pressed (GENERIC_POPUP_BUTTON1..3). Enter and Escape
// answer with the given buttons (GENERIC_POPUP_NO_CTRL: no answer). A non-null
// `response` shows a text field whose text is cut to maxResponseLength.
int GenericMessagePopup(const std::string& title, const std::string& message, const std::string& button1,
                        const std::string& button2, const std::string& button3, std::string* response,
                        int maxResponseLength, int buttonAlignment, int activeControl, int enterButton,
                        int escapeButton);
// A file dialog. `fileSpec` is the proposed name ("*.dyn"), `typeList` the
// filters ("*.dyn;*.txt"), `buttonLabel` a FILE_BUTTON_* code. Returns
// FILE_NONE_SELECTED (cancelled), FILE_EXISTING_SELECTED or FILE_NEW_SELECTED,
// with the path chosen, as the system has it (a name typed in another case
// is the file of that name). A save asks before it replaces a file: the
// one the writer finds (rte::FileReplaced), named as the system has it.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& fileSpec, const std::string& typeList,
                    const std::string& title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, std::string* path);
// The names of the files a save writes with the one chosen (a curve's text
// table), from the chosen one's name.
using FilesSavedWith = std::function<std::vector<std::string>(const std::string& chosen)>;
// The same, for a save that writes those files too: its question names
// every one of them that it would replace.
int FileSelectPopup(const std::string& defaultDirectory, const std::string& fileSpec, const std::string& typeList,
                    const std::string& title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, std::string* path, const FilesSavedWith& savedWith);

// ---- Mouse and screen -------------------------------------------------------------
int SetWaitCursor(int on);
int GetWaitCursorState();
int SetMouseCursor(int cursor);
int GetMouseCursor(int* cursor);
// The mouse relative to the control's top-left corner, the button states
// (1 pressed) and the keyboard modifiers; any output may be null.
int GetRelativeMouseState(int panel, int control, int* x, int* y, int* leftButton, int* rightButton,
                          int* keys);
int GetScreenSize(int* height, int* width);

// ---- Graphs ------------------------------------------------------------------------
// Plots `count` points of two arrays (VAL_INTEGER, VAL_SHORT_INTEGER,
// VAL_FLOAT or VAL_DOUBLE each); returns the plot handle.
int PlotXY(int panel, int control, const void* xArray, const void* yArray, int count, int xType, int yType,
           int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color);
// VAL_ALL_PLOTS deletes every plot.
int DeleteGraphPlot(int panel, int control, int plot, int refresh);
int RefreshGraph(int panel, int control);
int SetPlotAttribute(int panel, int control, int plot, int attribute, int value);
int GetPlotAttribute(int panel, int control, int plot, int attribute, int* value);
int SetAxisScalingMode(int panel, int control, int axis, int mode, double minimum, double maximum);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* minimum, double* maximum);
// Cursors are numbered from 1. Setting a cursor by coordinates snaps it to
// the nearest point of the visible plots.
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int SetGraphCursorIndex(int panel, int control, int cursor, int plot, int index);
int GetGraphCursorIndex(int panel, int control, int cursor, int* plot, int* index);

// ---- Canvases ------------------------------------------------------------------------
struct Rect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool operator==(const Rect&) const = default;
};
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
Rect MakeRect(int top, int left, int height, int width);
Point MakePoint(int x, int y);
// The whole canvas, for CanvasClear.
inline constexpr Rect VAL_ENTIRE_OBJECT{0, 0, VAL_TO_EDGE, VAL_TO_EDGE};

int CanvasStartBatchDraw(int panel, int control);
int CanvasEndBatchDraw(int panel, int control);
int CanvasClear(int panel, int control, Rect area);
int CanvasDrawLine(int panel, int control, Point start, Point end);
int CanvasDrawRect(int panel, int control, Rect rect, int drawMode);
int CanvasDrawOval(int panel, int control, Rect rect, int drawMode);
// Angles in tenths of a degree, 0 at 3 o'clock, counter-clockwise.
int CanvasDrawArc(int panel, int control, Rect rect, int beginAngle, int arcAngle, int drawMode);
int CanvasDrawPoly(int panel, int control, int count, const Point points[], int wrap, int drawMode);
int CanvasDrawText(int panel, int control, const std::string& text, const std::string& font, Rect rect,
                   int alignment);
int CanvasDrawTextAtPoint(int panel, int control, const std::string& text, const std::string& font,
                          Point anchor, int alignment);
// The colour of one pixel of the canvas picture.
int CanvasGetPixel(int panel, int control, Point pixel, int* color);

// ---- Printing ------------------------------------------------------------------------
int SetPrintAttribute(int attribute, int value);
int SetPrintAttributeEx(int attribute, int value);
int GetPrintAttribute(int attribute, int* value);
// Prints the panel; a non-empty file name prints into that PDF file. With
// askDialog non-zero the print dialog comes first (UIE_CANCELLED when the
// user cancels it).
// A PDF file is written whole or not at all.
int PrintPanel(int panel, const std::string& fileName, int scaling, int scope, int askDialog);
// The PDF file the last PrintPanel could not write (native name) and why,
// an errno; 0 when it wrote it or printed on paper.
int GetPrintFileError(std::string* fileName);

// Saves the picture of the panel's client area, child panels included, into
// an image file whose format follows its extension (".png", ".bmp", ".jpg").
// A window shown on a real screen is taken from the screen.
int SavePanelPicture(int panel, const std::string& fileName);

// A readable text of a UIE_* code.
const char* GetUIErrorString(int error);
