/*
 * Builds a scenario of four screens whose buttons run scripts, and writes it out with the data
 * files those scripts use. The tables hold the styles and the buttons, Builder turns them into
 * objects, strings, scripts and commands that refer to each other by id, and Build puts the
 * screens together in memory. WriteScriptDemo then measures the texts, stores the data files and
 * packs the scenario last. Scripts reach objects, media and variables by names inside plain
 * strings, which the C++ compiler does not check, so renaming one means changing the scripts as
 * well.
 */
#include "player/data/tools/script_demo/script_demo_maker.h"

#include <array>
#include <string_view>
#include <vector>

#include "player/data/tools/tool_files.h"
#include "player/data/tools/writer/effect_description_writer.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/gworld.h"

namespace lv6demo {

namespace {

using lv6write::TestRect;
using lv6write::WideColor;

// Command types, owners and triggers.
constexpr std::uint16_t kScriptCommand = 16;
// Types, triggers and ids are separate series of numbers: kObjectScript and kOnNamedEvent are both
// 26 without clashing, because one goes into a command's type and the other into its trigger.
constexpr std::uint16_t kObjectScript = 26;
constexpr std::uint16_t kOwnedByObject = 1;
constexpr std::uint16_t kOnMouseUp = 6;
constexpr std::uint16_t kEffectMedia = 7;
constexpr std::uint16_t kArrowCursor = 1;
constexpr std::uint16_t kHandCursor = 2;
constexpr std::uint16_t kSequenceId = 1;
// The media ids run from 1 to 4 with kCanvasId, kColoursId and kCitiesId. Build gives them to the
// entries and WriteScriptDemo finds the entries by them again, so no two may be equal.
constexpr std::uint16_t kDissolveId = 1;
constexpr std::uint16_t kCanvasId = 2;
constexpr std::uint16_t kPictureMedia = 1;
constexpr std::uint32_t kPngFileType = 0x504E4766;  // 'PNGf'
constexpr std::uint16_t kColoursId = 3;
constexpr std::uint16_t kCitiesId = 4;
constexpr std::uint16_t kTextMedia = 2;
constexpr std::uint32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr std::uint16_t kInputCommand = 27;
constexpr std::uint16_t kOnNamedEvent = 26;
// Variables of "Menus", past the ids of the system variables every scenario has.
enum : std::uint16_t { kChoiceVar = 201, kCityVar, kRowVar, kCountryVar, kSecondsVar, kClockRunningVar };


// The button column on the right of both screens.
constexpr int kButtonLeft = 460;
constexpr int kButtonRight = 610;
constexpr int kButtonTop = 110;
constexpr int kButtonHeight = 40;
constexpr int kButtonGap = 10;
// The label's box inside its button: the line's top below the button's.
constexpr int kLabelDrop = 11;
constexpr int kLabelInset = 6;

// The order is top, left, bottom, right: the title's box is 580 wide and 34 high.
constexpr TestRect kTitleRect{20, 30, 54, 610};
constexpr TestRect kExplanationRect{62, 30, 84, 610};
constexpr TestRect kLampCaptionRect{350, 60, 372, 240};

// One text style. The size is in points, which FitsOnOneLine turns into pixels; the id is what a
// string refers to and what the fit check searches for.
struct StyleSpec {
    std::uint16_t id;
    const char* name;
    std::uint16_t size;
    bool bold;
    std::int16_t alignment;
    std::uint32_t color;
};
enum : std::uint16_t { kTitleStyle = 1, kExplanationStyle = 2, kButtonStyle = 3, kCaptionStyle = 4, kFieldStyle = 5 };
constexpr StyleSpec kStyles[] = {
    {kTitleStyle, "Title", 20, true, 0, kTitleColor},
    {kExplanationStyle, "Explanation", 12, false, 0, kExplanationColor},
    {kButtonStyle, "Button", 12, true, 1, 0xFFFFFF},
    {kCaptionStyle, "Caption", 11, false, 0, kExplanationColor},
    {kFieldStyle, "Field", 14, false, 0, 0x202020},
};

// One button with its script. `row` is the place in the column and not the index in the table, so
// a column can have gaps: row 3 stays empty on the drawing screen and row 4 on the menus screen.
// The label serves as the name of the command too.
struct ButtonSpec {
    DemoButton button;
    std::uint16_t screenId;
    int row;
    const char* objectName;
    const char* label;
    bool scriptCommand;  // else an object script with a mouse-up section
    const char* script;  // lines without their section
};

// Lines end with a carriage return, as the script editor writes them.
const ButtonSpec kButtons[] = {
    {DemoButton::HideTile, kObjectsScreenId, 0, "Hide button", "Hide the tile", false,
     "Hide Tile, Dissolve, 30"},
    {DemoButton::ShowTile, kObjectsScreenId, 1, "Show button", "Show the tile", true, "Show Tile, Dissolve, 30"},
    {DemoButton::MoveTile, kObjectsScreenId, 2, "Move button", "Move the tile", false, "MoveObject Tile, 330, 140"},
    {DemoButton::SlideTile, kObjectsScreenId, 3, "Slide button", "Slide it home", false,
     "SlideObject Tile, 60, 140, 30"},
    // Each click lights the first lamp still dark; when all three are lit
    // they go out and the loop starts over, lighting the first again.
    {DemoButton::NextLamp, kObjectsScreenId, 4, "Lamp button", "Light next lamp", false,
     "StartLoop\r"
     "IfObject Lamp1, hidden\r"
     "Show Lamp1\r"
     "ExitLoop\r"
     "End\r"
     "IfObject Lamp2, hidden\r"
     "Show Lamp2\r"
     "ExitLoop\r"
     "End\r"
     "IfObject Lamp3, hidden\r"
     "Show Lamp3\r"
     "ExitLoop\r"
     "End\r"
     "Hide Lamp1\r"
     "Hide Lamp2\r"
     "Hide Lamp3\r"
     "EndLoop"},
    {DemoButton::NextScreen, kObjectsScreenId, 5, "Next button", "Next screen", false,
     "SaveScreenToStack\r"
     "GotoScreen Next, \"@book\", 40"},
    {DemoButton::MakeBox, kScreensScreenId, 0, "Box button", "Make a box", false,
     "CreateObject \"Box\", 60, 130, 120, 90\r"
     "SetObjectBackColor \"Box\", 240, 120, 48"},
    {DemoButton::CopyBox, kScreensScreenId, 1, "Copy button", "Copy the box", false,
     "DuplicateObject \"Box\", \"Box copy\", 1\r"
     "MoveObject \"Box copy\", 220, 130"},
    {DemoButton::DeleteBoxes, kScreensScreenId, 2, "Delete button", "Delete the boxes", false,
     "DeleteObject \"Box copy\"\r"
     "DeleteObject \"Box\""},
    // The new screen gets a note and a copy of "Back" with its command; a
    // second visit finds them made and only goes there.
    {DemoButton::MakeScreen, kScreensScreenId, 3, "Screen button", "Make a screen", false,
     "CreateNewScreen \"Made by a script\"\r"
     "CreateTextObject \"Note\", 30, 40, 580, 40, \"Made by a script\", "
     "\"This screen, its note and its button were made by a script.\"\r"
     "DuplicateObject \"Back\", \"Back again\", 0, \"Made by a script\"\r"
     "DuplicateObject \"Back label\", \"Back again label\", 1, \"Made by a script\"\r"
     "SaveScreenToStack\r"
     "GotoScreen \"Made by a script\""},
    {DemoButton::Drawing, kScreensScreenId, 4, "Drawing button", "Drawing", false, "GotoScreen \"Drawing\""},
    // With an empty history ReturnToStack lets the script go on.
    {DemoButton::Back, kScreensScreenId, 5, "Back", "Back", true,
     "ReturnToStack \"Dissolve\", 30\r"
     "GotoScreen \"Objects\", \"Dissolve\", 30"},
    // The pen draws into the canvas's picture until the target is set to
    // an object that is not there; the window shows the picture once the
    // screen is redrawn.
    {DemoButton::DrawInPicture, kDrawingScreenId, 0, "Canvas button", "Paint the canvas", false,
     "SelectDrawingTarget Canvas\r"
     "PenColor 40, 90, 200\r"
     "PaintRect 10, 10, 150, 50\r"
     "For i = 20, i < 140, i = i + 1\r"
     "SetPixel i, 80, 0, 160, 80\r"
     "SetPixel i, 81, 0, 160, 80\r"
     "EndFor\r"
     "SelectDrawingTarget None\r"
     "RefreshScreen"},
    // Straight on the window; SaveRect keeps it in the scene, so that it
    // survives the window being repainted.
    {DemoButton::DrawOnWindow, kDrawingScreenId, 1, "Window button", "Draw on window", false,
     "PenColor 255, 210, 60\r"
     "PenSize 6, 6\r"
     "MoveTo 60, 300\r"
     "LineTo 394, 300\r"
     "PenSize 1, 1\r"
     "PenColor 230, 60, 60\r"
     "PaintOval 120, 330, 300, 430\r"
     "SaveRect 30, 104, 430, 450"},
    // The note says what became of the picture: FileError holds the
    // save's result.
    {DemoButton::SaveWindow, kDrawingScreenId, 2, "Save button", "Save the window", false,
     "SendScreenTo file, ScenarioRootPath ++ \"drawing.bmp\", bmp\r"
     "Switch FileError\r"
     "Case 0:\r"
     "SetObjectText \"Saved note\", \"The window was saved as drawing.bmp beside the scenario.\"\r"
     "BreakSwitch\r"
     "Case -54:\r"
     "SetObjectText \"Saved note\", \"The window could not be saved as drawing.bmp: writing there is not permitted.\"\r"
     "BreakSwitch\r"
     "Case -46:\r"
     "SetObjectText \"Saved note\", \"The window could not be saved as drawing.bmp: the disk is write-protected.\"\r"
     "BreakSwitch\r"
     "Case -48:\r"
     "SetObjectText \"Saved note\", \"The window could not be saved as drawing.bmp: a folder has that name.\"\r"
     "BreakSwitch\r"
     "Case -34:\r"
     "SetObjectText \"Saved note\", \"The window could not be saved as drawing.bmp: the disk is full.\"\r"
     "BreakSwitch\r"
     "default:\r"
     "SetObjectText \"Saved note\", \"The window could not be saved as drawing.bmp (file error \" ++ FileError ++ \").\"\r"
     "EndSwitch\r"
     "Show \"Saved note\""},
    {DemoButton::Menus, kDrawingScreenId, 4, "Menus button", "Menus", false, "GotoScreen \"Menus\""},
    {DemoButton::DrawingBack, kDrawingScreenId, 5, "Drawing back", "Back", false, "GotoScreen \"Screens\""},
    // Items 1, 2, 3, then a separator (4), then 5 and 6 in the submenu.
    {DemoButton::PickColour, kMenusScreenId, 0, "Colour button", "Pick a colour", false,
     "CreateMenu Colours, choice, 470, 150\r"
     "If choice = 1\rSetObjectBackColor Swatch, 220, 50, 50\rEnd\r"
     "If choice = 2\rSetObjectBackColor Swatch, 60, 170, 80\rEnd\r"
     "If choice = 3\rSetObjectBackColor Swatch, 50, 90, 220\rEnd\r"
     "If choice = 5\rSetObjectBackColor Swatch, 240, 140, 40\rEnd\r"
     "If choice = 6\rSetObjectBackColor Swatch, 140, 60, 180\rEnd"},
    {DemoButton::LookUp, kMenusScreenId, 1, "Look-up button", "Look it up", false,
     "FindDBFileLine Cities, city, row, 0, True\r"
     "If row < 0\r"
     "SetObjectText Answer, city ++ \" is not in the table.\"\r"
     "Else\r"
     "GetDBFileString Cities, row, 1, country\r"
     "SetObjectText Answer, city ++ \" is in \" ++ country ++ \".\"\r"
     "End"},
    // One repeating message at a time; the one queued when it is stopped
    // still counts once.
    {DemoButton::StartClock, kMenusScreenId, 2, "Start button", "Start the clock", false,
     "If clockRunning = 0\r"
     "clockRunning = 1\r"
     "Message Tick, Clock, 60\r"
     "End"},
    {DemoButton::StopClock, kMenusScreenId, 3, "Stop button", "Stop the clock", false,
     "StopMessage Tick\r"
     "clockRunning = 0"},
    {DemoButton::MenusBack, kMenusScreenId, 5, "Menus back", "Back", false,
     "StopMessage Tick\r"
     "clockRunning = 0\r"
     "GotoScreen \"Drawing\""},
};

// Searches the table, so its order need not follow the enumeration. A button without an entry gets
// the first one's.
const ButtonSpec& SpecOf(DemoButton button) {
    for (const ButtonSpec& b : kButtons)
        if (b.button == button) return b;
    return kButtons[0];
}

TestRect RowRect(int row) {
    // Rows are 50 apart: row 0 spans 110 to 150 and row 5 spans 360 to 400.
    const int top = kButtonTop + row * (kButtonHeight + kButtonGap);
    return TestRect{static_cast<std::int16_t>(top), kButtonLeft, static_cast<std::int16_t>(top + kButtonHeight),
                    kButtonRight};
}

TestRect LabelRect(const TestRect& button) {
    // For row 0 this gives top 121, left 466, bottom 146 and right 604: the label has to fit in a
    // box 138 wide and 25 high.
    return TestRect{static_cast<std::int16_t>(button.top + kLabelDrop), static_cast<std::int16_t>(button.left + kLabelInset),
                    static_cast<std::int16_t>(button.bottom - 4), static_cast<std::int16_t>(button.right - kLabelInset)};
}

// Collects the scenario piece by piece. String, script and command ids are the length of their
// list plus one, so they run from 1 and stay unique only as long as entries are added at the end
// and none is removed. The references that Shape and Command return point into vectors: use them
// before the next entry joins the same list.
class Builder {
public:
    lv6write::TestScenario s;

