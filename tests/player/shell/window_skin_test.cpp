// The window skin: its picture loaded from a picture media (plain, or
// packed in either byte order), kept or cleared when a load fails, drawn
// into a scene opaque or once transparent, and the player window cut to
// its outline on the model host.

#include "player/shell/window_skin.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/data_folder.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/load_progress.h"
#include "player/shell/player_host.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "shell_fixture.h"
#include "support/player/packed_picture_writer.h"
#include "support/player/scenario_fixture.h"

namespace window_skin_test {
namespace {

using tbx::MakeRect;

// Colours are written as alpha, red, green, blue with full alpha, the form in which the helpers
// below return pixels.
constexpr std::uint32_t kKey = 0xFFFF00FF;  // magenta
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
// The magenta of kKey with 16 bits per channel, FF becoming FFFF. The two must stay the same
// colour, or the pictures would have no key-coloured pixels.
const tbx::RGBColor kKeyColor{0xFFFF, 0, 0xFFFF};

// Small and not square, so that exchanged sides would show in the bounds.
constexpr int kWidth = 20;
constexpr int kHeight = 10;

// The outline picture: five key-colour columns on the left, a key-colour
// hole at (10, 4), red elsewhere; the right-most column is red.
std::uint32_t Outline(int h, int v) {
    // The hole is a single pixel inside the red part, so it tests that the outline is followed
    // within the picture and not just along its edge.
    if (h < 5 || (h == 10 && v == 4)) return kKey;
    return kRed;
}
std::uint32_t AllKey(int, int) { return kKey; }
std::uint32_t AllBlue(int, int) { return kBlue; }

// The region of the outline picture's pixels that are not the key colour.
tbx::RgnHandle OutlineRegion() {
    // Right and bottom edges are exclusive, so the hole at 10,4 is the rectangle 10,4,11,5. The
    // caller owns the returned region and must dispose of it.
    tbx::RgnHandle region = tbx::NewRgn();
    tbx::RgnHandle part = tbx::NewRgn();
    tbx::SetRectRgn(region, 5, 0, kWidth, kHeight);
    tbx::SetRectRgn(part, 10, 4, 11, 5);
    tbx::DiffRgn(region, part, region);
    tbx::DisposeRgn(part);
    return region;
}

std::uint32_t SkinPixel(int h, int v) {
    // Returns 0 when no picture is loaded, which equals none of the colours above since they have
    // full alpha. The alpha byte is forced on otherwise, so that it plays no part in a comparison.
    const tbx::GWorldPtr world = lv6::GetWindowSkinOffscreen();
    if (!world) return 0;
    return tbx::ReadPixel(world->pixMap, h, v) | 0xFF000000u;
}

// Writes a width x height PNG of the pattern; its bytes.
std::vector<std::uint8_t> PngBytes(lv6test::TempDir& dir, const std::function<std::uint32_t(int, int)>& pattern,
                                   int width = kWidth, int height = kHeight) {
    tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, pattern(h, v));
    // Each call writes over the same source.png, which serves just to get the encoded bytes. Tests
    // store those bytes under the name they need.
    const std::string path = dir / "source.png";
    EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path, tbx::ImageFileFormat::Png),
              tbx::noErr);
    return lv6test::ReadFileBytes(path);
}

