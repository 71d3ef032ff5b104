#include "bench/rte/whole_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "support/bench/damaged_files.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the writer's system calls refuse (rte::SetWriteCalls), as a disk or
// a folder would.
struct Refusals {
    std::string renameInto;      // a rename of new bytes into a name ending so (EIO)
    bool putBack = false;        // the putting back of old bytes (EIO)
    bool links = false;          // every link, as a disk without them (EPERM)
    int flush = 0, close = 0;    // every flush, every close, with this error (the descriptor released)
};
Refusals g_refusals;

// What each flush saw: the file or folder flushed, its size, and the
// files watched as they were then.
struct Flush {
    std::string path;
    bool folder = false;
    off_t size = 0;
    std::vector<std::string> watched;
};
std::vector<Flush> g_flushes;
std::vector<std::string> g_watched;

int Rename(const char* from, const char* to) {
    const bool putBack = std::string(from).find(".ancien-") != std::string::npos;
    if (putBack ? g_refusals.putBack : (!g_refusals.renameInto.empty() && EndsWith(to, g_refusals.renameInto))) {
        errno = EIO;
        return -1;
    }
    return std::rename(from, to);
}

int Link(const char* from, const char* to) {
    if (g_refusals.links) {
        errno = EPERM;
        return -1;
    }
    return ::link(from, to);
}

int Sync(int fd) {
    Flush f;
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (n > 0) f.path.assign(path, static_cast<std::size_t>(n));
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        f.folder = S_ISDIR(st.st_mode);
        f.size = st.st_size;
    }
    for (const std::string& w : g_watched) f.watched.push_back(ReadFile(w));
    g_flushes.push_back(f);
    if (g_refusals.flush != 0) {
        errno = g_refusals.flush;
        return -1;
    }
    return ::fsync(fd);
}

int Close(int fd) {
    const int r = ::close(fd);
    if (g_refusals.close != 0) {
        errno = g_refusals.close;
        return -1;
    }
    return r;
}

const rte::WriteCalls kWatchedCalls{Sync, Close, Link, Rename};

// The descriptors the process holds.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class WholeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        rte::SetWriteFault(std::nullopt);
        g_refusals = {};
        g_flushes.clear();
        g_watched.clear();
    }
    void TearDown() override {
        rte::SetWriteFault(std::nullopt);
        rte::SetWriteCalls({});
    }

    std::string P(const std::string& name) const { return temp_ / name; }
    static std::string Read(const std::string& path) { return ReadFile(path); }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Every name in the folder: a failed save leaves nothing beside the files.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(temp_.Path())) names.insert(e.path().filename().string());
        return names;
    }
    static std::string Bytes(std::size_t size, char seed) {
        std::string s(size, '\0');
        for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i * 7);
        return s;
    }

    rte_test::TempFolder temp_;
};

