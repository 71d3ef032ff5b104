/*
 * Checks what the player does with a media according to its kind: natural size, drawing into a
 * rectangle, previews, the placeholder, the in-use test and the file size. The fixture adds media
 * records straight to the shared scenario, points them at pictures written to a temp folder, and
 * makes an off-screen world of 160 by 120 pixels the current port. Drawing calls paint into that
 * port, and the tests read single pixels or the box of everything painted. A test that draws more
 * than once calls Clear between the drawings whose results must not mix.
 */
#include "player/model/media_kinds.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/system_folders.h"
#include "support/player/scenario_fixture.h"

namespace media_kinds_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGrey = 0xFF808080;

// Packs four characters with the first in the highest byte, so "RTF " becomes 0x52544620. The step
// through uint8_t keeps a character above 0x7F from spreading its sign over the higher bytes.
std::uint32_t Code(const char* c) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

TEST(MediaKinds, FileTypesGiveTheirKind) {
    const std::pair<const char*, std::uint16_t> table[] = {
        {".SGI", 1}, {"8BPS", 1}, {"BMPf", 1}, {"JPEG", 1}, {"PICT", 1}, {"PNGf", 1}, {"TIFF", 1}, {"TPIC", 1},
        {"qtif", 1}, {"RTF ", 2}, {"TEXT", 2}, {"AIFF", 3}, {"Midi", 3}, {"Mp3 ", 3}, {"WAVE", 3}, {"mpg4", 3},
        {"GIFf", 4}, {"MPEG", 4}, {"MooV", 4}, {"SWFL", 4}, {"VfW ", 4}, {"LSPR", 5}, {"BTON", 6}, {"EFFE", 7},
        {"SLID", 8}, {"POTA", 9}, {"HTM ", 12}, {"HTML", 12}, {"WEWE", 13}, {"LDBF", 14},
        // Outside the table, including near misses of case and blanks.
        {"xxxx", 65535}, {"jpeg", 65535}, {"RTF_", 65535}, {"Mp3\t", 65535}, {"html", 65535},
    };
    for (const auto& [type, kind] : table) {
        // Starts from 7, which no row expects, so a call that wrote nothing would fail.
        std::uint16_t got = 7;
        lv6::FileTypeToMediaKind(Code(type), got);
        EXPECT_EQ(got, kind) << type;
    }
    // A file type of zero also gives 65535, and the start value of 1 proves that it is written.
    std::uint16_t got = 1;
    lv6::FileTypeToMediaKind(0, got);
    EXPECT_EQ(got, 65535);
}

