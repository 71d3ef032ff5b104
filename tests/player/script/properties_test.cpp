/*
 * Checks how a dotted name such as "Box.width" is read inside an expression. Read tells a value,
 * an unknown word and a refused property apart, while Eval works out the whole expression and
 * gives 0 for a name it cannot read. Bounds and media come from the object record, and states such
 * as scale, shown and playing from its instance, so an object needs an instance to be found at
 * all. Tests therefore change one record or the other and ask again.
 */
#include <gtest/gtest.h>

#include <string>

#include "expressions_fixture.h"
#include "player/model/media_records.h"
#include "player/runtime/loaded_media.h"
#include "player/script/properties.h"

namespace properties_test {
namespace {

using lv6test::ExpressionsTest;

class PropertiesTest : public ExpressionsTest {
protected:
    void SetUp() override {
        ExpressionsTest::SetUp();
        screen = AddCurrentScreen("Main");
        box = AddObject(screen, "Box");
        lv6::ObjectListAt(box).SetBounds(tbx::Rect{10, 20, 110, 220});  // top, left, bottom, right
        clip = AddObject(screen, "Clip");
        // This object gets no instance in SetUp, so it is known to the scenario but not on the
        // screen.
        hidden = AddObject(screen, "Hidden");
        boxInstance = AddInstance(box);
        clipInstance = AddInstance(clip);
    }
    void TearDown() override {
        // Loaded media is global, and one test fills a slot by hand, so the table is emptied
        // before the base fixture goes.
        lv6::ResetLoadedMedia();
        ExpressionsTest::TearDown();
    }
    static lv6::MediaRecord& AddMedia(std::uint16_t id, std::uint16_t kind, std::string_view name) {
        // LastMediaIndex names the last record in use, so it is raised first and the new record
        // cleared before it is filled. The reference returned lets a test set further fields.
        lv6::MediaRecord& m = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        m.Clear();
        m.SetId(id);
        m.SetKind(kind);
        m.SetName(name);
        return m;
    }
    static lv6::PropertyRead Read(std::string_view text, double& value) { return lv6::ReadProperty(text, value); }

