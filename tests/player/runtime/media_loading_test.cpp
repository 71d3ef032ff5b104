/*
 * Checks how a media record is resolved to a file on disk and how that file's picture or first
 * movie frame is drawn into an offscreen. The base fixture redirects the preferences folder, which
 * holds the download cache, into a temporary folder, and adds media records to the shared
 * scenario. The first tests set the global mode flags, resolve a spec, then look at the returned
 * path, the last error and the download marks. The content tests go on to load media into a small
 * white offscreen and read its pixels back. Flags, settings and marks are global, so each test
 * sets what it depends on.
 */
#include "player/runtime/media_loading.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_kinds.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/movie_source.h"
#include "support/player/movie_encoder.h"
#include "support/player/packed_picture_writer.h"
#include "support/player/scenario_fixture.h"

namespace media_loading_test {
namespace {

using tbx::MakeRect;

// Opaque 32-bit values, alpha in the top byte, compared exactly with what ReadPixel returns.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Packs just the first bytes of the picture. The rest follows the packed block as a plain tail, so
// 50 here means 50 packed bytes and then the remainder as it was.
lv6test::PackedPictureOptions PackedFirst(std::size_t bytes) {
    lv6test::PackedPictureOptions options;
    options.packedBytes = bytes;
    return options;
}

// Left half red, right half blue.
std::uint32_t Halves(int h, int /*v*/, int width) { return h < width / 2 ? kRed : kBlue; }

// Supplies a scenario whose preferences folder is a temporary one, with helpers that add media and
// make test files. Cache copies can therefore be planted by writing to prefs/TQR_Cache under dir.
class MediaLoadingTest : public lv6test::ScenarioTest {
protected:
    // The base set-up runs first because the lines after it build on its state and its folder.
    // Download marks and the last graphics error are process-wide, so a value left by an earlier
    // test would change what the checks below see.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6::ResetHostBinding();
        lv6::ResetMediaDownloadMarks();
        lv6::LastGraphicsErr = 0;
        tbx::SetPreferencesFolderOverride(dir / "prefs");
        // The preferences folder lies in a folder that exists.
        dir.MakeFolder("prefs");
    }
    // Undoes the process-wide overrides in the reverse sense of SetUp, before the base fixture
    // takes down the scenario they refer to.
    void TearDown() override {
        tbx::SetPreferencesFolderOverride("");
        lv6::ResetHostBinding();
        lv6::ResetMediaDownloadMarks();
        lv6test::ScenarioTest::TearDown();
    }

    // Appends a record by raising LastMediaIndex before using it, so the new record is the last
    // one. The id is 10 more than the index (index 1 gets id 11), which makes a mix-up of index
    // and id show in a test. The record is cleared first so nothing from an earlier use of the
    // slot remains.
    static std::int16_t AddMedia(const std::string& name, std::uint16_t kind) {
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        m.Clear();
        m.SetId(static_cast<std::uint16_t>(10 + index));
        m.SetKind(kind);
        m.SetName(name);
        m.SetVariableId(-1);
        return index;
    }
    static void PointAt(std::int16_t media, const std::string& hostPath) {
        lv6::SetMediaFileSpec(media, SpecOf(hostPath));
    }
    // The status of the conversion is ignored on purpose of use: tests also build specs for files
    // that do not exist.
    static tbx::FSSpec SpecOf(const std::string& hostPath) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(hostPath, spec);
        return spec;
    }
    // A PNG of width x height, left half red and right half blue.
    std::vector<std::uint8_t> PngBytes(int width, int height) {
        // Draws the halves in a 32-bit offscreen, encodes them to a file and returns that file's
        // bytes. The same bytes serve as a plain picture file and as the payload of packed ones,
        // so both routes can be held to the same pixels.
        tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, Halves(h, v, width));
        // Each call writes this same file again; callers work from the returned bytes, not from
        // the file.
        const std::string path = dir / "source.png";
        EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path, tbx::ImageFileFormat::Png),
                  tbx::noErr);
        return lv6test::ReadFileBytes(path);
    }
    // The string is built from a range, not from a C string, so zero bytes inside the data are
    // kept.
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
};

// --- Which file --------------------------------------------------------------