    // A plain object painted in its back colour.
    lv6write::TestObject& Shape(const std::string& name, std::uint16_t screenId, const TestRect& r,
                                std::uint32_t color, bool active) {
        lv6write::TestObject o;
        o.name = name;
        // Objects have a counter of their own that runs on across the screens, so no two share an
        // id even where their names repeat.
        o.id = ++objectId_;
        o.ownerId = screenId;
        o.bounds = r;
        o.backColor = WideColor(color);
        // Both colours start alike; Text and Button set another foreground on the object they get
        // back.
        o.foreColor = WideColor(color);
        o.active = active ? 1 : 0;
        o.cursor = active ? kHandCursor : kArrowCursor;
        s.objects.push_back(o);
        return s.objects.back();
    }

    // A text object on the colour under it, out of the clicks' way.
    void Text(const std::string& name, std::uint16_t screenId, const TestRect& r, const std::string& text,
              std::uint16_t style, std::uint32_t under) {
        // Taken before the string is added: with an empty list it is 1, the place the string then
        // has, counting from 1.
        const auto stringId = static_cast<std::uint16_t>(s.strings.size() + 1);
        s.strings.push_back(lv6write::TestString{stringId, text, style});
        // The box is painted in `under`, so callers pass the colour of whatever it lies on;
        // another colour would show as a patch behind the words.
        lv6write::TestObject& o = Shape(name, screenId, r, under, false);
        o.hasText = 1;
        o.textId = stringId;
        o.foreColor = WideColor(0xFFFFFF);
        // Kept for WriteScriptDemo, which measures each text against the width and height of its
        // box before it writes anything.
        texts_.push_back({text, style, r.right - r.left, r.bottom - r.top});
    }

