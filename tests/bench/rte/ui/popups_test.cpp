// Popups and the file dialog, answered by the scripted user.

#include <QtCore/QCoreApplication>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/whole_files.h"

#include "ui_fixture.h"

namespace {

using Popups = UiTest;

TEST_F(Popups, MessageAndConfirmPopups) {
    EXPECT_EQ(MessagePopup("R\xE9solution \xE9\x63ran :", "texte"), 0);
    user.AnswerConfirm(true).AnswerConfirm(false);
    EXPECT_EQ(ConfirmPopup(" CONFIRMATION ", " Voulez vous quitter BRASMENU ? "), 1);
    EXPECT_EQ(ConfirmPopup(" CONFIRMATION ", " Voulez vous quitter BRASMENU ? "), 0);
    ASSERT_EQ(user.popups().size(), 3u);
    EXPECT_EQ(user.popups()[0].kind, "message");
    EXPECT_EQ(user.popups()[0].title, "R\xE9solution \xE9\x63ran :");
    EXPECT_EQ(user.popups()[2].message, " Voulez vous quitter BRASMENU ? ");
}

TEST_F(Popups, GenericPopupReturnsTheButtonAndKeepsOnlyExistingEnterAndEscapeButtons) {
    user.AnswerGeneric(2);
    EXPECT_EQ(GenericMessagePopup(" CONFIGURATION PARAMETRES ", "Voulez vous sauver ces param\xE8tres ?", "OUI", "NON", "",
                                  nullptr, 0, GENERIC_POPUP_BTNS_SPREAD, GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON1,
                                  GENERIC_POPUP_BUTTON2),
              GENERIC_POPUP_BUTTON2);
    const auto& asked = user.popups().back().generic;
    EXPECT_EQ(asked.buttons[0], "OUI");
    EXPECT_EQ(asked.buttons[2], "");
    EXPECT_EQ(asked.enterButton, 1);
    EXPECT_EQ(asked.escapeButton, 2);
    EXPECT_FALSE(asked.withResponse);

    // Escape on a button that is left out means no Escape answer.
    user.AnswerGeneric(1);
    GenericMessagePopup("t", "m", "__Oui", "", "", nullptr, 0, 0, 1, 1, 3);
    EXPECT_EQ(user.popups().back().generic.escapeButton, GENERIC_POPUP_NO_CTRL);

    // The response is cut to its length.
    std::string response;
    user.AnswerGeneric(1, "abcdefgh");
    EXPECT_EQ(GenericMessagePopup("t", "m", "OK", "", "", &response, 5, 0, GENERIC_POPUP_INPUT_STRING, 1, 0), 1);
    EXPECT_EQ(response, "abcde");
    EXPECT_EQ(GenericMessagePopup("t", "m", "", "", "", nullptr, 0, 0, 0, 0, 0), UIE_BAD_ARGUMENT);
}

TEST_F(Popups, APopupWithoutAScriptedAnswerFailsTheTest) {
    EXPECT_THROW(ConfirmPopup("a", "b"), testsupport::ScriptFailure);
    user.ChooseFile("/tmp/x");
    EXPECT_THROW(ConfirmPopup("a", "b"), testsupport::ScriptFailure);
}

class FileSelect : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directory("Razira");
        std::ofstream(In("pas1.dyn")) << "x";
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        UiTest::TearDown();
    }
    std::string In(const char* name) const { return dir / (std::string("Razira/") + name); }
    int Select(int button, std::string* path) {
        return FileSelectPopup("RazIra", "*.dyn", "*.dyn", "CHARGER UNE REPONSE", button, 0, 1, 1, 0, path);
    }
    TempFolder dir;
    std::filesystem::path before;
};

TEST_F(FileSelect, AnswersCancelExistingAndNewFiles) {
    std::string path = "unchanged";
    user.CancelFileDialog().ChooseFile(In("pas1.dyn")).ChooseFile(In("pas2.dyn"));
    EXPECT_EQ(Select(FILE_BUTTON_LOAD, &path), FILE_NONE_SELECTED);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(Select(FILE_BUTTON_LOAD, &path), FILE_EXISTING_SELECTED);
    EXPECT_EQ(path, In("pas1.dyn"));
    EXPECT_EQ(Select(FILE_BUTTON_SAVE, &path), FILE_NEW_SELECTED);
    EXPECT_EQ(path, In("pas2.dyn"));
    // The dialog opens in the folder found whatever its case, with the program's filter.
    const rte::ui::FileSelectRequest& asked = user.popups().front().file;
    EXPECT_EQ(std::filesystem::canonical(asked.directory), std::filesystem::canonical(dir / "Razira"));
    EXPECT_EQ(asked.types, std::vector<std::string>{"*.dyn"});
    EXPECT_EQ(asked.title, "CHARGER UNE REPONSE");
    EXPECT_TRUE(asked.restrictExtension);
}