TEST_F(MediaLoadingTest, OutsideUrlModeKeepSpecOrTheMediaFolder) {
    // Both files are called photo.png, so the folder in the returned path tells which rule was
    // applied.
    const std::int16_t m = AddMedia("Photo", lv6::kMediaImage);
    const std::string own = dir.Write("own/photo.png", "x");
    const std::string inFolder = dir.Write("media/photo.png", "x");
    // The folder path carries its closing separator because the file name is joined straight onto
    // it. A backslash is used here and a forward slash in a later test; both have to work.
    lv6::ModuleFolderPath = tbx::NativePathFromHost(dir / "media") + "\\";

    lv6::KeepMediaSpecs = 1;
    EXPECT_EQ(lv6::ResolveMediaFile(m, SpecOf(own)).hostPath, own);

    // With the flag off, the name is looked up in the media folder and the spec's own folder
    // loses, even though its file exists.
    lv6::KeepMediaSpecs = 0;
    EXPECT_EQ(lv6::ResolveMediaFile(m, SpecOf(own)).hostPath, inFolder);
    EXPECT_EQ(lv6::LastGraphicsErr, tbx::noErr);

    // Not in the media folder: the file as it was.
    const std::string other = dir.Write("own/other.png", "x");
    // The failed lookup is reported through the last error while the caller still gets a usable
    // spec. Code that checks just the returned path would not notice the miss.
    EXPECT_EQ(lv6::ResolveMediaFile(m, SpecOf(other)).hostPath, other);
    EXPECT_EQ(lv6::LastGraphicsErr, tbx::fnfErr);
    EXPECT_FALSE(lv6::MediaDownloadQueued(m));
}

// Runs one media per row through the resolver. A row marked cached must give the cache path and
// queue a download; the others must give back the spec they came with and queue nothing. The
// streaming flag counts for movies alone, which is why the sound with the flag set is still
// cached.
TEST_F(MediaLoadingTest, UrlModeResolvesOnlyMediaWithAnInternetUrlAndNoStreamedMovie) {
    struct Case {
        const char* what;
        std::uint16_t kind;
        std::uint32_t streaming;
        const char* url;
        bool cached;
    };
    const Case cases[] = {
        {"picture with a URL", lv6::kMediaImage, 0, "http://host/a.png", true},
        {"picture without a URL", lv6::kMediaImage, 0, "", false},
        {"movie not streamed", lv6::kMediaMovie, 0, "http://host/a.mov", true},
        {"streamed movie", lv6::kMediaMovie, 1, "http://host/a.mov", false},
        {"streamed sound (only movies stream)", lv6::kMediaSound, 1, "http://host/a.wav", true},
    };
    lv6::UrlMediaMode = 1;
    // Keeping specs makes the uncached rows return their own file without a search of the media
    // folder. The cached rows show that the cache takes precedence over this flag.
    lv6::KeepMediaSpecs = 1;
    const std::string own = dir.Write("own/a.bin", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetMediaDownloadMarks();
        // The cache file is named after the media, so every row needs a name of its own.
        // LastMediaIndex + 1 is the index AddMedia is about to hand out.
        const std::int16_t m = AddMedia("Clip" + std::to_string(lv6::TheScenario.LastMediaIndex + 1), c.kind);
        lv6::MediaListAt(m).SetStreaming(c.streaming);
        lv6::ReplaceMediaInternetURL(m, c.url);
        const tbx::FSSpec got = lv6::ResolveMediaFile(m, SpecOf(own));
        if (c.cached) {
            // The cache path is returned although no file is there yet; the download mark is what
            // tells that it still has to be filled.
            EXPECT_EQ(got.hostPath, dir / ("prefs/TQR_Cache/" + lv6::MediaListAt(m).Name()));
            // No copy yet: fetched.
            EXPECT_TRUE(lv6::MediaDownloadQueued(m));
        } else {
            EXPECT_EQ(got.hostPath, own);
            EXPECT_FALSE(lv6::MediaDownloadQueued(m));
        }
    }
}

