/*
 * Runs small XML texts through ImportXmlScenario and checks the records they leave in the global
 * scenario. WriteXml wraps a body in a scenario element and saves it; Import turns the path into a
 * file spec and imports it without a dialog. Elements make records, and the field elements after
 * them fill the current one, so the order inside a body decides the result. Names refer to records
 * already made, which is why bodies define screens, media and objects before the commands that use
 * them. The command fields are checked from one table, imported as a single scenario.
 */
#include "player/model/xml_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/xml_reader.h"
#include "player/toolbox/dialogs.h"
#include "support/player/scenario_fixture.h"

namespace xml_import_test {
namespace {

using namespace lv6;

// The importer, the XML reader and DocumentOpen keep their state outside the fixture, so it is
// reset around each test; otherwise one test's current record or open document would carry over
// into the next.
class XmlImportTest : public lv6test::ScenarioTest {
protected:
    // The base class sets up first, as the scenario must exist before the import state is reset.
    // DocumentOpen has to be 0 here because an import is refused while a scenario is loaded.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ResetXmlImportState();
        DocumentOpen = 0;
    }
    // Undone in the reverse order: the importer's and reader's state goes first, while the base
    // fixture is still standing.
    void TearDown() override {
        DocumentOpen = 0;
        ResetXmlImportState();
        ResetXmlReaderState();
        lv6test::ScenarioTest::TearDown();
    }

    // Bodies go to the same scene.xml unless a name is given, so a second import within a test
    // overwrites the file of the first.
    std::string WriteXml(const std::string& body, const std::string& name = "scene.xml") {
        return dir.Write(name, "<?xml version=\"1.0\"?>\n<scenario>\n" + body + "\n</scenario>\n");
    }
    // The false argument makes the importer use the spec as given; with true it would ask for a
    // file. A path that fails to convert is reported but does not stop the helper, so the import's
    // own result is still returned.
    bool Import(const std::string& body) {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(WriteXml(body), spec), tbx::noErr);
        return ImportXmlScenario(spec, false);
    }

    static const CommandRecord& Command(int index) { return CommandListAt(static_cast<std::int16_t>(index)); }
    static int CommandCount() { return CommandListCount(); }
    static std::string StringText(std::int32_t id) {
        const std::int16_t index = StringIndexFromId(static_cast<std::uint16_t>(id));
        return index < 0 ? "<none>" : StringListAt(index).Text();
    }
};

// --- Records and their fields ------------------------------------------------------

TEST_F(XmlImportTest, AFileWithoutGlobalsGivesTheDefaultScene) {
    // The fixture's settings ask for 800 x 600 x 16.
    ASSERT_TRUE(Import("<screen><name>Home</name></screen>"));
    // Without a globals element the import sets its own default size and depth instead of keeping
    // those in force before it.
    EXPECT_EQ(TheScenario.DocumentWidth, 640);
    EXPECT_EQ(TheScenario.DocumentHeight, 480);
    EXPECT_EQ(TheScenario.DocumentDepth, 32);
    // The default style is there.
    EXPECT_EQ(TheScenario.StyleListLastIndex, 0);
    // The Last...Index values hold the index of the last record: 0 means one record and -1 an
    // empty list.
    ASSERT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_EQ(ScreenListAt(0).Name(), "Home");
    EXPECT_EQ(ScreenListAt(0).Bounds(), (Rect{0, 0, 32, 32}));
}

TEST_F(XmlImportTest, GlobalsKeepOnlyNameCharacters) {
    // Characters that cannot stand in a name are dropped before the number is read, so "7-68"
    // gives 768. Letters after the digits do no harm, as " 1024 px" shows, and the unknown x
    // element is passed over.
    ASSERT_TRUE(Import("<scenarioGlobals><hSize> 1024 px</hSize><vSize>7-68</vSize><colors>16</colors><x>1</x>"
                       "</scenarioGlobals>"));
    EXPECT_EQ(TheScenario.DocumentWidth, 1024);
    EXPECT_EQ(TheScenario.DocumentHeight, 768);
    EXPECT_EQ(TheScenario.DocumentDepth, 16);
}

TEST_F(XmlImportTest, SidesBeyondASaneDocumentAreLeft) {
    // Each side is judged by itself: 32000 is refused and the width keeps its default, while 16384
    // is accepted for the height in the same element.
    ASSERT_TRUE(Import("<scenarioGlobals><hSize>32000</hSize><vSize>16384</vSize></scenarioGlobals>"));
    EXPECT_EQ(TheScenario.DocumentWidth, 640);
    EXPECT_EQ(TheScenario.DocumentHeight, 16384);
    DocumentOpen = 0;
    // Neither value fits in 16 bits. Cut down, 65536 would turn into 0, so the range has to be
    // checked on the whole number; both sides keep their defaults.
    ASSERT_TRUE(Import("<scenarioGlobals><hSize>99999999</hSize><vSize>65536</vSize></scenarioGlobals>"));
    EXPECT_EQ(TheScenario.DocumentWidth, 640);
    EXPECT_EQ(TheScenario.DocumentHeight, 480);
}