    // Adds two objects, the button and its label above it. Only the button is active, and it owns
    // the command.
    void Button(const ButtonSpec& b) {
        const TestRect r = RowRect(b.row);
        lv6write::TestObject& o = Shape(b.objectName, b.screenId, r, kButtonColor, true);
        o.foreColor = WideColor(kButtonFrame);
        o.frame = 1;
        // Copied now because Text adds an object, which may move the list's storage and leave `o`
        // pointing at nothing.
        const std::uint16_t owner = o.id;
        Text(std::string(b.objectName) + " label", b.screenId, LabelRect(r), b.label, kButtonStyle, kButtonColor);

        std::string text = b.script;
        // A script command's text is stored as it stands, while an object script needs its section
        // around it: the one line GotoScreen "Menus" becomes three, OnMouseUp, the line itself and
        // EndOn, with carriage returns between them.
        if (!b.scriptCommand) text = "OnMouseUp\r" + text + "\rEndOn";
        const std::uint16_t scriptId = Script(text);
        // Both types take the script's id as their first parameter, so the script has to be added
        // first. The returned reference is used at once to replace the name Command made up.
        Command(owner, b.scriptCommand ? kScriptCommand : kObjectScript, kOnMouseUp, "",
                {scriptId, 0, 0, -1, -1, 0, 0, 0, 0})
            .name = b.label;
    }