// A save of each size the bench writes (the two settings files, a torque
// measurement, a movement table, a curve with its text table), made to fail
// at each of its steps: the creation, every byte, the flush, the close, the
// keeping aside of the curve's old bytes and each rename, with each of the
// errors a disk gives. Every file keeps its old bytes and nothing is left
// beside them, even when the table's rename fails after the curve's went
// through (the curve is put back); past the last step the save goes
// through.
TEST_F(WholeFiles, ASaveFailingAtAnyStepLeavesTheOldFilesByteForByte) {
    struct Save {
        const char* what;
        std::vector<std::size_t> sizes;
        bool existing;  // the files are there before
    };
    const Save saves[] = {
        {"board configuration", {1164}, true},
        {"acquisition settings", {216}, true},
        {"torque measurement", {4368}, true},
        {"movement table, a new file", {430}, false},
        {"curve and its text table", {65168, 2100}, true},
    };
    const int errors[] = {ENOSPC, EFBIG, EIO, EACCES};
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        std::vector<std::string> paths, olds, news;
        std::vector<rte::WholeFile> files;
        for (std::size_t i = 0; i < save.sizes.size(); ++i) {
            paths.push_back(P("f" + std::to_string(i) + ".bin"));
            olds.push_back(save.existing ? Bytes(save.sizes[i] / 2 + 3, 'a') : "");
            news.push_back(Bytes(save.sizes[i], 'K'));
        }
        for (std::size_t i = 0; i < paths.size(); ++i) files.push_back({paths[i], news[i]});
        auto putOld = [&] {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (save.existing) Put(paths[i], olds[i]); else fs::remove(paths[i]);
            }
        };
        auto isOld = [&](std::size_t i) {
            return save.existing ? Read(paths[i]) == olds[i] : !fs::exists(paths[i]);
        };

        const testsupport::SaveSteps geometry(save.sizes, save.existing ? save.sizes.size() - 1 : 0);
        const std::vector<std::size_t>& starts = geometry.starts;
        const std::size_t keeps = geometry.keeps, steps = geometry.total;
        rte::SetWriteFault(std::nullopt);
        putOld();
        ASSERT_TRUE(rte::WriteWholeFiles(files).ok());
        EXPECT_EQ(rte::WriteStepsTaken(), steps);
        putOld();
        const std::set<std::string> before = Names();

        // Every step of the small saves; of the curve's, those near each
        // step that is not a byte and every 1021st.
        std::vector<std::size_t> edges;
        for (std::size_t s = 0; s < starts.size(); ++s) {
            for (std::size_t e : {starts[s], starts[s] + save.sizes[s], starts[s] + save.sizes[s] + 2})
                edges.push_back(e);
        }
        auto tried = [&](std::size_t step) {
            if (steps < 10000 || step >= keeps || step % 1021 == 0) return true;
            for (std::size_t e : edges)
                if (step + 2 >= e && step <= e + 2) return true;
            return false;
        };
        for (std::size_t step = 0; step < steps; ++step) {
            if (!tried(step)) continue;
            const int error = errors[step % 4];
            rte::SetWriteFault(rte::WriteFault{step, error});
            const rte::WriteOutcome out = rte::WriteWholeFiles(files);
            ASSERT_EQ(out.error, error) << "step " << step;
            ASSERT_EQ(out.replaced, 0u) << "step " << step;
            ASSERT_EQ(out.failed, geometry.Failed(step)) << "step " << step;
            for (std::size_t i = 0; i < paths.size(); ++i) ASSERT_TRUE(isOld(i)) << "file " << i << ", step " << step;
            ASSERT_EQ(Names(), before) << "step " << step;
        }
        rte::SetWriteFault(rte::WriteFault{steps, ENOSPC});
        EXPECT_TRUE(rte::WriteWholeFiles(files).ok());
        for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(Read(paths[i]), news[i]);
    }
}