TEST_F(XmlImportTest, MediaFields) {
    const std::string data = dir.MakeFolder("Data");
    // The case on disk differs from the fileName element on purpose. The file is found in the Data
    // folder all the same, and the stored path carries the spelling on disk.
    dir.Write("Data/Photo.PNG", "x");
    ASSERT_TRUE(Import(
        "<media><name>a_name_longer_than_thirty_characters</name><type>IMAGE</type><fileName>photo.png</fileName>"
        "<hSize>320</hSize><vSize>200</vSize><internetUrl>http://host/p.png</internetUrl><useAlpha>true</useAlpha>"
        "<checkBox>TRUE</checkBox><directToScreen>yes</directToScreen><controller>true</controller>"
        "<startupDownload>true</startupDownload><streaming>true</streaming><forceReload>true</forceReload>"
        "<imageFrame>3</imageFrame><cacheDelay>12</cacheDelay></media>"
        "<media><name>clip</name><type>html</type><type>nonsense</type></media>"));
    ASSERT_EQ(TheScenario.LastMediaIndex, 1);
    const MediaRecord& m = MediaListAt(0);
    // Media names keep 30 characters.
    EXPECT_EQ(m.Name(), "a_name_longer_than_thirty_char");
    EXPECT_EQ(m.Kind(), kMediaImage);
    EXPECT_EQ(m.FileType(), FourCharCode("xxxx"));
    // A Rect lists top, left, bottom, right, so a width of 320 and a height of 200 appear as 200,
    // 320.
    EXPECT_EQ(m.NaturalBounds(), (Rect{0, 0, 200, 320}));
    tbx::FSSpec file;
    GetMediaFileSpec(0, file);
    EXPECT_EQ(file.hostPath, data + "/Photo.PNG");
    std::string url;
    GetMediaInternetURL(0, url);
    EXPECT_EQ(url, "http://host/p.png");
    EXPECT_EQ(m.UseAlpha(), 1);
    EXPECT_EQ(m.CheckMode(), 1);
    // A flag is set by the word true in any case, as checkBox shows with TRUE. Other words, such
    // as yes, leave it at 0.
    EXPECT_EQ(m.DirectToScreen(), 0);
    EXPECT_EQ(m.Controller(), 1);
    EXPECT_EQ(m.StartupDownload(), 1);
    EXPECT_EQ(m.Streaming(), 1u);
    EXPECT_EQ(m.ForceReload(), 1u);
    EXPECT_EQ(m.ImageFrame(), 3);
    EXPECT_EQ(m.CacheDelay(), 12u);
    // An unknown type word does not undo an earlier good one: html stays although nonsense follows
    // it.
    EXPECT_EQ(MediaListAt(1).Kind(), kMediaHtml);
    // No size was given for this media, so it has the default of 100 by 100.
    EXPECT_EQ(MediaListAt(1).NaturalBounds(), (Rect{0, 0, 100, 100}));
}

TEST_F(XmlImportTest, EachMediaElementTakesItsOwnFields) {
    // A media without kind or file is not re-pointed by the next element
    // here: the empty file spec is stored as "file:///", which names no file.
    ASSERT_TRUE(Import("<media><name>first</name></media><media><name>second</name></media>"));
    ASSERT_EQ(TheScenario.LastMediaIndex, 1);
    EXPECT_EQ(MediaListAt(0).Name(), "first");
    EXPECT_EQ(MediaListAt(1).Name(), "second");
    EXPECT_EQ(MediaListAt(1).Kind(), kMediaKindUnknown);
}

TEST_F(XmlImportTest, VariableStyleSequenceAndScreenFields) {
    const std::string longText(1200, 'x');
    ASSERT_TRUE(Import("<variable><name>score</name><initialValue>12.5</initialValue></variable>"
                       "<variable><name>label</name><initialValue>3</initialValue><textValue>" + longText +
                       "</textValue><textValue></textValue></variable>"
                       "<style><name>Title</name><fontName>Liberation Serif</fontName><fontSize>24</fontSize>"
                       "<align>right</align><align>diagonal</align><antiAliasing>true</antiAliasing><bold>true</bold>"
                       "<italic>true</italic><underline>true</underline></style>"
                       "<sequence><name>Chapter</name></sequence>"
                       "<screen><name>a_screen_name_of_many_letters</name><backColor>1,2,3</backColor>"
                       "<backColor>9,9</backColor></screen>"));
    // The built-in variables fill the front of the list, so the first imported one stands at index
    // kBuiltInVariableCount.
    const VariableRecord& score = VariableListAt(kBuiltInVariableCount);
    EXPECT_EQ(score.Name(), "score");
    EXPECT_EQ(score.InitialValue(), 12.5);
    // The initialValue element fills the initial value alone; the current value is still 0 after
    // the import.
    EXPECT_EQ(score.CurrentValue(), 0.0);
    EXPECT_EQ(score.ValueType(), 0);
    const VariableRecord& label = VariableListAt(kBuiltInVariableCount + 1);
    // The 1200 characters are cut to 999. The empty textValue that follows does not clear them,
    // and the variable stays a text variable, type 1, while keeping its numeric initial value.
    EXPECT_EQ(label.TextValue(), longText.substr(0, 999));
    EXPECT_EQ(label.ValueType(), 1);
    EXPECT_EQ(label.InitialValue(), 3.0);

    // Index 0 is the default style, so the imported one comes second.
    ASSERT_EQ(TheScenario.StyleListLastIndex, 1);
    const StyleRecord& s = StyleListAt(1);
    EXPECT_EQ(s.Name(), "Title");
    EXPECT_EQ(s.FontName(), "Liberation Serif");
    EXPECT_EQ(s.Size(), 24);
    // Right alignment is stored as -1, and the unknown word diagonal after it changes nothing.
    EXPECT_EQ(s.Alignment(), -1);
    EXPECT_EQ(s.AntiAliased(), 1);
    EXPECT_EQ(s.Bold(), 1);
    EXPECT_EQ(s.Italic(), 1);
    EXPECT_EQ(s.Underline(), 1);

    EXPECT_EQ(SequenceListAt(0).Name(), "Chapter");
    EXPECT_EQ(ScreenListAt(0).Name(), "a_screen_name_of_man");
    // Colour parts from 0 to 255 are multiplied by 256, so 1,2,3 becomes 256, 512, 768. The later
    // "9,9" has two parts instead of three and is ignored.
    EXPECT_EQ(ScreenListAt(0).Background(), (RGBColor{256, 512, 768}));
}