    // A command owned by the object, on the trigger (a named event's name
    // for a named trigger), named after its id until the caller names it.
    lv6write::TestCommand& Command(std::uint16_t ownerId, std::uint16_t type, std::uint16_t trigger,
                                   const std::string& eventName, std::array<std::int32_t, 9> params) {
        lv6write::TestCommand c;
        c.id = static_cast<std::uint16_t>(s.commands.size() + 1);
        c.name = "Command " + std::to_string(c.id);
        c.type = type;
        c.scope = kOwnedByObject;
        c.ownerId = ownerId;
        c.trigger = trigger;
        c.eventName = eventName;
        c.params = params;
        s.commands.push_back(c);
        // Stays good only until the next command is added, so a caller changes the entry straight
        // away.
        return s.commands.back();
    }
    std::uint16_t Script(const std::string& text) {
        const auto scriptId = static_cast<std::uint16_t>(s.scripts.size() + 1);
        s.scripts.push_back(lv6write::TestScript{scriptId, text});
        return scriptId;
    }

    // A text as it was placed, with the id of its style and the size of its box in pixels, for the
    // fit check.
    struct PlacedText {
        std::string text;
        std::uint16_t style;
        int width, height;
    };
    const std::vector<PlacedText>& texts() const { return texts_; }

private:
    // The id given out last; Shape raises it before using it, so the first object gets 1.
    std::uint16_t objectId_ = 0;
    std::vector<PlacedText> texts_;
};

lv6write::TestScreen Screen(const char* name, std::uint16_t id, std::uint32_t background) {
    lv6write::TestScreen screen;
    screen.name = name;
    screen.id = id;
    screen.sequenceId = kSequenceId;
    // Height comes before width here, since the order is top, left, bottom, right.
    screen.bounds = {0, 0, kSceneHeight, kSceneWidth};
    screen.background = WideColor(background);
    return screen;
}

void AddHeading(Builder& b, std::uint16_t screenId, const char* title, const char* explanation,
                std::uint32_t background) {
    // `background` has to be the screen's own colour, because Text paints the box with it.
    b.Text("Title", screenId, kTitleRect, title, kTitleStyle, background);
    b.Text("Explanation", screenId, kExplanationRect, explanation, kExplanationStyle, background);
}

Builder Build() {
    Builder b;
    // Another name for b.s, so what is set through `s` and what the Builder adds end up in the
    // same scenario.
    lv6write::TestScenario& s = b.s;
    s.header.version = 6005;
    s.header.startScreen = kObjectsScreenId;
    s.header.escapeQuits = 1;
    s.header.windowColor = WideColor(kObjectsBackground);
    s.width = kSceneWidth;
    s.height = kSceneHeight;
    s.depth = 32;
    s.sequences = {lv6write::TestSequence{"Tour", kSequenceId}};
    s.layers = {lv6write::TestLayer{1, "Base", 1, 0, 1}};
    s.screens = {Screen(kObjectsScreen, kObjectsScreenId, kObjectsBackground),
                 Screen(kScreensScreen, kScreensScreenId, kScreensBackground),
                 Screen(kDrawingScreen, kDrawingScreenId, kDrawingBackground),
                 Screen(kMenusScreen, kMenusScreenId, kMenusBackground)};

    lv6write::TestMedia canvas =
        lv6write::DataFolderMedia(kCanvasId, "Canvas picture", CanvasFileName(), kPictureMedia, kPngFileType);
    // Sized from kCanvasRect just as CanvasPicture sizes the file, so the media's bounds, the
    // picture and the object on the screen agree.
    canvas.bounds = {0, 0, static_cast<std::int16_t>(kCanvasRect.bottom - kCanvasRect.top),
                     static_cast<std::int16_t>(kCanvasRect.right - kCanvasRect.left)};
    // Assigns the whole list, so entries appended before this line would be lost; the menu and the
    // table are added further down.
    s.media = {lv6write::DataFolderMedia(kDissolveId, kDissolve, EffectFileName(), kEffectMedia), canvas};

    for (const StyleSpec& spec : kStyles) {
        lv6write::TestStyle st;
        st.name = spec.name;
        // FitsOnOneLine measures in Arial as well; a style in another font would need the check to
        // follow.
        st.fontName = "Arial";
        st.id = spec.id;
        st.size = spec.size;
        st.alignment = spec.alignment;
        st.color = WideColor(spec.color);
        st.objectColor = 0;
        st.antiAliased = 0;
        st.bold = spec.bold ? 1 : 0;
        s.styles.push_back(st);
    }

    // "Objects": what lies lowest is listed first.
    AddHeading(b, kObjectsScreenId, "Objects at work", "Each button on the right runs a script on the tile or the lamps.",
               kObjectsBackground);
    // The name is used again on the other three screens; the ids tell the objects apart.
    b.Shape("Stage", kObjectsScreenId, kStage, kObjectsStage, false);
    b.Text("Lamp caption", kObjectsScreenId, kLampCaptionRect, "Lamps", kCaptionStyle, kObjectsStage);
    // The sockets go in before the lamps and share their rectangles, so a hidden lamp leaves its
    // socket to be seen and a shown one covers it.
    for (int k = 0; k < 3; ++k)
        b.Shape("Socket" + std::to_string(k + 1), kObjectsScreenId, kLampRects[k], kSocketColor, false);
    // Hidden at first, which is what the lamp script looks for: the first click finds Lamp1
    // hidden, shows it and leaves the loop.
    for (int k = 0; k < 3; ++k) b.Shape(kLampNames[k], kObjectsScreenId, kLampRects[k], kLampColor, false).hidden = 1;
    // The scripts for moving and sliding the tile hold their positions as plain numbers, so
    // another kTileHome has to be carried into the "Slide it home" script by hand.
    b.Shape(kTile, kObjectsScreenId, kTileHome, kTileColor, false);

    // "Screens".
    AddHeading(b, kScreensScreenId, "Screens and new objects",
               "These buttons make, copy and delete boxes, and make a screen to visit.", kScreensBackground);
    b.Shape("Stage", kScreensScreenId, kStage, kScreensStage, false);

    // "Drawing".
    AddHeading(b, kDrawingScreenId, "Drawing with the pen",
               "The pen paints the canvas or draws on the window, and the window is saved.", kDrawingBackground);
    b.Shape("Stage", kDrawingScreenId, kStage, kDrawingStage, false);
    // The media id ties the object to the canvas picture; the paint script then picks the object
    // by its name as the target of the pen.
    b.Shape("Canvas", kDrawingScreenId, kCanvasRect, kCanvasColor, false).mediaId = kCanvasId;
    // The save script sets the wording for each result and then shows the note. The text given
    // here is the one the fit check measures; those the script sets later do not pass through it.
    b.Text("Saved note", kDrawingScreenId, kSavedNoteRect,
           "The window was saved as drawing.bmp beside the scenario.", kExplanationStyle, kDrawingBackground);
    // Text adds exactly one object, so the last in the list is the note just made.
    b.s.objects.back().hidden = 1;

    // "Menus".
    AddHeading(b, kMenusScreenId, "Menus, input and tables",
               "Pick a colour, type a city and look it up, or start the clock.", kMenusBackground);
    b.Shape("Stage", kMenusScreenId, kStage, kMenusStage, false);
    b.Shape(kSwatch, kMenusScreenId, kSwatchRect, kSwatchColor, false);
    b.Text("City caption", kMenusScreenId, {220, 60, 238, 420}, "Click the city below to type another.",
           kCaptionStyle, kMenusStage);
    b.Text(kCityField, kMenusScreenId, kCityRect, "#city", kFieldStyle, kFieldColor);
    lv6write::TestObject& city = b.s.objects.back();
    // Text makes its objects inactive, but here the field itself has to take the click that starts
    // the input.
    city.active = 1;
    city.cursor = kHandCursor;
    const std::uint16_t cityId = city.id;
    // The parameters carry the field's own id and the id of the variable that the look-up script
    // reads as `city`.
    b.Command(cityId, kInputCommand, kOnMouseUp, "", {1, cityId, kCityVar, 0, 0, 0, 0, 0, 0});
    b.Text(kAnswer, kMenusScreenId, kAnswerRect, "Look a city up to see its country.", kExplanationStyle,
           kMenusStage);
    b.Text(kClock, kMenusScreenId, kClockRect, "Seconds counted: 0", kExplanationStyle, kMenusStage);
    const std::uint16_t clockId = b.s.objects.back().id;
    // The start script sends Tick to the object named Clock, so the event name here, the section
    // in the script and the word in that message must be the same. The stop script does not reset
    // `seconds`, so a clock started again counts on from where it was.
    b.Command(clockId, kObjectScript, kOnNamedEvent, "Tick",
              {b.Script("OnMessage Tick\r"
                        "seconds = seconds + 1\r"
                        "SetObjectText Clock, \"Seconds counted: \" ++ seconds\r"
                        "EndOn"),
               0, 0, -1, -1, 0, 0, 0, 0});

    // The scripts name these entries: CreateMenu opens "Colours", and FindDBFileLine and
    // GetDBFileString read "Cities".
    s.media.push_back(lv6write::DataFolderMedia(kColoursId, "Colours", MenuFileName(), kTextMedia, kTextFileType));
    s.media.push_back(lv6write::DataFolderMedia(kCitiesId, "Cities", TableFileName(), kTextMedia, kTextFileType));
    const auto variable = [](std::uint16_t id, const char* name, const char* textValue) {
        lv6write::TestVariable v;
        v.id = id;
        v.name = name;
        v.textValue = textValue;
        // Looks at the first character: 1 for a variable that starts with a text, 0 for one whose
        // text is empty. The pointer must therefore not be null.
        v.valueType = textValue[0] ? 1 : 0;
        return v;
    };
    // These are the names the scripts use. `city` starts from kFirstCity, the others without a
    // text.
    s.variables = {variable(kChoiceVar, "choice", ""),     variable(kCityVar, "city", kFirstCity),
                   variable(kRowVar, "row", ""),           variable(kCountryVar, "country", ""),
                   variable(kSecondsVar, "seconds", ""),       variable(kClockRunningVar, "clockRunning", "")};

    // The buttons are added after the stages and other shapes, so on each screen they lie above
    // them.
    for (const ButtonSpec& spec : kButtons) b.Button(spec);
    return b;
}

// Whether the player draws the text on one line in its box: Arial at the
// style's size × 96 / 72 pixels, broken as the toolbox's DrawTextA does.
bool FitsOnOneLine(const Builder::PlacedText& t, std::string& error) {
    const StyleSpec* spec = nullptr;
    for (const StyleSpec& st : kStyles)
        if (st.id == t.style) spec = &st;
    if (!spec) return false;
    // Serves only to give a device context to measure with; nothing is painted into it, so its
    // size does not matter.
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, 8, 8), 32);
    tbx::HDC dc = tbx::GetPortHDC(world.get());
    if (!dc) return true;  // nothing to measure with: the layout stands
    // A negative height asks CreateFontA for the height of the characters and not of the whole
    // line cell. At 96 dots per inch 12 points give 16 pixels, and 20 points give 26.67, which
    // MulDiv rounds to 27.
    const int height = -tbx::MulDiv(spec->size, tbx::GetDeviceCaps(dc, tbx::LOGPIXELSY), 72);
    tbx::HFONT font = tbx::CreateFontA(height, 0, 0, 0, spec->bold ? tbx::FW_BOLD : tbx::FW_NORMAL, 0, 0, 0,
                                       tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS,
                                       tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH, "Arial");
    tbx::HGDIOBJ old = tbx::SelectObject(dc, font);
    // Far wider than two letters, so DrawTextA returns the height of a single line in this font.
    tbx::WinRect one{0, 0, 10000, 0};
    const int lineHeight = tbx::DrawTextA(dc, "Ag", 2, &one, tbx::DT_CALCRECT);
    // The box's width is what makes the text wrap. The bottom can stay 0, because DT_CALCRECT
    // measures without drawing and reports the height it needs.
    tbx::WinRect r{0, 0, t.width, 0};
    const int needed =
        tbx::DrawTextA(dc, t.text.c_str(), static_cast<int>(t.text.size()), &r, tbx::DT_WORDBREAK | tbx::DT_CALCRECT);
    // The old font goes back first, since GDI does not allow a font to be deleted while it is
    // selected into a context.
    tbx::SelectObject(dc, old);
    tbx::DeleteObject(font);
    // More than one line's height means that the text wrapped; the second test catches a box too
    // low even for a single line.
    if (needed > lineHeight || needed > t.height) {
        error = "\"" + t.text + "\" does not fit on one line of its box";
        return false;
    }
    return true;
}