// Three copies in the cache cover the outcomes of the probe: empty, filled, and present but
// impossible to open. The first and last must be queued again, the filled one must not.
TEST_F(MediaLoadingTest, CacheCopiesEmptyOrUnreadableAreFetchedAgain) {
    lv6::UrlMediaMode = 1;
    const std::int16_t empty = AddMedia("Empty", lv6::kMediaImage);
    const std::int16_t full = AddMedia("Full", lv6::kMediaImage);
    const std::int16_t looped = AddMedia("Looped", lv6::kMediaImage);
    for (std::int16_t m : {empty, full, looped}) lv6::ReplaceMediaInternetURL(m, "http://host/x");
    dir.Write("prefs/TQR_Cache/Empty", "");
    dir.Write("prefs/TQR_Cache/Full", "picture");
    // A link to itself: the open fails, and not as a missing file.
    ASSERT_EQ(::symlink("Looped", (dir / "prefs/TQR_Cache/Looped").c_str()), 0);

    // An empty spec is enough, since a media that is cached gets its path from its name. The
    // looped one is resolved last because the error checks below read what that call left behind.
    lv6::ResolveMediaFile(empty, tbx::FSSpec());
    lv6::ResolveMediaFile(full, tbx::FSSpec());
    lv6::ResolveMediaFile(looped, tbx::FSSpec());
    EXPECT_TRUE(lv6::MediaDownloadQueued(empty));
    // "cacheDelay" 0: a copy that holds something never expires.
    EXPECT_FALSE(lv6::MediaDownloadQueued(full));
    EXPECT_NE(lv6::LastGraphicsErr, tbx::noErr);
    EXPECT_NE(lv6::LastGraphicsErr, tbx::fnfErr);
    EXPECT_TRUE(lv6::MediaDownloadQueued(looped));
    // The probe opens cache copies to look at them, so it has to close them again on each of the
    // three outcomes.
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

// A copy may be as old as the delay and is fetched again once it is older: with a delay of 3,
// three days leave it alone and four days queue it.
TEST_F(MediaLoadingTest, CacheDelayCountsDaysOfTheCopy) {
    lv6::UrlMediaMode = 1;
    const std::int16_t m = AddMedia("Daily", lv6::kMediaImage);
    lv6::MediaListAt(m).SetCacheDelay(3);
    lv6::ReplaceMediaInternetURL(m, "http://host/daily.png");
    const std::string copy = dir.Write("prefs/TQR_Cache/Daily", "picture");
    // Aged by a week where the file system keeps no birth time; the clock
    // is then set from what the file reports.
    const time_t weekAgo = ::time(nullptr) - 7 * 86400;
    const struct utimbuf times{weekAgo, weekAgo};
    ASSERT_EQ(::utime(copy.c_str(), &times), 0);
    std::int64_t made = 0;
    // The age is measured from this reported time. Reading it back, rather than using weekAgo,
    // keeps the test right where the file's birth time is now and cannot be moved by utime.
    ASSERT_EQ(tbx::GetFileCreationTime(SpecOf(copy), &made), tbx::noErr);

    // From here on the wall time comes from this clock, which starts at the moment the copy was
    // made.
    tbx::FakeClock clock(1000, made);
    tbx::ScopedClock use(clock);
    // The first hour at which the copy counts `days` days old.
    const auto setAge = [&](int days) {
        for (int hour = 0; hour < 24 * 12; ++hour) {
            clock.SetWallSeconds(made + hour * 3600);
            if (lv6::GetFileAgeInDays(SpecOf(copy)) == days) return true;
        }
        return false;
    };
    ASSERT_TRUE(setAge(3));
    lv6::ResolveMediaFile(m, tbx::FSSpec());
    EXPECT_FALSE(lv6::MediaDownloadQueued(m));
    ASSERT_TRUE(setAge(4));
    // An expired copy is still the file to use until the download replaces it, so the path does
    // not change; just the mark is added.
    EXPECT_EQ(lv6::ResolveMediaFile(m, tbx::FSSpec()).hostPath, copy);
    EXPECT_TRUE(lv6::MediaDownloadQueued(m));
    // Marked twice is marked once; the mark stays.
    lv6::QueueMediaDownload(m);
    EXPECT_TRUE(lv6::MediaDownloadQueued(m));
    lv6::ResetMediaDownloadMarks();
    EXPECT_FALSE(lv6::MediaDownloadQueued(m));
}

// Media names become file names in the cache, so separators and colons turn into underscores, and
// so does each dot of a leading run. In ../../x the first two dots and the slash give three
// underscores, the next two dots stay because they no longer lead, and the second slash gives
// another. Dots inside a name, as in a.b, are kept.
TEST_F(MediaLoadingTest, CacheNamesStayInsideTheCacheFolder) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Plain name.png", "Plain name.png"},
        {"..\\..\\x", "___.._x"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"...", "___"},
        {"C:evil", "C_evil"},
        {".hidden.png", "_hidden.png"},
        {"a.b", "a.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tbx::FSSpec spec;
        EXPECT_EQ(lv6::MakeCacheFileSpec(c.name, spec), tbx::noErr);
        EXPECT_EQ(spec.hostPath, dir / (std::string("prefs/TQR_Cache/") + c.file));
    }
    // An empty name is not cached: the media plays as outside URL mode.
    tbx::FSSpec none;
    // The failure must leave the spec untouched, which the next check confirms on a fresh one.
    EXPECT_NE(lv6::MakeCacheFileSpec("", none), tbx::noErr);
    EXPECT_TRUE(none.hostPath.empty());
    lv6::UrlMediaMode = 1;
    lv6::KeepMediaSpecs = 1;
    const std::int16_t m = AddMedia("", lv6::kMediaImage);
    lv6::ReplaceMediaInternetURL(m, "http://host/x.png");
    const std::string own = dir.Write("own.png", "x");
    EXPECT_EQ(lv6::ResolveMediaFile(m, SpecOf(own)).hostPath, own);
    EXPECT_FALSE(lv6::MediaDownloadQueued(m));
}

