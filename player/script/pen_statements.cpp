/*
 * Runs the script's pen and drawing statements. Each handler checks and evaluates its arguments
 * first and opens the DrawWithPen bracket only when all of them succeeded, so a failed evaluation
 * leaves the pen and the ports alone. The bracket loads ThePenState into the player port, lets
 * ApplyScriptDrawTarget switch to a picture if the target object resolves, runs the drawing, then
 * stores the player port's pen again. SaveRect and RestoreRect work outside the bracket and copy
 * pixels between the window and the scene offscreen.
 */
#include "player/script/pen_statements.h"

#include <cstdint>
#include <string>

#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/script/command_args.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

PenState ThePenState;
std::int32_t ScriptDrawTarget = -1;

namespace pen_statements_impl {
namespace {

// The target's object as last found. Object ids are unique, so the entry
// still holding the id is the one a search would find; one that no longer
// does (the list changed under it) costs one more search.
std::int16_t g_targetObject = -1;

// Returns the index of the target in the object list, or -1. The remembered index is tested
// against the list's present end before it is read: with 7 remembered and only five objects left,
// the entry is never touched and the search runs. A miss is not remembered, so the next call
// searches again.
std::int16_t FindTargetObject() {
    const std::int16_t cached = g_targetObject;
    if (cached >= 0 && cached <= TheScenario.LastObjectIndex &&
        static_cast<std::int32_t>(ObjectListAt(cached).Id()) == ScriptDrawTarget)
        return cached;
    g_targetObject = -1;
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i) {
        if (static_cast<std::int32_t>(ObjectListAt(i).Id()) == ScriptDrawTarget) {
            g_targetObject = i;
            break;
        }
    }
    return g_targetObject;
}

}  // namespace
}  // namespace pen_statements_impl

// Clears savedPort too, so it must not run between BeginPenDrawing and EndPenDrawing, which still
// has to put that port back.
void InitPenState() { ThePenState = PenState{}; }

void ResetPenStatements() {
    InitPenState();
    ScriptDrawTarget = -1;
    pen_statements_impl::g_targetObject = -1;
}

// Opens the bracket that EndPenDrawing closes. There is one savedPort, so brackets cannot nest: a
// second call before the end would replace the caller's port with PlayerPort.
void BeginPenDrawing() {
    ThePenState.savedPort = tbx::GetPort();
    // The pen calls below act on the current port, so the switch has to come first.
    tbx::SetPort(PlayerPort);
    tbx::PenSize(ThePenState.width, ThePenState.height);
    tbx::MoveTo(ThePenState.location.h, ThePenState.location.v);
    tbx::RGBForeColor(&ThePenState.colour);
    tbx::PenMode(ThePenState.mode);
    // The blend mode weighs by the pen colour.
    tbx::OpColor(&ThePenState.colour);
}

// Takes the pen from the player port, whichever port was drawn into. After drawing into a picture,
// the window pen therefore comes back as BeginPenDrawing set it, without the movement made in the
// picture.
void EndPenDrawing() {
    tbx::SetPort(PlayerPort);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    ThePenState.width = pen.pnSize.h;
    ThePenState.height = pen.pnSize.v;
    ThePenState.location = pen.pnLoc;
    ThePenState.mode = pen.pnMode;
    tbx::GetForeColor(&ThePenState.colour);
    // From here the port goes back to a plain black pen, so that other drawing in the window does
    // not inherit the script's. This must follow the reads above, since PenNormal overwrites the
    // size and mode they store.
    const tbx::RGBColor black{0, 0, 0};
    tbx::PenMode(0);
    tbx::OpColor(&black);
    tbx::PenNormal();
    tbx::RGBForeColor(&black);
    tbx::SetPort(ThePenState.savedPort);
}

// Replaces the current port and does not put it back, so the caller has to save the current world
// first, as DrawWithPen does. When no picture is found the target is forgotten for good: this and
// later drawings go to the window until a target is set again.
void ApplyScriptDrawTarget() {
    const std::int16_t object = pen_statements_impl::FindTargetObject();
    // 65535 is the media id of an object that shows no media.
    if (object < 0 || ObjectListAt(object).MediaId() == 65535) {
        ScriptDrawTarget = -1;
        return;
    }
    const std::uint16_t mediaId = ObjectListAt(object).MediaId();
    for (std::int16_t s = 0; s <= LastLoadedMediaIndex; ++s) {
        const LoadedMediaSlot& slot = LoadedMediaTable[s];
        // A slot may hold the media without an offscreen; it is passed over and the search goes
        // on.
        if (slot.mediaId == mediaId && slot.offscreen) {
            tbx::SetGWorld(slot.offscreen.world, nullptr);
            return;
        }
    }
    ScriptDrawTarget = -1;
}