// Failures the system gives itself: a file made read-only (kept even for
// root, whom the system lets write it), a folder that is not there, a
// folder under the file's name, a file-size limit (which would end the
// program with a signal), a device that is full.
TEST_F(WholeFiles, WhatTheSystemRefusesLeavesTheFileAsItWasAndGivesItsError) {
    const std::string old(1164, 'o'), next(1164, 'n');
    Put(P("lecture.kdxcnf"), old);
    ASSERT_EQ(::chmod(P("lecture.kdxcnf").c_str(), 0444), 0);
    EXPECT_EQ(rte::WriteWholeFile(P("lecture.kdxcnf"), next), EACCES);
    EXPECT_EQ(Read(P("lecture.kdxcnf")), old);
    struct stat st {};
    ASSERT_EQ(::stat(P("lecture.kdxcnf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    EXPECT_EQ(rte::WriteWholeFile(P("absent/k.kdxcnf"), next), ENOENT);
    EXPECT_FALSE(fs::exists(P("absent")));

    fs::create_directory(P("dossier.dyn"));
    EXPECT_EQ(rte::WriteWholeFile(P("dossier.dyn"), next), EISDIR);
    EXPECT_TRUE(fs::is_directory(P("dossier.dyn")));

    Put(P("limite.dyn"), old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int limited = rte::WriteWholeFile(P("limite.dyn"), next);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(limited, EFBIG);
    EXPECT_EQ(Read(P("limite.dyn")), old);

    if (fs::exists("/dev/full")) {
        EXPECT_EQ(rte::WriteWholeFile("/dev/full", next), ENOSPC);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"dossier.dyn", "lecture.kdxcnf", "limite.dyn"}));
}

// A file replaced keeps its permissions; through a link, the file it names
// is replaced and the link stays; the bench's names are mapped as for every
// file it names.
TEST_F(WholeFiles, AReplacedFileKeepsItsPermissionsAndItsLinks) {
    Put(P("prive.mescm"), "old");
    ASSERT_EQ(::chmod(P("prive.mescm").c_str(), 0640), 0);
    ASSERT_EQ(rte::WriteWholeFile(P("prive.mescm"), "new bytes"), 0);
    EXPECT_EQ(Read(P("prive.mescm")), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(P("prive.mescm").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    fs::create_directory(P("RazIra"));
    Put(P("RazIra/vrai.dyn"), "old");
    fs::create_symlink("vrai.dyn", P("RazIra/lien.dyn"));
    ASSERT_EQ(rte::WriteWholeFile(temp_.Path() + "\\Razira\\lien.dyn", "through the link"), 0);
    EXPECT_TRUE(fs::is_symlink(P("RazIra/lien.dyn")));
    EXPECT_EQ(Read(P("RazIra/vrai.dyn")), "through the link");
}

// A name as long as the folder allows leaves no room for a temporary name
// built on it: it is written whole all the same, new or replaced.
TEST_F(WholeFiles, ANameAsLongAsTheSystemAllowsIsWrittenAllTheSame) {
    const std::string longest = std::string(251, 'c') + ".dyn";
    ASSERT_EQ(rte::WriteWholeFile(P(longest), "first"), 0);
    ASSERT_EQ(rte::WriteWholeFile(P(longest), "second"), 0);
    EXPECT_EQ(Read(P(longest)), "second");
    EXPECT_EQ(Names(), std::set<std::string>{longest});
}

// A curve saved over the old one, its table's rename refused after the
// curve's went through: the curve is put back (by a second name for its old
// bytes, or from a copy on a disk without links; a new curve taken away
// again), so that the pair is old, permissions included, with nothing
// beside it. Only a putting back refused too leaves the curve new without
// its table, and says so. Nothing refused, the pair is new.
TEST_F(WholeFiles, APairIsBothNewOrBothOld) {
    const struct {
        const char* what;
        bool curveThere;
        bool links;    // refused
        bool putBack;  // refused
        std::size_t replaced;
    } cases[] = {
        {"the curve put back by its second name", true, false, false, 0},
        {"the curve put back from its copy", true, true, false, 0},
        {"a new curve taken away again", false, false, false, 0},
        {"a curve that cannot be put back", true, false, true, 1},
    };
    const std::string curve = P("pas1.dyn"), table = P("pas1.Txt");
    const std::string oldCurve = Bytes(700, 'a'), oldTable = "old table", newCurve = Bytes(65168, 'K'),
                      newTable = Bytes(2100, 't');
    const std::vector<rte::WholeFile> pair{{curve, newCurve}, {table, newTable}};
    rte::SetWriteCalls(kWatchedCalls);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(curve);
        if (c.curveThere) {
            Put(curve, oldCurve);
            ASSERT_EQ(::chmod(curve.c_str(), 0640), 0);
        }
        Put(table, oldTable);
        const std::set<std::string> before = Names();
        g_refusals = {"pas1.Txt", c.putBack, c.links, 0, 0};
        const rte::WriteOutcome out = rte::WriteWholeFiles(pair);
        EXPECT_EQ(out.error, EIO);
        EXPECT_EQ(out.failed, 1u);
        EXPECT_EQ(out.replaced, c.replaced);
        EXPECT_EQ(Read(table), oldTable);
        if (c.replaced > 0) {
            EXPECT_EQ(Read(curve), newCurve);
        } else if (c.curveThere) {
            EXPECT_EQ(Read(curve), oldCurve);
            EXPECT_EQ(fs::status(curve).permissions() & fs::perms::mask, fs::perms(0640));
        }
        EXPECT_EQ(Names(), before);

        g_refusals = {"", false, c.links, 0, 0};
        ASSERT_TRUE(rte::WriteWholeFiles(pair).ok());
        EXPECT_EQ(Read(curve), newCurve);
        EXPECT_EQ(Read(table), newTable);
        if (c.curveThere) {
            EXPECT_EQ(fs::status(curve).permissions() & fs::perms::mask, fs::perms(0640));
        }
        EXPECT_EQ(Names(), (std::set<std::string>{"pas1.Txt", "pas1.dyn"}));
    }
}

// Each new file is flushed to the disk whole, while the old ones are still
// in place; the folder is flushed once they are all renamed.
TEST_F(WholeFiles, EachFileIsFlushedWholeBeforeItsRenameAndTheFolderAfter) {
    const std::string curve = P("pas1.dyn"), table = P("pas1.Txt");
    const std::string newCurve = Bytes(65168, 'K'), newTable = Bytes(2100, 't');
    Put(curve, "old curve");
    Put(table, "old table");
    g_watched = {curve, table};
    rte::SetWriteCalls(kWatchedCalls);
    ASSERT_TRUE(rte::WriteWholeFiles({{curve, newCurve}, {table, newTable}}).ok());
    ASSERT_EQ(g_flushes.size(), 3u);
    const std::string folder = fs::canonical(temp_.Path()).string();
    const struct {
        std::string prefix;
        off_t size;
    } files[] = {{folder + "/.pas1.dyn.ecriture-", 65168}, {folder + "/.pas1.Txt.ecriture-", 2100}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_flushes[i].path.rfind(files[i].prefix, 0), 0u) << g_flushes[i].path;
        EXPECT_FALSE(g_flushes[i].folder);
        EXPECT_EQ(g_flushes[i].size, files[i].size);
        EXPECT_EQ(g_flushes[i].watched, (std::vector<std::string>{"old curve", "old table"}));
    }
    EXPECT_TRUE(g_flushes[2].folder);
    EXPECT_EQ(g_flushes[2].path, folder);
    EXPECT_EQ(g_flushes[2].watched, (std::vector<std::string>{newCurve, newTable}));
}

// A flush or a close that the system refuses (the bytes may not be on the
// disk) fails the save: the old files stay, nothing is left beside them,
// and no descriptor stays open.
TEST_F(WholeFiles, AFlushOrACloseThatFailsFailsTheSave) {
    const struct {
        const char* what;
        int flush, close;
    } refusals[] = {{"flush", EIO, 0}, {"close", 0, EIO}};
    const std::string curve = P("pas1.dyn"), table = P("pas1.Txt");
    Put(curve, "old curve");
    Put(table, "old table");
    const std::set<std::string> before = Names();
    rte::SetWriteCalls(kWatchedCalls);
    for (const auto& r : refusals) {
        for (const std::vector<rte::WholeFile>& save :
             {std::vector<rte::WholeFile>{{curve, "new curve"}}, {{curve, "new curve"}, {table, "new table"}}}) {
            SCOPED_TRACE(std::string(r.what) + ", " + std::to_string(save.size()) + " file(s)");
            const std::size_t open = OpenDescriptors();
            g_refusals = {"", false, false, r.flush, r.close};
            const rte::WriteOutcome out = rte::WriteWholeFiles(save);
            EXPECT_EQ(out.error, EIO);
            EXPECT_EQ(out.failed, 0u);
            EXPECT_EQ(out.replaced, 0u);
            EXPECT_EQ(Read(curve), "old curve");
            EXPECT_EQ(Read(table), "old table");
            EXPECT_EQ(Names(), before);
            EXPECT_EQ(OpenDescriptors(), open);
        }
    }
}

// A run killed during a save leaves the writer's hidden files; the next
// start removes those whose process has ended, and nothing else: not a
// name off the pattern by a character, not one whose writer still runs,
// not a folder or a link.
TEST_F(WholeFiles, TheLeftoversOfAKilledSaveAreRemovedAndNothingElse) {
    // A save of a pair killed at its first rename, its files named as the
    // writer names them.
    Put(P("pas1.dyn"), "old curve");
    Put(P("pas1.Txt"), "old table");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        rte::SetWriteCalls({nullptr, nullptr, nullptr, [](const char*, const char*) -> int { ::_exit(0); }});
        rte::WriteWholeFiles({{P("pas1.dyn"), "new curve"}, {P("pas1.Txt"), "new table"}});
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::set<std::string> left;
    for (const std::string& name : Names())
        if (name[0] == '.') left.insert(name);
    ASSERT_EQ(left.size(), 3u) << "the curve's and the table's new bytes, the curve's old ones";

    const std::string dead = std::to_string(killed), self = std::to_string(::getpid());
    for (const std::string& name : {".k.kdxcnf.ecriture-" + dead + "-7", ".ecriture-" + dead + "-12",
                                    ".CbDyn.tmp.ancien-" + dead + "-1", ".m.mvt.ecriture-" + self + "-3"}) {
        Put(P(name), "leftover");
        left.insert(name);
    }
    const std::vector<std::string> kept = {
        "pas1.dyn.ecriture-" + dead + "-3",    // not hidden
        ".pas1.dyn.ecriture-" + dead + "-",    // no number
        ".pas1.dyn.ecriture-" + dead + "-03",  // a number the writer never writes
        ".pas1.dyn.ecriture-" + dead + "-3.bak",
        ".pas1.dyn.ecritures-" + dead + "-3",
        ".pas1.dyn.Ecriture-" + dead + "-3",
        ".pas1.dyn.ecriture-" + dead,
        ".pas1.dyn.ecriture-x" + dead + "-3",
        "..ecriture-" + dead + "-3",
        ".pas1.dyn.ecriture-99999999999-3",
        ".pas1.dyn.ecriture-1-3",              // its writer still runs
        ".pas1.dyn.ancien-1-3",
    };
    for (const std::string& name : kept) Put(P(name), "someone's");
    fs::create_directory(P(".dossier.ecriture-" + dead + "-1"));
    Put(P("cible"), "the link's");
    fs::create_symlink("cible", P(".lien.ecriture-" + dead + "-1"));
    const std::set<std::string> stays = [&] {
        std::set<std::string> all = Names();
        for (const std::string& name : left) all.erase(name);
        return all;
    }();

    const std::vector<std::string> removed = rte::RemoveWriteLeftovers(temp_.Path());
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), left);
    EXPECT_EQ(removed.size(), left.size());
    EXPECT_EQ(Names(), stays);
    EXPECT_EQ(Read(P("pas1.dyn")), "old curve");
    EXPECT_EQ(Read(P("cible")), "the link's");
    EXPECT_TRUE(rte::RemoveWriteLeftovers(temp_.Path()).empty());
}

