// Popups and the file dialog, answered by the scripted user.

#include <QtCore/QCoreApplication>

#include <filesystem>
#include <fstream>

#include "bench/rte/cp1252.h"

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

}  // namespace