// The skin is global state, so it is reset on both sides of a test: before, to start without a
// picture, and after, to leave none behind.
class WindowSkinTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6::ResetWindowSkin();
    }
    void TearDown() override {
        lv6::ResetWindowSkin();
        lv6test::ScenarioTest::TearDown();
    }

    // A picture media of id 10 + its index whose file is the host path.
    std::uint16_t AddPictureMedia(const std::string& hostPath) {
        // LastMediaIndex is the index of the last record, so it is raised first and the new value
        // is the new slot.
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        m.Clear();
        m.SetId(static_cast<std::uint16_t>(10 + index));
        m.SetKind(lv6::kMediaImage);
        m.SetName("Skin" + std::to_string(index));
        m.SetVariableId(-1);
        tbx::FSSpec spec;
        // The result is not looked at, because one test passes a path with no file behind it; that
        // media must still be added so that the load itself can report the missing file.
        tbx::FSSpecFromHostPath(hostPath, spec);
        lv6::SetMediaFileSpec(index, spec);
        return m.Id();
    }
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // With the default name a repeated call rewrites the same file but adds a new media record, so
    // the returned id differs each time.
    std::uint16_t OutlineMedia(const std::string& name = "outline.png") {
        return AddPictureMedia(WriteBytes(name, PngBytes(dir, Outline)));
    }
    // Unpacking depends on two switches, the player setting and the media's own flag. Both are
    // turned on here, and the packed picture test turns each off in turn.
    static void PackedOn(std::uint16_t mediaId) {
        lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{1});
        lv6::MediaListAt(lv6::MediaIndexFromId(mediaId)).SetKeepExternal(1);
    }
    // Sets the fields directly and leaves the picture and its media id alone. It has to be called
    // again after anything that clears the skin, since clearing also drops the enabled flag and
    // the key colour.
    static void Enable(std::uint8_t titleBar = 0) {
        lv6::WindowSkin.enabled = 1;
        lv6::WindowSkin.titleBar = titleBar;
        lv6::WindowSkin.keyColor = kKeyColor;
    }
    // The four pixels are chosen to catch a shifted or scaled picture: the left edge, the hole,
    // its red neighbour and the far corner.
    static void ExpectOutlineLoaded(std::uint16_t mediaId) {
        ASSERT_TRUE(lv6::HasWindowSkin());
        EXPECT_EQ(lv6::GetWindowSkinBounds(), MakeRect(0, 0, kWidth, kHeight));
        EXPECT_EQ(lv6::GetWindowSkinMediaId(), mediaId);
        EXPECT_EQ(SkinPixel(0, 0), kKey);
        EXPECT_EQ(SkinPixel(10, 4), kKey);
        EXPECT_EQ(SkinPixel(9, 4), kRed);
        EXPECT_EQ(SkinPixel(kWidth - 1, kHeight - 1), kRed);
    }
};

// --- Loading ------------------------------------------------------------------