class MediaKindsTest : public lv6test::ScenarioTest {
protected:
    // The override has to be set before LocateProgramFolder, because the interface pictures are
    // later looked up below the folder found there. The world is painted grey last, which gives
    // each test a known background.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        // The program lies in the temp folder, with interface pictures of
        // known colours.
        tbx::SetProgramFileOverride(dir / "bin/LV6Player");
        dir.MakeFolder("bin");
        lv6::LocateProgramFolder();
        ASSERT_TRUE(world.valid());
        Clear();
    }
    void TearDown() override {
        // The folder is located again after the override is emptied, so that the program folder
        // does not stay in this test's temp folder.
        tbx::SetProgramFileOverride("");
        lv6::LocateProgramFolder();
        lv6test::ScenarioTest::TearDown();
    }

    // Appends a record without going through the import of a file. Ids start at 20 for index 0, so
    // a mix-up of id and index shows up in the tests.
    static std::int16_t AddMedia(const std::string& name, std::uint16_t kind) {
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        m.Clear();
        m.SetId(static_cast<std::uint16_t>(20 + index));
        m.SetKind(kind);
        m.SetName(name);
        m.SetVariableId(-1);
        return index;
    }
    // A PNG of the size painted by paint(h, v), 0xAARRGGBB.
    std::string WritePicture(const std::string& relative, int width, int height,
                             const std::function<std::uint32_t(int, int)>& paint) {
        tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
        // Each pixel is set by its own call of paint, with h running across and v down, both from
        // 0.
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, paint(h, v));
        const std::string path = dir / relative;
        // The empty file is put there through the temp folder first, and the image writer then
        // fills that same path. The content is PNG whatever the extension says, and the .pct
        // interface pictures below rely on that.
        dir.Write(relative, "");
        EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path, tbx::ImageFileFormat::Png),
                  tbx::noErr);
        return path;
    }
    // Stores the path as the file of the media. The path may name a file that does not exist,
    // which is how the tests get a media whose picture is lost.
    static void PointAt(std::int16_t media, const std::string& hostPath) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(hostPath, spec);
        lv6::SetMediaFileSpec(media, spec);
    }
    // A picture media of a strip of `cells` frames, frame k in its own colour.
    std::int16_t AddStrip(const std::string& name, std::uint16_t kind, int width, int height) {
        const std::int16_t m = AddMedia(name, kind);
        // Two colours are enough to tell the first frame from the rest: the columns left of width
        // / 6 are red and the others blue. A strip 60 wide is red in columns 0 to 9 and blue from
        // column 10 on.
        PointAt(m, WritePicture(name + ".png", width, height, [width](int h, int) {
            return h < width / 6 ? kRed : kBlue;
        }));
        return m;
    }
    // Grey serves as the mark for an untouched pixel, so no picture in these tests may use it;
    // Painted depends on that.
    void Clear() {
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 160; ++h) tbx::WritePixel(world.pixels(), h, v, kGrey);
    }
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v); }
    // The bounding box of the pixels that are not grey.
    Rect Painted() const {
        // Starts as an inside-out rectangle that the first painted pixel corrects. If nothing was
        // painted, right stays -1, which is what the tests for no drawing look at.
        Rect r{32767, 32767, -1, -1};
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 160; ++h)
                if (Pixel(h, v) != kGrey) {
                    r.left = std::min<std::int16_t>(r.left, h), r.top = std::min<std::int16_t>(r.top, v);
                    // Right and bottom lie one past the last painted pixel, so the result compares
                    // directly with the rectangles given to the drawing calls.
                    r.right = std::max<std::int16_t>(r.right, h + 1), r.bottom = std::max<std::int16_t>(r.bottom, v + 1);
                }
        return r;
    }

    // The world is declared before the port because the port is built from it; members are
    // destroyed in reverse order, so the port goes before its world.
    tbx::ScopedGWorld world{MakeRect(0, 0, 160, 120), 32};
    tbx::ScopedPort port{world.get()};
};

TEST_F(MediaKindsTest, NaturalBoundsByKind) {
    const std::int16_t image = AddMedia("Image", lv6::kMediaImage);
    PointAt(image, WritePicture("image.png", 40, 30, [](int, int) { return kRed; }));
    const std::int16_t animated = AddMedia("Animated", lv6::kMediaAnimatedImage);
    PointAt(animated, WritePicture("animated.png", 90, 20, [](int, int) { return kRed; }));
    const std::int16_t slider = AddMedia("Slider", lv6::kMediaSlider);
    PointAt(slider, WritePicture("slider.png", 120, 16, [](int, int) { return kRed; }));
    // For a button or a dial the natural width is one sixth of the strip: 600 gives 100, and 601
    // for the dial below also gives 100 because the remainder is dropped.
    const std::int16_t button = AddStrip("Button", lv6::kMediaButton, 600, 40);
    const std::int16_t dial = AddStrip("Dial", lv6::kMediaDial, 601, 50);
    const std::int16_t lost = AddMedia("Lost", lv6::kMediaImage);
    PointAt(lost, dir / "gone.png");
    // Has no file set at all, unlike the media above, which points at a missing one. Both get the
    // same 100 by 100 as a replacement.
    const std::int16_t lostButton = AddMedia("LostButton", lv6::kMediaButton);

    // An odd rectangle that no kind produces, so it survives only if the call leaves its output
    // alone.
    const Rect untouched = MakeRect(3, 4, 5, 6);
    struct Case {
        std::int16_t media;
        Rect expected;
    };
    // Kinds with a picture are measured from the file, text-like kinds get 128 by 128, and sounds,
    // effects and filters 64 by 64. A sprite or an unknown kind leaves the caller's rectangle
    // unchanged, so callers must set it beforehand.
    const Case cases[] = {
        {image, MakeRect(0, 0, 40, 30)},
        {animated, MakeRect(0, 0, 90, 20)},
        {slider, MakeRect(0, 0, 120, 16)},
        {button, MakeRect(0, 0, 100, 40)},
        {dial, MakeRect(0, 0, 100, 50)},
        {lost, MakeRect(0, 0, 100, 100)},
        {lostButton, MakeRect(0, 0, 100, 100)},
        {AddMedia("Text", lv6::kMediaText), MakeRect(0, 0, 128, 128)},
        {AddMedia("Document", lv6::kMediaDocument), MakeRect(0, 0, 128, 128)},
        {AddMedia("Database", lv6::kMediaDatabase), MakeRect(0, 0, 128, 128)},
        {AddMedia("Page", lv6::kMediaHtml), MakeRect(0, 0, 128, 128)},
        {AddMedia("Sound", lv6::kMediaSound), MakeRect(0, 0, 64, 64)},
        {AddMedia("Effect", lv6::kMediaEffect), MakeRect(0, 0, 64, 64)},
        {AddMedia("Filter", lv6::kMediaFilter), MakeRect(0, 0, 64, 64)},
        {AddMedia("Sprite", lv6::kMediaSprite), untouched},
        {AddMedia("Odd", 99), untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lv6::MediaListAt(c.media).Name());
        Rect got = untouched;
        lv6::GetMediaNaturalBounds(c.media, got);
        EXPECT_EQ(got, c.expected);
        // The model asks through its list services.
        Rect viaModel = untouched;
        lv6::ModelLists().GetMediaNaturalBounds(c.media, viaModel);
        EXPECT_EQ(viaModel, c.expected);
    }
}

