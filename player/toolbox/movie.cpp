#include "player/toolbox/movie.h"

// Placeholder bodies: no movie opens yet.

namespace tbx {

OSErr OpenMovieFile(const FSSpec* /*spec*/, std::int16_t* /*refNum*/, std::int8_t /*permission*/) { return invalidMovie; }
OSErr CloseMovieFile(std::int16_t /*refNum*/) { return invalidMovie; }
OSErr NewMovieFromFile(Movie* /*movie*/, std::int16_t /*refNum*/, std::int16_t /*flags*/) { return invalidMovie; }
void DisposeMovie(Movie /*movie*/) {}
int LiveMovieCount() { return 0; }
void SetMovieGWorld(Movie /*movie*/, GWorldPtr /*port*/, GDHandle /*device*/) {}
void GetMovieGWorld(Movie /*movie*/, GWorldPtr* /*port*/, GDHandle* /*device*/) {}
void GetMovieBox(Movie /*movie*/, Rect* /*box*/) {}
void SetMovieBox(Movie /*movie*/, const Rect* /*box*/) {}
void SetMovieDisplayClipRgn(Movie /*movie*/, RgnHandle /*clip*/) {}
void GetMovieNaturalBounds(Movie /*movie*/, Rect* /*bounds*/) {}
TimeScale GetMovieTimeScale(Movie /*movie*/) { return 0; }
TimeValue GetMovieDuration(Movie /*movie*/) { return 0; }
TimeValue GetMovieTime(Movie /*movie*/, void* /*unused*/) { return 0; }
void SetMovieTimeValue(Movie /*movie*/, TimeValue /*time*/) {}
void GoToBeginningOfMovie(Movie /*movie*/) {}
void GoToEndOfMovie(Movie /*movie*/) {}
void SetMovieActiveSegment(Movie /*movie*/, TimeValue /*start*/, TimeValue /*duration*/) {}
void GetMovieActiveSegment(Movie /*movie*/, TimeValue* /*start*/, TimeValue* /*duration*/) {}
void StartMovie(Movie /*movie*/) {}
void StopMovie(Movie /*movie*/) {}
Fixed GetMovieRate(Movie /*movie*/) { return 0; }
void SetMovieRate(Movie /*movie*/, Fixed /*rate*/) {}
Fixed GetMoviePreferredRate(Movie /*movie*/) { return 0; }
void SetMoviePreferredRate(Movie /*movie*/, Fixed /*rate*/) {}
OSErr PrePrerollMovie(Movie /*movie*/, TimeValue /*time*/, Fixed /*rate*/, void* /*completion*/) { return invalidMovie; }
bool IsMovieDone(Movie /*movie*/) { return false; }
void MoviesTask(Movie /*movie*/, std::int32_t /*maxMilliseconds*/) {}
void UpdateMovie(Movie /*movie*/) {}
std::int16_t GetMovieVolume(Movie /*movie*/) { return 0; }
void SetMovieVolume(Movie /*movie*/, std::int16_t /*volume*/) {}
std::int16_t GetMovieBalance(Movie /*movie*/) { return 0; }
void SetMovieBalance(Movie /*movie*/, std::int16_t /*balance*/) {}
std::int32_t GetMovieTrackCount(Movie /*movie*/) { return 0; }
Track GetMovieIndTrack(Movie /*movie*/, std::int32_t /*index*/) { return nullptr; }
void SetTrackEnabled(Track /*track*/, bool /*enabled*/) {}
bool GetTrackEnabled(Track /*track*/) { return false; }
OSType GetTrackMediaType(Track /*track*/) { return 0; }
void* QTVRGetQTVRTrack(Movie /*movie*/, std::int32_t /*index*/) { return nullptr; }
void* FindFlashMediaHandler(Movie /*movie*/) { return nullptr; }
bool FlashMediaGetFlashVariable(void* /*handler*/, const std::string& /*path*/, const std::string& /*name*/, std::string* /*value*/) { return false; }
MovieController NewMovieController(Movie /*movie*/, const Rect* /*box*/, std::uint32_t /*flags*/) { return nullptr; }
void DisposeMovieController(MovieController /*controller*/) {}
OSErr MCDraw(MovieController /*controller*/, GrafPtr /*port*/) { return invalidMovie; }
bool MCIsPlayerEvent(MovieController /*controller*/, const MovieEvent* /*event*/) { return false; }
OSErr MCDoAction(MovieController /*controller*/, std::int16_t /*action*/, std::intptr_t /*value*/) { return invalidMovie; }
void MCGetControllerBoundsRect(MovieController /*controller*/, Rect* /*bounds*/) {}
bool MCGetVisible(MovieController /*controller*/) { return false; }

}  // namespace tbx