TEST_F(WindowSkinTest, APngLoadsAtItsNaturalBoundsAndReloadRefreshesTheWindows) {
    const std::uint16_t id = OutlineMedia();
    EXPECT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
    ExpectOutlineLoaded(id);

    // The file changed under the media: a reload takes the new picture and
    // refreshes the stage, its window and the inspector palette.
    WriteBytes("outline.png", PngBytes(dir, AllBlue, 8, 6));
    // Drops the calls recorded so far, so those counted below come from the reload alone.
    seams.Clear();
    // Takes no id: the media remembered from the load is read again, and the bounds follow the new
    // 8 by 6 picture.
    EXPECT_EQ(lv6::ReloadWindowSkin(), tbx::noErr);
    EXPECT_EQ(lv6::GetWindowSkinBounds(), MakeRect(0, 0, 8, 6));
    EXPECT_EQ(SkinPixel(0, 0), kBlue);
    // One refresh and not several; its bits are 8 and 4 in a single call.
    EXPECT_EQ(seams.CallsStartingWith("UpdateSceneWindow"), std::vector<std::string>{"UpdateSceneWindow 12"});
    EXPECT_EQ(seams.CallsStartingWith("RedrawPaletteRect").size(), 1u);
    EXPECT_EQ(seams.CallsStartingWith("RedrawPaletteRect").at(0).back(), '1');
    // Every way out of a load has to close its file, so this count is checked after successes and
    // failures alike.
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

TEST_F(WindowSkinTest, PackedPicturesInBothByteOrdersThroughTheMediaReader) {
    // The same PNG is wrapped in each case, so all four must give the very picture that a plain
    // load gives.
    const std::vector<std::uint8_t> png = PngBytes(dir, Outline);
    struct Case {
        // The byte order and the packed length vary separately. With 40 packed bytes the rest of
        // the PNG follows unpacked, and the reader has to join the two parts.
        const char* what;
        bool bigEndian;
        std::size_t packed;
    };
    const Case cases[] = {
        {"little-endian, all packed", false, png.size()},
        {"big-endian, all packed", true, png.size()},
        {"little-endian, with a plain tail", false, 40},
        {"big-endian, with a plain tail", true, 40},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the picture of the case before could pass for a successful load.
        lv6::ResetWindowSkin();
        lv6test::PackedPictureOptions options;
        options.bigEndian = c.bigEndian;
        options.packedBytes = c.packed;
        const std::string path = dir / ("packed" + std::to_string(++n) + ".pct");
        ASSERT_TRUE(lv6test::WritePackedPicture(path, png, options));
        const std::uint16_t id = AddPictureMedia(path);
        PackedOn(id);
        EXPECT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
        ExpectOutlineLoaded(id);
        EXPECT_EQ(tbx::OpenFileCount(), 0);
    }

    // The media's packed flag or the setting off: the file goes to the
    // importer as it is, which cannot read it, and the skin is cleared.
    const std::string path = dir / "packed_flag_off.pct";
    ASSERT_TRUE(lv6test::WritePackedPicture(path, png));
    const std::uint16_t flagOff = AddPictureMedia(path);
    PackedOn(flagOff);
    // Only the media's flag is turned off here and the setting stays on; below it is the other way
    // round. Either one off is enough to keep the file from being unpacked.
    lv6::MediaListAt(lv6::MediaIndexFromId(flagOff)).SetKeepExternal(0);
    EXPECT_EQ(lv6::LoadWindowSkin(flagOff), tbx::cantFindHandler);
    EXPECT_FALSE(lv6::HasWindowSkin());
    // A second media for the same file, since the first has its flag turned off.
    const std::uint16_t settingOff = AddPictureMedia(path);
    PackedOn(settingOff);
    lv6::PlayerSettings.Set(lv6::settings::PackedMediaPictures, std::uint8_t{0});
    EXPECT_EQ(lv6::LoadWindowSkin(settingOff), tbx::cantFindHandler);
    EXPECT_FALSE(lv6::HasWindowSkin());
}

// Both switches are on but the file is an ordinary PNG, so the choice to unpack depends on the
// file's content as well.
TEST_F(WindowSkinTest, AFileOfAnotherMagicIsAPlainPictureEvenWhenPacked) {
    const std::uint16_t id = OutlineMedia();
    PackedOn(id);
    EXPECT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
    ExpectOutlineLoaded(id);
    EXPECT_EQ(tbx::OpenFileCount(), 0);
}

TEST_F(WindowSkinTest, TheFileIsThePartBeforeTheSeparatorWhateverFollows) {
    const std::uint16_t id = OutlineMedia();
    lv6::MediaRecord& media = lv6::MediaListAt(lv6::MediaIndexFromId(id));
    std::string filePart;
    std::string internetPart;
    // Gets the file part of the location that AddPictureMedia stored, so the variants below differ
    // just in what follows it.
    lv6::SplitMediaLocation(media.Location(), filePart, internetPart);
    const std::string locations[] = {
        filePart + "###",
        filePart + "###http://example.org/skins/outline.png",
        filePart,
    };
    // An empty second part, a web address after the separator, and no separator at all must all
    // lead to the same file.
    for (const std::string& location : locations) {
        SCOPED_TRACE(location);
        lv6::ResetWindowSkin();
        media.SetLocation(location);
        EXPECT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
        ExpectOutlineLoaded(id);
    }
    // Shorter than the separator: no file, the skin cleared.
    media.SetLocation("ab");
    // Two characters cannot hold the three of the separator. The error code is left open; what
    // counts is that the load fails and the skin goes.
    EXPECT_NE(lv6::LoadWindowSkin(id), tbx::noErr);
    EXPECT_FALSE(lv6::HasWindowSkin());
}

// An id that names no media is not an error: the load reports noErr and leaves picture, id and
// enabled flag as they were. A media whose file cannot be read is treated differently and clears
// the skin.
TEST_F(WindowSkinTest, AMissingMediaChangesNothing) {
    const std::uint16_t id = OutlineMedia();
    Enable();
    ASSERT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
    // The one media here has an id of 10 or more, and none of these three matches it.
    for (const std::uint16_t missing : {std::uint16_t{0}, std::uint16_t{77}, lv6::kNoId}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(lv6::LoadWindowSkin(missing), tbx::noErr);
        ExpectOutlineLoaded(id);
        EXPECT_TRUE(lv6::IsWindowSkinEnabled());
    }
    // A skin id naming no media is stored as none; a reload then does
    // nothing at all.
    lv6::SetWindowSkinMediaId(77);
    // The picture stays loaded although its id is now none, so the reload has nothing to load from
    // and must return without a single refresh call.
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), lv6::kNoId);
    seams.Clear();
    EXPECT_EQ(lv6::ReloadWindowSkin(), tbx::noErr);
    EXPECT_TRUE(lv6::HasWindowSkin());
    EXPECT_TRUE(seams.calls.empty());
}

