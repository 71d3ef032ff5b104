// Documents opened in their viewer, programs started, and the version box.

#include "bench/link/document_openers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/processes.h"
#include "bench/rte/recording_process_backend.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/version_resource.h"
#include "support/ui/scripted_user.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace document_openers_test {

namespace {

// Replaces the clock, the process launcher and the user for the length of each test. Viewers and
// programs are recorded instead of started, and waits pass on the fake clock.
class DocumentOpeners : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        here = std::make_unique<rte_test::CurrentFolderGuard>(folder.Path());
        // Version records are registered globally, so they are forgotten on both sides of a test;
        // otherwise one test's record could answer for another's file.
        rte::ForgetVersionResources();
    }
    void TearDown() override {
        rte::ForgetVersionResources();
        // Leaves the temporary folder before it is destroyed with the fixture.
        here.reset();
    }
    static std::string U(const std::string& s) { return rte::Cp1252ToUtf8(s); }

    rte_test::TempFolder folder;
    std::unique_ptr<rte_test::CurrentFolderGuard> here;
    rte::FakeClock clock{0.0001};
    // Installed after the clock it refers to and destroyed before it; the process backend below
    // follows the same order.
    rte::ScopedClock useClock{clock};
    rte::RecordingProcessBackend processes;
    rte::ScopedProcessBackend useProcesses{processes};
    testsupport::ScriptedUser user;
};

// Runs the four openers on the same missing path. The title and the advice depend on the opener
// called and not on the extension, hence a .pdf name for the HTML, SolidWorks and AUTOMGEN cases
// too.
TEST_F(DocumentOpeners, AMissingDocumentGivesItsKindsMessageWithThePathAsBuilt) {
    struct Cas {
        void (*open)(const std::string&, const std::string&);
        const char* title;
        const char* text;
    };
    const Cas cases[] = {
        {GenOuvrirPdf, "Ouverture fichier PDF",
         "Impossible de lire le fichier ''Doc\\Absent.pdf'' :\n   - une version récente d'AcrobatReader doit-être "
         "installée sur votre PC ;\n   - vérifier la présence du fichier."},
        {GenOuvrirHtm, "Ouverture page HTML",
         "Impossible de lire le fichier ''Doc\\Absent.pdf'' :\n   - une version d'un explorateur Internet doit-être "
         "installée sur votre PC ;\n   - vérifier la présence du fichier."},
        {GenOuvrirSW, "Ouverture fichier SolidWorks",
         "Impossible de lire le fichier ''Doc\\Absent.pdf'' :\n   - SolidWorks 2001 ou le Viewer doit-être installée "
         "sur votre PC ;"},
        {GenOuvrirAgn, "Ouverture projet AUTOMGEN",
         "Impossible de lire le fichier ''Doc\\Absent.pdf'' :\n   - une version de AUTOMGEN V7 doit-être installée sur "
         "votre PC ;\n   - vérifier la présence du fichier."},
    };
    // The folder exists, so the file itself is what is missing.
    folder.Folder("Doc");
    for (const Cas& c : cases) {
        // Popups pile up over the cases, so each case checks for exactly one more.
        const std::size_t before = user.popups().size();
        c.open("Doc\\", "Absent.pdf");
        ASSERT_EQ(user.popups().size(), before + 1) << c.title;
        EXPECT_EQ(user.popups().back().kind, "message");
        EXPECT_EQ(U(user.popups().back().title), c.title);
        EXPECT_EQ(U(user.popups().back().message), c.text);
        // The wait cursor must be off again after a failure as well.
        EXPECT_EQ(GetWaitCursorState(), 0);
    }
    // A missing file is noticed before the viewer is asked, so nothing was recorded.
    EXPECT_TRUE(processes.Documents().empty());
}

TEST_F(DocumentOpeners, ADocumentFoundGoesToTheViewerWithoutAMessage) {
    folder.File("Doc/MaxonRE035G.pdf");
    // The name differs in case from the file on disk and the folder ends in a backslash; the
    // viewer must still receive the real path, Doc/MaxonRE035G.pdf.
    GenOuvrirPdf("Doc\\", "maxonre035g.pdf");
    EXPECT_TRUE(user.popups().empty());
    ASSERT_EQ(processes.Documents().size(), 1u);
    EXPECT_EQ(processes.Documents()[0].path, "Doc/MaxonRE035G.pdf");
}

TEST_F(DocumentOpeners, AViewerThatRefusesTheDocumentGivesTheMessageToo) {
    folder.File("ALire/Notice.pdf");
    // The file is there this time, so the message can come only from the viewer's refusal. It
    // shows the path as the caller built it, with the backslash.
    processes.SetDocumentResult(rte::kDocumentViewerFailed);
    GenOuvrirPdf("ALire\\", "Notice.pdf");
    ASSERT_EQ(user.popups().size(), 1u);
    EXPECT_NE(U(user.popups()[0].message).find("''ALire\\Notice.pdf''"), std::string::npos);
}

