/*
 * Carries out the motion commands by filling in the motion state of the target's object instance.
 * The straight, path and pulse commands follow one pattern: find the target, show it if hidden,
 * store the motion's kind, numbers and end message, set moving, and post kEventMotionStarted. They
 * only prepare the motion; its steps are taken later from the stored state. The mouse command
 * differs in that DragObject returns the drop point within the call, and the stop command merely
 * clears moving.
 */
#include "player/runtime/motion_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "player/model/command_records.h"
#include "player/model/motion_paths.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_drag.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

// Places in the variable list that receive the horizontal and vertical drop position after a mouse
// drag.
constexpr std::int16_t kDeltaHVariable = 4;
constexpr std::int16_t kDeltaVVariable = 5;

// Holds a value at the limits instead of letting it wrap: 40000 becomes 32767, not -25536.
std::int16_t HeldToShort(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// A stored count of 0 would divide by zero and a negative one would move
// away from the target for ever.
std::int16_t MotionStepCount(std::int32_t stored) { return stored < 1 ? 1 : HeldToShort(stored); }

void PostMotionObjectEvent(std::int16_t kind, std::int16_t objectIndex) {
    PostEvent(0, kind, objectIndex, "", 0, 0, 0, 0, nullptr);
}

// Shown without a repaint: the first motion step paints it.
void ShowMovingInstance(const ObjectTarget& target) {
    ObjectInstance& instance = ObjectInstanceAt(target.instance);
    // An object already on show gets no second kEventObjectShown.
    if (instance.shown) return;
    instance.shown = 1;
    PostMotionObjectEvent(kEventObjectShown, target.object);
}

void SetEndMessage(ObjectInstance& instance, const CommandRecord& command) {
    SetMotionMessage(instance, command.TextParam());
    // Reset so that no value from an earlier motion stays behind.
    instance.messageObject = -1;
}

// Straight motion from `from` to the instance's motion target.
void StartStraightMotion(ObjectInstance& instance, tbx::Point from, std::int16_t steps) {
    // motionTarget must be set before the call and steps must be at least 1. Going from h 10 to h
    // 110 in 8 steps gives a dx of 12.5, kept as a fraction so that rounding does not add up along
    // the way.
    instance.motionKind = 1;
    instance.steps = steps;
    instance.moving = 1;
    instance.x = from.h;
    instance.y = from.v;
    instance.dx = (static_cast<double>(instance.motionTarget.h) - from.h) / steps;
    instance.dy = (static_cast<double>(instance.motionTarget.v) - from.v) / steps;
}

// A Point takes the vertical value first, here and in every brace list below.
tbx::Point TopLeftOfRect(const tbx::Rect& r) { return tbx::Point{r.top, r.left}; }

std::int16_t RandomOffsetWithin(std::int16_t value) {
    // The absolute value is taken in 32 bits, because -32768 has no positive counterpart in 16; it
    // is then held to 32767. Either sign of value gives the same range.
    const std::int16_t reach = HeldToShort(std::abs(static_cast<std::int32_t>(value)));
    return RandomBetween(static_cast<std::int16_t>(-reach), reach);
}

// Degrees into (-180, 180]; in-range angles are kept as they are.
std::int32_t PulseAngleInRange(std::int32_t angle) {
    // The remainder keeps the sign of the angle, so both ends need a correction: 270 becomes -90,
    // -270 becomes 90, and -180 becomes 180.
    std::int32_t a = angle % 360;
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    return a;
}

}  // namespace