TEST_F(XmlImportTest, ObjectFields) {
    ASSERT_TRUE(Import("<media><name>pic</name><type>image</type></media>"
                       "<style><name>Body</name></style>"
                       "<sequence><name>Seq</name></sequence>"
                       "<screen><name>One</name></screen><screen><name>Two</name></screen>"
                       "<object><name>plain</name><where>inScreen</where><rectangle>10,20,110,220</rectangle>"
                       "<rectangle>1,2,3</rectangle><useMedia>PIC</useMedia><backColor>255,128,0</backColor>"
                       "<foreColor>1,1,1</foreColor><frame>2</frame><cursor>3</cursor><ink>36</ink>"
                       "<blendValue>50</blendValue><layer>4</layer><transparent>true</transparent>"
                       "<active>false</active><autoReset>true</autoReset><shown>false</shown>"
                       "<text>ignored: no text</text></object>"
                       "<object type=\"text\"><name>caption</name><where>inSequence</where><linkTo>plain</linkTo>"
                       "<text>  Hello, world  </text><style>body</style></object>"
                       "<object><linkTo>nobody</linkTo><useMedia>nothing</useMedia><style>Body</style></object>"));
    ASSERT_EQ(TheScenario.LastObjectIndex, 2);
    const ObjectRecord& plain = ObjectListAt(0);
    EXPECT_EQ(plain.Name(), "plain");
    EXPECT_EQ(plain.OwnerIsSequence(), 0);
    EXPECT_EQ(plain.OwnerId(), 1);  // the last screen made
    // The element gives left, top, right, bottom while Rect starts with top, so 10,20,110,220
    // turns into 20, 10, 220, 110. The three-number rectangle after it is ignored.
    EXPECT_EQ(plain.Bounds(), (Rect{20, 10, 220, 110}));
    // The object asks for PIC and the media is called pic: names are matched without regard to
    // case.
    EXPECT_EQ(plain.MediaId(), MediaListAt(0).Id());
    EXPECT_EQ(plain.BackColor(), (RGBColor{0xFF00, 0x8000, 0}));
    EXPECT_EQ(plain.ForeColor(), (RGBColor{256, 256, 256}));
    EXPECT_EQ(plain.Frame(), 2);
    EXPECT_EQ(plain.Cursor(), 3);
    EXPECT_EQ(plain.Ink(), 36);
    EXPECT_EQ(plain.Blend(), 50);
    EXPECT_EQ(plain.Layer(), 4);
    EXPECT_EQ(plain.Transparent(), 1);
    EXPECT_EQ(plain.Active(), 0);
    EXPECT_EQ(plain.AutoReset(), 1);
    // The flag is stored the other way round: shown false sets Hidden to 1.
    EXPECT_EQ(plain.Hidden(), 1);
    // The text element counts just for objects made with type="text". This one has no such
    // attribute, so its text is dropped and no string record is made for it.
    EXPECT_EQ(plain.HasText(), 0);
    EXPECT_EQ(TheScenario.LastStringIndex, 0);  // only the caption's

    const ObjectRecord& caption = ObjectListAt(1);
    EXPECT_EQ(caption.HasText(), 1);
    EXPECT_EQ(caption.OwnerIsSequence(), 1);
    EXPECT_EQ(caption.OwnerId(), 0);
    EXPECT_EQ(caption.LinkedObjectId(), plain.Id());
    const StringRecord& text = StringListAt(StringIndexFromId(caption.TextId()));
    // Blanks around the text are removed, those inside are kept.
    EXPECT_EQ(text.Text(), "Hello, world");
    // The style goes to the object's string record, not to the object.
    EXPECT_EQ(text.StyleId(), StyleListAt(1).Id());

    const ObjectRecord& third = ObjectListAt(2);
    // A link or media name that matches nothing leaves 65535, the id for none.
    EXPECT_EQ(third.LinkedObjectId(), 65535);
    EXPECT_EQ(third.MediaId(), 65535);
}

TEST_F(XmlImportTest, ObjectOwnersWithoutScreensOrSequences) {
    TheScenario.CurrentScreenId = 0;
    // With no screen or sequence made, the owner falls back to the scenario's current ids. The
    // sequence flag is still set from the word alone, whether or not a sequence exists.
    ASSERT_TRUE(Import("<object><where>inScreen</where></object><object><where>inSequence</where></object>"));
    EXPECT_EQ(ObjectListAt(0).OwnerId(), TheScenario.CurrentScreenId);
    EXPECT_EQ(ObjectListAt(1).OwnerIsSequence(), 1);
    EXPECT_EQ(ObjectListAt(1).OwnerId(), TheScenario.CurrentSequenceId);
}

TEST_F(XmlImportTest, TypeWordsFromTheAttributeText) {
    // Element names and type words match in any case, but type must come first in the tag and use
    // double quotes. The command with id in front, the one in single quotes and the one with an
    // unknown word therefore make no record.
    ASSERT_TRUE(Import("<COMMAND type=\"GOTOSCREEN\"><name>first</name></COMMAND>"
                       "<Command type=\"message\"><name>second</name></Command>"
                       "<command id=\"7\" type=\"gotoScreen\"><name>third</name></command>"
                       "<command type='gotoScreen'><name>fourth</name></command>"
                       "<command type=\"nonsense\"><name>fifth</name></command>"
                       "<object kind=\"x\"><name>none</name></object>"
                       "<object type=\"button\"><name>none either</name></object>"));
    ASSERT_EQ(CommandCount(), 2);
    EXPECT_EQ(Command(0).Type(), 0);
    EXPECT_EQ(Command(1).Type(), 21);
    // Every later field went to the last command made.
    EXPECT_EQ(Command(1).Name(), "fifth");
    EXPECT_EQ(Command(0).Name(), "first");
    // Neither object tag has an accepted attribute, so no object is made. Their names do not reach
    // the last command either, which is still called "fifth".
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
}