// Making the folder is a one-time event the user hears. The scripted user counts beeps, so a
// second beep would mean the folder was taken for missing again.
TEST_F(MediaLoadingTest, TheCacheFolderIsMadeOnceWithABeep) {
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser(user);
    // Even the preferences folder is missing.
    tbx::SetPreferencesFolderOverride(dir / "config/LV6Player");
    tbx::FSSpec spec;
    EXPECT_EQ(lv6::MakeCacheFileSpec("one", spec), tbx::noErr);
    EXPECT_EQ(user.beeps, 1);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "config/LV6Player/TQR_Cache").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The second call finds the folder in place and just builds the path, so the count stays at 1.
    EXPECT_EQ(lv6::MakeCacheFileSpec("two", spec), tbx::noErr);
    EXPECT_EQ(user.beeps, 1);
    EXPECT_EQ(spec.hostPath, dir / "config/LV6Player/TQR_Cache/two");
}

TEST_F(MediaLoadingTest, ModuleFileSpecKeepsTheWholeJoinedPath) {
    // A folder path far beyond 255 characters.
    std::string relative;
    // Each part is 24 characters plus the number and a slash: ten of 26 and two of 27 make 314,
    // before the temporary folder's own path is added.
    for (int i = 0; i < 12; ++i) relative += "folder_with_a_long_name_" + std::to_string(i) + "/";
    const std::string file = dir.Write(relative + "picture.png", "x");
    // Guards the test itself: with a shorter path the checks below would pass without proving
    // anything about long ones.
    ASSERT_GT(file.size(), 300u);
    lv6::ModuleFolderPath = tbx::NativePathFromHost(dir / relative);
    tbx::FSSpec spec;
    EXPECT_EQ(lv6::MakeModuleFileSpec("picture.png", spec), tbx::noErr);
    EXPECT_EQ(spec.hostPath, file);
    // A missing file gives fnfErr as the direct result here, not through LastGraphicsErr.
    EXPECT_EQ(lv6::MakeModuleFileSpec("missing.png", spec), tbx::fnfErr);
}

// The lookup returns the media's id, not its index, and -1 when no name matches. The second record
// differs from the first in case alone, so it also matches and must lose to the earlier one.
TEST_F(MediaLoadingTest, LookupByNameIgnoresCaseAndAccentsAndTakesTheFirst) {
    const std::int16_t first = AddMedia("Etoile", lv6::kMediaImage);
    AddMedia("ETOILE", lv6::kMediaSound);
    const std::int16_t other = AddMedia("Lune", lv6::kMediaImage);
    // The name is a single-byte string in which E9 is the accented e. The escape ends by itself
    // before the t, which is not a hexadecimal digit.
    EXPECT_EQ(lv6::LookupMediaIdByName("\xE9toile"), lv6::MediaListAt(first).Id());  // "étoile"
    EXPECT_EQ(lv6::LookupMediaIdByName("etoile"), lv6::MediaListAt(first).Id());
    EXPECT_EQ(lv6::LookupMediaIdByName("lune"), lv6::MediaListAt(other).Id());
    EXPECT_EQ(lv6::LookupMediaIdByName("Soleil"), -1);
}

