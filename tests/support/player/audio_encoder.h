#pragma once
// Sound files written at test time with the system's own encoders: a sine
// tone in each channel, so what a decoder gives can be checked against
// what was meant.

#include <cstdint>
#include <string>

namespace lv6test {

struct TestToneOptions {
    int sampleRate = 44100;
    int channels = 2;  // 1: the left tone alone
    double seconds = 1.0;
    double leftHz = 440.0;
    double rightHz = 660.0;
    double amplitude = 0.5;
};

// The tone of a channel (0 left, 1 right) at a sample of the file's rate,
// -1 to 1.
double TestToneSample(const TestToneOptions& tone, int channel, std::int64_t sample);

// Writes the tone; the format follows the extension: .wav (16-bit PCM) or
// .flac. False with the reason when it cannot.
bool WriteTestTone(const std::string& path, const TestToneOptions& tone, std::string* error = nullptr);

}  // namespace lv6test
