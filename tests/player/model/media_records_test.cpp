/*
 * Exercises the media list and its folders: lookups, the two-part location, import of files, file
 * type tables and the stored records. The tests fill the shared scenario either directly through
 * Append or through AddMediaFromFile, and read the records back with MediaListAt. Questions about
 * the browser, the importers and thumbnails go to a recorder, which OpenBrowser replaces with one
 * that has set answers. The reading tests first choose a version and byte order with ReadAs, and
 * NewScenario empties the list between passes.
 */
#include "player/model/media_records.h"

#include <gtest/gtest.h>

#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/toolbox/mac_files.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace media_records_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;
using lv6test::TestMedia;

class MediaTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        // New folders take their name from this message, so the table has to be loaded before
        // AddMediaFolder is called.
        ASSERT_TRUE(LoadMessageTableText("@ 23\n1: New folder\n"));
    }

    // A file spec of a file written in the temp folder.
    tbx::FSSpec FileSpec(const std::string& relative, const std::string& content = "data") {
        tbx::FSSpec spec;
        // The file is written before the spec is made, so the spec names a file that exists.
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir.Write(relative, content), spec), tbx::noErr);
        return spec;
    }

    // Fills the next record directly, without a file and without any of the checks of an import.
    // The reference returned points into the list, so a test can go on setting fields such as the
    // location.
    static MediaRecord& Append(std::uint16_t id, std::uint16_t kind, const std::string& name) {
        MediaRecord& r = MediaListAt(++TheScenario.LastMediaIndex);
        r.Clear();
        r.SetId(id);
        r.SetKind(kind);
        r.SetName(name);
        return r;
    }
};

// A recorder whose media browser is open and whose importers answer yes.
class OpenBrowser : public lv6test::SeamRecorder {
public:
    bool IsMediaBrowserOpen() override { return true; }
    bool CanImportAsPicture(const tbx::FSSpec&) override { return picture; }
    bool CanImportAsMovie(const tbx::FSSpec&) override { return movie; }
    // Returns a size that belongs to no file, so a record that carries it must have got it from
    // this call. The call is not added to the recorded ones.
    void GetMediaNaturalBounds(std::int16_t, tbx::Rect& bounds) override { bounds = tbx::Rect{0, 0, 48, 64}; }
    // Both importers refuse until a test sets these, which lets it see which of the two is asked
    // first.
    bool picture = false;
    bool movie = false;
};

TEST_F(MediaTest, AnEmptyListAndItsLookups) {
    EXPECT_TRUE(HasMediaBlock());
    EXPECT_EQ(TheScenario.LastMediaIndex, -1);
    EXPECT_EQ(FirstFreeMediaId(), 0);
    EXPECT_EQ(MediaIndexFromId(0), -1);
    EXPECT_EQ(MediaIdFromName("x"), -1);
    EXPECT_EQ(CurrentMediaFolderIndex(), 0);

    // The ids 0, 1 and 3 leave a gap at 2, and the first free id is that gap rather than the
    // highest id plus one.
    Append(0, kMediaImage, "Photo");
    Append(1, kMediaEffect, "Fade");
    Append(3, kMediaEffect, "\xE9""cran");  // écran
    Append(65535, kMediaSound, "Odd");
    EXPECT_EQ(FirstFreeMediaId(), 2);
    EXPECT_TRUE(IsMediaIdUsed(3));
    EXPECT_FALSE(IsMediaIdUsed(2));
    EXPECT_EQ(MediaIndexFromId(3), 2);
    // 65535 is never an id, even when a record carries it.
    EXPECT_EQ(MediaIndexFromId(65535), -1);
    EXPECT_EQ(MediaIdFromName("photo"), 0);
    // The lookup ignores accents as well as case, so plain letters find the name that starts with
    // é.
    EXPECT_EQ(MediaIdFromName("ecran"), 3);
    // The lookup for effects passes over an image whose name would match.
    EXPECT_EQ(EffectMediaIdFromName("PHOTO"), -1);
    EXPECT_EQ(EffectMediaIdFromName("fade"), 1);
}

