#include "bench/rte/ui/qt_backend.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtGui/QFileSystemModel>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/qt_text.h"

namespace rte::ui::detail {

namespace {

// Shows a dialog modally without a nested exec(): the engine's loop keeps
// the timer callbacks going. Returns the dialog's result.
int RunDialog(QDialog& dialog) {
    bool done = false;
    int result = QDialog::Rejected;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
        done = true;
        result = r;
    });
    Engine& engine = Engine::Get();
    engine.ShowDialog(&dialog);
    engine.RunModalLoop([&] { return done; });
    engine.DialogEnded(&dialog);
    QObject::disconnect(connection);
    return result;
}

// The engine's free-form popup: a message, an optional text field and up to
// three buttons; Escape answers with its button, or does nothing.
class GenericDialog : public QDialog {
public:
    GenericDialog(const GenericPopupRequest& r) : escape_(r.escapeButton) {
        setWindowTitle(ToQt(r.title));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 16, 18, 12);
        layout->setSpacing(12);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        auto* text = new QLabel(ToQt(r.message), this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMinimumWidth(260);
        top->addWidget(text, 1);
        layout->addLayout(top);
        if (r.withResponse) {
            edit_ = new QLineEdit(this);
            if (r.maxResponseLength > 0) edit_->setMaxLength(r.maxResponseLength);
            layout->addWidget(edit_);
        }
        auto* row = new QHBoxLayout;
        if (r.alignment == GENERIC_POPUP_BTNS_CENTER || r.alignment == GENERIC_POPUP_BTNS_RIGHT) row->addStretch(1);
        for (int i = 0; i < 3; ++i) {
            if (r.buttons[i].empty()) continue;
            if (r.alignment == GENERIC_POPUP_BTNS_SPREAD && row->count() > 0) row->addStretch(1);
            auto* b = new QPushButton(LabelToQt(r.buttons[i]), this);
            b->setAutoDefault(false);
            b->setMinimumWidth(90);
            if (r.enterButton == i + 1) b->setDefault(true);
            if (r.activeControl == i + 1) b->setFocus();
            QObject::connect(b, &QPushButton::clicked, this, [this, i] { done(i + 1); });
            row->addWidget(b);
        }
        if (r.alignment == GENERIC_POPUP_BTNS_CENTER || r.alignment == GENERIC_POPUP_BTNS_LEFT) row->addStretch(1);
        layout->addLayout(row);
        if (edit_ && r.activeControl == GENERIC_POPUP_INPUT_STRING) edit_->setFocus();
    }
    QString Response() const { return edit_ ? edit_->text() : QString(); }

    void reject() override {
        if (escape_ >= GENERIC_POPUP_BUTTON1 && escape_ <= GENERIC_POPUP_BUTTON3) done(escape_);
    }

private:
    int escape_;
    QLineEdit* edit_ = nullptr;
};

// The file list's size, type and date columns as a French reader writes
// them: Qt formats the sizes and dates after the system's locale, which the
// bench does not follow, and names a folder in English.
class ColonnesEnFrancais final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* fichiers = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !fichiers || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = fichiers->fileInfo(mapToSource(index));
        switch (index.column()) {
            case 1: return info.isDir() ? QString() : Taille(fr_, info.size());
            case 2: return Genre(info);
            default: return fr_.toString(info.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm"));
        }
    }

private:
    // The bench's own files by name; the others by their extension alone
    // (reading each file to guess takes time and guesses wrong on curves).
    QString Genre(const QFileInfo& info) const {
        if (info.isDir()) return QStringLiteral("Dossier");
        const QString extension = info.suffix().toLower();
        if (extension == QStringLiteral("dyn")) return QStringLiteral("Courbe de réponse");
        if (extension == QStringLiteral("mvt")) return QStringLiteral("Mouvement");
        if (extension == QStringLiteral("mescm")) return QStringLiteral("Mesure de couple");
        if (extension == QStringLiteral("kdxcnf")) return QStringLiteral("Configuration des cartes");
        // Found by the name alone: each name is looked up once, not at
        // every repaint of its row.
        const auto connu = genres_.constFind(info.fileName());
        if (connu != genres_.constEnd()) return *connu;
        // The descriptions follow the default locale, French only meanwhile.
        const QLocale avant;
        QLocale::setDefault(fr_);
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        QString texte = type.isDefault() ? QString() : type.comment();
        QLocale::setDefault(avant);
        if (texte.isEmpty()) texte = QStringLiteral("inconnu");
        genres_.insert(info.fileName(), texte);
        return texte;
    }
    static QString Taille(const QLocale& fr, qint64 octets) {
        if (octets < 1024) return QStringLiteral("%1 octet%2").arg(octets).arg(octets > 1 ? "s" : "");
        const char* const unites[] = {"Ko", "Mo", "Go", "To"};
        double v = octets / 1024.0;
        int u = 0;
        while (v >= 1024.0 && u < 3) {
            v /= 1024.0;
            ++u;
        }
        return fr.toString(v, 'f', v < 10 ? 1 : 0) + QChar(0x00A0) + QString::fromLatin1(unites[u]);
    }

    const QLocale fr_{QLocale::French, QLocale::France};
    // The type of each file name met, as it is shown.
    mutable QHash<QString, QString> genres_;
};

}  // namespace

