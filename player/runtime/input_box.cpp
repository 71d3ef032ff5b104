/*
 * Runs a modal text entry in two stages that share one global state. RunInputBox follows the
 * object to its string and style and stores rectangle, style and text; RunEditBox turns that state
 * into a toolbox request and stores accepted text back. Called on its own, RunEditBox uses the
 * style and text already in the state.
 */
#include "player/runtime/input_box.h"

#include "player/model/object_records.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gdi.h"

namespace lv6 {
namespace input_box_impl {
namespace {

struct InputBoxState {
    tbx::Rect rect;
    // At -1, RunEditBox leaves the request's font, size and alignment at their defaults.
    std::int16_t styleIndex = -1;
    std::string text;
};

InputBoxState g_inputBox;

// Any value other than -1 and 1 aligns left, 0 included.
tbx::EditBoxAlignment AlignmentOfStyle(std::int16_t alignment) {
    if (alignment == -1) return tbx::EditBoxAlignment::Right;
    if (alignment == 1) return tbx::EditBoxAlignment::Centre;
    return tbx::EditBoxAlignment::Left;
}

}  // namespace
}  // namespace input_box_impl

bool RunInputBox(std::int16_t objectIndex, std::string& text) {
    using input_box_impl::g_inputBox;
    if (!IsObjectIndex(objectIndex)) return false;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t stringIndex = StringIndexFromId(object.TextId());
    if (stringIndex < 0) return false;
    const std::int16_t styleIndex = StyleIndexFromId(StringListAt(stringIndex).StyleId());
    if (styleIndex < 0) return false;

    // A rotated object's text is drawn into the rectangle kept for its
    // unrotated shape. The scene is drawn at the window's origin, so its
    // rectangles are the window's.
    g_inputBox.rect = object.Rotation() != 0 ? object.CropRect() : object.Bounds();
    g_inputBox.styleIndex = styleIndex;
    // The initial text is cut to 255 characters, so accepting a longer one unedited still shortens
    // the caller's text.
    g_inputBox.text = text.substr(0, kInputBoxTextLength);
    const bool accepted = RunEditBox(g_inputBox.rect);
    if (accepted) text = g_inputBox.text;
    return accepted;
}

bool RunEditBox(const tbx::Rect& rect) {
    using input_box_impl::g_inputBox;
    tbx::EditBoxRequest request;
    request.window = PlayerWindow ? PlayerWindow : PlayerPort;
    request.rect = rect;
    request.text = g_inputBox.text;
    request.maxLength = kInputBoxTextLength;
    // A style of size 12, for example, gives a pixel height of 12 * 96 / 72 = 16.
    if (g_inputBox.styleIndex >= 0) {
        const StyleRecord& style = StyleListAt(g_inputBox.styleIndex);
        request.fontName = style.FontName();
        // As the text styles' fonts: the size in points on a 96-dot screen.
        request.pixelHeight = tbx::MulDiv(style.Size(), 96, 72);
        request.bold = style.Bold() != 0;
        request.italic = style.Italic() != 0;
        request.underline = style.Underline() != 0;
        request.alignment = input_box_impl::AlignmentOfStyle(style.Alignment());
    }
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    // Cut again, so the limit holds whatever length the edit box returns.
    if (result.accepted) g_inputBox.text = result.text.substr(0, kInputBoxTextLength);
    return result.accepted;
}

void ResetInputBox() { input_box_impl::g_inputBox = input_box_impl::InputBoxState{}; }

}  // namespace lv6