// What the killed writer of the next test does: it stops dead at the
// rename of this number (from 1), or at the flush of its folder once every
// file is renamed (0).
int g_killAtRename = 0;
int g_renames = 0;

int RenameThenDie(const char* from, const char* to) {
    if (++g_renames == g_killAtRename) ::_exit(0);
    return std::rename(from, to);
}

int SyncThenDie(int fd) {
    struct stat st {};
    if (g_killAtRename == 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ::_exit(0);
    return 0;
}

// The processes of the tests that have ended, as the system would say:
// a pid taken again meanwhile cannot make them run.
std::set<pid_t> g_ended;

int EndedOrRunning(pid_t pid, int signal) {
    if (g_ended.count(pid)) {
        errno = ESRCH;
        return -1;
    }
    return ::kill(pid, signal);
}

// A run killed during a save of a curve and its table, at each step of its
// renames, with the curve and the table there before or not, and on a
// disk with links or without: the next start leaves a whole pair and
// nothing beside it. While the table's rename had not been made (the
// curve's made or not), the pair is the one before the save: the old
// files, or no file where there was none; the old pair is known whole,
// while a new curve beside an old table was never a pair. Once both
// renames are made, the save is done and the pair new.
TEST_F(WholeFiles, ASaveKilledBetweenItsRenamesIsPutBackWholeAtTheNextStart) {
    const std::string curve = P("pas1.dyn"), table = P("pas1.Txt");
    const std::string oldCurve = "old curve", oldTable = "old table", newCurve = "new curve", newTable = "new table";
    const struct {
        int killAt;
        const char* what;
        bool saved;
    } kills[] = {{1, "at the curve's rename", false}, {2, "between the renames", false}, {0, "after both", true}};
    for (const auto& kill : kills) {
        for (const bool curveThere : {true, false}) {
            for (const bool tableThere : {true, false}) {
                for (const bool links : {true, false}) {
                    SCOPED_TRACE(std::string(kill.what) + (curveThere ? ", curve there" : ", no curve") +
                                 (tableThere ? ", table there" : ", no table") + (links ? "" : ", no links"));
                    fs::remove(curve);
                    fs::remove(table);
                    if (curveThere) Put(curve, oldCurve);
                    if (tableThere) Put(table, oldTable);
                    g_killAtRename = kill.killAt;
                    g_renames = 0;
                    g_refusals = {"", false, !links, 0, 0};
                    const pid_t killed = ::fork();
                    ASSERT_GE(killed, 0);
                    if (killed == 0) {
                        rte::SetWriteCalls({SyncThenDie, nullptr, Link, RenameThenDie});
                        rte::WriteWholeFiles({{curve, newCurve}, {table, newTable}});
                        ::_exit(1);
                    }
                    int status = 0;
                    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
                    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed where it should be";
                    g_ended.insert(killed);
                    rte::SetWriteCalls({nullptr, nullptr, nullptr, nullptr, EndedOrRunning});
                    rte::RemoveWriteLeftovers(temp_.Path());
                    rte::SetWriteCalls({});
                    std::set<std::string> pair;
                    for (const auto& [file, before, after, there] :
                         {std::tuple{curve, oldCurve, newCurve, curveThere}, {table, oldTable, newTable, tableThere}}) {
                        if (kill.saved) {
                            EXPECT_EQ(Read(file), after) << file;
                        } else if (there) {
                            EXPECT_EQ(Read(file), before) << file;
                        } else {
                            EXPECT_FALSE(fs::exists(file)) << file;
                        }
                        if (kill.saved || there) pair.insert(fs::path(file).filename().string());
                    }
                    EXPECT_EQ(Names(), pair);
                }
            }
        }
    }
}

// Whether a leftover's writer still runs is asked of the system with
// signal 0. Refused (EPERM: a process of another user, as a user's run
// meets one) or answered, the process runs and its files stay, a save it
// left between two renames included; only a process that is no more
// (ESRCH) has ended. Then the same as another user, when the test can be
// one: the writer, this process, runs and may not be signalled.
TEST_F(WholeFiles, ALeftoverStaysWhileItsWriterRunsEvenWhenItMayNotBeSignalled) {
    const struct {
        pid_t pid;
        int result, error;
        bool removed;
    } writers[] = {{4001, -1, EPERM, false}, {4002, 0, 0, false}, {4003, -1, ESRCH, true}, {4004, -1, EINVAL, false}};
    static std::vector<std::pair<pid_t, std::pair<int, int>>> answers;
    answers.clear();
    std::set<std::string> removed, all;
    Put(P("pas1.dyn"), "new curve");
    for (const auto& w : writers) {
        answers.push_back({w.pid, {w.result, w.error}});
        const std::string pid = std::to_string(w.pid);
        for (const std::string& name : {".pas1.Txt.ecriture-" + pid + "-1", ".pas1.dyn.ancien-" + pid + "-2"}) {
            Put(P(name), "left");
            all.insert(name);
            if (w.removed) removed.insert(name);
        }
    }
    rte::SetWriteCalls({nullptr, nullptr, nullptr, nullptr, [](pid_t pid, int) {
                            for (const auto& [who, answer] : answers) {
                                if (who != pid) continue;
                                errno = answer.second;
                                return answer.first;
                            }
                            errno = ESRCH;
                            return -1;
                        }});
    const std::vector<std::string> taken = rte::RemoveWriteLeftovers(temp_.Path());
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), removed);
    all.insert("pas1.dyn");
    for (const std::string& name : removed) all.erase(name);
    EXPECT_EQ(Names(), all);
    // The only writer that had ended left the curve put back.
    EXPECT_EQ(Read(P("pas1.dyn")), "left");
    rte::SetWriteCalls({});

    if (::geteuid() != 0) return;  // a user's run meets EPERM with any other user's process
    for (const std::string& name : Names()) fs::remove(P(name));
    const std::string running = ".pas1.dyn.ecriture-" + std::to_string(::getpid()) + "-1";
    Put(P(running), "left");
    ASSERT_EQ(::chmod(temp_.Path().c_str(), 0777), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // Its own leftover it removes (it may write the folder), the
        // running writer's it keeps.
        Put(P(".m.mvt.ecriture-" + std::to_string(::getpid()) + "-1"), "mine");
        errno = 0;
        if (::kill(::getppid(), 0) == 0 || errno != EPERM) ::_exit(4);
        const std::vector<std::string> gone = rte::RemoveWriteLeftovers(temp_.Path());
        ::_exit(gone.size() == 1 && gone[0].rfind(".m.mvt.", 0) == 0 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) return;  // no other user here
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Names(), std::set<std::string>{running});
}

TEST_F(WholeFiles, EachFailureIsSaidInFrench) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {ENOSPC, "disque plein"},
        {EDQUOT, "disque plein"},
        {EFBIG, "taille de fichier maximale dépassée"},
        {EIO, "erreur d'entrée-sortie du disque"},
        {EACCES, "accès refusé"},
        {EPERM, "accès refusé"},
        {EROFS, "disque en lecture seule"},
        {ENOENT, "dossier introuvable"},
        {EISDIR, "un dossier porte ce nom"},
        {ENAMETOOLONG, "nom trop long"},
        {EBUSY, "fichier en cours d'utilisation"},
        {ELOOP, "erreur système n° 40"},
    };
    for (const auto& c : cases) EXPECT_EQ(rte::Cp1252ToUtf8(rte::WriteFailureReason(c.error)), c.reason) << c.error;
}

}  // namespace
