#pragma once
// The scenario held in memory: its record lists with their last indexes
// and a few globals, all in one program-wide value. A reader runs after
// NewScenario and appends to the lists it leaves; the run time changes
// records in place. Every list is walked from 0 to its last index (-1 when
// empty); the script and layer lists use their counts.
//
// The records are only named here: a file that works on a list includes
// that record's header, and a change to one record's layout rebuilds only
// the files that use it.

#include <array>
#include <cstdint>
#include <string>

#include "player/model/fixed_table.h"
#include "player/model/record_list.h"
#include "player/toolbox/file_spec.h"

namespace lv6 {

class CommandRecord;
class LayerRecord;
class MediaFolderRecord;
class ObjectRecord;
class PathRecord;
class ScriptRecord;
class StringRecord;
class StyleRecord;
class VariableRecord;

// The header a reader keeps: the 36 bytes of a packed file or the 532 of a
// plain one.
inline constexpr std::size_t kScenarioHeaderSize = 36;
inline constexpr std::size_t kPlainScenarioHeaderSize = 532;

// A side past this is no document a file can mean: its offscreens would
// take gigabytes.
inline constexpr std::int16_t kMaxDocumentSide = 16384;
// Sides from 0 to kMaxDocumentSide.
bool IsDocumentSizeSane(std::int16_t width, std::int16_t height);

struct Scenario {
    // Set by the readers. 1: the file was written on a big-endian machine
    // (fields reversed, texts in Mac Roman).
    std::int16_t ByteOrderFlag = 0;
    std::array<std::uint8_t, kPlainScenarioHeaderSize> Header{};
    std::string FilePath;

    std::int16_t DocumentWidth = 640;
    std::int16_t DocumentHeight = 480;
    std::int16_t DocumentDepth = 32;
    std::uint16_t CurrentScreenId = 0;
    // New screens take it; adding a sequence sets it.
    std::uint16_t CurrentSequenceId = 0;
    std::uint16_t StartScreenId = 0;
    std::uint8_t ScenarioChanged = 0;
    // Objects made while playing (duplicated screens, script commands).
    IdList RuntimeObjectIds;
    // Next number of a default layer name.
    std::int32_t LayerNameCounter = 1;

    // One block of 3001 records, allocated with the scenario.
    MediaTable Media;
    std::int16_t LastMediaIndex = -1;
    RecordList<MediaFolderRecord> MediaFolders;
    std::int16_t LastMediaFolderIndex = -1;
    RecordList<CommandRecord> Commands;
    std::int16_t LastCommandIndex = -1;
    // No last index: walks use the count.
    RecordList<ScriptRecord> Scripts;
    RecordList<ObjectRecord> Objects;
    std::int16_t LastObjectIndex = -1;
    ScreenTable Screens;
    std::int16_t LastScreenIndex = -1;
    SequenceTable Sequences;
    std::int16_t LastSequenceIndex = -1;
    RecordList<VariableRecord> Variables;
    std::int16_t LastVariableIndex = -1;
    RecordList<StringRecord> Strings;
    std::int16_t LastStringIndex = -1;
    RecordList<PathRecord> Paths;
    std::int16_t LastPathIndex = -1;
    RecordList<StyleRecord> Styles;
    std::int16_t StyleListLastIndex = -1;
    // No last index: walks use the count.
    RecordList<LayerRecord> Layers;
};

extern Scenario TheScenario;

// Empties the scenario and every list, then gives it the seven built-in
// variables, one base layer, the default style when asked, the document
// size of the settings and start screen 0.
void NewScenario(bool addDefaultStyle);
// Frees every list (each ends with last index -1); with the flag, closes
// the editing windows first.
void DisposeScenario(bool closeEditingWindows);
// Sets the changed flag and refreshes the outline and the menus.
void MarkScenarioChanged();
// Back to a fresh program state (tests).
void ResetScenarioState();

// The format version of the header copy (offset 2, little-endian).
std::int16_t ScenarioFormatVersion();
void SetScenarioFormatVersion(std::int16_t version);
// The record readers reverse fields when the byte-order flag is 1.
bool ScenarioSwapsBytes();

// Reading records from an open plain scenario file.
// noErr, or the read's error (eofErr when the file ended first).
tbx::OSErr ReadFileBlock(std::int16_t refNum, void* buffer, std::int32_t count);
// Bytes between the file's position and its end (0 on an error).
std::int32_t FileBytesLeft(std::int16_t refNum);
// What a record reader answers for a stored count that does not fit.
inline constexpr tbx::OSErr kRecordRefusedErr = tbx::ioErr;

}  // namespace lv6
