/*
 * Writes whole packed scenario files to a temporary folder, reads them back through
 * ReadPackedScenario, and looks at the global scenario lists, the settings, the message boxes and
 * the recorded calls to the rest of the player. A file is a header followed by one packed block,
 * whose decoded body holds the document size and then the lists. The tests build good files, then
 * cut, flip or rewrite one layer at a time, and expect a refusal with one box that names the file.
 * Since the scenario is global, a test that reads more than once starts a new scenario in between.
 * The last part reads single lists from memory and compares the reader of many records with the
 * reader of one.
 */
#include "player/model/packed_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/input_state.h"
#include "player/model/layers.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/packed_block.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/damaged_files.h"
#include "support/player/packed_block_encoder.h"
#include "support/player/scenario_digest.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace packed_reader_test {

namespace {

using namespace lv6;
using lv6test::TestScenario;

// "@" starts a numbered group and the lines under it are its entries. The error code is put after
// "File error #", and ^0 stands for the file's name. The group has gaps on purpose: a code whose
// entry is absent must fall back on "File error #".
constexpr const char* kMessages =
    "@ 999\n"
    "5: Normal\n"
    "@ 7000\n"
    "1: No room for the media\n"
    "16: Made by an older version\n"
    "17: Needs a newer version\n"
    "@ 7003\n"
    "1: File error #\n"
    "2: Disk full\n"
    "6: End of file\n"
    "8: File not found\n"
    "12: Damaged\n"
    "13: Not a scenario\n"
    "14: A folder\n"
    "15: No permission\n"
    "20: Cannot open [^0]\n";

// Reads files as the player would, with a scripted user in place of real message boxes. It relies
// on the base fixture for the temporary folder `dir`, the recorded calls in `seams` and a fresh
// scenario.
class PackedReaderTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ASSERT_TRUE(LoadMessageTableText(kMessages));
        // -1 means that no start screen was asked for, so the file's own is used. It is a global,
        // so it is put back after the test as well.
        StartScreenOverride = -1;
    }
    void TearDown() override {
        StartScreenOverride = -1;
        lv6test::ScenarioTest::TearDown();
    }

    // Gives each file a new name and remembers it, so that Refused can tell a box about this file
    // from one left by an earlier file.
    tbx::FSSpec SpecOf(const std::string& bytes) {
        name_ = "scenario" + std::to_string(++files_) + ".lvp";
        const std::string path = dir.Write(name_, bytes);
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        return spec;
    }
    // The one box a refused read shows: the last file's name, then why.
    std::vector<std::string> Refused(const std::string& why) const {
        return {"Cannot open [" + name_ + "]\n" + why};
    }
    // Forgets the calls and boxes of the read before, so what a test sees belongs to this read
    // alone. It doesn't touch the scenario; a caller that needs an empty one calls NewScenario
    // first. Good or refused, a read must leave no file open.
    bool Read(const std::string& bytes) {
        seams.Clear();
        user.boxes.clear();
        const bool ok = ReadPackedScenario(SpecOf(bytes));
        EXPECT_EQ(tbx::OpenFileCount(), 0);
        return ok;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : user.boxes) texts.push_back(b.text);
        return texts;
    }

    // Declared before the scope that installs it: members are built in this order and destroyed in
    // reverse, so the backend is taken out while the user still exists.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope{user};

private:
    int files_ = 0;
    std::string name_;
};

