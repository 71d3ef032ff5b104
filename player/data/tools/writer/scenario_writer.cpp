/*
 * Turns a scenario description held in plain structs into the bytes of a packed scenario file, and
 * makes three ready scenarios to feed it. Each record function fills a zeroed RecordFixture at
 * fixed offsets and returns a string. BodyBytes joins those strings in file order, PackBody
 * compresses the result with a Huffman table made from the same bytes, and PackedScenarioWithBody
 * puts the uncompressed header in front. The functions share no state; the byte order is passed
 * down from the header to every record, so one scenario gives the same fields in either order.
 */
#include "player/data/tools/writer/scenario_writer.h"

#include <span>

#include "player/data/tools/writer/packed_block_encoder.h"
#include "player/data/tools/writer/record_fixture.h"

namespace lv6write {

TestMedia DataFolderMedia(std::uint16_t id, const std::string& name, std::string_view file, std::uint16_t kind,
                          std::uint32_t fileType) {
    TestMedia m;
    m.name = name;
    m.location = std::string(kDataFolderUrl) + std::string(file) + std::string(kNoInternetPart);
    m.kind = kind;
    m.fileType = fileType;
    m.id = id;
    return m;
}

namespace {

// Takes eight bytes in the order top, left, bottom, right, each a 16-bit word in the fixture's
// byte order.
RecordFixture& PutRect(RecordFixture& f, std::size_t at, const TestRect& r) {
    return f.Rect(at, r.top, r.left, r.bottom, r.right);
}

RecordFixture& PutColor(RecordFixture& f, std::size_t at, const TestColor& c) { return f.Color(at, c.red, c.green, c.blue); }

// A text field: the text cut to size - 1 characters, zero after it.
RecordFixture& PutText(RecordFixture& f, std::size_t at, std::size_t size, const std::string& text) {
    // RecordFixture::Text copies without checking bounds, so this cut is what keeps a long text
    // out of the next field. The last byte stays zero because the record starts zeroed: a 32-byte
    // field holds at most 31 characters. The size must be at least 1, since 0 - 1 wraps round and
    // would cut nothing.
    return f.Text(at, text.substr(0, size - 1));
}

// Writes the last index, not the count, before the records: three records give 2 and an empty list
// gives -1, the bytes FF FF. Records follow with no separator, so a reader must know each one's
// length from its layout.
template <typename T>
std::string ListBytes(const std::vector<T>& records, bool big, std::string (*bytes)(const T&, bool)) {
    std::string out = Short(static_cast<std::int16_t>(records.size()) - 1, big);
    for (const T& r : records) out += bytes(r, big);
    return out;
}

}  // namespace

// 800 is 0x0320, so it comes out as 20 03 in little-endian order and 03 20 in big-endian order.
std::string Short(std::int16_t v, bool bigEndian) {
    return RecordFixture(2, bigEndian).I16(0, v).Str();
}

std::string MediaBytes(const TestMedia& m, bool big) {
    // The fixture starts as zeros, so offsets not named below, such as 290, 330, 342 and the tail
    // from 366, are written as zero.
    RecordFixture f(372, big);
    PutText(f, 0, 32, m.name);
    PutText(f, 32, 256, m.location);
    f.U16(288, m.kind).U32(292, m.fileType).U16(296, m.fileSizeK).I16(298, m.minValue).U8(300, m.useAlpha);
    f.U16(302, m.id);
    PutRect(f, 304, m.bounds);
    f.U32(312, m.ownsFileCopy).U32(316, m.streaming).U32(320, m.forceReload).U32(324, m.cacheDelay);
    f.U8(328, m.startupDownload).U8(329, m.checkMode).U8(331, m.directToScreen).U8(332, m.controller);
    f.U16(334, m.imageFrame).U16(336, m.folderIndex).I16(338, m.value).I16(340, m.maxValue);
    f.I16(344, m.variableId).U8(346, m.posterOnly);
    // Seven words fill 348 to 361 and end right before keepExternal at 362; an eighth would be
    // overwritten by it.
    for (std::size_t i = 0; i < 7; ++i) f.I16(348 + 2 * i, m.frameGrid[i]);
    // The writer's machine order; readers carry it as it is.
    f.U16(362, m.keepExternal).U16(364, m.editorFlag);
    return f.Str();
}

std::string VariableBytes(const TestVariable& v, bool big) {
    // The name keeps at most 41 characters and the text value 999. Both fields end two bytes or
    // less before the next value, so a wrong size here would reach the id at 58 or the type at
    // 1060.
    RecordFixture f(1072, big);
    f.F64(0, v.initialValue).F64(8, v.currentValue);
    PutText(f, 16, 42, v.name);
    f.U16(58, v.id);
    PutText(f, 60, 1000, v.textValue);
    f.U8(1060, v.valueType);
    PutRect(f, 1062, v.rectValue);
    f.U8(1070, v.persistent);
    return f.Str();
}

std::string StyleBytes(const TestStyle& s, bool big) {
    RecordFixture f(92, big);
    PutText(f, 0, 42, s.name);
    PutText(f, 42, 32, s.fontName);
    f.U16(74, s.id).U16(76, s.size).I16(78, s.alignment);
    PutColor(f, 80, s.color);
    f.U8(86, s.objectColor).U8(87, s.antiAliased).U8(88, s.bold).U8(89, s.italic).U8(90, s.underline);
    return f.Str();
}

// The script is named by the first parameter and the screen by the owner id, so both ids must
// match records in the same scenario for the command to point at something. Fields not set here
// keep the TestCommand defaults, so the command is enabled.
TestCommand ScriptWhenScreenOpens(std::string name, std::uint16_t id, std::int32_t scriptId, std::uint16_t screenId) {
    TestCommand c;
    c.name = std::move(name);
    c.id = id;
    c.type = 16;   // a script
    c.scope = 3;   // owned by the screen
    c.ownerId = screenId;
    c.trigger = 26;  // a named event
    c.eventName = "Open screen";
    c.params = {scriptId, 0, 0, -1, -1, 0, 0, 0, 0};
    return c;
}

std::string CommandBytes(const TestCommand& c, bool big) {
    RecordFixture f(408, big);
    f.F64(0, c.conditionValue);
    PutText(f, 8, 32, c.name);
    PutText(f, 40, 32, c.eventName);
    PutText(f, 72, 256, c.textParam);
    f.U16(328, c.type).U16(330, c.id).U16(332, c.scope).U16(334, c.timerValue).U16(336, c.ownerId);
    f.U16(338, c.trigger).U16(340, c.conditionVariableId).U16(342, c.blend).U16(344, c.conditionObjectId);
    f.U16(346, c.conditionObjectState);
    // The nine parameters are not contiguous: the first seven take 348 to 375, the 8-byte real
    // parameter sits at 376, and the last two follow it at 384 and 388. The casts keep the bit
    // pattern of negative values, so -2 is written as 0xFFFFFFFE.
    for (std::size_t i = 0; i < 7; ++i) f.U32(348 + 4 * i, static_cast<std::uint32_t>(c.params[i]));
    f.F64(376, c.realParam);
    f.U32(384, static_cast<std::uint32_t>(c.params[7])).U32(388, static_cast<std::uint32_t>(c.params[8]));
    // In the writer's machine order; readers carry it as it is.
    PutRect(f, 392, c.rectParam);
    f.U8(400, c.trace).U8(401, c.outlineFlag1).U8(402, c.outlineFlag2).U8(403, c.selected);
    f.U8(404, c.spareFlag).U8(405, c.enabled);
    f.U16(406, c.conditionOperator);
    return f.Str();
}

// The record has a variable length: 168 bytes, then two for each child id, so an object with two
// children takes 172. The numbers written as literals are the same for every object and can't be
// set through TestObject.
std::string ObjectBytes(const TestObject& o, bool big) {
    RecordFixture f(168, big);
    PutText(f, 0, 32, o.name);
    f.U16(32, o.global).U8(34, o.ownerIsSequence).U8(35, o.hasText).U16(36, o.textId).U16(38, o.id);
    f.U16(40, o.ownerId).U16(42, o.mediaId).U16(44, o.pathId);
    PutRect(f, 52, o.bounds);
    f.U16(60, o.frame);
    PutColor(f, 62, o.foreColor);
    PutColor(f, 68, o.backColor);
    f.U8(74, o.transparent);
    f.U16(76, o.cursor).U16(78, 1).U16(80, o.ink).U16(82, o.blend).U8(84, o.hidden);
    f.U16(86, 65535).U16(88, 65535).U16(90, 70).U16(92, 70).U8(94, o.active).U16(96, o.layer);
    f.U16(102, o.linkedObjectId).U16(106, 65535).U16(108, 65535).U16(114, o.rotation);
    // The same rectangle goes in twice, at 52 and here, so the two copies always agree.
    PutRect(f, 116, o.bounds);
    f.F32(132, 1.0f).F32(136, 1.0f);
    // This is the true count of children, unlike the last index that lists and paths store. It
    // must match the ids appended below, because it alone tells where the next record starts.
    f.I16(146, static_cast<std::int16_t>(o.children.size()));
    return f.Str() + Words(o.children, big);
}

// The name field is only 22 bytes, so names are cut to 21 characters, and the sequence link is
// stored as an id.
std::string ScreenBytes(const TestScreen& s, bool big) {
    RecordFixture f(60, big);
    PutText(f, 0, 22, s.name);
    f.U16(22, s.id).U16(24, s.sequenceId);
    PutRect(f, 26, s.bounds);
    f.U16(38, 1).U16(40, 70);
    PutColor(f, 42, s.background);
    return f.Str();
}

std::string SequenceBytes(const TestSequence& s, bool big) {
    RecordFixture f(54, big);
    PutText(f, 0, 42, s.name);
    f.U16(42, s.id).U8(52, 1);
    return f.Str();
}

std::string PathBytes(const TestPath& p, bool big) {
    RecordFixture f(2184, big);
    // The last point index, as in the lists: three points give 2 and an empty path gives -1.
    f.U16(0, p.id).I16(2, static_cast<std::int16_t>(p.points.size()) - 1);
    // Each point takes two floats, eight bytes. The limit of 151 ends the array at 4 + 151 * 8 =
    // 1212, exactly where the handles begin.
    for (std::size_t i = 0; i < p.points.size() && i < 151; ++i) f.F32(4 + 8 * i, p.points[i][0]).F32(8 + 8 * i, p.points[i][1]);
    // Handles as points {v, h}: the first ones from 1212, the second from 1616.
    for (std::size_t i = 0; i < p.handles.size() && i < 101; ++i) {
        // The description holds x before y while the file wants the vertical value first, hence
        // the crossed indexes: {10, 20, 30, 40} puts 20 at 1212, 10 at 1214, 40 at 1616 and 30 at
        // 1618. With 101 entries of four bytes, the first block ends at 1616 and the second at
        // 2020, where segmentSteps lies.
        f.I16(1212 + 4 * i, p.handles[i][1]).I16(1214 + 4 * i, p.handles[i][0]);
        f.I16(1616 + 4 * i, p.handles[i][3]).I16(1618 + 4 * i, p.handles[i][2]);
    }
    // One byte each, so 151 kinds end at 2179, just before the word at 2180.
    for (std::size_t i = 0; i < p.kinds.size() && i < 151; ++i) f.U8(2028 + i, p.kinds[i]);
    f.U16(2020, p.segmentSteps).U16(2180, 40);
    return f.Str();
}

std::string StringBytes(const TestString& s, bool big) {
    RecordFixture f(1004, big);
    f.U16(0, s.id);
    PutText(f, 2, 1000, s.text);
    f.U16(1002, s.styleId);
    return f.Str();
}

// The text is neither cut nor terminated, so the length at 24 is what marks its end. A text of 29
// bytes makes a record of 61. Only the 32-byte part depends on the byte order.
std::string ScriptBytes(const TestScript& s, bool big) {
    RecordFixture f(32, big);
    f.U16(0, s.id).U32(24, static_cast<std::uint32_t>(s.text.size()));
    return f.Str() + s.text;
}

std::string FolderBytes(const TestFolder& folder, bool big) {
    RecordFixture f(40, big);
    f.U16(0, folder.id);
    PutText(f, 2, 32, folder.name);
    f.U8(34, folder.isCurrent);
    return f.Str();
}

// Holds only single bytes and text, so the result is the same in both byte orders.
std::string LayerBytes(const TestLayer& l, bool big) {
    RecordFixture f(40, big);
    f.U8(0, l.visible);
    PutText(f, 1, 30, l.name);
    f.U8(31, l.current).U8(32, l.locked).U8(33, l.inTabStrip);
    return f.Str();
}

std::string SkinBytes(const TestSkin& s, bool big) {
    // Without a skin the block shrinks to two bytes: the title bar value and a zero where the full
    // 11-byte block has 1. The braces make a string of two characters, zero included.
    if (!s.present) return std::string{static_cast<char>(s.titleBar), '\0'};
    RecordFixture f(11, big);
    f.U8(0, s.titleBar).U8(1, 1).U8(2, s.enabled).Color(3, s.keyColor.red, s.keyColor.green, s.keyColor.blue).U16(9, s.mediaId);
    return f.Str();
}

std::string HeaderBytes(const TestHeader& h) {
    // Little-endian whatever the body's order.
    RecordFixture f(36, false);
    // The first word tells the order of the body, 2 for big-endian and 1 for little-endian. It can
    // be read before that order is known because the header itself never changes order: version
    // 6005, 0x1775, is always 75 17.
    f.U16(0, h.bigEndian ? 2 : 1).I16(2, h.version);
    f.U8(6, h.optionCode).U8(8, h.playerDocument).U8(9, h.framedWindow).U8(10, h.changeDepth);
    f.I16(12, h.startScreen);
    f.Color(14, h.windowColor.red, h.windowColor.green, h.windowColor.blue);
    f.U8(31, h.escapeQuits).U8(32, h.showProgress).U8(33, static_cast<std::uint8_t>(h.progressStyle));
    f.U8(34, h.packedPictures);
    return f.Str();
}

// The order of the lists is part of the format, as no tag or offset says which one comes next;
// swapping two lines would make a reader take one record type for another. An empty list still
// writes its -1. A default scenario therefore gives 32 bytes: 6 for the size, 24 for twelve empty
// lists and 2 for the skin. The header's version is not consulted, so the layout is the same for
// all versions.
std::string BodyBytes(const TestScenario& s) {
    const bool big = s.header.bigEndian;
    std::string out = Short(s.width, big) + Short(s.height, big) + Short(s.depth, big);
    out += ListBytes(s.media, big, MediaBytes);
    out += ListBytes(s.variables, big, VariableBytes);
    out += ListBytes(s.styles, big, StyleBytes);
    out += ListBytes(s.commands, big, CommandBytes);
    out += ListBytes(s.objects, big, ObjectBytes);
    out += ListBytes(s.screens, big, ScreenBytes);
    out += ListBytes(s.sequences, big, SequenceBytes);
    out += ListBytes(s.paths, big, PathBytes);
    out += ListBytes(s.strings, big, StringBytes);
    out += ListBytes(s.scripts, big, ScriptBytes);
    out += ListBytes(s.folders, big, FolderBytes);
    out += ListBytes(s.layers, big, LayerBytes);
    out += SkinBytes(s.skin, big);
    return out;
}

std::string PackBody(const std::string& body, bool bigEndian) {
    // Only a view of the body's bytes, so the body must stay alive and unchanged until the block
    // is encoded.
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    const std::vector<std::uint8_t> block = EncodeBlock(HuffmanTableFor(data), data, bigEndian);
    return std::string(block.begin(), block.end());
}

// The body isn't checked or converted. It should already be in the order that the header states,
// since that flag goes into the header and to the block encoder.
std::string PackedScenarioWithBody(const TestHeader& h, const std::string& body) {
    return HeaderBytes(h) + PackBody(body, h.bigEndian);
}

std::string PackedScenarioBytes(const TestScenario& s) { return PackedScenarioWithBody(s.header, BodyBytes(s)); }

// The records refer to each other by id: the start screen is 11, in sequence 6; the button and the
// skin use media 4; the caption uses text 20 and path 5; text 20 uses style 2; and the command
// "Run" names script 5, screen 11 and variable 7. When changing an id, change its uses too.
TestScenario SmallScenario(bool bigEndian, std::int16_t version) {
    TestScenario s;
    s.header.bigEndian = bigEndian;
    s.header.version = version;
    s.header.startScreen = 11;
    s.header.windowColor = {0x1200, 0x3400, 0x5600};
    s.header.framedWindow = 1;
    s.width = 800;
    s.height = 600;
    s.depth = 16;

    TestMedia picture;
    picture.name = "Backdrop";
    picture.location = "file:///C:/Lumivo/Data/backdrop.png###";
    picture.kind = 1;
    picture.fileType = 0x504E4766;  // 'PNGf'
    picture.id = 4;
    picture.bounds = {0, 0, 480, 640};
    picture.folderIndex = 1;
    picture.keepExternal = 1;
    TestMedia slider;
    slider.name = "Volume";
    slider.location = "file:///C:/Lumivo/Data/volume.tsl###http://example.org/volume.tsl";
    slider.kind = 8;
    slider.id = 7;
    slider.minValue = 0;
    slider.value = 50;
    slider.maxValue = 100;
    slider.checkMode = 1;
    slider.cacheDelay = 3;
    slider.frameGrid = {1, 2, 3, 4, 5, 6, -7};
    slider.editorFlag = 0x0102;
    s.media = {picture, slider};

    TestVariable score;
    score.name = "Score";
    score.id = 7;
    score.initialValue = 12.5;
    score.currentValue = -3.25;
    score.textValue = "twelve";
    score.valueType = 1;
    s.variables = {score};

    TestStyle title;
    title.name = "Title";
    title.id = 2;
    title.size = 24;
    title.alignment = -1;
    title.color = {0xFFFF, 0x8000, 0x0001};
    s.styles = {title};

    TestCommand go;
    go.name = "Next screen";
    go.type = 0;
    go.id = 3;
    go.scope = 1;
    go.ownerId = 1;
    go.trigger = 6;
    go.params = {3, 12, 0, -1, 80, 0, 1, 0, 0};
    TestCommand run;
    run.name = "Run";
    run.eventName = "Go";
    run.textParam = "unused text";
    run.type = 16;
    run.id = 9;
    run.scope = 3;
    run.ownerId = 11;
    run.trigger = 26;
    run.conditionVariableId = 7;
    run.conditionValue = 2.5;
    run.conditionOperator = 4;
    // The last two values land beyond the real parameter, at 384 and 388, so they show whether a
    // reader follows the split. The real value 1073741825 is exact as a double but would be
    // rounded by a 32-bit float.
    run.params = {5, 0, 1, 1, 1, 1, 1, 0x40000008, -2};
    run.realParam = 1073741825.0;
    run.rectParam = {1, 2, 3, 4};
    run.trace = 1;
    run.selected = 1;
    TestCommand web;
    web.name = "Site";
    web.type = 19;
    web.id = 12;
    web.ownerId = 1;
    web.params = {1, 20, 0, 1, 1, 1, 1, 0, 0};
    s.commands = {go, run, web};

    TestObject button;
    button.name = "Button";
    button.id = 1;
    button.ownerId = 11;
    button.mediaId = 4;
    button.bounds = {10, 20, 110, 220};
    button.foreColor = {1, 2, 3};
    button.backColor = {0xFFFF, 0xEEEE, 0xDDDD};
    // Adds two bytes after the button's record, so the caption's record starts 170 bytes after the
    // button's.
    button.children = {2};
    TestObject caption;
    caption.name = "Caption";
    caption.id = 2;
    caption.ownerId = 11;
    caption.hasText = 1;
    caption.textId = 20;
    caption.bounds = {30, 40, 50, 60};
    caption.pathId = 5;
    s.objects = {button, caption};

    TestScreen screen;
    screen.name = "Welcome";
    screen.id = 11;
    screen.sequenceId = 6;
    screen.bounds = {0, 0, 600, 800};
    screen.background = {0x1111, 0x2222, 0x3333};
    s.screens = {screen};
    TestSequence sequence;
    sequence.name = "Main";
    sequence.id = 6;
    s.sequences = {sequence};

    TestPath path;
    path.id = 5;
    // All these coordinates are exact in binary floating point, so they can be compared for
    // equality after a round trip.
    path.points = {{1.5f, 2.5f}, {100.0f, -50.25f}, {3.0f, 4.0f}};
    path.segmentSteps = 30;
    s.paths = {path};

    s.strings = {TestString{20, "Hello", 2}, TestString{21, "http://example.org/", 0}};
    s.scripts = {TestScript{5, "Set Score = 1\rGotoScreen Next"}};
    s.folders = {TestFolder{0, "Pictures", 1}, TestFolder{1, "Sounds", 1}};
    TestLayer base;
    base.name = "Base";
    TestLayer top;
    top.name = "Top";
    top.current = 1;
    s.layers = {base, top};

    s.skin.titleBar = 1;
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = {0xFFFF, 0, 0xFFFF};
    s.skin.mediaId = 4;
    return s;
}

// Every reference is taken modulo the size of the list it points into, so none is dangling. The
// lists may be filled in any order here, as BodyBytes sets the order in the file.
TestScenario LargeScenario() {
    constexpr int kScreens = 2000;
    constexpr int kMedia = 3000;
    constexpr int kObjects = 20000;
    constexpr int kCommands = 32767;
    constexpr int kScripts = 2000;
    constexpr int kStrings = 2000;
    constexpr int kSequences = 40;
    TestScenario s;
    s.header.version = 6005;
    for (int i = 0; i < kSequences; ++i) s.sequences.push_back({"Sequence" + std::to_string(i), static_cast<std::uint16_t>(i)});
    for (int i = 0; i < kScreens; ++i) {
        TestScreen screen;
        screen.name = "Screen" + std::to_string(i);
        screen.id = static_cast<std::uint16_t>(i);
        screen.sequenceId = static_cast<std::uint16_t>(i % kSequences);
        screen.bounds = {0, 0, 480, 640};
        screen.background = {0xFFFF, 0xFFFF, static_cast<std::uint16_t>(i)};
        s.screens.push_back(screen);
    }
    for (int i = 0; i < kMedia; ++i) {
        TestMedia m;
        m.name = "Media" + std::to_string(i);
        m.location = "file:///C:/Lumivo/Data/media" + std::to_string(i) + ".png###";
        m.kind = static_cast<std::uint16_t>(1 + i % 12);
        m.id = static_cast<std::uint16_t>(i);
        m.bounds = {0, 0, static_cast<std::int16_t>(i % 480), static_cast<std::int16_t>(i % 640)};
        s.media.push_back(m);
    }
    for (int i = 0; i < kObjects; ++i) {
        TestObject o;
        o.name = "Object" + std::to_string(i);
        o.id = static_cast<std::uint16_t>(i);
        o.ownerId = static_cast<std::uint16_t>(i % kScreens);
        o.mediaId = static_cast<std::uint16_t>(i % kMedia);
        // The top stays below 400 and the left below 600, so with bottom 480 and right 640 no
        // object has an empty rectangle.
        o.bounds = {static_cast<std::int16_t>(i % 400), static_cast<std::int16_t>(i % 600), 480, 640};
        // The last parent is object 19990, whose children 19991 and 19992 still exist.
        if (i % 10 == 0) o.children = {static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)};
        s.objects.push_back(o);
    }
    for (int i = 0; i < kCommands; ++i) {
        TestCommand c;
        c.name = "Command" + std::to_string(i);
        c.id = static_cast<std::uint16_t>(i);
        c.type = static_cast<std::uint16_t>(i < kScripts ? 16 : i % 30);
        c.scope = 1;
        c.ownerId = static_cast<std::uint16_t>(i % kObjects);
        // The first 2000 commands each run the script of their own index. Later ones can have type
        // 16 again through i % 30, such as command 2026, and then name script 1, which exists.
        c.params = {i < kScripts ? i : 1, i % kObjects, 10, 0, 0, 0, 1, 0, 0};
        s.commands.push_back(c);
    }
    for (int i = 0; i < kScripts; ++i) {
        std::string text;
        // Eight lines of 22 bytes, so each script has 176 bytes of text after its 32-byte record.
        for (int line = 0; line < 8; ++line) text += "Set Score = Score + " + std::to_string(line) + "\r";
        s.scripts.push_back({static_cast<std::uint16_t>(i), text});
    }
    for (int i = 0; i < kStrings; ++i) s.strings.push_back({static_cast<std::uint16_t>(i), "Text number " + std::to_string(i), 0});
    return s;
}