TEST_F(MediaKindsTest, MoviesMeasureTheirBoxAndDrawTheirFirstFrame) {
    // The fake takes the place of the movie toolbox and finds its scripts by file name, so the
    // names added here have to match the files written below.
    tbx::FakeMovies movies;
    tbx::FakeMovieScript picture;
    picture.width = 72;
    picture.height = 40;
    movies.Add("wide.mov", picture);
    tbx::FakeMovieScript soundOnly;
    // A movie without a picture has no box to measure, so the 160 by 120 fallback is expected for
    // it.
    soundOnly.video = false;
    soundOnly.sound = true;
    movies.Add("voice.mov", soundOnly);
    const std::int16_t wide = AddMedia("Wide", lv6::kMediaMovie);
    PointAt(wide, dir.Write("wide.mov", "scripted"));
    const std::int16_t voice = AddMedia("Voice", lv6::kMediaMovie);
    PointAt(voice, dir.Write("voice.mov", "scripted"));

    Rect got = MakeRect(5, 5, 6, 6);
    lv6::GetMediaNaturalBounds(wide, got);
    EXPECT_EQ(got, MakeRect(0, 0, 72, 40));
    lv6::GetMediaNaturalBounds(voice, got);
    EXPECT_EQ(got, MakeRect(0, 0, 160, 120));
    // No panorama track is ever found.
    EXPECT_EQ(lv6::MediaListAt(wide).DirectToScreen(), 0);
    // Measuring opens the movie and its file, and both have to be closed again by the time the
    // call returns.
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
    EXPECT_EQ(tbx::OpenFileCount(), 0);

    // The first frame into the current port, over the rectangle (the
    // controller is not asked to scale it, so it keeps its own size).
    lv6::DrawMediaInRect(wide, MakeRect(10, 20, 46, 40));
    // The point (28, 30) is the centre of the rectangle from (10, 20) to (46, 40). The grey check
    // at (150, 110) is far outside even the movie's own 72 by 40.
    EXPECT_EQ(Pixel(28, 30), tbx::FakeFrameColor(0));
    EXPECT_EQ(Pixel(150, 110), kGrey);
    Clear();
    lv6::DrawMediaPreview(wide, MakeRect(0, 0, 30, 30));
    EXPECT_EQ(Pixel(15, 15), tbx::FakeFrameColor(0));
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
}

TEST_F(MediaKindsTest, AMovieThatDoesNotOpenIs160By120) {
    // The file exists and can be opened, but its content is no movie, so the size falls back to
    // 160 by 120 just as it does for sound alone.
    const std::int16_t movie = AddMedia("Movie", lv6::kMediaMovie);
    PointAt(movie, dir.Write("clip.mov", "not a movie"));
    Rect got = MakeRect(7, 9, 7, 9);
    lv6::GetMediaNaturalBounds(movie, got);
    EXPECT_EQ(got, MakeRect(0, 0, 160, 120));
    EXPECT_EQ(lv6::MediaListAt(movie).DirectToScreen(), 0);
}

