#include "bench/rte/whole_files.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/laid_folder.h"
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
// keeping aside of the curve's old bytes, the pair's record (made, then
// written) and each rename, with each of the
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
// in place, then the pair's record and the folder that holds their names;
// the folder again once they are all renamed.
TEST_F(WholeFiles, EachFileIsFlushedWholeBeforeItsRenameAndTheFolderAfter) {
    const std::string curve = P("pas1.dyn"), table = P("pas1.Txt");
    const std::string newCurve = Bytes(65168, 'K'), newTable = Bytes(2100, 't');
    Put(curve, "old curve");
    Put(table, "old table");
    g_watched = {curve, table};
    rte::SetWriteCalls(kWatchedCalls);
    ASSERT_TRUE(rte::WriteWholeFiles({{curve, newCurve}, {table, newTable}}).ok());
    ASSERT_EQ(g_flushes.size(), 5u);
    const std::string folder = fs::canonical(temp_.Path()).string();
    const struct {
        std::string prefix;
        off_t size;  // 0: any but 0
    } files[] = {{folder + "/.pas1.dyn.ecriture-", 65168},
                 {folder + "/.pas1.Txt.ecriture-", 2100},
                 {folder + "/.pas1.dyn.brouillon-", 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_flushes[i].path.rfind(files[i].prefix, 0), 0u) << g_flushes[i].path;
        EXPECT_FALSE(g_flushes[i].folder);
        if (files[i].size != 0) {
            EXPECT_EQ(g_flushes[i].size, files[i].size);
        }
        EXPECT_GT(g_flushes[i].size, 0);
        EXPECT_EQ(g_flushes[i].watched, (std::vector<std::string>{"old curve", "old table"}));
    }
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(g_flushes[i].folder);
        EXPECT_EQ(g_flushes[i].path, folder);
    }
    EXPECT_EQ(g_flushes[3].watched, (std::vector<std::string>{"old curve", "old table"}));
    EXPECT_EQ(g_flushes[4].watched, (std::vector<std::string>{newCurve, newTable}));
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
// not a folder or a link, and not old bytes that no record tells of (an
// earlier version's, which made none): no one can tell what they are for,
// so they are neither used nor lost. The earlier version's marks of a file
// that was not there hold nothing, and go.
TEST_F(WholeFiles, TheLeftoversOfAKilledSaveAreRemovedAndNothingElse) {
    // A save of a pair killed at its first rename, its record's (no file
    // renamed yet), its files named as the writer names them.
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
    ASSERT_EQ(left.size(), 4u) << "the curve's and the table's new bytes, the curve's old ones, the record being written";

    const std::string dead = std::to_string(killed), self = std::to_string(::getpid());
    for (const std::string& name : {".k.kdxcnf.ecriture-" + dead + "-7", ".ecriture-" + dead + "-12",
                                    ".CbDyn.tmp.absent-" + dead + "-2", ".m.mvt.ecriture-" + self + "-3"}) {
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
        ".pas1.dyn.journal-1-2",
        ".CbDyn.tmp.ancien-" + dead + "-1",    // no record tells of it
        ".ancien-" + self + "-5",
    };
    for (const std::string& name : kept) Put(P(name), "someone's");
    // A file in a record's name far larger than any record: what it says
    // cannot be judged, so nothing of its writer is touched.
    const std::string gone = "2147483646";  // above the largest pid the system gives
    Put(P(".m.mvt.journal-" + gone + "-1"), std::string(2 << 20, 'j'));
    Put(P(".m.mvt.ecriture-" + gone + "-2"), "someone's");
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

// A save of a pair renames its record into place first (once whole), then
// the curve, then the table: stopped at this rename, it stopped between
// the curve's and the table's.
constexpr int kTablesRename = 3;

// What the killed writer of the next test does: it stops dead at the
// rename of this number (from 1), or at the flush of its folder once both
// files are renamed (0).
int g_killAtRename = 0;
int g_renames = 0;

int RenameThenDie(const char* from, const char* to) {
    if (++g_renames == g_killAtRename) ::_exit(0);
    return std::rename(from, to);
}

int SyncThenDie(int fd) {
    struct stat st {};
    if (g_killAtRename == 0 && g_renames == kTablesRename && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ::_exit(0);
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

// A save killed in a child process, as a crash or a power cut stops one.
// What the writer did through its seam goes into memory the test shares
// with the child: each call that went through, the files by name.
struct Call {
    char kind = 0;  // 'w' write, 's' flush, 'c' close, 'l' link, 'r' rename, 'u' unlink
    bool folder = false;
    char name[128] = {}, to[128] = {};
};
struct ChildRun {
    int killAt = 0;        // the seam call it dies at, before making it (from 1); 0: none
    int killAtRename = 0;  // or the rename of this number
    bool noLinks = false;  // every link refused, as on a FAT key
    int calls = 0, renames = 0, logged = 0;
    Call log[96];
};
ChildRun* g_child = nullptr;

std::string NameIn(const std::string& path) { return fs::path(path).filename().string(); }

std::string NameOfDescriptor(int fd) {
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return n > 0 ? NameIn(std::string(path, static_cast<std::size_t>(n))) : "";
}

void DiesHere() {
    if (++g_child->calls == g_child->killAt) ::_exit(0);
}

void Logged(char kind, const std::string& name, const std::string& to = "", bool folder = false) {
    if (g_child->logged == static_cast<int>(std::size(g_child->log))) ::_exit(2);
    Call& c = g_child->log[g_child->logged++];
    c.kind = kind;
    c.folder = folder;
    name.copy(c.name, sizeof c.name - 1);
    to.copy(c.to, sizeof c.to - 1);
}

ssize_t ChildWrite(int fd, const void* bytes, std::size_t n) {
    DiesHere();
    const ssize_t r = ::write(fd, bytes, n);
    Logged('w', NameOfDescriptor(fd));
    return r;
}
// No flush to the disk: the power cut is the test's to make.
int ChildSync(int fd) {
    DiesHere();
    struct stat st {};
    Logged('s', NameOfDescriptor(fd), "", ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode));
    return 0;
}
int ChildClose(int fd) {
    DiesHere();
    const std::string name = NameOfDescriptor(fd);
    const int r = ::close(fd);
    Logged('c', name);
    return r;
}
int ChildLink(const char* from, const char* to) {
    DiesHere();
    if (g_child->noLinks) {
        errno = EPERM;
        return -1;
    }
    const int r = ::link(from, to);
    if (r == 0) Logged('l', NameIn(from), NameIn(to));
    return r;
}
int ChildRename(const char* from, const char* to) {
    if (++g_child->renames == g_child->killAtRename) ::_exit(0);
    DiesHere();
    const int r = std::rename(from, to);
    if (r == 0) Logged('r', NameIn(from), NameIn(to));
    return r;
}
int ChildUnlink(const char* path) {
    DiesHere();
    const int r = ::unlink(path);
    if (r == 0) Logged('u', NameIn(path));
    return r;
}

// Runs the save in a child that dies at seam call `killAt` (0: never) or at
// rename `killAtRename`, and waits for it; its pid counts as ended from then
// on (EndedOrRunning). The calls that went through are left in `log`, and
// how many it made (refused ones included) in `calls`.
pid_t KilledSave(const std::vector<rte::WholeFile>& files, int killAt, int killAtRename, bool noLinks,
                 std::vector<Call>* log = nullptr, int* calls = nullptr) {
    if (!g_child) {
        void* shared = ::mmap(nullptr, sizeof(ChildRun), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return -1;
        g_child = new (shared) ChildRun;
    }
    *g_child = ChildRun{};
    g_child->killAt = killAt;
    g_child->killAtRename = killAtRename;
    g_child->noLinks = noLinks;
    const pid_t pid = ::fork();
    if (pid == 0) {
        rte::SetWriteCalls({ChildSync, ChildClose, ChildLink, ChildRename, nullptr, ChildWrite, ChildUnlink});
        rte::WriteWholeFiles(files);
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    g_ended.insert(pid);
    if (log) log->assign(g_child->log, g_child->log + g_child->logged);
    if (calls) *calls = g_child->calls;
    return pid;
}

// A start, every process of the tests that has ended counted so. Its
// flushes are not made: the power cuts are the tests' to make.
std::vector<std::string> StartAfter(const std::string& folder) {
    rte::SetWriteCalls({[](int) { return 0; }, nullptr, nullptr, nullptr, EndedOrRunning});
    std::vector<std::string> taken = rte::RemoveWriteLeftovers(folder);
    rte::SetWriteCalls({});
    return taken;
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
    } kills[] = {{kTablesRename - 1, "at the curve's rename", false},
                 {kTablesRename, "between the renames", false},
                 {0, "after both", true}};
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
    // Four saves of a pair, each stopped between its two renames; the system
    // then says of each writer what it says of a process in that state.
    const struct {
        int result, error;
        bool ended;
    } writers[] = {{-1, EPERM, false}, {0, 0, false}, {-1, ESRCH, true}, {-1, EINVAL, false}};
    static std::vector<std::pair<pid_t, std::pair<int, int>>> answers;
    answers.clear();
    std::set<std::string> removed, all;
    for (std::size_t i = 0; i < std::size(writers); ++i) {
        const std::string pair = "pas" + std::to_string(i + 1), curve = pair + ".dyn", table = pair + ".Txt";
        Put(P(curve), "old curve");
        Put(P(table), "old table");
        const std::set<std::string> before = Names();
        const pid_t pid = KilledSave({{P(curve), "new curve"}, {P(table), "new table"}}, 0, kTablesRename, false);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(Read(P(curve)), "new curve");
        answers.push_back({pid, {writers[i].result, writers[i].error}});
        for (const std::string& name : Names()) {
            all.insert(name);
            if (writers[i].ended && !before.count(name)) removed.insert(name);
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
    rte::SetWriteCalls({});
    // Taken away: the ended writer's record, its table's new bytes, and its
    // curve's old bytes, put back.
    EXPECT_EQ(removed.size(), 3u);
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), removed);
    for (const std::string& name : removed) all.erase(name);
    EXPECT_EQ(Names(), all);
    for (std::size_t i = 0; i < std::size(writers); ++i)
        EXPECT_EQ(Read(P("pas" + std::to_string(i + 1) + ".dyn")), writers[i].ended ? "old curve" : "new curve") << i;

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

using rte_test::Laid;

// What someone else does to one of the two files after the kill: it saves
// it again by a rename (another bench), writes it again in place (a copy
// over it), removes it, makes it where there was none, or saves in it the
// very bytes the killed save was writing (another bench saving the same
// curve).
enum class Change { kNone, kSavedAgain, kCopiedOver, kRemoved, kMade, kSavedTheSame };
const char* const kChangeNames[] = {"none", "saved again", "copied over", "removed", "made", "saved the same"};

class KilledSaves : public WholeFiles {
protected:
    std::vector<Laid> Take() const { return rte_test::TakeFolder(temp_.Path()); }
    void Lay(const std::vector<Laid>& laid) const { rte_test::LayFolder(temp_.Path(), laid); }
    std::optional<std::string> State(const std::string& name) const {
        if (!fs::exists(P(name))) return std::nullopt;
        return Read(P(name));
    }
    void Apply(Change c, const std::string& name, const std::string& bytes, const std::string& same) const {
        switch (c) {
            case Change::kNone: break;
            case Change::kSavedAgain:
            case Change::kSavedTheSame:
                Put(P("autre.tmp"), c == Change::kSavedTheSame ? same : bytes);
                fs::rename(P("autre.tmp"), P(name));
                break;
            case Change::kCopiedOver:
            case Change::kMade: Put(P(name), bytes); break;
            case Change::kRemoved: fs::remove(P(name)); break;
        }
    }
};

// From a killed child's calls: the files it renamed over, and the files it
// wrote and did not flush after (by their names at the end).
void WhatHappened(const std::vector<Call>& log, std::set<std::string>* renamedOver, std::set<std::string>* unflushed) {
    std::map<std::string, bool> flushed;  // by name, of each file written
    for (const Call& c : log) {
        const std::string name = c.name, to = c.to;
        if (c.kind == 'w') flushed[name] = false;
        if (c.kind == 's' && !c.folder && flushed.count(name)) flushed[name] = true;
        if (c.kind == 'r') {
            renamedOver->insert(to);
            if (flushed.count(name)) {
                flushed[to] = flushed[name];
                flushed.erase(name);
            }
        }
        if (c.kind == 'u') flushed.erase(name);
    }
    for (const auto& [name, done] : flushed)
        if (!done) unflushed->insert(name);
}

// A save of a curve and its table killed at each of its calls (every write,
// flush, close, link, copy, rename, removal), the curve and the table there
// before or not, on a disk with links and on one without; then a power cut
// that leaves each file not flushed yet at some length; then someone's
// change to either file; then a start. Against what happened, from the
// child's own calls: a file the save never renamed over is what it was
// before the start, byte for byte, and so is one it renamed over that no
// longer holds what it wrote (someone changed it); one it renamed over and
// that holds what it wrote is the old one (or none) when the pair was
// renamed in part, the new one when renamed whole; nothing is left beside
// them.
TEST_F(KilledSaves, AStartPutsBackOnlyWhatTheKilledSaveRenamedWhileItHoldsWhatItWrote) {
    const std::string names[2] = {"ECHELON30.dyn", "ECHELON30.Txt"};
    const std::string olds[2] = {Bytes(5400, 'a'), Bytes(900, 'b')}, news[2] = {Bytes(6000, 'N'), Bytes(1000, 'n')},
                      someones[2] = {Bytes(777, 's'), Bytes(555, 'u')};
    const std::vector<rte::WholeFile> pair{{P(names[0]), news[0]}, {P(names[1]), news[1]}};
    const std::function<off_t(off_t)> cuts[] = {[](off_t n) { return n; }, [](off_t) { return off_t{0}; },
                                                [](off_t n) { return std::min<off_t>(n, 1); },
                                                [](off_t n) { return n / 2; },
                                                [](off_t n) { return n > 0 ? n - 1 : 0; }};
    std::vector<std::string> wrong;
    std::size_t inPart = 0, whole = 0, cutShort = 0, putBack = 0;
    for (int there = 0; there < 4; ++there) {
        const bool existed[2] = {(there & 1) != 0, (there & 2) != 0};
        for (const bool links : {true, false}) {
            auto before = [&] {
                for (const std::string& name : Names()) fs::remove(P(name));
                for (int i = 0; i < 2; ++i)
                    if (existed[i]) Put(P(names[i]), olds[i]);
            };
            before();
            int calls = 0;
            ASSERT_GT(KilledSave(pair, 0, 0, !links, nullptr, &calls), 0);
            ASSERT_EQ(Read(P(names[0])), news[0]);
            for (int killAt = 1; killAt <= calls + 1; ++killAt) {
                before();
                std::vector<Call> log;
                ASSERT_GT(KilledSave(pair, killAt, 0, !links, &log), 0);
                std::set<std::string> renamedOver, unflushed;
                WhatHappened(log, &renamedOver, &unflushed);
                const bool renamed[2] = {renamedOver.count(names[0]) > 0, renamedOver.count(names[1]) > 0};
                const bool inWhole = renamed[0] && renamed[1];
                inPart += renamed[0] != renamed[1];
                whole += inWhole;
                const std::vector<Laid> killed = Take();
                for (std::size_t cut = 0; cut < (unflushed.empty() ? 1 : std::size(cuts)); ++cut) {
                    std::vector<Laid> afterCut = killed;
                    for (Laid& l : afterCut) {
                        const off_t size = static_cast<off_t>(l.bytes.size());
                        if (unflushed.count(l.name)) l.bytes.resize(static_cast<std::size_t>(cuts[cut](size)));
                    }
                    cutShort += cut > 0;
                    std::vector<Change> options[2];
                    for (int i = 0; i < 2; ++i) {
                        const bool there = std::any_of(afterCut.begin(), afterCut.end(),
                                                       [&](const Laid& l) { return l.name == names[i]; });
                        options[i] = there ? std::vector<Change>{Change::kNone, Change::kSavedAgain,
                                                                 Change::kCopiedOver, Change::kRemoved,
                                                                 Change::kSavedTheSame}
                                           : std::vector<Change>{Change::kNone, Change::kMade, Change::kSavedTheSame};
                    }
                    for (const Change c0 : options[0]) {
                        for (const Change c1 : options[1]) {
                            Lay(afterCut);
                            const Change changes[2] = {c0, c1};
                            std::optional<std::string> atStart[2], expected[2];
                            for (int i = 0; i < 2; ++i) Apply(changes[i], names[i], someones[i], news[i]);
                            for (int i = 0; i < 2; ++i) {
                                atStart[i] = State(names[i]);
                                const bool goesBack = renamed[i] && !inWhole && atStart[i] == news[i];
                                expected[i] = goesBack ? (existed[i] ? std::optional(olds[i]) : std::nullopt)
                                                       : atStart[i];
                                putBack += goesBack;
                            }
                            StartAfter(temp_.Path());
                            std::set<std::string> visible;
                            for (int i = 0; i < 2; ++i)
                                if (expected[i]) visible.insert(names[i]);
                            const std::optional<std::string> after[2] = {State(names[0]), State(names[1])};
                            if (after[0] == expected[0] && after[1] == expected[1] && Names() == visible) continue;
                            auto size = [](const std::optional<std::string>& f) {
                                return f ? std::to_string(f->size()) : std::string("none");
                            };
                            std::ostringstream what;
                            what << "there " << existed[0] << existed[1] << (links ? ", links" : ", no links")
                                 << ", killed at call " << killAt << " of " << calls + 1 << " (after "
                                 << (log.empty() ? "nothing" : log.back().kind + std::string(" ") + log.back().name)
                                 << "), cut " << cut << ", changes " << kChangeNames[static_cast<int>(c0)] << "/"
                                 << kChangeNames[static_cast<int>(c1)] << ": curve " << size(after[0]) << ", table "
                                 << size(after[1]) << ", " << Names().size() << " names";
                            wrong.push_back(what.str());
                        }
                    }
                }
            }
        }
    }
    // The sweep reached what it is for.
    EXPECT_GT(inPart, 0u);
    EXPECT_GT(whole, 0u);
    EXPECT_GT(cutShort, 0u);
    EXPECT_GT(putBack, 0u);
    EXPECT_TRUE(wrong.empty()) << rte_test::FirstWrong(wrong);
}

// Old bytes kept aside that do not hold what the record says (damaged
// since, or a disk that lied about its flush) are never used: the curve the
// save renamed stays as it is, and every leftover of that save stays.
TEST_F(KilledSaves, KeptOldBytesThatAreNotWholeAreNeverUsed) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "links" : "no links");
        for (const std::string& name : Names()) fs::remove(P(name));
        Put(P("pas1.dyn"), "the old curve, long enough to cut");
        Put(P("pas1.Txt"), "old table");
        ASSERT_GT(KilledSave({{P("pas1.dyn"), "new curve"}, {P("pas1.Txt"), "new table"}}, 0, kTablesRename, !links), 0);
        std::string kept;
        for (const std::string& name : Names())
            if (name.find(".ancien-") != std::string::npos) kept = name;
        ASSERT_FALSE(kept.empty());
        ASSERT_EQ(::truncate(P(kept).c_str(), 10), 0);
        const std::set<std::string> left = Names();
        EXPECT_TRUE(StartAfter(temp_.Path()).empty());
        EXPECT_EQ(Read(P("pas1.dyn")), "new curve");
        EXPECT_EQ(Read(P("pas1.Txt")), "old table");
        EXPECT_EQ(Names(), left);
    }
}

// A curve reached through a link into another folder (on a key, say): each
// folder has the save's record of its own file, beside it. A start in
// RazIra follows the link and puts the pair back from both records; a
// start in the other folder alone cannot tell whether the table was
// renamed, and touches nothing there. Nothing is left after the first.
TEST_F(KilledSaves, APairSpreadOverTwoFoldersIsPutBackFromTheFolderOfTheLink) {
    auto names = [&] {
        std::set<std::string> all;
        for (const char* folder : {"RazIra", "cle"})
            for (const auto& e : fs::directory_iterator(P(folder)))
                all.insert(std::string(folder) + "/" + e.path().filename().string());
        return all;
    };
    for (const bool keyFirst : {false, true}) {
        SCOPED_TRACE(keyFirst ? "the key's folder alone first" : "RazIra");
        for (const std::string& name : Names()) fs::remove_all(P(name));
        fs::create_directory(P("RazIra"));
        fs::create_directory(P("cle"));
        Put(P("cle/pas1.dyn"), "old curve");
        fs::create_symlink("../cle/pas1.dyn", P("RazIra/pas1.dyn"));
        Put(P("RazIra/pas1.Txt"), "old table");
        // A record in each folder: two renames of records before the curve's.
        ASSERT_GT(KilledSave({{P("RazIra/pas1.dyn"), "new curve"}, {P("RazIra/pas1.Txt"), "new table"}}, 0,
                             kTablesRename + 1, false),
                  0);
        ASSERT_EQ(Read(P("cle/pas1.dyn")), "new curve");
        if (keyFirst) {
            const std::set<std::string> left = names();
            EXPECT_TRUE(StartAfter(P("cle")).empty());
            EXPECT_EQ(names(), left);
            EXPECT_EQ(Read(P("cle/pas1.dyn")), "new curve");
        }
        StartAfter(P("RazIra"));
        EXPECT_EQ(Read(P("cle/pas1.dyn")), "old curve");
        EXPECT_EQ(Read(P("RazIra/pas1.Txt")), "old table");
        EXPECT_EQ(names(), (std::set<std::string>{"RazIra/pas1.Txt", "RazIra/pas1.dyn", "cle/pas1.dyn"}));
        EXPECT_TRUE(fs::is_symlink(P("RazIra/pas1.dyn")));
    }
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
