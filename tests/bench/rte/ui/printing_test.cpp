// Printing a panel into a PDF file.

#include <QtCore/QDateTime>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "bench/rte/cp1252.h"
#include "bench/rte/whole_files.h"
#include "ui_fixture.h"

namespace {

using Printing = UiTest;

bool IsPdf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string head(5, '\0');
    return f.read(head.data(), 5) && head == "%PDF-" && std::filesystem::file_size(path) > 500;
}

TEST_F(Printing, PrintsThePanelWhereTheUserSaysOrIntoTheFileGiven) {
    TempFolder dir;
    const int p = LoadSample();
    DisplayPanel(p);
    const double x[] = {0, 1, 2};
    PlotXY(p, 13, x, x, 3, VAL_DOUBLE, VAL_DOUBLE, 0, 0, 0, 1, VAL_RED);

    const std::string chosen = dir / "dialog.pdf";
    user.PrintTo(chosen);
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), 0);
    EXPECT_TRUE(IsPdf(chosen));
    ASSERT_EQ(user.popups().size(), 1u);
    EXPECT_TRUE(user.popups()[0].printDialog);

    // A file name prints there without asking.
    const std::string named = dir / "named.pdf";
    EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 1), 0);
    EXPECT_TRUE(IsPdf(named));
    EXPECT_EQ(user.popups().size(), 1u);
}