    std::uint16_t screen = 0;
    std::int16_t box = -1, clip = -1, hidden = -1, boxInstance = -1, clipInstance = -1;
};

TEST_F(PropertiesTest, GeometryOfAShownObject) {
    struct Case {
        const char* text;
        // With left 20, right 220, top 10 and bottom 110, the width is 200, the height 100, and
        // the centres are (20 + 220) / 2 = 120 and (10 + 110) / 2 = 60.
        double value;
    } cases[] = {{"Box.width", 200},   {"Box.height", 100}, {"Box.hCenter", 120}, {"Box.vCenter", 60},
                 {"box.LEFT", 20},     {"Box.top", 10},     {"Box.right", 220},   {"Box.bottom", 110},
                 {"Box.type", 15},     {"Box.zoom", 100},   {"Box.angle", 0},     {"Box.scrollH", 0},
                 {"Box.vertexCount", 0}, {"Box.rposx", 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(Eval(k.text), k.value) << k.text;
    }
    lv6::TheInstanceList.Items()[boxInstance].scale = 50;
    lv6::TheInstanceList.Items()[boxInstance].shown = 1;
    EXPECT_EQ(Eval("Box.zoom"), 50);
    EXPECT_EQ(Eval("Box.shown"), 1);
    EXPECT_EQ(Eval("Box.width + Box.hCenter"), 320);
}

TEST_F(PropertiesTest, AnObjectNotOnTheScreenIsNoName) {
    double value = -1;
    EXPECT_EQ(Read("Hidden.left", value), lv6::PropertyRead::none);
    std::string text = "Hidden.left";
    EXPECT_FALSE(lv6::EvalName(text, value));
    EXPECT_EQ(Eval("Hidden.left"), 0);
}

TEST_F(PropertiesTest, MySelfAndObjectNumbers) {
    lv6::ObjectListAt(hidden).SetBounds(tbx::Rect{5, 6, 7, 8});
    AddInstance(hidden);  // object index 2, now shown
    // MySelf stands for the object whose script is running, given by its object index.
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(clip));
    lv6::ObjectListAt(clip).SetBounds(tbx::Rect{30, 40, 50, 60});
    EXPECT_EQ(Eval("MySelf.top"), 30);
    // Blanks go first: "ObjectNumber 2.left" reads "ObjectNumber2.left",
    // whose one skipped character is the 2, so object 0.
    EXPECT_EQ(Eval("ObjectNumber 2.left"), 20);
    // Here the underscore is the one character skipped, so the 2 is read as the index and the left
    // edge of "Hidden" comes back.
    EXPECT_EQ(Eval("ObjectNumber_2.left"), 6);
}

TEST_F(PropertiesTest, MediaKindsDecideWhatIsRefused) {
    // Film has id 3 and kind 4, Song id 4 and kind 3, so mixing up id and kind would change the
    // answers below.
    AddMedia(3, 4, "Film");
    AddMedia(4, 3, "Song").SetDirectToScreen(1);
    lv6::ObjectListAt(clip).SetMediaId(3);
    double value = -1;
    EXPECT_EQ(Read("Clip.isBusy", value), lv6::PropertyRead::value);
    EXPECT_EQ(value, 0);
    lv6::TheInstanceList.Items()[clipInstance].playing = 1;
    EXPECT_EQ(Eval("Clip.isBusy"), 1);
    EXPECT_EQ(Eval("Clip.type"), 4);
    EXPECT_EQ(Eval("Clip.isDirectToScreen"), 0);

    // A sound shown by an object: neither property applies, and the name
    // ends the lookup.
    lv6::ObjectListAt(clip).SetMediaId(4);
    EXPECT_EQ(Read("Clip.isBusy", value), lv6::PropertyRead::refused);
    EXPECT_EQ(Read("Clip.isDirectToScreen", value), lv6::PropertyRead::refused);
    std::string text = "Clip.isBusy";
    EXPECT_FALSE(lv6::EvalName(text, value));
    // Read as a media name, the sound asks its channel: none plays it.
    EXPECT_EQ(Eval("Song.isBusy"), 0);
    EXPECT_EQ(Eval("Song.audioVolume"), -1);
}

TEST_F(PropertiesTest, WordsWithoutValueAreUnknownNames) {
    AddMedia(3, 4, "Film");
    lv6::ObjectListAt(box).SetMediaId(3);
    double value = -1;
    // These words give none and not refused.
    for (const char* text : {"Box.speed", "Box.imageNumber", "Box.activeStart", "Box.runing", "Box.layerName"}) {
        EXPECT_EQ(Read(text, value), lv6::PropertyRead::none) << text;
    }
    EXPECT_EQ(Read("Box.isLoaded", value), lv6::PropertyRead::value);
    EXPECT_EQ(value, 0);
    // No movie is loaded for it: its state reads 0.
    EXPECT_EQ(Eval("Box.QTCurrentFrame"), 0);
    EXPECT_EQ(Eval("Box.MediaWidth"), 0);
}

TEST_F(PropertiesTest, AnimatedStripsReadTheirSlot) {
    AddMedia(9, 11, "Strip");
    lv6::ObjectListAt(box).SetMediaId(9);
    EXPECT_EQ(Eval("Box.isBusy"), 0);  // no slot holds it
    // A slot is added by hand and found through its media id. The same property that read 0 a line
    // earlier now follows animationRunning, and spritepos follows the current frame of the grid.
    lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[++lv6::LastLoadedMediaIndex];
    slot = lv6::LoadedMediaSlot{};
    slot.mediaId = 9;
    slot.animationRunning = 1;
    slot.frameGrid.currentFrame = 5;
    EXPECT_EQ(Eval("Box.isBusy"), 1);
    EXPECT_EQ(Eval("Box.spritepos"), 5);
}

}  // namespace
}  // namespace properties_test
