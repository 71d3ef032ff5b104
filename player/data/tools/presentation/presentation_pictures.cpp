/*
 * Draws the pictures of a presentation, whole screens and buttons, and hands each back as PNG
 * bytes. A Canvas opens a 32-bit world at kScale times the size and makes it the port the toolbox
 * draws into; Encode averages that world down at the end and reports one that could not be made.
 * The draw functions paint back to front, later shapes covering earlier ones, inside the panel
 * whose top left corner they get as `o`. Colour and font stay set in the port, so text must be
 * measured and drawn after the Font call it relies on.
 */
#include "player/data/tools/presentation/presentation_pictures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "player/toolbox/text_encoding.h"

namespace lv6present {

namespace {

using tbx::MakeRect;
using tbx::Rect;

// Drawn at this many times the size, then averaged down.
constexpr int kScale = 2;

constexpr std::uint32_t kPanelBorder = 0xC9D3DE;
constexpr std::uint32_t kLabelColor = 0x42505E;
constexpr std::uint32_t kSteel = 0x8A96A3;
constexpr std::uint32_t kDark = 0x3D4650;
constexpr std::uint32_t kBlue = 0x2F6FC4;
constexpr std::uint32_t kButtonShade = 0xD3DCE6;
constexpr std::uint32_t kButtonBorder = 0x0E2A45;

// The drawing's panel, right of the body's text.
constexpr Rect kPanel{104, 388, 404, 616};  // top, left, bottom, right

// A point or a vector in the saved picture's coordinates, y growing downwards. Doubles keep halves
// such as 3.5 until Big turns them into whole pixels of the large world.
struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double Length(Pt a) { return std::hypot(a.x, a.y); }
// Needs a vector that is not zero, since it divides by the length. Line and Arrow inherit the
// rule: their two ends must differ.
Pt Unit(Pt a) { return a * (1.0 / Length(a)); }
// A quarter turn that keeps the length: (1, 0) gives (0, 1), which points straight down on the
// page.
Pt Normal(Pt a) { return {-a.y, a.x}; }

// The colour constants are 0xRRGGBB without alpha; the opaque byte is added here.
tbx::RGBColor Colour(std::uint32_t rgb) { return tbx::ColorOfArgb(0xFF000000u | rgb); }

void Fore(std::uint32_t rgb) {
    const tbx::RGBColor c = Colour(rgb);
    tbx::RGBForeColor(&c);
}

// Scales first and rounds after, so half a pixel of the saved picture survives: 3.5 gives 7
// exactly, while 4.25 gives 8.5, which lround takes to 9.
int Big(double v) { return static_cast<int>(std::lround(v * kScale)); }
Rect BigRect(const Rect& r) { return MakeRect(r.left * kScale, r.top * kScale, r.right * kScale, r.bottom * kScale); }

// A picture drawn at kScale times its size; Encode averages it down. Every
// coordinate given is a coordinate of the saved picture.
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t background)
        : width_(width), height_(height), world_(MakeRect(0, 0, width * kScale, height * kScale), 32),
          port_(world_.get()) {
        // The background is laid only on a world that was made; Encode tells the caller when it
        // was not.
        if (world_.valid()) tbx::FillPixMap(world_.pixels(), 0xFF000000u | background);
        tbx::GetFNum("Arial", &font_);
    }
    bool valid() const { return world_.valid(); }