// `n` must be at least 1, because the media loop divides by it. Ids are 16-bit and variable ids
// start at 7, so n + 6 must not pass 65535 or they would wrap round and repeat.
TestScenario ManyRecordsScenario(int n) {
    TestScenario s;
    s.header.version = 6005;
    auto id = [](int i) { return static_cast<std::uint16_t>(i); };
    for (int i = 0; i < 501; ++i) s.sequences.push_back({"Sequence" + std::to_string(i), id(i)});
    for (int i = 0; i < 2001; ++i) {
        TestScreen screen;
        screen.name = "Screen" + std::to_string(i);
        screen.id = id(i);
        screen.sequenceId = id(i % 501);
        screen.bounds = {0, 0, 480, 640};
        s.screens.push_back(screen);
    }
    for (int i = 0; i < 3001; ++i) {
        TestMedia m;
        m.name = "Media" + std::to_string(i);
        m.location = "media" + std::to_string(i) + ".png###";
        m.id = id(i);
        m.folderIndex = id(i % n);
        s.media.push_back(m);
    }
    for (int i = 0; i < n; ++i) {
        TestVariable v;
        // After the seven built-in variables.
        v.name = "Value" + std::to_string(i);
        v.id = id(7 + i);
        v.initialValue = i;
        s.variables.push_back(v);
        TestStyle style;
        style.name = "Style" + std::to_string(i);
        style.id = id(i);
        s.styles.push_back(style);
        s.strings.push_back({id(i), "Text number " + std::to_string(i), id(i)});
        TestLayer layer;
        layer.name = "Layer" + std::to_string(i);
        // Just the last layer is marked current, while among the folders it is the first one.
        layer.current = i == n - 1;
        s.layers.push_back(layer);
        s.folders.push_back({id(i), "Folder" + std::to_string(i), static_cast<std::uint8_t>(i == 0)});
        TestObject o;
        o.name = "Object" + std::to_string(i);
        o.id = id(i);
        o.ownerId = id(i % 2001);
        o.textId = id(i);
        o.hasText = 1;
        // Layer numbers count from 1 here: object 0 gets 1 and the last object gets n.
        o.layer = id(1 + i % n);
        // Every fiftieth object gets twelve children, the ids right after its own: object 50 gets
        // 51 to 62. The others get none, as the loop condition fails at once.
        for (int c = 1; c <= 12 && i % 50 == 0; ++c) o.children.push_back(id(i + c));
        s.objects.push_back(o);
    }
    // Integer division, so an `n` below 5 leaves both lists empty.
    for (int i = 0; i < n / 5; ++i) {
        TestPath p;
        p.id = id(i);
        for (int k = 0; k < 20; ++k) p.points.push_back({static_cast<float>(k), static_cast<float>(i % 480)});
        s.paths.push_back(p);
        s.scripts.push_back({id(i), "Set Score = " + std::to_string(i) + "\r"});
    }
    return s;
}

}  // namespace lv6write