void QtBackend::MessagePopup(const std::string& title, const std::string& message) {
    QMessageBox box(QMessageBox::Information, ToQt(title), ToQt(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    RunDialog(box);
}

namespace {

bool AskYesNo(const std::string& title, const std::string& message, bool yesByDefault) {
    QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(message));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yesByDefault ? yes : no);
    box.setEscapeButton(no);
    RunDialog(box);
    return box.clickedButton() == yes;
}

}  // namespace

bool QtBackend::ConfirmPopup(const std::string& title, const std::string& message) {
    return AskYesNo(title, message, true);
}

// As the print dialog asks it: a name typed twice by mistake does not
// replace the file with Return.
bool QtBackend::ConfirmOverwrite(const std::string& title, const std::string& message) {
    return AskYesNo(title, message, false);
}

int QtBackend::GenericMessagePopup(const GenericPopupRequest& request, std::string* response) {
    GenericDialog dialog(request);
    // Without an Escape answer the close box does nothing: only a button ends it.
    const int r = RunDialog(dialog);
    if (response) *response = FromQt(dialog.Response());
    return r;
}

bool QtBackend::FileSelect(const FileSelectRequest& r, std::string* path) {
    const QString start = QString::fromStdString(r.directory);
    for (;;) {
        QFileDialog dialog(nullptr, ToQt(r.title), start);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // In French like the rest of the bench, its columns wide enough for
        // what they hold.
        dialog.setLocale(QLocale(QLocale::French, QLocale::France));
        dialog.setProxyModel(new ColonnesEnFrancais(&dialog));  // the dialog's to delete
        dialog.setViewMode(QFileDialog::Detail);
        dialog.resize(780, 460);
        if (auto* liste = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* tetes = liste->header();
            tetes->setStretchLastSection(false);
            tetes->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int c = 1; c < 4; ++c) tetes->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
        dialog.setOption(QFileDialog::ReadOnly, !r.allowMakeDirectory);
        // The engine asks before a file is replaced, once the extension is
        // added to the name typed: Qt asking too would ask twice.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        const bool save = r.buttonLabel == FILE_BUTTON_SAVE;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QStringList filters;
        for (const auto& t : r.types) filters << ToQt(t);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (!r.fileSpec.empty() && r.fileSpec.find_first_of("*?") == std::string::npos) dialog.selectFile(ToQt(r.fileSpec));
        switch (r.buttonLabel) {
            case FILE_BUTTON_SAVE: dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Enregistrer")); break;
            case FILE_BUTTON_LOAD: dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Charger")); break;
            case FILE_BUTTON_SELECT: dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Choisir")); break;
            default: break;
        }
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Annuler"));
        if (r.restrictDirectory) {
            QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, start](const QString& dir) {
                if (QDir(dir) != QDir(start)) dialog.setDirectory(start);
            });
        }
        if (RunDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            *path = dialog.selectedFiles().front().toStdString();
            return true;
        }
        if (r.allowCancel) return false;
    }
}

PrintChoice QtBackend::ChoosePrinter(bool showDialog, const std::string& pdfFile) {
    PrintChoice choice;
    if (!showDialog) return choice;
    QPrinter printer(QPrinter::HighResolution);
    if (!pdfFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfFile));
    }
    QPrintDialog dialog(&printer);
    if (RunDialog(dialog) != QDialog::Accepted) {
        choice.cancelled = true;
        return choice;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.pdfFile = printer.outputFileName().toStdString();
        // Qt's dialog asks before it accepts a file there under that name.
        choice.replaceAsked = QFileInfo::exists(printer.outputFileName());
    } else {
        choice.printerName = printer.printerName().toStdString();
    }
    return choice;
}

bool QtBackend::HasPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

MouseState QtBackend::Mouse() {
    MouseState m;
    // The pointer's position is a round trip to the window system, and the
    // hover asks it once per control on every turn: it is asked again only
    // on a new turn or after the user's input.
    const std::uint64_t epoch = Engine::Get().PointerEpoch();
    if (!pointerKnown_ || epoch != pointerEpoch_) {
        pointer_ = QCursor::pos();
        pointerEpoch_ = epoch;
        pointerKnown_ = true;
    }
    m.x = pointer_.x();
    m.y = pointer_.y();
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    m.left = b & Qt::LeftButton;
    m.right = b & Qt::RightButton;
    const Qt::KeyboardModifiers k = QGuiApplication::keyboardModifiers();
    m.keys = (k & Qt::ShiftModifier ? 1 : 0) | (k & Qt::ControlModifier ? 2 : 0) | (k & Qt::AltModifier ? 4 : 0);
    return m;
}

void QtBackend::ScreenSize(int* height, int* width) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1024, 768);
    *height = s.height();
    *width = s.width();
}

void QtBackend::WaitForUser(double seconds) { Engine::Get().WaitForActivity(seconds); }

}  // namespace rte::ui::detail