    void Fill(const Rect& r, std::uint32_t rgb) {
        Fore(rgb);
        const Rect big = BigRect(r);
        tbx::PaintRect(&big);
    }
    // Takes int edges, so the drawings that pass sums with `o` rely on the panel's corner being
    // whole: a fraction would be cut off, not rounded.
    void Fill(int left, int top, int right, int bottom, std::uint32_t rgb) { Fill(MakeRect(left, top, right, bottom), rgb); }
    void RoundFill(const Rect& r, int corner, std::uint32_t rgb) {
        Fore(rgb);
        const Rect big = BigRect(r);
        tbx::PaintRoundRect(&big, corner * kScale, corner * kScale);
    }
    void RoundFrame(const Rect& r, int corner, std::uint32_t rgb) {
        Fore(rgb);
        // A pen of kScale comes out one pixel wide in the saved picture. PenNormal below puts it
        // back, so that the next frame does not inherit the width.
        tbx::PenSize(kScale, kScale);
        const Rect big = BigRect(r);
        tbx::FrameRoundRect(&big, corner * kScale, corner * kScale);
        tbx::PenNormal();
    }
    void Disc(Pt centre, double radius, std::uint32_t rgb) {
        Fore(rgb);
        const Rect big = MakeRect(Big(centre.x - radius), Big(centre.y - radius), Big(centre.x + radius),
                                  Big(centre.y + radius));
        tbx::PaintOval(&big);
    }
    // Degrees clockwise from 12 o'clock, as the toolbox counts them.
    void Arc(Pt centre, double radius, int start, int angle, double width, std::uint32_t rgb) {
        Fore(rgb);
        tbx::PenSize(Big(width), Big(width));
        const Rect big = MakeRect(Big(centre.x - radius), Big(centre.y - radius), Big(centre.x + radius),
                                  Big(centre.y + radius));
        tbx::FrameArc(&big, start, angle);
        tbx::PenNormal();
    }
    // A convex polygon, filled row by row.
    void Polygon(const std::vector<Pt>& points, std::uint32_t rgb) {
        Fore(rgb);
        double top = 1e9, bottom = -1e9;
        for (const Pt& p : points) {
            top = std::min(top, p.y * kScale);
            bottom = std::max(bottom, p.y * kScale);
        }
        // Goes through the rows of the large world and tests each at its centre. With no points,
        // top is still the larger of the two and nothing is painted.
        for (int row = static_cast<int>(std::floor(top)); row < static_cast<int>(std::ceil(bottom)); ++row) {
            const double y = row + 0.5;
            double left = 1e9, right = -1e9;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // The modulo joins the last point to the first, so callers do not repeat the first
                // point to close the outline.
                const Pt a = points[i] * kScale;
                const Pt b = points[(i + 1) % points.size()] * kScale;
                // Counts the upper end of an edge but not the lower, so a side passing through a
                // corner that lies exactly on the row's centre is crossed once. A level edge fails
                // both tests, which keeps the division below from dividing by zero.
                if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                    const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                    // Keeps just the outermost crossings, which is why the polygon has to be
                    // convex: a notch in its side would be painted over.
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // Also drops a row that met no edge, where left is still 1e9 and right -1e9.
            if (left >= right) continue;
            const Rect span = MakeRect(static_cast<int>(std::lround(left)), row, static_cast<int>(std::lround(right)), row + 1);
            tbx::PaintRect(&span);
        }
    }
    // A straight stroke `width` wide, centred on the segment.
    void Line(Pt from, Pt to, double width, std::uint32_t rgb) {
        // Half the width goes to each side: a level stroke 12 wide has its corners 6 above and 6
        // below the segment. They are listed going round the outline, because Polygon joins them
        // in that order.
        const Pt n = Normal(Unit(to - from)) * (width / 2);
        Polygon({from + n, to + n, to - n, from - n}, rgb);
    }
    // A line ending in an arrow head at `to`.
    void Arrow(Pt from, Pt to, double width, std::uint32_t rgb) {
        const Pt u = Unit(to - from);
        // The shaft stops where the head begins, 8 before the tip, so that a thick shaft does not
        // stick out beside the point. The ends should lie more than 8 apart, or the shaft would
        // run backwards.
        const Pt base = to - u * 8;
        Line(from, base, width, rgb);
        const Pt n = Normal(u) * 4.5;
        Polygon({to, base + n, base - n}, rgb);
    }

    // Text: Arial at a size of the saved picture; texts are Windows-1252.
    void Font(int size, int face = tbx::normal) {
        tbx::TextFont(font_);
        // The size grows with kScale as the coordinates do and Width divides by it again, so
        // callers work in sizes of the saved picture throughout.
        tbx::TextSize(size * kScale);
        tbx::TextFace(face);
    }
    // Measures in the font set last; a change of size or face between measuring and drawing would
    // put centred or right-aligned text out of place.
    double Width(const std::string& text) const { return tbx::StringWidth(text) / double(kScale); }
    double LineHeight() const {
        tbx::FontInfo info;
        tbx::GetFontInfo(&info);
        return (info.ascent + info.descent + info.leading) / double(kScale);
    }
    double Ascent() const {
        tbx::FontInfo info;
        tbx::GetFontInfo(&info);
        return info.ascent / double(kScale);
    }
    void Text(double left, double baseline, const std::string& text, std::uint32_t rgb) {
        Fore(rgb);
        tbx::MoveTo(Big(left), Big(baseline));
        tbx::DrawString(text);
    }
    void CentredText(double centre, double baseline, const std::string& text, std::uint32_t rgb) {
        Text(centre - Width(text) / 2, baseline, text, rgb);
    }
    std::vector<std::string> Lines(const std::string& text, double width) const {
        std::vector<std::string> out;
        for (const tbx::TextLine& l :
             tbx::BreakLines(text, Big(width), tbx::CurrentCharWidths(), tbx::WideWords::OwnLine)) {
            std::string line = text.substr(l.start, l.length);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out.push_back(line);
        }
        return out;
    }

