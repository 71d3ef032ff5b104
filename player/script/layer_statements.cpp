/*
 * Carries out the statements that restack, layer, link and adjust objects on the screen.
 * RegisterLayerStatements ties the numeric statement codes to functions that take the raw argument
 * text, wrap it in CommandArgs, check the argument count and then evaluate what they need. Objects
 * arrive as indexes into the instance list; ObjectOf leads from there to the object's record, and
 * the media slots are found through the record's media id. An argument that fails to evaluate ends
 * the statement with the error it left, while the handlers use RaiseScriptError or
 * SetLastErrorCode for errors of their own.
 */
#include "player/script/layer_statements.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/script_runner.h"
#include "player/script/statement_registry.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace layer_statements_impl {
namespace {

constexpr std::int16_t kGetObjectOriginCode = 143;
constexpr std::int16_t kSendBehindOfCode = 182;
constexpr std::int16_t kSendFrontOfCode = 183;
constexpr std::int16_t kSetObjectAlphaCode = 189;
constexpr std::int16_t kSetSpritePhaseCode = 190;
constexpr std::int16_t kSpriteStartCode = 191;
constexpr std::int16_t kSpriteEndCode = 192;
constexpr std::int16_t kSetImageRotPosCode = 194;
constexpr std::int16_t kDeleteLayerCode = 222;
constexpr std::int16_t kSetObjectLayerCode = 223;
constexpr std::int16_t kMoveVertexCode = 229;
constexpr std::int16_t kSetObjectChildCode = 246;
constexpr std::int16_t kMoveLayerCode = 257;

constexpr std::int16_t kNotOnScreen = 13;
constexpr std::int16_t kNoVariable = 19;
constexpr std::int16_t kNoObject = 4;
constexpr std::int16_t kNoLayer = 5;
// The id of an object without a vertex path. MoveVertex tests for it before looking a path up, so
// such an object is left alone and no error is set.
constexpr std::uint16_t kNoId = 65535;

// An instance index is a position in a list that SendNextTo reorders; the object index kept in the
// instance is what leads to the record with its layer, media and bounds.
std::int16_t ObjectOf(std::int32_t instanceIndex) { return ObjectInstanceAt(instanceIndex).objectIndex; }

// An object argument the command cannot do without: false, with error 13
// unless the lookup's evaluation left its own.
bool RequiredObject(const CommandArgs& args, std::int32_t k, std::int32_t& instanceIndex) {
    if (args.Object(k, instanceIndex)) return true;
    if (!ScriptErrorPending()) RaiseScriptError(kNotOnScreen);
    return false;
}

// A number as a 16-bit field keeps it.
bool Number16(const CommandArgs& args, std::int32_t k, std::int16_t& value) {
    std::int32_t wide = 0;
    if (!args.Truncated(k, wide)) return false;
    // The upper bits are dropped, not clamped: 70000 is kept as 4464.
    value = Low16(wide);
    return true;
}

// A layer named as written, else by the argument's string value; -1 when
// none (false only when the evaluation left an error).
bool LayerArgument(const CommandArgs& args, std::int32_t k, std::int16_t& layer) {
    // The written text is tried first, so a bare word that is a layer's name means that layer even
    // if it could also be evaluated.
    layer = FindLayerByName(args.Text(k));
    if (layer >= 0) return true;
    std::string name;
    if (!args.String(k, name)) return false;
    layer = FindLayerByName(name);
    return true;
}

void ShowObjectRect(std::int16_t objectIndex) { RedrawAndShowObject(objectIndex); }

// Takes the moving instance out of the list and puts it back beside the target; a later place in
// the list counts as in front. With moving 1 and target 3 the erase shifts the target to 2, so the
// instance goes in at 3 for in front and at 2 for behind. With moving 4 and target 1 the target
// stays at 1, and the places are 2 and 1.
void SendNextTo(std::string& arguments, bool inFront) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t moving = -1;
    std::int32_t target = -1;
    // The results of both lookups are left untested: an index still below 0 marks an object that
    // was not found. It is reported after both arguments were evaluated, so an evaluation error in
    // the second one comes first.
    args.Object(1, moving);
    if (ScriptErrorPending()) return;
    args.Object(2, target);
    if (ScriptErrorPending()) return;
    if (moving < 0 || target < 0) {
        RaiseScriptError(kNotOnScreen);
        return;
    }
    std::int32_t placed = moving;
    if (moving != target) {
        // Copied by value, because the erase removes the entry that a reference would point at.
        const ObjectInstance moved = ObjectInstanceAt(moving);
        EraseObjectInstance(TheInstanceList, moving);
        // The target's place once the moved instance is out of the list.
        const std::int32_t at = target > moving ? target - 1 : target;
        placed = inFront ? at + 1 : at;
        InsertObjectInstance(TheInstanceList, placed, moved);
    }
    // Fetched by its new place. An object placed beside itself skips the reordering but is still
    // marked as shown and redrawn.
    ObjectInstance& instance = ObjectInstanceAt(placed);
    instance.shown = 1;
    ShowObjectRect(instance.objectIndex);
}

