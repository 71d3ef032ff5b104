#include "player/toolbox/audio_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace audio_mixer_test {
namespace {

// Stereo frames where left and right are the given values.
std::vector<float> Frames(int count, float left, float right) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(left);
        v.push_back(right);
    }
    return v;
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tbx::ResetAudioMixer();
        auto sink = std::make_unique<tbx::NullAudioSink>();
        sink_ = sink.get();
        tbx::SetAudioSink(std::move(sink));
    }
    void TearDown() override {
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
    }
    // The left (channel 0) or right samples the sink got.
    std::vector<float> Channel(int ch) const {
        std::vector<float> v;
        for (size_t i = ch; i < sink_->written.size(); i += 2) v.push_back(sink_->written[i]);
        return v;
    }
    tbx::NullAudioSink* sink_ = nullptr;
    const int a_ = 0;  // voices are told apart by address
    const int b_ = 0;
};

TEST_F(AudioMixerTest, SumsVoicesOverTheSameStretchAndFillsGapsWithSilence) {
    const auto one = Frames(4, 0.25f, -0.5f);
    const auto two = Frames(4, 0.125f, 0.25f);
    tbx::SubmitAudio(&a_, 2, one.data(), 4);  // frames 2..5
    tbx::SubmitAudio(&b_, 4, two.data(), 4);  // frames 4..7
    tbx::PumpAudio(10);
    EXPECT_EQ(Channel(0), (std::vector<float>{0, 0, 0.25f, 0.25f, 0.375f, 0.375f, 0.125f, 0.125f, 0, 0}));
    EXPECT_EQ(Channel(1), (std::vector<float>{0, 0, -0.5f, -0.5f, -0.25f, -0.25f, 0.25f, 0.25f, 0, 0}));
}

TEST_F(AudioMixerTest, PumpingInPiecesWritesEachFrameOnce) {
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) {
        ramp.push_back(i / 100.0f);
        ramp.push_back(-i / 100.0f);
    }
    tbx::SubmitAudio(&a_, 0, ramp.data(), 100);
    for (std::int64_t upto : {7, 7, 3, 40, 41, 100}) tbx::PumpAudio(upto);
    EXPECT_EQ(sink_->written, ramp);
}

TEST_F(AudioMixerTest, SumsAreClippedToFullScale) {
    const auto loud = Frames(2, 0.75f, -0.75f);
    tbx::SubmitAudio(&a_, 0, loud.data(), 2);
    tbx::SubmitAudio(&b_, 0, loud.data(), 2);
    tbx::PumpAudio(2);
    EXPECT_EQ(sink_->written, (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f}));
}