    // The picture as a PNG file's bytes.
    bool Encode(std::string& bytes, std::string& error) const {
        tbx::ScopedGWorld small(MakeRect(0, 0, width_, height_), 32);
        if (!valid() || !small.valid()) {
            error = "no memory for a picture";
            return false;
        }
        const tbx::PixMap* big = world_.pixels();
        // Each saved pixel is the mean of a block of kScale by kScale pixels of the large world,
        // so an edge that crosses a block gets a colour in between.
        for (int v = 0; v < height_; ++v) {
            for (int h = 0; h < width_; ++h) {
                unsigned sum[3] = {0, 0, 0};
                for (int dv = 0; dv < kScale; ++dv) {
                    for (int dh = 0; dh < kScale; ++dh) {
                        const std::uint32_t p = tbx::ReadPixel(big, h * kScale + dh, v * kScale + dv);
                        // Takes the three colour bytes and leaves alpha out; the result is made
                        // opaque below.
                        for (int c = 0; c < 3; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                    }
                }
                std::uint32_t argb = 0xFF000000u;
                // Adding half the divisor first rounds the mean instead of cutting it: two pixels
                // at 255 and two at 0 sum to 510, and (510 + 2) / 4 gives 128, where 510 / 4 would
                // give 127.
                for (int c = 0; c < 3; ++c) argb |= ((sum[c] + kScale * kScale / 2) / (kScale * kScale)) << (8 * c);
                tbx::WritePixel(small.pixels(), h, v, argb);
            }
        }
        const tbx::OSErr e =
            tbx::EncodeImageFile(small.pixels(), MakeRect(0, 0, width_, height_), tbx::ImageFileFormat::Png, bytes);
        if (e != tbx::noErr) error = "cannot encode a picture";
        return e == tbx::noErr;
    }

private:
    int width_, height_;
    // Must stay declared before port_, which is built from it: members are constructed in this
    // order and destroyed in reverse, so the port goes before the world it draws into.
    tbx::ScopedGWorld world_;
    tbx::ScopedPort port_;
    // Holds the application font until the constructor passes its address to GetFNum.
    std::int16_t font_ = tbx::applFont;
};

// Text with accents or signs such as ± has to pass through here before it is measured or drawn;
// plain ASCII like "+" reads the same in both encodings and can go straight to Text.
std::string T(const char* utf8) { return tbx::Utf8ToCp1252(utf8); }

// --- Drawings, in the panel -----------------------------------------------------

// The arm on its frame, lifted by the motor's screw through the nut, with
// two masses near its end and the angle the sensor reads.
void DrawArm(Canvas& c, Pt o) {
    // The offsets from `o` count in a panel 228 wide and 300 high, so 114 is its middle, where the
    // captions are centred.
    c.Fill(o.x + 14, o.y + 262, o.x + 214, o.y + 274, 0x5B6670);
    c.Fill(o.x + 36, o.y + 124, o.x + 62, o.y + 262, kSteel);
    const Pt pivot = o + Pt{49, 134};
    const double a = 28 * 3.14159265358979 / 180;
    // The sine is negated because y grows downwards, which makes the arm rise to the right. At 28
    // degrees `along` is about (0.883, -0.469), so the end, 168 along it, lies near (197, 55) from
    // `o`.
    const Pt along{std::cos(a), -std::sin(a)};
    const Pt end = pivot + along * 168;
    const Pt nut = pivot + along * 78;
    const Pt hinge = o + Pt{84, 248};

    // Horizontal reference and the angle.
    c.Line(pivot, pivot + Pt{92, 0}, 1.2, kSteel);
    // The toolbox counts three o'clock as 90, so starting at 62 and sweeping 28 begins on the arm
    // and ends on the horizontal reference. The 28 repeats the angle in `a` and has to change with
    // it.
    c.Arc(pivot, 64, 90 - 28, 28, 2, kAccentColor);

    // Motor body and screw, hinged at the frame's foot.
    c.Fill(o.x + 62, o.y + 242, o.x + 92, o.y + 254, 0x5B6670);
    const Pt u = Unit(nut - hinge);
    // From hinge to nut it is about 154; the body takes 64 and leaves about 90 for the screw. The
    // direction comes from the nut, so another arm angle tilts the motor with it.
    const Pt bodyEnd = hinge + u * 64;
    c.Line(hinge, bodyEnd, 24, kDark);
    c.Line(hinge + u * 8, hinge + u * 10, 24, 0x5B6670);
    c.Line(bodyEnd, nut + u * 10, 4, 0x9AA5B1);
    // A thread mark every 6 along the screw between body and nut: at about 90 long that makes 15,
    // the last one just before the nut.
    for (double d = 6; d < Length(nut - bodyEnd); d += 6) {
        const Pt at = bodyEnd + u * d;
        c.Line(at - Normal(u) * 3.5, at + Normal(u) * 3.5, 1.2, 0x6C7884);
    }

    // The arm, the nut on it, the masses near its end, the sensor's pivot.
    c.Line(pivot, end, 12, kBlue);
    // The radius is half the arm's width, which rounds off the square end of the stroke.
    c.Disc(end, 6, kBlue);
    c.Disc(nut, 8, kAccentColor);
    c.Disc(nut, 3, 0xFFFFFF);
    // The centres lie 24 apart with a radius of 12, so the two masses touch, and the outer one
    // ends at 164, inside the arm's 168.
    for (double d : {128.0, 152.0}) c.Disc(pivot + along * d, 12, 0xB4492F);
    c.Disc(pivot, 10, kDark);
    c.Disc(pivot, 4, 0xFFFFFF);

    c.Font(12);
    c.Text(o.x + 88, o.y + 48, T("bras"), kLabelColor);
    c.Text(o.x + 142, o.y + 28, T("masses"), kLabelColor);
    c.Text(o.x + 132, o.y + 106, T("écrou"), kLabelColor);
    c.Text(o.x + 120, o.y + 134, T("angle"), kAccentColor);
    c.Text(o.x + 118, o.y + 170, T("vis"), kLabelColor);
    c.Text(o.x + 112, o.y + 222, T("moteur"), kLabelColor);
    c.Text(o.x + 4, o.y + 110, T("capteur"), kLabelColor);
    c.Font(12, tbx::italic);
    c.CentredText(o.x + 114, o.y + 292, T("le bras vu de côté"), kLabelColor);
}

// The PC, the serial link, the axis board and the arm it drives.
void DrawBoards(Canvas& c, Pt o) {
    // The PC with a response on its screen.
    c.RoundFill(MakeRect(o.x + 62, o.y + 14, o.x + 166, o.y + 82), 6, kDark);
    c.Fill(o.x + 68, o.y + 20, o.x + 160, o.y + 76, 0xDCE9F6);
    // This is the curve's own point at t = 0, where y is 0, so the first segment starts on the
    // curve.
    Pt last = o + Pt{72, 66};
    for (int i = 1; i <= 40; ++i) {
        const double t = i / 40.0;
        const double y = 1 - std::exp(-4.5 * t) * std::cos(9 * t);
        // One unit of y is 38 pixels upwards, so the response settles near 28 below the top of the
        // panel while t carries it 84 to the right.
        const Pt p = o + Pt{72 + 84 * t, 66 - 38 * y};
        c.Line(last, p, 1.6, kBlue);
        last = p;
    }
    c.Fill(o.x + 106, o.y + 82, o.x + 122, o.y + 92, kDark);
    c.Fill(o.x + 90, o.y + 92, o.x + 138, o.y + 96, kDark);
    c.Font(12, tbx::bold);
    c.CentredText(o.x + 114, o.y + 112, T("PC : programme Kordax"), kTextColor);

    // The link, one serial port per board.
    c.Line(o + Pt{114, 118}, o + Pt{114, 150}, 3, kLabelColor);
    c.Font(12);
    c.Text(o.x + 122, o.y + 138, T("liaison série"), kLabelColor);

    // The board.
    c.Fill(o.x + 44, o.y + 150, o.x + 184, o.y + 206, 0x1F5A38);
    c.Fill(o.x + 46, o.y + 152, o.x + 182, o.y + 204, 0x2E7D4F);
    c.Fill(o.x + 100, o.y + 150, o.x + 128, o.y + 156, 0xD9B45A);
    c.Fill(o.x + 58, o.y + 164, o.x + 88, o.y + 190, 0x1B1F24);
    c.Fill(o.x + 100, o.y + 166, o.x + 126, o.y + 182, 0x1B1F24);
    c.Fill(o.x + 138, o.y + 168, o.x + 170, o.y + 178, 0x1B1F24);
    c.Disc(o + Pt{168, 194}, 3.5, 0xFF5A4A);
    c.Font(12, tbx::bold);
    c.CentredText(o.x + 114, o.y + 222, T("carte d'axe"), kTextColor);

    // Command down to the motor, angle back up from the sensor.
    c.Arrow(o + Pt{74, 228}, o + Pt{74, 258}, 2.5, kLabelColor);
    c.Arrow(o + Pt{154, 258}, o + Pt{154, 228}, 2.5, kLabelColor);
    c.Font(11);
    c.Text(o.x + 10, o.y + 248, T("commande"), kLabelColor);
    c.Text(o.x + 160, o.y + 248, T("angle"), kLabelColor);

    // The motor and the arm.
    c.Fill(o.x + 44, o.y + 262, o.x + 104, o.y + 282, kDark);
    c.Fill(o.x + 104, o.y + 268, o.x + 118, o.y + 276, kSteel);
    c.Line(o + Pt{130, 276}, o + Pt{206, 256}, 8, kBlue);
    c.Disc(o + Pt{130, 276}, 7, kDark);
    c.Font(12, tbx::italic);
    c.CentredText(o.x + 114, o.y + 298, T("une carte par axe"), kLabelColor);
}

// A step of the set-point, the arm's response with its overshoot, the
// identified model over it and the 5 % band.
void DrawResponse(Canvas& c, Pt o) {
    const double left = o.x + 30, right = o.x + 214, base = o.y + 226, top = o.y + 26;
    // The final value stands 120 above the axis. The 5 % band is therefore 6 to each side, and the
    // curves multiply their value by the same 120; a new height has to be carried into all of
    // these.
    const double stepAt = left + 14, level = base - 120;
    c.Fill(static_cast<int>(left), static_cast<int>(level - 6), static_cast<int>(right), static_cast<int>(level + 6),
           0xE1EBF6);
    c.Arrow(Pt{left, base}, Pt{right + 4, base}, 1.5, kDark);
    c.Arrow(Pt{left, base}, Pt{left, top}, 1.5, kDark);
    c.Line(Pt{stepAt, base}, Pt{stepAt, level}, 1.5, kSteel);
    c.Line(Pt{stepAt, level}, Pt{right, level}, 1.5, kSteel);

    // Second-order steps: measured, and the model a little off it.
    const auto curve = [&](double zeta, double omega, double width, std::uint32_t rgb) {
        // zeta must stay below 1: at 1 the root is zero and is divided by below, and beyond it the
        // root is not a number. `t` counts pixels, so omega is in radians per pixel.
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        Pt last{stepAt, base};
        // One segment per pixel from the step to the right edge, 170 in all, so the two ends given
        // to Line always differ.
        for (double t = 1; stepAt + t <= right; t += 1) {
            const double y =
                1 - std::exp(-zeta * omega * t) * (std::cos(wd * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(wd * t));
            const Pt p{stepAt + t, base - 120 * y};
            c.Line(last, p, width, rgb);
            last = p;
        }
    };
    // The model goes first, so the measured curve lies on top where they cross. A zeta of 0.35
    // makes the measure overshoot by about 31 %, some 37 pixels above the set-point; the model's
    // 0.42 gives about 23 %, or 28 pixels.
    curve(0.42, 0.072, 2, kAccentColor);
    curve(0.35, 0.075, 2.4, kBlue);

    c.Font(12);
    c.Text(left + 6, top + 4, T("angle"), kLabelColor);
    c.Text(right - c.Width(T("temps")), base + 16, T("temps"), kLabelColor);
    c.Text(left + 66, level - 40, T("dépassement"), kLabelColor);
    c.Text(right - c.Width(T("± 5 %")), level + 18, T("± 5 %"), kLabelColor);

    const struct {
        const char* label;
        std::uint32_t rgb;
    } legend[] = {{"consigne", kSteel}, {"mesure", kBlue}, {"modèle identifié", kAccentColor}};
    // The three rows fall at 260, 276 and 292 below `o`, the last still inside the panel; a fourth
    // would fall below it.
    double y = base + 34;
    for (const auto& l : legend) {
        c.Line(Pt{left + 4, y - 4}, Pt{left + 28, y - 4}, 2.4, l.rgb);
        c.Text(left + 36, y, T(l.label), kLabelColor);
        y += 16;
    }
}

// Takes its label in UTF-8 and converts it itself, whereas SmallButton wants text already in
// Windows-1252. It leaves the font bold, so the caller sets its own again before the next text.
void Block(Canvas& c, const Rect& r, const char* label) {
    c.Fill(r, kBlue);
    c.Fill(MakeRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), 0xFFFFFF);
    c.Font(12, tbx::bold);
    c.CentredText((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0 + 4.5, T(label), kTextColor);
}

// The position loop: set-point, error, corrector, motor and arm, angle,
// and the sensor's measure back to the comparison.
void DrawLoop(Canvas& c, Pt o) {
    const double x = o.x + 84, right = o.x + 196;
    const Pt sum = o + Pt{84, 62};
    c.Font(12);
    c.CentredText(x, o.y + 22, T("consigne"), kLabelColor);
    // Ends 13 above the centre of the sum, on the rim of the disc drawn next; the other arrows at
    // the sum keep the same distance.
    c.Arrow(Pt{x, o.y + 28}, sum - Pt{0, 13}, 2, kLabelColor);
    c.Disc(sum, 13, kBlue);
    c.Disc(sum, 11.5, 0xFFFFFF);
    c.Font(13, tbx::bold);
    c.CentredText(sum.x, sum.y + 5, "+", kTextColor);
    // The minus stands outside the disc, on the side where the measure comes back in.
    c.Text(sum.x + 14, sum.y - 12, "-", kTextColor);

    c.Arrow(sum + Pt{0, 13}, Pt{x, o.y + 98}, 2, kLabelColor);
    c.Font(12);
    c.Text(x + 8, o.y + 90, T("écart"), kLabelColor);
    Block(c, MakeRect(o.x + 24, o.y + 98, o.x + 144, o.y + 130), "correcteur PID");
    c.Arrow(Pt{x, o.y + 130}, Pt{x, o.y + 154}, 2, kLabelColor);
    Block(c, MakeRect(o.x + 24, o.y + 154, o.x + 144, o.y + 186), "moteur et bras");
    c.Arrow(Pt{x, o.y + 186}, Pt{x, o.y + 262}, 2, kLabelColor);
    c.Font(12);
    c.Text(x + 8, o.y + 256, T("angle"), kLabelColor);

    // The measure goes back.
    const double branch = o.y + 218;
    c.Disc(Pt{x, branch}, 3.5, kLabelColor);
    // The way back runs right from the branch, up into the sensor's block, out at its top and left
    // into the sum, which closes the loop.
    c.Line(Pt{x, branch}, Pt{right, branch}, 2, kLabelColor);
    c.Arrow(Pt{right, branch}, Pt{right, o.y + 166}, 2, kLabelColor);
    Block(c, MakeRect(o.x + 160, o.y + 136, o.x + 224, o.y + 166), "capteur");
    c.Line(Pt{right, o.y + 136}, Pt{right, sum.y}, 2, kLabelColor);
    c.Arrow(Pt{right, sum.y}, sum + Pt{13, 0}, 2, kLabelColor);
    c.Font(12);
    c.Text(x + 34, sum.y - 6, T("mesure"), kLabelColor);
    c.Font(12, tbx::italic);
    c.CentredText(o.x + 114, o.y + 292, T("la boucle de position"), kLabelColor);
}

// A step's number in an orange disc, in the text and on the desk drawing.
void Badge(Canvas& c, Pt centre, int number) {
    // Leaves the font at 12 bold, so whatever text follows has to set its own.
    c.Disc(centre, 9, kAccentColor);
    c.Font(12, tbx::bold);
    c.CentredText(centre.x, centre.y + 4.5, std::to_string(number), 0xFFFFFF);
}

void SmallButton(Canvas& c, const Rect& r, const std::string& label, std::uint32_t face, std::uint32_t ink) {
    c.Fill(r, 0x9AA5B1);
    c.Fill(MakeRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), face);
    c.Font(8, tbx::bold);
    c.CentredText((r.left + r.right) / 2.0, r.bottom - 5, label, ink);
}

// The desk in outline, its places numbered as the steps of the text: the
// link switch, the servo settings' dial, the one-degree buttons, the menus.
void DrawDesk(Canvas& c, Pt o) {
    const double left = o.x + 10, right = o.x + 218, top = o.y + 22;
    c.Fill(MakeRect(left - 1, top - 1, right + 1, o.y + 247), 0x9AA5B1);
    c.Fill(MakeRect(left, top, right, o.y + 246), 0xF7F8FA);
    c.Fill(MakeRect(left, top, right, top + 22), kBandColor);
    c.Font(10, tbx::bold);
    c.Text(left + 8, top + 15, T("KORDAX · Bureau du banc"), 0xFFFFFF);

    // Where the arm is: a small arm, the angle, the two one-degree buttons.
    c.Fill(MakeRect(left + 6, top + 30, left + 100, top + 132), 0xFFFFFF);
    c.Fill(MakeRect(left + 12, top + 104, left + 94, top + 110), kSteel);
    c.Fill(MakeRect(left + 22, top + 70, left + 30, top + 104), kSteel);
    c.Line(Pt{left + 26, top + 72}, Pt{left + 88, top + 52}, 5, kAccentColor);
    c.Line(Pt{left + 30, top + 100}, Pt{left + 56, top + 64}, 1.5, kDark);
    c.Line(Pt{left + 26, top + 98}, Pt{left + 36, top + 84}, 6, kDark);
    // Paints the face alone; the minus is then drawn as a short stroke with "1°" behind it, while
    // the other button passes its whole label.
    SmallButton(c, MakeRect(left + 8, top + 140, left + 50, top + 158), "", 0xEEF0F3, kTextColor);
    c.Line(Pt{left + 20, top + 150.5}, Pt{left + 24, top + 150.5}, 1.3, kTextColor);
    c.Font(8, tbx::bold);
    c.Text(left + 25, top + 153, T("1°"), kTextColor);
    SmallButton(c, MakeRect(left + 56, top + 140, left + 98, top + 158), T("+1°"), 0xEEF0F3, kTextColor);

    // The link and the servo settings.
    SmallButton(c, MakeRect(left + 110, top + 34, left + 202, top + 54), T("Connexion du bras"), 0x2E8B47, 0xFFFFFF);
    c.Disc(Pt{left + 134, top + 96}, 16, kBandColor);
    c.Disc(Pt{left + 134, top + 96}, 13, 0xF0F4F8);
    c.Line(Pt{left + 134, top + 96}, Pt{left + 142, top + 88}, 2, 0xD0402B);
    c.Font(7, tbx::bold);
    c.CentredText(left + 134, top + 106, T("PID"), kBandColor);

    // The menus.
    const char* menus[] = {"Mesures…", "Exercices…", "Présentation"};
    for (int i = 0; i < 3; ++i) {
        // Each is 62 wide with a gap of 5: they start at 6, 73 and 140, and the last ends at 202
        // of the desk's 208.
        const double at = left + 6 + i * 67;
        SmallButton(c, MakeRect(at, top + 196, at + 62, top + 214), T(menus[i]), 0xEEF0F3, kTextColor);
    }

    // The badges come last so that they lie over the corners of the controls they number. Their
    // order has to match the steps of the text on the same screen.
    Badge(c, Pt{left + 196, top + 30}, 1);
    Badge(c, Pt{left + 156, top + 78}, 2);
    Badge(c, Pt{left + 98, top + 138}, 3);
    Badge(c, Pt{left + 8, top + 192}, 4);
    c.Font(12, tbx::italic);
    c.CentredText(o.x + 114, o.y + 282, T("le bureau du banc"), kLabelColor);
}

// --- Screens -------------------------------------------------------------------

}  // namespace