// Named apart, as the engine is compiled in batches of sources.
namespace pen_statements_impl {
namespace {

constexpr std::int16_t kPenSizeCode = 25;
constexpr std::int16_t kPenColorCode = 26;
constexpr std::int16_t kPenModeCode = 27;
constexpr std::int16_t kMoveToCode = 28;
constexpr std::int16_t kMoveCode = 29;
constexpr std::int16_t kLineToCode = 30;
constexpr std::int16_t kLineCode = 31;
constexpr std::int16_t kFrameRectCode = 32;
constexpr std::int16_t kPaintRectCode = 33;
constexpr std::int16_t kFrameOvalCode = 34;
constexpr std::int16_t kPaintOvalCode = 35;
constexpr std::int16_t kRestoreRectCode = 36;
constexpr std::int16_t kSaveRectCode = 37;
constexpr std::int16_t kDeskTopColorCode = 38;
constexpr std::int16_t kPickPenColorCode = 44;
constexpr std::int16_t kPaintArcCode = 253;
constexpr std::int16_t kFrameArcCode = 254;

// Transfer modes of the toolbox. The first three are given to PenMode, the last to the pixel copy
// of SaveRect.
constexpr std::int16_t kPenCopy = 0;
constexpr std::int16_t kPenXor = 2;
constexpr std::int16_t kPenBlend = 32;
constexpr std::int16_t kDitherCopy = 64;

// Two rounded numbers; false when an evaluation failed.
bool TwoRounded(std::string& arguments, std::int32_t& a, std::int32_t& b) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return false;
    // The second argument is not evaluated once the first has failed.
    return args.Rounded(1, a) && args.Rounded(2, b);
}

// Four rounded numbers or one object's rectangle, argument `first` on.
// False when the body must end (error pending, or the object missing).
bool ReadRect(const CommandArgs& args, tbx::Rect& rect) {
    // Callers accept one argument, or at least four, so any count but 1 means that arguments 1 to
    // 4 are present.
    if (args.Count() == 1) {
        std::int32_t instance = -1;
        if (!args.Object(1, instance)) return false;
        // The rectangle is that of the object's record; the instance serves only to find the
        // object.
        rect = ObjectListAt(ObjectInstanceAt(instance).objectIndex).Bounds();
        return true;
    }
    std::int32_t v[4] = {};
    for (std::int32_t k = 1; k <= 4; ++k) {
        if (!args.Rounded(k, v[k - 1])) return false;
    }
    // The order is left, top, right, bottom: 10, 20, 110, 70 gives a rectangle 100 wide and 50
    // high.
    tbx::SetRect(&rect, v[0], v[1], v[2], v[3]);
    return true;
}

using RectShape = void (*)(const tbx::Rect*);

void DrawRectShape(std::string& arguments, RectShape shape) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 4})) return;
    tbx::Rect rect;
    if (!ReadRect(args, rect)) return;
    // The numbers are used as they are in whichever port is current; with a target picture they
    // are not shifted by the place of its object on the screen.
    DrawWithPen([&] { shape(&rect); });
}

using ArcShape = void (*)(const tbx::Rect*, int, int);

// With one object the whole oval of its rectangle.
void DrawArcShape(std::string& arguments, ArcShape arc, RectShape oval) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 6})) return;
    tbx::Rect rect;
    if (!ReadRect(args, rect)) return;
    if (args.Count() == 1) {
        DrawWithPen([&] { oval(&rect); });
        return;
    }
    std::int32_t start = 0;
    std::int32_t angle = 0;
    // Angles are cut where coordinates are rounded: 44.7 starts the arc at 44, but as an edge of
    // the rectangle it becomes 45.
    if (!args.Truncated(5, start) || !args.Truncated(6, angle)) return;
    DrawWithPen([&] { arc(&rect, start, angle); });
}

void PenSizeStatement(std::string& arguments) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!TwoRounded(arguments, width, height)) return;
    // Setting the pen needs the bracket as well: the new size reaches ThePenState only because
    // EndPenDrawing reads it back. With a target picture it changes that picture's pen and leaves
    // the window's alone. The colour, mode and move statements work in the same way.
    DrawWithPen([&] { tbx::PenSize(width, height); });
}

void PenColorStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    double c[3] = {};
    for (std::int32_t k = 1; k <= 3; ++k) {
        if (!args.Number(k, c[k - 1])) return;
    }
    const tbx::RGBColor colour{ColourComponentRounded(c[0]), ColourComponentRounded(c[1]),
                               ColourComponentRounded(c[2])};
    DrawWithPen([&] { tbx::RGBForeColor(&colour); });
}

void PenModeStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    // Any word other than the two tested below selects plain copying.
    std::int16_t mode = kPenCopy;
    if (args.IsWord(1, "Invert")) {
        mode = kPenXor;
    } else if (args.IsWord(1, "Blend")) {
        mode = kPenBlend;
    }
    DrawWithPen([&] { tbx::PenMode(mode); });
}

void MoveToStatement(std::string& arguments) {
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!TwoRounded(arguments, h, v)) return;
    DrawWithPen([&] { tbx::MoveTo(h, v); });
}