// Everything the small scenario holds, as the lists must hold it after a
// read in either byte order.
void ExpectSmallScenario() {
    // The figures are those lv6test::SmallScenario writes, so the two must change together. A
    // "last" index is one less than the number of records, and -1 for an empty list. The ASSERTs
    // guard the list accesses after them; a failed one leaves this function but not the test that
    // called it.
    const Scenario& s = TheScenario;
    EXPECT_EQ(s.DocumentWidth, 800);
    EXPECT_EQ(s.DocumentHeight, 600);
    EXPECT_EQ(s.DocumentDepth, 16);
    // The document size is kept twice, in the scenario and in the settings, and a read must set
    // both.
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentWidth), 800);
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentHeight), 600);
    EXPECT_EQ(PlayerSettings.Get(settings::DocumentDepth), 16);
    EXPECT_EQ(s.StartScreenId, 11);

    ASSERT_EQ(s.LastMediaIndex, 1);
    const MediaRecord& picture = MediaListAt(0);
    EXPECT_EQ(picture.Name(), "Backdrop");
    EXPECT_EQ(picture.Location(), "file:///C:/Lumivo/Data/backdrop.png###");
    EXPECT_EQ(picture.Kind(), kMediaImage);
    EXPECT_EQ(picture.FileType(), FourCharCode("PNGf"));
    EXPECT_EQ(picture.Id(), 4);
    EXPECT_EQ(picture.NaturalBounds(), (Rect{0, 0, 480, 640}));
    EXPECT_EQ(picture.FolderIndex(), 1);
    EXPECT_EQ(picture.KeepExternal(), 1);
    EXPECT_EQ(picture.ImageFrame(), 1);
    const MediaRecord& slider = MediaListAt(1);
    EXPECT_EQ(slider.Kind(), kMediaSlider);
    EXPECT_EQ(slider.MinValue(), 0);
    EXPECT_EQ(slider.Value(), 50);
    EXPECT_EQ(slider.MaxValue(), 100);
    EXPECT_EQ(slider.VariableId(), -1);
    EXPECT_EQ(slider.CheckMode(), 1);
    EXPECT_EQ(slider.CacheDelay(), 3u);
    // Six entries count up from 1 and the seventh is -7, so a reader that shifts the row by one or
    // loses the sign is noticed.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(slider.FrameGrid(i), i < 6 ? i + 1 : -7);
    std::string internet;
    GetMediaInternetURL(1, internet);
    EXPECT_EQ(internet, "http://example.org/volume.tsl");

    // A new scenario already has variables at 0 to 6, so the first one read from a file lands at
    // 7.
    ASSERT_EQ(s.LastVariableIndex, 7);
    const VariableRecord& score = VariableListAt(7);
    EXPECT_EQ(score.Name(), "Score");
    EXPECT_EQ(score.Id(), 7);
    // These fractions are exact in binary, so the values can be compared for equality without a
    // tolerance.
    EXPECT_EQ(score.InitialValue(), 12.5);
    EXPECT_EQ(score.CurrentValue(), -3.25);
    EXPECT_EQ(score.TextValue(), "twelve");

    ASSERT_EQ(s.StyleListLastIndex, 0);
    EXPECT_EQ(StyleListAt(0).Name(), "Title");
    EXPECT_EQ(StyleListAt(0).Size(), 24);
    EXPECT_EQ(StyleListAt(0).Alignment(), -1);
    EXPECT_EQ(StyleListAt(0).Color(), (RGBColor{0xFFFF, 0x8000, 0x0001}));

    ASSERT_EQ(s.LastCommandIndex, 2);
    const CommandRecord& go = CommandListAt(0);
    EXPECT_EQ(go.Name(), "Next screen");
    EXPECT_EQ(go.Id(), 3);
    EXPECT_EQ(go.Param1(), 3);
    EXPECT_EQ(go.Param2(), 12);
    EXPECT_EQ(go.Param4(), -1);
    EXPECT_EQ(go.Param5(), 80);
    const CommandRecord& run = CommandListAt(1);
    EXPECT_EQ(run.Type(), 16);
    EXPECT_EQ(run.Id(), 9);
    EXPECT_EQ(run.Scope(), kScopeScreen);
    EXPECT_EQ(run.OwnerId(), 11);
    EXPECT_EQ(run.Trigger(), 26);
    EXPECT_EQ(run.EventName(), "Go");
    EXPECT_EQ(run.TextParam(), "unused text");
    EXPECT_EQ(run.ConditionVariableId(), 7);
    EXPECT_EQ(run.ConditionValue(), 2.5);
    EXPECT_EQ(run.ConditionOperator(), 4);
    EXPECT_EQ(run.Param1(), 5);
    EXPECT_EQ(run.Param8(), 0x40000008);
    EXPECT_EQ(run.Param9(), -2);
    // This is 2^30 + 1, which a 32-bit float would round to 2^30: the value must pass through in
    // double precision.
    EXPECT_EQ(run.RealParam(), 1073741825.0);
    EXPECT_EQ(run.Trace(), 1);
    EXPECT_EQ(run.SpareFlag(), 1);
    EXPECT_EQ(run.Enabled(), 1);
    // Reading a command deselects the ones read before it.
    EXPECT_EQ(run.Selected(), 0);
    EXPECT_EQ(CommandListAt(2).Type(), 19);

    ASSERT_EQ(s.LastObjectIndex, 1);
    EXPECT_EQ(ObjectListAt(0).Name(), "Button");
    EXPECT_EQ(ObjectListAt(0).Bounds(), (Rect{10, 20, 110, 220}));
    EXPECT_EQ(ObjectListAt(0).BackColor(), (RGBColor{0xFFFF, 0xEEEE, 0xDDDD}));
    // The children are stored as ids, not as positions in the object list.
    ASSERT_EQ(IdListCount(ObjectListAt(0).children), 1);
    EXPECT_EQ(IdListAt(ObjectListAt(0).children, 0), 2);
    EXPECT_EQ(ObjectListAt(1).TextId(), 20);
    EXPECT_EQ(ObjectListAt(1).VertexPathId(), 5);

    ASSERT_EQ(s.LastScreenIndex, 0);
    EXPECT_EQ(ScreenListAt(0).Name(), "Welcome");
    EXPECT_EQ(ScreenListAt(0).SequenceId(), 6);
    EXPECT_EQ(ScreenListAt(0).Background(), (RGBColor{0x1111, 0x2222, 0x3333}));
    ASSERT_EQ(s.LastSequenceIndex, 0);
    EXPECT_EQ(SequenceListAt(0).Name(), "Main");

    ASSERT_EQ(s.LastPathIndex, 0);
    EXPECT_EQ(PathListAt(0).LastPoint(), 2);
    // Points are held in single precision; 100 and -50.25 are exact in it, so a plain comparison
    // is enough.
    EXPECT_EQ(PathListAt(0).PointX(1), 100.0f);
    EXPECT_EQ(PathListAt(0).PointY(1), -50.25f);
    EXPECT_EQ(PathListAt(0).SegmentSteps(), 30);

    ASSERT_EQ(s.LastStringIndex, 1);
    EXPECT_EQ(StringListAt(0).Text(), "Hello");
    EXPECT_EQ(StringListAt(0).StyleId(), 2);

    ASSERT_EQ(ScriptListCount(), 1);
    EXPECT_EQ(ScriptListAt(0).Id(), 5);
    // The script comes back as one text with its lines parted by a carriage return.
    EXPECT_EQ(GetScriptText(5), std::optional<std::string>("Set Score = 1\rGotoScreen Next"));

    ASSERT_EQ(s.LastMediaFolderIndex, 1);
    EXPECT_EQ(MediaFolderListAt(0).Name(), "Pictures");
    // Both were stored current; only the last one read stays so.
    EXPECT_EQ(MediaFolderListAt(0).IsCurrent(), 0);
    EXPECT_EQ(MediaFolderListAt(1).IsCurrent(), 1);
    EXPECT_EQ(CurrentMediaFolderIndex(), 1);

    // The base layer of the new scenario, then the two read.
    ASSERT_EQ(s.Layers.Count(), 3);
    EXPECT_EQ(LayerListAt(1).Name(), "Base");
    EXPECT_EQ(LayerListAt(2).Current(), 1);

    EXPECT_EQ(WindowSkin.titleBar, 1);
    EXPECT_EQ(WindowSkin.enabled, 1);
    EXPECT_EQ(WindowSkin.keyColor, (RGBColor{0xFFFF, 0, 0xFFFF}));
    EXPECT_EQ(WindowSkin.mediaId, 4);
}