TEST_F(XmlImportTest, FieldsGoToTheCurrentElementWhereverTheyStand) {
    // Closing an element does not bring back the one around it. After the inner command ends, the
    // frame element still goes to that command, and so does the later name. The name ahead of any
    // record is dropped.
    ASSERT_TRUE(Import("<name>before any record</name>"
                       "<object><name>owner</name>"
                       "<command type=\"objectBasic\"><name>inner</name><where>onObject</where></command>"
                       "<frame>9</frame></object>"
                       "<screen>text only</screen><name>still the command</name>"
                       "<object/><layer>3</layer>"));
    ASSERT_EQ(CommandCount(), 1);
    EXPECT_EQ(Command(0).Name(), "still the command");
    EXPECT_EQ(Command(0).Scope(), 1);
    EXPECT_EQ(Command(0).OwnerId(), ObjectListAt(0).Id());
    // The 9 went to the command, which was current by then, so the object keeps its frame of 0.
    EXPECT_EQ(ObjectListAt(0).Frame(), 0);
    EXPECT_EQ(ObjectListAt(0).Name(), "owner");
    // A screen holding text alone and the empty object element make no records, so they do not
    // become the current one either.
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
    EXPECT_EQ(TheScenario.LastObjectIndex, 0);
}

TEST_F(XmlImportTest, MySelfIsTheOwnerOfThatMoment) {
    // mySelf is replaced by the owner known when it is read, so the order of the two elements
    // matters. In the first command it comes before where and takes the starting owner, 0, though
    // the owner then becomes 1. In the second, where comes first and mySelf gives 1.
    ASSERT_TRUE(Import("<object><name>zero</name></object><object><name>one</name></object>"
                       "<command type=\"objectBasic\"><targetObject>mySelf</targetObject><where>onObject</where></command>"
                       "<command type=\"objectBasic\"><where>onObject</where><targetObject>MYSELF</targetObject></command>"
                       "<command type=\"objectBasic\"><where>somewhere</where><targetObject>mySelf</targetObject>"
                       "</command>"));
    ASSERT_EQ(CommandCount(), 3);
    EXPECT_EQ(Command(0).Param2(), 0);
    EXPECT_EQ(Command(0).OwnerId(), 1);
    EXPECT_EQ(Command(1).Param2(), 1);
    // The unknown word "somewhere" leaves a new command as it was made: scope 1, owner 0.
    EXPECT_EQ(Command(2).Scope(), 1);
    EXPECT_EQ(Command(2).OwnerId(), 0);
    EXPECT_EQ(Command(2).Param2(), 0);
}

TEST_F(XmlImportTest, WhereNamesTheLastRecordOfItsKind) {
    ASSERT_TRUE(Import("<command type=\"goBack\"><where>onScreen</where></command>"
                       "<sequence><name>S</name></sequence><sequence><name>T</name></sequence>"
                       "<screen><name>A</name></screen>"
                       "<command type=\"goBack\"><where>onScreen</where></command>"
                       "<command type=\"goBack\"><where>onSequence</where></command>"
                       "<command type=\"goBack\"><where>onObject</where></command>"));
    ASSERT_EQ(CommandCount(), 4);
    EXPECT_EQ(Command(0).Scope(), 3);
    // No screen existed yet when this command was read. The scope is set all the same, and the
    // owner is 65535; the screen made later does not change it.
    EXPECT_EQ(Command(0).OwnerId(), 65535);
    EXPECT_EQ(Command(1).Scope(), 3);
    EXPECT_EQ(Command(1).OwnerId(), 0);
    EXPECT_EQ(Command(2).Scope(), 4);
    // Two sequences were made before this command, and the later one, T with id 1, becomes the
    // owner.
    EXPECT_EQ(Command(2).OwnerId(), 1);
    EXPECT_EQ(Command(3).Scope(), 1);
    EXPECT_EQ(Command(3).OwnerId(), 65535);
}

// --- Commands ----------------------------------------------------------------------

// The records the commands below name: screens Home (id 0) and Second (1),
// sequence Seq (0), media clip and fade, variable score (the first after the
// built-in ones), objects hero (0) and target (1).
const char* const kNamedRecords =
    "<screen><name>Home</name></screen><screen><name>Second</name></screen>"
    "<sequence><name>Seq</name></sequence>"
    "<media><name>clip</name><type>audio</type></media><media><name>fade</name><type>effect</type></media>"
    "<variable><name>score</name></variable>"
    "<object><name>hero</name></object><object><name>target</name></object>";

// Each command type's fields, restated from the field tables once: the
// fields as written, and the parameters expected by name ("real", "blend",
// "text", "string2" and "string3" for the strings param2 and param3 name,
// "script" for the text of the script param1 names). "CLIP", "FADE" and
// "SCORE" stand for the media ids and the variable reference.
struct CommandCase {
    // The value of the type attribute. It also gives the expected type number, through
    // CommandTypeFromXmlWord.
    const char* word;
    std::string fields;
    // Keys are param1 to param9, real or blend; parameters left out of a case are not checked.
    // Colour parts are scaled by 256 here as well: a foreColor of 255,0,16 is expected as 65280 in
    // param6, 0 in param7 and 4096 in real.
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
};

constexpr double kClip = -100, kFade = -101, kScoreRef = -102, kScoreId = -103;