void SendFrontOf(std::string& arguments) { SendNextTo(arguments, true); }
void SendBehindOf(std::string& arguments) { SendNextTo(arguments, false); }

// Adds a layer rather than deleting one: scripts written for it rely on
// that.
void DeleteLayer(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::string name;
    // The name is evaluated before the layer is added, so a failing argument leaves no unnamed
    // layer behind.
    if (!args.String(1, name)) return;
    if (AddLayer() < 0) return;
    LastLayerRecord().SetName(name);
}

void SetObjectLayer(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instance = -1;
    args.Object(1, instance);
    if (ScriptErrorPending()) return;
    std::int16_t layer = -1;
    if (!LayerArgument(args, 2, layer)) return;
    if (instance < 0) {
        SetLastErrorCode(kNoObject);
        return;
    }
    if (layer < 0) {
        SetLastErrorCode(kNoLayer);
        return;
    }
    // The layer is stored in the object's record, not in the instance, so it holds for whatever
    // instance refers to that object.
    ObjectListAt(ObjectOf(instance)).SetLayer(static_cast<std::uint16_t>(layer));
    RefreshScreen();
}

void MoveLayer(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t layer = -1;
    if (!LayerArgument(args, 1, layer)) return;
    if (layer < 0) {
        SetLastErrorCode(kNoLayer);
        return;
    }
    std::int16_t dh = 0;
    std::int16_t dv = 0;
    if (!Number16(args, 2, dh) || !Number16(args, 3, dv)) return;
    // Refreshing is held off while the objects move, then one refresh shows them together. The old
    // value is put back rather than a fixed 1, so a script that had switched refreshing off keeps
    // it off. An early return between here and the restore would leave it at 0.
    const std::uint8_t refresh = ThePlayerState.screenRefresh;
    ThePlayerState.screenRefresh = 0;
    // A child on the same layer moves once, with its parent.
    ObjectMoveBatch moves;
    for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) {
        const std::int16_t objectIndex = ObjectOf(i);
        if (!IsObjectIndex(objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(objectIndex);
        if (object.Layer() != static_cast<std::uint16_t>(layer)) continue;
        // Taken as a copy before the move. Adding the same offset to opposite edges keeps the
        // size: left 10 and right 60 with dh 5 become 15 and 65.
        const tbx::Rect from = object.Bounds();
        const tbx::Rect to = tbx::MakeRect(from.left + dh, from.top + dv, from.right + dh, from.bottom + dv);
        moves.Move(i, from, to);
    }
    ThePlayerState.screenRefresh = refresh;
    RefreshScreen();
}

void SetObjectChild(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t parent = -1;
    std::int32_t child = -1;
    args.Object(1, parent);
    if (ScriptErrorPending()) return;
    args.Object(2, child);
    if (ScriptErrorPending()) return;
    if (parent < 0) {
        SetLastErrorCode(kNoObject);
        return;
    }
    if (child < 0) {
        SetLastErrorCode(kNoLayer);
        return;
    }
    // The parent is passed as a record index but the child as an object id; the two are different
    // numbers and cannot stand in for each other.
    ToggleObjectChild(ObjectOf(parent), ObjectListAt(ObjectOf(child)).Id());
}

// A variable by its stored name alone: no prefixes, no array elements.
std::int16_t PlainVariable(const std::string& name) {
    // The first match wins, letter case aside.
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) {
        if (EqualTextNoCase(VariableListAt(i).Name(), name)) return i;
    }
    return -1;
}