TEST_F(MediaTest, SelectionNeedsTheMediaBrowser) {
    Append(0, kMediaImage, "A");
    Append(1, kMediaSound, "B").SetBrowserSelected(1);
    // B is marked as selected, but while the browser is closed there is no selection, and both
    // calls give -1.
    EXPECT_EQ(SelectedMediaIndex(), -1);
    EXPECT_EQ(SelectedMediaKind(), -1);
    // Creating the recorder puts it in place of the fixture's own, and from here on the browser
    // counts as open.
    OpenBrowser browser;
    EXPECT_EQ(SelectedMediaIndex(), 1);
    EXPECT_EQ(SelectedMediaKind(), kMediaSound);
}

TEST_F(MediaTest, LocationSplitAndJoin) {
    struct Case {
        const char* location;
        const char* file;
        const char* internet;
    };
    // The text is split at the first ### and the rest is kept whole, so a###b###c gives a and
    // b###c. Without a separator everything is the file part.
    for (const Case& c : {Case{"", "", ""}, Case{"file:///a.png", "file:///a.png", ""},
                          Case{"file:///a.png###http://x/a.png", "file:///a.png", "http://x/a.png"},
                          Case{"###http://x", "", "http://x"}, Case{"a###b###c", "a", "b###c"}}) {
        // Both outputs start with old text, so an empty part has to be written and not merely left
        // out.
        std::string file = "old";
        std::string internet = "old";
        SplitMediaLocation(c.location, file, internet);
        EXPECT_EQ(file, c.file) << c.location;
        EXPECT_EQ(internet, c.internet) << c.location;
    }

    Append(0, kMediaImage, "A").SetLocation("file:///C:/A/a.png");
    // The location had no separator yet; setting the internet part adds one and leaves the file
    // part as it was.
    ReplaceMediaInternetURL(0, "http://example.org/a.png");
    EXPECT_EQ(MediaListAt(0).Location(), "file:///C:/A/a.png###http://example.org/a.png");
    ReplaceMediaFileURL(0, "file:///D:/b.png");
    EXPECT_EQ(MediaListAt(0).Location(), "file:///D:/b.png###http://example.org/a.png");
    std::string out;
    GetMediaInternetURL(0, out);
    EXPECT_EQ(out, "http://example.org/a.png");
    GetMediaFileURL(0, out);
    EXPECT_EQ(out, "file:///D:/b.png");
    // A joined location longer than the field is cut to 255 characters.
    ReplaceMediaInternetURL(0, std::string(300, 'u'));
    EXPECT_EQ(MediaListAt(0).Location().size(), 255u);
}

TEST_F(MediaTest, FileUrlsAndPaths) {
    std::string out;
    PathToFileURL("C:\\A\\b.mov", out);
    EXPECT_EQ(out, "file:///C:/A/b.mov");
    FileURLToPath("file:///C:/A/b.mov", out);
    EXPECT_EQ(out, "C:\\A\\b.mov");
    // The first eight characters go whatever they are...
    FileURLToPath("http://x/y", out);
    EXPECT_EQ(out, "\\y");
    // ...but a shorter text gives no path instead of a cut past its end.
    for (const char* shorter : {"", "file:", "file://"}) {
        out = "old";
        FileURLToPath(shorter, out);
        EXPECT_EQ(out, "") << shorter;
    }
}

TEST_F(MediaTest, MediaFileSpecsThroughTheLocation) {
    const tbx::FSSpec spec = FileSpec("Data/photo.png");
    Append(0, kMediaImage, "Photo").SetLocation("###http://example.org/photo.png");
    // Only the part before ### is replaced, and the internet address set above has to survive.
    SetMediaFileSpec(0, spec);
    EXPECT_EQ(LastOSError, 0);
    const std::string location = MediaListAt(0).Location();
    EXPECT_EQ(location.rfind("file:///", 0), 0u);
    EXPECT_NE(location.find("/Data/photo.png###http://example.org/photo.png"), std::string::npos);

    tbx::FSSpec back;
    GetMediaFileSpec(0, back);
    EXPECT_EQ(back.hostPath, spec.hostPath);
    std::string name;
    GetMediaFileName(0, name);
    EXPECT_EQ(name, "photo.png");

    // With this setting GetMediaFileURL gives a short form for display, which can no longer be
    // turned back into a path.
    PlayerSettings.Set(settings::ShortMediaNames, std::uint8_t{1});
    GetMediaFileURL(0, name);
    EXPECT_EQ(name, "...photo.png");

    // A media without a file part has an empty file spec.
    Append(1, kMediaImage, "None").SetLocation("###http://example.org/x");
    // The spec still holds the path of the photo, so an empty result shows that it was reset.
    GetMediaFileSpec(1, back);
    EXPECT_TRUE(back.hostPath.empty());
}

