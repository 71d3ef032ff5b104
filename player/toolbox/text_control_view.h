#pragma once
// Inside the toolbox only: what a text control's backend view is told,
// and what it tells the model back.

#include <memory>

#include "player/toolbox/text_control.h"

namespace tbx::detail {

class TextControlView {
public:
    virtual ~TextControlView() = default;
    // Place, visibility, background, scroll bar, selection or first line
    // changed.
    virtual void StateChanged() = 0;
    // Repaint now, or later.
    virtual void Repaint(bool now) = 0;
};

// The view of the installed window system for a control whose parent port
// is a shown host window's; null where the window is a model (tests).
std::unique_ptr<TextControlView> MakeTextControlView(TextControl& control);

// The pixel offset of the first visible line from the text's top.
int TextScrollOffset(const TextControl& control);
// The person scrolled the view: the first visible line is the one at that
// offset.
void TextScrolledTo(TextControl& control, int offset);
// Repaints done so far (frozen ones are not), for the tests.
int TextRepaints(const TextControl& control);

}  // namespace tbx::detail
