#include "bench/rte/ui/qt_backend.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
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

}  // namespace

void QtBackend::MessagePopup(const std::string& title, const std::string& message) {
    QMessageBox box(QMessageBox::Information, ToQt(title), ToQt(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    RunDialog(box);
}

bool QtBackend::ConfirmPopup(const std::string& title, const std::string& message) {
    QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(message));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    RunDialog(box);
    return box.clickedButton() == yes;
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
        dialog.setOption(QFileDialog::ReadOnly, !r.allowMakeDirectory);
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

PrintChoice QtBackend::ChoosePrinter(bool showDialog) {
    PrintChoice choice;
    if (!showDialog) return choice;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    if (RunDialog(dialog) != QDialog::Accepted) {
        choice.cancelled = true;
        return choice;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.pdfFile = printer.outputFileName().toStdString();
    } else {
        choice.printerName = printer.printerName().toStdString();
    }
    return choice;
}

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
