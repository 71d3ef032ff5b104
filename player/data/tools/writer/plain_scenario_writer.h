#pragma once
// Writer of plain (unpacked) scenario files of any format version up to
// 6005, in either byte order, from the same scenario description as the
// packed writer. Each record is laid out in the file form of the header's
// version (objects 128/152/168 bytes, screens 58/60, variables 176/1072,
// strings 260/1004, paths 1224/2184, scripts 24/32, commands 168/424/408,
// media 348/364/372), field by field from the layout tables; nothing here
// calls the model's readers. The parts a version lacks are left out: the
// unused word after the sequences only below 6000, media folders from
// 4003, layers from 6000, the skin block from 4005, guides from 5001 and
// the editing-window block, zoom and scroll words from 6000.

#include <array>
#include <cstdint>
#include <string>

#include "player/data/tools/writer/scenario_writer.h"

namespace lv6write {

inline constexpr std::size_t kPlainHeaderSize = 532;
inline constexpr std::size_t kGuidesBlockSize = 404;
inline constexpr std::size_t kWindowBlockSize = 128;

// What a plain file holds beside the lists: the editing state of the
// authoring tool and the word older versions keep after the sequences.
struct TestEditingState {
    // Written as given, cut or padded with zeros to 404 bytes.
    std::string guides;
    // The fourteen editing-window rectangles, their shown flags and the
    // scene window's two scroll values: the first 128 settings bytes.
    std::array<TestRect, 14> windowRects{};
    std::array<std::uint8_t, 12> shownFlags{};
    std::int16_t scrollVertical = 0, scrollHorizontal = 0;
    float zoom = 1.0f;
    // The two scroll words once more, after the zoom.
    std::int16_t laterScrollVertical = 0, laterScrollHorizontal = 0;
    // The word below version 6000 that nothing reads.
    std::int16_t unusedWord = 0;
};

// The 36-byte header and 496 zero bytes.
std::string PlainHeaderBytes(const TestHeader& h);
// One record in the file form of the version.
std::string PlainMediaBytes(const TestMedia& m, bool bigEndian, std::int16_t version);
std::string PlainVariableBytes(const TestVariable& v, bool bigEndian, std::int16_t version);
std::string PlainCommandBytes(const TestCommand& c, bool bigEndian, std::int16_t version);
// The record, then its child ids from version 5000.
std::string PlainObjectBytes(const TestObject& o, bool bigEndian, std::int16_t version);
std::string PlainScreenBytes(const TestScreen& s, bool bigEndian, std::int16_t version);
std::string PlainPathBytes(const TestPath& p, bool bigEndian, std::int16_t version);
std::string PlainStringBytes(const TestString& s, bool bigEndian, std::int16_t version);
// The record, then the text: as it stands before 6005, as a packed block
// (its size at 24) from 6005.
std::string PlainScriptBytes(const TestScript& s, bool bigEndian, std::int16_t version);
// The 128-byte editing-window block.
std::string PlainWindowBlock(const TestEditingState& e, bool bigEndian);

// Everything after the header, in file order.
std::string PlainBodyBytes(const TestScenario& s, const TestEditingState& editing = {});
// Header and body.
std::string PlainScenarioBytes(const TestScenario& s, const TestEditingState& editing = {});

}  // namespace lv6write
