#pragma once
// The run-time record of an object on the current screen, and the lists
// that hold them. The stored object (ObjectRecord) says what the author
// made; the instance says what the object is doing now. The instance list's
// order is the stacking order: drawn first to last, hit-tested last to
// first. Lists grow by 10 and answer the last instance for an index past
// the end.
//
// Names other parts of the player use for these fields:
//   check state = checked            look = visualState
//   motion flag = moving             motion step count = steps
//   motion tick = lastStepTick       motion partner = messageObject
//   motion options = loop, backAndForth, pathMessages, bounce, collisionTest
//   motion parameters = pathOrPower, pointIndex, direction
//   motion values = dx, dy, x, y     slider horizontal = sliderFlag
//   image scroll = offsetX/offsetY   image zoom = scale
//   image skew = skewX/skewY         rotation centre = centreX/centreY
//   cue list = flashWatches

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/record_list.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// "Unset" of the transform fields.
inline constexpr std::int16_t kUnsetTransform = -32768;

// Cuts of the watch texts and the motion message: longer texts are kept
// cut, so every text that fitted the old fixed fields is kept whole.
inline constexpr std::size_t kFlashPathCut = 255;
inline constexpr std::size_t kFlashValueCut = 255;
inline constexpr std::size_t kFlashVariableNameCut = 29;
inline constexpr std::size_t kFlashEventNameCut = 39;
inline constexpr std::size_t kMotionMessageCut = 21;

// One value of a Flash movie that an object watches. AddFlashWatch cuts
// the texts; code that changes them later keeps to the same cuts.
struct FlashWatchEntry {
    std::string path;          // movie clip holding the variable, "" the main movie
    std::string lastValue;     // the value seen last
    std::string variableName;
    std::string eventName;     // named event posted when the value changes
    std::int16_t targetVariable = 0;  // id of the scenario variable that receives it
};

struct FlashWatchList {
    std::int16_t capacity = 0;
    std::int16_t count = 0;
    std::vector<FlashWatchEntry> entries;  // capacity slots, count in use
};

// Appends a copy with its texts cut, growing by 10 when full.
void AddFlashWatch(FlashWatchList& list, const FlashWatchEntry& entry);

struct ObjectInstance {
    std::int16_t objectIndex = 0;
    std::uint8_t shown = 0;
    std::uint8_t active = 0;
    std::uint8_t checked = 0;
    std::uint8_t playing = 0;
    std::uint8_t button = 0;        // media kind 6
    std::int16_t mediaIndex = -1;
    tbx::Rect rect;                 // the object's rectangle when made
    std::int16_t regionOriginTop = 0;
    std::int16_t regionOriginLeft = 0;
    // Object rectangle's top-left minus its crop rectangle's.
    std::int16_t cropOffsetV = 0;
    std::int16_t cropOffsetH = 0;
    std::uint32_t madeTick = 0;
    // Buttons and dials: 1 normal, 2 pressed, 3 hovered, 4 checked, 5
    // checked and hovered, 6 inactive; -1 for other objects.
    std::int16_t visualState = -1;

    // Motion.
    std::int16_t pathAnchor = 0;
    std::int16_t motionKind = 0;    // 1 straight, 2 path, 3 pulse; 0 none
    std::uint8_t moving = 0;
    std::int16_t steps = 1;
    std::uint32_t lastStepTick = 0;
    tbx::Point motionPoint;
    tbx::Point motionTarget;
    std::uint16_t motionStep = 0;
    std::uint8_t loop = 0;
    std::uint8_t backAndForth = 0;
    std::uint8_t pathMessages = 0;
    std::uint8_t bounce = 0;
    std::uint8_t collisionTest = 0;
    std::int16_t pathOrPower = 0;
    std::int16_t pointIndex = 0;
    std::int16_t direction = 0;
    double dx = 0;
    double dy = 0;
    double x = 0;
    double y = 0;
    std::string motionMessage;  // at most 21 characters: SetMotionMessage
    std::int16_t messageObject = -1;  // -1: a global named event

    // Movies.
    std::uint8_t movie = 0;
    std::uint8_t directToScreen = 0;
    std::uint8_t controller = 0;
    std::uint8_t ownWindow = 0;

    // Sliders and dials.
    std::uint8_t slider = 0;
    std::int16_t sliderMin = 0;
    std::int16_t sliderMax = 0;
    std::int16_t sliderVariable = -1;
    std::uint8_t sliderFlag = 0;    // 1 horizontal
    std::uint8_t dial = 0;
    std::int16_t dialMin = 0;
    std::int16_t dialStartAngle = 0;
    std::int16_t dialMax = 0;
    std::int16_t dialEndAngle = 0;
    std::int16_t dialVariable = -1;

    // Picture transform.
    std::int16_t offsetX = kUnsetTransform;
    std::int16_t offsetY = kUnsetTransform;
    std::int16_t rotation = kUnsetTransform;
    std::int16_t scale = kUnsetTransform;
    std::int16_t skewX = kUnsetTransform;
    std::int16_t skewY = kUnsetTransform;
    std::int16_t centreX = 0;
    std::int16_t centreY = 0;
    // 16.16 fixed point, the last column 2.30.
    std::int32_t matrix[3][3] = {{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x40000000}};

    FlashWatchList flashWatches;
};

using InstanceList = RecordList<ObjectInstance>;

// The current screen's instances, with the last index (-1 when empty) that
// every walk uses.
extern InstanceList TheInstanceList;
extern std::int16_t LastInstanceIndex;
// Instances of every-screen and sequence objects of the screen last left.
extern InstanceList KeptInstanceList;

// Clamped lookup; never asked of an empty list.
ObjectInstance& ObjectInstanceAt(InstanceList& list, std::int32_t index);
ObjectInstance& ObjectInstanceAt(std::int32_t index);  // of TheInstanceList
ObjectInstance& LastObjectInstance(InstanceList& list);
// Grows by 10 when full; later instances move up one place.
void InsertObjectInstance(InstanceList& list, std::int32_t index, const ObjectInstance& instance);
// Appends a copy, growing by `step` when full.
void AppendObjectInstance(InstanceList& list, const ObjectInstance& instance, std::int16_t step = 10);
// Frees the instance's watches; later instances move down one place.
void EraseObjectInstance(InstanceList& list, std::int32_t index);
void GrowInstanceList(InstanceList& list, std::int16_t newCapacity);
void AssignObjectInstance(ObjectInstance& destination, const ObjectInstance& source);
void DestroyObjectInstance(ObjectInstance& instance);
// Destroys every instance and frees the storage.
void DestroyInstanceList(InstanceList& list);

// LastInstanceIndex, never past the list's records: the last index a walk
// of TheInstanceList takes.
std::int16_t LastWalkedInstanceIndex();
// The first instance of the object in TheInstanceList, -1 when none.
std::int16_t InstanceIndexOfObject(std::int16_t objectIndex);

// The motion message, cut to 21 characters.
void SetMotionMessage(ObjectInstance& instance, std::string_view message);

// Computes a button's look from the hovered object, the mouse button and
// the check state, stores it and answers the previous one. A press
// (toggle) on a check button flips it and posts "Checked" or "Unchecked".
std::int16_t UpdateButtonState(std::int16_t instanceIndex, bool toggle);

// Both lists empty and the last index -1 (tests, program start).
void ResetInstanceLists();

}  // namespace lv6
