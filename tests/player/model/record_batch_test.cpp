/*
 * Runs the same steps of adding, renaming, deleting and selecting records twice, once with the
 * plain add functions and once with a batch object, and requires equal lists. Cases() holds the
 * step lists shared by the object and the command test, while Objects() and Commands() turn the
 * global lists into id, name and selection tuples for comparing. The last test holds a large XML
 * import against a replay of plain adds. The lists belong to the global scenario, so each run must
 * empty them and reset the last index before its first step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/xml_import.h"
#include "support/player/scenario_fixture.h"

namespace record_batch_test {
namespace {

using namespace lv6;

using Made = std::tuple<int, std::string, int>;  // id, name, selected

// The snapshot is taken in list order, so two lists holding the same records in another order
// compare unequal. It copies the names, so it outlives a reset of the list.
std::vector<Made> Objects() {
    std::vector<Made> made;
    for (std::int16_t i = 0; i < ObjectListCount(); ++i)
        made.emplace_back(ObjectListAt(i).Id(), ObjectListAt(i).Name(), ObjectListAt(i).Selected());
    return made;
}

std::vector<Made> Commands() {
    std::vector<Made> made;
    for (std::int16_t i = 0; i < CommandListCount(); ++i)
        made.emplace_back(CommandListAt(i).Id(), CommandListAt(i).Name(), CommandListAt(i).Selected());
    return made;
}

class RecordBatchTest : public lv6test::ScenarioTest {
protected:
    // The import state and DocumentOpen are globals, so they are reset after the base fixture is
    // up and again before it is torn down; otherwise one import could affect the next test.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        ResetXmlImportState();
        DocumentOpen = 0;
    }
    void TearDown() override {
        DocumentOpen = 0;
        ResetXmlImportState();
        lv6test::ScenarioTest::TearDown();
    }
};

// One step of a run of adds: `add(n)` is the n-th add, by the batch or by
// the plain operation; the other steps are what else may happen between.
struct Step {
    // Add and AddKeepingSelection differ only in the object test; the command test runs both as
    // the same add.
    enum What { Add, AddKeepingSelection, PlainAdd, Rename, DeleteId, Select };
    // The default arguments and the missing explicit let the tables below write a step as
    // {Step::Add} or {Step::Select, 0}.
    Step(What w, int n = 0, std::string s = {}) : what(w), number(n), name(std::move(s)) {}
    What what;
    // A list index for Rename and Select, but a record id for DeleteId. The adds ignore it.
    int number;
    std::string name;
};

struct Case {
    const char* title;
    std::vector<Step> steps;
};

std::vector<Step> Adds(int n) { return std::vector<Step>(static_cast<std::size_t>(n), Step{Step::Add}); }

// Joins step lists so that a case reads from left to right in the order its steps run.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a long run", Adds(300)},
        // Later default names are taken already, in another case, so they
        // are numbered.
        {"default names taken",
         std::vector<Step>{{Step::Add}, {Step::Rename, 0, "OBJECT5"}, {Step::Add}, {Step::Rename, 1, "Object6"}} + Adds(8)},
        {"a record deleted between adds frees its id",
         Adds(10) + std::vector<Step>{{Step::DeleteId, 3}, {Step::DeleteId, 0}} + Adds(4)},
        {"plain adds between",
         Adds(5) + std::vector<Step>{{Step::PlainAdd}, {Step::Add}, {Step::PlainAdd}, {Step::PlainAdd}} + Adds(3)},
        {"an add that keeps the selection",
         Adds(3) + std::vector<Step>{{Step::AddKeepingSelection}, {Step::AddKeepingSelection}} + Adds(2)},
        {"a selection before the first add", std::vector<Step>{{Step::PlainAdd}, {Step::PlainAdd}, {Step::Select, 0}} + Adds(3)},
    };
    return cases;
}

// The plain run comes first and is the expected result for the batched run of the same case.
TEST_F(RecordBatchTest, ObjectsAddedInABatchComeOutAsAddedOneByOne) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.title);
        // Indexed by the bool of the loop below: made[0] is the plain run, made[1] the batched
        // one.
        std::vector<Made> made[2];
        for (const bool batched : {false, true}) {
            InitObjectList(false);
            // The last index is kept beside the list and not derived from it, so it is set back by
            // hand to the -1 of an empty list.
            TheScenario.LastObjectIndex = -1;
            // One batch lives through all steps of a run. Whatever it carries from one add to the
            // next must therefore still hold after renames, deletions and plain adds made behind
            // its back.
            ObjectRecordBatch batch(IsObjectNameUsed);
            for (const Step& s : c.steps) {
                switch (s.what) {
                case Step::Add:
                case Step::AddKeepingSelection: {
                    // The third argument of an add: true leaves the new record as the only
                    // selected one, false keeps the earlier selection.
                    const bool only = s.what == Step::Add;
                    ASSERT_NE(batched ? batch.Add(7, Rect{0, 0, 32, 32}, only, true)
                                      : AddObjectRecord(7, Rect{0, 0, 32, 32}, only, true),
                              nullptr);
                    break;
                }
                // A plain add in both runs, so the batch meets records it did not make. It passes
                // false and keeps what is selected.
                case Step::PlainAdd: ASSERT_NE(AddObjectRecord(7, Rect{0, 0, 32, 32}, false, true), nullptr); break;
                case Step::Rename: ObjectListAt(static_cast<std::int16_t>(s.number)).SetName(s.name); break;
                case Step::DeleteId: DeleteObjectRecord(static_cast<std::uint16_t>(s.number), false); break;
                case Step::Select: ObjectListAt(static_cast<std::int16_t>(s.number)).SetSelected(1); break;
                }
            }
            // Batched adds must keep the last index in step with the count just as plain adds do.
            EXPECT_EQ(TheScenario.LastObjectIndex, ObjectListCount() - 1);
            made[batched] = Objects();
        }
        EXPECT_EQ(made[1], made[0]);
    }
}

// The same cases for commands. The adds take no selection argument, so what they do to the
// selection is only compared between the two runs.
TEST_F(RecordBatchTest, CommandsAddedInABatchComeOutAsAddedOneByOne) {
    // Type 5 is a group, 254 a definitions command that owns scripts.
    const std::uint16_t types[] = {4, 9, 0, 5, 254, kCommandAlias};
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.title);
        std::vector<Made> made[2];
        for (const bool batched : {false, true}) {
            DisposeCommandList();
            InitCommandList();
            TheScenario.LastCommandIndex = -1;
            CommandRecordBatch batch;
            int n = 0;
            for (const Step& s : c.steps) {
                // The type follows the position of the step, counting renames and deletions too,
                // so both runs give each add the same type. With six types, step 0 takes 4, step 4
                // takes 254 and step 6 takes 4 again.
                const std::uint16_t type = types[n++ % std::size(types)];
                switch (s.what) {
                case Step::Add:
                case Step::AddKeepingSelection:
                    ASSERT_NE(batched ? batch.Add(type, true) : AddCommandRecord(type, true), nullptr);
                    break;
                case Step::PlainAdd: ASSERT_NE(AddCommandRecord(type, true), nullptr); break;
                case Step::Rename: CommandListAt(static_cast<std::int16_t>(s.number)).SetName(s.name); break;
                case Step::DeleteId: DeleteCommandRecord(static_cast<std::uint16_t>(s.number)); break;
                case Step::Select: CommandListAt(static_cast<std::int16_t>(s.number)).SetSelected(1); break;
                }
            }
            EXPECT_EQ(TheScenario.LastCommandIndex, CommandListCount() - 1);
            made[batched] = Commands();
        }
        EXPECT_EQ(made[1], made[0]);
    }
}

// Each pass of the loop writes XML and records the plain calls that should have the same effect.
// The import runs first, then the calls are replayed on empty lists and the two results compared.
TEST_F(RecordBatchTest, ALargeImportGivesTheIdsNamesAndSelectionOfTheOneByOneAdds) {
    // Some objects take the default names of objects made later, and some
    // a name twice, so later defaults are numbered; a command keeps its
    // default name unless it is given one.
    constexpr int kObjects = 600;
    std::string xml = "<?xml version=\"1.0\"?>\n<scenario>\n<screen><name>S</name></screen>\n";
    std::vector<std::function<void()>> expected;
    for (int i = 0; i < kObjects; ++i) {
        std::vector<std::string> names;
        if (i % 7 == 0) names = {"OBJECT" + std::to_string(i + 3)};
        // A later rule replaces the names of an earlier one. Object 7 is named OBJECT10 and object
        // 11 gets x and then object_4; 0 divides by 7, 11 and 13, so the last rule wins and names
        // it Object-1.
        if (i % 11 == 0) names = {"x", "object_" + std::to_string(i % 4 + 1)};
        if (i % 13 == 0) names = {"Object" + std::to_string(i - 1)};
        xml += "<object>";
        for (const std::string& name : names) xml += "<name>" + name + "</name>";
        xml += "<where>inScreen</where></object>\n";
        // The names are captured by value because the closure runs after the loop, when the local
        // vector is gone.
        expected.push_back([names] {
            AddObjectRecord(65535, Rect{0, 0, 32, 32}, true, true);
            for (const std::string& name : names) LastObjectRecord().SetName(name);
        });
        for (int c = 0; c < 2; ++c) {
            // Names one command in three: the first of object 0, none of object 1, the second of
            // object 2.
            const bool named = (i + c) % 3 == 0;
            xml += std::string("<command type=\"") + (c ? "soundBasic" : "objectBasic") + "\">" +
                   (named ? "<name>c" + std::to_string(i) + "</name>" : "") + "<where>onObject</where></command>\n";
            expected.push_back([c, named, i] {
                AddCommandRecord(c ? 9 : 4, true);
                if (named) LastCommandRecord().SetName("c" + std::to_string(i));
            });
        }
    }
    xml += "</scenario>\n";

    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir.Write("large.xml", xml), spec), tbx::noErr);
    ASSERT_TRUE(ImportXmlScenario(spec, false));
    // Snapshots are needed here because the replay below empties and refills the same global
    // lists.
    const std::vector<Made> objects = Objects();
    const std::vector<Made> commands = Commands();
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(kObjects));
    ASSERT_EQ(commands.size(), static_cast<std::size_t>(2 * kObjects));

    InitObjectList(false);
    TheScenario.LastObjectIndex = -1;
    DisposeCommandList();
    InitCommandList();
    TheScenario.LastCommandIndex = -1;
    // Replayed in file order, each object followed by its two commands, since a default name
    // depends on the names already taken.
    for (const auto& step : expected) step();
    EXPECT_EQ(objects, Objects());
    EXPECT_EQ(commands, Commands());
    // Only the last object stays selected.
    EXPECT_EQ(std::get<2>(objects.back()), 1);
    // Each replayed add passes true for a sole selection, so the first object has lost its own.
    EXPECT_EQ(std::get<2>(objects.front()), 0);
}

}  // namespace
}  // namespace record_batch_test