// White with a grey frame, so that the picture shows on the stage.
bool CanvasPicture(std::string& bytes, std::string& error) {
    const int width = kCanvasRect.right - kCanvasRect.left;
    const int height = kCanvasRect.bottom - kCanvasRect.top;
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, width, height), 32);
    for (int v = 0; v < height; ++v) {
        for (int h = 0; h < width; ++h) {
            const bool frame = h == 0 || v == 0 || h == width - 1 || v == height - 1;
            // `|` binds tighter than `?:`, so the opaque alpha is joined to kCanvasColor alone;
            // the grey of the frame already carries its own.
            tbx::WritePixel(world.pixels(), h, v, frame ? 0xFF808080u : 0xFF000000u | kCanvasColor);
        }
    }
    const tbx::OSErr e =
        tbx::EncodeImageFile(world.pixels(), tbx::MakeRect(0, 0, width, height), tbx::ImageFileFormat::Png, bytes);
    if (e != tbx::noErr) error = "cannot encode the canvas picture";
    return e == tbx::noErr;
}

// The names the tool gives its data files.
bool IsDemoFileName(const std::string& name) {
    // Handed to DataFiles as its test for the demo's own names. A further data file needs its name
    // here as well as a media entry in Build and a put in WriteScriptDemo.
    return name == EffectFileName() || name == CanvasFileName() || name == MenuFileName() || name == TableFileName();
}

}  // namespace