TEST_F(MediaKindsTest, DrawingIntoARectangle) {
    const std::int16_t image = AddMedia("Image", lv6::kMediaImage);
    PointAt(image, WritePicture("image.png", 10, 10, [](int h, int) { return h < 5 ? kRed : kBlue; }));
    // The 10 by 10 picture is stretched to 40 by 20, so the proportions are not kept here, unlike
    // in the previews. The two corner pixels show that neither side is mirrored or cut.
    lv6::DrawMediaInRect(image, MakeRect(20, 10, 60, 30));
    EXPECT_EQ(Painted(), MakeRect(20, 10, 60, 30));
    EXPECT_EQ(Pixel(20, 10), kRed);
    EXPECT_EQ(Pixel(59, 29), kBlue);

    // A strip at its own place, whole: the rectangle is not used.
    Clear();
    // A sixth of 60 is 10, so the change from red to blue falls between columns 9 and 10 if the
    // strip is drawn unscaled from the origin.
    const std::int16_t button = AddStrip("Button", lv6::kMediaButton, 60, 8);
    lv6::DrawMediaInRect(button, MakeRect(50, 50, 70, 70));
    EXPECT_EQ(Painted(), MakeRect(0, 0, 60, 8));
    EXPECT_EQ(Pixel(9, 0), kRed);
    EXPECT_EQ(Pixel(10, 0), kBlue);

    // Kinds drawn by nothing here.
    Clear();
    lv6::DrawMediaInRect(AddMedia("Sound", lv6::kMediaSound), MakeRect(0, 0, 50, 50));
    lv6::DrawMediaInRect(AddMedia("Text", lv6::kMediaText), MakeRect(0, 0, 50, 50));
    EXPECT_EQ(Painted().right, -1);
}

