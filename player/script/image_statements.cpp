/*
 * Carries out the script statements that make and copy pictures, read and set pixels, choose the
 * object that scripts draw on, and fill or change rectangles kept in variables.
 * RegisterImageStatements ties each handler to its statement code; a handler reads its arguments
 * through CommandArgs and gives up at the first one that fails. Handlers that switch the graphics
 * world do so under a WorldKeeper, which restores it. The chosen target outlasts its statement and
 * serves later ones, and the image statements report refusals through the last error code.
 */
#include "player/script/image_statements.h"

#include <cstdint>
#include <string>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/object_instance.h"
#include "player/model/offscreens.h"
#include "player/runtime/scene_copy.h"
#include "player/script/assignment.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/pen_statements.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace image_statements_impl {
namespace {

constexpr std::int16_t kSetRectCode = 92;
constexpr std::int16_t kOffsetRectCode = 98;
constexpr std::int16_t kInsetRectCode = 99;
constexpr std::int16_t kGetPixelCode = 239;
constexpr std::int16_t kSetPixelCode = 240;
constexpr std::int16_t kCreateNewImageCode = 241;
constexpr std::int16_t kSelectDrawingTargetCode = 252;
constexpr std::int16_t kCopyImageCode = 268;
constexpr std::int16_t kSetBlendCode = 269;

// Values for SetLastErrorCode, which a script reads with LastErrorCode; the script itself runs on.
constexpr std::uint16_t kMissingMedia = 1;
constexpr std::uint16_t kNameInUse = 2;
constexpr std::uint16_t kRefused = 5;
// The largest picture the toolbox makes.
constexpr std::int32_t kLargestImageSide = 4096;

// The current graphics world, put back when the scope ends whichever way.
class WorldKeeper {
public:
    // The world is saved on construction, so a keeper has to be made before the switch it is meant
    // to undo.
    WorldKeeper() { tbx::GetGWorld(&world_, &device_); }
    ~WorldKeeper() { tbx::SetGWorld(world_, device_); }
    // A copy would restore the saved world a second time, at the end of its own scope, so copying
    // is ruled out.
    WorldKeeper(const WorldKeeper&) = delete;
    WorldKeeper& operator=(const WorldKeeper&) = delete;

private:
    tbx::GWorldPtr world_ = nullptr;
    tbx::GDHandle device_ = nullptr;
};

void SelectDrawingTargetStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) {
        // An argument that names no object clears the target to -1. If its evaluation raised an
        // error, the earlier target stays.
        if (!ScriptErrorPending()) ScriptDrawTarget = -1;
        return;
    }
    // What is kept is the object's id, not the instance index that the lookup gave.
    ScriptDrawTarget = ObjectListAt(ObjectInstanceAt(instance).objectIndex).Id();
}

void GetPixelStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    std::int32_t v = 0;
    std::int32_t h = 0;
    if (!args.Truncated(2, v) || !args.Truncated(1, h)) return;
    tbx::RGBColor colour;
    {
        // The inner scope puts the world back as soon as the pixel is read, before the variable
        // arguments are handled.
        const WorldKeeper keeper;
        ApplyScriptDrawTarget();
        tbx::GetCPixel(h, v, &colour);
    }
    std::int16_t variables[3] = {};
    // All three variables are resolved before the first is assigned, so a bad fifth argument
    // leaves the other two unchanged.
    for (std::int32_t k = 3; k <= 5; ++k) {
        if (!args.Variable(k, variables[k - 3])) return;
    }
    // Components have 16 bits and scripts get the upper 8: 65535 becomes 255 and 32896 becomes
    // 128.
    VariableListAt(variables[0]).SetCurrentValue(colour.red >> 8);
    VariableListAt(variables[1]).SetCurrentValue(colour.green >> 8);
    VariableListAt(variables[2]).SetCurrentValue(colour.blue >> 8);
}

void SetPixelStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    double c[3] = {};
    // The colour is evaluated before the position, and everything before the world is switched, so
    // a failing argument draws nothing.
    for (std::int32_t k = 3; k <= 5; ++k) {
        if (!args.Number(k, c[k - 3])) return;
    }
    std::int32_t v = 0;
    std::int32_t h = 0;
    if (!args.Truncated(2, v) || !args.Truncated(1, h)) return;
    const tbx::RGBColor colour{ColourComponentTruncated(c[0]), ColourComponentTruncated(c[1]),
                               ColourComponentTruncated(c[2])};
    const WorldKeeper keeper;
    ApplyScriptDrawTarget();
    tbx::SetCPixel(h, v, &colour);
}

// A kind that no media holds, so that AddMediaFromFile's search for a
// media of the same file cannot take over one without a file.
std::uint16_t UnheldMediaKind() {
    // Kinds are tried downward from 65534, each against the whole media list: if one media holds
    // 65534, the next try is 65533. The kind found serves only for the call that adds the media,
    // after which the new image gets its real one.
    for (std::uint16_t kind = 65534; kind > kMediaKindUnknown - 100; --kind) {
        bool held = false;
        for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex && !held; ++i) {
            held = MediaListAt(i).Kind() == kind;
        }
        if (!held) return kind;
    }
    return kMediaKindUnknown;
}

void CreateNewImageStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::string name;
    if (!args.String(1, name)) return;
    // Media are looked up by name, so a second one of the same name could not be told apart;
    // nothing is made in that case.
    if (LookupMediaIdByName(name) >= 0) {
        SetLastErrorCode(kNameInUse);
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!args.Truncated(2, width) || !args.Truncated(3, height)) return;
    // Refused before anything is made: a negative size would make a
    // picture of negative size, and a full slot table would be written
    // past.
    if (width <= 0 || height <= 0 || width > kLargestImageSide || height > kLargestImageSide ||
        LastLoadedMediaIndex + 1 >= kLoadedMediaSize) {
        SetLastErrorCode(kRefused);
        return;
    }
    tbx::Rect bounds;
    tbx::SetRect(&bounds, 0, 0, width, height);
    Offscreen picture;
    // The picture is made before the media record, so running out of memory leaves no record
    // without a picture. If the record then fails, the picture is disposed of.
    if (!NewMediaOffscreen(picture, bounds, 32)) {
        SetLastErrorCode(kRefused);
        return;
    }
    const std::int16_t index = AddMediaFromFile(tbx::FSSpec{}, UnheldMediaKind(), 0, 1);
    if (index < 0) {
        DisposeOffscreen(picture);
        SetLastErrorCode(kRefused);
        return;
    }
    MediaRecord& media = MediaListAt(index);
    // The provisional kind is replaced before the slot below copies it into contentKind.
    media.SetKind(kMediaImage);
    media.SetName(name);
    media.SetNaturalBounds(bounds);

    // The index moves on first, so from -1 the first slot used is 0. The size test above has made
    // sure that there is room.
    LoadedMediaSlot& slot = LoadedMediaTable[++LastLoadedMediaIndex];
    // Clearing the slot keeps values of an earlier use out of the fields not set below.
    slot = LoadedMediaSlot{};
    slot.mediaId = media.Id();
    slot.objectIndex = -1;
    slot.directToScreen = media.DirectToScreen();
    slot.showController = media.Controller();
    slot.stillPicture = media.PosterOnly();
    slot.useAlpha = media.UseAlpha();
    slot.memoryFlags = 1;
    // The slot takes over the picture, so this statement must not dispose of it from here on.
    slot.offscreen = picture;
    slot.contentKind = static_cast<std::int16_t>(media.Kind());

    const WorldKeeper keeper;
    tbx::SetGWorld(picture.world, nullptr);
    const tbx::RGBColor white{65535, 65535, 65535};
    // EraseRect fills with the background colour of the current world, so both the world and the
    // colour have to be set before it. The new image thus starts out white.
    tbx::RGBBackColor(&white);
    tbx::EraseRect(&bounds);
}

// The media named as written, else by the argument's value; 65535 when
// none (LastErrorCode 1) or the evaluation failed.
std::uint16_t CopiedMedia(const CommandArgs& args, std::int32_t k) {
    // Trying the written text first lets a script name a media without quotes; the evaluation,
    // which can raise an error, runs only when that fails.
    std::int32_t id = LookupMediaIdByName(args.Text(k));
    if (id < 0) {
        std::string name;
        if (!args.String(k, name)) return 65535;
        id = LookupMediaIdByName(name);
    }
    if (id < 0 || id >= 65535) {
        SetLastErrorCode(kMissingMedia);
        return 65535;
    }
    return static_cast<std::uint16_t>(id);
}

// Left, top, width and height from argument k on; the right and bottom
// are summed in doubles over the truncated left and top.
bool CopiedRect(const CommandArgs& args, std::int32_t k, tbx::Rect& rect) {
    std::int32_t left = 0;
    std::int32_t top = 0;
    double width = 0;
    double height = 0;
    if (!args.Truncated(k, left) || !args.Truncated(k + 1, top) || !args.Number(k + 2, width) ||
        !args.Number(k + 3, height)) {
        return false;
    }
    // Left 10.7 and width 20.6 give a left of 10 and a right of 30, from 30.6; adding the
    // untruncated left would give 31.3 and so 31.
    tbx::SetRect(&rect, left, top, TruncatedValue(left + width), TruncatedValue(top + height));
    return true;
}

// The last slot holding the media with a picture.
tbx::GWorldPtr LastPictureOf(std::uint16_t mediaId) {
    // The search runs from the end, so of several slots for one media the highest with a picture
    // wins. Slots without one are passed over, and null means that the media has no loaded
    // picture.
    for (std::int16_t s = LastLoadedMediaIndex; s >= 0; --s) {
        if (LoadedMediaTable[s].mediaId == mediaId && LoadedMediaTable[s].offscreen) {
            return LoadedMediaTable[s].offscreen.world;
        }
    }
    return nullptr;
}

