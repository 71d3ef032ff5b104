#pragma once
// The packed scenario file (".lvp"): a 36-byte header, then one packed
// block holding the document size, the twelve record lists and the window
// skin block. The header's 16-bit fields are little-endian whatever the
// byte-order word says:
//
//   0  u16 byte order: 2 = the body is big-endian with Mac Roman texts
//   2  i16 format version, 6000 to 6005
//   6  u8  option code            9  u8 framed main window
//   10 u8  change display depth   12 i16 start screen id
//   14 3 x u16 window colour      31 u8 Escape quits
//   32 u8  show load progress     33 i8 progress display style
//   34 u8  packed media pictures
//
// The decoded body: i16 width, height and depth, then each list as an i16
// last index and that many + 1 records in the list's stream layout, in the
// order media, variables, styles, commands, objects, screens, sequences,
// paths, strings, scripts, media folders, layers; then the skin block.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace lv6 {

inline constexpr std::int16_t kFirstPackedVersion = 6000;
inline constexpr std::int16_t kLastPackedVersion = 6005;
// Steps of a successful read: after the header, after the body read, after
// decoding, before each list, before the skin block and at the end.
inline constexpr std::int16_t kPackedReadSteps = 17;

// Reads the file into the scenario its caller has just emptied
// (NewScenario). False, after its own message, when the whole file could
// not be read; what was read stays in the lists for the caller to dispose.
// Every message names the file and says what is wrong with it: it cannot
// be opened or read (a folder, a file that may not be read, one shorter
// than the header), it is not a scenario (a header of no known version
// before bytes that are no packed block), it is of another version, or it
// is damaged (a block that does not fit the file, does not decode, or
// decodes to lists that cannot be read).
bool ReadPackedScenario(tbx::FSSpec spec);
// Applies the header copy to the settings and checks its version
// (messages 16 and 17 of list 7000); sets the byte-order flag. With a file
// name the message names the file, and a version of no packed body says
// the file is not a scenario.
bool ApplyPackedHeader(std::string_view fileName = {}, bool bodyLooksPacked = true);
// Shows the message of list 7003 for a file-system result code.
void ReportFileError(std::int16_t code);

// Messages that name a file (Windows-1252): a first line, entry 20 of list
// 7003 with "^0" standing for the name, then what is wrong.
std::string CannotOpenLine(std::string_view fileName);
void ReportScenarioProblem(std::string_view fileName, std::string_view reason);
// The reason is the message of list 7003 for the code (15 for a file that
// may not be read).
void ReportFileError(std::int16_t code, std::string_view fileName);
// A version the reader does not read: entry 16 (older) or 17 (newer) of
// list 7000, in the box of the other file problems; the first line only
// with a file name.
void ReportOtherVersion(std::string_view fileName, std::int16_t entry);
// Entry 12, "damaged", and entry 13, "not a scenario".
void ReportDamagedScenario(std::string_view fileName);
void ReportNotAScenario(std::string_view fileName);
// An open that failed: a folder (entry 14) or the code's message.
void ReportUnopenableFile(const tbx::FSSpec& spec, std::int16_t code);
// Reverses the two bytes when the byte-order flag is 1 or 2.
void SwapFileShort(std::int16_t* value);

// The load progress of the packed reader; nothing in the editing modes
// (0 and 2).
void BeginReadProgress();
void StepReadProgress();
void EndReadProgress();

}  // namespace lv6
