/*
 * Checks that a document named in the Windows manner, with backslashes and in any case, is found
 * on disk and handed to the viewer. The fixture lays a small tree and makes it the current folder,
 * since the names are relative. The first tests use a backend that records requests; the later
 * ones go through the real backend, with harmless programs put in PATH under the viewer's name.
 */
#include "bench/rte/documents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bench/rte/process_backend.h"
#include "bench/rte/recording_process_backend.h"
#include "bench/rte/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Path().empty());
        tree.File("Doc/MaxonRE035G.pdf");
        tree.File("ALire/Lisez-moi.pdf");
    }
    // The order of these two matters: the guard needs the path of a tree already made, and,
    // destroyed first, it is gone before the tree is.
    rte_test::TempFolder tree;
    rte_test::CurrentFolderGuard inside{tree.Path()};
};

TEST_F(DocumentsTest, AnExistingDocumentGoesToTheViewerUnderItsNativeName) {
    rte::RecordingProcessBackend fake;
    rte::ScopedProcessBackend use(fake);
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\MaxonRE035G.pdf", 0), 0);
    EXPECT_EQ(OpenDocumentInDefaultViewer("alire\\LISEZ-MOI.PDF", 3), 0);
    ASSERT_EQ(fake.Documents().size(), 2u);
    EXPECT_EQ(fake.Documents()[0].path, "Doc/MaxonRE035G.pdf");
    EXPECT_EQ(fake.Documents()[0].windowState, 0);
    EXPECT_EQ(fake.Documents()[1].path, "ALire/Lisez-moi.pdf");
    EXPECT_EQ(fake.Documents()[1].windowState, 3);
}

TEST_F(DocumentsTest, AMissingDocumentOrARefusingViewerIsAnError) {
    rte::RecordingProcessBackend fake;
    rte::ScopedProcessBackend use(fake);
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\Absent.pdf", 0), rte::kDocumentNotFound);
    EXPECT_EQ(OpenDocumentInDefaultViewer("Absent\\MaxonRE035G.pdf", 0), rte::kDocumentNotFound);
    // For an empty or null name only the sign of the result is fixed, not which error it is.
    EXPECT_LT(OpenDocumentInDefaultViewer("", 0), 0);
    EXPECT_LT(OpenDocumentInDefaultViewer(nullptr, 0), 0);
    // Checked before the viewer is made to refuse, so it covers just the four bad names: none of
    // them reached the backend.
    EXPECT_TRUE(fake.Documents().empty());
    fake.SetDocumentResult(rte::kDocumentViewerFailed);
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\MaxonRE035G.pdf", 0), rte::kDocumentViewerFailed);
}

// The real backend with stand-ins for xdg-open found first in PATH: no
// viewer is ever started.
class RealViewerTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        const char* path = std::getenv("PATH");
        // Copied into a string, as the pointer from getenv may not outlive the setenv calls that
        // follow.
        savedPath = path ? path : "";
    }
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }
    // Makes `program` answer to the name xdg-open. The old link is removed first because
    // create_symlink fails on an existing name, which lets a test switch viewers midway. PATH is
    // replaced, not extended, so an installed xdg-open cannot be found.
    void ViewerIs(const std::string& program) {
        tree.Folder("viewer");
        fs::remove(tree / "viewer/xdg-open");
        fs::create_symlink(program, tree / "viewer/xdg-open");
        ::setenv("PATH", (tree / "viewer").c_str(), 1);
    }
    std::string savedPath;
};

TEST_F(RealViewerTest, TheViewersAnswerIsTheResult) {
    // A recording backend still in place would make the checks below meaningless.
    ASSERT_EQ(&rte::CurrentProcessBackend(), &rte::PosixProcessBackend());
    ViewerIs("/bin/true");
    EXPECT_EQ(OpenDocumentInDefaultViewer("doc\\maxonre035g.pdf", 0), 0);
    // A viewer that starts but exits with a failure gives the same result as one not found, which
    // is the next case, with PATH naming a folder that does not exist.
    ViewerIs("/bin/false");
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\MaxonRE035G.pdf", 0), rte::kDocumentViewerFailed);
    ::setenv("PATH", (tree / "nowhere").c_str(), 1);
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\MaxonRE035G.pdf", 0), rte::kDocumentViewerFailed);
}

TEST_F(RealViewerTest, TheViewerGetsTheAbsoluteNameAsOneArgument) {
    // touch (standing in for the viewer) creates nothing new when handed
    // the one absolute name of an existing file.
    tree.File("Doc/deux mots.pdf");
    ViewerIs("/usr/bin/touch");
    EXPECT_EQ(OpenDocumentInDefaultViewer("Doc\\deux mots.pdf", 0), 0);
    // touch creates missing files, so a name split at its space would leave one behind: "Doc/deux"
    // from the first half of the absolute name, "mots.pdf" from the second in the current folder.
    EXPECT_FALSE(fs::exists(tree / "deux"));
    EXPECT_FALSE(fs::exists(tree / "mots.pdf"));
    EXPECT_FALSE(fs::exists(tree / "Doc/deux"));
}

}  // namespace
