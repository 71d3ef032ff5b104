// BuildOutlineItems on the XML-import benchmark's scenario (one sequence,
// 500 screens of 20 objects with 2 commands each: 10,000 objects and
// 20,000 commands), everything unfolded, against one pass over the object
// and command lists in the same run. The items are compared with a walk
// that scans the lists for each owner, so the index keeps their order.
//
//   bench-outline-build [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/authoring/outline/outline.h"
#include "player/model/command_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"

namespace {

using bench_timing::Clock;

// The products matter as well: 20,000 commands fit the 16-bit signed indices used to walk the
// lists, which end at 32,767. Doubling the commands for each object would not.
constexpr int kScreens = 500;
constexpr int kObjectsPerScreen = 20;
constexpr int kCommandsPerObject = 2;

// Fills the global scenario from empty and returns false as soon as a record cannot be added, so
// no timing is done on a partial one.
bool MakeScenario() {
    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::SetDefaultPreferences();
    lv6::SequenceRecord* sequence = lv6::AddSequenceRecord("chapter");
    if (!sequence) return false;
    sequence->SetOutlineFlag1(1);
    // One object and one command serve as patterns: what is common to all is set once here, and
    // the loops change only id, owner and name before each append.
    lv6::ObjectRecord object;
    lv6::InitObjectRecord(object);
    object.SetOutlineExpanded(1);
    lv6::CommandRecord command;
    command.SetScope(lv6::kScopeObject);
    command.SetType(4);
    // Ids run through the whole scenario and do not restart on each screen. Object 45 thus belongs
    // to the screen made third and owns commands 90 and 91, which makes each owner id unique
    // within its scope.
    int objectId = 0, commandId = 0;
    for (int s = 0; s < kScreens; ++s) {
        lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::Rect{}, false);
        if (!screen) return false;
        screen->SetName("screen" + std::to_string(s));
        screen->SetOutlineFlag2(1);
        if (s == 0) lv6::TheScenario.StartScreenId = screen->Id();
        for (int k = 0; k < kObjectsPerScreen; ++k, ++objectId) {
            object.SetId(static_cast<std::uint16_t>(objectId));
            object.SetOwnerId(screen->Id());
            object.SetName("object" + std::to_string(objectId));
            if (!lv6::AppendObjectRecord(object, 1000)) return false;
            for (int c = 0; c < kCommandsPerObject; ++c, ++commandId) {
                command.SetId(static_cast<std::uint16_t>(commandId));
                command.SetOwnerId(static_cast<std::uint16_t>(objectId));
                command.SetName("command" + std::to_string(commandId));
                if (!lv6::AppendCommandRecord(command, 1000)) return false;
            }
        }
    }
    // These fields hold the last index, not a count, and the loops below run up to and including
    // them. They are set from the lists once everything is appended.
    lv6::TheScenario.LastObjectIndex = static_cast<std::int16_t>(lv6::ObjectListCount() - 1);
    lv6::TheScenario.LastCommandIndex = static_cast<std::int16_t>(lv6::CommandListCount() - 1);
    // A last check that the lists have the full size, as the ratio in the goal means little on a
    // smaller scenario.
    return lv6::TheScenario.LastObjectIndex + 1 == kScreens * kObjectsPerScreen &&
           lv6::TheScenario.LastCommandIndex + 1 == kScreens * kObjectsPerScreen * kCommandsPerObject;
}

// The fields the rows are built from, read once from each record.
std::uint32_t OnePass() {
    // The sum is returned and later printed in part, which stops the compiler from dropping the
    // reads that are to be timed.
    std::uint32_t sum = 0;
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i) {
        const lv6::ObjectRecord& o = lv6::ObjectListAt(i);
        sum += o.OwnerId() + o.Global() + o.OwnerIsSequence();
    }
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastCommandIndex; ++i) {
        const lv6::CommandRecord& c = lv6::CommandListAt(i);
        sum += c.OwnerId() + c.Scope();
    }
    return sum;
}

