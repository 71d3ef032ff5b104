// Saves of a curve and its table killed one after another with no start
// between, in every order of their process numbers, with renames lost to a
// power cut and records damaged since; records that name what is not
// theirs; and the start that settles what they left
// (rte::SettleKilledSaves).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/rte/laid_folder.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/whole_files.h"
#include "bench/rte/write_journal.h"

// Beside the writer's own tests in one build unit: names of their own.
namespace killed_saves_test {
namespace {

namespace fs = std::filesystem;
namespace journal = rte::journal;

// A record as an earlier version of the writer wrote it: the save's files,
// each folder's (another folder's by its whole path), in the order of
// their renames, with no word of the save.
std::string EarlierRecord(const std::vector<journal::Entry>& entries) {
    auto text = [](const std::string& t) { return std::to_string(t.size()) + " " + t + "\n"; };
    auto held = [](const journal::Contents& c) {
        return std::to_string(c.size) + " " + (c.digest.empty() ? "-" : c.digest);
    };
    std::string out = "journal-kordax 1\n" + std::to_string(entries.size()) + "\n";
    for (const journal::Entry& e : entries)
        out += text(e.name) + text(e.temp) + text(e.kept) + (e.existed ? "1 " : "0 ") + held(e.written) + " " +
               held(e.old) + "\n";
    return out + "fin " + journal::ContentsOf(out).digest + "\n";
}

// A save's record reads back as written, and so does an earlier version's
// (its files ranked in order); cut at any length, or with any byte
// changed, either reads as nothing (a record being written when the power
// went, or damaged since).
TEST(WriteRecord, ARecordReadsBackAsWrittenACutOrDamagedOneAsNothing) {
    const journal::Record record{2, 41, 3, 1700000000123456789u, 12, 3,
                                 {{0, "ECHELON 30.dyn", ".ECHELON 30.dyn.ecriture-41-4", ".ECHELON 30.dyn.ancien-41-6",
                                   true, journal::ContentsOf("new"), journal::ContentsOf("old")},
                                  {2, "a\nb.Txt", ".a\nb.Txt.ecriture-41-5", "", false, journal::ContentsOf(""), {}}}};
    std::vector<journal::Entry> earlierEntries = record.entries;
    earlierEntries[1].rank = 1;
    earlierEntries[1].name = "/media/cle/a\nb.Txt";
    const journal::Record earlier{1, 0, 0, 0, 0, 2, earlierEntries};
    for (const auto& [bytes, expected] :
         {std::pair{journal::Encode(record), record}, std::pair{EarlierRecord(earlierEntries), earlier}}) {
        ASSERT_EQ(journal::Decode(bytes), expected);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_FALSE(journal::Decode(bytes.substr(0, n))) << n;
            std::string damaged = bytes;
            damaged[n] = static_cast<char>(damaged[n] ^ 0x10);
            EXPECT_FALSE(journal::Decode(damaged)) << n;
        }
        EXPECT_FALSE(journal::Decode(bytes + "\n"));
    }
}

// A save stopped dead: thrown from a system call of the writer's, it
// leaves what the calls before it left, as a kill does.
struct Killed {};

// How a save of the pair ends. Its renames: its record's once whole, the
// curve's, the table's. Killed while its record was being written (before
// it took its name); before the curve's rename; after it; after both, a
// power cut then losing the curve's rename but not the table's; after
// both. Then nothing is flushed.
enum class End { kRecordBeingWritten, kNoRename, kCurveOnly, kTableOnly, kBoth };
const char* const kEndNames[] = {"record being written", "no rename", "curve only", "table only", "both"};
constexpr End kEnds[] = {End::kRecordBeingWritten, End::kNoRename, End::kCurveOnly, End::kTableOnly, End::kBoth};

bool CurveRenamed(End e) { return e == End::kCurveOnly || e == End::kBoth; }
bool TableRenamed(End e) { return e == End::kTableOnly || e == End::kBoth; }

End g_end = End::kBoth;
int g_renames = 0;

int PlannedRename(const char* from, const char* to) {
    const int n = ++g_renames;
    if ((n == 1 && g_end == End::kRecordBeingWritten) || (n == 2 && g_end == End::kNoRename) ||
        (n == 3 && !TableRenamed(g_end)))
        throw Killed{};
    // A rename the power cut will lose: the writer saw it made.
    if (n == 2 && !CurveRenamed(g_end)) return 0;
    return std::rename(from, to);
}
// Past its renames, a save is killed at its first removal (of kept bytes,
// or of its record).
int PlannedUnlink(const char* path) {
    if (g_renames >= 3) throw Killed{};
    return ::unlink(path);
}
int NoFlush(int) { return 0; }
int NoLink(const char*, const char*) {
    errno = EPERM;
    return -1;
}

// Process numbers the saves are laid under, ended as the system would say.
const pid_t kWriters[] = {4000003, 4000001, 4000002};
int Ended(pid_t pid, int signal) {
    if (std::find(std::begin(kWriters), std::end(kWriters), pid) != std::end(kWriters)) {
        errno = ESRCH;
        return -1;
    }
    return ::kill(pid, signal);
}

using rte_test::Laid;

// The hidden name `name` of process `pid`: its number, else nothing.
std::optional<unsigned long long> NumberOf(const std::string& name, pid_t pid) {
    const std::string mark = "-" + std::to_string(pid) + "-";
    const std::size_t at = name.rfind(mark);
    if (name.empty() || name[0] != '.' || at == std::string::npos) return std::nullopt;
    return std::stoull(name.substr(at + mark.size()));
}

std::string WithWriter(const std::string& name, pid_t from, pid_t to) {
    const std::string mark = "-" + std::to_string(from) + "-";
    const std::size_t at = name.rfind(mark);
    return at == std::string::npos ? name : name.substr(0, at) + "-" + std::to_string(to) + "-" +
                                                name.substr(at + mark.size());
}

class KilledSaveChains : public ::testing::Test {
protected:
    void TearDown() override { rte::SetWriteCalls({}); }

