/*
 * Works out where each text of a screen lies and refuses what would not fit or would not be drawn
 * as written. LayOutScreen places the title and subtitle in the band, then stacks the paragraphs
 * downward, then adds the page number; each height comes from MeasureText, which lays the text out
 * through Measure with the toolbox's own font and line breaking. The order counts: the band check
 * reads the title and subtitle by position, and each paragraph starts where the one before it
 * ended.
 */
#include "player/data/tools/presentation/presentation_layout.h"

#include <algorithm>

#include "player/data/tools/presentation/presentation_pictures.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/text_encoding.h"

namespace lv6present {

namespace {

using tbx::MakeRect;

// The body's text, beside the drawing's panel or across the page.
constexpr int kTextLeft = 28;
// The body has 406 - 106 = 300 pixels of height, and its column is 372 - 28 = 344 pixels wide
// beside a drawing or 612 - 28 = 584 alone.
constexpr int kTextTop = 106;
constexpr int kTextBottom = 406;
constexpr int kTextRightBesideDrawing = 372;
constexpr int kTextRightAlone = 612;
constexpr int kParagraphGap = 9;
// An indent is taken from the column's width too, so a marked paragraph wraps earlier than a plain
// one.
constexpr int kBulletIndent = 18;
constexpr int kStepIndent = 26;
// A mark's centre below its paragraph's top: on the first line's middle.
constexpr double kMarkDrop = 10;
// The band's lines, their tops placed for the baselines of the page's look.
constexpr int kTitleTop = 18;
constexpr int kSubtitleTop = 56;
constexpr int kLoneTitleTop = 28;
// The page number, between "Quitter" and "Précédent", on the buttons' middle.
constexpr int kPageTop = 441;

// The player's CreateStyleFont: height -size × k × 96 / 72 pixels, proof
// quality, TrueType only, ANSI characters.
class Measure {
public:
    // The tiny graphics world is only there to give a device context: DT_CALCRECT measures without
    // drawing, so its size does not limit the text.
    Measure() : world_(MakeRect(0, 0, 8, 8), 32), dc_(tbx::GetPortHDC(world_.get())) {}

    // Measures at k times the style's size in a box k times as wide; the result stays in those
    // larger pixels, and MeasureText divides it back.
    TextExtent At(const std::string& text, const PresentationStyle& style, int boxWidth, int k) {
        TextExtent extent;
        if (!dc_) return extent;
        // A negative height asks for the character height rather than the cell height. At 96 dots
        // an inch, 12 points give -16, and -64 with k = 4.
        const int height = -tbx::MulDiv(style.size * k, tbx::GetDeviceCaps(dc_, tbx::LOGPIXELSY), 72);
        tbx::HFONT font = tbx::CreateFontA(height, 0, 0, 0, style.bold ? tbx::FW_BOLD : tbx::FW_NORMAL, 0, 0, 0,
                                           tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS,
                                           tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH, "Arial");
        tbx::HGDIOBJ old = tbx::SelectObject(dc_, font);
        // DrawTextA updates this rectangle: a word that cannot be broken pushes right past the
        // box, which is how callers notice text that is too wide.
        tbx::WinRect r{0, 0, boxWidth * k, 0};
        std::uint32_t format = tbx::DT_WORDBREAK | tbx::DT_CALCRECT;
        if (style.alignment == 1) format |= tbx::DT_CENTER;
        extent.height = tbx::DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &r, format);
        extent.width = r.right - r.left;
        // The font must be out of the device context before it is deleted.
        tbx::SelectObject(dc_, old);
        tbx::DeleteObject(font);
        return extent;
    }

private:
    // Declared before dc_ because members are built in this order and dc_ is taken from the world.
    tbx::ScopedGWorld world_;
    tbx::HDC dc_;
};

// Rounds up, so that a reduced height never cuts off a started pixel: 65 over 4 gives 17. Meant
// for values that are not negative.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

std::string Cut(const std::string& text) {
    const std::string utf8 = tbx::Cp1252ToUtf8(text);
    return utf8.size() > 40 ? utf8.substr(0, 37) + "..." : utf8;
}

// The player takes a whole text that starts with these for a placeholder or
// a media's name, and DrawTextA an "&" for the mark of an underlined letter;
// a string record holds 1000 characters.
bool DrawnAsWritten(const std::string& text, std::string& why) {
    // Each reason is worded to follow a subject, as in "the title of screen X starts with #",
    // since LayOutScreen puts the text's description before it.
    if (!text.empty() && (text[0] == '#' || text[0] == '@')) {
        why = "starts with " + text.substr(0, 1);
        return false;
    }
    if (text.find('&') != std::string::npos) {
        why = "holds an &";
        return false;
    }
    if (text.size() > 1000) {
        why = "is longer than 1000 characters";
        return false;
    }
    return true;
}

}  // namespace

const PresentationStyle& StyleOf(TextRole role) {
    static const PresentationStyle styles[] = {
        {1, "Titre", 21, true, 0, 0xFFFFFF},
        {2, "Sous-titre", 12, false, 0, kBandLightColor},
        {3, "Texte", 12, false, 0, kTextColor},
        {4, "Page", 11, false, 1, kBandLightColor},
    };
    // The role's value is the index, so the table must keep the order of TextRole; the ids are
    // that index plus 1.
    return styles[static_cast<int>(role)];
}

