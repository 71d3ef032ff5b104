#pragma once
// A person of a tour (real windows under a virtual X server) who reads the
// question a save asks before it replaces files in the very box the
// program shows, and answers it there as the script says: the box, once
// at rest on the screen, is saved as <prefix>_non.png (or _oui.png), and
// <prefix>_non.txt holds the place of its text ("label x y w h"), of each
// button with its label and whether it is the default one ("Non 1 x y w h"),
// a line "--", then its text. At each file dialog the bytes of the watched
// files are noted.

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/rte/ui/qt_backend.h"
#include "support/bench/tour.h"

namespace testsupport {

inline std::string TourFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Once the question box shows at rest (the same picture on three looks in
// a row, or as it is, shown, past the tour's deadline): its picture and
// texts as `name`.png and .txt, then the button answering `yes` clicked.
inline void AnswerOnScreen(const std::string& name, bool yes, std::shared_ptr<bool> saved, double since = 0,
                           QImage last = {}, int same = 0) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const bool up = box && box->isVisible();
    if (since == 0) since = TourSeconds();
    QRect frame;
    if (up) {
        frame = box->frameGeometry();
        const QImage now = box->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        same = PictureHasContent(now) && now == last ? same + 1 : 0;
        last = now;
    }
    if (!up || (same < 2 && TourSeconds() - since < kTourStateDeadlineSeconds)) {
        QTimer::singleShot(50, [=] { AnswerOnScreen(name, yes, saved, since, last, same); });
        return;
    }
    std::ofstream texts(name + ".txt");
    auto place = [&](const QWidget* w) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0)) - frame.topLeft();
        texts << " " << at.x() << " " << at.y() << " " << w->width() << " " << w->height() << "\n";
    };
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        texts << "label";
        place(label);
    }
    QPushButton* answer = nullptr;
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        const QString label = b->text().remove(u'&');
        texts << label.toStdString() << " " << (b->isDefault() ? 1 : 0);
        place(b);
        if (label == (yes ? QStringLiteral("Oui") : QStringLiteral("Non"))) answer = b;
    }
    texts << "--\n" << box->text().toStdString();
    *saved = last.save(QString::fromStdString(name + ".png")) && texts.good() && answer;
    if (answer) answer->click();
}

class QuestionOnScreen final : public ScriptedUser {
public:
    QuestionOnScreen(std::string prefix, std::vector<std::string> watched)
        : prefix_(std::move(prefix)), watched_(std::move(watched)) {}

    bool ConfirmOverwrite(const std::string& title, const std::string& message) override {
        const bool yes = ScriptedUser::ConfirmOverwrite(title, message);
        auto saved = std::make_shared<bool>(false);
        const std::string name = prefix_ + (yes ? "_oui" : "_non");
        QTimer::singleShot(0, [=] { AnswerOnScreen(name, yes, saved); });
        const bool answered = rte::ui::detail::QtBackend().ConfirmOverwrite(title, message);
        if (answered != yes || !*saved) {
            std::fprintf(stderr, "the question was not answered \"%s\" on the screen\n", yes ? "Oui" : "Non");
            failed = true;
        }
        return answered;
    }
    bool FileSelect(const rte::ui::FileSelectRequest& request, std::string* path) override {
        std::vector<std::string> bytes;
        for (const std::string& file : watched_) bytes.push_back(TourFileBytes(file));
        seen.push_back(bytes);
        return ScriptedUser::FileSelect(request, path);
    }

    std::vector<std::vector<std::string>> seen;  // the watched files' bytes at each file dialog
    bool failed = false;

private:
    std::string prefix_;
    std::vector<std::string> watched_;
};

}  // namespace testsupport