// The rows' kinds and ids as a scan of the lists for each owner finds
// them (objects on every screen and the three settings left out: the
// scenario has none, and every setting is on).
struct Walk {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> rows;
    // Returns false once the outline's slots are used up. Each caller passes this on at once, so
    // the walk ends at the same number of rows as the list it is compared with can hold.
    bool Add(std::uint16_t kind, std::uint16_t id) {
        if (rows.size() >= static_cast<std::size_t>(lv6::kOutlineItemSlots)) return false;
        rows.emplace_back(kind, id);
        return true;
    }
    // Adds the commands of one owner in list order. Scope and owner are both compared because a
    // screen and an object may share an id. False means that a matching command found no room, not
    // that there was none.
    bool Commands(std::uint16_t scope, std::uint16_t owner, std::uint16_t kind) {
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastCommandIndex; ++i) {
            const lv6::CommandRecord& c = lv6::CommandListAt(i);
            if (c.Scope() == scope && c.OwnerId() == owner && !Add(kind, c.Id())) return false;
        }
        return true;
    }
    // Goes depth first: a sequence, its commands, then each of its screens with its commands, then
    // the screen's objects, each followed by its own. The kind of a command's row depends on the
    // owner: 7 under a sequence, 8 under a screen, 5 under an object. Scanning whole lists for
    // each owner is slow, so it runs once and outside the timing.
    void Run() {
        for (std::int16_t q = 0; q <= lv6::TheScenario.LastSequenceIndex; ++q) {
            const lv6::SequenceRecord& sequence = lv6::SequenceListAt(q);
            if (!Add(1, sequence.Id())) return;
            if (!Commands(lv6::kScopeSequence, sequence.Id(), 7)) return;
            for (std::int16_t s = 0; s <= lv6::TheScenario.LastScreenIndex; ++s) {
                const lv6::ScreenRecord& screen = lv6::ScreenListAt(s);
                if (screen.SequenceId() != sequence.Id()) continue;
                if (!Add(2, screen.Id()) || !Commands(lv6::kScopeScreen, screen.Id(), 8)) return;
                for (std::int16_t o = 0; o <= lv6::TheScenario.LastObjectIndex; ++o) {
                    const lv6::ObjectRecord& object = lv6::ObjectListAt(o);
                    // The owner id is compared with the screen's only for objects not owned by a
                    // sequence, since the two kinds of id may have equal values.
                    if (object.Global() != 0 || object.OwnerIsSequence() || object.OwnerId() != screen.Id()) continue;
                    if (!Add(3, object.Id()) || !Commands(lv6::kScopeObject, object.Id(), 5)) return;
                }
            }
        }
    }
};

bool SameRows() {
    Walk walk;
    walk.Run();
    // The last field is an index, so the number of rows is one more. Comparing the lengths first
    // also keeps the loop below inside the rows that were built.
    if (walk.rows.size() != static_cast<std::size_t>(lv6::OutlineItems.last + 1)) return false;
    for (std::size_t i = 0; i < walk.rows.size(); ++i) {
        const lv6::OutlineItem& item = lv6::OutlineItems.items[i];
        if (item.kind != walk.rows[i].first || item.id != walk.rows[i].second) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 100;
    if (!MakeScenario()) {
        std::printf("the scenario cannot be made\n");
        return 1;
    }
    // Checks the result once before any timing; this build also takes the cost of first use away
    // from the measured ones.
    lv6::BuildOutlineItems();
    if (!SameRows()) {
        std::printf("the rows differ from a walk that scans the lists\n");
        return 1;
    }
    std::vector<double> builds, passes;
    std::uint32_t keep = 0;
    // Builds and passes take turns within each round, so a slow spell of the machine weighs on
    // both medians and disturbs their ratio less.
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        lv6::BuildOutlineItems();
        builds.push_back(bench_timing::Ms(t));
        t = Clock::now();
        keep += OnePass();
        passes.push_back(bench_timing::Ms(t));
    }
    const double build = bench_timing::Median(builds);
    const double pass = bench_timing::Median(passes);
    // The lowest bit of the sum is printed only to give the passes a visible use.
    std::printf("%d screens, %d objects, %d commands, everything unfolded: %d rows (the list holds %d); %d rounds (%u)\n",
                kScreens, kScreens * kObjectsPerScreen, kScreens * kObjectsPerScreen * kCommandsPerObject,
                lv6::OutlineItems.last + 1, lv6::kOutlineItemSlots, rounds, keep & 1);
    std::printf("BuildOutlineItems: median %.3f ms (min %.3f)\n", build, *std::min_element(builds.begin(), builds.end()));
    std::printf("one pass over the objects and commands: median %.3f ms (min %.3f)\n", pass,
                *std::min_element(passes.begin(), passes.end()));

    // The screens folded: 501 rows, the index still built whole.
    for (std::int16_t s = 0; s <= lv6::TheScenario.LastScreenIndex; ++s) lv6::ScreenListAt(s).SetOutlineFlag2(0);
    std::vector<double> folded;
    for (int r = 0; r < rounds; ++r) {
        const auto t = Clock::now();
        lv6::BuildOutlineItems();
        folded.push_back(bench_timing::Ms(t));
    }
    std::printf("BuildOutlineItems, the screens folded (%d rows): median %.3f ms\n", lv6::OutlineItems.last + 1,
                bench_timing::Median(folded));

    // The goal is judged on the unfolded build; the folded figure is printed for comparison only.
    bench_goal::Report(build <= 10.0 * pass, "build at most 10 times one pass over the lists (%.2f)", build / pass);
    lv6::ResetOutline();
    return 0;
}
