/*
 * Asks for the codec, quality and frame rate of a movie in a modal Qt dialog, or answers from a
 * script. CompressionDialogs() decides anew on each call: an installed backend comes first, then
 * the Qt dialog when the current user is the Qt one, else a shared scripted instance whose empty
 * queue reads as Cancel. The Qt dialog rounds the given settings to what its controls can show,
 * and on OK reads the new ones back from them. Installing and resolving share one unguarded global
 * pointer.
 */
#include "player/toolbox/compression_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/qt_backends.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace compression_dialog {

struct QualityStop {
    std::uint32_t quality;
    const char* word;
};
// The slider's position is an index into this table, so the order here is the order on screen, and
// the slider's range follows the table's size.
constexpr std::array<QualityStop, 5> kStops = {{
    {kCodecMinQuality, "Least"},
    {kCodecLowQuality, "Low"},
    {kCodecNormalQuality, "Medium"},
    {kCodecHighQuality, "High"},
    {kCodecMaxQuality, "Best"},
}};

// Keeps the first stop with the smallest distance; the strict comparison lets the lower stop win a
// tie. The casts make the subtraction signed, since an unsigned difference would wrap when the
// stop lies below the wanted quality.
int NearestStop(std::uint32_t quality) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(kStops.size()); ++i) {
        if (std::labs(static_cast<long>(kStops[i].quality) - static_cast<long>(quality)) <
            std::labs(static_cast<long>(kStops[best].quality) - static_cast<long>(quality)))
            best = i;
    }
    return best;
}

class QtCompressionDialogs final : public CompressionDialogBackend {
public:
    std::optional<CompressionSettings> Run(const CompressionSettings& initial) override {
        // A program that is being stopped gets Cancel before any widget exists, so no modal loop
        // can hold it up.
        if (StopRequested()) return std::nullopt;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("compressionSettings"));
        dialog.setWindowTitle(QStringLiteral("Compression Settings"));

        auto* codec = new QComboBox(&dialog);
        codec->setObjectName(QStringLiteral("codec"));
        for (const MovieCodecInfo& c : MovieCodecs()) {
            if (c.writable) codec->addItem(QString::fromLatin1(c.name), QVariant::fromValue<quint32>(c.type));
        }
        // The item data is stored and looked up as quint32 both times, so the variants compare
        // equal. A type missing from the list gives -1 and falls back to the first entry.
        const int wanted = codec->findData(QVariant::fromValue<quint32>(WritableMovieCodec(initial.codecType)));
        codec->setCurrentIndex(wanted >= 0 ? wanted : 0);

        auto* quality = new QSlider(Qt::Horizontal, &dialog);
        quality->setObjectName(QStringLiteral("quality"));
        quality->setRange(0, static_cast<int>(kStops.size()) - 1);
        quality->setPageStep(1);
        quality->setTickPosition(QSlider::TicksBelow);
        quality->setTickInterval(1);
        quality->setMinimumWidth(200);
        auto* qualityWord = new QLabel(&dialog);
        qualityWord->setMinimumWidth(50);
        const auto showWord = [qualityWord](int stop) {
            qualityWord->setText(QString::fromLatin1(kStops[static_cast<std::size_t>(stop)].word));
        };
        QObject::connect(quality, &QSlider::valueChanged, qualityWord, showWord);
        quality->setValue(NearestStop(initial.spatialQuality));
        // The slider starts at 0 and signals only a change, so an initial stop of 0 would leave
        // the label blank without this call.
        showWord(quality->value());
        auto* qualityRow = new QHBoxLayout();
        qualityRow->addWidget(quality, 1);
        qualityRow->addWidget(qualityWord);

        auto* rate = new QSpinBox(&dialog);
        rate->setObjectName(QStringLiteral("frameRate"));
        rate->setRange(0, 60);
        // 0 keeps the recorder's own rate.
        rate->setSpecialValueText(QStringLiteral("Default (10)"));
        // The division drops the fraction: 29.97 frames, held as 1964114, shows as 29 and comes
        // back from OK as exactly 29.
        rate->setValue(std::clamp(initial.frameRate / 65536, 0, 60));

        auto* form = new QFormLayout();
        form->addRow(QStringLiteral("Compressor:"), codec);
        form->addRow(QStringLiteral("Quality:"), qualityRow);
        form->addRow(QStringLiteral("Frames per second:"), rate);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(form);
        layout->addSpacing(8);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        // The cursor may be hidden or busy while the player runs.
        const bool overridden = QGuiApplication::overrideCursor() != nullptr;
        // Override cursors form a stack. The arrow is pushed only over an existing one, and popped
        // under the same condition, which brings the earlier cursor back.
        if (overridden) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        const int answer = dialog.exec();
        if (overridden) QGuiApplication::restoreOverrideCursor();
        if (answer != QDialog::Accepted) return std::nullopt;

        CompressionSettings chosen = initial;
        chosen.codecType = codec->currentData().value<quint32>();
        // An untouched slider still returns its stop's value, not the initial quality that was
        // rounded to it.
        chosen.spatialQuality = kStops[static_cast<std::size_t>(quality->value())].quality;
        chosen.frameRate = FixedFrameRate(rate->value());
        return chosen;
    }
};

ScriptedCompressionDialogs& Headless() {
    static ScriptedCompressionDialogs dialogs;
    return dialogs;
}

// Not owned: an installed backend must outlive its use here, until another or null replaces it.
CompressionDialogBackend* g_backend = nullptr;

}  // namespace compression_dialog

// Records the initial settings before looking at the queue, so dialogs that end in Cancel are
// recorded too.
std::optional<CompressionSettings> ScriptedCompressionDialogs::Run(const CompressionSettings& initial) {
    shown.push_back(initial);
    if (answers.empty()) return std::nullopt;
    std::optional<CompressionSettings> answer = answers.front();
    answers.pop_front();
    return answer;
}

CompressionDialogBackend& CompressionDialogs() {
    using namespace compression_dialog;
    if (g_backend) return *g_backend;
    // The program's user is the Qt one: so are its dialogs.
    if (&User() == &QtUser()) {
        static QtCompressionDialogs qtDialogs;
        return qtDialogs;
    }
    return Headless();
}

void SetCompressionDialogBackend(CompressionDialogBackend* backend) {
    compression_dialog::g_backend = backend;
    // Removing a backend also empties the shared scripted instance, both its queued answers and
    // its record of what was shown.
    if (!backend) compression_dialog::Headless() = ScriptedCompressionDialogs();
}

}  // namespace tbx