// Rows follow a few shared patterns. For gotoScreen, next gives 1 in param1, previous 2, and a
// screen name 3 with its id in param2, or -1 if unknown. An effect such as fade,40,true gives the
// media id, 40 and 1; an unknown effect gives -1, 80 and 0. A number field may name a variable
// instead, which yields a reference, while an unknown name in volume yields 0. Unknown action
// words fall back to 1 in the rows that try them.
const std::vector<CommandCase> kCommandCases = {
    {"gotoScreen", "<toScreen>Second</toScreen><effect>fade,40,true</effect>",
     {{"param1", 3}, {"param2", 1}, {"param4", kFade}, {"param5", 40}, {"param6", 1}}, {}},
    {"gotoScreen", "<toScreen>next</toScreen><effect>nothing</effect>",
     {{"param1", 1}, {"param4", -1}, {"param5", 80}, {"param6", 0}}, {}},
    {"gotoScreen", "<toScreen>Previous</toScreen><effect></effect>", {{"param1", 2}, {"param4", -1}}, {}},
    {"gotoScreen", "<toScreen>Nowhere</toScreen>", {{"param1", 3}, {"param2", -1}}, {}},
    {"gotoSequence", "<toSequence>Seq</toSequence><effect>fade,5</effect>",
     {{"param1", 3}, {"param2", 0}, {"param4", kFade}, {"param5", 5}, {"param6", 0}}, {}},
    {"gotoSequence", "<toSequence>next</toSequence>", {{"param1", 1}}, {}},
    {"goBack", "<effect>fade,20,true</effect>", {{"param4", kFade}, {"param5", 20}, {"param6", 1}}, {}},
    {"stopScenario", "<effect>fade</effect>", {{"param4", 1}}, {}},
    {"objectBasic", "<targetObject>target</targetObject><action>check/uncheck</action><effect>fade,10,true</effect>",
     {{"param2", 1}, {"param1", 11}, {"param3", kFade}, {"param4", 10}, {"param5", 1}}, {}},
    {"objectBasic", "<targetObject>nobody</targetObject><action>refresh</action>", {{"param2", -1}, {"param1", 13}}, {}},
    {"objectPosition",
     "<targetObject>hero</targetObject><activateLeft>true</activateLeft><activateTop>false</activateTop>"
     "<activateWidth>true</activateWidth><activateHeight>TRUE</activateHeight><left>12</left><top>score</top>"
     "<width>30</width><height>-4</height>",
     {{"param2", 0}, {"param3", 1}, {"param4", 0}, {"param5", 1}, {"param6", 1}, {"param7", 12}, {"real", kScoreRef},
      {"param8", 30}, {"param9", -4}},
     {}},
    {"objectParameter",
     "<targetObject>target</targetObject><backColor>1,2,3</backColor><foreColor>255,0,16</foreColor><frame>3</frame>"
     "<ink>36</ink><blend>50</blend><transparent>true</transparent>",
     {{"param2", 1}, {"param3", 256}, {"param4", 512}, {"param5", 768}, {"param6", 65280}, {"param7", 0},
      {"real", 4096}, {"param8", 3}, {"param9", 36}, {"blend", 50}},
     {{"text", "true"}}},
    {"objectParameter", "<backColor>1,2</backColor><transparent>no</transparent>",
     {{"param3", 65280}, {"param4", 65280}, {"param5", 65280}}, {{"text", ""}}},
    {"objectLayer", "<targetObject>hero</targetObject><action>sendBehind</action>", {{"param2", 0}, {"param1", 5}}, {}},
    {"objectLayer", "<action>upwards</action>", {{"param1", 1}}, {}},
    {"soundBasic", "<audioMedia>clip</audioMedia><action>loop</action><synchronise>true</synchronise><flush>true</flush>",
     {{"param2", kClip}, {"param1", 2}, {"param3", 1}, {"param4", 1}}, {}},
    {"soundStop", "<audioMedia>none</audioMedia><action>stoplLooping</action>", {{"param2", -1}, {"param1", 2}}, {}},
    {"soundStop", "<action>stopAll</action>", {{"param1", 3}}, {}},
    {"soundVolume", "<audioMedia>clip</audioMedia><action>transition</action><volume>80</volume><balance>score</balance>",
     {{"param2", kClip}, {"param1", 4}, {"param3", 80}, {"param4", kScoreRef}}, {}},
    {"soundVolume", "<volume>unknownVariable</volume>", {{"param3", 0}}, {}},
    {"motionBasic",
     "<targetObject>hero</targetObject><action>relative</action><steps>5</steps><hValue>-10</hValue>"
     "<vValue>score</vValue><collisionMsg>true</collisionMsg><message>a_message_longer_than_thirty_chars</message>",
     {{"param2", 0}, {"param1", 4}, {"param3", 5}, {"param4", -10}, {"param5", kScoreRef}, {"param7", 1}},
     {{"text", "a_message_longer_than_thirty_c"}}},
    {"motionMouse",
     "<targetObject>target</targetObject><constraint>horizontal</constraint><limitInObject>hero</limitInObject>"
     "<margin>7</margin><moveIncluded>true</moveIncluded><moveLayer>true</moveLayer>",
     {{"param2", 1}, {"param1", 2}, {"param3", 1}, {"param4", 0}, {"param5", 7}, {"param6", 1}, {"param7", 1}}, {}},
    {"motionMouse", "<constraint>no</constraint><verticalConstraint>anything</verticalConstraint>", {{"param1", 3}}, {}},
    {"motionStop", "<targetObject>hero</targetObject><action>stopAll</action>", {{"param2", 0}, {"param1", 2}}, {}},
    {"launch", "<action>print</action><target>readme.txt</target>", {{"param1", 5}}, {{"text", "readme.txt"}}},
    {"launch", "<action>open</action>", {{"param1", 4}}, {}},
    {"script", "<scriptText>x = 1\r\nbeep</scriptText>", {}, {{"script", "x = 1\r\nbeep"}}},
    {"objectScript", "<scriptText>hide me</scriptText>", {}, {{"script", "hide me"}}},
    {"movieVR",
     "<targetObject>hero</targetObject><activateNode>true</activateNode><activateAngle>true</activateAngle>"
     "<activateTilt>true</activateTilt><activateZoom>true</activateZoom><node>3</node><angle>90</angle>"
     "<tilt>10</tilt><zoom>score</zoom><relativeValues>true</relativeValues>",
     {{"param2", 0}, {"param3", 1}, {"param4", 1}, {"param5", 1}, {"param6", 1}, {"param7", 3}, {"real", 90},
      {"param8", 10}, {"param9", kScoreRef}, {"param1", 1}},
     {}},
    {"cursor", "<targetObject>target</targetObject><action>setCursor</action><cursorNumber>4</cursorNumber>",
     {{"param2", 1}, {"param1", 5}, {"param3", 4}}, {}},
    {"internet", "<launchUrl>http://example.org/page</launchUrl>", {}, {{"string2", "http://example.org/page"}}},
    {"mail", "<launchUrl>mailto:someone@example.org</launchUrl>", {}, {{"string2", "mailto:someone@example.org"}}},
    {"screen", "<action>hideLayer</action><time>100</time><layer>score</layer>",
     {{"param1", 9}, {"param2", 100}, {"param4", kScoreRef}}, {}},
    {"message",
     "<targetObject>hero</targetObject><action>sendToObject</action><message>go</message><delay>30</delay>"
     "<repeat>true</repeat>",
     {{"param2", 0}, {"param1", 2}, {"param3", 30}, {"param4", 1}}, {{"text", "go"}}},
    {"motionScreen",
     "<targetObject>target</targetObject><direction>bottomleft</direction><way>out</way><steps>12</steps>"
     "<collisionMsg>true</collisionMsg><message>edge</message>",
     {{"param2", 1}, {"param1", 9}, {"param5", 2}, {"param3", 12}, {"param4", 1}}, {{"text", "edge"}}},
    {"motionScreen", "<direction>sideways</direction><way>through</way>", {{"param1", 1}, {"param5", 1}}, {}},
    {"motionPath",
     "<targetObject>hero</targetObject><fps>25</fps><anchor>2</anchor><loop>true</loop><backForth>true</backForth>"
     "<syncMsg>true</syncMsg><collisionMsg>true</collisionMsg><prefix>pt</prefix>",
     {{"param2", 0}, {"param3", 25}, {"real", 2}, {"param4", 1}, {"param5", 1}, {"param6", 1}, {"param8", 1}},
     {{"text", "pt"}}},
    {"motionPulse",
     "<targetObject>hero</targetObject><angle>30</angle><power>score</power><collisionMsg>true</collisionMsg>"
     "<limitInScreen>false</limitInScreen><randomAngle>true</randomAngle><collisionAngle>true</collisionAngle>"
     "<message>hit</message>",
     {{"param2", 0}, {"param3", 30}, {"param4", kScoreRef}, {"param5", 1}, {"param6", 0}, {"param7", 1}, {"real", 1.0}},
     {{"text", "hit"}}},
    {"movieAdjust",
     "<targetObject>hero</targetObject><action>desactivateTrack</action><valueA>3</valueA><valueB>score</valueB>"
     "<onlyThisTrack>true</onlyThisTrack>",
     {{"param2", 0}, {"param1", 11}, {"param3", 3}, {"param4", kScoreRef}, {"param5", 1}}, {}},
    {"input", "<targetObject>hero</targetObject><action>inputNumeric</action><inVariable>score</inVariable>",
     {{"param2", 0}, {"param1", 2}, {"param3", kScoreId}}, {}},
    {"input", "<action>bogus</action><inVariable>unknown</inVariable>", {{"param1", 1}, {"param3", -1}}, {}},
    {"movieBasic",
     "<targetObject>hero</targetObject><action>start/stop</action><speed>2</speed><syncMsg>true</syncMsg>"
     "<startAtBeginning>true</startAtBeginning><loop>true</loop>",
     {{"param2", 0}, {"param1", 3}, {"param3", 2}, {"param4", 1}, {"param5", 1}, {"param6", 1}}, {}},
    {"variables", "<formula>score + 1</formula><inVariable>score</inVariable>", {{"param2", kScoreId}},
     {{"string3", "score + 1"}}},
    {"alphaChannel", "<targetObject>hero</targetObject><action>hide</action>", {{"param2", -1}, {"param1", 1}}, {}},
};