TEST_F(WindowSkinTest, AFileThatCannotBeReadClearsTheSkinButNotTheTitleBar) {
    struct Case {
        const char* what;
        std::string path;
        tbx::OSErr result;
    };
    // The last file holds eight bytes with zeros among them, so its length is given explicitly; a
    // plain string would end at the first zero.
    const Case cases[] = {
        {"missing file", dir / "nowhere.png", tbx::fnfErr},
        {"not a picture", dir.Write("garbage.png", "not a picture at all"), tbx::cantFindHandler},
        {"too short for a packed header", dir.Write("cut.pct", std::string("ClVd\1\0\0\0", 8)), tbx::cantFindHandler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a good, enabled skin, because the failed load of the case before
        // cleared it.
        const std::uint16_t good = OutlineMedia();
        Enable(1);
        ASSERT_EQ(lv6::LoadWindowSkin(good), tbx::noErr);
        const std::uint16_t bad = AddPictureMedia(c.path);
        // Packing is on for all three files, so the short one is looked at for a packed header and
        // then fails as a plain picture.
        PackedOn(bad);
        EXPECT_EQ(lv6::LoadWindowSkin(bad), c.result);
        EXPECT_FALSE(lv6::HasWindowSkin());
        EXPECT_EQ(lv6::GetWindowSkinOffscreen(), nullptr);
        EXPECT_EQ(lv6::GetWindowSkinBounds(), tbx::Rect{});
        EXPECT_EQ(lv6::GetWindowSkinMediaId(), lv6::kNoId);
        EXPECT_FALSE(lv6::IsWindowSkinEnabled());
        // Black is the cleared state of the key colour. The title bar flag set by Enable(1) is the
        // one field that outlives the clearing.
        EXPECT_EQ(lv6::GetWindowSkinKeyColor(), (tbx::RGBColor{0, 0, 0}));
        EXPECT_TRUE(lv6::HasWindowTitleBar());
        EXPECT_EQ(tbx::OpenFileCount(), 0);
    }
}

// A packed file whose sizes do not fit is handled unlike an unreadable one: the load reports noErr
// and keeps the earlier picture, enabled flag and key colour. A caller therefore cannot learn from
// the result that nothing new was loaded.
TEST_F(WindowSkinTest, PackedFilesWhoseSizesDoNotHoldKeepThePreviousPicture) {
    // The rejected files hold an all-blue picture, so any part of it that got through would show
    // against the outline's magenta and red.
    const std::vector<std::uint8_t> png = PngBytes(dir, AllBlue);
    // The length of the written file less 16 bytes. One more than this is the smallest packed size
    // that runs past the end of the file.
    const std::uint32_t wholeBlock = static_cast<std::uint32_t>(lv6test::PackedPictureBytes(png).size() - 16);
    const std::uint32_t pictureSize = static_cast<std::uint32_t>(png.size());
    using Options = lv6test::PackedPictureOptions;
    // Starts from default options and applies a change, so each case states just the fields that
    // differ from a good file.
    const auto with = [](const std::function<void(Options&)>& set) {
        Options o;
        set(o);
        return o;
    };
    struct Case {
        const char* what;
        Options options;
    };
    // The sizes are wrong by as little as one byte where possible: a total of 39 is below the 40
    // bytes unpacked, and pictureSize + 1 asks for one byte more than the tail has. The two huge
    // values test that adding sizes does not wrap round to something that seems to fit.
    const Case cases[] = {
        {"packed size past the end of the file", with([](Options& o) { o.packedBytes = 40; o.packedSize = 1u << 30; })},
        {"packed size one past the file", with([&](Options& o) { o.packedSize = wholeBlock + 1; })},
        {"more unpacked than the total", with([](Options& o) { o.packedBytes = 40; o.totalSize = 39; })},
        {"total past the tail", with([&](Options& o) { o.bigEndian = true; o.packedBytes = 40; o.totalSize = pictureSize + 1; })},
        {"huge total", with([](Options& o) { o.packedBytes = 40; o.totalSize = 0xFFFFFFF0u; })},
        {"tail cut short", with([](Options& o) { o.packedBytes = 40; o.cutFromEnd = 1; })},
        {"block cut inside", with([](Options& o) { o.packedSize = 20; })},
    };
    // Loaded once, before the loop, since it has to survive all the cases in a row.
    const std::uint16_t good = OutlineMedia();
    Enable(1);
    ASSERT_EQ(lv6::LoadWindowSkin(good), tbx::noErr);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / ("bad" + std::to_string(++n) + ".pct");
        // Writing a damaged file must itself succeed, or the load would fail for a missing file
        // and test something else.
        ASSERT_TRUE(lv6test::WritePackedPicture(path, png, c.options));
        const std::uint16_t bad = AddPictureMedia(path);
        PackedOn(bad);
        EXPECT_EQ(lv6::LoadWindowSkin(bad), tbx::noErr);
        ASSERT_TRUE(lv6::HasWindowSkin());
        EXPECT_EQ(lv6::GetWindowSkinBounds(), MakeRect(0, 0, kWidth, kHeight));
        EXPECT_EQ(SkinPixel(0, 0), kKey);
        EXPECT_EQ(SkinPixel(kWidth - 1, 0), kRed);
        EXPECT_TRUE(lv6::IsWindowSkinEnabled());
        EXPECT_EQ(lv6::GetWindowSkinKeyColor(), kKeyColor);
        EXPECT_EQ(tbx::OpenFileCount(), 0);
    }
}