TEST_F(DocumentOpeners, ALongPathAndItsMessageAreCutToTheirBuffers) {
    // With "Doc\" in front the path asked for has 304 characters, more than the whole message may
    // hold.
    const std::string name(300, 'x');
    GenOuvrirPdf("Doc\\", name);
    ASSERT_EQ(user.popups().size(), 1u);
    const std::string& m = user.popups()[0].message;
    // 259 characters fill a buffer of 260 with its terminator. The fixed beginning takes 32 of
    // them, so a path of this length is cut.
    EXPECT_EQ(m.size(), 259u);
    EXPECT_EQ(m.substr(0, 32), "Impossible de lire le fichier ''");
}

TEST_F(DocumentOpeners, AProgramThatRunsIsGivenTwoSecondsToComeUp) {
    // The mode makes the file executable, as a program to be started has to be.
    folder.File("Outil", 0755);
    const double start = Timer();
    GenLancerApplication("Outil --vite", 1);
    // Measured on the fake clock: the two seconds are bench time and do not slow the test.
    const double waited = Timer() - start;
    ASSERT_EQ(processes.Launches().size(), 1u);
    // The command line is split at the space into program and argument.
    EXPECT_EQ(processes.Launches()[0].argv, (std::vector<std::string>{"Outil", "--vite"}));
    EXPECT_EQ(processes.Launches()[0].windowState, 1);
    EXPECT_GE(waited, 2.0);
    EXPECT_LT(waited, 2.1);
    EXPECT_EQ(GetWaitCursorState(), 0);
    // The program runs on; the bench keeps no handle on it.
    EXPECT_FALSE(processes.Launches()[0].ended);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

TEST_F(DocumentOpeners, AProgramThatEndsAtOnceDoesNotHoldTheBench) {
    folder.File("Outil", 0755);
    // The program is already over when the start returns, so the wait ends after
    // kGenAttenteDemarrage instead of the full two seconds.
    processes.SetEndAtStart(true);
    const double start = Timer();
    GenLancerApplication("Outil", 1);
    const double waited = Timer() - start;
    EXPECT_GE(waited, kGenAttenteDemarrage);
    EXPECT_LT(waited, kGenAttenteDemarrage + 0.1);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
    // The handle is given back for a program that has ended, just as for one still running.
    EXPECT_TRUE(processes.Launches()[0].released);
}

TEST_F(DocumentOpeners, AFailedStartStillWaits) {
    // No program comes up, but the caller still waits the two seconds and no handle stays open.
    processes.SetStartResult(rte::kProcessNotFound);
    const double start = Timer();
    GenLancerApplication("Absent", 1);
    EXPECT_GE(Timer() - start, 2.0);
    EXPECT_EQ(rte::OpenExecutableHandleCount(), 0);
}

TEST_F(DocumentOpeners, TheVersionBoxShowsTheRecordOfAFile) {
    // The file has no extension while the calls below ask for Programme.exe; the record must be
    // found all the same.
    folder.File("Programme");
    rte::VersionResource v;
    // Each half word is one number: 0x0002 and 0x0003 give 2.3, and 0x0004 and 0x0005 in the lower
    // part give 4.5, together 2.3.4.5.
    v.fileVersionMS = 0x00020003;
    v.fileVersionLS = 0x00040005;
    v.productVersionMS = 0x00020003;
    v.productVersionLS = 0;
    v.hasTranslation = true;
    v.productName = "Banc";
    v.companyName = "Atelier";
    v.fileDescription = "Programme du banc";
    ASSERT_TRUE(rte::RegisterVersionResource(folder / "Programme", v));

    const GenInfoFichier info = GenGetVersionInfo("Programme.exe", true, true, false);
    EXPECT_STREQ(info.chemin, "Programme.exe");
    EXPECT_STREQ(info.versionFichier, "2.3.4.5");
    EXPECT_STREQ(info.nomProduit, "Banc");
    EXPECT_STRNE(info.date, "");
    ASSERT_EQ(user.popups().size(), 1u);
    EXPECT_EQ(user.popups()[0].title, "Informations Fichier");
    EXPECT_EQ(user.popups()[0].message, GenTexteInfoFichier(info, true));
    EXPECT_NE(user.popups()[0].message.find("2.3.0.0"), std::string::npos);

    GenGetVersionInfo("Programme.exe", true, false, false);
    ASSERT_EQ(user.popups().size(), 2u);
    EXPECT_EQ(user.popups()[1].message.find("2.3.0.0"), std::string::npos);
}

TEST_F(DocumentOpeners, AFileWithoutARecordStillHasItsDateAndNoPopupUnlessAsked) {
    folder.File("Donnees.txt");
    // The popup flag is off. Without a record even the path stays empty, so a caller cannot count
    // on it to name the file; the date and time are still filled in.
    const GenInfoFichier info = GenGetVersionInfo("Donnees.txt", false, true, true);
    EXPECT_TRUE(user.popups().empty());
    EXPECT_STREQ(info.chemin, "");
    EXPECT_STREQ(info.versionFichier, "");
    EXPECT_STREQ(info.drapeaux, "");
    EXPECT_STRNE(info.date, "");
    EXPECT_STRNE(info.heure, "");
}

}  // namespace

}  // namespace document_openers_test