TEST_F(MediaTest, AddMediaFromFileFillsANewRecord) {
    OpenBrowser browser;
    // The folder added last is the current one, so the new media is expected in folder 1.
    AddMediaFolder();
    AddMediaFolder();
    // Forgets the calls recorded so far, so that the list compared at the end holds just those
    // made by the import.
    browser.Clear();
    const tbx::FSSpec spec = FileSpec("Data/Intro.Scene.mov", std::string(5000, 'm'));
    // The last argument of 0 asks for the full import, which also measures the file, files the
    // media under the current folder and makes a thumbnail.
    const std::int16_t index = AddMediaFromFile(spec, kMediaMovie, FourCharCode("MooV"), 0);
    ASSERT_EQ(index, 0);
    const MediaRecord& r = MediaListAt(0);
    // The name ends at the first dot, so Intro.Scene.mov gives Intro.
    EXPECT_EQ(r.Name(), "Intro");
    EXPECT_EQ(r.Id(), 0);
    EXPECT_EQ(r.Kind(), kMediaMovie);
    EXPECT_EQ(r.FileType(), FourCharCode("MooV"));
    EXPECT_EQ(r.Streaming(), 1u);
    EXPECT_EQ(r.StartupDownload(), 0);
    // The size is in units of 1024 bytes, rounded down: 5000 / 1024 is 4.
    EXPECT_EQ(r.FileSizeK(), 4);
    EXPECT_EQ(r.NaturalBounds(), (Rect{0, 0, 48, 64}));
    EXPECT_EQ(r.FolderIndex(), 1);
    EXPECT_EQ(r.ImageFrame(), 1);
    EXPECT_EQ(r.Value(), -1);
    EXPECT_EQ(r.MinValue(), -1);
    EXPECT_EQ(r.MaxValue(), -1);
    EXPECT_EQ(r.VariableId(), -1);
    EXPECT_EQ(r.Controller(), 0);
    EXPECT_NE(r.Location().find("Intro.Scene.mov###"), std::string::npos);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"MakeMediaThumbnail 0"}));
}