    std::string P(const std::string& name) const { return temp_ / name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::set<std::string> Names(const std::string& folder = "") const {
        return rte_test::NamesIn(folder.empty() ? temp_.Path() : P(folder));
    }
    std::optional<std::string> State(const std::string& name) const {
        if (!fs::exists(P(name))) return std::nullopt;
        return Read(P(name));
    }
    void Clear() const {
        for (const std::string& name : Names()) fs::remove_all(P(name));
    }
    std::vector<Laid> Take() const { return rte_test::TakeFolder(temp_.Path()); }
    void Lay(const std::vector<Laid>& laid) const { rte_test::LayFolder(temp_.Path(), laid); }

    // A save of the pair in this process, ended as `end` says; the numbers
    // of the hidden names it leaves are noted as save `index`'s.
    void Save(const std::string& curve, const std::string& table, End end, bool links, int index) {
        const std::set<std::string> before = Names();
        g_end = end;
        g_renames = 0;
        rte::SetWriteCalls({NoFlush, nullptr, links ? nullptr : NoLink, PlannedRename, nullptr, nullptr, PlannedUnlink});
        try {
            rte::WriteWholeFiles({{P("pas1.dyn"), curve}, {P("pas1.Txt"), table}});
            ADD_FAILURE() << "the save went through";
        } catch (const Killed&) {
        }
        rte::SetWriteCalls({});
        for (const std::string& name : Names())
            if (!before.count(name))
                if (const auto n = NumberOf(name, ::getpid())) saveOf_[*n] = index;
    }

    // The folder as the saves left it, each save's hidden names and records
    // under the process number `writers[save]`.
    std::vector<Laid> Under(const std::vector<Laid>& laid, const std::vector<pid_t>& writers) const {
        const pid_t self = ::getpid();
        std::vector<Laid> out;
        for (const Laid& l : laid) {
            const std::optional<unsigned long long> n = NumberOf(l.name, self);
            if (!n) {
                out.push_back(l);
                continue;
            }
            const pid_t writer = writers[static_cast<std::size_t>(saveOf_.at(*n))];
            Laid moved{WithWriter(l.name, self, writer), l.bytes, l.file};
            if (l.name.find(".journal-") != std::string::npos) {
                std::optional<journal::Record> r = journal::Decode(l.bytes);
                EXPECT_TRUE(r) << l.name;
                if (r) {
                    r->pid = static_cast<std::uint64_t>(writer);
                    for (journal::Entry& e : r->entries) {
                        e.temp = WithWriter(e.temp, self, writer);
                        e.kept = WithWriter(e.kept, self, writer);
                    }
                    moved.bytes = journal::Encode(*r);
                }
            }
            out.push_back(moved);
        }
        return out;
    }

    rte::SettledSaves Start(const std::vector<std::string>& folders) const {
        rte::SetWriteCalls({NoFlush, nullptr, nullptr, nullptr, Ended});
        rte::SettledSaves settled = rte::SettleKilledSaves(folders);
        rte::SetWriteCalls({});
        return settled;
    }

    rte_test::TempFolder temp_;
    std::map<unsigned long long, int> saveOf_;
};

std::string Curve(int save) { return "curve of save " + std::to_string(save); }
std::string Table(int save) { return "table of save " + std::to_string(save); }

// One, two and three saves of a curve and its table killed one after the
// other with no start between, each ended in every way (killed while its
// record was written, before, between or after its renames, or a power cut
// keeping the table's rename and losing the curve's), the pair there
// before them or not, on a disk with links and on one without; the saves
// laid under process numbers in every order. The start leaves the last
// whole pair: as the last save whose table was renamed (the last of its
// renames) left it, its curve finished where its rename was lost; else as
// the pair was before them all. Nothing is left beside it, and each file
// the start changed, and no other, is said once: finished with the new
// bytes of a save, put back, or removed.
TEST_F(KilledSaveChains, AnyNumberOfKilledSavesInAnyOrderOfProcessNumbersLeaveTheLastWholePair) {
    std::map<std::string, std::size_t> runs;
    std::vector<std::string> wrong;
    for (int length = 1; length <= 3; ++length) {
        std::vector<End> ends(static_cast<std::size_t>(length), End::kRecordBeingWritten);
        std::size_t combinations = 1;
        for (int i = 0; i < length; ++i) combinations *= std::size(kEnds);
        for (std::size_t c = 0; c < combinations; ++c) {
            for (std::size_t i = 0, rest = c; i < ends.size(); ++i, rest /= std::size(kEnds))
                ends[i] = kEnds[rest % std::size(kEnds)];
            // Of three saves, each order of their writers, with the pair there
            // or not, on a disk with links: the files that were or were not
            // there and the copies of a disk without links meet one or two.
            const std::vector<int> theres = length < 3 ? std::vector{0, 1, 2, 3} : std::vector{0, 3};
            const std::vector<bool> linkings = length < 3 ? std::vector{true, false} : std::vector{true};
            for (const int there : theres) {
                for (const bool links : linkings) {
                    const std::optional<std::string> before[2] = {
                        (there & 1) ? std::optional<std::string>("old curve") : std::nullopt,
                        (there & 2) ? std::optional<std::string>("old table") : std::nullopt};
                    Clear();
                    saveOf_.clear();
                    if (before[0]) Put(P("pas1.dyn"), *before[0]);
                    if (before[1]) Put(P("pas1.Txt"), *before[1]);
                    std::optional<std::string> truth[2] = {before[0], before[1]};
                    // The new curve that only a start can put in place.
                    std::optional<std::string> finished;
                    for (int k = 0; k < length; ++k) {
                        const End end = ends[static_cast<std::size_t>(k)];
                        Save(Curve(k), Table(k), end, links, k);
                        if (TableRenamed(end)) {
                            truth[0] = Curve(k);
                            truth[1] = Table(k);
                            finished = end == End::kTableOnly ? std::optional(Curve(k)) : std::nullopt;
                        }
                    }
                    const std::vector<Laid> killed = Take();
                    std::vector<std::size_t> order(static_cast<std::size_t>(length));
                    std::iota(order.begin(), order.end(), 0);
                    do {
                        std::vector<pid_t> writers;
                        for (const std::size_t o : order) writers.push_back(kWriters[o]);
                        Lay(Under(killed, writers));
                        const std::optional<std::string> atStart[2] = {State("pas1.dyn"), State("pas1.Txt")};
                        const rte::SettledSaves settled = Start({temp_.Path()});
                        ++runs[std::to_string(length) + (length == 1 ? " save" : " saves")];
                        const std::optional<std::string> after[2] = {State("pas1.dyn"), State("pas1.Txt")};
                        std::set<std::string> visible;
                        for (int i = 0; i < 2; ++i)
                            if (truth[i]) visible.insert(i == 0 ? "pas1.dyn" : "pas1.Txt");
                        // Each file changed said once, with what it ends as.
                        std::map<std::string, rte::SettledFile::Kind> expectedSaid, said;
                        for (int i = 0; i < 2; ++i) {
                            if (after[i] == atStart[i]) continue;
                            expectedSaid[(temp_.Path() + (i == 0 ? "/pas1.dyn" : "/pas1.Txt"))] =
                                !after[i]                        ? rte::SettledFile::Kind::kRemoved
                                : i == 0 && after[i] == finished ? rte::SettledFile::Kind::kFinished
                                                                 : rte::SettledFile::Kind::kPutBack;
                        }
                        for (const rte::SettledFile& f : settled.files)
                            if (!said.emplace(f.file, f.kind).second) said[f.file + " again"] = f.kind;
                        if (after[0] == truth[0] && after[1] == truth[1] && Names() == visible && said == expectedSaid)
                            continue;
                        std::string what = std::to_string(length) + " save(s):";
                        for (const End e : ends) what += std::string(" ") + kEndNames[static_cast<int>(e)] + ",";
                        what += " writers";
                        for (const pid_t w : writers) what += " " + std::to_string(w);
                        what += ", there " + std::to_string(there) + (links ? ", links" : ", no links") +
                                ": curve " + after[0].value_or("none") + ", table " + after[1].value_or("none") +
                                ", " + std::to_string(Names().size()) + " names, " +
                                std::to_string(settled.files.size()) + " said";
                        wrong.push_back(what);
                    } while (std::next_permutation(order.begin(), order.end()));
                }
            }
        }
    }
    for (const auto& [kind, n] : runs) RecordProperty("starts after " + kind, std::to_string(n));
    EXPECT_TRUE(wrong.empty()) << rte_test::FirstWrong(wrong);
}

// A save killed once its record was whole and flushed (after the curve's
// rename, after the table's with the curve's lost, or after both), after an
// earlier save killed between its renames; then its record cut at every
// length, or one byte of it changed, as a damaged disk would. Such a
// record is not one still being written: its save may have renamed
// anything, so nothing of it, nor of the earlier save of the same files,
// is used or taken away. The pair stays as it is, and every kept copy of
// old bytes stays.
TEST_F(KilledSaveChains, ARecordDamagedAfterItsSaveBeganRenamingTakesAwayNothing) {
    std::map<std::string, std::size_t> runs;
    std::vector<std::string> wrong;
    for (const End end : {End::kCurveOnly, End::kTableOnly, End::kBoth}) {
        for (const bool links : {true, false}) {
            if (!links && end != End::kCurveOnly) continue;  // copies of old bytes: the save that needs them
            Clear();
            saveOf_.clear();
            Put(P("pas1.dyn"), "old curve");
            Put(P("pas1.Txt"), "old table");
            Save(Curve(0), Table(0), End::kCurveOnly, links, 0);
            Save(Curve(1), Table(1), end, links, 1);
            const std::vector<Laid> killed = Take();
            const auto record = std::max_element(killed.begin(), killed.end(), [](const Laid& a, const Laid& b) {
                const bool ra = a.name.find(".journal-") != std::string::npos,
                           rb = b.name.find(".journal-") != std::string::npos;
                return ra != rb ? rb : ra && *NumberOf(a.name, ::getpid()) < *NumberOf(b.name, ::getpid());
            });
            ASSERT_NE(record->name.find(".journal-"), std::string::npos);
            const std::string whole = record->bytes;
            for (const bool cut : {true, false}) {
                for (std::size_t n = 0; n < whole.size(); ++n) {
                    std::vector<Laid> damaged = killed;
                    Laid& r = damaged[static_cast<std::size_t>(record - killed.begin())];
                    if (cut) {
                        r.bytes.resize(n);
                    } else {
                        r.bytes[n] = static_cast<char>(r.bytes[n] ^ 0x20);
                    }
                    // Only the record is laid again while a start changes nothing,
                    // made anew: a file cut to nothing is written out at its close.
                    fs::remove(P(r.name));
                    Put(P(r.name), r.bytes);
                    const rte::SettledSaves settled = Start({temp_.Path()});
                    ++runs[cut ? "cut" : "with a byte changed"];
                    const std::vector<Laid> after = Take();
                    const bool same = after.size() == damaged.size() &&
                                      std::equal(after.begin(), after.end(), damaged.begin(),
                                                 [](const Laid& a, const Laid& b) {
                                                     return a.name == b.name && a.bytes == b.bytes;
                                                 });
                    if (!same) Lay(killed);
                    if (!same || !settled.taken.empty() || !settled.files.empty())
                        wrong.push_back(std::string(kEndNames[static_cast<int>(end)]) + (links ? ", links" : "") +
                                        (cut ? ", cut at " : ", byte changed at ") + std::to_string(n) + " of " +
                                        std::to_string(whole.size()) + ": " + std::to_string(after.size()) +
                                        " names, " + std::to_string(settled.taken.size()) + " taken");
                }
            }
        }
    }
    for (const auto& [kind, n] : runs) RecordProperty("starts with the record " + kind, std::to_string(n));
    EXPECT_TRUE(wrong.empty()) << rte_test::FirstWrong(wrong);
}

// A record judges only the files of its own folder, by a name of its own
// there. Records laid in RazIra by an ended process, each otherwise the
// record of a save killed between its renames whose first file holds what
// it wrote: named by a path into another folder (up, whole, down), by "."
// or "..", or by a hidden name; its new or kept bytes named by a path; an
// earlier version's record naming a file by its whole path. None
// is used: the other folder's files stay byte for byte (its settings file
// is neither removed nor overwritten by its neighbour's bytes), and so do
// the records and every file beside them. A record naming a link of its
// folder is judged, but the link is not followed.
TEST_F(KilledSaveChains, ARecordNamingAnythingButAFileOfItsOwnFolderIsNeverUsed) {
    fs::create_directory(P("RazIra"));
    fs::create_directory(P("autre"));
    fs::create_directory(P("RazIra/sous"));
    const std::string settings = "the teacher's settings", neighbour = "another file's bytes";
    Put(P("autre/Kordax2.dyncnf"), settings);
    const std::string keptThere = ".Kordax2.dyncnf.ancien-" + std::to_string(kWriters[0]) + "-9";
    Put(P("autre/" + keptThere), neighbour);
    Put(P("RazIra/sous/Kordax2.dyncnf"), settings);
    const std::string w = std::to_string(kWriters[0]);
    auto temp = [&](const std::string& name, int n) { return "." + name + ".ecriture-" + w + "-" + std::to_string(n); };
    auto kept = [&](const std::string& name, int n) { return "." + name + ".ancien-" + w + "-" + std::to_string(n); };
    // The settings file, removed where it was not there before, or given
    // back "its" old bytes.
    auto entry = [&](const std::string& name, bool existed, const std::string& t, const std::string& k) {
        return journal::Entry{0, name, t, k, existed, journal::ContentsOf(settings), journal::ContentsOf(neighbour)};
    };
    const std::string up = "../autre/Kordax2.dyncnf", whole = P("autre/Kordax2.dyncnf");
    const struct {
        const char* what;
        journal::Entry first;
    } firsts[] = {
        {"up into another folder", entry(up, false, temp("a", 11), "")},
        {"by its whole path", entry(whole, false, temp("b", 21), "")},
        {"up, its old bytes up", entry(up, true, temp("c", 31), "../autre/" + keptThere)},
        {"by its whole path, its old bytes too",
         entry(whole, true, temp("d", 41), whole.substr(0, whole.rfind('/') + 1) + keptThere)},
        {"down into a folder", entry("sous/Kordax2.dyncnf", false, temp("e", 51), "")},
        {"the folder", entry(".", false, temp("g", 71), "")},
        {"the folder above", entry("..", false, temp("h", 81), "")},
        {"no name", entry("", false, temp("i", 91), "")},
        {"a hidden name of the writer's", entry(kept("pas1.dyn", 101), false, temp("j", 101), "")},
        {"its new bytes in another folder", entry("pas1.dyn", true, "../autre/" + temp("k", 111), kept("pas1.dyn", 111))},
        {"its old bytes in another folder", entry("pas1.dyn", true, temp("l", 121), "../autre/" + keptThere)},
    };
    // Its table's rename not made: its first file should go back. Its
    // record made first, as the writer makes it.
    const journal::Entry table{1, "pas1.Txt", temp("pas1.Txt", 2), "", true, journal::ContentsOf("new table"), {}};
    const std::string recordName = ".pas1.dyn.journal-" + w + "-1";
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto& f : firsts)
        records.push_back({f.what, journal::Encode({2, static_cast<std::uint64_t>(kWriters[0]), 1, 1, 1, 2,
                                                    {f.first, table}})});
    journal::Entry earlier = entry(whole, false, temp("m", 3), "");
    records.push_back({"an earlier version's, by its whole path", EarlierRecord({earlier, table})});
    const std::set<std::string> inAutre = Names("autre");
    for (const auto& [what, bytes] : records) {
        SCOPED_TRACE(what);
        for (const std::string& name : Names("RazIra"))
            if (name != "sous") fs::remove(P("RazIra/" + name));
        Put(P("RazIra/pas1.Txt"), "old table");
        Put(P("RazIra/" + table.temp), "new table");
        Put(P("RazIra/" + recordName), bytes);
        const std::set<std::string> inRazIra = Names("RazIra");
        const rte::SettledSaves settled = Start({P("RazIra")});
        EXPECT_TRUE(settled.taken.empty());
        EXPECT_TRUE(settled.files.empty());
        EXPECT_EQ(Names("RazIra"), inRazIra);
        EXPECT_EQ(Read(P("RazIra/" + recordName)), bytes);
        EXPECT_EQ(Names("autre"), inAutre);
        EXPECT_EQ(Read(P("autre/Kordax2.dyncnf")), settings);
        EXPECT_EQ(Read(P("autre/" + keptThere)), neighbour);
        EXPECT_EQ(Read(P("RazIra/sous/Kordax2.dyncnf")), settings);
    }