void CopyImageStatement(std::string& arguments) {
    CommandArgs args(arguments);
    // Argument 1 is the source media and 2 to 5 its rectangle, 6 the target media and 7 to 10 its
    // rectangle, 11 the transfer choice.
    if (!args.Accept(11)) return;
    const std::uint16_t source = CopiedMedia(args, 1);
    if (source == 65535) return;
    tbx::Rect sourceRect;
    if (!CopiedRect(args, 2, sourceRect)) return;
    const std::uint16_t target = CopiedMedia(args, 6);
    if (target == 65535) return;
    tbx::Rect targetRect;
    if (!CopiedRect(args, 7, targetRect)) return;
    std::int32_t choice = 0;
    if (!args.Truncated(11, choice)) return;
    // The script's choice is an index into this table, so the range test has to come before its
    // use. Choices 3 and 4 share one mode.
    static constexpr std::int16_t kModes[6] = {0, 36, 1, 2, 2, 32};
    if (choice < 0 || choice > 5) {
        SetLastErrorCode(kRefused);
        return;
    }
    const tbx::GWorldPtr from = LastPictureOf(source);
    const tbx::GWorldPtr to = LastPictureOf(target);
    // A media that exists but has no loaded picture is reported with the same code as an unknown
    // name.
    if (from == nullptr || to == nullptr) {
        SetLastErrorCode(kMissingMedia);
        return;
    }
    CopyOffscreenBits(from, to, sourceRect, targetRect, kModes[choice], nullptr);
}

// The end of the pen bracket puts the op colour back to black, so the
// weight does not last; kept for scripts that call it.
void SetBlendStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    double weight = 0;
    if (!args.Number(1, weight)) return;
    // One weight serves red, green and blue alike, so the colour is a grey.
    const std::uint16_t w = ColourComponentTruncated(weight);
    const tbx::RGBColor colour{w, w, w};
    DrawWithPen([&] { tbx::OpColor(&colour); });
}

void SetRectStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    std::int32_t v[4] = {};
    // The numbers are evaluated before the variable is looked for, so a failing one neither
    // creates nor changes a variable.
    for (std::int32_t k = 2; k <= 5; ++k) {
        if (!args.Rounded(k, v[k - 2])) return;
    }
    std::int32_t index = args.FindVariableArgument(1);
    // A negative index may also come from a failed evaluation, and then no variable may be created
    // from the text.
    if (ScriptErrorPending()) return;
    if (index < 0) {
        index = MakeKeptVariable(args.Text(1), 0);
        if (index < 0) return;
    }
    tbx::Rect rect;
    tbx::SetRect(&rect, v[0], v[1], v[2], v[3]);
    VariableRecord& variable = VariableListAt(static_cast<std::int16_t>(index));
    variable.SetRectValue(rect);
    // The number held beside the rectangle is reset, so an earlier value does not linger.
    variable.SetCurrentValue(0);
}

// Shared by offset and inset, which differ only in the toolbox call. The change is made on a copy,
// which has to be stored back to take effect. Offsetting left 10, top 20, right 30, bottom 40 by 5
// and -5 gives 15, 15, 35, 35; insetting 0, 0, 100, 50 by 5 and 5 gives 5, 5, 95, 45.
void ChangeRect(std::string& arguments, void (*change)(tbx::Rect*, int, int)) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t index = -1;
    if (!args.Variable(1, index)) return;
    std::int32_t dh = 0;
    std::int32_t dv = 0;
    if (!args.Rounded(2, dh) || !args.Rounded(3, dv)) return;
    VariableRecord& variable = VariableListAt(index);
    tbx::Rect rect = variable.RectValue();
    change(&rect, dh, dv);
    variable.SetRectValue(rect);
}

void OffsetRectStatement(std::string& arguments) { ChangeRect(arguments, tbx::OffsetRect); }
void InsetRectStatement(std::string& arguments) { ChangeRect(arguments, tbx::InsetRect); }

}  // namespace
}  // namespace image_statements_impl

// Has to run before a script uses one of these statements, as the handlers are reached only
// through their registered codes.
void RegisterImageStatements() {
    using namespace image_statements_impl;
    RegisterStatement(kSelectDrawingTargetCode, SelectDrawingTargetStatement);
    RegisterStatement(kGetPixelCode, GetPixelStatement);
    RegisterStatement(kSetPixelCode, SetPixelStatement);
    RegisterStatement(kCreateNewImageCode, CreateNewImageStatement);
    RegisterStatement(kCopyImageCode, CopyImageStatement);
    RegisterStatement(kSetBlendCode, SetBlendStatement);
    RegisterStatement(kSetRectCode, SetRectStatement);
    RegisterStatement(kOffsetRectCode, OffsetRectStatement);
    RegisterStatement(kInsetRectCode, InsetRectStatement);
}

}  // namespace lv6
