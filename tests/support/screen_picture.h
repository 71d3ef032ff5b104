#pragma once
// Reading back what a screenshot shows at known places, so that a check of a
// real window fails when the window comes out blank or broken: text and
// digits present (ink), their contrast, colours of lamps and curves.
// Places are boxes in the picture's pixels (the panel's client area).

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct Box {
    int x, y, w, h;
};

class ScreenPicture {
public:
    explicit ScreenPicture(const std::string& file) : image_(QString::fromStdString(file)) {
        image_ = image_.convertToFormat(QImage::Format_RGB32);
    }
    bool Loaded() const { return !image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    QRgb At(int x, int y) const { return image_.valid(x, y) ? image_.pixel(x, y) : 0; }

    // Pixels of the box (cut to the picture) for which `match` holds.
    int Count(const Box& b, const std::function<bool(QRgb)>& match) const {
        int n = 0;
        ForEach(b, [&](int x, int y) { n += match(image_.pixel(x, y)) ? 1 : 0; });
        return n;
    }
    // The box's most common colour: its background.
    QRgb Background(const Box& b) const {
        std::map<QRgb, int> seen;
        ForEach(b, [&](int x, int y) { ++seen[image_.pixel(x, y)]; });
        QRgb best = 0;
        int most = -1;
        for (const auto& [c, n] : seen) {
            if (n > most) best = c, most = n;
        }
        return best;
    }
    // Pixels that stand out from the box's background (text, digits, lines).
    int Ink(const Box& b, double minLuminanceGap = 0.25) const {
        const double bg = Luminance(Background(b));
        return Count(b, [&](QRgb c) { return std::fabs(Luminance(c) - bg) >= minLuminanceGap; });
    }
    // Contrast ratio (1 to 21, as the web's accessibility rules count it)
    // between the box's background and its ink, the sixth farthest pixel
    // from it (a stray few do not count): text is readable from about 4.5.
    double TextContrast(const Box& b) const {
        const QRgb bg = Background(b);
        const double lb = Luminance(bg);
        // The farthest pixels from the background, ignoring a stray few.
        std::vector<double> gaps;
        ForEach(b, [&](int x, int y) { gaps.push_back(Luminance(image_.pixel(x, y))); });
        if (gaps.empty()) return 1.0;
        std::sort(gaps.begin(), gaps.end(), [&](double a, double c) { return std::fabs(a - lb) > std::fabs(c - lb); });
        const double ink = gaps[std::min<std::size_t>(gaps.size() - 1, 5)];
        const double hi = std::max(ink, lb), lo = std::min(ink, lb);
        return (hi + 0.05) / (lo + 0.05);
    }
    // The same pixels in both boxes (of equal size).
    bool SameAs(const Box& b, const ScreenPicture& other, const Box& ob) const {
        if (b.w != ob.w || b.h != ob.h) return false;
        for (int y = 0; y < b.h; ++y) {
            for (int x = 0; x < b.w; ++x) {
                if (At(b.x + x, b.y + y) != other.At(ob.x + x, ob.y + y)) return false;
            }
        }
        return true;
    }
    // Pixels that are ink in one box and not in the other (boxes of equal
    // size): a few edge pixels for the same text at the same place, whatever
    // shows faintly through the background behind it; many for another.
    int InkDifferences(const Box& b, const ScreenPicture& other, const Box& ob, double minLuminanceGap = 0.25) const {
        const double bg = Luminance(Background(b)), obg = Luminance(other.Background(ob));
        int n = 0;
        for (int y = 0; y < std::min(b.h, ob.h); ++y) {
            for (int x = 0; x < std::min(b.w, ob.w); ++x) {
                const bool ink = std::fabs(Luminance(At(b.x + x, b.y + y)) - bg) >= minLuminanceGap;
                const bool otherInk = std::fabs(Luminance(other.At(ob.x + x, ob.y + y)) - obg) >= minLuminanceGap;
                n += ink != otherInk ? 1 : 0;
            }
        }
        return n + std::abs(b.w * b.h - ob.w * ob.h);
    }
    // Cells of a grid over the whole picture that hold ink: a blank or
    // half-drawn window has few.
    int CellsWithInk(int columns, int rows, int minInk = 20) const {
        int cells = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const Box cell{c * Width() / columns, r * Height() / rows, Width() / columns, Height() / rows};
                cells += Ink(cell, 0.15) >= minInk ? 1 : 0;
            }
        }
        return cells;
    }

    // Relative luminance, 0 black to 1 white.
    static double Luminance(QRgb c) {
        auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    }
    // Within `tolerance` of 0xRRGGBB on every channel.
    static std::function<bool(QRgb)> Near(int rgb, int tolerance) {
        return [=](QRgb c) {
            return std::abs(qRed(c) - (rgb >> 16 & 0xFF)) <= tolerance &&
                   std::abs(qGreen(c) - (rgb >> 8 & 0xFF)) <= tolerance && std::abs(qBlue(c) - (rgb & 0xFF)) <= tolerance;
        };
    }
    static std::string Describe(QRgb c) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
        return text;
    }

private:
    template <typename F>
    void ForEach(const Box& b, F f) const {
        const int x0 = std::max(0, b.x), y0 = std::max(0, b.y);
        const int x1 = std::min(image_.width(), b.x + b.w), y1 = std::min(image_.height(), b.y + b.h);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) f(x, y);
        }
    }

    QImage image_;
};

}  // namespace testsupport
