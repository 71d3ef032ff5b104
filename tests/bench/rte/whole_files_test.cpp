#include "bench/rte/whole_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "support/bench/damaged_files.h"

namespace fs = std::filesystem;

namespace {

class WholeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        rte::SetWriteFault(std::nullopt);
    }
    void TearDown() override { rte::SetWriteFault(std::nullopt); }

    std::string P(const std::string& name) const { return temp_ / name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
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
// at each of its steps: the creation, every byte, the flush, the close and
// each rename, with each of the errors a disk gives. Until the last rename
// every file keeps its old bytes and nothing is left beside them; a rename
// that fails after another went through leaves the first replaced and says
// so; past the last step the save goes through.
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

        const testsupport::SaveSteps geometry(save.sizes);
        const std::vector<std::size_t>& starts = geometry.starts;
        const std::size_t renames = geometry.renames, steps = geometry.total;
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
            if (steps < 10000 || step >= renames || step % 1021 == 0) return true;
            for (std::size_t e : edges)
                if (step + 2 >= e && step <= e + 2) return true;
            return false;
        };
        for (std::size_t step = 0; step < steps; ++step) {
            if (!tried(step)) continue;
            const int error = errors[step % 4];
            rte::SetWriteFault(rte::WriteFault{step, error});
            const rte::WriteOutcome out = rte::WriteWholeFiles(files);
            const std::size_t replaced = geometry.Replaced(step);
            ASSERT_EQ(out.error, error) << "step " << step;
            ASSERT_EQ(out.replaced, replaced) << "step " << step;
            ASSERT_EQ(out.failed, geometry.Failed(step)) << "step " << step;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (i < replaced) {
                    ASSERT_EQ(Read(paths[i]), news[i]) << "step " << step;
                } else {
                    ASSERT_TRUE(isOld(i)) << "file " << i << ", step " << step;
                }
            }
            if (replaced > 0) putOld();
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