// A preview is scaled by the smaller ratio of cell to picture, at most 1, and then centred. The
// widening of very thin results to 5 pixels applies to images and animated images but not to
// sliders.
TEST_F(MediaKindsTest, PreviewsFitTheCellWithoutGrowing) {
    struct Case {
        const char* what;
        std::uint16_t kind;
        int width, height;
        Rect cell, expected;
    };
    const Case cases[] = {
        // 100 x 50 into 40 x 40: 40 x 20 centred.
        {"image scaled down", lv6::kMediaImage, 100, 50, MakeRect(10, 10, 50, 50), MakeRect(10, 20, 50, 40)},
        // Never enlarged.
        {"small image centred", lv6::kMediaImage, 10, 6, MakeRect(0, 0, 40, 40), MakeRect(15, 17, 25, 23)},
        // 120 x 3 into 40 x 40: 40 x 1 centred at 19, widened to 5 high.
        {"thin image widened to 5", lv6::kMediaImage, 120, 3, MakeRect(0, 0, 40, 40), MakeRect(0, 19, 40, 24)},
        {"thin animated image too", lv6::kMediaAnimatedImage, 120, 3, MakeRect(0, 0, 40, 40), MakeRect(0, 19, 40, 24)},
        // Sliders are not image previews: no minimum.
        {"thin slider", lv6::kMediaSlider, 120, 3, MakeRect(0, 0, 40, 40), MakeRect(0, 19, 40, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box is measured over the whole world, so what the previous case painted has to go
        // first.
        Clear();
        const std::int16_t m = AddMedia(c.what, c.kind);
        PointAt(m, WritePicture(std::string(c.what) + ".png", c.width, c.height, [](int, int) { return kRed; }));
        lv6::DrawMediaPreview(m, c.cell);
        EXPECT_EQ(Painted(), c.expected);
    }
}

TEST_F(MediaKindsTest, StripPreviewsShowTheFirstSixthOrTheWholeStrip) {
    // A button's first frame (red, 20 x 20) fills a 40 x 40 cell... never
    // enlarged: 20 x 20 centred.
    const std::int16_t button = AddStrip("Button", lv6::kMediaButton, 120, 20);
    lv6::DrawMediaPreview(button, MakeRect(0, 0, 40, 40));
    EXPECT_EQ(Painted(), MakeRect(10, 10, 30, 30));
    // The last pixel of the centred frame is still red, so nothing of the blue second frame was
    // taken along.
    EXPECT_EQ(Pixel(29, 29), kRed);
    // A dial shows its whole strip: 120 x 20 into 60 x 60, 60 x 10.
    Clear();
    const std::int16_t dial = AddStrip("Dial", lv6::kMediaDial, 120, 20);
    lv6::DrawMediaPreview(dial, MakeRect(0, 0, 60, 60));
    EXPECT_EQ(Painted(), MakeRect(0, 25, 60, 35));
    // The whole strip is shown at half size, so its red sixth covers columns 0 to 9 and the blue
    // part the other 50.
    EXPECT_EQ(Pixel(2, 30), kRed);
    EXPECT_EQ(Pixel(50, 30), kBlue);
}

TEST_F(MediaKindsTest, KindsWithoutAPictureShowTheirInterfacePicture) {
    const struct {
        std::uint16_t kind;
        const char* picture;
        std::uint32_t colour;
    } cases[] = {
        {lv6::kMediaText, "Tesk_Text_Media.pct", kRed},       {lv6::kMediaDocument, "Tesk_Text_Media.pct", kRed},
        {lv6::kMediaSound, "Tesk_Sound_Media.pct", kBlue},    {lv6::kMediaEffect, "Tesk_Effect_Media.pct", kGreen},
        {lv6::kMediaFilter, "Tesk_Filter_Media.pct", kWhite}, {lv6::kMediaDatabase, "Tesk_DBF_Media.pct", kBlack},
        {lv6::kMediaHtml, "Tesk_HTML_Media.pct", 0xFFFFFF00},
    };
    // All pictures are written before any preview is drawn. Text and document share one file, and
    // since both rows give it the same colour the second write changes nothing.
    for (const auto& c : cases) {
        const std::uint32_t colour = c.colour;
        WritePicture(std::string("bin/Modules/Interface/") + c.picture, 64, 32, [colour](int, int) { return colour; });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        Clear();
        // The media's own file plays no part.
        lv6::DrawMediaPreview(AddMedia("M", c.kind), MakeRect(10, 10, 42, 42));
        // 64 x 32 fitted into 32 x 32: 32 x 16, no 5-pixel rule needed.
        EXPECT_EQ(Painted(), MakeRect(10, 18, 42, 34));
        EXPECT_EQ(Pixel(20, 25), c.colour);
    }
    Clear();
    lv6::DrawMediaPreview(AddMedia("Sprite", lv6::kMediaSprite), MakeRect(10, 10, 42, 42));
    EXPECT_EQ(Painted().right, -1);
}

TEST_F(MediaKindsTest, FilePreviewResults) {
    // Needed for the sound file below, whose preview is this interface picture and not anything
    // from the file itself.
    WritePicture("bin/Modules/Interface/Tesk_Sound_Media.pct", 8, 8, [](int, int) { return kBlue; });
    const std::string png = WritePicture("photo.png", 20, 10, [](int, int) { return kRed; });
    // A picture under a name no table knows: found by its content.
    const std::string odd = WritePicture("photo.qqq", 20, 10, [](int, int) { return kRed; });
    const std::string sprite = dir.Write("actor.tsp", "sprite");
    const std::string sound = dir.Write("tune.wav", "RIFF");
    const std::string clip = dir.Write("clip.mpg", "not a picture");
    const Rect cell = MakeRect(0, 0, 40, 40);
    // File previews take a path in the player's native form, while the temp folder hands out host
    // paths.
    const auto native = [](const std::string& host) { return tbx::NativePathFromHost(host); };

    EXPECT_EQ(lv6::DrawFilePreview(native(png), cell, 1), 1);
    // Erased, the picture, then the frame in black.
    EXPECT_EQ(Pixel(20, 20), kRed);
    // The 20 by 10 picture is centred at (10, 15)-(30, 25), so (3, 3) shows the erased cell and
    // (20, 20) the picture.
    EXPECT_EQ(Pixel(3, 3), kWhite);
    EXPECT_EQ(Pixel(0, 0), kBlack);
    // The cell ends before 40, so the frame's last pixel is at 39 and the one at (40, 40) must
    // stay grey.
    EXPECT_EQ(Pixel(39, 39), kBlack);
    EXPECT_EQ(Pixel(40, 40), kGrey);

    Clear();
    EXPECT_EQ(lv6::DrawFilePreview(native(odd), cell, 1), 1);
    EXPECT_EQ(Pixel(20, 20), kRed);

    Clear();
    EXPECT_EQ(lv6::DrawFilePreview(native(sound), cell, 0), 1);
    // The 8 by 8 picture is not enlarged and covers 16 to 23 both ways, which includes the point
    // tested.
    EXPECT_EQ(Pixel(20, 20), kBlue);

    // Sprites have no preview: nothing drawn, not even erased.
    Clear();
    EXPECT_EQ(lv6::DrawFilePreview(native(sprite), cell, 0), 0);
    EXPECT_EQ(Painted().right, -1);

    // Not in the table and no picture: a movie preview would be needed.
    Clear();
    // The last argument decides the outcome for this file: with 1 the caller is told by a 2 that a
    // movie preview is wanted, with 0 the call finishes with the frame and returns 1.
    EXPECT_EQ(lv6::DrawFilePreview(native(clip), cell, 1), 2);
    EXPECT_EQ(Pixel(20, 20), kWhite);  // erased all the same
    Clear();
    EXPECT_EQ(lv6::DrawFilePreview(native(clip), cell, 0), 1);
    EXPECT_EQ(Pixel(0, 0), kBlack);

    // A path in a folder that does not exist: 1, nothing drawn.
    Clear();
    EXPECT_EQ(lv6::DrawFilePreview(native(dir / "no/such/photo.png"), cell, 0), 1);
    EXPECT_EQ(Painted().right, -1);
}

TEST_F(MediaKindsTest, PlaceholderIsAFramedCrossWithTheMediaName) {
    const std::int16_t media = AddMedia("Absent", lv6::kMediaImage);
    lv6::ObjectRecord* object = lv6::AddObjectRecord(0, MakeRect(0, 0, 10, 10), false, false);
    ASSERT_NE(object, nullptr);
    object->SetFrame(3);
    // AddObjectRecord returns the record and not its index, so the index is taken from the
    // scenario right after the add.
    const std::int16_t objectIndex = lv6::TheScenario.LastObjectIndex;
    // Sets black on white explicitly, so the colours expected below do not depend on what the port
    // was left with.
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    const Rect box = MakeRect(10, 10, 110, 90);

    lv6::DrawMediaPlaceholder(media, objectIndex, &box);
    // The frame inset by the object's frame width of 3.
    EXPECT_EQ(Pixel(12, 50), kGrey);
    EXPECT_EQ(Pixel(13, 50), kBlack);
    EXPECT_EQ(Pixel(106, 50), kBlack);
    EXPECT_EQ(Pixel(107, 50), kGrey);
    EXPECT_EQ(Pixel(60, 13), kBlack);
    // The diagonals (13,13)-(107,87) and (107,13)-(13,87), one pixel either way.
    const auto blackNear = [this](int h, int v) {
        return Pixel(h, v - 1) == kBlack || Pixel(h, v) == kBlack || Pixel(h, v + 1) == kBlack;
    };
    for (int h = 20; h <= 100; h += 20) {
        // The diagonal falls 74 rows over 94 columns. At h = 60 that is 13 + 47 * 74 / 94 = 50,
        // the middle of the box, where both lines meet.
        const int down = 13 + (h - 13) * 74 / 94;
        EXPECT_TRUE(blackNear(h, down)) << h;
        EXPECT_TRUE(blackNear(h, 87 - (h - 13) * 74 / 94)) << h;
    }
    // The area between the lines keeps its grey, so without the plain option the placeholder does
    // not erase its background.
    EXPECT_EQ(Pixel(60, 30), kGrey);
    // The name, bold, near the bottom left.
    bool nameDrawn = false;
    for (int v = 72; v < 87 && !nameDrawn; ++v)
        for (int h = 20; h < 50; ++h) nameDrawn |= Pixel(h, v) == kBlack;
    EXPECT_TRUE(nameDrawn);

    // An index of -1: nothing at all.
    Clear();
    // Either index being -1 is enough to stop the drawing, so both are tried with the other one
    // valid.
    lv6::DrawMediaPlaceholder(-1, objectIndex, &box);
    lv6::DrawMediaPlaceholder(media, -1, &box);
    EXPECT_EQ(Painted().right, -1);

    // With the plain placeholder option only an erase, even without indexes.
    lv6::PlayerSettings.Set(lv6::settings::PlainPlaceholders, std::uint8_t{1});
    // The plain form needs neither name nor frame width, which is why the indexes do not matter
    // here. It fills the whole box, without the inset.
    lv6::DrawMediaPlaceholder(-1, -1, &box);
    EXPECT_EQ(Painted(), box);
    EXPECT_EQ(Pixel(60, 50), kWhite);
}

TEST_F(MediaKindsTest, InUseByObjectsCommandsAndTheSkin) {
    const std::int16_t sound = AddMedia("Sound", lv6::kMediaSound);
    const std::int16_t effect = AddMedia("Effect", lv6::kMediaEffect);
    // Commands and objects refer to a media by id, so the ids (20 and 21 here) go into the
    // parameters and not the list indexes.
    const std::int32_t soundId = lv6::MediaListAt(sound).Id();
    const std::int32_t effectId = lv6::MediaListAt(effect).Id();
    struct Case {
        const char* what;
        std::int16_t media;
        std::uint16_t type;
        int param;  // 1-9
        std::int32_t value;
        bool inUse;
    };
    // Whether a parameter names a media depends on three things together: the command type, the
    // parameter's position and the kind of the media. Each true row has near misses that change
    // one of them, such as the sound id in param1 or param3 of type 9.
    const Case cases[] = {
        {"sound in param2 of type 9", sound, 9, 2, soundId, true},
        {"sound in param2 of type 10", sound, 10, 2, soundId, true},
        {"sound in param2 of type 11", sound, 11, 2, soundId, true},
        {"sound in param2 of a motion command", sound, 12, 2, soundId, false},
        {"sound in param1 of type 9", sound, 9, 1, soundId, false},
        {"sound in param3 of type 9", sound, 9, 3, soundId, false},
        {"effect in param4 of type 0", effect, 0, 4, effectId, true},
        {"effect in param4 of type 2", effect, 2, 4, effectId, true},
        {"effect in param3 of type 4", effect, 4, 3, effectId, true},
        {"effect in param3 of type 186", effect, 186, 3, effectId, true},
        {"effect in param3 of type 1", effect, 1, 3, effectId, false},
        {"effect in param4 of type 4", effect, 4, 4, effectId, false},
        {"effect named as a sound would be", effect, 9, 2, effectId, false},
        {"sound named as an effect would be", sound, 0, 4, soundId, false},
    };
    ASSERT_NE(lv6::AppendCommandRecord(lv6::CommandRecord()), nullptr);
    // Makes the appended record the last one at index 0, so the search sees a single command that
    // each case fills anew.
    lv6::TheScenario.LastCommandIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::CommandRecord& command = lv6::CommandListAt(0);
        // Without this a value from the case before could stay in another parameter and be found
        // there.
        command.Clear();
        command.SetType(c.type);
        command.SetParam(c.param, c.value);
        EXPECT_EQ(lv6::IsMediaInUse(c.media), c.inUse);
    }
    // With the command emptied nothing names the sound any more, so it counts as unused although
    // its record is still in the list.
    lv6::CommandListAt(0).Clear();
    EXPECT_FALSE(lv6::IsMediaInUse(sound));

    // Any kind is in use when an object shows it.
    const std::int16_t image = AddMedia("Image", lv6::kMediaImage);
    EXPECT_FALSE(lv6::IsMediaInUse(image));
    lv6::ObjectRecord* object = lv6::AddObjectRecord(0, MakeRect(0, 0, 10, 10), false, false);
    ASSERT_NE(object, nullptr);
    // The object needs no command to go with it: carrying the id of the media is enough.
    object->SetMediaId(lv6::MediaListAt(image).Id());
    EXPECT_TRUE(lv6::IsMediaInUse(image));
}

TEST_F(MediaKindsTest, FileSizeOfTheMedia) {
    const std::int16_t m = AddMedia("Data", lv6::kMediaText);
    PointAt(m, dir.Write("data.txt", std::string(1234, 'x')));
    std::int32_t size = -1;
    EXPECT_EQ(lv6::GetMediaFileSize(m, size), tbx::noErr);
    EXPECT_EQ(size, 1234);
    PointAt(m, dir / "gone.txt");
    // A missing file is reported both as the result and in LastOSError, which is shared state that
    // later calls may overwrite.
    EXPECT_EQ(lv6::GetMediaFileSize(m, size), tbx::fnfErr);
    EXPECT_EQ(lv6::LastOSError, tbx::fnfErr);
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

}  // namespace
}  // namespace media_kinds_test