TEST_F(FileSelect, ARestrictedExtensionIsAddedOnSaveAndRefusedOnLoad) {
    std::string path;
    user.ChooseFile(In("essai")).ChooseFile(In("notes.txt"));
    EXPECT_EQ(Select(FILE_BUTTON_SAVE, &path), FILE_NEW_SELECTED);
    EXPECT_EQ(path, In("essai.dyn"));
    EXPECT_EQ(Select(FILE_BUTTON_LOAD, &path), FILE_NONE_SELECTED);
}

// A save over a file that is there asks first, in the print dialog's words
// (Qt's own, as its catalogue gives them); "Non" gives the dialog back, in
// the folder and with the name chosen, and nothing is chosen until another
// answer; "Oui" chooses the file. A load, and a new name, ask nothing.
TEST_F(FileSelect, ASaveOverAFileThatIsThereAsksFirst) {
    std::string path = "unchanged";
    user.ChooseFile(In("pas1")).AnswerOverwrite(false).CancelFileDialog();
    EXPECT_EQ(Select(FILE_BUTTON_SAVE, &path), FILE_NONE_SELECTED);
    EXPECT_EQ(path, "unchanged");
    const auto& asked = user.popups();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].kind, "overwrite");
    EXPECT_EQ(asked[1].title, "CHARGER UNE REPONSE");
    const std::string question = rte::Cp1252ToUtf8(asked[1].message);
    EXPECT_EQ(question, In("pas1.dyn") + " existe.\nVoulez-vous l'\u00e9craser\u00a0?");
    const QString printDialogs =
        QCoreApplication::translate("QPrintDialog", "%1 already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(question, printDialogs.arg(QString::fromStdString(In("pas1.dyn"))).toStdString());
    EXPECT_EQ(asked[2].kind, "file");
    EXPECT_EQ(std::filesystem::path(asked[2].file.directory), std::filesystem::path(In("")).parent_path());
    EXPECT_EQ(asked[2].file.fileSpec, "pas1.dyn");

    user.ChooseFile(In("pas1.dyn")).AnswerOverwrite(false).ChooseFile(In("pas2.dyn"));
    EXPECT_EQ(Select(FILE_BUTTON_SAVE, &path), FILE_NEW_SELECTED);
    EXPECT_EQ(path, In("pas2.dyn"));
    user.ChooseFile(In("pas1.dyn")).AnswerOverwrite(true);
    EXPECT_EQ(Select(FILE_BUTTON_SAVE, &path), FILE_EXISTING_SELECTED);
    EXPECT_EQ(path, In("pas1.dyn"));
    user.ChooseFile(In("pas1.dyn"));
    EXPECT_EQ(Select(FILE_BUTTON_LOAD, &path), FILE_EXISTING_SELECTED);
    EXPECT_EQ(user.AnswersLeft(), 0);
    int questions = 0;
    for (const auto& p : user.popups()) questions += p.kind == "overwrite" ? 1 : 0;
    EXPECT_EQ(questions, 3);
}


// The question a save asks names the files the writer replaces, found as the
// writer finds them: over a sweep of names typed in every case, with their
// extension or without, with "\" separators, into a folder named in another
// case or a folder below, the files the question names are exactly those a
// save of the name chosen (and of its table beside it) then replaced, each
// named as the system has it; a save that replaces nothing asks nothing.
class SaveQuestion : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        base = std::filesystem::canonical(dir.path()).string() + "/Razira";
        user.AnswerEveryOverwrite(true);
        // Hundreds of saves: what reaches the disk does not matter here.
        rte::SetWriteCalls({[](int) { return 0; }});
    }
    void TearDown() override {
        rte::SetWriteCalls({});
        UiTest::TearDown();
    }
    // The teacher's files: pairs in one case or two, a curve or a table
    // alone, two curves equal but for case, a link, a folder, a folder below.
    void Lay() const {
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/Anciennes");
        std::filesystem::create_directory(base + "/dossier.dyn");
        for (const char* name : {"pas1.dyn", "pas1.Txt", "s1000a30.dyn", "s1000a30.txt", "Seul.DYN", "table.TXT",
                                 "double.dyn", "DOUBLE.dyn", "cible.dyn", "Anciennes/pas1.dyn", "Anciennes/PAS1.TXT"})
            std::ofstream(base + "/" + name, std::ios::binary) << "teacher's " << name;
        std::filesystem::create_symlink("cible.dyn", base + "/lien.dyn");
    }
    // Every file below the folder with its bytes (a link as what it names).
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(base)) {
            if (e.is_symlink()) {
                files[e.path().string()] = "-> " + std::filesystem::read_symlink(e.path()).string();
            } else if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files[e.path().string()] = {std::istreambuf_iterator<char>(in), {}};
            }
        }
        return files;
    }
    // Back to the teacher's files, touching only what a save changed.
    void Restore(const std::map<std::string, std::string>& teachers) const {
        const std::map<std::string, std::string> now = Files();
        for (const auto& [file, bytes] : now)
            if (!teachers.count(file)) std::filesystem::remove(file);
        for (const auto& [file, bytes] : teachers) {
            const auto it = now.find(file);
            if (it != now.end() && it->second == bytes) continue;
            std::filesystem::remove(file);
            if (bytes.rfind("-> ", 0) == 0) {
                std::filesystem::create_symlink(bytes.substr(3), file);
            } else {
                std::ofstream(file, std::ios::binary) << bytes;
            }
        }
    }
    static std::vector<std::string> Table(const std::string& curve) {
        const std::size_t dot = curve.find_last_of('.');
        return {curve.substr(0, dot) + ".Txt"};
    }
    TempFolder dir;
    std::string base;
};

