#pragma once
// The stretch of mixed sound between the player's thread, which writes it
// as the clock moves, and the output device's thread, which reads it at
// the device's pace. It keeps a cushion: reading starts (and starts again
// after running dry) only once the cushion is there, so a player thread
// held up for less than the cushion is not heard; a burst past the limit
// (the thread coming back from a long hold) is trimmed to the newest
// cushion's worth, so the sound never lags far behind the clock.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tbx {

class SoundRing {
public:
    // In stereo frames; the limit is above the cushion.
    SoundRing(int cushionFrames, int limitFrames)
        : cushion_(cushionFrames), limit_(std::max(limitFrames, cushionFrames + 1)),
          data_(2 * static_cast<std::size_t>(limit_)) {}

    // Interleaved stereo frames.
    void Write(const float* samples, int frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < frames; ++i) {
            if (count_ == limit_) {
                const int drop = limit_ - cushion_;
                read_ = (read_ + static_cast<std::size_t>(drop)) % static_cast<std::size_t>(limit_);
                count_ -= drop;
            }
            const std::size_t at = (read_ + static_cast<std::size_t>(count_)) % static_cast<std::size_t>(limit_);
            data_[2 * at] = samples[2 * i];
            data_[2 * at + 1] = samples[2 * i + 1];
            ++count_;
        }
    }

    // Fills all the frames: what waits, then silence.
    void Read(float* out, int frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (priming_ && count_ >= cushion_) priming_ = false;
        int given = 0;
        if (!priming_) {
            for (; given < frames && count_ > 0; ++given, --count_) {
                out[2 * given] = data_[2 * read_];
                out[2 * given + 1] = data_[2 * read_ + 1];
                read_ = (read_ + 1) % static_cast<std::size_t>(limit_);
            }
            if (count_ == 0) priming_ = true;
        }
        std::fill(out + 2 * given, out + 2 * frames, 0.0f);
    }

    int Waiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    int cushion_;
    int limit_;
    std::vector<float> data_;
    std::size_t read_ = 0;
    int count_ = 0;
    bool priming_ = true;
};

}  // namespace tbx
