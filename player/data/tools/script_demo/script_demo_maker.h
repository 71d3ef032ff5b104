#pragma once
// A scenario that shows the object and screen statements at work, for a
// person to play and for the tests to drive with clicks. Two screens of one
// sequence, each a title, a one-line explanation, a stage panel and a
// column of buttons; every button runs a script, most as object scripts
// (a mouse-up section), "Show the tile" and "Back" as script commands.
//
// "Objects": the tile is hidden and shown through a dissolve, moved and
// slid back home; "Light next lamp" walks the three lamps in a loop of
// object tests; "Next screen" saves the screen in the history and turns
// the page to "Screens".
// "Screens": a box is made and coloured, copied beside itself and both are deleted;
// "Make a screen" makes "Made by a script", puts a note and a copy of
// "Back" (with its command) on it and goes there; "Drawing" goes to the
// third screen; "Back" returns through the history, or to "Objects" when
// the history is empty.
// "Drawing": "Paint the canvas" paints into the canvas picture with the
// pen and pixel by pixel, "Draw on window" draws with the pen straight
// on the window and keeps it in the scene, "Save the window" writes the
// window to drawing.bmp beside the scenario; "Menus" goes to the fourth
// screen; "Back" goes to "Screens".
// "Menus": "Pick a colour" shows the popup menu of colours.txt (with a
// submenu) and paints the swatch in the colour chosen; a click on the city
// asks for a city's name in an input box over it; "Look it up" finds the
// city in the table cities.txt and says its country; "Start the clock"
// posts a message repeating every second, which counts the seconds, until
// "Stop the clock"; "Back" stops the clock and goes to "Drawing".
//
// The buttons and the shapes are plain objects painted in their back
// colour, the texts are text objects; the files beside the scenario are
// the dissolve's description, the canvas picture, the menu file and the
// table under Data/.

#include <cstdint>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"

