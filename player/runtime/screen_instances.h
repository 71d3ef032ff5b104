#pragma once
// Building the instances of the current screen and taking them down: every
// object of the screen gets an instance in object-list order; objects on
// every screen and sequence objects keep theirs from one screen to the
// next. Also the objects' run-start states, which a reset and the run stop
// put back, and the moves that change the stacking order.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

// An object's state saved when a run starts.
struct InitialObjectState {
    tbx::Rect rect;
    std::uint8_t shown = 0;
    std::uint8_t active = 0;
    std::uint8_t checked = 0;
    tbx::RGBColor foreColor;
    tbx::RGBColor backColor;
    std::uint8_t transparent = 0;
    std::uint16_t ink = 0;
    std::uint16_t blend = 0;
    std::uint16_t frame = 0;
    std::uint16_t mediaId = 65535;
    std::uint8_t hasText = 0;
    std::uint16_t textId = 65535;
};

// One record per object index, filled when a run starts.
extern std::vector<InitialObjectState> InitialObjectStates;
// Results of the last text-control and HTML-window creations.
extern std::int32_t LastTextControlResult;
extern std::int32_t LastHtmlWindowResult;

// Rebuilds TheInstanceList for ThePlayerState.currentScreen.
void BuildScreenInstances();
// Writes shown, active and checked back into the objects, restores the
// auto-reset ones, keeps every-screen and sequence instances, empties the
// list and closes the objects' windows.
void ReleaseScreenInstances();
// The instance of an object made while playing, in front of all others;
// its index, -1 when the object is not on the current screen.
std::int16_t AddObjectInstance(std::int16_t objectIndex);
// For an object being deleted: its media slot and instance go, and later
// objects' instances follow the object list down by one.
void RemoveObjectInstance(std::int16_t instanceIndex, std::int16_t objectIndex);

void SaveInitialObjectStates();
void RestoreInitialObjectStates();
void RestoreInitialObjectState(std::int16_t objectIndex);
void ClearInitialObjectStates();

// Stacking moves; each repaints the moved object's rectangle.
void BringInstanceToFront(std::int16_t instanceIndex);
void SendInstanceToBack(std::int16_t instanceIndex);
void MoveInstanceForward(std::int16_t instanceIndex);
void MoveInstanceBackward(std::int16_t instanceIndex);
// Each index limited to 0 .. last first; equal indices do nothing.
void SwapInstances(std::int16_t a, std::int16_t b);

// The media index of a media id, -1 for 65535 or an id no media carries.
std::int16_t LookupMediaIndex(std::uint16_t mediaId);

// Empties the initial states and the creation results (tests).
void ResetScreenInstances();

}  // namespace lv6
