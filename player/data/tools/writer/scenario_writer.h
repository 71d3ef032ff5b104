#pragma once
// Writer of packed scenario files, for the tests and the tools that make
// scenarios: the 36-byte header, the body (document size, the twelve record
// lists in their stream layout, the window-skin block) and the packed block
// around it, in either byte order and any format version. Records are laid
// out field by field from the layout tables with RecordFixture; nothing
// here calls the model's readers or its record classes, so a reader's fault
// is not copied into what it is tested on. Texts are written as given: a
// little-endian file holds Windows-1252 texts, a big-endian one Mac Roman.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv6write {

struct TestRect {
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct TestColor {
    std::uint16_t red = 0, green = 0, blue = 0;
};

// 0xRRGGBB as 16-bit components (each byte repeated).
constexpr TestColor WideColor(std::uint32_t rgb) {
    const auto wide = [](std::uint32_t c) { return static_cast<std::uint16_t>((c & 0xFF) * 0x101); };
    return TestColor{wide(rgb >> 16), wide(rgb >> 8), wide(rgb)};
}

struct TestMedia {
    std::string name;
    std::string location;
    std::uint16_t kind = 1;
    std::uint32_t fileType = 0;
    std::uint16_t fileSizeK = 0;
    std::int16_t minValue = -1;
    std::uint8_t useAlpha = 0;
    std::uint16_t id = 0;
    TestRect bounds;
    std::uint32_t ownsFileCopy = 0, streaming = 0, forceReload = 0, cacheDelay = 0;
    std::uint8_t startupDownload = 0, checkMode = 0, directToScreen = 0, controller = 0;
    std::uint16_t imageFrame = 1;
    std::uint16_t folderIndex = 0;
    std::int16_t value = -1, maxValue = -1;
    std::int16_t variableId = -1;
    std::uint8_t posterOnly = 0;
    std::array<std::int16_t, 7> frameGrid{};
    std::uint16_t keepExternal = 0;
    std::uint16_t editorFlag = 0;
};

// A media location: the file URL, then the Internet part after "###".
inline constexpr std::string_view kDataFolderUrl = "file:///Data/";
inline constexpr std::string_view kNoInternetPart = "###";
// A media whose file lies in the Data folder beside the scenario, with no
// Internet address.
TestMedia DataFolderMedia(std::uint16_t id, const std::string& name, std::string_view file, std::uint16_t kind,
                          std::uint32_t fileType = 0);

struct TestVariable {
    double initialValue = 0, currentValue = 0;
    std::string name;
    std::uint16_t id = 0;
    std::string textValue;
    std::uint8_t valueType = 0;
    TestRect rectValue;
    std::uint8_t persistent = 1;
};

struct TestStyle {
    std::string name, fontName = "Arial";
    std::uint16_t id = 0, size = 14;
    std::int16_t alignment = 0;
    TestColor color;
    std::uint8_t objectColor = 1, antiAliased = 1, bold = 0, italic = 0, underline = 0;
};

struct TestCommand {
    double conditionValue = 0;
    std::string name, eventName, textParam;
    std::uint16_t type = 0, id = 0, scope = 1, timerValue = 0, ownerId = 0, trigger = 6;
    std::uint16_t conditionVariableId = 65535, blend = 1, conditionObjectId = 65535, conditionObjectState = 1;
    std::array<std::int32_t, 9> params{1, 0, 1, 1, 1, 1, 1, 0, 0};  // param1 to param9
    double realParam = 0;
    TestRect rectParam;
    std::uint8_t trace = 0, outlineFlag1 = 0, outlineFlag2 = 0, selected = 0, spareFlag = 1, enabled = 1;
    std::uint16_t conditionOperator = 1;
};

// A command of the screen `screenId` that runs the script `scriptId` when
// the screen opens.
TestCommand ScriptWhenScreenOpens(std::string name, std::uint16_t id, std::int32_t scriptId, std::uint16_t screenId = 1);

struct TestObject {
    std::string name;
    std::uint16_t global = 0;
    std::uint8_t ownerIsSequence = 0, hasText = 0;
    std::uint16_t textId = 65535, id = 0, ownerId = 0, mediaId = 65535, pathId = 65535;
    TestRect bounds;
    std::uint16_t frame = 0;
    TestColor foreColor, backColor;
    std::uint16_t cursor = 1, ink = 0, blend = 127;
    std::uint8_t hidden = 0, active = 1;
    // Keyed on its back colour; the object whose place it follows.
    std::uint8_t transparent = 0;
    std::uint16_t linkedObjectId = 65535;
    std::uint16_t layer = 0;
    std::uint16_t rotation = 0;
    std::vector<std::uint16_t> children;
};

struct TestScreen {
    std::string name;
    std::uint16_t id = 0, sequenceId = 0;
    TestRect bounds;
    TestColor background;
};

struct TestSequence {
    std::string name;
    std::uint16_t id = 0;
};

struct TestPath {
    std::uint16_t id = 0;
    // The points; the last point index is size - 1.
    std::vector<std::array<float, 2>> points;
    // Each point's two handles {x1, y1, x2, y2}, from point 0 (6000 and
    // later); the others are left 0.
    std::vector<std::array<std::int16_t, 4>> handles{};
    std::uint16_t segmentSteps = 50;
    // Each point's kind (move, line, close...), from point 0, for a path
    // drawn as a shape; the others are left 0.
    std::vector<std::uint8_t> kinds{};
};

struct TestString {
    std::uint16_t id = 0;
    std::string text;
    std::uint16_t styleId = 0;
};

struct TestScript {
    std::uint16_t id = 0;
    // Written as it stands after the record (zero bytes included).
    std::string text;
};

struct TestFolder {
    std::uint16_t id = 0;
    std::string name;
    std::uint8_t isCurrent = 0;
};

struct TestLayer {
    std::uint8_t visible = 1;
    std::string name;
    std::uint8_t current = 0, locked = 0, inTabStrip = 1;
};

struct TestSkin {
    std::uint8_t titleBar = 0;
    bool present = false;
    std::uint8_t enabled = 0;
    TestColor keyColor;
    std::uint16_t mediaId = 65535;
};

struct TestHeader {
    bool bigEndian = false;
    std::int16_t version = 6005;
    std::uint8_t optionCode = 1;
    std::uint8_t playerDocument = 1;
    std::uint8_t framedWindow = 0;
    std::uint8_t changeDepth = 0;
    std::int16_t startScreen = 0;
    TestColor windowColor;
    std::uint8_t escapeQuits = 1;
    std::uint8_t showProgress = 0;
    std::int8_t progressStyle = 0;
    std::uint8_t packedPictures = 0;
};

struct TestScenario {
    TestHeader header;
    std::int16_t width = 640, height = 480, depth = 32;
    std::vector<TestMedia> media;
    std::vector<TestVariable> variables;
    std::vector<TestStyle> styles;
    std::vector<TestCommand> commands;
    std::vector<TestObject> objects;
    std::vector<TestScreen> screens;
    std::vector<TestSequence> sequences;
    std::vector<TestPath> paths;
    std::vector<TestString> strings;
    std::vector<TestScript> scripts;
    std::vector<TestFolder> folders;
    std::vector<TestLayer> layers;
    TestSkin skin;
};

// One record in its stream layout, in the given byte order.
std::string MediaBytes(const TestMedia& m, bool bigEndian);
std::string VariableBytes(const TestVariable& v, bool bigEndian);
std::string StyleBytes(const TestStyle& s, bool bigEndian);
std::string CommandBytes(const TestCommand& c, bool bigEndian);
// The record, then its child ids.
std::string ObjectBytes(const TestObject& o, bool bigEndian);
std::string ScreenBytes(const TestScreen& s, bool bigEndian);
std::string SequenceBytes(const TestSequence& s, bool bigEndian);
std::string PathBytes(const TestPath& p, bool bigEndian);
std::string StringBytes(const TestString& s, bool bigEndian);
// The 32-byte record (length at 24), then the text.
std::string ScriptBytes(const TestScript& s, bool bigEndian);
std::string FolderBytes(const TestFolder& f, bool bigEndian);
std::string LayerBytes(const TestLayer& l, bool bigEndian);
std::string SkinBytes(const TestSkin& s, bool bigEndian);
std::string HeaderBytes(const TestHeader& h);
// A 16-bit value in the byte order.
std::string Short(std::int16_t v, bool bigEndian);

// The decoded body.
std::string BodyBytes(const TestScenario& s);
// A body packed into a block with a Huffman code of its bytes.
std::string PackBody(const std::string& body, bool bigEndian);
// Header and packed body.
std::string PackedScenarioBytes(const TestScenario& s);
// The same with a body given as it stands (to write corrupt bodies).
std::string PackedScenarioWithBody(const TestHeader& h, const std::string& body);

// A small scenario with at least one record in every list, media folders
// and a skin: what a round trip through the reader should bring back.
TestScenario SmallScenario(bool bigEndian, std::int16_t version);

// A large scenario, as a long project holds: 2000 screens in 40 sequences,
// 3000 media, 20000 objects (one in ten with two children), as many
// commands as a list's 16-bit last index allows (32767), 2000 scripts and
// 2000 strings.
TestScenario LargeScenario();
// Many records in every list, for the costs that grow with a list (new
// ids, current marks): `n` variables, styles, strings, layers, media
// folders and objects, n / 5 paths and scripts, and full screen, sequence
// and media tables.
TestScenario ManyRecordsScenario(int n);

}  // namespace lv6write