// These three read the same table as Build, so the place, label and screen they report are the
// ones in the scenario.
lv6write::TestRect ButtonRect(DemoButton button) { return RowRect(SpecOf(button).row); }
const char* ButtonLabel(DemoButton button) { return SpecOf(button).label; }
std::uint16_t ButtonScreenId(DemoButton button) { return SpecOf(button).screenId; }

// Each name goes into the media entry, the file that is written and IsDemoFileName; taking it from
// one function keeps the three alike.
std::string EffectFileName() { return "dissolve.eff"; }
std::string CanvasFileName() { return "canvas.png"; }
std::string MenuFileName() { return "colours.txt"; }
std::string TableFileName() { return "cities.txt"; }

std::string MenuFileText() {
    // The colour script tests item numbers, so the order of these lines matters. The separator
    // takes number 4, but "More{" and "}" take none: Purple is the seventh line and yet item 6,
    // the one that choice = 6 answers to.
    return "Red\r"
           "Green\r"
           "Blue\r"
           "(-\r"
           "More{\r"
           "Orange\r"
           "Purple\r"
           "}\r";
}

// City, country, language.
std::string TableFileText() {
    // Tabs part the columns and carriage returns the rows. The look-up script counts columns from
    // 0: it searches column 0 for the city and reads column 1, so Berlin gives Germany. A new
    // column belongs at the end, or those numbers would shift.
    return "Paris\tFrance\tFrench\r"
           "Lyon\tFrance\tFrench\r"
           "Berlin\tGermany\tGerman\r"
           "Madrid\tSpain\tSpanish\r"
           "Rome\tItaly\tItalian\r"
           "Lisbon\tPortugal\tPortuguese\r"
           "Vienna\tAustria\tGerman\r"
           "Oslo\tNorway\tNorwegian";
}