// There are two levels of clearing. DisposeSkinPicture drops the picture and its bounds but keeps
// the flag and the media id, so the same skin can be loaded again; ClearWindowSkin forgets those
// and the key colour too. Neither touches the title bar.
TEST_F(WindowSkinTest, ClearingKeepsTheTitleBar) {
    const std::uint16_t id = OutlineMedia();
    Enable(1);
    ASSERT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
    lv6::DisposeSkinPicture();
    EXPECT_FALSE(lv6::HasWindowSkin());
    EXPECT_EQ(lv6::GetWindowSkinBounds(), tbx::Rect{});
    EXPECT_TRUE(lv6::IsWindowSkinEnabled());
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), id);

    ASSERT_EQ(lv6::LoadWindowSkin(id), tbx::noErr);
    lv6::ClearWindowSkin();
    EXPECT_FALSE(lv6::HasWindowSkin());
    EXPECT_FALSE(lv6::IsWindowSkinEnabled());
    EXPECT_EQ(lv6::GetWindowSkinMediaId(), lv6::kNoId);
    EXPECT_EQ(lv6::GetWindowSkinKeyColor(), (tbx::RGBColor{0, 0, 0}));
    EXPECT_TRUE(lv6::HasWindowTitleBar());
}

// --- Drawing ------------------------------------------------------------------

class WindowSkinDrawingTest : public WindowSkinTest {
protected:
    // Green does not occur in the picture, so a pixel that is still green was not drawn.
    void SetUp() override {
        WindowSkinTest::SetUp();
        ASSERT_TRUE(scene.valid());
        Fill(kGreen);
    }
    void Fill(std::uint32_t argb) {
        for (int v = 0; v < 2 * kHeight; ++v)
            for (int h = 0; h < 2 * kWidth; ++h) tbx::WritePixel(scene.pixels(), h, v, argb);
    }
    // Twice the picture's size: each picture pixel covers 2 x 2.
    void Draw(bool editView) {
        // At twice the size, scene pixel h,v shows picture pixel h / 2, v / 2 with fractions
        // dropped, which is how the positions in the tests are found.
        const tbx::Rect all = MakeRect(0, 0, 2 * kWidth, 2 * kHeight);
        if (editView)
            lv6::DrawWindowSkinInEditView(scene.get(), all);
        else
            lv6::DrawWindowSkin(scene.get(), all);
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(scene.pixels(), h, v) | 0xFF000000u; }

    tbx::ScopedGWorld scene{MakeRect(0, 0, 2 * kWidth, 2 * kHeight), 32};
};

