// A whole run in the headless host: a packed scenario read, its first
// screen opened with instances and shape regions and shown, records added
// as a script would add them, then the stop.

#include "player/model/motion_paths.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/runtime/object_regions.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"
#include "run_fixture.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_reset.h"

namespace runtest {
namespace {

using namespace lv6;

class RunInHostTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        InstallProbeCommands([this](std::string_view name) { closed += name == "Close scenario"; });
    }
    void TearDown() override {
        RemoveProbeCommands();
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    lv6test::HeadlessHost host{160, 120};
    lv6test::RuntimeRecorder services;
    int closed = 0;
};

TEST_F(RunInHostTest, APlayedScenarioIsGivenBackAsItWasRead) {
    const int worlds = tbx::LiveGWorldCount(), regions = tbx::LiveRegionCount(), gdi = tbx::LiveGdiObjectCount();
    lv6test::TestScenario played = RunScenario();
    played.commands.push_back(ProbeCommand(5, "Close scenario"));
    ReadWrittenScenario(played);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::uint16_t> objects = ObjectIds(), strings = StringIds(), paths = PathIds(),
                                     screens = ScreenIds();
    SceneZoom = 2.0f;  // left by an editing view

    ASSERT_TRUE(StartScenario(ScreenIndexFromId(TheScenario.StartScreenId), 0, 0));
    const std::vector<std::uint16_t> commands = CommandIds();

    // Every object of Home has its instance, in list order, and its shape
    // region at the run's zoom of 1.
    ASSERT_EQ(LastInstanceIndex, 3);
    for (std::int16_t k = 0; k <= LastInstanceIndex; ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        EXPECT_EQ(instance.objectIndex, k);
        const ObjectRecord& object = ObjectListAt(instance.objectIndex);
        ASSERT_NE(object.shapeRegion.Get(), nullptr) << object.Name();
        EXPECT_EQ(tbx::RegionBounds(object.shapeRegion.Get()), object.Bounds()) << object.Name();
    }
    // The four scene offscreens and the media's, at least.
    EXPECT_GE(tbx::LiveGWorldCount(), worlds + 4 + LoadedMediaOffscreens());
    EXPECT_EQ(host.UpdateBounds(), host.window().portRect);
    EXPECT_EQ(QueuedEvents(),
              (std::vector<std::string>{"1 0", "1 1", "1 2", "1 3", "26 -1 \"Open scenario\""}));
    // Home's white background is in the window.
    EXPECT_EQ(host.Pixel(155, 5), 0xFFFFFFFFu);
    EXPECT_EQ(ThePlayerState.running, 1);
    EXPECT_EQ(QuitRequested, 0);

    // What a script adds while playing: a copy of screen Home, an object
    // with its instance and region, a string and a path.
    const std::uint16_t copy = DuplicateScreenRecord(1, 1);
    ASSERT_NE(copy, kNoId);
    ScreenListAt(ScreenIndexFromId(copy)).SetMadeWhilePlaying(1);
    ObjectRecord* made = AddObjectRecord(1, tbx::MakeRect(30, 30, 60, 60), false, false);
    ASSERT_NE(made, nullptr);
    AppendIdListEntry(TheScenario.RuntimeObjectIds, made->Id(), 10);
    const std::int16_t madeIndex = TheScenario.LastObjectIndex;
    ASSERT_EQ(AddObjectInstance(madeIndex), 4);
    BuildObjectRegion(madeIndex);
    ASSERT_NE(AddStringRecord(), nullptr);
    ASSERT_NE(AddPathRecord(), nullptr);

    StopScenario(1, 1);

    EXPECT_EQ(TheInstanceList.Count(), 0);
    EXPECT_EQ(LastInstanceIndex, -1);
    EXPECT_EQ(KeptInstanceList.Count(), 0);
    EXPECT_TRUE(InitialObjectStates.empty());
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_EQ(ObjectIds(), objects);
    EXPECT_EQ(StringIds(), strings);
    EXPECT_EQ(PathIds(), paths);
    EXPECT_EQ(ScreenIds(), screens);
    EXPECT_EQ(CommandIds(), commands);
    EXPECT_EQ(TheScenario.RuntimeObjectIds.count, 0);
    EXPECT_EQ(ThePlayerState.running, 0);
    EXPECT_EQ(DecimalCount, 2);
    EXPECT_EQ(closed, 1);

    // The objects' regions go with the scenario.
    NewScenario(false);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(tbx::LiveGdiObjectCount(), gdi);
}

}  // namespace
}  // namespace runtest
