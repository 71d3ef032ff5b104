// The Qt backends in a real window system: a message box and the file
// dialogs, shown under a virtual X display and answered by timers that act
// as the user. Each dialog is saved as a picture beside the test for a
// person to look at.
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "player/model/file_dialogs.h"
#include "player/model/message_boxes.h"
#include "player/toolbox/clipboard.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/qt_backends.h"
#include "player/toolbox/text_encoding.h"
#include "player/toolbox/user.h"
#include "support/player/temp_dir.h"
#include "support/player/qt_check_main.h"
#include "support/player/qt_modal_check.h"

namespace {

std::string g_pictures = ".";


void SavePicture(QWidget* widget, const char* name) {
    const QString path = QString::fromStdString(g_pictures) + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// What a person does: types the name and presses the accept button.
void TypeNameAndAccept(QFileDialog* dialog, const char* name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(name));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                          : QDialogButtonBox::Open);
    ASSERT_NE(accept, nullptr);
    accept->click();
}

// The names in the dialog's file list (the side bar left out).
std::set<std::string> ListedNames(QFileDialog* dialog) {
    std::set<std::string> names;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || view->objectName() == QLatin1String("sidebar")) continue;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.insert(view->model()->index(row, 0, root).data().toString().toStdString());
    }
    return names;
}

TEST(QtBackends, MessageBoxShowsTheTextAndGivesTheAnswer) {
    std::string shownText, shownTitle;
    lv6test::WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownText = box->text().toStdString();
        shownTitle = box->windowTitle().toStdString();
        SavePicture(box, "qt_message_box.png");
        box->button(QMessageBox::Cancel)->click();
    });
    // Windows-1252 in, UTF-8 on the screen.
    const bool ok = lv6::AlertOkCancel(-1, "\xC9\x63ran pr\xEAt : voulez-vous continuer ?", "Lumivo");
    EXPECT_FALSE(ok);
    EXPECT_EQ(shownText, "\xC3\x89\x63ran pr\xC3\xAAt : voulez-vous continuer ?");
    EXPECT_EQ(shownTitle, "Lumivo");
}

TEST(QtBackends, OpenDialogListsDocumentsWhateverTheirCase) {
    lv6test::TempDir dir;
    dir.Write("scene.lvp", "x");
    dir.Write("OTHER.LVP", "x");
    dir.Write("notes.txt", "x");
    char previous[4096];
    ASSERT_TRUE(::getcwd(previous, sizeof previous));
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    std::set<std::string> listed;
    lv6test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(dir.path()));
        // The folder is read in the background: once both documents are
        // listed it has been read (or, past a generous deadline, as it is).
        auto* look = new QTimer(dialog);
        auto* since = new QElapsedTimer();
        since->start();
        QObject::connect(look, &QTimer::timeout, dialog, [&listed, dialog, look, since]() {
            listed = ListedNames(dialog);
            if ((!listed.count("scene.lvp") || !listed.count("OTHER.LVP")) && since->elapsed() < 30000) return;
            look->stop();
            delete since;
            SavePicture(dialog, "qt_open_dialog.png");
            TypeNameAndAccept(dialog, "OTHER.LVP");
        });
        look->start(50);
    });
    tbx::FSSpec spec;
    const std::int16_t kind = lv6::ChooseDocumentFile(spec);
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(spec.hostPath, dir.path() + "/OTHER.LVP");
    EXPECT_TRUE(listed.count("scene.lvp"));
    EXPECT_TRUE(listed.count("OTHER.LVP"));
    EXPECT_FALSE(listed.count("notes.txt"));
}

TEST(QtBackends, SaveDialogAddsTheFiltersExtension) {
    lv6test::TempDir dir;
    lv6test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(dir.path()));
        QTimer::singleShot(300, dialog, [dialog]() {
            SavePicture(dialog, "qt_save_dialog.png");
            TypeNameAndAccept(dialog, "shot");
        });
    });
    tbx::FSSpec spec;
    ASSERT_TRUE(lv6::ChooseSaveFile(tbx::FilterList("Jpeg file (.jpg)\0*.jpg\0"), spec, "screeenshot.jpg"));
    EXPECT_EQ(spec.hostPath, dir.path() + "/shot.jpg");
}

TEST(QtBackends, CursorAndScreen) {
    tbx::ShowCursor(false);
    tbx::ShowCursor(true);
    tbx::User().SetCursorShape(tbx::CursorShape::Wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    const tbx::ScreenMetrics screen = tbx::User().Screen();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    EXPECT_GT(screen.clientHeight, 0);
    EXPECT_FALSE(tbx::User().IsKeyDown(tbx::Key::Escape));
}

// Cut and paste go through the display's own clipboard, which other
// programs read: Unicode with LF line ends there, Windows-1252 with CR LF
// in the player.
TEST(QtBackends, ClipboardIsTheDisplays) {
    tbx::Clipboard().SetText("na\xEFve\r\nline");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("naïve\nline"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from\nelsewhere"));
    EXPECT_EQ(tbx::Clipboard().Text(), "from\r\nelsewhere");
}

}  // namespace

int main(int argc, char** argv) { return lv6test::RunQtChecks(argc, argv, g_pictures); }