TEST_F(XmlImportTest, EachCommandTypeTakesItsFields) {
    // The named records go in front, since commands look names up as they are read.
    std::string body = kNamedRecords;
    for (const CommandCase& c : kCommandCases)
        body += "<command type=\"" + std::string(c.word) + "\"><name>n</name>" + c.fields + "</command>";
    ASSERT_TRUE(Import(body));
    // From here on commands and cases are matched by index, so one case that made no command would
    // shift all those after it. The assertion stops the test before that.
    ASSERT_EQ(CommandCount(), static_cast<int>(kCommandCases.size()));

    // Built after the import, when the ids exist. A variable reference is 0x40000001 plus the
    // variable's id, so score with id 7 is expected as 0x40000008, which a double holds exactly.
    const std::map<double, double> stand = {
        {kClip, MediaIdFromName("clip")},
        {kFade, MediaIdFromName("fade")},
        {kScoreRef, 0x40000001 + VariableIdFromName("score")},
        {kScoreId, VariableIdFromName("score")},
    };
    // Without these two checks a failed lookup could supply the expected value and match the same
    // failure in a command.
    ASSERT_GE(MediaIdFromName("fade"), 0);
    ASSERT_EQ(VariableIdFromName("score"), kBuiltInVariableCount);
    for (std::size_t i = 0; i < kCommandCases.size(); ++i) {
        const CommandCase& c = kCommandCases[i];
        const CommandRecord& r = Command(static_cast<int>(i));
        SCOPED_TRACE(std::string(c.word) + " " + c.fields);
        EXPECT_EQ(r.Type(), *CommandTypeFromXmlWord(c.word));
        for (const auto& [field, wanted] : c.numbers) {
            const double expected = stand.count(wanted) ? stand.at(wanted) : wanted;
            double got = 0;
            if (field == "real") got = r.RealParam();
            else if (field == "blend") got = r.Blend();
            else got = r.Param(std::stoi(field.substr(5)));
            // Keys of the form paramN are read by their digit: the text after the first five
            // characters of "param7" is 7.
            EXPECT_EQ(got, expected) << field;
        }
        for (const auto& [field, expected] : c.texts) {
            std::string got;
            if (field == "text") got = r.TextParam();
            else if (field == "string2") got = StringText(r.Param2());
            else if (field == "string3") got = StringText(r.Param3());
            else if (field == "script") got = GetScriptText(static_cast<std::uint16_t>(r.Param1())).value_or("<none>");
            EXPECT_EQ(got, expected) << field;
        }
    }
}