namespace lv6demo {

inline constexpr int kSceneWidth = 640;
inline constexpr int kSceneHeight = 480;

// 0xRRGGBB
inline constexpr std::uint32_t kObjectsBackground = 0x1E3A5F;
inline constexpr std::uint32_t kScreensBackground = 0x1D4E3C;
inline constexpr std::uint32_t kObjectsStage = 0x2B4F7C;
inline constexpr std::uint32_t kScreensStage = 0x2A6650;
inline constexpr std::uint32_t kButtonColor = 0x3B6FB6;
inline constexpr std::uint32_t kButtonFrame = 0xA9C4E8;
inline constexpr std::uint32_t kTileColor = 0xF2B632;
inline constexpr std::uint32_t kSocketColor = 0x1A2D47;
inline constexpr std::uint32_t kLampColor = 0x7CD86A;
// What "Make a box" colours the box with: 240, 120, 48 of 255.
inline constexpr std::uint32_t kBoxColor = 0xF07830;
inline constexpr std::uint32_t kTitleColor = 0xFFFFFF;
inline constexpr std::uint32_t kExplanationColor = 0xD5E2F0;
inline constexpr std::uint32_t kDrawingBackground = 0x4A2E5C;
inline constexpr std::uint32_t kDrawingStage = 0x5E3D74;
inline constexpr std::uint32_t kCanvasColor = 0xFFFFFF;
// What the drawing scripts draw with.
inline constexpr std::uint32_t kPictureRectColor = 0x285AC8;
inline constexpr std::uint32_t kPixelLineColor = 0x00A050;
inline constexpr std::uint32_t kPenLineColor = 0xFFD23C;
inline constexpr std::uint32_t kPenOvalColor = 0xE63C3C;
inline constexpr std::uint32_t kMenusBackground = 0x2F4A3A;
inline constexpr std::uint32_t kMenusStage = 0x3E5F4B;
inline constexpr std::uint32_t kSwatchColor = 0x808080;
inline constexpr std::uint32_t kFieldColor = 0xFFFFFF;
// The colours of the menu's items 1, 2, 3, 5 and 6 (4 is a separator).
inline constexpr std::uint32_t kMenuColours[7] = {0, 0xDC3232, 0x3CAA50, 0x325ADC, 0, 0xF08C28, 0x8C3CB4};

// Screen names and ids; the third screen is made while playing.
inline constexpr const char* kObjectsScreen = "Objects";
inline constexpr const char* kScreensScreen = "Screens";
inline constexpr const char* kMadeScreen = "Made by a script";
inline constexpr const char* kDrawingScreen = "Drawing";
inline constexpr std::uint16_t kObjectsScreenId = 1;
inline constexpr std::uint16_t kScreensScreenId = 2;
inline constexpr std::uint16_t kDrawingScreenId = 3;
inline constexpr const char* kMenusScreen = "Menus";
inline constexpr std::uint16_t kMenusScreenId = 4;

// Names of the objects the scripts act on.
inline constexpr const char* kTile = "Tile";
inline constexpr const char* kLampNames[3] = {"Lamp1", "Lamp2", "Lamp3"};
inline constexpr const char* kBox = "Box";
inline constexpr const char* kBoxCopy = "Box copy";
inline constexpr const char* kBackButton = "Back";
inline constexpr const char* kBackAgain = "Back again";
inline constexpr const char* kNote = "Note";
// The effect media of the dissolves, and what the scripts ask of them.
inline constexpr const char* kDissolve = "Dissolve";
inline constexpr std::uint32_t kDissolveEffect = 0x64736C76;  // 'dslv'
inline constexpr int kDissolveTicks = 30;
inline constexpr int kSlideSteps = 30;

// Places in the scene (top, left, bottom, right).
inline constexpr lv6write::TestRect kStage{104, 30, 450, 430};
inline constexpr lv6write::TestRect kTileHome{140, 60, 200, 120};
// Where "Move the tile" puts its top left corner.
inline constexpr int kTileMovedLeft = 330;
inline constexpr int kTileMovedTop = 140;
inline constexpr lv6write::TestRect kLampRects[3] = {
    {300, 60, 340, 100}, {300, 130, 340, 170}, {300, 200, 340, 240}};
// The box "Make a box" makes and where its copy goes.
inline constexpr lv6write::TestRect kBoxRect{130, 60, 220, 180};
inline constexpr lv6write::TestRect kBoxCopyRect{130, 220, 220, 340};
// The note on the screen made while playing.
inline constexpr lv6write::TestRect kNoteRect{40, 30, 80, 610};
// The canvas picture on "Drawing", what "Draw in the picture" paints in it
// (picture coordinates) and what "Draw on the window" draws (window
// coordinates), all as top, left, bottom, right.
inline constexpr lv6write::TestRect kCanvasRect{130, 250, 250, 410};
inline constexpr lv6write::TestRect kPictureRect{10, 10, 50, 150};
inline constexpr int kPixelLineRow = 80;
inline constexpr int kPixelLineLeft = 20;
inline constexpr int kPixelLineRight = 140;
inline constexpr lv6write::TestRect kPenLine{300, 60, 306, 400};
inline constexpr lv6write::TestRect kPenOval{330, 120, 430, 300};
// The file "Save the window" writes beside the scenario, and the note shown
// once it is written.
inline constexpr const char* kDrawingFileName = "drawing.bmp";
inline constexpr lv6write::TestRect kSavedNoteRect{454, 30, 474, 610};
// "Menus": the swatch the menu colours, the city field (the input box's
// object, showing the variable "city"), the answer of the look-up and the
// clock's count, and the point the menu is shown at.
inline constexpr lv6write::TestRect kSwatchRect{130, 60, 200, 180};
inline constexpr lv6write::TestRect kCityRect{240, 60, 266, 260};
inline constexpr lv6write::TestRect kAnswerRect{280, 60, 302, 420};
inline constexpr lv6write::TestRect kClockRect{340, 60, 362, 420};
inline constexpr int kMenuH = 470;
inline constexpr int kMenuV = 150;
inline constexpr const char* kSwatch = "Swatch";
inline constexpr const char* kCityField = "City";
inline constexpr const char* kAnswer = "Answer";
inline constexpr const char* kClock = "Clock";
inline constexpr const char* kFirstCity = "Lyon";

enum class DemoButton {
    HideTile,
    ShowTile,
    MoveTile,
    SlideTile,
    NextLamp,
    NextScreen,
    MakeBox,
    CopyBox,
    DeleteBoxes,
    MakeScreen,
    Drawing,
    Back,
    DrawInPicture,
    DrawOnWindow,
    SaveWindow,
    Menus,
    DrawingBack,
    PickColour,
    LookUp,
    StartClock,
    StopClock,
    MenusBack
};
// The button's rectangle on its screen (the copy of "Back" lies where
// "Back" does), its label and its screen's id.
lv6write::TestRect ButtonRect(DemoButton button);
const char* ButtonLabel(DemoButton button);
std::uint16_t ButtonScreenId(DemoButton button);
// Centre of the button, (h, v).
inline int CentreH(const lv6write::TestRect& r) { return (r.left + r.right) / 2; }
inline int CentreV(const lv6write::TestRect& r) { return (r.top + r.bottom) / 2; }

// The files of the dissolve's description and of the canvas under Data/,
// and the scenario's.
std::string EffectFileName();
std::string CanvasFileName();
std::string MenuFileName();
std::string TableFileName();
// The menu file's and the table's bytes.
std::string MenuFileText();
std::string TableFileText();
inline constexpr const char* kScenarioFileName = "ScriptDemo.lvp";

// The scenario; media file sizes left 0.
lv6write::TestScenario ScriptDemoScenario();

// Writes <folder>/ScriptDemo.lvp and <folder>/Data/ (making the folders)
// as one set (tool_files.h): a failure or a stop leaves the scenario that
// was there with its files; false with the reason in `error`.
bool WriteScriptDemo(const std::string& folder, std::string& error);

}  // namespace lv6demo