std::set<std::string> Named(const std::string& question) {
    std::set<std::string> named;
    std::istringstream lines(rte::Cp1252ToUtf8(question));
    const std::string there = " existe.";
    for (std::string line; std::getline(lines, line);)
        if (line.size() > there.size() && line.compare(line.size() - there.size(), there.size(), there) == 0)
            named.insert(line.substr(0, line.size() - there.size()));
    return named;
}

std::string Cased(const std::string& s, int how) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool upper = how == 1 || (how == 2 && i % 2 == 1);
        out[i] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(out[i])) : out[i]);
    }
    return out;
}

TEST_F(SaveQuestion, NamesExactlyTheFilesTheSaveReplaces) {
    rte_test::CurrentFolderGuard inside(std::filesystem::canonical(dir.path()).string());
    const std::string folders[] = {base + "/", std::filesystem::canonical(dir.path()).string() + "/RAZIRA/",
                                   "anciennes\\", "..\\razira\\"};
    Lay();
    const std::map<std::string, std::string> before = Files();
    int cases = 0, asked = 0;
    for (const char* stem : {"pas1", "s1000a30", "seul", "table", "double", "lien", "dossier", "neuf"}) {
        for (int how = 0; how < 3; ++how) {
            for (const char* ext : {"", ".dyn", ".DYN"}) {
                for (const std::string& folder : folders) {
                    const std::string typed = folder + Cased(stem, how) + ext;
                    SCOPED_TRACE(typed);
                    Restore(before);
                    const std::size_t popups = user.popups().size();
                    user.ChooseFile(typed);
                    std::string path;
                    const int chosen = FileSelectPopup("RazIra", "*.dyn", "*.dyn", "SAUVEZ LA REPONSE COURANTE",
                                                       FILE_BUTTON_SAVE, 0, 1, 1, 0, &path, Table);
                    std::set<std::string> named;
                    for (std::size_t i = popups; i < user.popups().size(); ++i) {
                        ASSERT_EQ(user.popups()[i].kind, i == popups ? "file" : "overwrite");
                        if (i > popups) named = Named(user.popups()[i].message);
                    }
                    ASSERT_LE(user.popups().size(), popups + 2);
                    // A folder typed whole is no file to save into.
                    if (chosen != FILE_NONE_SELECTED)
                        rte::WriteWholeFiles({{path, "new curve"}, {Table(path)[0], "new table"}});
                    const std::map<std::string, std::string> after = Files();
                    std::set<std::string> replaced;
                    bool curveReplaced = false;
                    for (const auto& [file, bytes] : before) {
                        const auto now = after.find(file);
                        if (now != after.end() && now->second == bytes) continue;
                        replaced.insert(file);
                        curveReplaced = curveReplaced || (now != after.end() && now->second == "new curve");
                    }
                    EXPECT_EQ(named, replaced);
                    EXPECT_EQ(chosen == FILE_EXISTING_SELECTED, curveReplaced);
                    ++cases;
                    asked += named.empty() ? 0 : 1;
                }
            }
        }
    }
    // The sweep went through names that replace files and names that do not.
    EXPECT_EQ(cases, 8 * 3 * 3 * 4);
    EXPECT_GT(asked, cases / 4);
    EXPECT_LT(asked, cases);
}

}  // namespace