void ActMotionBasic(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    ShowMovingInstance(target);
    ObjectInstance& instance = ObjectInstanceAt(target.instance);
    instance.collisionTest = command.Param7() == 1 ? 1 : 0;
    SetEndMessage(instance, command);

    ObjectRecord& object = ObjectListAt(target.object);
    tbx::Rect r = object.Bounds();
    const std::int16_t width = static_cast<std::int16_t>(r.right - r.left);
    const std::int16_t height = static_cast<std::int16_t>(r.bottom - r.top);
    // a is the horizontal value and b the vertical one in all the cases below.
    const std::int16_t a = ResolveNumericParameter(command.Param4());
    const std::int16_t b = ResolveNumericParameter(command.Param5());
    switch (command.Param1()) {
    // Move to the given position.
    case 1: instance.motionTarget = tbx::Point{b, a}; break;
    // Move from the given position to where the object stands now, so the present corner is saved
    // as the target before the bounds change.
    case 2: {
        instance.motionTarget = TopLeftOfRect(r);
        // Placed now but not repainted: the steps repaint as they go.
        r = tbx::Rect{b, a, HeldToShort(b + height), HeldToShort(a + width)};
        // The changed r also serves as the starting point of the motion below, and the region has
        // to follow the new bounds.
        object.SetBounds(r);
        PlaceObjectRegion(object.shapeRegion.Get(), target.object);
        break;
    }
    // Move back to the object's initial place. An index past the stored states uses the last one;
    // with none stored the target is left alone.
    case 3:
        if (!InitialObjectStates.empty()) {
            const auto index = std::min<std::size_t>(static_cast<std::size_t>(target.object), InitialObjectStates.size() - 1);
            instance.motionTarget = TopLeftOfRect(InitialObjectStates[index].rect);
        }
        break;
    // Move by an offset from the present position.
    case 4: instance.motionTarget = tbx::Point{HeldToShort(r.top + b), HeldToShort(r.left + a)}; break;
    // Move to a random place at most a and b away, kept inside the scene. The right and bottom
    // limits are applied last: in a scene 640 wide, an object 100 wide aimed at left 600 ends at
    // 540, while one 700 wide ends at -60.
    case 5: {
        std::int32_t left = r.left + RandomOffsetWithin(a);
        std::int32_t top = r.top + RandomOffsetWithin(b);
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        if (left + width > SceneWidth) left = SceneWidth - width;
        if (top + height > SceneHeight) top = SceneHeight - height;
        instance.motionTarget = tbx::Point{HeldToShort(top), HeldToShort(left)};
        break;
    }
    default: break;
    }
    // In case 2 r is already the new place, otherwise it is where the object stands.
    StartStraightMotion(instance, TopLeftOfRect(r), MotionStepCount(command.Param3()));
    PostMotionObjectEvent(kEventMotionStarted, target.object);
}

// Brings an object in from just outside the scene to its place, or sends it out the other way. The
// bounds themselves are not changed here.
void ActMotionScreen(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const tbx::Rect r = ObjectListAt(target.object).Bounds();
    const auto w = static_cast<std::int16_t>(r.right - r.left);
    const auto h = static_cast<std::int16_t>(r.bottom - r.top);
    const auto outLeft = static_cast<std::int16_t>(-w);
    const auto outTop = static_cast<std::int16_t>(-h);
    tbx::Point start;
    // Cases 1 to 4 start beyond the left, top, right and bottom edges, and 6 to 9 beyond the
    // corners, clockwise from the top left. On the left and top the object's own size is the
    // distance that hides it fully.
    switch (command.Param1()) {
    case 1: start = {r.top, outLeft}; break;
    case 2: start = {outTop, r.left}; break;
    case 3: start = {r.top, SceneWidth}; break;
    case 4: start = {SceneHeight, r.left}; break;
    case 6: start = {outTop, outLeft}; break;
    case 7: start = {outTop, SceneWidth}; break;
    case 8: start = {SceneHeight, SceneWidth}; break;
    case 9: start = {SceneHeight, outLeft}; break;
    // No start point: nothing to run.
    default: return;
    }
    // Done only after the start point is known, so an unknown direction neither shows the object
    // nor disturbs a motion under way.
    ShowMovingInstance(target);
    ObjectInstance& instance = ObjectInstanceAt(target.instance);
    instance.collisionTest = command.Param4() == 1 ? 1 : 0;
    instance.motionTarget = TopLeftOfRect(r);
    SetEndMessage(instance, command);
    // Swapping the ends turns an entrance into an exit. For an object 100 wide at left 200, case 1
    // runs from -100 to 200, and swapped from 200 to -100.
    if (command.Param5() == 2) std::swap(start, instance.motionTarget);
    StartStraightMotion(instance, start, MotionStepCount(command.Param3()));
    PostMotionObjectEvent(kEventMotionStarted, target.object);
}

void ActMotionPath(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target || command.Param7() == -1) return;
    const std::int16_t pathIndex = PathIndexFromId(CommandIdParameter(command.Param7()));
    if (pathIndex < 0 || PathListAt(pathIndex).LastPoint() < 1) return;
    // The table has to be built before its last index can be asked for. All the checks come before
    // the instance is touched, so a path that cannot be used leaves it unchanged.
    BuildPathTable(pathIndex);
    // Every table slot taken: the motion would have no points.
    if (PathTableLastIndex(pathIndex) < 0) return;

    const double anchor = command.RealParam();
    ShowMovingInstance(target);
    ObjectInstance& instance = ObjectInstanceAt(target.instance);
    // Clamped while still a double, since converting an out-of-range double to an integer is
    // undefined; NaN and infinities give 0. The fraction is dropped, so 12.9 becomes 12.
    instance.pathAnchor = std::isfinite(anchor) ? HeldToShort(static_cast<std::int64_t>(std::clamp(anchor, -32768.0, 32767.0))) : 0;
    // The field is shared: the path's index for motionKind 2, the power for motionKind 3.
    instance.pathOrPower = pathIndex;
    instance.collisionTest = command.Param8() == 1 ? 1 : 0;
    SetEndMessage(instance, command);
    instance.motionKind = 2;
    instance.steps = HeldToShort(command.Param3());
    instance.moving = 1;
    instance.loop = command.Param4() == 1 ? 1 : 0;
    instance.backAndForth = command.Param5() == 1 ? 1 : 0;
    instance.pathMessages = command.Param6() == 1 ? 1 : 0;
    // Each run begins at the first point and goes forward, wherever an earlier one left off.
    instance.pointIndex = 0;
    instance.direction = 1;
    // The path's coordinates are offsets from where the object stands.
    instance.motionTarget = TopLeftOfRect(ObjectListAt(target.object).Bounds());
    PostMotionObjectEvent(kEventMotionStarted, target.object);
}