void MoveStatement(std::string& arguments) {
    std::int32_t dh = 0;
    std::int32_t dv = 0;
    if (!TwoRounded(arguments, dh, dv)) return;
    // Relative to where the last statement left the pen: from (10, 20), a move by 5 and -3 ends at
    // (15, 17).
    DrawWithPen([&] { tbx::Move(dh, dv); });
}

void LineToStatement(std::string& arguments) {
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!TwoRounded(arguments, h, v)) return;
    // The pen stays at the line's end, so successive statements draw a connected path.
    DrawWithPen([&] { tbx::LineTo(h, v); });
}

void LineStatement(std::string& arguments) {
    std::int32_t dh = 0;
    std::int32_t dv = 0;
    if (!TwoRounded(arguments, dh, dv)) return;
    DrawWithPen([&] { tbx::Line(dh, dv); });
}

void FrameRectStatement(std::string& arguments) { DrawRectShape(arguments, tbx::FrameRect); }
void PaintRectStatement(std::string& arguments) { DrawRectShape(arguments, tbx::PaintRect); }
void FrameOvalStatement(std::string& arguments) { DrawRectShape(arguments, tbx::FrameOval); }
void PaintOvalStatement(std::string& arguments) { DrawRectShape(arguments, tbx::PaintOval); }
void FrameArcStatement(std::string& arguments) { DrawArcShape(arguments, tbx::FrameArc, tbx::FrameOval); }
void PaintArcStatement(std::string& arguments) { DrawArcShape(arguments, tbx::PaintArc, tbx::PaintOval); }

// Any argument text is ignored.
void PickPenColorStatement(std::string&) {
    DrawWithPen([] {
        tbx::Point mouse;
        // The mouse position and the pixel are both taken in the current port's coordinates, so
        // with a target picture the colour comes from that picture.
        tbx::GetMouse(&mouse);
        tbx::RGBColor colour;
        tbx::GetCPixel(mouse.h, mouse.v, &colour);
        tbx::RGBForeColor(&colour);
    });
}

// The rectangle of SaveRect and RestoreRect, held to the scene.
bool SceneRectArgument(std::string& arguments, tbx::Rect& rect) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 4})) return false;
    if (!ReadRect(args, rect)) return false;
    // With a scene 640 wide, a rectangle from -10 to 700 becomes 0 to 640, which keeps the copies
    // within the scene offscreen.
    if (rect.left < 0) rect.left = 0;
    if (rect.top < 0) rect.top = 0;
    if (rect.right > SceneWidth) rect.right = SceneWidth;
    if (rect.bottom > SceneHeight) rect.bottom = SceneHeight;
    return true;
}

void SaveRectStatement(std::string& arguments) {
    tbx::Rect rect;
    if (!SceneRectArgument(arguments, rect)) return;
    // Source and destination share one rectangle, so what was drawn in the window lands at the
    // same place in the scene, where RestoreRect finds it.
    CopyOffscreenBits(PlayerPort, SceneOffscreen.world, rect, rect, kDitherCopy, nullptr);
}

void RestoreRectStatement(std::string& arguments) {
    tbx::Rect rect;
    if (!SceneRectArgument(arguments, rect)) return;
    // A Point takes the vertical coordinate first, hence top before left.
    BlitSceneToWindow(rect, tbx::Point{rect.top, rect.left});
}

// The player has no desktop window to paint: the arguments are only
// checked and evaluated.
void DeskTopColorStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    double c = 0;
    for (std::int32_t k = 1; k <= 3; ++k) {
        if (!args.Number(k, c)) return;
    }
}

}  // namespace
}  // namespace pen_statements_impl

void RegisterPenStatements() {
    using namespace pen_statements_impl;
    // The hook resets the pen alone; ScriptDrawTarget is left as it was.
    PenResetHook() = InitPenState;
    RegisterStatement(kPenSizeCode, PenSizeStatement);
    RegisterStatement(kPenColorCode, PenColorStatement);
    RegisterStatement(kPenModeCode, PenModeStatement);
    RegisterStatement(kMoveToCode, MoveToStatement);
    RegisterStatement(kMoveCode, MoveStatement);
    RegisterStatement(kLineToCode, LineToStatement);
    RegisterStatement(kLineCode, LineStatement);
    RegisterStatement(kFrameRectCode, FrameRectStatement);
    RegisterStatement(kPaintRectCode, PaintRectStatement);
    RegisterStatement(kFrameOvalCode, FrameOvalStatement);
    RegisterStatement(kPaintOvalCode, PaintOvalStatement);
    RegisterStatement(kRestoreRectCode, RestoreRectStatement);
    RegisterStatement(kSaveRectCode, SaveRectStatement);
    RegisterStatement(kDeskTopColorCode, DeskTopColorStatement);
    RegisterStatement(kPickPenColorCode, PickPenColorStatement);
    RegisterStatement(kPaintArcCode, PaintArcStatement);
    RegisterStatement(kFrameArcCode, FrameArcStatement);
}

}  // namespace lv6