// --- Loading content ---------------------------------------------------------

class MediaContentTest : public MediaLoadingTest {
protected:
    // The offscreen is a member and exists before SetUp runs. A failed assertion here makes gtest
    // skip the test body, so no test draws into an invalid world.
    void SetUp() override {
        MediaLoadingTest::SetUp();
        ASSERT_TRUE(world.valid());
        Clear();
    }
    // Covers the whole 30 x 20 world. Tests that draw more than once call it in between, or pixels
    // of the previous picture would pass for the new one.
    void Clear() {
        for (int v = 0; v < 20; ++v)
            for (int h = 0; h < 30; ++h) tbx::WritePixel(world.pixels(), h, v, kWhite);
    }
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v); }
    // The 12 x 8 halves picture at its natural place, nothing around it.
    void ExpectPictureDrawn() const {
        // The halves meet at 12 / 2 = 6, so column 5 is the last red one and column 6 the first
        // blue one. Columns from 12 and rows from 8 lie outside the picture and must keep the
        // background.
        EXPECT_EQ(Pixel(0, 0), kRed);
        EXPECT_EQ(Pixel(5, 7), kRed);
        EXPECT_EQ(Pixel(6, 0), kBlue);
        EXPECT_EQ(Pixel(11, 7), kBlue);
        EXPECT_EQ(Pixel(12, 0), kWhite);
        EXPECT_EQ(Pixel(0, 8), kWhite);
    }
    // Looks at the picture's first and last pixel, one in each half, so a half-drawn picture is
    // noticed too.
    void ExpectNothingDrawn() const {
        EXPECT_EQ(Pixel(0, 0), kWhite);
        EXPECT_EQ(Pixel(11, 7), kWhite);
    }
    // The rectangle has exactly the size of the test picture, so a drawn file fills it without any
    // scaling.
    void Load(std::int16_t m) { lv6::LoadMediaContent(m, MakeRect(0, 0, 12, 8), world.get(), nullptr); }

    // Larger than the picture on the right and at the bottom, which leaves a margin where drawing
    // too far would show.
    tbx::ScopedGWorld world{MakeRect(0, 0, 30, 20), 32};
};