    // A link of RazIra to the settings file, named by a record as a file
    // the save made: the start follows the link to the folder of the file
    // it names, where it finds no save, and in RazIra it leaves the link.
    for (const std::string& name : Names("RazIra"))
        if (name != "sous") fs::remove(P("RazIra/" + name));
    fs::create_symlink("../autre/Kordax2.dyncnf", P("RazIra/pas1.dyn"));
    Put(P("RazIra/pas1.Txt"), "old table");
    Put(P("RazIra/" + temp("pas1.Txt", 2)), "new table");
    const journal::Record linked{2, static_cast<std::uint64_t>(kWriters[0]), 1, 1, 1, 2,
                                 {entry("pas1.dyn", false, temp("pas1.dyn", 3), ""),
                                  {1, "pas1.Txt", temp("pas1.Txt", 2), "", true, journal::ContentsOf("new table"), {}}}};
    Put(P("RazIra/.pas1.dyn.journal-" + w + "-1"), journal::Encode(linked));
    const rte::SettledSaves judged = Start({P("RazIra")});
    EXPECT_TRUE(judged.files.empty());
    EXPECT_TRUE(fs::is_symlink(P("RazIra/pas1.dyn")));
    EXPECT_EQ(Read(P("autre/Kordax2.dyncnf")), settings);
    EXPECT_EQ(Names("autre"), inAutre);
    EXPECT_EQ(Names("RazIra"), (std::set<std::string>{"pas1.Txt", "pas1.dyn", "sous"}));
}

// A save whose table was renamed but whose curve's rename a power cut lost
// has its curve finished only while the table holds what the save wrote:
// a table saved again since (by another bench) is someone's, and the old
// curve is left beside it.
TEST_F(KilledSaveChains, ACurveIsFinishedOnlyWhileItsTableHoldsWhatTheSaveWrote) {
    for (const bool savedAgain : {false, true}) {
        SCOPED_TRACE(savedAgain ? "table saved again" : "table as the save left it");
        Clear();
        Put(P("pas1.dyn"), "old curve");
        Put(P("pas1.Txt"), "old table");
        Save(Curve(0), Table(0), End::kTableOnly, true, 0);
        if (savedAgain) {
            Put(P("autre.tmp"), "someone's table");
            fs::rename(P("autre.tmp"), P("pas1.Txt"));
        }
        const rte::SettledSaves settled = Start({temp_.Path()});
        EXPECT_EQ(Read(P("pas1.dyn")), savedAgain ? "old curve" : Curve(0));
        EXPECT_EQ(Read(P("pas1.Txt")), savedAgain ? "someone's table" : Table(0));
        EXPECT_EQ(settled.files.size(), savedAgain ? 0u : 1u);
        EXPECT_EQ(Names(), (std::set<std::string>{"pas1.Txt", "pas1.dyn"}));
    }
}

// A record an earlier version of the writer left, of a save killed between
// its renames, is still judged: the curve goes back, its hidden files go.
TEST_F(KilledSaveChains, AnEarlierVersionsRecordIsStillJudged) {
    const std::string w = std::to_string(kWriters[1]);
    const journal::Entry curve{0,    "pas1.dyn", ".pas1.dyn.ecriture-" + w + "-2", ".pas1.dyn.ancien-" + w + "-4",
                               true, journal::ContentsOf("new curve"),             journal::ContentsOf("old curve")};
    const journal::Entry table{1, "pas1.Txt", ".pas1.Txt.ecriture-" + w + "-3", "", true,
                               journal::ContentsOf("new table"), {}};
    Put(P("pas1.dyn"), "new curve");
    Put(P("pas1.Txt"), "old table");
    Put(P(curve.kept), "old curve");
    Put(P(table.temp), "new table");
    Put(P(".pas1.dyn.journal-" + w + "-1"), EarlierRecord({curve, table}));
    const rte::SettledSaves settled = Start({temp_.Path()});
    EXPECT_EQ(Read(P("pas1.dyn")), "old curve");
    EXPECT_EQ(Read(P("pas1.Txt")), "old table");
    EXPECT_EQ(Names(), (std::set<std::string>{"pas1.Txt", "pas1.dyn"}));
    ASSERT_EQ(settled.files.size(), 1u);
    EXPECT_EQ(settled.files[0].kind, rte::SettledFile::Kind::kPutBack);
    EXPECT_EQ(settled.files[0].others, std::vector<std::string>{temp_.Path() + "/pas1.Txt"});
}

}  // namespace
}  // namespace killed_saves_test