std::vector<PresentationStyle> PresentationStyles() {
    return {StyleOf(TextRole::Title), StyleOf(TextRole::Subtitle), StyleOf(TextRole::Body), StyleOf(TextRole::Page)};
}

TextExtent MeasureText(const std::string& text, TextRole role, int boxWidth) {
    // Built on the first call and shared by the later ones, so the graphics world is not made
    // again for each text.
    static Measure measure;
    const PresentationStyle& style = StyleOf(role);
    TextExtent extent = measure.At(text, style, boxWidth, 1);
    // Smoothed, the player lays the text out again at four times the size.
    if (kSmoothText) {
        const TextExtent big = measure.At(text, style, boxWidth, 4);
        extent.height = std::max(extent.height, CeilDiv(big.height, 4));
        extent.width = std::max(extent.width, CeilDiv(big.width, 4));
    }
    return extent;
}

bool LayOutScreen(const ScreenDescription& screen, int index, int count, ScreenLayout& out, std::string& error) {
    // Starts from an empty layout; after a failure it holds only the texts placed so far and must
    // not be used.
    out = ScreenLayout{};
    const std::string name = tbx::Cp1252ToUtf8(screen.name);
    std::string why;

    // One line each, in the band.
    const auto bandLine = [&](TextRole role, const std::string& text, const char* what, const char* objectName,
                              int top) {
        if (!DrawnAsWritten(text, why)) {
            error = std::string("the ") + what + " of screen " + name + " " + why;
            return false;
        }
        const int width = kScreenWidth - 2 * kTextLeft;
        // The height of a single letter stands for one line. A text measured taller has wrapped,
        // while one long word does not wrap but exceeds the width, hence both tests.
        const TextExtent line = MeasureText("X", role, width);
        const TextExtent extent = MeasureText(text, role, width);
        if (extent.height > line.height || extent.width > width) {
            error = std::string("the ") + what + " of screen " + name + " is too wide";
            return false;
        }
        out.texts.push_back({role, tbx::Utf8ToCp1252(objectName), text,
                             MakeRect(kTextLeft, top, kScreenWidth - kTextLeft, top + extent.height), kBandColor});
        return true;
    };
    // The title must be placed first: the check below takes texts[0] for the title and texts[1]
    // for the subtitle.
    if (!bandLine(TextRole::Title, screen.title, "title", "Titre", screen.subtitle.empty() ? kLoneTitleTop : kTitleTop))
        return false;
    if (!screen.subtitle.empty()) {
        if (!bandLine(TextRole::Subtitle, screen.subtitle, "subtitle", "Sous-titre", kSubtitleTop)) return false;
        if (out.texts[0].rect.bottom > kSubtitleTop || out.texts[1].rect.bottom > kBandBottom) {
            error = "the title of screen " + name + " is too tall for its band";
            return false;
        }
    }

    const int right = screen.drawing != Drawing::None ? kTextRightBesideDrawing : kTextRightAlone;
    int y = kTextTop;
    int step = 0, paragraph = 0;
    for (const Paragraph& p : screen.paragraphs) {
        ++paragraph;
        if (!DrawnAsWritten(p.text, why)) {
            error = "the paragraph \"" + Cut(p.text) + "\" of screen " + name + " " + why;
            return false;
        }
        int left = kTextLeft;
        if (p.mark == Mark::Bullet) {
            out.marks.push_back({Mark::Bullet, 0, kTextLeft + 6.0, y + kMarkDrop});
            left += kBulletIndent;
        } else if (p.mark == Mark::Step) {
            // Numbers count the steps of this screen only; bullets and plain paragraphs between
            // two steps do not restart them.
            out.marks.push_back({Mark::Step, ++step, kTextLeft + 9.0, y + kMarkDrop});
            left += kStepIndent;
        }
        // The width is what the mark's indent leaves: beside a drawing 344 for plain text, 326
        // after a bullet and 318 after a step number.
        const TextExtent extent = MeasureText(p.text, TextRole::Body, right - left);
        if (extent.width > right - left) {
            error = "a word of \"" + Cut(p.text) + "\" on screen " + name + " is wider than its column";
            return false;
        }
        out.texts.push_back({TextRole::Body, "Texte " + std::to_string(paragraph), p.text,
                             MakeRect(left, y, right, y + extent.height), kPageColor});
        y += extent.height + kParagraphGap;
    }
    // The gap after the last paragraph is not text and is taken back. Two paragraphs of 16 pixels
    // move y from 106 to 131 and 156, so the bottom is 147.
    const int bottom = paragraph ? y - kParagraphGap : y;
    if (bottom > kTextBottom) {
        error = "the text of screen " + name + " runs " + std::to_string(bottom - kTextBottom) +
                " pixels below its box";
        return false;
    }

    const std::string page = std::to_string(index + 1) + " / " + std::to_string(count);
    // Previous is asked for even on the first screen, which has no such button, so the page number
    // keeps the same place throughout.
    const int pageLeft = ButtonRect(Button::Quit).right, pageRight = ButtonRect(Button::Previous).left;
    const TextExtent pageExtent = MeasureText(page, TextRole::Page, pageRight - pageLeft);
    out.texts.push_back({TextRole::Page, "Page", page, MakeRect(pageLeft, kPageTop, pageRight, kPageTop + pageExtent.height),
                         kBarColor});
    return true;
}

}  // namespace lv6present