// The pair is the byte order, true for big-endian, and the format version.
class PackedReaderFormsTest : public PackedReaderTest,
                              public ::testing::WithParamInterface<std::tuple<bool, std::int16_t>> {};

TEST_P(PackedReaderFormsTest, SmallScenarioReadsBackIntoTheLists) {
    const auto [bigEndian, version] = GetParam();
    ASSERT_TRUE(Read(lv6test::PackedScenarioBytes(lv6test::SmallScenario(bigEndian, version))));
    // The flag records the order found in the file. The readers of single fields look at it later,
    // as the test of SwapFileShort shows.
    EXPECT_EQ(TheScenario.ByteOrderFlag, bigEndian ? 1 : 0);
    EXPECT_EQ(ScenarioFormatVersion(), version);
    EXPECT_TRUE(user.boxes.empty());
    ExpectSmallScenario();
    // Fields a reader carries as they are: in the writer's machine order.
    const std::uint8_t flagBytes[2] = {bigEndian ? std::uint8_t{1} : std::uint8_t{2}, bigEndian ? std::uint8_t{2} : std::uint8_t{1}};
    EXPECT_EQ(MediaListAt(1).bytes[364], flagBytes[0]);
    EXPECT_EQ(MediaListAt(1).bytes[365], flagBytes[1]);
    // The rectangle's four shorts are not swapped. Written big-endian, 1 is the bytes 00 01, which
    // a little-endian machine takes as 256; likewise 2, 3 and 4 become 512, 768 and 1024.
    EXPECT_EQ(CommandListAt(1).RectParam(), bigEndian ? (Rect{256, 512, 768, 1024}) : (Rect{1, 2, 3, 4}));
}

// The end of the range is not included: versions 6000 to 6005 in two byte orders make 12 runs.
INSTANTIATE_TEST_SUITE_P(EveryOrderAndVersion, PackedReaderFormsTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Range<std::int16_t>(6000, 6006)));

TEST_F(PackedReaderTest, HeaderGoesToTheSettingsAndProgressTakesSeventeenSteps) {
    TestScenario s = lv6test::SmallScenario(false, 6003);
    s.header.escapeQuits = 0;
    s.header.showProgress = 1;
    s.header.progressStyle = -3;
    s.header.packedPictures = 1;
    // Set to the opposite of what the header says, so that the 0 expected below can only come from
    // the read.
    PlayerSettings.Set(settings::EscapeQuits, std::uint8_t{1});
    ASSERT_TRUE(Read(lv6test::PackedScenarioBytes(s)));
    EXPECT_EQ(PlayerSettings.Get(settings::FramedWindow), 1);
    EXPECT_EQ(PlayerSettings.Get(settings::WindowColor), (RGBColor{0x1200, 0x3400, 0x5600}));
    EXPECT_EQ(PlayerSettings.Get(settings::EscapeQuits), 0);
    EXPECT_EQ(PlayerSettings.Get(settings::ProgressStyle), -3);
    EXPECT_EQ(PlayerSettings.Get(settings::PackedMediaPictures), 1);
    EXPECT_EQ(seams.CountOf("ShowProgressWindow"), 1u);
    // The step count is part of what is checked: a list that is added or skipped without its step
    // makes the bar stop short or run over.
    EXPECT_EQ(seams.CountOf("DrawProgressWindow"), 17u);
    EXPECT_EQ(seams.CallsStartingWith("DestroyProgressWindow").size(), 1u);
    // The pictures are released after the window that shows them is gone, as the last recorded
    // call of the read.
    EXPECT_EQ(seams.calls.back(), "ReleaseProgressPictures");
    // The counter goes back to 0 so that the next read starts its progress from the beginning.
    EXPECT_EQ(PlayerSettings.Get(settings::ProgressCounter), 0);
    EXPECT_EQ(EditZoom, 1.0f);
    EXPECT_EQ(user.cursors.back(), tbx::CursorShape::Arrow);
    EXPECT_NE(TheScenario.FilePath.find("scenario"), std::string::npos);
}

TEST_F(PackedReaderTest, EditingModesCountNoProgress) {
    TestScenario s = lv6test::SmallScenario(true, 6001);
    s.header.showProgress = 1;
    // The header asks for progress, but in these two modes the player's mode outweighs it: the
    // window is neither opened, drawn nor closed.
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{2}}) {
        PlayerMode = mode;
        NewScenario(false);
        ASSERT_TRUE(Read(lv6test::PackedScenarioBytes(s)));
        EXPECT_FALSE(seams.Called("ShowProgressWindow"));
        EXPECT_FALSE(seams.Called("DrawProgressWindow"));
        EXPECT_FALSE(seams.Called("DestroyProgressWindow"));
    }
}

TEST_F(PackedReaderTest, CommandLineStartScreenWinsUnlessMinusOne) {
    const std::string file = lv6test::PackedScenarioBytes(lv6test::SmallScenario(false, 6005));
    // Screen 3 is taken from the override although the file says 11. The second read, with the
    // override back at -1, shows that the file's value was not lost.
    StartScreenOverride = 3;
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(TheScenario.StartScreenId, 3);
    NewScenario(false);
    StartScreenOverride = -1;
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(TheScenario.StartScreenId, 11);
}

