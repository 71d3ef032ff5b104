// The default model-list services: the command, media and script lists of
// the model itself.

#include "player/model/command_records.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"

namespace lv6 {

// The lv6:: prefix is needed in these forwarders: inside the member function the plain name would
// find the member itself, which would then call itself without end.
void ModelListServices::InitMediaList() { lv6::InitMediaList(); }
void ModelListServices::DisposeMediaList() { lv6::DisposeMediaList(); }
void ModelListServices::InitCommandList() { lv6::InitCommandList(); }
void ModelListServices::DisposeCommandList() { lv6::DisposeCommandList(); }
void ModelListServices::InitScriptList() { lv6::InitScriptList(); }
void ModelListServices::DisposeScriptList() { lv6::DisposeScriptList(); }

std::vector<std::uint16_t> ModelListServices::CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId) {
    return lv6::CommandIdsOwnedBy(scope, ownerId);
}

std::uint16_t ModelListServices::DuplicateCommandRecord(std::uint16_t commandId) {
    return lv6::DuplicateCommandRecord(commandId);
}

std::uint16_t ModelListServices::CommandTrigger(std::uint16_t commandId) {
    const std::int16_t index = CommandIndexFromId(commandId);
    // An id that names no command gives kNoId, the same value a caller would see if a command
    // stored kNoId as its trigger.
    return index < 0 ? kNoId : CommandListAt(index).Trigger();
}

void ModelListServices::PlaceCommand(std::uint16_t commandId, std::uint16_t scope, std::uint16_t ownerId,
                                     std::uint16_t trigger) {
    const std::int16_t index = CommandIndexFromId(commandId);
    // An unknown id changes nothing, and the caller is not told. Otherwise the record is edited in
    // place through the reference, keeping its index and its own id.
    if (index < 0) return;
    CommandRecord& r = CommandListAt(index);
    r.SetScope(scope);
    r.SetOwnerId(ownerId);
    r.SetTrigger(trigger);
}

void ModelListServices::DeleteObjectCommands(std::uint16_t objectId) { lv6::DeleteObjectCommands(objectId); }
void ModelListServices::DeleteScreenCommands(std::uint16_t screenId) { lv6::DeleteScreenCommands(screenId); }

void ModelListServices::CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId) {
    lv6::CopyObjectCommands(fromObjectId, toObjectId);
}
void ModelListServices::GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds) {
    lv6::GetMediaNaturalBounds(mediaIndex, bounds);
}

bool AuthoringServices::CanUndo() { return lv6::CanUndo(); }
bool AuthoringServices::CanRedo() { return lv6::CanRedo(); }

void ModelListServices::CreateUndoFile() { lv6::CreateUndoFile(); }
void ModelListServices::DeleteUndoFile() { lv6::DisposeUndoFile(); }
void ModelListServices::SaveUndoSnapshot(std::uint32_t mask, std::uint16_t id) {
    // The cast keeps the 16 bits and changes only how they are read: id 65535 arrives as -1, id 12
    // as 12.
    lv6::SaveUndoSnapshot(mask, static_cast<std::int16_t>(id));
}

}  // namespace lv6
