#include "player/runtime/event_queue.h"

// Placeholder bodies until this file is written.
namespace lv6 {

QueuedEvent EventQueue[kEventQueueSize]{};
std::int16_t LastEventIndex{};
std::uint32_t ScreenOpenGeneration{};
std::string LastEventName{};
void PostEvent(std::uint8_t /*retry*/, std::int16_t /*kind*/, std::int16_t /*object*/, std::string_view /*name*/, std::int16_t /*delay*/, std::uint8_t /*repost*/, std::int32_t /*param1*/, std::int32_t /*param2*/, const tbx::Point* /*point*/) {}
void PostPreparedEvent(const QueuedEvent& /*event*/) {}
void CancelRepeat(std::string_view /*name*/) {}
bool IsNamedEventQueued(std::string_view /*name*/, std::int16_t /*object*/) { return false; }
bool IsEventQueued(std::int16_t /*kind*/, std::int16_t /*object*/) { return false; }
bool RunQueuedEvent(const QueuedEvent& /*event*/, std::int16_t /*index*/) { return false; }
void ProcessEventQueue() {}
void ResetEventQueue() {}
void StartRunClocks() {}
void RunPeriodicTasks() {}
int PlayerIdle() { return -1; }
bool IsRoutineEventName(std::string_view /*name*/) { return false; }
void SaveEventQueue(SavedEventQueue& /*saved*/) {}
void EmptyEventQueue() {}
void ResetEventQueueModule() {}

}  // namespace lv6