TEST_F(PackedReaderTest, VersionsOutsideTheBoundsAreRefused) {
    struct Case {
        std::int16_t version;
        const char* message;
    };
    // 5999 and 6006 are the neighbours of the range accepted, 6000 to 6005. -1 shows that the
    // version is compared as a signed number: taken as unsigned it would be 65535 and be called
    // newer.
    for (const Case& c : {Case{5999, "Made by an older version"}, Case{6006, "Needs a newer version"},
                          Case{-1, "Made by an older version"}}) {
        NewScenario(false);
        TestScenario s = lv6test::SmallScenario(false, c.version);
        s.header.showProgress = 1;
        EXPECT_FALSE(Read(lv6test::PackedScenarioBytes(s))) << c.version;
        EXPECT_EQ(BoxTexts(), Refused(c.message)) << c.version;
        // In the box of every other file that cannot be opened.
        EXPECT_EQ(user.boxes[0].caption, "Error");
        EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);
        // The version stops the read before any list is filled.
        EXPECT_EQ(TheScenario.LastMediaIndex, -1);
        // The header was applied before the version was looked at; the
        // progress window it opened is closed again.
        EXPECT_EQ(PlayerSettings.Get(settings::FramedWindow), 1);
        EXPECT_TRUE(seams.Called("DestroyProgressWindow"));
    }
}

TEST_F(PackedReaderTest, FilesThatCannotBeOpenedAreNamed) {
    tbx::FSSpec missing;
    tbx::FSSpecFromHostPath(dir / "absent.lvp", missing);
    EXPECT_FALSE(ReadPackedScenario(missing));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open [absent.lvp]\nFile not found"});
    EXPECT_EQ(user.boxes[0].caption, "Error");
    EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Warning);

    // A folder opens as no file (the same code as a file that may not be
    // read), and says so.
    user.boxes.clear();
    tbx::FSSpec folder;
    tbx::FSSpecFromHostPath(dir.MakeFolder("shows.lvp"), folder);
    EXPECT_FALSE(ReadPackedScenario(folder));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open [shows.lvp]\nA folder"});
    // Neither of the two refusals above goes through Read, which makes this check for the other
    // tests, so it is made here.
    EXPECT_EQ(tbx::OpenFileCount(), 0);

    // Shorter than the header.
    EXPECT_FALSE(Read(std::string(20, '\x01')));
    EXPECT_EQ(BoxTexts(), Refused("End of file"));
}

TEST_F(PackedReaderTest, ReportFileErrorMapsTheCodes) {
    const std::vector<std::pair<std::int16_t, std::string>> cases = {
        {tbx::dskFulErr, "Disk full"}, {tbx::eofErr, "End of file"},     {tbx::fnfErr, "File not found"},
        {1, "File error #1"},          {-36, "File error #-36"},        {tbx::permErr, "No permission"},
        // Entries the table lacks fall back on the code.
        {tbx::fLckdErr, "File error #-45"},
    };
    // Without a name the box holds the reason alone; with one, a line naming the file comes first
    // and the reason follows on the next line.
    for (const auto& [code, text] : cases) {
        user.boxes.clear();
        ReportFileError(code);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{text}) << code;
        user.boxes.clear();
        ReportFileError(code, "show.lvp");
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open [show.lvp]\n" + text}) << code;
    }
    // A file that may not be read is not a folder.
    user.boxes.clear();
    tbx::FSSpec file;
    tbx::FSSpecFromHostPath(dir.Write("locked.lvp", "x"), file);
    // The code is the same as for a folder, so it can't tell the two apart. The file itself has to
    // be looked at for the right reason.
    ReportUnopenableFile(file, tbx::permErr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open [locked.lvp]\nNo permission"});
}

// A packed file cut anywhere after its header: the block no longer fits.
TEST_F(PackedReaderTest, FileCutAtAnyLengthIsDamaged) {
    const std::string whole = lv6test::PackedScenarioBytes(lv6test::SmallScenario(true, 6003));
    // Starts at the header's size because a shorter file has a different message, "End of file".
    // At the first length no block follows at all, and that counts as damaged too.
    for (std::size_t n = kScenarioHeaderSize; n < whole.size(); ++n) {
        NewScenario(false);
        ASSERT_FALSE(Read(whole.substr(0, n))) << n;
        ASSERT_EQ(BoxTexts(), Refused("Damaged")) << n;
    }
    NewScenario(false);
    // The uncut file must read, or the refusals above could have some other cause.
    EXPECT_TRUE(Read(whole));
    EXPECT_TRUE(user.boxes.empty());
}

// Every byte flipped in turn: the file reads, or is refused with one
// message that names it; never a refusal without a word.
TEST_F(PackedReaderTest, FlippedBytesAreReadOrRefusedByName) {
    const std::string whole = lv6test::PackedScenarioBytes(lv6test::SmallScenario(false, 6005));
    int refused = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string bytes = whole;
        // Inverts all eight bits, so the byte is sure to change whatever it was.
        bytes[at] = static_cast<char>(~bytes[at]);
        NewScenario(false);
        // A flip can go through: a byte of the header may hold only a colour or an option, and a
        // changed bit of the stream may still decode to a body that can be read.
        if (Read(bytes)) {
            EXPECT_TRUE(user.boxes.empty()) << at;
            continue;
        }
        ++refused;
        const std::vector<std::string> texts = BoxTexts();
        ASSERT_EQ(texts.size(), 1u) << at;
        const bool known = texts == Refused("Damaged") || texts == Refused("Not a scenario") ||
                           texts == Refused("Made by an older version") || texts == Refused("Needs a newer version");
        EXPECT_TRUE(known) << at << ": " << texts[0];
    }
    // The block header, the table and most of the bits cannot change unseen.
    EXPECT_GT(refused, static_cast<int>(whole.size()) / 2);
}

