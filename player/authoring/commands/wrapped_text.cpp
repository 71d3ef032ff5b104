/*
 * Draws or measures text wrapped to a rectangle's width, in Arial, through the current port's
 * device context. The tbx::Rect overloads convert the rectangle, pass it to the tbx::WinRect ones
 * that do the work, and convert it back only on success. Text counts up to its first NUL; when it
 * is empty or there is no context, the result is false and the rectangle stays as it was. Drawing
 * changes the context's clip, background mode, text colour and font, and undoes this before it
 * returns.
 */
#include "player/authoring/commands/wrapped_text.h"

#include "player/model/rects.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace lv6 {

namespace {

// DT_CALCRECT computes the rectangle without drawing. Both formats share DT_WORDBREAK so that the
// measured lines break where the drawn ones do.
constexpr std::uint32_t kMeasureFormat = tbx::DT_CALCRECT | tbx::DT_WORDBREAK;
constexpr std::uint32_t kDrawFormat = tbx::DT_WORDBREAK;

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

int CountOf(std::string_view text) { return static_cast<int>(text.size()); }

// Keeps the high byte of each 16-bit component: 0xC800 becomes 200.
tbx::COLORREF ColorRefOf(const tbx::RGBColor& c) { return tbx::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

// The device context of the current port; null without one.
tbx::HDC CurrentPortDC() {
    const tbx::GrafPtr port = tbx::GetPort();
    return port ? tbx::GetPortHDC(port) : nullptr;
}

// Selects the block's font into dc for as long as it lives.
class WrappedTextFont {
public:
    WrappedTextFont(tbx::HDC dc, std::int16_t size, bool bold, bool italic, bool underline) : dc_(dc) {
        // Points to pixels, negative to ask for the character height without internal leading:
        // size 12 at 96 dots per inch gives -16.
        const int height = -tbx::MulDiv(size, tbx::GetDeviceCaps(dc, tbx::LOGPIXELSY), 72);
        font_ = tbx::CreateFontA(height, 0, 0, 0, bold ? tbx::FW_BOLD : tbx::FW_NORMAL, italic, underline, 0,
                                 tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS,
                                 tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH, "Arial");
        old_ = tbx::SelectObject(dc_, font_);
    }
    ~WrappedTextFont() {
        // The old font goes back first, as a font must not be deleted while it is selected into a
        // context.
        tbx::SelectObject(dc_, old_);
        tbx::DeleteObject(font_);
    }
    // A copy would delete the same font a second time.
    WrappedTextFont(const WrappedTextFont&) = delete;
    WrappedTextFont& operator=(const WrappedTextFont&) = delete;

private:
    tbx::HDC dc_;
    tbx::HFONT font_ = nullptr;
    tbx::HGDIOBJ old_ = nullptr;
};

}  // namespace

bool DrawWrappedText(tbx::Rect& r, std::string_view text, bool bold, bool italic, bool underline,
                     const tbx::RGBColor& fore, const tbx::RGBColor* back, std::int16_t size,
                     const tbx::Rect& clip) {
    tbx::WinRect w;
    RectToWinRect(r, w);
    if (!DrawWrappedText(w, text, bold, italic, underline, fore, back, size, clip)) return false;
    WinRectToRect(w, r);
    return true;
}

bool MeasureWrappedText(tbx::Rect& r, std::string_view text, bool bold, bool italic, bool underline,
                        std::int16_t size) {
    tbx::WinRect w;
    RectToWinRect(r, w);
    if (!MeasureWrappedText(w, text, bold, italic, underline, size)) return false;
    WinRectToRect(w, r);
    return true;
}

bool DrawWrappedText(tbx::WinRect& r, std::string_view text, bool bold, bool italic, bool underline,
                     const tbx::RGBColor& fore, const tbx::RGBColor* back, std::int16_t size,
                     const tbx::Rect& clip) {
    text = UpToNul(text);
    tbx::HDC dc = CurrentPortDC();
    if (text.empty() || !dc) return false;

    const tbx::RgnHandle keptClip = tbx::NewRgn();
    tbx::GetClip(keptClip);
    tbx::ClipRect(clip);
    const int oldMode = tbx::SetBkMode(dc, tbx::TRANSPARENT);
    const tbx::COLORREF oldColor = tbx::SetTextColor(dc, ColorRefOf(fore));
    {
        WrappedTextFont font(dc, size, bold, italic, underline);
        tbx::HRGN area = tbx::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
        tbx::SelectClipRgn(dc, area);
        // SelectClipRgn works on a copy of the region, so this one can be deleted at once.
        tbx::DeleteObject(area);

        tbx::WinRect w = r;
        // Measured before anything is painted: the background needs the text's bottom edge, and
        // has to be filled before the text goes over it.
        tbx::DrawTextA(dc, text.data(), CountOf(text), &w, kMeasureFormat);
        if (back) {
            // The right side comes from the caller's rectangle, as measuring can narrow w to a
            // short text: with left 100 and right 300 the box runs from 90 to 310.
            const tbx::WinRect box{w.left - 10, w.top - kWrappedTextBoxMargin, r.right + 10,
                                   w.bottom + kWrappedTextBoxMargin};
            tbx::HBRUSH brush = tbx::CreateSolidBrush(ColorRefOf(*back));
            tbx::FillRect(dc, &box, brush);
            tbx::DeleteObject(brush);
        }
        tbx::DrawTextA(dc, text.data(), CountOf(text), &w, kDrawFormat);
        // The caller gets the text's measured rectangle, without the margins of the background
        // box.
        r = w;
        // The context stays with the port: later drawing through it must
        // not inherit this block's clip.
        tbx::SelectClipRgn(dc, nullptr);
    }
    tbx::SetTextColor(dc, oldColor);
    tbx::SetBkMode(dc, oldMode);
    tbx::SetClip(keptClip);
    tbx::DisposeRgn(keptClip);
    return true;
}

bool MeasureWrappedText(tbx::WinRect& r, std::string_view text, bool bold, bool italic, bool underline,
                        std::int16_t size) {
    text = UpToNul(text);
    tbx::HDC dc = CurrentPortDC();
    if (text.empty() || !dc) return false;
    WrappedTextFont font(dc, size, bold, italic, underline);
    tbx::DrawTextA(dc, text.data(), CountOf(text), &r, kMeasureFormat);
    return true;
}

}  // namespace lv6