// Angle 0 points up, 90 right, 180 down and -90 left, with y growing downwards. These four are
// answered directly, because the division below has no use for a slope that is zero or unbounded.
PulseSpeeds PulseSpeedsOf(std::int16_t power, std::int32_t angle) {
    const std::int32_t wrapped = PulseAngleInRange(angle);
    switch (wrapped) {
    case 0: return {0, -static_cast<double>(power)};
    case 180: return {0, static_cast<double>(power)};
    case 90: return {static_cast<double>(power), 0};
    case -90: return {-static_cast<double>(power), 0};
    default: break;
    }
    const double slope = tbx::SlopeFromAngle(static_cast<std::int16_t>(wrapped % 180));
    // A slope does not tell which way to go along the line, so the angle's sign decides: right
    // above 0, left below. Power is the horizontal speed here, not the length of the movement:
    // power 10 with a slope of -1 gives dx 10 and dy -10.
    const double dx = wrapped < 0 ? -static_cast<double>(power) : static_cast<double>(power);
    return {dx, dx / slope};
}

// eventParam is used only as the angle, when a received collision triggered the command and
// RealParam is 1.
void ActMotionPulse(std::int16_t commandIndex, std::int32_t eventParam) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    ShowMovingInstance(target);
    ObjectInstance& instance = ObjectInstanceAt(target.instance);
    instance.collisionTest = command.Param5() == 1 ? 1 : 0;
    instance.bounce = command.Param6() == 1 ? 1 : 0;
    instance.motionKind = 3;

    const std::int16_t power = ResolveNumericParameter(command.Param4());
    std::int32_t angle = ResolveNumericParameter(command.Param3());
    // Later choices win: a random angle replaces the stored one, and the collision's angle
    // replaces both.
    if (command.Param7() == 1) angle = RandomBetween(-179, 179);
    if (command.Trigger() == kEventReceivedCollision && command.RealParam() == 1.0) angle = eventParam;
    const PulseSpeeds speeds = PulseSpeedsOf(power, angle);
    instance.dx = speeds.dx;
    instance.dy = speeds.dy;
    instance.pathOrPower = power;
    instance.moving = 1;
    const tbx::Rect r = ObjectListAt(target.object).Bounds();
    // A pulse has no target point or step count; it starts at the present corner and goes on by dx
    // and dy.
    instance.x = r.left;
    instance.y = r.top;
    SetEndMessage(instance, command);
    PostMotionObjectEvent(kEventMotionStarted, target.object);
}

void ActMotionMouse(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const bool keepInside = command.Param3() == 1;
    std::int16_t bounding = -1;
    if (keepInside) {
        const ObjectTarget bounds = ObjectTargetOfId(command.Param4());
        // An id that leads to no object leaves bounding at -1, while the keep-inside flag is still
        // passed on.
        if (bounds) bounding = bounds.instance;
    }
    const std::int16_t mediaIndex = ObjectInstanceAt(target.instance).mediaIndex;
    const tbx::Point drop = DragObject(command.Param7() == 1 ? 1 : 0, command.Param6() == 1 ? 1 : 0, bounding,
                                       HeldToShort(command.Param5()), keepInside ? 1 : 0, command.Param1() == 2 ? 1 : 0,
                                       command.Param1() == 3 ? 1 : 0, target.instance, mediaIndex);
    PostEvent(0, kEventNamed, -1, command.TextParam(), 0, 0, 0, 0, nullptr);
    // Set even without a message: scripts read where the object was dropped.
    if (TheScenario.LastVariableIndex >= kDeltaVVariable) {
        VariableListAt(kDeltaHVariable).SetCurrentValue(drop.h);
        VariableListAt(kDeltaVVariable).SetCurrentValue(drop.v);
    }
}

void ActMotionStop(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    switch (command.Param1()) {
    case 1: {
        const ObjectTarget target = CommandTarget(commandIndex);
        // Only the flag is cleared: position, speeds and end message stay in the instance, and no
        // event is posted from here.
        if (target) ObjectInstanceAt(target.instance).moving = 0;
        break;
    }
    case 2:
        // The bound is a last index, not a count, so it is included.
        for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) ObjectInstanceAt(i).moving = 0;
        break;
    default: break;
    }
}

}  // namespace lv6