// A name or text that fills its field has no terminator: which of its
// bytes were meant is not known (a name cut to its field may equal
// another), so the file is damaged, in either byte order. One byte less
// is the longest text a field holds, and it reads whole. The writer ends
// every text: the terminator of the longest one is overwritten in the body.
TEST_F(PackedReaderTest, ATextFillingItsFieldWithoutTerminatorIsDamaged) {
    // The size is that of the whole field, with room for the terminator. `set` puts a text into
    // the scenario to be written and `read` fetches it from the lists after the read.
    struct Case {
        const char* field;
        std::size_t size;
        std::function<void(TestScenario&, const std::string&)> set;
        std::function<std::string()> read;
    };
    // The layer is fetched from the end of its list, because a new scenario's base layer comes
    // before the layers read and the written index 1 is not its index there.
    const Case cases[] = {
        {"object name", 32, [](TestScenario& s, const std::string& t) { s.objects[1].name = t; },
         [] { return ObjectListAt(1).Name(); }},
        {"screen name", 22, [](TestScenario& s, const std::string& t) { s.screens[0].name = t; },
         [] { return ScreenListAt(0).Name(); }},
        {"media name", 32, [](TestScenario& s, const std::string& t) { s.media[0].name = t; },
         [] { return MediaListAt(0).Name(); }},
        {"layer name", 30, [](TestScenario& s, const std::string& t) { s.layers[1].name = t; },
         [] { return LayerListAt(static_cast<std::int16_t>(LayerListCount() - 1)).Name(); }},
        {"string text", 1000, [](TestScenario& s, const std::string& t) { s.strings[0].text = t; },
         [] { return StringListAt(0).Text(); }},
    };
    for (const Case& c : cases) {
        for (const bool big : {false, true}) {
            SCOPED_TRACE(std::string(c.field) + (big ? ", big-endian" : ""));
            // For the object name this is 31 letters in a field of 32. A long run of one letter is
            // also easy to find again in the body.
            const std::string longest(c.size - 1, 'Q');
            TestScenario s = lv6test::SmallScenario(big, 6005);
            c.set(s, longest);
            NewScenario(false);
            ASSERT_TRUE(Read(lv6test::PackedScenarioBytes(s)));
            EXPECT_TRUE(user.boxes.empty());
            EXPECT_EQ(c.read(), longest);

            const std::string body = lv6test::WithoutTerminatorAfter(lv6test::BodyBytes(s), longest);
            // An empty body would be refused as well, and the check below would then pass without
            // testing the terminator.
            ASSERT_FALSE(body.empty());
            NewScenario(false);
            // The changed body is packed again, so the block itself is sound and the refusal has
            // to come from the text field.
            EXPECT_FALSE(Read(lv6test::PackedScenarioWithBody(s.header, body)));
            EXPECT_EQ(BoxTexts(), Refused("Damaged"));
        }
    }
}

// Bytes that are no scenario: their "version" is of no player, and no
// packed block follows it.
TEST_F(PackedReaderTest, BytesThatAreNoScenarioSaySo) {
    std::vector<std::string> files = {
        "This is a text file, long enough to fill a scenario header and a block header.\n",
        std::string(200, '\xFF'),
    };
    // A small generator written out here gives the same bytes with any library. Its unsigned
    // arithmetic wraps round by definition, and bits 23 to 30 are used because the low bits of
    // such a generator repeat quickly.
    std::uint32_t seed = 12345;
    for (const std::size_t size : {48u, 100u, 4096u}) {
        std::string random(size, '\0');
        for (char& c : random) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 23);
        }
        files.push_back(random);
    }
    for (const std::string& bytes : files) {
        NewScenario(false);
        EXPECT_FALSE(Read(bytes));
        EXPECT_EQ(BoxTexts(), Refused("Not a scenario")) << bytes.substr(0, 20);
    }
    // A known version before bytes that are no block: a damaged scenario.
    NewScenario(false);
    // The same text as above, but after a header with a version the player knows. That version
    // alone turns "Not a scenario" into "Damaged".
    EXPECT_FALSE(Read(lv6test::HeaderBytes(lv6test::SmallScenario(false, 6001).header) + files[0]));
    EXPECT_EQ(BoxTexts(), Refused("Damaged"));
}