// A voice that gives a stretch again (its task ran twice for the same
// time) is heard once; another voice over it still adds.
TEST_F(AudioMixerTest, AVoiceGivingTheSameStretchAgainCountsOnce) {
    const auto half = Frames(6, 0.5f, 0.5f);
    tbx::SubmitAudio(&a_, 0, half.data(), 4);
    tbx::SubmitAudio(&a_, 2, half.data(), 6);  // 2..3 again, 4..7 new
    tbx::SubmitAudio(&b_, 2, half.data(), 2);
    tbx::PumpAudio(8);
    EXPECT_EQ(Channel(0), (std::vector<float>{0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(AudioMixerTest, AForgottenVoiceStartsAfresh) {
    // A voice made again at a freed voice's address gives its own sound.
    const auto half = Frames(4, 0.5f, 0.5f);
    tbx::SubmitAudio(&a_, 0, half.data(), 4);
    tbx::ForgetAudioVoice(&a_);
    tbx::SubmitAudio(&a_, 0, half.data(), 4);
    tbx::PumpAudio(4);
    EXPECT_EQ(Channel(0), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(AudioMixerTest, WhatArrivesAfterItsTimeWasWrittenIsDropped) {
    tbx::PumpAudio(10);
    sink_->written.clear();
    const auto late = Frames(8, 0.5f, 0.5f);
    tbx::SubmitAudio(&a_, 4, late.data(), 8);  // 4..11: only 10 and 11 are still to come
    tbx::PumpAudio(14);
    EXPECT_EQ(Channel(0), (std::vector<float>{0.5f, 0.5f, 0, 0}));
}

TEST_F(AudioMixerTest, ResetStartsTheCountAgain) {
    const auto s = Frames(2, 0.5f, 0.5f);
    tbx::SubmitAudio(&a_, 0, s.data(), 2);
    tbx::PumpAudio(1);
    tbx::ResetAudioMixer();
    sink_->written.clear();
    tbx::PumpAudio(2);  // the frame submitted before the reset is gone
    EXPECT_EQ(Channel(0), (std::vector<float>{0, 0}));
    tbx::SubmitAudio(&a_, 2, s.data(), 2);  // the voice is not remembered either
    tbx::PumpAudio(4);
    EXPECT_EQ(Channel(0), (std::vector<float>{0, 0, 0.5f, 0.5f}));
}

// After a long pause the mixer does not write the whole pause as silence,
// only the second before what comes next.
TEST_F(AudioMixerTest, ALongPauseWritesAtMostASecondOfIt) {
    const std::int64_t second = tbx::kMixerSampleRate;
    const auto s = Frames(3, 0.5f, 0.5f);
    for (bool submitFirst : {true, false}) {
        tbx::ResetAudioMixer();
        tbx::PumpAudio(100);
        sink_->written.clear();
        const std::int64_t later = 100 + 60 * second;
        if (submitFirst) tbx::SubmitAudio(&a_, later - 3, s.data(), 3);
        tbx::PumpAudio(later - 3);
        if (!submitFirst) tbx::SubmitAudio(&a_, later - 3, s.data(), 3);
        tbx::PumpAudio(later);
        const auto left = Channel(0);
        ASSERT_EQ(left.size(), static_cast<size_t>(second + 3)) << submitFirst;
        EXPECT_EQ(left[second - 1], 0.0f);
        EXPECT_EQ(left[second], 0.5f);
        EXPECT_EQ(left.back(), 0.5f);
    }
}

// A source that may fall silent, counting what it was asked for.
class QuietingSource final : public tbx::AudioSource {
public:
    void Render(float* mix, int frames) override {
        rendered += frames;
        for (int i = 0; i < 2 * frames; ++i) mix[i] += 0.5f;
    }
    bool Sounding() override { return sounding; }
    bool sounding = true;
    int rendered = 0;
};

TEST_F(AudioMixerTest, WhileNothingSoundsOnlySilenceIsWrittenAndNothingIsMixed) {
    QuietingSource source;
    tbx::AddAudioSource(&source);
    EXPECT_TRUE(tbx::AudioMixerBusy());
    tbx::PumpAudio(3);
    EXPECT_EQ(source.rendered, 3);
    source.sounding = false;
    EXPECT_FALSE(tbx::AudioMixerBusy());
    tbx::PumpAudio(10);
    EXPECT_EQ(source.rendered, 3);
    // A voice's sound is mixed again, with every source.
    const auto one = Frames(2, 0.25f, 0.25f);
    tbx::SubmitAudio(&a_, 10, one.data(), 2);
    EXPECT_TRUE(tbx::AudioMixerBusy());
    tbx::PumpAudio(13);
    EXPECT_EQ(source.rendered, 3 + 3);
    tbx::RemoveAudioSource(&source);
    // The same frames as a mix of everything would have given.
    EXPECT_EQ(Channel(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0.75f, 0.75f, 0.5f}));
    EXPECT_FALSE(tbx::AudioMixerBusy());
}

TEST_F(AudioMixerTest, NullInstallsANullSink) {
    tbx::SetAudioSink(nullptr);
    auto* installed = dynamic_cast<tbx::NullAudioSink*>(&tbx::CurrentAudioSink());
    ASSERT_NE(installed, nullptr);
    const auto s = Frames(3, 0.25f, 0.5f);
    tbx::SubmitAudio(&a_, 0, s.data(), 3);
    tbx::PumpAudio(3);
    EXPECT_EQ(installed->written, s);
    sink_ = installed;
}

}  // namespace

namespace {

// The system's output needs the application's event loop: without an
// application there is none, and the program keeps the null sink.
TEST(SystemAudioSinkTest, NoneWithoutAnApplication) { EXPECT_EQ(tbx::OpenSystemAudioSink(), nullptr); }

}  // namespace
}  // namespace audio_mixer_test