void GetObjectOrigin(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    // The variables are named by the argument text as written, not by its value. When h is not
    // found v becomes -1 too, so the one test below covers both, and neither variable is written
    // unless both exist.
    const std::int16_t h = PlainVariable(args.Text(2));
    const std::int16_t v = h < 0 ? -1 : PlainVariable(args.Text(3));
    if (v < 0) {
        RaiseScriptError(kNoVariable);
        return;
    }
    const ObjectInstance& origin = ObjectInstanceAt(instance);
    VariableListAt(h).SetCurrentValue(origin.regionOriginLeft);
    VariableListAt(v).SetCurrentValue(origin.regionOriginTop);
}

// Every loaded slot of the object's media; an object without media
// matches the slots that hold none.
template <typename Visit>
void ForEachSlotOfObject(std::int16_t objectIndex, bool stripsOnly, Visit visit) {
    // Slots are matched by media id, so objects that use the same media share them: a flag or
    // frame set for one object is also what the other finds. The visitor returns false to end the
    // walk early.
    const std::uint16_t mediaId = ObjectListAt(objectIndex).MediaId();
    // Held to the table's size so that k stays inside it; a last index of -1 runs no pass at all.
    const int last = std::min<int>(LastLoadedMediaIndex, kLoadedMediaSize - 1);
    for (int k = 0; k <= last; ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        if (slot.mediaId != mediaId) continue;
        if (stripsOnly) {
            const std::int16_t mediaIndex = LookupMediaIndex(slot.mediaId);
            if (mediaIndex < 0 || MediaListAt(mediaIndex).Kind() != kMediaAnimatedImage) continue;
        }
        if (!visit(slot)) return;
    }
}

void SetObjectAlpha(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instance = -1;
    if (!RequiredObject(args, 1, instance)) return;
    const std::int16_t objectIndex = ObjectOf(instance);
    // Read per slot: with no slot of the media nothing is evaluated.
    ForEachSlotOfObject(objectIndex, false, [&](LoadedMediaSlot& slot) {
        double value = 0;
        if (!args.Number(2, value)) return false;
        // Kept as an on/off flag: 0.5 switches it on just as 1 does, and 0 switches it off.
        slot.useAlpha = value != 0 ? 1 : 0;
        ShowObjectRect(objectIndex);
        return true;
    });
}

void SetSpritePhase(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t instance = -1;
    if (!RequiredObject(args, 1, instance)) return;
    std::int16_t frame = 0;
    // Evaluated once before the walk, so an argument error shows even when no slot matches, unlike
    // in SetObjectAlpha.
    if (!Number16(args, 2, frame)) return;
    const std::int16_t objectIndex = ObjectOf(instance);
    ForEachSlotOfObject(objectIndex, true, [&](LoadedMediaSlot& slot) {
        slot.frameGrid.currentFrame = frame;
        ShowObjectRect(objectIndex);
        return true;
    });
}

// The common part of starting and stopping, where counts holds the accepted numbers of arguments.
// It sets the running flag and redraws nothing itself.
void RunStrip(std::string& arguments, std::initializer_list<std::int32_t> counts, std::uint8_t running) {
    CommandArgs args(arguments);
    if (!args.Accept(counts)) return;
    std::int32_t instance = -1;
    if (!RequiredObject(args, 1, instance)) return;
    ForEachSlotOfObject(ObjectOf(instance), true, [&](LoadedMediaSlot& slot) {
        slot.animationRunning = running;
        return true;
    });
}