// Bodies that do not decode: every kind the decoder refuses, and a header
// whose sizes no block of the file can hold.
TEST_F(PackedReaderTest, BodiesThatDoNotDecodeAreDamaged) {
    using lv6test::BitWriter;
    using lv6test::CodeEntry;
    // One good header for all the bodies, so that every refusal is due to the body. Its version is
    // within the range and its byte order is little-endian, which the blocks below follow.
    const lv6test::TestHeader header = lv6test::SmallScenario(false, 6002).header;
    const std::vector<CodeEntry> table = {{'a', "0"}, {'b', "1"}};
    auto block = [](std::uint32_t endBit, std::uint32_t tableEnd, std::uint32_t size,
                    const std::vector<CodeEntry>& t, const std::string& bits) {
        BitWriter w;
        w.Put(bits);
        const auto bytes = lv6test::BuildBlockWithHeader({endBit, tableEnd, size}, t, w);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::vector<CodeEntry> longCode = {{'l', std::string(160, '1')}, {'a', "0"}};
    // Two entries of 23 and 3 bytes after the 12 header bytes: the table ends at 38.
    const auto longEnd = static_cast<std::uint32_t>(12 + lv6test::TableBytes(longCode).size());
    struct Case {
        const char* what;
        std::string body;
    };
    // The two-entry table ends at 18. In the block cut short, 16 stream bits need bytes 18 and 19,
    // and the cut to 19 bytes takes the second one away. The last body decodes without trouble but
    // has only three bytes, so it fails one step later, when the document size is read from it.
    const std::vector<Case> cases = {
        {"no body", ""},
        {"a body shorter than the block header", std::string(11, '\0')},
        {"a block cut short", block(18 * 8 + 16, 18, 16, table, "0101010101010101").substr(0, 19)},
        {"table end past the data", block(200, 40, 1, table, "0")},
        {"table end inside the header", block(8 * 11 + 2, 11, 2, {}, "01")},
        {"end bit past the data", block(18 * 8 + 9, 18, 2, table, "01")},
        {"a code too long", block(longEnd * 8 + 1, longEnd, 1, longCode, "0")},
        {"more output than the output size", block(18 * 8 + 3, 18, 2, table, "011")},
        {"less output than the output size", block(18 * 8 + 4, 18, 3, {{'a', "00"}, {'b', "01"}}, "0001")},
        {"a code that matches no slot", block(18 * 8 + 2, 18, 1, {{'a', "00"}, {'b', "01"}}, "10")},
        {"an output size the bits cannot give", block(18 * 8 + 2, 18, 3, table, "01")},
        {"a decoded body of three bytes", lv6test::PackBody("abc", false)},
    };
    for (const Case& c : cases) {
        NewScenario(false);
        EXPECT_FALSE(Read(lv6test::HeaderBytes(header) + c.body)) << c.what;
        EXPECT_EQ(BoxTexts(), Refused("Damaged")) << c.what;
    }
}

// Bytes this process has read from files so far (Linux's count of read
// calls, sparse holes included); -1 where the system does not say.
std::int64_t BytesReadSoFar() {
    // The file has one "name: number" pair to a line, and ">>" leaves the colon on the name. If
    // the file can't be opened the loop doesn't run and -1 is returned.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// A header that would play, then a block header given as it stands and a
// sparse hole to `size` bytes: no disk is used.
std::string WriteSparseScenario(const std::string& path, const lv6test::BlockHeader& block, std::int64_t size) {
    std::string head = lv6test::HeaderBytes(lv6test::SmallScenario(false, 6002).header);
    // The three words are written least significant byte first on any machine, to match the
    // little-endian header before them.
    for (const std::uint32_t word : {block.endBit, block.tableEnd, block.outputSize})
        for (int i = 0; i < 4; ++i) head += static_cast<char>(word >> (8 * i));
    // The temporary stream is closed, and its bytes written out, at the end of this statement. The
    // file must be complete on disk before it is stretched below.
    std::ofstream(path, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    // Stretching a file past its end adds zeros that take no space on most file systems, so a file
    // of 2 GB costs almost nothing.
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

// Size fields are bounded by the file and by kMaxPackedOutputSize before
// anything is read or taken for them: such files are refused without
// reading their bulk.
TEST_F(PackedReaderTest, SizeFieldsPastTheFileOrTheCeilingAreRefusedBeforeReading) {
    constexpr std::int64_t kTwoGigabytes = 2LL * 1024 * 1024 * 1024;
    constexpr std::int64_t kThreeHundredMegabytes = 300LL * 1024 * 1024;
    // About 2.5 thousand million bits: more than a signed 32-bit number holds, but still within
    // the unsigned end bit.
    constexpr std::uint32_t kBodyBits = static_cast<std::uint32_t>((kThreeHundredMegabytes - 36) * 8);
    struct Case {
        const char* what;
        lv6test::BlockHeader block;
        std::int64_t size;
    };
    // Zeros mean a table end of 0, inside the block's own header. The output 0x7FFFFFFD is
    // 2147483645 symbols, fewer than the 2516582112 bits the end bit allows for, so only the
    // ceiling can refuse it. With 1000 bytes of output the fourth case is modest in size and fails
    // by its end bit alone.
    const std::vector<Case> cases = {
        {"a 2 GB file of zeros", {0, 0, 0}, kTwoGigabytes},
        {"an output of 2^31 - 3 bytes in 300 MB", {kBodyBits, 12, 0x7FFFFFFDu}, kThreeHundredMegabytes},
        {"an output past the ceiling the bits could give", {96 + kMaxPackedOutputSize + 1, 12, kMaxPackedOutputSize + 1},
         kThreeHundredMegabytes},
        {"bits past the ceiling", {kBodyBits, 12, 1000}, kThreeHundredMegabytes},
        {"a table end no table reaches", {kBodyBits, kMaxPackedTableEnd + 2, 1000}, kThreeHundredMegabytes},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteSparseScenario(dir / ("sparse" + std::to_string(++n) + ".lvp"), c.block, c.size);
        tbx::FSSpec spec;
        ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        NewScenario(false);
        user.boxes.clear();
        const std::int64_t before = BytesReadSoFar();
        EXPECT_FALSE(ReadPackedScenario(spec));
        // The limit of 1 MB leaves room for buffered reads and for the reading of the counter
        // itself, but not for a body of 300 MB. Where the system keeps no count, only the refusal
        // is checked.
        if (before >= 0) {
            EXPECT_LT(BytesReadSoFar() - before, 1024 * 1024);
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open [sparse" + std::to_string(n) + ".lvp]\nDamaged"});
        EXPECT_EQ(tbx::OpenFileCount(), 0);
        std::filesystem::remove(path);
    }
}

TEST_F(PackedReaderTest, DecodedDataEndingEarlyIsDamaged) {
    const TestScenario s = lv6test::SmallScenario(true, 6004);
    const std::string body = lv6test::BodyBytes(s);
    // Cut inside the size, inside a list's count, inside a record and
    // inside the script's text (the folders, layers and skin take the last
    // 175 bytes).
    for (const std::size_t cut : {std::size_t{3}, std::size_t{7}, std::size_t{500}, body.size() - 180}) {
        NewScenario(false);
        EXPECT_FALSE(Read(lv6test::PackedScenarioWithBody(s.header, body.substr(0, cut)))) << cut;
        EXPECT_EQ(BoxTexts(), Refused("Damaged")) << cut;
    }
    // Records read before the failure stay for the caller to dispose.
    EXPECT_GE(TheScenario.LastMediaIndex, 1);
    DisposeScenario(false);
    EXPECT_EQ(TheScenario.LastMediaIndex, -1);
    EXPECT_EQ(TheScenario.LastCommandIndex, -1);
}

TEST_F(PackedReaderTest, DocumentsOfNoSaneSizeAreDamaged) {
    // One pair is too large both ways, one is a single pixel over the limit of 16384, and one has
    // a negative height. The good case further down sits right on the limit.
    for (const auto& [width, height] : {std::pair<std::int16_t, std::int16_t>{32000, 32000}, {16385, 16}, {16, -2}}) {
        NewScenario(false);
        TestScenario s = lv6test::SmallScenario(false, 6004);
        s.width = width;
        s.height = height;
        // Kept to show that a refused size is not stored, not even for a moment that outlasts the
        // read.
        const std::int16_t widthBefore = TheScenario.DocumentWidth;
        EXPECT_FALSE(Read(lv6test::PackedScenarioBytes(s))) << width;
        EXPECT_EQ(BoxTexts(), Refused("Damaged")) << width;
        EXPECT_EQ(TheScenario.DocumentWidth, widthBefore) << width;
        EXPECT_EQ(TheScenario.LastMediaIndex, -1) << width;
    }
    NewScenario(false);
    TestScenario s = lv6test::SmallScenario(false, 6004);
    s.width = 16384;
    s.height = 1;
    EXPECT_TRUE(Read(lv6test::PackedScenarioBytes(s)));
    EXPECT_EQ(TheScenario.DocumentWidth, 16384);
}

TEST_F(PackedReaderTest, AMissingSkinBlockIsNotAFailure) {
    const TestScenario s = lv6test::SmallScenario(false, 6005);
    std::string body = lv6test::BodyBytes(s);
    // The skin is the last thing in the body, so dropping the final 11 bytes leaves it out and
    // keeps every list whole. The body then ends exactly where a skin could begin, which is
    // accepted, unlike an end inside a list.
    body.resize(body.size() - 11);
    EXPECT_TRUE(Read(lv6test::PackedScenarioWithBody(s.header, body)));
    EXPECT_TRUE(user.boxes.empty());
    // Bytes after the skin block are not used.
    NewScenario(false);
    EXPECT_TRUE(Read(lv6test::PackedScenarioWithBody(s.header, lv6test::BodyBytes(s) + "trailing")));
}

TEST_F(PackedReaderTest, EmptyListsAndSingleRecords) {
    TestScenario s;
    s.header.version = 6000;
    s.commands.resize(1);
    s.commands[0].id = 42;
    ASSERT_TRUE(Read(lv6test::PackedScenarioBytes(s)));
    EXPECT_EQ(TheScenario.LastMediaIndex, -1);
    EXPECT_EQ(TheScenario.LastCommandIndex, 0);
    EXPECT_EQ(CommandListAt(0).Id(), 42);
    // An empty list in the file leaves the new scenario's own records in place: variables 0 to 6
    // here, and the one base layer below.
    EXPECT_EQ(TheScenario.LastVariableIndex, 6);
    EXPECT_EQ(TheScenario.Layers.Count(), 1);
    EXPECT_EQ(WindowSkin.enabled, 0);
    EXPECT_EQ(WindowSkin.mediaId, kNoId);
}

TEST_F(PackedReaderTest, ACountPastAListsCapacityIsRefused) {
    // 3002 media do not fit the block of 3001.
    TestScenario s;
    s.media.resize(3002);
    for (std::size_t i = 0; i < s.media.size(); ++i) s.media[i].id = static_cast<std::uint16_t>(i);
    EXPECT_FALSE(Read(lv6test::PackedScenarioBytes(s)));
    EXPECT_EQ(BoxTexts(), Refused("Damaged"));
    // The records that fit, 0 to 3000, were read before the refusal; the one after them is what
    // the list turns down.
    EXPECT_EQ(TheScenario.LastMediaIndex, 3000);
}

TEST_F(PackedReaderTest, SwapFileShortFollowsTheFlag) {
    // 1 and 2 both mean the other byte order, as they do for a packed block; 0 and 3 leave the
    // value as it is.
    for (const std::int16_t flag : {0, 1, 2, 3}) {
        TheScenario.ByteOrderFlag = flag;
        std::int16_t v = 0x1234;
        SwapFileShort(&v);
        EXPECT_EQ(v, flag == 1 || flag == 2 ? 0x3412 : 0x1234) << flag;
    }
}

// --- The list readers ---------------------------------------------------------

// One list's records in their stream layout and its two readers: of one
// record, and of a given number at once (what the packed reader uses).
struct ListCase {
    // Both readers answer 0 when all went well. The name is only for the messages.
    const char* name;
    std::vector<std::string> records;
    std::uint8_t (*readOne)(MemoryStream&);
    std::uint8_t (*readMany)(MemoryStream&, std::int32_t);
};

// Records whose ids leave gaps and repeat, and several current layers and
// folders, so that the id a record cut short keeps and the current marks
// depend on every record read before.
std::vector<ListCase> ListCases(bool big) {
    TestScenario s = lv6test::ManyRecordsScenario(24);
    // Gives 1, 3, 5, 7, 9 and then 3 again where 11 would be, so the sixth record repeats the id
    // of the second, and even ids are left out throughout.
    auto id = [](std::size_t i) { return static_cast<std::uint16_t>(i == 5 ? 3 : 2 * i + 1); };
    // The order matters: the loops below fill the cases by their index. The command reader's
    // result is reduced to 0 or 1 by the lambda so that it has the same form as the others.
    std::vector<ListCase> cases = {
        {"variables", {}, ReadVariableRecordFromStream, ReadVariableRecordsFromStream},
        {"styles", {}, ReadStyleFromStream, ReadStylesFromStream},
        {"commands", {}, [](MemoryStream& m) -> std::uint8_t { return ReadCommandRecordFromStream(m) == 0 ? 0 : 1; },
         ReadCommandRecordsFromStream},
        {"objects", {}, ReadObjectRecordFromStream, ReadObjectRecordsFromStream},
        {"screens", {}, ReadScreenRecordFromStream, ReadScreenRecordsFromStream},
        {"paths", {}, ReadPathRecordFromStream, ReadPathRecordsFromStream},
        {"strings", {}, ReadStringRecordFromStream, ReadStringRecordsFromStream},
        {"scripts", {}, ReadScriptRecordFromStream, ReadScriptRecordsFromStream},
        {"media folders", {}, ReadMediaFolderFromStream, ReadMediaFoldersFromStream},
        {"layers", {}, ReadLayerRecordFromStream, ReadLayerRecordsFromStream},
    };
    for (std::size_t i = 0; i < 24; ++i) {
        s.variables[i].id = id(i);
        cases[0].records.push_back(lv6test::VariableBytes(s.variables[i], big));
        s.styles[i].id = id(i);
        cases[1].records.push_back(lv6test::StyleBytes(s.styles[i], big));
        lv6test::TestCommand command;
        command.id = id(i);
        // Every third command is stored selected. Reading one deselects those before it, so both
        // readers must do so in the same order to end alike.
        command.selected = i % 3 == 0;
        cases[2].records.push_back(lv6test::CommandBytes(command, big));
        s.objects[i].id = id(i);
        cases[3].records.push_back(lv6test::ObjectBytes(s.objects[i], big));
        s.screens[i].id = id(i);
        cases[4].records.push_back(lv6test::ScreenBytes(s.screens[i], big));
        s.strings[i].id = id(i);
        cases[6].records.push_back(lv6test::StringBytes(s.strings[i], big));
        s.folders[i].id = id(i);
        // Folders 0, 5, 10, 15 and 20 are stored current, and layers 0, 7, 14 and 21 below. Only
        // one may remain so, and which one depends on how far the read got.
        s.folders[i].isCurrent = i % 5 == 0;
        cases[8].records.push_back(lv6test::FolderBytes(s.folders[i], big));
        s.layers[i].current = i % 7 == 0;
        cases[9].records.push_back(lv6test::LayerBytes(s.layers[i], big));
    }
    // Paths and scripts have a number of their own in this scenario. The loop counts by the paths,
    // so there must be at least as many scripts.
    for (std::size_t i = 0; i < s.paths.size(); ++i) {
        s.paths[i].id = id(i);
        cases[5].records.push_back(lv6test::PathBytes(s.paths[i], big));
        s.scripts[i].id = id(i);
        cases[7].records.push_back(lv6test::ScriptBytes(s.scripts[i], big));
    }
    return cases;
}

class ListReadersTest : public lv6test::ScenarioTest, public ::testing::WithParamInterface<bool> {
protected:
    // The scenario a fresh start and `count` records read leave: the result,
    // the stream position, every list and global, and the seams called.
    std::string ReadState(const ListCase& c, const std::string& bytes, std::int32_t count, bool many) {
        ResetScenarioState();
        NewScenario(false);
        ReadAs(6005, GetParam());
        // Cleared after the set-up, so that only calls made by the readers enter the state.
        seams.Clear();
        MemoryStream stream = StreamOf(bytes);
        std::uint8_t result = 0;
        if (many) {
            result = c.readMany(stream, count);
        } else {
            // Stops at the first record that fails, which is how the reader of many must behave
            // too.
            for (std::int32_t i = 0; i < count && result == 0; ++i) result = c.readOne(stream);
        }
        std::string state = "result " + std::to_string(result) + " at " + std::to_string(stream.readPosition) + "\n";
        state += lv6test::ScenarioDigest(true);
        for (const std::string& call : seams.calls) state += call + "\n";
        return state;
    }
};

TEST_P(ListReadersTest, ReadingManyAtOnceLeavesWhatReadingOneByOneLeaves) {
    for (const ListCase& c : ListCases(GetParam())) {
        std::string all;
        for (const std::string& r : c.records) all += r;
        // Asked for even when the bytes are cut, so the readers are told of records that don't
        // come and have to find the end of the stream themselves.
        const auto count = static_cast<std::int32_t>(c.records.size());
        const std::size_t first = c.records[0].size();
        const std::size_t middle = all.size() / 2;
        // Whole; cut inside the first, a middle and the last record; cut
        // between two records; more records asked for than the stream holds.
        struct Cut {
            std::size_t bytes;
            std::int32_t count;
        };
        for (const Cut cut : {Cut{all.size(), count}, Cut{first / 2, count}, Cut{middle, count},
                              Cut{all.size() - 1, count}, Cut{first, count}, Cut{all.size(), count + 2}}) {
            const std::string bytes = all.substr(0, cut.bytes);
            const std::string many = ReadState(c, bytes, cut.count, true);
            EXPECT_EQ(many, ReadState(c, bytes, cut.count, false)) << c.name << ", " << cut.bytes << " bytes";
            if (cut.bytes == all.size() && cut.count == count) {
                // Comparing the two readers isn't enough, since both could fail in the same way.
                // On whole data the read must succeed and use up every byte.
                EXPECT_EQ(many.substr(0, many.find('\n')), "result 0 at " + std::to_string(all.size())) << c.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ListReadersTest, ::testing::Bool());

}  // namespace

}  // namespace packed_reader_test