// Gives the scenario in memory only: no text is measured and no file is written.
lv6write::TestScenario ScriptDemoScenario() { return Build().s; }

bool WriteScriptDemo(const std::string& folder, std::string& error) {
    Builder b = Build();
    // Runs before the folders are made, so a text that does not fit ends the call here with
    // nothing written.
    for (const Builder::PlacedText& t : b.texts())
        if (!FitsOnOneLine(t, error)) return false;
    lv6tools::DataFiles files(folder, IsDemoFileName);
    if (!files.MakeFolders(error)) return false;
    // Finds the media entry by its id and passes the entry itself, not a copy, to PutMediaFile
    // with the bytes. An id without an entry fails with a reason that names it.
    const auto put = [&](std::uint16_t mediaId, const std::string& name, const std::string& bytes) {
        for (lv6write::TestMedia& m : b.s.media)
            if (m.id == mediaId) return lv6tools::PutMediaFile(files, m, name, bytes, error);
        error = "no media " + std::to_string(mediaId) + " for " + name;
        return false;
    };
    std::string canvas;
    // The parts run from left to right and stop at the first failure, so `error` keeps that one's
    // reason. CanvasPicture has to stand before the put that takes `canvas`, which is empty until
    // then.
    if (!put(kDissolveId, EffectFileName(), lv6write::EffectDescriptionBytes(kDissolveEffect)) ||
        !CanvasPicture(canvas, error) || !put(kCanvasId, CanvasFileName(), canvas) ||
        !put(kColoursId, MenuFileName(), MenuFileText()) || !put(kCitiesId, TableFileName(), TableFileText()))
        return false;
    // Packed only after the puts, so the scenario takes the media entries as they stand once the
    // files are stored.
    return files.WriteScenario(kScenarioFileName, lv6write::PackedScenarioBytes(b.s), error);
}

}  // namespace lv6demo