// The second argument is accepted and never read.
void SpriteStart(std::string& arguments) { RunStrip(arguments, {1, 2}, 1); }
void SpriteEnd(std::string& arguments) { RunStrip(arguments, {1}, 0); }

void SetImageRotPos(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int16_t h = 0;
    std::int16_t v = 0;
    // The numbers are evaluated before the object, so a bad number ends the statement before a
    // missing object can raise error 13.
    if (!Number16(args, 2, h) || !Number16(args, 3, v)) return;
    std::int32_t instance = -1;
    if (!RequiredObject(args, 1, instance)) return;
    // The centre belongs to the instance, not to the object's record.
    ObjectInstance& target = ObjectInstanceAt(instance);
    target.centreX = h;
    target.centreY = v;
}

// Moves one point of the object's vertex path and has the shape rebuilt. The point counts from the
// top left corner of the object's bounds and is held inside them: with bounds 100 wide and 40
// high, h 150 becomes 99 and v -5 becomes 0.
void MoveVertex(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) {
        if (!ScriptErrorPending()) SetLastErrorCode(kNoObject);
        return;
    }
    std::int32_t vertex = 0;
    std::int16_t h = 0;
    std::int16_t v = 0;
    if (!args.Truncated(2, vertex) || !Number16(args, 3, h) || !Number16(args, 4, v)) return;
    const std::int16_t objectIndex = ObjectOf(instance);
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::Rect bounds = object.Bounds();
    // The limits used below are width - 1 and height - 1. For an empty rectangle these would be
    // -1, and std::clamp requires an upper limit no lower than the lower one, hence the max with
    // 0. Point takes its vertical part first.
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // An empty rectangle still holds its corner point.
    const auto point = tbx::Point{static_cast<std::int16_t>(std::clamp<int>(v, 0, std::max(height - 1, 0))),
                                  static_cast<std::int16_t>(std::clamp<int>(h, 0, std::max(width - 1, 0)))};
    if (object.VertexPathId() == kNoId) return;
    const std::int16_t pathIndex = PathIndexFromId(object.VertexPathId());
    // An id that leads to no path is an error, unlike having no path id at all.
    if (pathIndex < 0) {
        SetLastErrorCode(kNoObject);
        return;
    }
    SetPathPoint(PathListAt(pathIndex), Low16(vertex), point);
    // Has to follow SetPathPoint, so that the rebuilt shape takes in the new point.
    RebuildAndShowObjectShape(static_cast<std::int16_t>(instance));
}

}  // namespace
}  // namespace layer_statements_impl

// The handlers have internal linkage and are reached through these pairings, so a new statement
// needs its code, its function and a line here.
void RegisterLayerStatements() {
    namespace impl = layer_statements_impl;
    RegisterStatement(impl::kSendFrontOfCode, impl::SendFrontOf);
    RegisterStatement(impl::kSendBehindOfCode, impl::SendBehindOf);
    RegisterStatement(impl::kDeleteLayerCode, impl::DeleteLayer);
    RegisterStatement(impl::kSetObjectLayerCode, impl::SetObjectLayer);
    RegisterStatement(impl::kMoveLayerCode, impl::MoveLayer);
    RegisterStatement(impl::kSetObjectChildCode, impl::SetObjectChild);
    RegisterStatement(impl::kGetObjectOriginCode, impl::GetObjectOrigin);
    RegisterStatement(impl::kSetObjectAlphaCode, impl::SetObjectAlpha);
    RegisterStatement(impl::kSetSpritePhaseCode, impl::SetSpritePhase);
    RegisterStatement(impl::kSpriteStartCode, impl::SpriteStart);
    RegisterStatement(impl::kSpriteEndCode, impl::SpriteEnd);
    RegisterStatement(impl::kSetImageRotPosCode, impl::SetImageRotPos);
    RegisterStatement(impl::kMoveVertexCode, impl::MoveVertex);
}

}  // namespace lv6