// Every row points at the same readable picture, so a row that stays white is down to the media's
// kind and not to its file.
TEST_F(MediaContentTest, PictureKindsDrawTheirFileAtItsNaturalSize) {
    const std::string png = WriteBytes("halves.png", PngBytes(12, 8));
    struct Case {
        std::uint16_t kind;
        bool drawn;
    };
    const Case cases[] = {
        {lv6::kMediaImage, true},  {lv6::kMediaButton, true}, {lv6::kMediaSlider, true},
        {lv6::kMediaDial, true},   {lv6::kMediaAnimatedImage, true}, {lv6::kMediaText, false},
        {lv6::kMediaSound, false}, {lv6::kMediaSprite, false}, {lv6::kMediaHtml, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Clear();
        const std::int16_t m = AddMedia("M" + std::to_string(c.kind), c.kind);
        PointAt(m, png);
        Load(m);
        if (c.drawn) ExpectPictureDrawn();
        else ExpectNothingDrawn();
    }
    // The offscreen stays current after a picture was drawn.
    tbx::GWorldPtr current = nullptr;
    tbx::GDHandle device = nullptr;
    // Loading changes the current port, and code that draws next relies on finding the target
    // world there.
    tbx::GetGWorld(&current, &device);
    EXPECT_EQ(current, world.get());
}

// Covers both ways a picture can fail, a file that is not there and one that holds no picture.
// Either leaves the world as it was and an error in LastGraphicsErr.
TEST_F(MediaContentTest, AMissingOrUnreadableFileDrawsNothing) {
    const std::int16_t missing = AddMedia("Missing", lv6::kMediaImage);
    PointAt(missing, dir / "nowhere.png");
    Load(missing);
    ExpectNothingDrawn();
    EXPECT_NE(lv6::LastGraphicsErr, tbx::noErr);
    const std::int16_t garbage = AddMedia("Garbage", lv6::kMediaImage);
    PointAt(garbage, dir.Write("garbage.png", "not a picture at all"));
    Load(garbage);
    ExpectNothingDrawn();
    EXPECT_NE(lv6::LastGraphicsErr, tbx::noErr);
}

TEST_F(MediaContentTest, PackedPicturesInBothByteOrdersWithAndWithoutTail) {
    const std::vector<std::uint8_t> png = PngBytes(12, 8);
    // Without this setting the loader does not look for a packed header and hands the file
    // straight to the importer.
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    struct Case {
        const char* what;
        bool bigEndian;
        std::size_t packed;
    };
    // When packed equals png.size() the block holds the whole picture and there is no tail. With
    // 40, the decoded 40 bytes and the tail must be joined to rebuild the file; with 1, nearly all
    // of it comes from the tail.
    const Case cases[] = {
        {"little-endian, all packed", false, png.size()},
        {"big-endian, all packed", true, png.size()},
        {"little-endian, with a tail", false, 40},
        {"big-endian, with a tail", true, 40},
        {"big-endian, only the first byte packed", true, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        lv6test::PackedPictureOptions options;
        options.bigEndian = c.bigEndian;
        options.packedBytes = c.packed;
        const std::string path = dir / ("packed" + std::to_string(++n) + ".pct");
        ASSERT_TRUE(lv6test::WritePackedPicture(path, png, options));
        const std::int16_t m = AddMedia("Packed" + std::to_string(n), lv6::kMediaImage);
        PointAt(m, path);
        Load(m);
        ExpectPictureDrawn();
        // The loader opens packed files itself, so a leaked handle would show here after any of
        // the layouts.
        EXPECT_EQ(tbx::OpenFileCount(), 0);
    }
}

// Goes through the cases in which the loader must leave the packed route: no packed header, a
// media kept external, the option off, and a file too short. The first is then drawn; in the
// others the importer meets bytes it cannot read.
TEST_F(MediaContentTest, PackedOptionFallsBackToThePlainImporter) {
    const std::vector<std::uint8_t> png = PngBytes(12, 8);
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    // A plain picture in a packed scenario: no magic, drawn as it is.
    const std::int16_t plain = AddMedia("Plain", lv6::kMediaImage);
    PointAt(plain, WriteBytes("plain.png", png));
    Load(plain);
    ExpectPictureDrawn();

    // A packed file of a media kept external is handed to the importer as
    // it is, which cannot read it.
    Clear();
    const std::int16_t external = AddMedia("External", lv6::kMediaImage);
    lv6::MediaListAt(external).SetKeepExternal(1);
    const std::string packed = dir / "external.pct";
    ASSERT_TRUE(lv6test::WritePackedPicture(packed, png));
    PointAt(external, packed);
    Load(external);
    ExpectNothingDrawn();
    // The same file without the option: also the importer alone.
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{0});
    // Cleared so that the option alone decides this second load; otherwise the external flag would
    // explain the result as well.
    lv6::MediaListAt(external).SetKeepExternal(0);
    Load(external);
    ExpectNothingDrawn();
    // A file too short for the header is a plain file too.
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    const std::int16_t tiny = AddMedia("Tiny", lv6::kMediaImage);
    // Four bytes, fewer than the 16 of the file header, so the header cannot even be read in full.
    PointAt(tiny, dir.Write("tiny.pct", "ClVd"));
    Load(tiny);
    ExpectNothingDrawn();
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

// Each row spoils one relation between the sizes in the header and the bytes in the file. The
// loader has to reject it before drawing, and close the file on that path too.
TEST_F(MediaContentTest, PackedFilesWhoseSizesDoNotHoldDrawNothing) {
    const std::vector<std::uint8_t> png = PngBytes(12, 8);
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    // The length of the packed block when the whole picture is packed: the complete file less its
    // 16-byte header.
    const std::size_t wholeBlock = lv6test::PackedPictureBytes(png).size() - 16;
    struct Case {
        const char* what;
        lv6test::PackedPictureOptions options;
    };
    using Options = lv6test::PackedPictureOptions;
    // Starts from default options and lets a row change just the fields it is about, so each row
    // reads as its difference from a good file.
    const auto with = [](const std::function<void(Options&)>& set) {
        Options o;
        set(o);
        return o;
    };
    const std::uint32_t wholeSize = static_cast<std::uint32_t>(wholeBlock);
    const std::uint32_t pictureSize = static_cast<std::uint32_t>(png.size());
    // The limits are tested by one byte where possible: one more than the block, 39 against 40
    // decoded bytes, a tail one byte short, a total one past the tail. The huge total also catches
    // 32-bit sums, since 0xFFFFFFF0 + 16 wraps to 0.
    const Case cases[] = {
        {"packed size past the end of the file", with([](Options& o) { o.packedBytes = 40; o.packedSize = 1u << 30; })},
        {"packed size one past the file", with([&](Options& o) { o.packedSize = wholeSize + 1; })},
        {"total size below the decoded length", with([](Options& o) { o.packedBytes = 40; o.totalSize = 39; })},
        {"tail cut short", with([](Options& o) { o.packedBytes = 40; o.cutFromEnd = 1; })},
        {"total size past the tail", with([&](Options& o) { o.bigEndian = true; o.packedBytes = 40; o.totalSize = pictureSize + 1; })},
        {"huge total size", with([](Options& o) { o.packedBytes = 40; o.totalSize = 0xFFFFFFF0u; })},
        {"block cut inside", with([](Options& o) { o.packedSize = 20; })},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / ("bad" + std::to_string(++n) + ".pct");
        ASSERT_TRUE(lv6test::WritePackedPicture(path, png, c.options));
        const std::int16_t m = AddMedia("Bad" + std::to_string(n), lv6::kMediaImage);
        PointAt(m, path);
        Load(m);
        // The world is not cleared between rows; as no row may draw, a pixel left by any of them
        // would fail the checks.
        ExpectNothingDrawn();
        EXPECT_EQ(tbx::OpenFileCount(), 0);
    }
}

TEST_F(MediaContentTest, PackedFileBytesCanBeCorruptedWithoutHarm) {
    // Every byte of the file header and of the block's own header flipped
    // in turn: whatever is drawn, the file is closed and nothing is read
    // out of bounds.
    const std::vector<std::uint8_t> png = PngBytes(12, 8);
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    const std::vector<std::uint8_t> good = lv6test::PackedPictureBytes(png, PackedFirst(60));
    const std::int16_t m = AddMedia("Flipped", lv6::kMediaImage);
    PointAt(m, WriteBytes("flipped.pct", good));
    // 16 bytes of file header followed by 12 of the block's header, so 28 loads in all.
    for (std::size_t i = 0; i < 16 + 12; ++i) {
        // A fresh copy each time keeps exactly one byte wrong per load.
        std::vector<std::uint8_t> bad = good;
        // The exclusive-or with a non-zero value always changes the byte: 0x00 becomes 0xA5 and
        // 0xA5 becomes 0x00.
        bad[i] ^= 0xA5;
        WriteBytes("flipped.pct", bad);
        Load(m);
        ASSERT_EQ(tbx::OpenFileCount(), 0) << "byte " << i;
    }
}

// Uses a scripted movie, which needs no decoder and gives each frame a known colour.
TEST_F(MediaContentTest, AMovieShowsItsFirstFrameScaledToTheRectangle) {
    tbx::FakeMovies movies;
    tbx::FakeMovieScript script;
    script.frameCount = 40;
    // The script is matched by file name. The file written below merely has to exist; its content
    // is not a real movie.
    movies.Add("intro.mov", script);
    const std::int16_t m = AddMedia("Intro", lv6::kMediaMovie);
    PointAt(m, dir.Write("intro.mov", "scripted"));
    // The first frame over the whole rectangle; the hidden controller's bar
    // adds nothing.
    lv6::LoadMediaContent(m, MakeRect(2, 3, 18, 13), world.get(), nullptr);
    const std::uint32_t first = tbx::FakeFrameColor(0);
    EXPECT_EQ(Pixel(2, 3), first);
    EXPECT_EQ(Pixel(17, 12), first);
    EXPECT_EQ(Pixel(1, 3), kWhite);
    EXPECT_EQ(Pixel(18, 12), kWhite);
    EXPECT_EQ(Pixel(2, 13), kWhite);
    // The movie is needed for one frame only, so it must be disposed of and its file closed by the
    // time the call returns.
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
    EXPECT_EQ(tbx::OpenFileCount(), 0);

    // A file that holds no movie draws nothing.
    Clear();
    const std::int16_t bad = AddMedia("Bad", lv6::kMediaMovie);
    // No script carries this name, so opening it as a movie fails. That error lands in
    // LastOSError, unlike those of pictures.
    PointAt(bad, dir.Write("bad.mov", "x"));
    lv6::LoadMediaContent(bad, MakeRect(2, 3, 18, 13), world.get(), nullptr);
    ExpectNothingDrawn();
    EXPECT_NE(lv6::LastOSError, tbx::noErr);
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
}

// Ties the two halves together: loading must use the resolved file. In both parts the media's own
// file holds unreadable text, so a drawn picture can only have come from the other place.
TEST_F(MediaContentTest, PicturesAreReadFromTheFileTheMediaResolvesTo) {
    const std::vector<std::uint8_t> png = PngBytes(12, 8);
    // In URL mode, from the cache copy and not from the media's own file.
    lv6::UrlMediaMode = 1;
    const std::int16_t cached = AddMedia("Cached", lv6::kMediaImage);
    lv6::ReplaceMediaInternetURL(cached, "http://host/cached.png");
    PointAt(cached, dir.Write("elsewhere/cached.png", "not a picture"));
    WriteBytes("prefs/TQR_Cache/Cached", png);
    Load(cached);
    ExpectPictureDrawn();
    EXPECT_FALSE(lv6::MediaDownloadQueued(cached));

    // Outside it, a packed copy in the media folder.
    Clear();
    lv6::UrlMediaMode = 0;
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
    // The packed header has to be looked for in the file found in the media folder, not in the one
    // the record points at, which has the same name.
    ASSERT_TRUE(lv6test::WritePackedPicture(dir.MakeFolder("media") + "/folder.pct", png, PackedFirst(50)));
    lv6::ModuleFolderPath = tbx::NativePathFromHost(dir / "media") + "/";
    const std::int16_t inFolder = AddMedia("InFolder", lv6::kMediaImage);
    PointAt(inFolder, dir.Write("old/place/folder.pct", "stale"));
    Load(inFolder);
    ExpectPictureDrawn();
}

// Goes through a real encoder and decoder, so it is skipped where the decoder is absent.
TEST_F(MediaContentTest, AnEncodedMovieShowsItsFirstFrameAndMeasuresItsBox) {
    if (!tbx::DecoderAvailable("mpeg4")) GTEST_SKIP() << "no mpeg4 decoder";
    lv6test::TestMovieOptions spec;
    spec.width = 80;
    spec.height = 60;
    spec.frames = 6;
    std::string error;
    const std::string path = dir / "clip.avi";
    ASSERT_TRUE(lv6test::WriteTestMovie(path, spec, &error)) << error;
    const std::int16_t m = AddMedia("Clip", lv6::kMediaMovie);
    PointAt(m, path);

    // Starts with a rectangle that fits neither answer, so the result must really have been
    // written.
    tbx::Rect box = MakeRect(1, 1, 2, 2);
    lv6::GetMediaNaturalBounds(m, box);
    EXPECT_EQ(box, MakeRect(0, 0, 80, 60));

    lv6::LoadMediaContent(m, MakeRect(0, 0, 24, 18), world.get(), nullptr);
    // The codec is lossy and the frame is scaled from 80 x 60 to 24 x 18, so the colour is
    // compared within a tolerance, at the middle of the frame.
    EXPECT_LE(lv6test::ColourDistance(Pixel(12, 9), lv6test::TestMovieFrameColour(0)), 24);
    EXPECT_EQ(Pixel(28, 19), kWhite);
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
    EXPECT_EQ(tbx::OpenFileCount(), 0);

    // Sound alone: no picture, so 160 x 120.
    lv6test::TestMovieOptions voice;
    // No frames at all, so the movie has no size to measure and the fallback must replace the 80 x
    // 60 still in box.
    voice.frames = 0;
    voice.sound = true;
    voice.soundSeconds = 0.5;
    const std::string voicePath = dir / "voice.mov";
    ASSERT_TRUE(lv6test::WriteTestMovie(voicePath, voice, &error)) << error;
    const std::int16_t v = AddMedia("Voice", lv6::kMediaMovie);
    PointAt(v, voicePath);
    lv6::GetMediaNaturalBounds(v, box);
    EXPECT_EQ(box, MakeRect(0, 0, 160, 120));
}

}  // namespace
}  // namespace media_loading_test