// The kind decides the starting values: a slider runs from 0 to 100 and starts at 50, a dial from
// 0 to 360 and starts at 90, and -1 stands in the fields that a kind leaves unset. A document
// keeps its extension as part of the name, where the other kinds here lose it.
TEST_F(MediaTest, KindDefaultsOfNewMedia) {
    struct Case {
        std::uint16_t kind;
        const char* file;
        const char* name;
        std::int16_t minValue, value, maxValue;
        std::uint8_t checkMode, controller, startupDownload;
        std::uint32_t streaming;
    };
    const Case cases[] = {
        {kMediaSlider, "s.tsl", "s", 0, 50, 100, 1, 0, 0, 0},
        {kMediaDial, "d.tsl", "d", 0, 90, 360, 0, 0, 0, 0},
        {kMediaText, "t.rtf", "t", -1, 1, -1, 0, 1, 1, 0},
        {kMediaHtml, "h.htm", "h", -1, 1, -1, 0, 1, 1, 0},
        {kMediaEffect, "e.tse", "e", -1, -1, -1, 0, 0, 1, 0},
        {kMediaDocument, "Notes 2.pdf", "Notes_2_pdf", -1, -1, -1, 0, 0, 1, 0},
        {kMediaSound, "a-b(c).wav", "a_b_c_", -1, -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The 1 at the end makes this a quick import, which skips the measuring and the thumbnail.
        const std::int16_t index = AddMediaFromFile(FileSpec(std::string("Data/") + c.file), c.kind, 0, 1);
        ASSERT_GE(index, 0) << c.file;
        const MediaRecord& r = MediaListAt(index);
        EXPECT_EQ(r.Name(), c.name) << c.file;
        EXPECT_EQ(r.MinValue(), c.minValue) << c.file;
        EXPECT_EQ(r.Value(), c.value) << c.file;
        EXPECT_EQ(r.MaxValue(), c.maxValue) << c.file;
        EXPECT_EQ(r.VariableId(), -1) << c.file;
        EXPECT_EQ(r.CheckMode(), c.checkMode) << c.file;
        EXPECT_EQ(r.Controller(), c.controller) << c.file;
        EXPECT_EQ(r.StartupDownload(), c.startupDownload) << c.file;
        EXPECT_EQ(r.Streaming(), c.streaming) << c.file;
        // Quick: no size, no natural size, no folder.
        EXPECT_EQ(r.FileSizeK(), 0) << c.file;
        EXPECT_EQ(r.NaturalBounds(), (Rect{0, 0, 0, 0})) << c.file;
    }
    EXPECT_FALSE(seams.Called("MakeMediaThumbnail 0"));
    EXPECT_FALSE(seams.Called("GetMediaNaturalBounds 0"));
}

TEST_F(MediaTest, TheSameFileOfTheSameKindIsRepointed) {
    const tbx::FSSpec first = FileSpec("One/clip.mov");
    const tbx::FSSpec moved = FileSpec("Two/CLIP.mov");
    ASSERT_EQ(AddMediaFromFile(first, kMediaMovie, 0, 1), 0);
    // Changes the name and the internet address, so the test can tell a repointed record from one
    // that was filled anew.
    MediaListAt(0).SetName("Kept");
    ReplaceMediaInternetURL(0, "http://x/clip.mov");
    // Same name (case folded) and kind: the first record, now pointing at
    // the new file, with everything else as it was.
    EXPECT_EQ(AddMediaFromFile(moved, kMediaMovie, 0, 1), 0);
    EXPECT_EQ(TheScenario.LastMediaIndex, 0);
    EXPECT_EQ(MediaListAt(0).Name(), "Kept");
    EXPECT_NE(MediaListAt(0).Location().find("/Two/CLIP.mov###http://x/clip.mov"), std::string::npos);
    // Another kind: a second record.
    EXPECT_EQ(AddMediaFromFile(first, kMediaSound, 0, 1), 1);
    EXPECT_EQ(MediaListAt(1).Id(), 1);

    // A media whose file cannot be resolved is matched by its file URL.
    Append(7, kMediaImage, "Lost").SetLocation("file:///nowhere/at/all/pic.png###");
    // The result of 2 is the index of the record just appended, not its id of 7; a new record
    // would have been given index 3.
    EXPECT_EQ(AddMediaFromFile(FileSpec("pic.png"), kMediaImage, 0, 1), 2);
}

TEST_F(MediaTest, AFullListAddsNothing) {
    for (int i = 0; i < kMediaTableSize; ++i) Append(static_cast<std::uint16_t>(i), kMediaImage, "m");
    // The list starts at -1, so a last index of 3000 means 3001 records, with ids from 0 to 3000.
    ASSERT_EQ(TheScenario.LastMediaIndex, 3000);
    EXPECT_EQ(AddMediaFromFile(FileSpec("new.png"), kMediaImage, 0, 1), -1);
    EXPECT_EQ(TheScenario.LastMediaIndex, 3000);
    EXPECT_EQ(MediaListAt(3000).Id(), 3000);
    MemoryStream empty;
    EXPECT_EQ(ReadMediaFromStream(empty), 1);
}

// The two tables are not inverses of each other. TEXT gives .rtf, yet both .txt and .rtf give
// TEXT, and .pdf leads to WEWE, which gives .txt.
TEST_F(MediaTest, FileTypeTables) {
    const std::vector<std::pair<const char*, const char*>> types = {
        {"AIFF", ".aif"}, {"BTON", ".tsn"}, {"EFFE", ".tse"}, {"GIFf", ".gif"}, {"HTML", ".htm"}, {"Midi", ".mid"},
        {"MooV", ".mov"}, {"Mp3 ", ".mp3"}, {"PNGf", ".png"}, {"POTA", ".tpo"}, {"LSPR", ".tsp"}, {"SLID", ".tsl"},
        {"TEXT", ".rtf"}, {"WAVE", ".wav"}, {"WEWE", ".txt"}, {"PICT", ".img"}};
    for (const auto& [code, extension] : types) {
        const std::uint32_t type = (static_cast<std::uint32_t>(code[0]) << 24) | (static_cast<std::uint32_t>(code[1]) << 16) |
                                   (static_cast<std::uint32_t>(code[2]) << 8) | static_cast<std::uint32_t>(code[3]);
        std::string out;
        EXPECT_TRUE(ExtensionFromFileType(type, out)) << code;
        EXPECT_EQ(out, extension) << code;
    }
    std::string out = "kept";
    // LDBF is known from its extension .LDB but has none of its own in this direction; the call
    // fails and leaves the output alone.
    EXPECT_FALSE(ExtensionFromFileType(FourCharCode("LDBF"), out));
    EXPECT_EQ(out, "kept");

    // The file itself ends in .xyz, so the types found below come from the extension passed in and
    // not from the name in the spec.
    const tbx::FSSpec spec = FileSpec("any.xyz");
    const std::vector<std::pair<const char*, const char*>> extensions = {
        {".LDB", "LDBF"}, {".png", "PNGf"}, {"html", "HTML"}, {".Htm", "HTML"}, {".pdf", "WEWE"}, {".stw", "WEWE"},
        {".gif", "GIFf"}, {".JPG", "PICT"}, {".bmp", "PICT"}, {".aif", "AIFF"}, {".mid", "Midi"}, {".wav", "WAVE"},
        {".m4a", "mpg4"}, {".amc", "Mp3 "}, {".txt", "TEXT"}, {".rtf", "TEXT"}, {".tsp", "LSPR"}};
    for (const auto& [extension, code] : extensions) {
        std::uint32_t type = 0;
        EXPECT_TRUE(FileTypeFromExtension(spec, extension, type, 1)) << extension;
        EXPECT_EQ(type, (static_cast<std::uint32_t>(code[0]) << 24) | (static_cast<std::uint32_t>(code[1]) << 16) |
                            (static_cast<std::uint32_t>(code[2]) << 8) | static_cast<std::uint32_t>(code[3]))
            << extension;
    }
    std::uint32_t type = 7;
    // Neither the table nor the importers know this extension, and the type of the caller stays as
    // it was.
    EXPECT_FALSE(FileTypeFromExtension(spec, ".xyz", type, 0));
    EXPECT_EQ(type, 7u);

    // The importers are asked only when not quick: a picture before the
    // sound extensions, a movie last.
    OpenBrowser importers;
    importers.picture = true;
    // The same .wav is a picture when the importer is asked and a sound when the quick form skips
    // it.
    EXPECT_TRUE(FileTypeFromExtension(spec, ".wav", type, 0));
    EXPECT_EQ(type, FourCharCode("PICT"));
    EXPECT_TRUE(FileTypeFromExtension(spec, ".wav", type, 1));
    EXPECT_EQ(type, FourCharCode("WAVE"));
    importers.picture = false;
    importers.movie = true;
    // The text extension is settled before the movie importer gets its turn, although that
    // importer would accept the file.
    EXPECT_TRUE(FileTypeFromExtension(spec, ".txt", type, 0));
    EXPECT_EQ(type, FourCharCode("TEXT"));
    EXPECT_TRUE(FileTypeFromExtension(spec, ".xyz", type, 0));
    EXPECT_EQ(type, FourCharCode("MooV"));
    EXPECT_FALSE(FileTypeFromExtension(spec, ".xyz", type, 1));
}

TEST_F(MediaTest, SanitizedNames) {
    std::string name = std::string("a b\tc\x03!()*+,-./:=z\r\n", 20);
    // Each unwanted character becomes one underscore and none is dropped, so the length stays 20.
    // The twelve characters between c and z, from the control character to the equals sign, give
    // the twelve underscores expected.
    SanitizeMediaName(name);
    EXPECT_EQ(name, "a_b_c" + std::string(12, '_') + "z__");
    name = "keep_these#&%";
    SanitizeMediaName(name);
    EXPECT_EQ(name, "keep_these#&%");
}

// A 372-byte record of version 6000 or more, written from the layout.
TestMedia StoredMedia() {
    // Gives the fields values that differ from zero, so a field that a version does not read can
    // be told from one that it does. Values such as 0x0102 also reveal a wrong byte order, which
    // would turn it into 0x0201.
    TestMedia m;
    m.name = "Caf\x8E";  // Café in Mac Roman
    m.location = "file:///C:/A/caf\x8E.png###";
    m.kind = kMediaAnimatedImage;
    m.fileType = FourCharCode("PNGf");
    m.id = 0x0102;
    m.bounds = {1, 2, 300, 400};
    m.folderIndex = 2;
    m.posterOnly = 1;
    m.keepExternal = 1;
    m.frameGrid = {0, 8, 32, 32, 4, 9, -2};
    m.streaming = 0x01020304;
    return m;
}

TEST_F(MediaTest, RecordsOfEveryVersionAndByteOrder) {
    struct Case {
        std::int16_t version;
        std::size_t size;
    };
    for (const bool big : {false, true}) {
        // The stored size grows from 348 to 364 and 372 bytes. Versions 4002 and 4004 have the
        // same size but differ in whether the folder index counts.
        for (const Case& c : {Case{4002, 348}, Case{4004, 348}, Case{5000, 364}, Case{6000, 372}}) {
            NewScenario(false);
            ReadAs(c.version, big);
            // An older record is the beginning of the newest one, so it is made by cutting the
            // full 372 bytes.
            const std::string bytes = lv6test::MediaBytes(StoredMedia(), big).substr(0, c.size);
            // The next record's first bytes follow: only `size` are read.
            const std::int16_t ref = OpenFileOf(bytes + "NEXT");
            ASSERT_EQ(ReadMediaFromFile(ref), tbx::noErr) << c.version;
            EXPECT_EQ(FileBytesLeft(ref), 4);
            const MediaRecord& r = MediaListAt(0);
            // The name is converted from Mac Roman when the file is big-endian; in a little-endian
            // file the byte 0x8E stays as it is.
            EXPECT_EQ(r.Name(), big ? "Caf\xE9" : "Caf\x8E") << c.version;
            // The location is never converted.
            EXPECT_EQ(r.Location(), "file:///C:/A/caf\x8E.png###");
            EXPECT_EQ(r.Id(), 0x0102);
            EXPECT_EQ(r.Kind(), kMediaAnimatedImage);
            EXPECT_EQ(r.FileType(), FourCharCode("PNGf"));
            EXPECT_EQ(r.NaturalBounds(), (Rect{1, 2, 300, 400}));
            EXPECT_EQ(r.Streaming(), 0x01020304u);
            // The last grid value needs a record longer than 360 bytes. With 348 it is not in the
            // file and has to read as 0.
            EXPECT_EQ(r.FrameGrid(6), c.size > 360 ? -2 : 0) << c.version;
            // The stored bytes are the same for all versions, so the zeros here and in the next
            // two checks come from the version: the folder index counts from 4003, the poster flag
            // from 4005 and the external flag from 6000.
            EXPECT_EQ(r.FolderIndex(), c.version < 4003 ? 0 : 2) << c.version;
            EXPECT_EQ(r.PosterOnly(), c.version < 4005 ? 0 : 1) << c.version;
            EXPECT_EQ(r.KeepExternal(), c.version < 6000 ? 0 : 1) << c.version;
        }
    }
    // A stored folder index of -1 means the first folder.
    NewScenario(false);
    ReadAs(6000, false);
    TestMedia m = StoredMedia();
    // As a signed 16-bit number, 65535 is -1.
    m.folderIndex = 65535;
    MemoryStream stream = StreamOf(lv6test::MediaBytes(m, false));
    ASSERT_EQ(ReadMediaFromStream(stream), 0);
    EXPECT_EQ(MediaListAt(0).FolderIndex(), 0);
    EXPECT_EQ(ReadMediaFromStream(stream), 1);
}

TEST_F(MediaTest, TextsWithoutTerminatorAreCut) {
    ReadAs(6000, false);
    RecordFixture f(372, false);
    // The 288 bytes cover both texts, 32 for the name and 256 for the location. Reading has to put
    // a terminator in the last byte of each, which leaves 31 and 255 characters.
    f.Fill(0, 288, 'x');
    MemoryStream stream = StreamOf(f.Str());
    ASSERT_EQ(ReadMediaFromStream(stream), 0);
    EXPECT_EQ(MediaListAt(0).Name(), std::string(31, 'x'));
    EXPECT_EQ(MediaListAt(0).Location(), std::string(255, 'x'));
}

TEST_F(MediaTest, WholeListThroughAStream) {
    Append(5, kMediaImage, "A");
    Append(6, kMediaSound, "B").SetFrameGrid(3, 77);
    MemoryStream stream;
    ASSERT_EQ(WriteAllMedia(stream), 0);
    EXPECT_EQ(stream.size, 2 * 372);
    NewScenario(false);
    // The second argument is the last index and not a count: 1 asks for the two records that were
    // written.
    ASSERT_EQ(ReadAllMedia(stream, 1), 0);
    EXPECT_EQ(TheScenario.LastMediaIndex, 1);
    EXPECT_EQ(MediaListAt(1).Name(), "B");
    EXPECT_EQ(MediaListAt(1).FrameGrid(3), 77);
    // More records than the stream holds, or than the block: refused, and
    // the list stays as it was.
    stream.readPosition = 0;
    EXPECT_EQ(ReadAllMedia(stream, 2), 1);
    EXPECT_EQ(ReadAllMedia(stream, 3001), 1);
    EXPECT_EQ(TheScenario.LastMediaIndex, 1);
}

TEST_F(MediaTest, FoldersAreAppendedAndOnlyTheLastReadStaysCurrent) {
    MediaFolderRecord* first = AddMediaFolder();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "New folder");
    EXPECT_EQ(first->Id(), 0);
    EXPECT_EQ(AddMediaFolder()->Id(), 1);
    // Adding the second folder takes the current mark away from the first.
    EXPECT_EQ(MediaFolderListAt(0).IsCurrent(), 0);
    EXPECT_EQ(CurrentMediaFolderIndex(), 1);
    EXPECT_EQ(FirstFreeMediaFolderId(), 2);

    NewScenario(false);
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        std::string file;
        for (std::uint16_t id : {3, 4, 5}) {
            RecordFixture f(40, big);
            // Each of the three records is stored with its current mark set at offset 34, so the
            // reader has to clear the earlier marks as it goes.
            f.U16(0, id).Text(2, "F\x8E").U8(34, 1).U16(36, 0x0A0B).U16(38, 7);
            file += f.Str();
        }
        const std::int16_t ref = OpenFileOf(file);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadMediaFolderFromFile(ref), tbx::noErr);
        EXPECT_EQ(MediaFolderListAt(2).Id(), 5);
        EXPECT_EQ(MediaFolderListAt(2).Name(), big ? "F\xE9" : "F\x8E");
        EXPECT_EQ(MediaFolderListAt(2).Reserved36(), 0x0A0B);
        EXPECT_EQ(MediaFolderListAt(0).IsCurrent() + MediaFolderListAt(1).IsCurrent(), 0);
        EXPECT_EQ(CurrentMediaFolderIndex(), 2);
        // The file holds exactly three records of 40 bytes, and the fourth read finds its end.
        EXPECT_EQ(ReadMediaFolderFromFile(ref), tbx::eofErr);
    }
    MemoryStream out;
    ASSERT_EQ(WriteMediaFolder(out, 1), 0);
    EXPECT_EQ(out.size, 40);
}

TEST_F(MediaTest, DisposeFreesTheBlock) {
    Append(0, kMediaImage, "A");
    AddMediaFolder();
    // Frees media and folders together, so both last indexes go back to -1 and later lookups find
    // nothing.
    DisposeMediaList();
    EXPECT_FALSE(HasMediaBlock());
    EXPECT_EQ(TheScenario.LastMediaIndex, -1);
    EXPECT_EQ(TheScenario.LastMediaFolderIndex, -1);
    EXPECT_EQ(MediaIndexFromId(0), -1);
    // Without a block nothing is added and a file spec is left alone.
    EXPECT_EQ(AddMediaFromFile(FileSpec("a.png"), kMediaImage, 0, 1), -1);
    tbx::FSSpec spec = FileSpec("b.png");
    // Without a block the spec is not even emptied, unlike for a media that exists but has no file
    // part.
    GetMediaFileSpec(0, spec);
    EXPECT_FALSE(spec.hostPath.empty());
}

}  // namespace

}  // namespace media_records_test
