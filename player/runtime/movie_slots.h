#pragma once
// What the run time does with the movies of the loaded-media slots: the
// movie operations of commands and scripts, the periodic movie task (frame
// reports, ends, Flash watches, animated strips) and the controllers of
// movies that play in the window.

#include <cstdint>

namespace lv6 {

class EventRecord;

void StartMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint8_t loop, std::uint8_t frameEvents,
                     std::uint8_t rewind, std::int16_t speed);
void SetMediaMovieRate(std::int16_t instanceIndex, std::int16_t mediaIndex, double percent);
void StopMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex);
void SeekMediaMovieFrame(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t frame);
void StepMediaMovieFrames(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t frames);
void SeekMediaMovieStart(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint8_t repaint);
void SeekMediaMovieEnd(std::int16_t instanceIndex, std::int16_t mediaIndex);
void SetMediaMovieRange(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int32_t startFrame,
                        std::int32_t endFrame);
void EnableMediaMovieTrack(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int16_t track,
                           std::uint8_t exclusive);
void DisableMediaMovieTrack(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int16_t track);
void SetMediaMovieVolume(std::int16_t instanceIndex, std::int16_t mediaIndex, std::int16_t volume);
void SetAllMovieVolumes(std::int16_t volume);
// Outputs untouched when no slot of the media holds a movie.
void ReadMediaMovieState(std::int16_t mediaIndex, std::int32_t& frame, std::int32_t& segmentStart,
                         std::int32_t& segmentLength, std::int32_t& volume, double& rate);
void HideMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex);
void ShowMediaMovie(std::int16_t instanceIndex, std::int16_t mediaIndex);

// The periodic movie task of the idle turn.
void MovieIdle();
void AnimateImageStrips();
// A movie runs or an image strip animates: the idle turn has work at every
// tick.
bool MoviesBusy();
void DrawMediaMovieController(std::int16_t mediaIndex);
void DrawMovieControllers();
void DispatchMovieControllerEvent(const EventRecord& event);

}  // namespace lv6