// Gives the button's size as well as its place: ButtonPicture takes its 130 by 36 from here. Rows
// 432 to 468 leave 12 free above and below within the bar, which runs from 420 to 480.
tbx::Rect ButtonRect(Button button) {
    switch (button) {
    case Button::Quit: return MakeRect(20, 432, 150, 468);
    case Button::Previous: return MakeRect(350, 432, 480, 468);
    case Button::Next: return MakeRect(490, 432, 620, 468);
    }
    return Rect{};
}

std::string ButtonLabel(Button button) {
    switch (button) {
    case Button::Quit: return T("Quitter");
    case Button::Previous: return T("Précédent");
    case Button::Next: return T("Suivant");
    }
    return {};
}

bool ScreenPicture(const ScreenDescription& screen, const ScreenLayout& layout, std::string& bytes,
                   std::string& error) {
    Canvas c(kScreenWidth, kScreenHeight, kPageColor);
    c.Fill(0, 0, kScreenWidth, kBandBottom, kBandColor);
    c.Fill(0, kBandBottom, kScreenWidth, kBandBottom + 4, kAccentColor);

    // The paragraphs' bullets and step numbers; the texts are the player's.
    for (const PlacedMark& m : layout.marks) {
        // A mark that is neither a bullet nor a step paints nothing.
        if (m.mark == Mark::Bullet) c.Disc(Pt{m.centreX, m.centreY}, 3.5, kAccentColor);
        if (m.mark == Mark::Step) Badge(c, Pt{m.centreX, m.centreY}, m.number);
    }
    // Without a drawing the white panel is left out too, and the page colour shows in its place.
    if (screen.drawing != Drawing::None) {
        c.RoundFill(kPanel, 14, 0xFFFFFF);
        c.RoundFrame(kPanel, 14, kPanelBorder);
        const Pt o{double(kPanel.left), double(kPanel.top)};
        switch (screen.drawing) {
        case Drawing::Arm: DrawArm(c, o); break;
        case Drawing::Boards: DrawBoards(c, o); break;
        case Drawing::Response: DrawResponse(c, o); break;
        case Drawing::Loop: DrawLoop(c, o); break;
        case Drawing::Desk: DrawDesk(c, o); break;
        case Drawing::None: break;
        }
    }

    // Painted after the drawing, so the bar covers whatever reaches below kBarTop.
    c.Fill(0, kBarTop, kScreenWidth, kScreenHeight, kBarColor);
    c.Fill(0, kBarTop, kScreenWidth, kBarTop + 2, kBandColor);
    return c.Encode(bytes, error);
}

