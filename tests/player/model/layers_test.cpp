/*
 * Exercises the layer list of a scenario: default names, the choice of a layer for a new object,
 * lookup by name and the 40-byte record. The first test shows that the fixture starts with one
 * base layer at index 0. Tests extend that list through AddLayer, PickCurrentLayer or the readers,
 * then inspect it through LayerListAt. List and name counter are shared state, so earlier calls in
 * a test decide the later indexes and names.
 */
#include "player/model/layers.h"

#include <gtest/gtest.h>

#include "player/model/scenario.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace layers_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

class LayersTest : public lv6test::ScenarioTest {};

// Collects the marks in index order, so one comparison shows both which layer is current and that
// the others are not.
std::vector<std::uint8_t> CurrentMarks() {
    std::vector<std::uint8_t> marks;
    for (std::int16_t i = 0; i < LayerListCount(); ++i) marks.push_back(LayerListAt(i).Current());
    return marks;
}

TEST_F(LayersTest, DefaultNames) {
    ASSERT_EQ(LayerListCount(), 1);
    EXPECT_EQ(LayerListAt(0).Name(), "Layer 1");
    EXPECT_EQ(LayerListAt(0).Visible(), 1);
    EXPECT_EQ(LayerListAt(0).InTabStrip(), 1);
    EXPECT_EQ(AddLayer(), 1);
    // The base layer does not use up a number, so the layer at index 1 is called Layer 1 as well.
    EXPECT_EQ(LayerListAt(1).Name(), "Layer 1");
    EXPECT_EQ(AddLayer(), 2);
    EXPECT_EQ(LayerListAt(2).Name(), "Layer 2");
    EXPECT_EQ(LastLayerRecord().Name(), "Layer 2");
    // An index past the end, 40 with three layers, yields the last record.
    EXPECT_EQ(LayerListAt(40).Name(), "Layer 2");
    EXPECT_EQ(CurrentMarks(), (std::vector<std::uint8_t>{0, 0, 1}));
    DisposeLayerList();
    EXPECT_EQ(LayerListCount(), 0);
    InitLayerList();
    EXPECT_EQ(LayerListAt(0).Name(), "Layer 1");
}

TEST_F(LayersTest, LayerForANewObject) {
    // The base layer is never chosen.
    EXPECT_EQ(PickCurrentLayer(), 1);
    // With nothing but the base layer to choose from, the pick itself added layer 1.
    EXPECT_EQ(LayerListCount(), 2);
    AddLayer();  // layer 2, now current
    LayerListAt(1).SetCurrent(1);
    LayerListAt(2).SetCurrent(0);
    EXPECT_EQ(PickCurrentLayer(), 1);
    EXPECT_EQ(CurrentMarks(), (std::vector<std::uint8_t>{0, 1, 0}));
    LayerListAt(1).SetLocked(1);
    EXPECT_EQ(PickCurrentLayer(), 2);
    EXPECT_EQ(CurrentMarks(), (std::vector<std::uint8_t>{0, 0, 1}));
    // A hidden current layer is passed over for a visible one.
    LayerListAt(2).SetVisible(0);
    LayerListAt(1).SetLocked(0);
    EXPECT_EQ(PickCurrentLayer(), 1);
    LayerListAt(1).SetVisible(0);
    // Layers 1 and 2 are both hidden now, so the pick adds a layer at index 3.
    EXPECT_EQ(PickCurrentLayer(), 3);
    EXPECT_EQ(LayerListCount(), 4);
    // Valid indexes end at 3, and an index outside the list counts as visible.
    EXPECT_TRUE(IsLayerVisible(4));
    EXPECT_TRUE(IsLayerVisible(-1));
    EXPECT_FALSE(IsLayerVisible(2));
}

TEST_F(LayersTest, FindByNameSkipsTheBaseLayer) {
    EXPECT_EQ(FindLayerByName("Layer 1"), -1);
    AddLayer();
    AddLayer();
    LayerListAt(2).SetName("Decor");
    EXPECT_EQ(FindLayerByName("LAYER 1"), 1);
    EXPECT_EQ(FindLayerByName("decor"), 2);
    EXPECT_EQ(FindLayerByName("Deco"), -1);
}

// Builds one stored layer; è is 0x8F in the big-endian Mac Roman form and 0xE8 in the
// little-endian one, and both must read back as 0xE8.
RecordFixture LayerBytes(bool big) {
    RecordFixture f(40, big);
    f.U8(0, 0).Text(1, big ? "Fond \x8F" : "Fond \xE8").U8(31, 0).U8(32, 1).U8(33, 0).U16(34, 0x0102).U16(36, 0x0304);
    f.U8(38, 0xAB).U8(39, 0xCD);
    return f;
}

TEST_F(LayersTest, ReadInBothByteOrders) {
    for (const bool big : {false, true}) {
        NewScenario(false);
        ReadAs(6000, big);
        // Objects read before do not change the conversion.
        MemoryStream s = StreamOf(LayerBytes(big).Str());
        ASSERT_EQ(ReadLayerRecordFromStream(s), 0);
        const std::int16_t ref = OpenFileOf(LayerBytes(big).Str());
        ASSERT_EQ(ReadLayerRecord(ref), tbx::noErr);
        ASSERT_EQ(LayerListCount(), 3);
        // Index 0 is the base layer, so the stream's record lies at 1 and the file's at 2.
        for (std::int16_t i = 1; i <= 2; ++i) {
            const LayerRecord& l = LayerListAt(i);
            EXPECT_EQ(l.Name(), "Fond \xE8");
            EXPECT_EQ(l.Visible(), 0);
            EXPECT_EQ(l.Current(), 0);
            EXPECT_EQ(l.Locked(), 1);
            EXPECT_EQ(l.InTabStrip(), 0);
            EXPECT_EQ(l.Get<std::uint16_t>(34), 0x0102);
            EXPECT_EQ(l.Get<std::uint16_t>(36), 0x0304);
            // Copied as it is, never converted.
            EXPECT_EQ(l.bytes[38], 0xAB);
            EXPECT_EQ(l.bytes[39], 0xCD);
        }
        // Reading goes through AddLayer, which moves the name counter on.
        EXPECT_EQ(TheScenario.LayerNameCounter, 3);
        EXPECT_EQ(ReadLayerRecord(ref), tbx::eofErr);
    }
    MemoryStream out;
    ASSERT_EQ(WriteLayerRecord(out, 1), 0);
    EXPECT_EQ(out.size, 40);
    EXPECT_EQ(out.data[38], 0xAB);
}

}  // namespace

}  // namespace layers_test