// DrawWindowSkinInEditView makes one draw transparent and leaves no trace. The steps alternate the
// two calls to show that a plain draw afterwards copies the key colour again.
TEST_F(WindowSkinDrawingTest, TheSkinIsScaledIntoTheRectangleAndTransparentOnlyOnceInTheEditView) {
    ASSERT_EQ(lv6::LoadWindowSkin(OutlineMedia()), tbx::noErr);
    Enable();
    struct Step {
        const char* what;
        bool editView;
        bool transparent;
    };
    const Step steps[] = {
        {"a plain draw copies", false, false},
        {"the edit view's draw leaves the key colour out", true, true},
        {"the next plain draw copies again", false, false},
        {"so does another after it", false, false},
        {"the edit view again", true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Painting the scene anew keeps the pixels of the step before from being taken for this
        // one's.
        Fill(kGreen);
        Draw(s.editView);
        const std::uint32_t keyed = s.transparent ? kGreen : kKey;
        // Scene 1,1 is picture 0,0, and 9,19 is picture 4,9, the last key-coloured column. The red
        // checks sit right beside: 10,0 is picture 5,0, the first red column.
        EXPECT_EQ(At(1, 1), keyed);
        EXPECT_EQ(At(9, 19), keyed);
        EXPECT_EQ(At(20, 8), keyed);  // the hole, picture (10, 4)
        EXPECT_EQ(At(21, 9), keyed);
        EXPECT_EQ(At(19, 9), kRed);   // picture (9, 4)
        EXPECT_EQ(At(10, 0), kRed);
        EXPECT_EQ(At(2 * kWidth - 1, 2 * kHeight - 1), kRed);
    }

    // A skin not enabled is opaque in the edit view too; the world's back
    // colour is its own again after a transparent draw.
    lv6::WindowSkin.enabled = 0;
    // The transparent draw needs the enabled flag as well as the edit view, so with it off the
    // magenta is copied.
    Fill(kGreen);
    Draw(true);
    EXPECT_EQ(At(1, 1), kKey);
    lv6::WindowSkin.enabled = 1;
    Draw(true);
    // GetBackColor reads the current world, so the scene is made current for one call and the
    // former world is put back before the check.
    tbx::GWorldPtr saved = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&saved, &device);
    tbx::SetGWorld(scene.get(), nullptr);
    tbx::RGBColor back{};
    tbx::GetBackColor(&back);
    tbx::SetGWorld(saved, device);
    EXPECT_EQ(back, (tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
}

// The edit view's request for transparency must not wait for a picture. If it did, the first plain
// draw after a load would leave the key colour out.
TEST_F(WindowSkinDrawingTest, ARequestMadeWithoutAPictureIsDroppedByTheNextDraw) {
    Enable();
    Draw(true);
    EXPECT_EQ(At(1, 1), kGreen);  // nothing drawn
    ASSERT_EQ(lv6::LoadWindowSkin(OutlineMedia()), tbx::noErr);
    // The skin must be enabled for the last check to mean anything: a disabled skin is drawn
    // opaque in any case.
    Enable();
    Draw(false);
    EXPECT_EQ(At(1, 1), kKey);
}

// --- The window cut to the skin ------------------------------------------------

tbx::LRESULT SkinWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

// The host windows and their classes are global, so each test starts from a reset and registers
// its own class.
class WindowSkinCutTest : public WindowSkinTest {
protected:
    void SetUp() override {
        WindowSkinTest::SetUp();
        tbx::ResetHostWindows();
        tbx::WindowClass c;
        c.name = "Skin Test Window";
        c.procedure = &SkinWindowProc;
        ASSERT_TRUE(tbx::RegisterWindowClass(c));
    }
    void TearDown() override {
        tbx::ResetHostWindows();
        WindowSkinTest::TearDown();
    }
    static tbx::HWND Captioned() {
        // The size given is that of the outer window, so 2 and 20 pixels are added to the
        // picture's size for the frame.
        return tbx::CreateHostWindow(0, "Skin Test Window", "Player",
                                     tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX | tbx::WS_CLIPCHILDREN |
                                         tbx::WS_VISIBLE,
                                     100, 80, 2 + kWidth, 20 + kHeight, nullptr);
    }
    // A window with no shape set yields an empty region, so comparing with a new, empty region
    // asks whether the window is uncut.
    static bool ShapeIs(tbx::HWND window, tbx::RgnHandle expected) {
        tbx::RgnHandle shape = tbx::NewRgn();
        tbx::GetHostWindowRegion(window, shape);
        const bool same = tbx::EqualRgn(shape, expected);
        tbx::DisposeRgn(shape);
        return same;
    }
};

TEST_F(WindowSkinCutTest, ACaptionedWindowLosesItsFrameAndIsCutToTheOutline) {
    const tbx::HWND window = Captioned();
    ASSERT_NE(window, nullptr);
    // Taken before any cut, as the place on the screen that the scene must keep once the frame is
    // gone.
    const tbx::Rect client = tbx::GetHostClientScreenRect(window);

    // Not enabled, or nothing loaded: the window stays as it is.
    ASSERT_EQ(lv6::LoadWindowSkin(OutlineMedia()), tbx::noErr);
    // A picture is loaded but the skin is not enabled; next the skin is enabled but has no
    // picture. Either way the cut must return false and leave both style and shape alone.
    EXPECT_FALSE(lv6::CutWindowToSkin(window));
    lv6::DisposeSkinPicture();
    Enable();
    EXPECT_FALSE(lv6::CutWindowToSkin(window));
    EXPECT_TRUE(tbx::HostWindowStyle(window) & tbx::WS_CAPTION);
    tbx::RgnHandle none = tbx::NewRgn();
    EXPECT_TRUE(ShapeIs(window, none));

    ASSERT_EQ(lv6::LoadWindowSkin(OutlineMedia("outline2.png")), tbx::noErr);
    Enable();
    EXPECT_TRUE(lv6::CutWindowToSkin(window));
    // The caption, system menu and minimize bits go and the popup bit comes, while bits that have
    // nothing to do with the frame, such as WS_CLIPCHILDREN, must stay.
    const std::uint32_t style = tbx::HostWindowStyle(window);
    EXPECT_TRUE(style & tbx::WS_POPUP);
    EXPECT_EQ(style & (tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_MINIMIZEBOX), 0u);
    EXPECT_TRUE(style & tbx::WS_CLIPCHILDREN);
    EXPECT_TRUE(tbx::IsHostWindowVisible(window));
    // The scene stays where it was on the screen; the frame is gone.
    EXPECT_EQ(tbx::GetHostClientScreenRect(window), client);
    // Outer rectangle and client area are now the same, which is how the missing frame shows.
    EXPECT_EQ(tbx::GetHostWindowRect(window), client);
    tbx::RgnHandle outline = OutlineRegion();
    EXPECT_TRUE(ShapeIs(window, outline));
    // The whole client area is marked for redrawing, since what the window shows changes with its
    // shape.
    EXPECT_EQ(tbx::HostUpdateBounds(window), tbx::GetHostClientRect(window));

    // Another skin later: the window is cut again. A picture all of the key
    // colour gives the whole rectangle back.
    ASSERT_EQ(lv6::LoadWindowSkin(AddPictureMedia(WriteBytes("all_key.png", PngBytes(dir, AllKey)))), tbx::noErr);
    // With no pixel outside the key colour the outline is empty. The cut still reports true, but
    // it removes the shape, because an empty one would hide the window altogether.
    Enable();
    EXPECT_TRUE(lv6::CutWindowToSkin(window));
    EXPECT_TRUE(ShapeIs(window, none));
    EXPECT_EQ(tbx::GetHostClientScreenRect(window), client);
    tbx::DisposeRgn(outline);
    tbx::DisposeRgn(none);
}

TEST_F(WindowSkinCutTest, TheOutlineLeavesOutTheBottomRowsAskedFor) {
    ASSERT_EQ(lv6::LoadWindowSkin(OutlineMedia()), tbx::noErr);
    tbx::RgnHandle shape = tbx::NewRgn();
    // Of the ten rows the last 6 are left out, so rows 0 to 3 remain. The hole lies in row 4 and
    // is cut off as well, leaving the plain rectangle 5,0,20,4.
    ASSERT_TRUE(lv6::BuildRegionFromPicture(lv6::GetWindowSkinOffscreen(), kKeyColor, 6, shape));
    tbx::RgnHandle expected = OutlineRegion();
    tbx::RgnHandle top = tbx::NewRgn();
    tbx::SetRectRgn(top, 0, 0, kWidth, kHeight - 6);
    // The expected region is cut down by intersection, with the same region as source and result.
    tbx::SectRgn(expected, top, expected);
    EXPECT_TRUE(tbx::EqualRgn(shape, expected));
    EXPECT_EQ(tbx::RegionBounds(shape), MakeRect(5, 0, kWidth, kHeight - 6));
    tbx::DisposeRgn(shape);
    tbx::DisposeRgn(expected);
    tbx::DisposeRgn(top);
}

// --- The player window ----------------------------------------------------------

// The shell's skin services as the program installs them.
class SkinShellServices final : public lv6::PlayerShellServices {
public:
    // The lv6 qualifier is needed in these three methods: without it the name would find the
    // method itself, which would then call itself without end.
    bool HasWindowSkin() override { return lv6::HasWindowSkin(); }
    void ReloadWindowSkin() override { lv6::ReloadWindowSkin(); }
    void ClearWindowSkin() override { lv6::ClearWindowSkin(); }
};

class PlayerWindowSkinTest : public lv6test::ShellTest {
protected:
    // The hook captures locals of the test body and the shell services object is one of them, so
    // both pointers are taken out first, before the rest is torn down.
    void TearDown() override {
        lv6::SetMessageLoopTurnHook(nullptr);
        lv6::SetPlayerShell(nullptr);
        lv6::ResetWindowSkin();
        ShellTest::TearDown();
    }
};

// Runs the whole path: a scenario naming a skin is written and read, the picture is loaded while
// media are relinked, and PlayerMain makes the window. The results are taken inside the message
// loop, while the window exists.
TEST_F(PlayerWindowSkinTest, ThePlayerWindowIsMadeFramelessAndCutToTheSkinLoadedWithTheScenario) {
    lv6::ResetWindowSkin();
    const std::vector<std::uint8_t> png = PngBytes(dir, Outline);
    const std::string picture = dir.Write("skin.png", std::string(png.begin(), png.end()));

    auto s = lv6test::OneScreenScenario(kWidth, kHeight, 0x808080);
    lv6test::TestMedia media;
    media.name = "Skin";
    // This id ties the parts together: the skin's mediaId below, and the lookup that gives the
    // media its file.
    media.id = 5;
    media.kind = lv6::kMediaImage;
    s.media = {media};
    // Asks for a title bar as well, so that the checks at the end show which of the two wins.
    s.skin.titleBar = 1;
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = lv6test::WideColor(0xFF00FF);
    s.skin.mediaId = 5;
    const std::string path = WriteScenario("skin.lvp", s);
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
    lv6::NewScenario(false);
    ASSERT_TRUE(lv6::ReadPackedScenario(spec));
    lv6::PlayerMode = 1;
    tbx::FSSpec pictureSpec;
    tbx::FSSpecFromHostPath(picture, pictureSpec);
    // The media record came from the scenario with a name and an id; its picture file is set here,
    // before the relink needs it.
    lv6::SetMediaFileSpec(lv6::MediaIndexFromId(5), pictureSpec);
    ASSERT_EQ(lv6::GetWindowSkinMediaId(), 5);
    // Reading the scenario brings in the skin's settings but not its picture, so the load seen
    // below belongs to the relink.
    ASSERT_FALSE(lv6::HasWindowSkin());

    SkinShellServices skinShell;
    // Has to come before the relink, which reaches the skin through these services.
    lv6::SetPlayerShell(&skinShell);
    lv6::RelinkMediaToDataFolder();
    ASSERT_TRUE(lv6::HasWindowSkin());

    std::uint32_t style = 0;
    bool cut = false;
    tbx::RgnHandle shape = tbx::NewRgn();
    int turn = 0;
    lv6::SetMessageLoopTurnHook([&] {
        // A way out if the first close does not end the loop: after 100 turns another close is
        // posted on each turn, so the test cannot hang on that account.
        if (++turn > 100) tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        if (turn != 1) return;
        // The style is read before this hook makes its own cut, so it shows the window as the
        // player set it up and not as changed here.
        style = tbx::HostWindowStyle(lv6::ExecHostWindow);
        cut = lv6::CutWindowToSkin(lv6::ExecHostWindow);
        tbx::GetHostWindowRegion(lv6::ExecHostWindow, shape);
        tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
    });
    // Returns once the loop has ended on the posted close, so the values captured by the hook are
    // complete when they are checked.
    lv6::PlayerMain(lv6::PlayerMainOptions{});
    // The title bar asked for gives way to the skin.
    EXPECT_TRUE(style & tbx::WS_POPUP);
    EXPECT_EQ(style & tbx::WS_CAPTION, 0u);
    EXPECT_TRUE(cut);
    tbx::RgnHandle outline = OutlineRegion();
    EXPECT_TRUE(tbx::EqualRgn(shape, outline));
    tbx::DisposeRgn(outline);
    tbx::DisposeRgn(shape);
}

}  // namespace
}  // namespace window_skin_test