bool ButtonPicture(Button button, std::string& bytes, std::string& error) {
    const Rect place = ButtonRect(button);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // The bar's colour fills the corners outside the rounded shape, so the rectangular picture
    // blends into the bar on the screen.
    Canvas c(width, height, kBarColor);
    const Rect face = MakeRect(0, 0, width, height);
    c.RoundFill(face, 14, kButtonBorder);
    c.RoundFill(MakeRect(1, 1, width - 1, height - 1), 12, kButtonShade);
    // Ends at height - 4 while the shade beneath runs to height - 1, so three rows of shade show
    // as the button's lower edge.
    c.RoundFill(MakeRect(1, 1, width - 1, height - 4), 12, kButtonFaceColor);
    c.Fill(4, 8, width - 4, height - 12, kButtonFaceColor);

    const std::string label = ButtonLabel(button);
    c.Font(15, tbx::bold);
    const double baseline = height / 2.0 + 4.5;
    const double mid = height / 2.0 - 1;
    switch (button) {
    case Button::Previous:
        // The triangle points outwards, 8 long and 12 high with its tip 14 from the edge, and the
        // label moves 8 the other way to make room. The next-screen button mirrors both.
        c.Polygon({Pt{14, mid}, Pt{22, mid - 6}, Pt{22, mid + 6}}, kBandColor);
        c.CentredText(width / 2.0 + 8, baseline, label, kBandColor);
        break;
    case Button::Next:
        c.Polygon({Pt{width - 14.0, mid}, Pt{width - 22.0, mid - 6}, Pt{width - 22.0, mid + 6}}, kBandColor);
        c.CentredText(width / 2.0 - 8, baseline, label, kBandColor);
        break;
    case Button::Quit:
        c.CentredText(width / 2.0, baseline, label, kBandColor);
        break;
    }
    return c.Encode(bytes, error);
}

}  // namespace lv6present
