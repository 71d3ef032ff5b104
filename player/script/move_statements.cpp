/*
 * Moves, resizes, slides and pulses objects on behalf of script statements. Every handler
 * evaluates all its arguments before changing anything, so a failing argument leaves the object
 * untouched. Moving and sizing take effect at once, by passing the old and new rectangles to
 * MoveObjectAndAttached. Sliding and pulsing only fill in the motion fields of the object's
 * instance and queue a motion-started event; the position then changes step by step. Both read
 * their starting point from the object record's bounds.
 */
#include "player/script/move_statements.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/motion_commands.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_moves.h"
#include "player/runtime/path_geometry.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace move_statements_impl {
namespace {

constexpr std::int16_t kMoveObjectCode = 13;
constexpr std::int16_t kSizeObjectCode = 14;
constexpr std::int16_t kSlideObjectCode = 15;
constexpr std::int16_t kPulseObjectCode = 101;

constexpr std::int16_t kStraightMotion = 1;
constexpr std::int16_t kPulseMotion = 3;
constexpr std::uint16_t kNoPath = 65535;

// Rectangle fields are 16 bits: far-off values stay at the edge of the
// range instead of wrapping to the other side of the scene.
std::int16_t Held(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// The far edges are added in 64 bits to the corner already held, then held themselves. Left 32000
// with width 1000 gives right 32767, so the rectangle narrows to 767 instead of wrapping to a
// negative edge.
tbx::Rect RectAt(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    const std::int16_t l = Held(left);
    const std::int16_t t = Held(top);
    return tbx::Rect{t, l, Held(std::int64_t{t} + height), Held(std::int64_t{l} + width)};
}

std::int16_t ObjectOf(std::int32_t instanceIndex) { return ObjectInstanceAt(instanceIndex).objectIndex; }

void PostForObject(std::int16_t kind, std::int16_t objectIndex) {
    PostEvent(0, kind, objectIndex, "", 0, 0, 0, 0, nullptr);
}

// Shown without a repaint: the motion's first step draws it.
void ShowForMotion(std::int32_t instanceIndex) {
    ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    // An object already shown posts no second shown event.
    if (instance.shown) return;
    instance.shown = 1;
    PostForObject(kEventObjectShown, instance.objectIndex);
}

// The optional end message; empty when the command has no such argument.
bool EndMessage(const CommandArgs& args, std::int32_t k, std::string& message) {
    message.clear();
    // False only when the argument is present and its evaluation failed; a missing one counts as
    // success with an empty message.
    return args.Count() < k || args.String(k, message);
}

void MoveObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    std::int32_t h = 0;
    std::int32_t v = 0;
    if (!args.Rounded(2, h) || !args.Rounded(3, v)) return;
    const tbx::Rect old = ObjectListAt(ObjectOf(instance)).Bounds();
    // The script gives the new top left corner; width and height come from the old bounds.
    const tbx::Rect moved = RectAt(h, v, old.right - old.left, old.bottom - old.top);
    MoveObjectAndAttached(static_cast<std::int16_t>(instance), old, moved);
}

void SizeObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!args.Rounded(2, width) || !args.Rounded(3, height)) return;
    const std::int16_t object = ObjectOf(instance);
    const tbx::Rect old = ObjectListAt(object).Bounds();
    // The top left corner stays fixed, so the object grows or shrinks to the right and downward.
    const tbx::Rect sized = RectAt(old.left, old.top, width, height);

    const int oldWidth = old.right - old.left;
    const int oldHeight = old.bottom - old.top;
    const std::uint16_t pathId = ObjectListAt(object).VertexPathId();
    const std::int16_t pathIndex = pathId == kNoPath ? -1 : PathIndexFromId(pathId);
    // A flat object gives no factor: its path keeps its shape.
    if (pathIndex >= 0 && oldWidth != 0 && oldHeight != 0) {
        // The factors come from the held rectangle, so the path follows the size the object really
        // gets. A width going from 100 to 150 gives 1.5.
        const float fh = static_cast<float>(sized.right - sized.left) / static_cast<float>(oldWidth);
        const float fv = static_cast<float>(sized.bottom - sized.top) / static_cast<float>(oldHeight);
        ScalePathRecord(PathListAt(pathIndex), fh, fv);
    }
    MoveObjectAndAttached(static_cast<std::int16_t>(instance), old, sized);
}

void SlideObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({4, 5})) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    std::int32_t h = 0;
    std::int32_t v = 0;
    std::int32_t steps = 0;
    std::string message;
    if (!args.Rounded(2, h) || !args.Rounded(3, v) || !args.Rounded(4, steps)) return;
    if (!EndMessage(args, 5, message)) return;

    // Comes after the last argument check, so a slide that fails to evaluate does not reveal a
    // hidden object.
    ShowForMotion(instance);
    ObjectInstance& in = ObjectInstanceAt(instance);
    const tbx::Rect r = ObjectListAt(in.objectIndex).Bounds();
    // No steps would divide by zero and fewer would glide away for ever:
    // such a slide arrives at the next step.
    const std::int16_t count = static_cast<std::int16_t>(std::clamp(steps, 1, 32767));
    in.motionTarget = tbx::Point{Held(v), Held(h)};
    in.motionKind = kStraightMotion;
    in.steps = count;
    in.moving = 1;
    // The distance is shared equally among the steps: from left 10 to 110 in 4 steps gives 25
    // each. Dividing in double keeps fractions, so 1 pixel in 4 steps gives 0.25 rather than 0.
    in.dx = (static_cast<double>(in.motionTarget.h) - r.left) / count;
    in.dy = (static_cast<double>(in.motionTarget.v) - r.top) / count;
    in.x = r.left;
    in.y = r.top;
    SetMotionMessage(in, message);
    in.messageObject = in.objectIndex;
    // Posted last, when every field of the motion is already set.
    PostForObject(kEventMotionStarted, in.objectIndex);
}

// Power and angle are truncated where a slide rounds its numbers: 2.7 counts as 2 here and as 3
// there.
void PulseObject(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({3, 4})) return;
    std::int32_t instance = -1;
    if (!args.Object(1, instance)) return;
    std::int32_t power = 0;
    std::int32_t angle = 0;
    std::string message;
    if (!args.Truncated(2, power) || !args.Truncated(3, angle)) return;
    if (!EndMessage(args, 4, message)) return;

    ShowForMotion(instance);
    ObjectInstance& in = ObjectInstanceAt(instance);
    const tbx::Rect r = ObjectListAt(in.objectIndex).Bounds();
    // The pulse motion command's impulse: one slope for both.
    const PulseSpeeds speeds = PulseSpeedsOf(Held(power), angle);
    // No target or step count is set for this kind, so those fields may still hold an earlier
    // slide's values; check motionKind before reading them.
    in.motionKind = kPulseMotion;
    in.moving = 1;
    in.bounce = 1;
    in.dx = speeds.dx;
    in.dy = speeds.dy;
    // For a pulse this field carries the power, held to the same 16-bit range as the value the
    // speeds were computed from.
    in.pathOrPower = Held(power);
    in.x = r.left;
    in.y = r.top;
    SetMotionMessage(in, message);
    in.messageObject = in.objectIndex;
    PostForObject(kEventMotionStarted, in.objectIndex);
}

}  // namespace
}  // namespace move_statements_impl

void RegisterMoveStatements() {
    using namespace move_statements_impl;
    RegisterStatement(kMoveObjectCode, MoveObject);
    RegisterStatement(kSizeObjectCode, SizeObject);
    RegisterStatement(kSlideObjectCode, SlideObject);
    RegisterStatement(kPulseObjectCode, PulseObject);
}

}  // namespace lv6
