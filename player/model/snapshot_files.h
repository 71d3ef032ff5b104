#pragma once
// The undo snapshots of a scenario and the fast file. A run takes a
// snapshot of its motion paths and strings when it starts and puts it back
// when it stops; deleting an object with undo takes one of what the
// deletion touches. Snapshots live in an undo file in the preferences
// folder, the newest kept in memory until the next is taken; when that
// file cannot be made, the eight main lists are dumped raw into the fast
// file instead. Each process has its own two files (the name, a dot and
// its process id), so child players do not clobber their parent's.

#include <cstdint>
#include <string>

namespace lv6 {

// Blocks of a snapshot, in the order they are written.
inline constexpr std::uint32_t kSnapshotObject = 0x800;    // one object by id
inline constexpr std::uint32_t kSnapshotCommand = 0x1000;  // one command by id
inline constexpr std::uint32_t kSnapshotScreen = 0x2000;   // one screen by id
inline constexpr std::uint32_t kSnapshotSequence = 0x4000; // one sequence by id
inline constexpr std::uint32_t kSnapshotMedia = 0x2;       // media and media folders
inline constexpr std::uint32_t kSnapshotVariables = 0x40;
inline constexpr std::uint32_t kSnapshotStyles = 0x80;
inline constexpr std::uint32_t kSnapshotSequences = 0x8;
inline constexpr std::uint32_t kSnapshotScreens = 0x10;
inline constexpr std::uint32_t kSnapshotObjects = 0x1;
inline constexpr std::uint32_t kSnapshotPaths = 0x200;
inline constexpr std::uint32_t kSnapshotCommands = 0x4;
inline constexpr std::uint32_t kSnapshotScripts = 0x400;
inline constexpr std::uint32_t kSnapshotStrings = 0x20;
inline constexpr std::uint32_t kSnapshotLayers = 0x100;

// The fast file: deleted and made again empty; files left by processes
// that no longer run are removed first, with the hidden files of the
// writes they were in the middle of (whole_files.h).
void CreateSnapshotFile();
// Closes and deletes this process's fast file.
void DeleteSnapshotFile();
// The raw dump of the eight lists; nothing while the message loop runs.
void WriteFastFile();

// The undo file, made by each new scenario and removed with it.
void CreateUndoFile();
void DisposeUndoFile();
// With the undo option on: a snapshot of the lists the mask names; the id
// names the object, command, screen or sequence of a single-record block.
void SaveUndoSnapshot(std::uint32_t mask, std::int16_t id);
// Puts the newest snapshot back and forgets it, keeping what it replaced
// for Redo. A snapshot that does not hold every byte its mask announces is
// dropped and changes nothing.
void RestoreUndoSnapshot();
bool CanUndo();
// Puts back what the newest undo replaced; the state it replaces goes on
// the undo stack. A new snapshot (a new change) forgets every redo step.
void RestoreRedoSnapshot();
bool CanRedo();
// The restore of one snapshot's bytes: applied, with the refresh, only
// when whole; false otherwise, the lists left as they were.
bool RestoreSnapshotBytes(std::uint32_t mask, const std::uint8_t* bytes, std::int32_t size);
std::string GetUndoLabel();

// Where the files are (host paths), for the tests.
std::string UndoFilePath();
std::string FastFilePath();
// How many snapshots the undo index holds, and how many redo steps wait.
int UndoSnapshotCount();
int RedoSnapshotCount();

// Closes and forgets everything without touching the files (tests).
void ResetSnapshotFiles();

}  // namespace lv6