TEST_F(XmlImportTest, LongTextsAreCutToTheirFields) {
    const std::string url(1500, 'u');
    // The name element follows launchUrl here, so the url's string record must not have replaced
    // the command as the current record.
    ASSERT_TRUE(Import("<command type=\"internet\"><launchUrl>" + url + "</launchUrl>"
                       "<name>a_command_name_longer_than_thirty</name></command>"
                       "<command type=\"variables\"><formula>" + url + "</formula></command>"
                       "<command type=\"launch\"><event>Key," + std::string(100, 'k') + "</event></command>"
                       "<command type=\"launch\"><event>message," + std::string(100, 'm') + "</event></command>"));
    // String records keep 999 characters of the 1500, whichever parameter refers to them.
    EXPECT_EQ(StringText(Command(0).Param2()), url.substr(0, 999));
    EXPECT_EQ(Command(0).Name(), "a_command_name_longer_than_thi");
    EXPECT_EQ(StringText(Command(1).Param3()), url.substr(0, 999));
    // The comma of a key event becomes a hyphen, and the result keeps 31 characters: "Key-" and 27
    // letters. A message name loses its prefix and keeps 30.
    EXPECT_EQ(Command(2).EventName(), "Key-" + std::string(27, 'k'));
    EXPECT_EQ(Command(3).EventName(), std::string(30, 'm'));
}

TEST_F(XmlImportTest, EveryEventText) {
    // The timer is left at 0 for the events that carry none, so just the screenTime case states
    // it.
    struct EventCase {
        std::string text;
        std::uint16_t trigger;
        std::string eventName;
        std::uint16_t timer = 0;
    };
    // Most texts here have a trigger number of their own and no event name. screenTime puts its
    // number in the timer. Key and message share trigger 26 and pass on what follows the first
    // comma, so "Message,two,parts" gives "two,parts". Unknown texts, with or without a comma,
    // fall back to 6, the same trigger as mouse up.
    std::vector<EventCase> cases = {
        {"Object shown", 1, ""},       {"Object hidden", 2, ""},    {"Mouse down", 4, ""},
        {"Double clic", 5, ""},        {"MOUSE UP", 6, ""},         {"Mouse in", 8, ""},
        {"Mouse out", 9, ""},          {"Mouse moved inside", 10, ""}, {"Mouse still down", 12, ""},
        {"Activation", 14, ""},        {"Desactivation", 15, ""},   {"Checked", 17, ""},
        {"Unchecked", 18, ""},         {"Media started", 20, ""},   {"Media stopped", 21, ""},
        {"Motion started", 23, ""},    {"Motion ended", 24, ""},    {"Received collision", 28, ""},
        {"End of input", 30, ""},      {"None", 34, ""},            {"Right mouse down", 36, ""},
        {"Right mouse up", 37, ""},
        {"screenTime,120", 32, "", 120},
        {"Key,A", 26, "Key-A"},
        {"message,doorOpened", 26, "doorOpened"},
        {"Message,two,parts", 26, "two,parts"},
        {"elsewhere,1", 6, ""},
        {"Never heard of", 6, ""},
    };
    // These events have no number of their own: they share trigger 26 and are told apart by the
    // event name, which is the text itself.
    for (const char* named : {"Open scenario", "Close scenario", "Open screen", "Close screen", "Left arrow",
                              "Right arrow", "Up arrow", "Down arrow", "Return", "Tab", "Alt", "Control", "Uppercase",
                              "Global click", "Before screen draw", "On idle", "HyperText call", "End streaming",
                              "Global mouse move"})
        cases.push_back({named, 26, named});
    // Written as in the file, whatever its case.
    cases.push_back({"on IDLE", 26, "on IDLE"});

    std::string body;
    // The line breaks and blanks around each text must be removed before it is matched, or none of
    // the words would be recognised.
    for (const EventCase& c : cases) body += "<command type=\"launch\"><event>\n  " + c.text + "\n</event></command>";
    ASSERT_TRUE(Import(body));
    ASSERT_EQ(CommandCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CommandRecord& r = Command(static_cast<int>(i));
        EXPECT_EQ(r.Trigger(), cases[i].trigger) << cases[i].text;
        EXPECT_EQ(r.EventName(), cases[i].eventName) << cases[i].text;
        EXPECT_EQ(r.TimerValue(), cases[i].timer) << cases[i].text;
    }
}

TEST_F(XmlImportTest, PathPointsStopAtThePathsCapacity) {
    // The handle with five numbers is skipped: a point needs six. If it were taken, each later
    // point would stand one place further on and the index checks below would fail.
    std::string body = "<command type=\"motionPath\"><spacing>score</spacing><spacing>12</spacing>"
                       "<bezierHandle>1,2,3,4,5</bezierHandle>";
    for (int i = 0; i < 160; ++i) {
        const std::string n = std::to_string(i);
        // Each handle gives the point, then two control points, as x,y pairs. For 100 that is the
        // point 100,-100 with controls 100,1 and 100,2, which appear below as Point{1, 100} and
        // Point{2, 100} because Point starts with the vertical value.
        body += "<bezierHandle>" + n + ",-" + n + "," + n + ",1," + n + ",2</bezierHandle>";
    }
    // A goBack command has no path, so its handle, though complete, must not make one. The check
    // that LastPathIndex is 0 covers this.
    body += "</command><command type=\"goBack\"><bezierHandle>1,2,3,4,5,6</bezierHandle></command>";
    ASSERT_TRUE(Import(body));
    // A motionPath command refers to its path by the id in param7.
    const std::int16_t index = PathIndexFromId(static_cast<std::uint16_t>(Command(0).Param7()));
    ASSERT_GE(index, 0);
    const PathRecord& path = PathListAt(index);
    EXPECT_EQ(path.SegmentSteps(), 12);
    // The 160 points are more than a path can hold. The surplus ones are dropped without failing
    // the import or overwriting those already stored.
    EXPECT_EQ(path.LastPoint(), kMaxPathLastPoint);
    for (int i : {0, 100, 150}) {
        EXPECT_EQ(path.PointX(i), static_cast<float>(i));
        EXPECT_EQ(path.PointY(i), -static_cast<float>(i));
    }
    EXPECT_EQ(path.FirstHandle(100), (Point{1, 100}));
    EXPECT_EQ(path.SecondHandle(100), (Point{2, 100}));
    EXPECT_EQ(TheScenario.LastPathIndex, 0);
}

