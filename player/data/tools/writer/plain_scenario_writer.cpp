/*
 * Builds a scenario file as a string, header then body, each record in the form that the header's
 * version calls for. PlainBodyBytes sets the order of the sections and hands the byte order and
 * version to the record functions. Those take the current form from the shared writers, cut it to
 * an older length, or lay out an old form field by field in a RecordFixture. The body has no
 * directory of its sections, so their order and the version tests must match what a reader of that
 * version expects.
 */
#include "player/data/tools/writer/plain_scenario_writer.h"

#include <vector>

#include "player/data/tools/writer/record_fixture.h"

namespace lv6write {

namespace plain_scenario_writer_impl {
namespace {

RecordFixture& PlainPutRect(RecordFixture& f, std::size_t at, const TestRect& r) {
    return f.Rect(at, r.top, r.left, r.bottom, r.right);
}

// Text is cut to one byte less than its field, so a field of 32 takes 31 characters. The size must
// be at least 1, as 0 would wrap round.
RecordFixture& PlainPutText(RecordFixture& f, std::size_t at, std::size_t size, const std::string& text) {
    return f.Text(at, text.substr(0, size - 1));
}

// The first bytes of a record whose older forms are prefixes of the
// current one.
std::string PlainPrefix(const std::string& record, std::size_t size) { return record.substr(0, size); }

template <typename T, typename Bytes>
std::string PlainList(const std::vector<T>& records, bool big, Bytes bytes) {
    // The stored word is the count less one: three records store 2, and an empty list stores -1
    // with nothing after it.
    std::string out = Short(static_cast<std::int16_t>(records.size() - 1), big);
    for (const T& r : records) out += bytes(r);
    return out;
}

std::string PlainOldCommandBytes(const TestCommand& c, bool big, std::int16_t version) {
    // The forms differ in the text parameter: 32 bytes at 80 in a record of 168, or from version
    // 5002 on 258 bytes at 166, which ends the record at 424. The fields between 112 and 166 are
    // common to both.
    const bool longForm = version >= 5002;
    RecordFixture f(longForm ? 424 : 168, big);
    f.F64(0, c.conditionValue).F64(8, c.realParam);
    PlainPutText(f, 16, 32, c.name);
    PlainPutText(f, 48, 32, c.eventName);
    if (!longForm) PlainPutText(f, 80, 32, c.textParam);
    // The array's order is the file's order, from byte 112 on. Ten words end at 132, where the
    // nine parameters start; those end at 150, where the rectangle starts.
    const std::uint16_t words[10] = {c.type,    c.id,    c.scope,  c.timerValue, c.ownerId, c.trigger, c.conditionVariableId,
                                     c.blend, c.conditionObjectId, c.conditionObjectState};
    for (std::size_t i = 0; i < 10; ++i) f.U16(112 + 2 * i, words[i]);
    for (std::size_t i = 0; i < 9; ++i) f.I16(132 + 2 * i, static_cast<std::int16_t>(c.params[i]));
    PlainPutRect(f, 150, c.rectParam);
    f.U8(158, c.trace).U8(159, c.outlineFlag1).U8(160, c.outlineFlag2).U8(161, c.selected);
    f.U8(162, c.spareFlag).U8(163, c.enabled).U16(164, c.conditionOperator);
    if (longForm) PlainPutText(f, 166, 258, c.textParam);
    return f.Str();
}

}  // namespace
}  // namespace plain_scenario_writer_impl

using plain_scenario_writer_impl::PlainList;
using plain_scenario_writer_impl::PlainOldCommandBytes;
using plain_scenario_writer_impl::PlainPrefix;
using plain_scenario_writer_impl::PlainPutRect;
using plain_scenario_writer_impl::PlainPutText;

// The zeros fill the header up to kPlainHeaderSize, given that HeaderBytes returns 36 bytes; the
// two must change together.
std::string PlainHeaderBytes(const TestHeader& h) { return HeaderBytes(h) + std::string(kPlainHeaderSize - 36, '\0'); }

std::string PlainMediaBytes(const TestMedia& m, bool big, std::int16_t version) {
    // Version 4004 takes 348 bytes, 5002 takes 364, and 6000 the full 372.
    return PlainPrefix(MediaBytes(m, big), version < 4005 ? 348 : (version < 6000 ? 364 : 372));
}

std::string PlainVariableBytes(const TestVariable& v, bool big, std::int16_t version) {
    if (version >= 6000) return VariableBytes(v, big);
    // The old form has narrower texts: 41 characters of name and 101 of value are kept, the rest
    // is cut.
    RecordFixture f(176, big);
    f.F64(0, v.initialValue).F64(8, v.currentValue);
    PlainPutText(f, 16, 42, v.name);
    f.U16(58, v.id);
    PlainPutText(f, 60, 102, v.textValue);
    f.U8(162, v.valueType);
    PlainPutRect(f, 164, v.rectValue);
    return f.Str();
}

std::string PlainCommandBytes(const TestCommand& c, bool big, std::int16_t version) {
    return version >= 6000 ? CommandBytes(c, big) : PlainOldCommandBytes(c, big, version);
}

std::string PlainObjectBytes(const TestObject& o, bool big, std::int16_t version) {
    if (version >= 6000) return ObjectBytes(o, big);
    // Children came with version 5000.
    TestObject stored = o;
    // Cleared on a copy before the record is built, so that ObjectBytes writes an object without
    // children and the caller's one is untouched.
    if (version < 5000) stored.children.clear();
    const std::string record = ObjectBytes(stored, big);
    const std::size_t size = version < 4005 ? 128 : 152;
    // Drops a piece from the middle: the fixed part stops at 128 or 152, and what ObjectBytes puts
    // from byte 168 on follows at once.
    return PlainPrefix(record, size) + record.substr(168);
}

std::string PlainScreenBytes(const TestScreen& s, bool big, std::int16_t version) {
    return PlainPrefix(ScreenBytes(s, big), version < 6000 ? 58 : 60);
}

std::string PlainPathBytes(const TestPath& p, bool big, std::int16_t version) {
    if (version >= 6000) return PathBytes(p, big);
    // Integer points {v, h} and handles, at most 101 of them.
    RecordFixture f(1224, big);
    // As in the lists, the count is stored less one: a path of 4 points stores 3, one without
    // points -1.
    f.U16(0, p.id).I16(2, static_cast<std::int16_t>(p.points.size()) - 1);
    for (std::size_t i = 0; i < p.points.size() && i < 101; ++i) {
        // The second coordinate is stored before the first. The 101 points there is room for here
        // end at byte 408, well before the word at 1216.
        f.I16(4 + 4 * i, static_cast<std::int16_t>(p.points[i][1]));
        f.I16(6 + 4 * i, static_cast<std::int16_t>(p.points[i][0]));
    }
    f.U16(1216, p.segmentSteps);
    return f.Str();
}

std::string PlainStringBytes(const TestString& s, bool big, std::int16_t version) {
    // The old record has a fixed 260 bytes and keeps 255 characters of the text.
    if (version >= 6000) return StringBytes(s, big);
    RecordFixture f(260, big);
    f.U16(0, s.id);
    PlainPutText(f, 2, 256, s.text);
    f.U16(258, s.styleId);
    return f.Str();
}

// The record is followed by the text, whose length stands at byte 8 before version 6000, and at
// byte 24 as well from 6000 on. From 6005 on the text is packed: byte 24 has the packed size, and
// byte 8 is not set.
std::string PlainScriptBytes(const TestScript& s, bool big, std::int16_t version) {
    RecordFixture f(version < 6000 ? 24 : 32, big);
    f.U16(0, s.id);
    if (version >= 6005) {
        // An empty text is stored as a size of 0 with no block after it, instead of a packed block
        // of nothing.
        const std::string block = s.text.empty() ? std::string() : PackBody(s.text, big);
        f.U32(24, static_cast<std::uint32_t>(block.size()));
        return f.Str() + block;
    }
    f.U16(8, static_cast<std::uint16_t>(s.text.size()));
    if (version >= 6000) f.U32(24, static_cast<std::uint32_t>(s.text.size()));
    return f.Str() + s.text;
}

std::string PlainWindowBlock(const TestEditingState& e, bool big) {
    RecordFixture f(kWindowBlockSize, big);
    // Rectangles take 8 bytes each, so fourteen fill the space up to the flags at 112; the flags
    // have twelve bytes before the scroll values at 124.
    for (std::size_t i = 0; i < e.windowRects.size(); ++i) PlainPutRect(f, 8 * i, e.windowRects[i]);
    for (std::size_t i = 0; i < e.shownFlags.size(); ++i) f.U8(112 + i, e.shownFlags[i]);
    f.I16(124, e.scrollVertical).I16(126, e.scrollHorizontal);
    return f.Str();
}

std::string PlainBodyBytes(const TestScenario& s, const TestEditingState& editing) {
    const bool big = s.header.bigEndian;
    // Decides which sections exist. Version 5002, for one, gets the unused word, the folders, the
    // skin and the guides, but no layers and no window block.
    const std::int16_t v = s.header.version;
    std::string out = Short(s.width, big) + Short(s.height, big) + Short(s.depth, big);
    out += PlainList(s.media, big, [&](const TestMedia& m) { return PlainMediaBytes(m, big, v); });
    out += PlainList(s.variables, big, [&](const TestVariable& r) { return PlainVariableBytes(r, big, v); });
    out += PlainList(s.styles, big, [&](const TestStyle& r) { return StyleBytes(r, big); });
    out += PlainList(s.commands, big, [&](const TestCommand& r) { return PlainCommandBytes(r, big, v); });
    out += PlainList(s.objects, big, [&](const TestObject& r) { return PlainObjectBytes(r, big, v); });
    out += PlainList(s.screens, big, [&](const TestScreen& r) { return PlainScreenBytes(r, big, v); });
    out += PlainList(s.sequences, big, [&](const TestSequence& r) { return SequenceBytes(r, big); });
    // Sits between the sequences and the paths; leaving it out of an older file would shift all
    // that follows by two bytes.
    if (v < 6000) out += Short(editing.unusedWord, big);
    out += PlainList(s.paths, big, [&](const TestPath& r) { return PlainPathBytes(r, big, v); });
    out += PlainList(s.strings, big, [&](const TestString& r) { return PlainStringBytes(r, big, v); });
    out += PlainList(s.scripts, big, [&](const TestScript& r) { return PlainScriptBytes(r, big, v); });
    if (v >= 4003) out += PlainList(s.folders, big, [&](const TestFolder& r) { return FolderBytes(r, big); });
    if (v >= 6000) out += PlainList(s.layers, big, [&](const TestLayer& r) { return LayerBytes(r, big); });
    if (v >= 4005) out += SkinBytes(s.skin, big);
    if (v >= 5001) {
        // Cut first, then padded with zeros: the block has its fixed size whether the guides given
        // are too long, short or empty.
        std::string guides = editing.guides.substr(0, kGuidesBlockSize);
        guides.resize(kGuidesBlockSize, '\0');
        out += guides;
    }
    if (v >= 6000) {
        out += PlainWindowBlock(editing, big);
        out += RecordFixture(4, big).F32(0, editing.zoom).Str();
        out += Short(editing.laterScrollVertical, big) + Short(editing.laterScrollHorizontal, big);
    }
    return out;
}

// The header and the body both come from `s`, so the version written in the one is the version the
// other is laid out for.
std::string PlainScenarioBytes(const TestScenario& s, const TestEditingState& editing) {
    return PlainHeaderBytes(s.header) + PlainBodyBytes(s, editing);
}

}  // namespace lv6write
