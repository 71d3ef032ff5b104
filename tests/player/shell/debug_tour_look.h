#pragma once
// What the debug window shows, read from a picture of the screen, for the
// test that checks the debug tour's pictures and for the tour program that
// waits for each state before its picture. Places are in the debug
// window's content (left, top, right, bottom on the screen).

#include <QImage>

namespace debug_tour_look {

inline bool Blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
inline bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
inline bool Black(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
// The thumb of the shipped scroll bar picture: a saturated blue.
inline bool Thumb(QRgb c) { return qBlue(c) > 120 && qRed(c) < 110 && qBlue(c) - qRed(c) > 60; }

struct Shot {
    QImage image;
    int left = 0, top = 0, right = 0, bottom = 0;  // the debug window's content
    QRgb At(int h, int v) const { return image.valid(left + h, top + v) ? image.pixel(left + h, top + v) : 0; }
    int Count(bool (*test)(QRgb), int l, int t, int r, int b) const {
        int n = 0;
        for (int v = t; v < b; ++v)
            for (int h = l; h < r; ++h) n += test(At(h, v));
        return n;
    }
    // Columns of the queue bar's inside painted blue.
    int QueueLength() const {
        int n = 0;
        for (int h = 76; h < 176; ++h) n += Blue(At(h, 39));
        return n;
    }
    // Red pixels of the event row: a fresh event.
    int FreshEvent() const { return Count(Red, 75, 60, right - left, 74); }
    // Dark pixels of the labels.
    int Labels() const { return Count(Black, 4, 4, 70, 100); }
    // The first row of the bar's column showing the thumb, -1 for none.
    int ThumbTop() const {
        const int h = right - left - 8;
        for (int v = 121 + 16; v < bottom - top - 16; ++v)
            if (Thumb(At(h, v))) return v;
        return -1;
    }
};

}  // namespace debug_tour_look
