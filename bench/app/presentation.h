#pragma once
// The bench's context presentation: an outside program the desk starts,
// watches and ends.

// The program, a bench file name relative to the program's folder.
inline constexpr const char* kKdxPresentation = "Dezuravo\\Dezuravo_KORDAX.exe";

// Dims the desk's button, starts the presentation and returns at once.
// When it cannot start, the button comes back and a message says why.
void KdxLancerPresentation(int desk, int button);
// Once the presentation has ended: the button comes back and the handle
// is released.
void KdxSurveillerPresentation(int desk, int button);
// Asks a running presentation to end; the watch releases it once it has.
void KdxTerminerPresentation();
// Ends a presentation still held and releases its handle (the desk closing).
void KdxAbandonnerPresentation();

// The engine's handle of the presentation, -1 when none is held.
int KdxPresentationHandle();