TEST_F(XmlImportTest, ASecondImportStartsAfresh) {
    ASSERT_TRUE(Import("<object><name>first</name></object><screen><name>S</name></screen>"
                       "<command type=\"goBack\"><name>c</name></command>"));
    // These elements would pick up leftovers if the first import were remembered: the name would
    // land on an old record, the command would be owned by the old object, and the object by the
    // old screen.
    ASSERT_TRUE(Import("<name>no record yet</name>"
                       "<command type=\"goBack\"><where>onObject</where></command>"
                       "<object><where>inScreen</where></object>"));
    EXPECT_EQ(TheScenario.LastScreenIndex, -1);
    ASSERT_EQ(CommandCount(), 1);
    // The object of the first import is gone and the new one comes after this command, so there is
    // no owner to find.
    EXPECT_EQ(Command(0).OwnerId(), 65535);
    EXPECT_NE(Command(0).Name(), "no record yet");
    ASSERT_EQ(TheScenario.LastObjectIndex, 0);
    EXPECT_EQ(ObjectListAt(0).OwnerId(), TheScenario.CurrentScreenId);
}

TEST_F(XmlImportTest, NameLookupsFindTheFirstRecordOfThatName) {
    // Two objects share a name until the first is renamed; the lookup then
    // finds the second, and a name cut at the field's size still matches.
    ASSERT_TRUE(Import("<object><name>twin</name></object><object><name>Twin</name></object>"
                       "<command type=\"objectBasic\"><targetObject>TWIN</targetObject></command>"
                       "<object><name>other</name></object><object><name>x</name><name>twin</name></object>"
                       "<command type=\"objectBasic\"><targetObject>twin</targetObject></command>"
                       "<object><name>renamed</name></object>"));
    // Object 3 was "x" for a moment; object 0 stays the first "twin".
    EXPECT_EQ(Command(0).Param2(), 0);
    EXPECT_EQ(Command(1).Param2(), 0);
    // Renaming must reach the lookup. Object 0 starts as one and becomes two, so "one" now finds
    // object 1, and "TWO" finds object 0.
    ASSERT_TRUE(Import("<object><name>one</name><name>two</name></object><object><name>one</name></object>"
                       "<command type=\"objectBasic\"><targetObject>one</targetObject></command>"
                       "<command type=\"objectBasic\"><targetObject>TWO</targetObject></command>"));
    EXPECT_EQ(Command(0).Param2(), 1);
    EXPECT_EQ(Command(1).Param2(), 0);
}

// --- The import itself ----------------------------------------------------------------

TEST_F(XmlImportTest, RefusedWhileAScenarioIsLoaded) {
    // The screen and the fixture's width of 800 are there to show whether a refused import touched
    // the scenario: clearing it would lose the first and the import's defaults would replace the
    // second.
    AddScreenRecord(Rect{0, 0, 10, 10}, false);
    DocumentOpen = 1;
    EXPECT_FALSE(Import("<screen><name>x</name></screen>"));
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_EQ(TheScenario.DocumentWidth, 800);
}

TEST_F(XmlImportTest, AsksForTheFile) {
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend use(dialogs);
    AddScreenRecord(Rect{0, 0, 10, 10}, false);
    tbx::FSSpec spec;
    // Answers are queued ahead of the call that uses them. A cancelled dialog makes the import
    // return false before the scenario is cleared.
    dialogs.QueueCancel();
    EXPECT_FALSE(ImportXmlScenario(spec, true));
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_EQ(TheScenario.DocumentWidth, 800);

    const std::string path = WriteXml("<screen><name>Chosen</name></screen>", "chosen.xml");
    dialogs.QueueChoice(path);
    EXPECT_TRUE(ImportXmlScenario(spec, true));
    // The spec passed in was left empty by the test; the import fills it with the chosen file for
    // the caller.
    EXPECT_EQ(spec.hostPath, path);
    // The new screen stands at index 0, so the one added before the import was removed.
    EXPECT_EQ(ScreenListAt(0).Name(), "Chosen");
    // The cancelled call counts as a request too, so the one that led to the import is at index 1.
    ASSERT_EQ(dialogs.requests.size(), 2u);
    ASSERT_EQ(dialogs.requests[1].filters.size(), 1u);
    EXPECT_EQ(dialogs.requests[1].filters[0].description, "XML file (*.xml)");
    EXPECT_EQ(dialogs.requests[1].filters[0].patterns, std::vector<std::string>{"*.XML"});
}

TEST_F(XmlImportTest, AMissingFileLeavesTheScenario) {
    AddScreenRecord(Rect{0, 0, 10, 10}, false);
    tbx::FSSpec spec;
    // The conversion already reports the missing file, but the spec is passed on regardless. The
    // import has to notice by itself and return false while the existing screen is still in place.
    EXPECT_EQ(tbx::FSSpecFromHostPath(dir / "missing.xml", spec), tbx::fnfErr);
    EXPECT_FALSE(ImportXmlScenario(spec, false));
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
}

TEST_F(XmlImportTest, AStoppedWalkKeepsWhatWasMade) {
    // The first body never closes its second screen; in the second a comment ends the reading of
    // that level. The import still returns true in both cases, keeps the screen finished before
    // the stop and makes none for the other.
    for (const char* body : {"<screen><name>kept</name></screen><screen><name>lost</name>",
                             "<screen><name>kept</name></screen><!-- ends the level --><screen><name>lost</name></screen>"}) {
        ASSERT_TRUE(Import(body)) << body;
        ASSERT_EQ(TheScenario.LastScreenIndex, 0) << body;
        EXPECT_EQ(ScreenListAt(0).Name(), "kept") << body;
    }
}

}  // namespace
}  // namespace xml_import_test