TEST_F(Printing, ACancelledDialogPrintsNothing) {
    TempFolder dir;
    const int p = NewPanel(0, "x", 0, 0, 50, 50);
    user.CancelPrint();
    EXPECT_EQ(PrintPanel(p, "", PRINT_AS_IS, PRINT_FULL_PANEL, 1), UIE_CANCELLED);
    EXPECT_EQ(PrintPanel(0, "", PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(PrintPanel(p, "/nonexistent-folder/x.pdf", PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_FILE_ERROR);
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A print into a PDF file that the disk refuses (full from some step of
// the save on: the file's creation, its first byte, one within it, its
// flush, its close, its rename) leaves the file that was there byte for
// byte, and says which file and why; one that goes through replaces it
// whole. A panel prints at another size from one print to the next (its
// text caret blinks), so the steps past its bytes are refused by the
// system's calls, not counted from the first print's size.
int Full() {
    errno = ENOSPC;
    return -1;
}

TEST_F(Printing, APdfTheDiskRefusesLeavesTheOldFileAndSaysWhich) {
    TempFolder dir;
    const int p = LoadSample();
    DisplayPanel(p);
    const std::string named = dir / "named.pdf";
    const std::string old = "an older print";
    std::ofstream(named, std::ios::binary) << old;
    rte::SetWriteFault(std::nullopt);
    ASSERT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), 0);
    const std::size_t size = Bytes(named).size();
    ASSERT_EQ(rte::WriteStepsTaken(), size + 4) << "its creation, its bytes, its flush, its close, its rename";
    std::string file;
    EXPECT_EQ(GetPrintFileError(&file), 0);
    EXPECT_EQ(file, "");
    const struct {
        const char* step;
        std::optional<rte::WriteFault> fault;
        rte::WriteCalls calls;
    } refusals[] = {
        {"creation", rte::WriteFault{0, ENOSPC}, {}},
        {"first byte", rte::WriteFault{1, ENOSPC}, {}},
        {"a byte within", rte::WriteFault{size / 4, ENOSPC}, {}},
        {"flush", std::nullopt, {[](int) { return Full(); }}},
        {"close", std::nullopt, {nullptr, [](int fd) { ::close(fd); return Full(); }}},
        {"rename", std::nullopt, {nullptr, nullptr, nullptr, [](const char*, const char*) { return Full(); }}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.step);
        std::ofstream(named, std::ios::binary | std::ios::trunc) << old;
        rte::SetWriteFault(r.fault);
        rte::SetWriteCalls(r.calls);
        EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), UIE_FILE_ERROR);
        rte::SetWriteFault(std::nullopt);
        rte::SetWriteCalls({});
        EXPECT_EQ(Bytes(named), old);
        EXPECT_EQ(GetPrintFileError(&file), ENOSPC);
        EXPECT_EQ(file, named);
    }
    EXPECT_EQ(PrintPanel(p, named, PRINT_AS_IS, PRINT_FULL_PANEL, 0), 0);
    EXPECT_TRUE(IsPdf(named));
    EXPECT_EQ(GetPrintFileError(&file), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// A PDF file chosen in the print dialog that is there under another case
// is the one the print replaces, as every file the bench writes: the
// print asks first, naming that file, in the dialog's own words; "Non"
// gives the dialog back with the name typed and nothing is written, "Oui"
// replaces that file. A file there under exactly the name typed was asked
// about by the dialog itself: no second question.
TEST_F(Printing, APdfNamedInAnotherCaseAsksAboutTheFileItReplaces) {
    TempFolder dir;
    const int p = LoadSample();
    DisplayPanel(p);
    const std::string teachers = dir / "courbe.pdf", typed = dir / "COURBE.PDF";
    std::ofstream(teachers, std::ios::binary) << "the teacher's print";
    user.PrintTo(typed).AnswerOverwrite(false).CancelPrint();
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), UIE_CANCELLED);
    ASSERT_EQ(user.popups().size(), 3u);
    EXPECT_EQ(user.popups()[1].kind, "overwrite");
    EXPECT_EQ(user.popups()[1].title, "Imprimer");
    EXPECT_EQ(rte::Cp1252ToUtf8(user.popups()[1].message), teachers + " existe.\nVoulez-vous l'\u00e9craser\u00a0?");
    EXPECT_EQ(user.popups()[2].kind, "print");
    EXPECT_EQ(user.popups()[2].pdfProposed, typed);
    EXPECT_EQ(Bytes(teachers), "the teacher's print");

    user.PrintTo(typed).AnswerOverwrite(true);
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), 0);
    EXPECT_TRUE(IsPdf(teachers));
    user.PrintTo(teachers);
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), 0);
    EXPECT_EQ(user.popups().size(), 6u);
    EXPECT_EQ(user.AnswersLeft(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// HOME pointed at a folder of the test's for as long as it lives.
class HomeIn {
public:
    explicit HomeIn(const std::string& folder) : before_(qgetenv("HOME")) {
        qputenv("HOME", QByteArray::fromStdString(folder));
    }
    ~HomeIn() { qputenv("HOME", before_); }

private:
    QByteArray before_;
};

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Whether `name` is the bench's own print file for a second from `from` to
// `to`, the first of that second's names free in `before` (the writer's own
// rule: "<stamp>.pdf", then "-2", "-3"...).
bool FirstFreePrintName(const std::string& name, const QDateTime& from, const QDateTime& to,
                        const std::set<std::string>& before) {
    const QString last = to.toString("yyyyMMdd-HHmmss");
    for (QDateTime t = from; t.toString("yyyyMMdd-HHmmss") <= last; t = t.addSecs(1)) {
        const QString stamp = t.toString("yyyyMMdd-HHmmss");
        const std::string start = "Kordax-impression-" + stamp.toStdString();
        std::string free = start + ".pdf";
        for (int n = 2; before.count(free); ++n) free = start + "-" + std::to_string(n) + ".pdf";
        if (name == free) return true;
    }
    return false;
}

// With no printer, the print dialog proposes the bench's own PDF file in
// the home folder, stamped to the second, where a print without the dialog
// goes too: one there already under that name (a print of the same second)
// is not replaced, the print takes another. The person may name another
// file; with a printer the dialog proposes none.
TEST_F(Printing, WithNoPrinterTheDialogProposesTheBenchsOwnFileInTheHomeFolder) {
    TempFolder home, elsewhere;
    const HomeIn inHome(home.path());
    const int p = LoadSample();
    DisplayPanel(p);
    // The names of this minute's prints, taken.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 60; ++s) {
        const std::string name = "Kordax-impression-" + now.addSecs(s).toString("yyyyMMdd-HHmmss").toStdString() + ".pdf";
        std::ofstream(home / name, std::ios::binary) << "an earlier print";
    }
    for (int dialog : {1, 0, 1}) {
        SCOPED_TRACE(dialog ? "the dialog accepted" : "no dialog");
        const std::set<std::string> before = Names(home.path());
        const QDateTime from = QDateTime::currentDateTime();
        if (dialog) {
            user.AcceptPrint();
        } else {
            user.PrintTo("");
        }
        EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, dialog), 0);
        const QDateTime to = QDateTime::currentDateTime();
        const std::set<std::string> after = Names(home.path());
        ASSERT_EQ(after.size(), before.size() + 1);
        std::string made;
        for (const std::string& name : after) {
            if (!before.count(name)) made = name;
        }
        EXPECT_TRUE(FirstFreePrintName(made, from, to, before)) << made;
        EXPECT_TRUE(IsPdf(home / made)) << made;
        if (dialog) {
            EXPECT_EQ(user.popups().back().pdfProposed, home / made);
        }
        EXPECT_EQ(user.popups().back().printDialog, dialog == 1);
    }
    for (const std::string& name : Names(home.path())) {
        if (Bytes(home / name) != "an earlier print") {
            EXPECT_TRUE(IsPdf(home / name)) << name;
        }
    }

    // Another name typed: the print goes there, nothing into the home folder.
    const std::set<std::string> before = Names(home.path());
    const QDateTime from = QDateTime::currentDateTime();
    user.PrintTo(elsewhere / "mine.pdf");
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), 0);
    const std::string proposed = user.popups().back().pdfProposed;
    ASSERT_EQ(proposed.rfind(home.path() + "/", 0), 0u) << proposed;
    EXPECT_TRUE(FirstFreePrintName(proposed.substr(home.path().size() + 1), from, QDateTime::currentDateTime(), before))
        << proposed;
    EXPECT_TRUE(IsPdf(elsewhere / "mine.pdf"));
    EXPECT_EQ(Names(home.path()), before);

    // A printer: the dialog proposes no file of its own.
    user.SetPrinter(true).CancelPrint();
    EXPECT_EQ(PrintPanel(p, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1), UIE_CANCELLED);
    EXPECT_EQ(user.popups().back().pdfProposed, "");
    EXPECT_EQ(Names(home.path()), before);
}

TEST_F(Printing, PrintAttributes) {
    int v = 0;
    EXPECT_EQ(SetPrintAttribute(ATTR_PRINT_WIDTH, 180), 0);
    GetPrintAttribute(ATTR_PRINT_WIDTH, &v);
    EXPECT_EQ(v, 180);
    EXPECT_EQ(SetPrintAttributeEx(ATTR_PRINT_GREYSCALE, 1), 0);
    GetPrintAttribute(ATTR_PRINT_GREYSCALE, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(SetPrintAttribute(1299, 0), UIE_BAD_ATTRIBUTE);
    SetPrintAttribute(ATTR_PRINT_WIDTH, -1);
    SetPrintAttribute(ATTR_PRINT_GREYSCALE, 0);
}

}  // namespace
