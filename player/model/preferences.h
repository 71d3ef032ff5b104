#pragma once
// The preferences file "LV6Preferences.prf" in the preferences folder: a
// little-endian 16-bit version (6000) followed by the 2192-byte
// PlayerSettings block. Nothing writes the file; the player reads it once at
// start-up and falls back to the defaults.

#include <cstdint>
#include <functional>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

inline constexpr int kPreferencesVersion = 6000;

// The edit view's zoom: 1.0 is 100 %, z > 0 means z times, -n means 1/n.
inline float EditZoom = 1.0f;

// The edit zoom as a factor, never stored: z for z >= 0, 1 / -z below. A
// plain file may carry any four bytes, so 0, NaN, infinity and a zoom the
// stage cannot be made at (StageZoomFits) read as 1.0.
double ZoomFactor();
// Whether the document's stage, with its 200-pixel margin, can be made at
// a zoom factor: at 100 % and below always (the stage a document opens
// at); above, within 16-bit coordinates and 64 million pixels (a large
// scenario at 400 % would take gigabytes).
bool StageZoomFits(double f);
// A zoom's factor as stored, unchecked: z for z >= 0, 1 / -z below.
double ZoomFactorOf(float zoom);
// Scenario to stage: trunc(c × f), held to 16 bits; a rectangle edge by
// edge. StageUnscale is the way back, trunc(s × (1 / f)).
std::int16_t StageScale(int c);
tbx::Rect StageScaleRect(const tbx::Rect& r);
// The same at another factor than the edit zoom's.
tbx::Rect StageScaleRect(const tbx::Rect& r, double f);
std::int16_t StageUnscale(int s);

// Called whenever the preferences are loaded or set to their defaults, by
// the editing windows that keep guides (they clear them).
void SetClearGuidesHandler(std::function<void()> handler);

// Fills PlayerSettings from the file; the defaults when the file is
// missing, cannot be opened, has another version or is shorter than the
// block. The window rectangles always come from the default layout, and the
// scroll values, the progress counter and two other fields are reset.
void LoadPreferences();
// Every field its default (others 0); the edit zoom 1.0; the guides cleared.
void SetDefaultPreferences();
// The file spec of the preferences file.
tbx::FSSpec MakePreferencesFileSpec();

// The language index of the system's language: 0 English, 1 French,
// 2 Italian, 3 German; 0 for any other.
std::int16_t LanguageIndexOfSystem();

}  // namespace lv6
