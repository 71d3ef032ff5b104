// The system's audio output as a machine without a sound server meets it:
// the audio library's complaint about the missing server is not passed on,
// every other message is.
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/toolbox/audio_mixer.h"

namespace audio_output_test {
namespace {

std::vector<std::string> g_passedOn;

void Keep(QtMsgType, const QMessageLogContext&, const QString& message) { g_passedOn.push_back(message.toStdString()); }

TEST(AudioOutput, AMissingSoundServerGoesUnsaidAndOtherMessagesPassOn) {
    g_passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(Keep);
    tbx::QuietMissingSoundServer();
    // Again (another output opened): still one filter in front of ours.
    tbx::QuietMissingSoundServer();
    qWarning("PulseAudioService: pa_context_connect() failed");
    qWarning("The picture cannot be read");
    qInfo("PulseAudioService: said as information");
    qInstallMessageHandler(before);
    EXPECT_EQ(g_passedOn,
              (std::vector<std::string>{"The picture cannot be read", "PulseAudioService: said as information"}));
}

}  // namespace
}  // namespace audio_output_test
