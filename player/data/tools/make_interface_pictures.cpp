// Draws the player's interface pictures (skins, section header, icon sheet,
// background patterns, the pictures of media kinds, scroll bars, the tab
// strip, the edit view's rulers, the thumbnails' frame) and its theme
// colours, and writes them as PNG files named as the interface loads them:
//
//   lv6-make-interface-pictures <folder>
//
// Pure green (0, 255, 0) with alpha 0 is the see-through colour of every
// skin: a keyed copy and an alpha copy both leave it out. Cells and slices
// are side by side, as the skinned controls cut them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "player/data/tools/tool_command_line.h"
#include "player/data/tools/tool_files.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace {

using namespace tbx;

constexpr std::uint32_t kKey = 0x0000FF00;  // green, clear

// The pictures written, a set that replaces the old one whole.
lv6tools::FileSet* g_pictures = nullptr;

RGBColor C(std::uint32_t rgb) {
    return RGBColor{static_cast<std::uint16_t>(((rgb >> 16) & 255) * 257),
                    static_cast<std::uint16_t>(((rgb >> 8) & 255) * 257), static_cast<std::uint16_t>((rgb & 255) * 257)};
}

void Fore(std::uint32_t rgb) {
    const RGBColor c = C(rgb);
    RGBForeColor(&c);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double v = ((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t;
        out |= static_cast<std::uint32_t>(v + 0.5) << shift;
    }
    return out;
}

// A picture drawn into a fresh world, then written out.
class Canvas {
public:
    Canvas(int w, int h) : world_(MakeRect(0, 0, w, h), 32), port_(world_.get()), w_(w), h_(h) {
        FillPixMap(world_.pixels(), kKey);
    }
    // Made in full beside its file, named with all the others at the end.
    bool Save(const std::string& folder, const char* name) const {
        if (lv6tools::StopHeard()) return false;
        const std::string path = folder + "/" + name;
        std::string bytes, error;
        if (EncodeImageFile(world_.pixels(), MakeRect(0, 0, w_, h_), ImageFileFormat::Png, bytes) != noErr)
            error = "cannot encode " + path;
        else if (g_pictures->Add(path, bytes, error))
            return true;
        std::fprintf(stderr, "FAILED %s\n", error.c_str());
        return false;
    }
    void Pixel(int h, int v, std::uint32_t rgb) { WritePixel(world_.pixels(), h, v, 0xFF000000u | rgb); }

private:
    ScopedGWorld world_;
    ScopedPort port_;
    int w_, h_;
};

// A rounded rectangle filled top to bottom from one colour to another,
// then framed.
void Face(const Rect& r, int corner, std::uint32_t top, std::uint32_t bottom, std::uint32_t border) {
    RgnHandle shape = NewRgn();
    OpenRgn();
    FrameRoundRect(&r, corner, corner);
    CloseRgn(shape);
    if (corner < 2) RectRgn(shape, r);
    RgnHandle saved = NewRgn();
    GetClip(saved);
    SetClip(shape);
    const int height = r.bottom - r.top;
    for (int v = r.top; v < r.bottom; ++v) {
        Fore(Mix(top, bottom, height > 1 ? double(v - r.top) / (height - 1) : 0.0));
        Rect row = MakeRect(r.left, v, r.right, v + 1);
        PaintRect(&row);
    }
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(shape);
    Fore(border);
    if (corner < 2)
        FrameRect(&r);
    else
        FrameRoundRect(&r, corner, corner);
}

void Check(int left, int top, std::uint32_t colour) {
    Fore(colour);
    PenSize(2, 2);
    MoveTo(left + 0, top + 4);
    LineTo(left + 2, top + 6);
    LineTo(left + 7, top + 0);
    PenNormal();
}

// A solid triangle pointing right, or down when open, s pixels across.
void Triangle(int left, int top, int s, bool open, std::uint32_t colour) {
    Fore(colour);
    for (int k = 0; k < s / 2; ++k) {
        Rect part = open ? MakeRect(left + k, top + k, left + s - k, top + k + 1)
                         : MakeRect(left + k, top + k, left + k + 1, top + s - k);
        PaintRect(&part);
    }
}

constexpr std::uint32_t kAccent = 0x2F6FC4;
constexpr std::uint32_t kAccentDark = 0x24579C;
constexpr std::uint32_t kBorder = 0x8A8F98;
constexpr std::uint32_t kFaceTop = 0xFDFDFD;
constexpr std::uint32_t kFaceBottom = 0xE3E6EA;
constexpr std::uint32_t kPressedTop = 0xCFD4DA;
constexpr std::uint32_t kPressedBottom = 0xDDE1E6;

bool CheckBoxes(const std::string& out) {
    Canvas c(64, 16);
    for (int s = 0; s < 4; ++s) {
        const Rect box = MakeRect(s * 16 + 2, 2, s * 16 + 14, 14);
        const bool on = s >= 2;
        const bool pressed = s % 2;
        if (on)
            Face(box, 4, pressed ? kAccentDark : kAccent, pressed ? kAccentDark : kAccent, kAccentDark);
        else
            Face(box, 4, pressed ? kPressedTop : 0xFFFFFF, pressed ? kPressedBottom : 0xF1F3F5, kBorder);
        if (on) Check(s * 16 + 4, 4, 0xFFFFFF);
    }
    return c.Save(out, "TeskCheckBox.pct");
}

bool RadioButtons(const std::string& out) {
    Canvas c(64, 16);
    for (int s = 0; s < 4; ++s) {
        const Rect ring = MakeRect(s * 16 + 2, 2, s * 16 + 14, 14);
        const bool on = s >= 2;
        const bool pressed = s % 2;
        Fore(pressed ? kPressedTop : 0xFFFFFF);
        PaintOval(&ring);
        Fore(on ? kAccent : kBorder);
        FrameOval(&ring);
        if (on) {
            Rect dot = MakeRect(s * 16 + 5, 5, s * 16 + 11, 11);
            Fore(pressed ? kAccentDark : kAccent);
            PaintOval(&dot);
        }
    }
    return c.Save(out, "TeskRadioButton.pct");
}

bool PopupMenu(const std::string& out) {
    Canvas c(42, 20);
    Face(MakeRect(0, 0, 42, 20), 6, kFaceTop, kFaceBottom, kBorder);
    Fore(0xC9CDD3);
    MoveTo(28, 4);
    LineTo(28, 15);
    Triangle(31, 8, 8, true, 0x40454D);
    return c.Save(out, "TeskPopupMenu.pct");
}

bool PushButton(const std::string& out) {
    Canvas c(60, 22);
    Face(MakeRect(0, 0, 30, 22), 8, kFaceTop, kFaceBottom, kBorder);
    Face(MakeRect(30, 0, 60, 22), 8, kPressedTop, kPressedBottom, 0x6F747D);
    return c.Save(out, "TeskButton.pct");
}

bool PictureControls(const std::string& out) {
    bool ok = true;
    {
        Canvas c(96, 24);
        for (int s = 0; s < 4; ++s) {
            const Rect r = MakeRect(s * 24 + 1, 1, s * 24 + 23, 23);
            const bool on = s >= 2;
            const bool pressed = s % 2;
            if (on)
                Face(r, 6, pressed ? 0xB9D1EE : 0xD6E5F7, pressed ? 0xA9C4E6 : 0xC4D9F2, kAccent);
            else
                Face(r, 6, pressed ? kPressedTop : kFaceTop, pressed ? kPressedBottom : kFaceBottom, kBorder);
        }
        ok &= c.Save(out, "TeskPictCheckBox.pct");
    }
    {
        Canvas c(48, 24);
        Face(MakeRect(1, 1, 23, 23), 6, kFaceTop, kFaceBottom, kBorder);
        Face(MakeRect(25, 1, 47, 23), 6, kPressedTop, kPressedBottom, 0x6F747D);
        ok &= c.Save(out, "TeskPictButton.pct");
    }
    {
        Canvas c(48, 24);
        Face(MakeRect(1, 1, 23, 23), 1, 0xF4F5F7, 0xF4F5F7, 0xD5D8DD);
        Face(MakeRect(25, 1, 47, 23), 1, 0xD6E5F7, 0xC4D9F2, kAccent);
        ok &= c.Save(out, "TeskToolCheckBox.pct");
    }
    {
        // Square corners: a captioned tool button keeps 2-pixel ends and
        // stretches the rest.
        Canvas c(48, 24);
        Face(MakeRect(0, 0, 24, 24), 1, kFaceTop, kFaceBottom, kBorder);
        Face(MakeRect(24, 0, 48, 24), 1, kPressedTop, kPressedBottom, 0x6F747D);
        ok &= c.Save(out, "TeskToolButton.pct");
    }
    return ok;
}

bool Triangles(const std::string& out) {
    Canvas c(48, 12);
    Triangle(3, 2, 8, false, 0x5A606A);
    Triangle(15, 2, 8, false, 0x2A2F36);
    Triangle(26, 3, 8, true, 0x5A606A);
    Triangle(38, 3, 8, true, 0x2A2F36);
    return c.Save(out, "TeskTriangle.pct");
}

bool Slider(const std::string& out) {
    Canvas c(24, 20);
    Face(MakeRect(1, 1, 11, 19), 4, kFaceTop, kFaceBottom, kBorder);
    Face(MakeRect(13, 1, 23, 19), 4, 0x5B8FD6, kAccent, kAccentDark);
    return c.Save(out, "TeskSlider.pct");
}

bool SectionPictures(const std::string& out) {
    bool ok = true;
    {
        Canvas c(40, 22);
        for (int v = 0; v < 22; ++v)
            for (int h = 0; h < 40; ++h) c.Pixel(h, v, v == 21 ? 0x2B3442 : Mix(0x56657C, 0x3E4A5C, v / 20.0));
        ok &= c.Save(out, "TeskSlidTabFrame.pct");
    }
    {
        Canvas c(20, 10);
        Triangle(2, 1, 8, false, 0xFFFFFF);
        Triangle(11, 2, 8, true, 0xFFFFFF);
        ok &= c.Save(out, "TeskSlidArrows.pct");
    }
    return ok;
}

// The skinned scroll bar: 12 cells of 16 × 16 side by side (up, down,
// left and right arrows, then the vertical and horizontal thumbs, each
// normal then pressed), and the two tracks, long enough for any bar since
// a bar takes the top-left part of its size.
void Arrow(int left, int top, int direction, std::uint32_t colour) {
    // direction: 0 up, 1 down, 2 left, 3 right; a triangle 8 across and 4
    // deep in the middle of the cell.
    Fore(colour);
    for (int k = 0; k < 4; ++k) {
        Rect r;
        switch (direction) {
            case 0: r = MakeRect(left + 7 - k, top + 6 + k, left + 9 + k, top + 7 + k); break;
            case 1: r = MakeRect(left + 4 + k, top + 6 + k, left + 12 - k, top + 7 + k); break;
            case 2: r = MakeRect(left + 6 + k, top + 7 - k, left + 7 + k, top + 9 + k); break;
            default: r = MakeRect(left + 6 + k, top + 4 + k, left + 7 + k, top + 12 - k); break;
        }
        PaintRect(&r);
    }
}

void Grip(int left, int top, bool vertical, std::uint32_t colour) {
    Fore(colour);
    for (int k = 0; k < 3; ++k) {
        Rect line = vertical ? MakeRect(left + 5, top + 5 + 2 * k, left + 11, top + 6 + 2 * k)
                             : MakeRect(left + 5 + 2 * k, top + 5, left + 6 + 2 * k, top + 11);
        PaintRect(&line);
    }
}

constexpr std::uint32_t kTrackLight = 0xF1F2F4;
constexpr std::uint32_t kTrackShade = 0xE2E5E9;
constexpr int kTrackLength = 2048;

bool ScrollBars(const std::string& out) {
    bool ok = true;
    {
        Canvas c(12 * 16, 16);
        for (int cell = 0; cell < 12; ++cell) {
            const int x = cell * 16;
            const bool pressed = cell % 2;
            const Rect r = MakeRect(x, 0, x + 16, 16);
            if (cell < 8) {
                Face(r, 1, pressed ? kPressedTop : kFaceTop, pressed ? kPressedBottom : kFaceBottom, kBorder);
                Arrow(x, 0, cell / 2, pressed ? 0x1E2227 : 0x4A505A);
            } else {
                // Thumbs: the accent colour, darker when held.
                const Rect thumb = MakeRect(x + 1, 1, x + 15, 15);
                Face(thumb, 4, pressed ? kAccentDark : 0x5B8FD6, pressed ? 0x1D4680 : kAccent, kAccentDark);
                Grip(x, 0, cell < 10, pressed ? 0xC4D9F2 : 0xE8F0FA);
            }
        }
        ok &= c.Save(out, "TeskScrollParts.pct");
    }
    {
        // A sunken channel: shaded along the edge the bar meets its window,
        // light in the middle.
        Canvas c(16, kTrackLength);
        for (int v = 0; v < kTrackLength; ++v)
            for (int h = 0; h < 16; ++h)
                c.Pixel(h, v, h == 0 || h == 15 ? 0xC9CDD3 : Mix(kTrackShade, kTrackLight, (h < 8 ? h : 15 - h) / 7.0));
        ok &= c.Save(out, "TeskScrollVTrack.pct");
    }
    {
        Canvas c(kTrackLength, 16);
        for (int v = 0; v < 16; ++v)
            for (int h = 0; h < kTrackLength; ++h)
                c.Pixel(h, v, v == 0 || v == 15 ? 0xC9CDD3 : Mix(kTrackShade, kTrackLight, (v < 8 ? v : 15 - v) / 7.0));
        ok &= c.Save(out, "TeskScrollHTrack.pct");
    }
    return ok;
}

// The tab strip's frame: a left cap, a middle and a right cap of equal width
// (8 pixels each, 20 high); a tab draws the caps at its ends and stretches
// the middle between them. A mid tone, so that both the light labels of the
// other tabs and the dark bold label of the selected one read on it.
constexpr int kTabCap = 8;
constexpr int kTabHeight = 20;

bool TabStrip(const std::string& out) {
    Canvas c(3 * kTabCap, kTabHeight);
    // One tab 3 caps wide, drawn whole: its middle column is what stretches.
    const Rect tab = MakeRect(0, 1, 3 * kTabCap, kTabHeight + 6);
    Face(tab, 8, 0x9AAAC0, 0x6F7F97, 0x4E5A6C);
    // The strip's base line under every tab.
    Fore(0x4E5A6C);
    MoveTo(0, kTabHeight - 1);
    LineTo(3 * kTabCap - 1, kTabHeight - 1);
    // A highlight along the top edge.
    Fore(0xB8C5D6);
    MoveTo(4, 2);
    LineTo(3 * kTabCap - 5, 2);
    return c.Save(out, "TeskTabStrip.pct");
}

// The icons the editor shows for commands and object states, each a tile
// of its family's colour with a 10 × 10 pictogram of its own ('#' white,
// '*' a dark shade of the tile). Types 32 and 34 have no meaning to draw:
// their number stands for them.
struct CommandMark {
    int icon;
    std::uint32_t colour;
    const char* rows[10];
};

constexpr std::uint32_t kNavigation = 0x3C78C8;
constexpr std::uint32_t kObjects = 0x3BA55C;
constexpr std::uint32_t kSounds = 0xD08A2E;
constexpr std::uint32_t kMotions = 0x8A56C2;
constexpr std::uint32_t kMovies = 0x2E9AA0;
constexpr std::uint32_t kSystem = 0x5F6F82;
constexpr std::uint32_t kScripts = 0xC8483F;
constexpr std::uint32_t kStates = 0xC99A1E;

const CommandMark kCommandMarks[] = {
    // gotoScreen: an arrow to a bar
    {0, kNavigation, {"..........", "........##", "...#....##", "...##...##", "######..##",
                      "#######.##", "######..##", "...##...##", "...#....##", ".........."}},
    // gotoSequence: two chevrons
    {1, kNavigation, {"..........", "#...#.....", "##..##....", ".##..##...", "..##..##..",
                      "..##..##..", ".##..##...", "##..##....", "#...#.....", ".........."}},
    // goBack: a turning arrow
    {2, kNavigation, {"..#.......", ".##.......", "########..", ".##.....#.", "..#......#",
                      ".........#", ".........#", "........#.", "..######..", ".........."}},
    // stopScenario: a stop square
    {3, kNavigation, {"..........", ".########.", ".########.", ".########.", ".########.",
                      ".########.", ".########.", ".########.", ".########.", ".........."}},
    // objectBasic: an eye
    {4, kObjects, {"..........", "..........", "...####...", ".##....##.", "#...##...#",
                   "#...##...#", ".##....##.", "...####...", "..........", ".........."}},
    // group: three boxes
    {5, kObjects, {"####..####", "#..#..#..#", "#..#..#..#", "####..####", "..........",
                   "..........", "####......", "#..#......", "#..#......", "####......"}},
    // objectPosition: arrows four ways
    {6, kObjects, {"....##....", "...####...", "....##....", ".#..##..#.", "##########",
                   "##########", ".#..##..#.", "....##....", "...####...", "....##...."}},
    // objectParameter: three sliders
    {7, kObjects, {"..##......", "##########", "..##......", "......##..", "##########",
                   "......##..", "....##....", "##########", "....##....", ".........."}},
    // objectLayer: layers in steps
    {8, kObjects, {"..........", "######....", "######....", "..........", "..######..",
                   "..######..", "..........", "....######", "....######", ".........."}},
    // soundBasic: a loudspeaker and one wave
    {9, kSounds, {".....#....", "....##....", "...###.#..", "######..#.", "######..#.",
                  "######..#.", "######..#.", "...###.#..", "....##....", ".....#...."}},
    // soundStop: a loudspeaker and a cross
    {10, kSounds, {".....#....", "....##....", "...###....", "######.#.#", "######..#.",
                   "######..#.", "######.#.#", "...###....", "....##....", ".....#...."}},
    // soundVolume: a loudspeaker and two waves
    {11, kSounds, {".....#..#.", "....##...#", "...###.#.#", "######..##", "######..##",
                   "######..##", "######..##", "...###.#.#", "....##...#", ".....#..#."}},
    // motionBasic: an arrow going up and right
    {12, kMotions, {"...#######", "......####", ".....#####", "....###.##", "...###..##",
                    "..###...##", ".###......", "###.......", "##........", ".........."}},
    // motionMouse: a mouse
    {13, kMotions, {"....#.....", "....#.....", "..######..", ".#...#..#.", ".#...#..#.",
                    ".########.", ".#......#.", ".#......#.", "..######..", ".........."}},
    // motionStop: a pause
    {14, kMotions, {"..........", ".###..###.", ".###..###.", ".###..###.", ".###..###.",
                    ".###..###.", ".###..###.", ".###..###.", ".###..###.", ".........."}},
    // launch: an arrow out of a box
    {15, kSystem, {".....#####", ".......###", "......#.##", "####.#...#", "#...#.....",
                   "#.........", "#.......#.", "#.......#.", "#.......#.", "#########."}},
    // script: braces round lines
    {16, kScripts, {"..#....#..", ".#......#.", ".#.####.#.", ".#......#.", "#..####..#",
                    ".#......#.", ".#.###..#.", ".#......#.", "..#....#..", ".........."}},
    // movieVR: a turning circle
    {17, kMovies, {"..######..", ".#......#.", "#........#", "#...##...#", "#...##...#",
                   "#........#", "#......###", ".#......##", "..######.#", ".........."}},
    // cursor: a pointer
    {18, kSystem, {"..#.......", "..##......", "..###.....", "..####....", "..#####...",
                   "..######..", "..###.....", "..#.##....", "....##....", ".....##..."}},
    // internet: a globe
    {19, kSystem, {"...####...", ".##.##.##.", ".#..##..#.", "#..#..#..#", "##########",
                   "#..#..#..#", ".#..##..#.", ".##.##.##.", "...####...", ".........."}},
    // screen: a monitor
    {20, kSystem, {"##########", "#........#", "#........#", "#........#", "#........#",
                   "##########", "....##....", "..######..", "..........", ".........."}},
    // message: a speech bubble
    {21, kSystem, {".########.", "#........#", "#.######.#", "#........#", "#.####...#",
                   "#........#", ".########.", "..##......", "..#.......", ".........."}},
    // motionScreen: an arrow across a frame
    {22, kMotions, {"##########", "#........#", "#....#...#", "#....##..#", "#.######.#",
                    "#.######.#", "#....##..#", "#....#...#", "#........#", "##########"}},
    // motionPath: a winding path
    {23, kMotions, {"##........", "##........", "..#.......", "...#...#..", "...#..#.#.",
                    "....##...#", ".........#", "........#.", "......##..", "......##.."}},
    // motionPulse: a beat
    {24, kMotions, {"..........", "...#......", "...#......", "..#.#...#.", "..#.#...#.",
                    "##...#.#.#", ".....#.#..", "......#...", "......#...", ".........."}},
    // movieAdjust: play over a slider
    {25, kMovies, {"..#.......", "..##......", "..###.....", "..####....", "..###.....",
                   "..##......", "..#.......", "......##..", "##########", "......##.."}},
    // objectScript: braces round an object
    {26, kScripts, {"..#....#..", ".#......#.", ".#.####.#.", ".#.####.#.", "#..####..#",
                    ".#.####.#.", ".#......#.", ".#......#.", "..#....#..", ".........."}},
    // input: a field with a caret
    {27, kSystem, {"..........", "##########", "#........#", "#.#......#", "#.#.*.*..#",
                   "#.#......#", "#........#", "##########", "..........", ".........."}},
    // movieBasic: a film strip
    {28, kMovies, {"##########", ".#......#.", "##......##", ".#......#.", "##########",
                   ".#......#.", "##......##", ".#......#.", "##########", ".........."}},
    // variables: x =
    {29, kScripts, {"..........", "..........", "#...#.....", ".#.#..####", "..#.......",
                    ".#.#..####", "#...#.....", "..........", "..........", ".........."}},
    // printScene: a printer
    {30, kSystem, {"..######..", "..#....#..", "##########", "#........#", "#......#.#",
                   "#........#", "##########", "..#....#..", "..######..", ".........."}},
    // screenshot: a camera
    {31, kSystem, {"..........", "...###....", "##########", "#...##...#", "#..#..#..#",
                   "#..#..#..#", "#...##...#", "##########", "..........", ".........."}},
    {32, kSystem, {"..........", "..........", "###..###..", "..#....#..", "###..###..",
                   "..#..#....", "###..###..", "..........", "..........", ".........."}},
    // dragWindow: a window and a pointer
    {33, kSystem, {"##########", "##########", "#........#", "#...#....#", "#...##...#",
                   "#...###..#", "#...####.#", "#...##...#", "#....#...#", "##########"}},
    {34, kSystem, {"..........", "..........", "###..#.#..", "..#..#.#..", "###..###..",
                   "..#....#..", "###....#..", "..........", "..........", ".........."}},
    // openMovie: a folder to play from
    {35, kMovies, {"..........", "####......", "#...######", "#........#", "#...#....#",
                   "#...##...#", "#...#....#", "#........#", "##########", ".........."}},
    // animatedImage: frames one behind another
    {36, kMovies, {"######....", "#....#....", "#.######..", "#.#....#..", "###.######",
                   "..#.#....#", "..###....#", "....#....#", "....######", ".........."}},
    // duplicateObject: an object and its copy
    {37, kObjects, {"#####.....", "#...#.....", "#...#.....", "#...#.....", "#####.....",
                    ".....#####", ".....#####", ".....#####", ".....#####", ".....#####"}},
    // alphaChannel: a see-through checker
    {180, kMovies, {"##..##..##", "##..##..##", "..##..##..", "..##..##..", "##..##..##",
                    "##..##..##", "..##..##..", "..##..##..", "##..##..##", "##..##..##"}},
    // quickTimeInfo: information
    {181, kMovies, {"..######..", ".#......#.", "#...##...#", "#........#", "#...##...#",
                    "#...##...#", "#...##...#", "#...##...#", ".#......#.", "..######.."}},
    // mail: an envelope
    {182, kSystem, {"..........", "##########", "##......##", "#.#....#.#", "#..#..#..#",
                    "#...##...#", "#........#", "#........#", "##########", ".........."}},
    // placeObject: an arrow down onto a bar
    {183, kObjects, {"...####...", "...#..#...", "...#..#...", ".########.", "..#....#..",
                     "...#..#...", "....##....", "..........", "##########", "##########"}},
    // flash: a lightning bolt
    {184, kMovies, {".....####.", "....####..", "...####...", "..#######.", ".....###..",
                    "....###...", "...###....", "..##......", ".#........", ".........."}},
    // preloadMedia: an arrow down into a tray
    {185, kMovies, {"....##....", "....##....", "....##....", "..######..", "...####...",
                    "....##....", "#........#", "#........#", "##########", ".........."}},
    // mediaDocument: a page
    {186, kMovies, {"######....", "#....##...", "#....#.#..", "#....####.", "#.......#.",
                    "#.#####.#.", "#.......#.", "#.#####.#.", "#.......#.", "#########."}},
    // The object markers: locked, owned by a sequence, inactive, hidden,
    // shown on every screen.
    {53, kStates, {"...####...", "..#....#..", "..#....#..", "..#....#..", ".########.",
                   ".########.", ".###..###.", ".###..###.", ".########.", ".########."}},
    {54, kStates, {"..########", "..#......#", "########.#", "#......#.#", "#......#.#",
                   "#......###", "#......#..", "#......#..", "########..", ".........."}},
    {55, kStates, {"..######..", ".#......#.", "#......#.#", "#.....#..#", "#....#...#",
                   "#...#....#", "#..#.....#", "#.#......#", ".#......#.", "..######.."}},
    {56, kStates, {".........#", "........#.", "...####.#.", ".##...##..", "#...###..#",
                   "#..###...#", ".####..##.", ".#.####...", "#.........", ".........."}},
    {130, kStates, {"####..####", "#..#..#..#", "#..#..#..#", "####..####", "..........",
                    "..........", "####..####", "#..#..#..#", "#..#..#..#", "####..####"}},
    // An alias whose command is missing: a question on grey.
    {39, 0x8E959E, {"...####...", "..#....#..", "..#....#..", ".......#..", "......#...",
                    ".....#....", ".....#....", "..........", ".....#....", ".........."}},
};

// The tools' icons: tool buttons on slate, the screen arrows on the
// navigation blue, the toggles on grey.
constexpr std::uint32_t kTools = 0x4F6D8F;
constexpr std::uint32_t kToggles = 0x6E7781;

const CommandMark kToolMarks[] = {
    // tool 1: the pointer
    {71, kTools, {"#.........", "##........", "###.......", "####......", "#####.....",
                  "######....", "###.......", "#.##......", "..##......", "...##....."}},
    // tool 2: a framed object
    {222, kTools, {"##########", "#........#", "#........#", "#..####..#", "#..####..#",
                   "#..####..#", "#..####..#", "#........#", "#........#", "##########"}},
    // tool 3: cross hairs
    {73, kTools, {"....##....", "....##....", "....##....", "..........", "###....###",
                  "###....###", "..........", "....##....", "....##....", "....##...."}},
    // tool 4: a text cursor
    {76, kTools, {"##########", "##########", "....##....", "....##....", "....##....",
                  "....##....", "....##....", "....##....", "....##....", "...####..."}},
    // tool 7: a hand
    {244, kTools, {"...#.#.#..", "..##.#.#..", "..#######.", "..#######.", "#.#######.",
                   "##.######.", ".########.", "..######..", "...#####..", "...#####.."}},
    // tool 9: a magnifier
    {179, kTools, {"..####....", ".#....#...", "#......#..", "#......#..", "#......#..",
                   ".#....#...", "..#####...", "......##..", ".......##.", "........##"}},
    // tool 10: a dashed marquee
    {74, kTools, {"##.##.##.#", "..........", "#........#", "#........#", "..........",
                  "#........#", "#........#", "..........", "#........#", "##.##.##.#"}},
    // tool 12: a pen's line
    {51, kTools, {"........##", ".......###", "......###.", ".....###..", "....###...",
                  "...###....", "..###.....", ".###......", "##*.......", "#*........"}},
    // The path tools: a point to pick, one to add, one to take away, a curve.
    {147, kTools, {"#.........", "##........", "###.......", "####......", "#####.....",
                   "##........", "#.#....##.", "......####", "......####", ".......##."}},
    {148, kTools, {"....##....", "....##....", "..######..", "..######..", "....##....",
                   "....##....", ".......##.", "......####", "......####", ".......##."}},
    {149, kTools, {"..........", "..........", "..######..", "..######..", "..........",
                   "..........", ".......##.", "......####", "......####", ".......##."}},
    {150, kTools, {"##........", "##........", "..#.......", "...#......", "...#......",
                   "....#.....", ".....#....", "......##..", "........##", "........##"}},
    // Previous and next screen: arrows left and right.
    {77, kNavigation, {"....#.....", "...##.....", "..###.....", ".#########", "##########",
                       "##########", ".#########", "..###.....", "...##.....", "....#....."}},
    {78, kNavigation, {".....#....", ".....##...", ".....###..", "#########.", "##########",
                       "##########", "#########.", ".....###..", ".....##...", ".....#...."}},
    // The toggles: grid, guides, rulers, lock, eye, layers, play, loop.
    {79, kToggles, {"#..#..#..#", "..........", "..........", "#..#..#..#", "..........",
                    "..........", "#..#..#..#", "..........", "..........", "#..#..#..#"}},
    {80, kToggles, {"...#......", "...#......", "...#......", "##########", "...#......",
                    "...#......", "...#......", "...#......", "...#......", "...#......"}},
    {81, kToggles, {"##########", "#.#.#.#.#.", "#.#.#.#.#.", "#...#...#.", "#.........",
                    "#.........", "#.........", "#.........", "#.........", "#........."}},
    {82, kToggles, {"...####...", "..#....#..", "..#....#..", "..#....#..", ".########.",
                    ".###..###.", ".###..###.", ".########.", ".########.", ".........."}},
    {83, kToggles, {"..........", "..........", "...####...", ".##.##.##.", "#..####..#",
                    "#..####..#", ".##.##.##.", "...####...", "..........", ".........."}},
    {84, kToggles, {"....##....", "..##..##..", "##......##", "..##..##..", "##..##..##",
                    "..##..##..", "##......##", "..##..##..", "....##....", ".........."}},
    {170, kToggles, {"..#.......", "..##......", "..###.....", "..####....", "..#####...",
                     "..#####...", "..####....", "..###.....", "..##......", "..#......."}},
    {171, kToggles, {"...####...", "..#....#..", ".#......#.", "#.........", "#.........",
                     "#......###", "#.......##", ".#.....#.#", "..#####...", ".........."}},
};

// The inspector palette's icons: the object fields and states on green,
// the text style on blue, the media on teal, the screen and its layers on
// slate, the variables and scripts on red. The twelve screen buttons and
// the seven text tool buttons have no action yet: each has a mark of its
// own to tell them apart.
constexpr std::uint32_t kPaletteObjects = 0x3BA55C;
constexpr std::uint32_t kPaletteText = 0x3C78C8;
constexpr std::uint32_t kPaletteMedia = 0x2E9AA0;
constexpr std::uint32_t kPaletteScreen = 0x4F6D8F;
constexpr std::uint32_t kPaletteVariables = 0xC8483F;

const CommandMark kPaletteMarks[] = {
    // name: a label
    {45, kPaletteObjects, {"..........", "..######..", ".#......#.", "#..##....#", "#..##....#",
                           ".#......#.", "..######..", "..........", "..........", ".........."}},
    // left: an edge and an arrow to it
    {46, kPaletteObjects, {"#.........", "#.........", "#..#......", "#.##......", "##########",
                           "#.##......", "#..#......", "#.........", "#.........", "#........."}},
    // top: an edge and an arrow up to it
    {47, kPaletteObjects, {"##########", "....##....", "...####...", "..#.##.#..", "....##....",
                           "....##....", "....##....", "....##....", "....##....", ".........."}},
    // width: an arrow between two edges
    {48, kPaletteObjects, {"#........#", "#........#", "#.#....#.#", "###....###", "##########",
                           "###....###", "#.#....#.#", "#........#", "#........#", ".........."}},
    // height: an arrow between two edges
    {49, kPaletteObjects, {"##########", "....##....", "...####...", "..#.##.#..", "....##....",
                           "....##....", "..#.##.#..", "...####...", "....##....", "##########"}},
    // keep the size: a chain
    {50, kPaletteObjects, {"..........", ".####.....", "#....#....", "#...####..", "#..#.#..#.",
                           ".#..#...#.", "..####...#", "....#....#", ".....####.", ".........."}},
    // colours: the back square under the fore one
    {52, kPaletteObjects, {"######....", "#....#....", "#....#....", "#...######", "#...######",
                           "#####*####", "....######", "....######", "....######", ".........."}},
    // ink: a drop
    {57, kPaletteObjects, {"....#.....", "....#.....", "...###....", "...###....", "..#####...",
                           ".#######..", ".#######..", ".#######..", "..#####...", "...###...."}},
    // state: a flag
    {58, kPaletteObjects, {"#.........", "######....", "#######...", "########..", "#######...",
                           "######....", "#.........", "#.........", "#.........", "#........."}},
    // frame: a filmed frame
    {59, kPaletteObjects, {"##########", "#.#.#.#.##", "##########", "##......##", "##......##",
                           "##......##", "##......##", "##########", "#.#.#.#.##", "##########"}},
    // media name: a label on a page
    {61, kPaletteMedia, {"######....", "#....##...", "#.....##..", "#......#..", "#.####.#..",
                         "#......#..", "#.###..#..", "#......#..", "########..", ".........."}},
    // the five image frames: one to five bars
    {62, kPaletteMedia, {"##########", "#........#", "#........#", "#...##...#", "#...##...#",
                         "#...##...#", "#...##...#", "#........#", "#........#", "##########"}},
    {63, kPaletteMedia, {"##########", "#........#", "#........#", "#..#..#..#", "#..#..#..#",
                         "#..#..#..#", "#..#..#..#", "#........#", "#........#", "##########"}},
    {64, kPaletteMedia, {"##########", "#........#", "#........#", "#.#.#.#..#", "#.#.#.#..#",
                         "#.#.#.#..#", "#.#.#.#..#", "#........#", "#........#", "##########"}},
    {65, kPaletteMedia, {"##########", "#........#", "#........#", "##.#.#.#.#", "##.#.#.#.#",
                         "##.#.#.#.#", "##.#.#.#.#", "#........#", "#........#", "##########"}},
    {66, kPaletteMedia, {"##########", "#........#", "#........#", "#########.", "#.#.#.#.#.",
                         "#.#.#.#.#.", "#########.", "#........#", "#........#", "##########"}},
    // screen name: a screen on its foot
    {67, kPaletteScreen, {"##########", "#........#", "#........#", "#........#", "#........#",
                          "##########", "....##....", "....##....", "..######..", ".........."}},
    // layer: sheets in a stack
    {68, kPaletteObjects, {"..........", "...####...", ".##....##.", "#..####..#", ".##....##.",
                           "#..####..#", ".##....##.", "...####...", "..........", ".........."}},
    // new: a plus
    {69, kPaletteVariables, {"..........", "....##....", "....##....", "....##....", ".########.",
                             ".########.", "....##....", "....##....", "....##....", ".........."}},
    // delete: a minus
    {70, kPaletteVariables, {"..........", "..........", "..........", "..........", ".########.",
                             ".########.", "..........", "..........", "..........", ".........."}},
    // layer shown: an open eye
    {89, kPaletteScreen, {"..........", "..........", "...####...", ".##....##.", "#...##...#",
                          "#...##...#", ".##....##.", "...####...", "..........", ".........."}},
    // layer hidden: a shut eye
    {174, kPaletteScreen, {"..........", "..........", "..........", "..........", "#........#",
                           ".##....##.", "...####...", "..#.#..#..", "..........", ".........."}},
    // layer unlocked: an open padlock (the shut one, 53, is the objects' lock)
    {173, kPaletteScreen, {".....####.", "....#....#", "....#....#", "....#.....", ".######...",
                           ".######...", ".###.##...", ".###.##...", ".######...", ".........."}},
    // layer tab set: a tab stop; not set: its hollow form
    {120, kPaletteScreen, {"..........", "..........", "##########", "..........", "....##....",
                           "...####...", "..######..", "..######..", "..........", ".........."}},
    {175, kPaletteScreen, {"..........", "..........", "##########", "..........", "....##....",
                           "...#..#...", "..#....#..", "..######..", "..........", ".........."}},
    // cursor: a pointing hand
    {104, kPaletteObjects, {"...##.....", "...##.....", "...##.....", "...######.", "...#######",
                            "##.#######", "##########", ".#########", "..#######.", "...#####.."}},
    // menu mark: a triangle down
    {105, kToggles, {"..........", "..........", "..........", "##########", ".########.",
                     "..######..", "...####...", "....##....", "..........", ".........."}},
    // alignments: left, centre, right
    {106, kPaletteText, {"########..", "..........", "######....", "..........", "########..",
                         "..........", "#####.....", "..........", "#######...", ".........."}},
    {107, kPaletteText, {".########.", "..........", "..######..", "..........", ".########.",
                         "..........", "...####...", "..........", "..######..", ".........."}},
    {108, kPaletteText, {"..########", "..........", "....######", "..........", "..########",
                         "..........", ".....#####", "..........", "...#######", ".........."}},
    // bold, italic, underline
    {109, kPaletteText, {"######....", "###..##...", "###..##...", "######....", "###..###..",
                         "###...###.", "###...###.", "###..###..", "#######...", ".........."}},
    {110, kPaletteText, {"....####..", "......#...", "......#...", ".....#....", ".....#....",
                         "....#.....", "....#.....", "...#......", "..####....", ".........."}},
    {111, kPaletteText, {"##....##..", "##....##..", "##....##..", "##....##..", "##....##..",
                         "##....##..", ".######...", "..........", "##########", ".........."}},
    // the text tool buttons
    {112, kPaletteText, {"##########", "##########", "....##....", "....##....", "....##....",
                         "....##....", "....##....", "....##....", "....##....", ".........."}},
    {113, kPaletteText, {"##########", "#........#", "#.######.#", "#........#", "#.######.#",
                         "#........#", "#.####...#", "#........#", "##########", ".........."}},
    {114, kPaletteText, {"#.........", "#.######..", "..........", "#.######..", "..........",
                         "#.######..", "..........", "#.######..", "..........", ".........."}},
    {115, kPaletteText, {"1.........", "..######..", "..........", "2.######..", "..........",
                         "3.######..", "..........", "..........", "..........", ".........."}},
    {116, kPaletteText, {"..........", "....#.....", "...###....", "..#.#.#...", "....#.....",
                         "....#.....", "....#.....", "..#.#.#...", "...###....", "....#....."}},
    {117, kPaletteText, {"..........", ".#......#.", "..#....#..", "...#..#...", "....##....",
                         "....##....", "...#..#...", "..#....#..", ".#......#.", ".........."}},
    {101, kPaletteText, {"..........", "..####....", ".#....#...", ".#....#...", ".#....#...",
                         "..####.#..", ".......#..", "........#.", ".........#", ".........."}},
    // the twelve screen buttons
    {132, kPaletteScreen, {"..........", "..######..", "..#....#..", "..#.##.#..", "..#.##.#..",
                           "..#....#..", "..######..", "..........", "..........", ".........."}},
    {133, kPaletteScreen, {"....##....", "...####...", "..######..", "....##....", "....##....",
                           "....##....", "....##....", "....##....", "..........", ".........."}},
    {134, kPaletteScreen, {"..........", "....##....", "....##....", "....##....", "....##....",
                           "....##....", "..######..", "...####...", "....##....", ".........."}},
    {135, kPaletteScreen, {"##########", "..........", "..######..", "..........", "..######..",
                           "..........", "..######..", "..........", "##########", ".........."}},
    {136, kPaletteScreen, {"######....", "#....#....", "#....#....", "#...######", "#...#....#",
                           "#####....#", "....#....#", "....#....#", "....######", ".........."}},
    {137, kPaletteScreen, {"..........", ".#......#.", "..#....#..", "...#..#...", "....##....",
                           "....##....", "...#..#...", "..#....#..", ".#......#.", ".........."}},
    {138, kPaletteScreen, {"..........", "..........", "..#.......", ".##.......", "##########",
                           "##########", ".##.......", "..#.......", "..........", ".........."}},
    {139, kPaletteScreen, {"..........", "..........", ".......#..", ".......##.", "##########",
                           "##########", ".......##.", ".......#..", "..........", ".........."}},
    {140, kPaletteScreen, {"##########", "#........#", "#.#....#.#", "#..#..#..#", "#...##...#",
                           "#...##...#", "#..#..#..#", "#.#....#.#", "#........#", "##########"}},
    {141, kPaletteScreen, {"#.#.#.#.#.", "..........", "#........#", "..........", "#........#",
                           "..........", "#........#", "..........", ".#.#.#.#.#", ".........."}},
    {142, kPaletteScreen, {"..........", "....##....", "...#..#...", "..#....#..", ".#......#.",
                           ".#......#.", "..#....#..", "...#..#...", "....##....", ".........."}},
    {143, kPaletteScreen, {"..........", ".########.", ".#......#.", ".#.####.#.", ".#.#..#.#.",
                           ".#.#..#.#.", ".#.####.#.", ".#......#.", ".########.", ".........."}},
    // group button: grouped boxes
    {146, kPaletteVariables, {"##########", "#........#", "#.###.##.#", "#.###.##.#", "#........#",
                              "#.##.###.#", "#.##.###.#", "#........#", "##########", ".........."}},
    // script list pane: a list beside its bar
    {168, kPaletteVariables, {"#######.##", "..........", "#######.##", "..........", "#######.##",
                              "..........", "#######.##", "..........", "#######.##", ".........."}},
    // scripts: braces
    {233, kPaletteVariables, {"..##..##..", ".#......#.", ".#......#.", ".#......#.", "#........#",
                              ".#......#.", ".#......#.", ".#......#.", "..##..##..", ".........."}},
};

// The media kinds' icons (84 + kind; a dial shares the slider's), which the
// outline also shows from 93 on: a sequence, a screen, the two objects and
// a command's trace on and off; those stay plain enough for both. 144 is a
// media folder.
const CommandMark kKindMarks[] = {
    // image: a framed landscape under a sun
    {85, kPaletteMedia, {"..........", "##########", "#........#", "#.....##.#", "#.....##.#",
                         "#...#....#", "#..###...#", "#.#####.##", "##########", ".........."}},
    // text: a letter over lines
    {86, kPaletteText, {"...#......", "..###.....", "..#.#.....", ".##.##....", ".#####....",
                        "##...##...", "..........", "##########", "..........", "#######..."}},
    // sound: a speaker and its waves
    {87, kSounds, {"......#...", "...#...#..", "..##.#..#.", "###...#.#.", "###.#.#..#",
                   "###.#.#..#", "###...#.#.", "..##.#..#.", "...#...#..", "......#..."}},
    // movie: a camera with two reels
    {88, kMotions, {"..........", ".##..##...", "#..##..#..", ".##..##...", "######...#",
                    "######..##", "#######.##", "######..##", "######...#", ".........."}},
    // button: a button under the pointer
    {90, kObjects, {".########.", "#........#", "#..####..#", "#........#", ".########.",
                    "..........", "....#.....", "....##....", "....###...", "....####.."}},
    // effect: a sparkle
    {91, kStates, {"....#.....", "....#...#.", "....#.....", "...###....", "#########.",
                   "...###....", "....#.....", ".#..#.....", "....#...#.", "....#....."}},
    // slider and dial: a knob on a track over its ticks
    {92, kToggles, {"..........", "..........", "...##.....", "..####....", "##########",
                    "##########", "..####....", "...##.....", "..........", "#.#.#.#.#."}},
    // sequence: screens behind the one in front
    {93, kNavigation, {"######....", "#....#....", "#.######..", "#.#....#..", "###.######",
                       "..#.######", "..########", "....######", "....######", ".........."}},
    // screen, filter: a window under its title bar
    {94, kPaletteScreen, {"##########", "##########", "#........#", "#........#", "#........#",
                          "#........#", "#........#", "#........#", "##########", ".........."}},
    // object of a sequence or of every screen, frame-grid picture: four tiles
    {95, kObjects, {"####..####", "####..####", "####..####", "####..####", "..........",
                    "..........", "####..####", "####..####", "####..####", "####..####"}},
    // object of a screen, HTML: a disc over a box
    {96, kObjects, {".####.....", "######....", "######....", "######....", ".####.....",
                    "....######", "....#....#", "....#....#", "....#....#", "....######"}},
    // trace on, plain text: marked lines
    {97, kScripts, {"..........", "##........", "##.#######", "..........", "##........",
                    "##.#######", "..........", "##........", "##.#######", ".........."}},
    // trace off, database: an empty table
    {98, kToggles, {"##########", "#...#....#", "##########", "#...#....#", "##########",
                    "#...#....#", "##########", "#...#....#", "##########", ".........."}},
    // media folder
    {144, kStates, {"..........", ".####.....", "#....#####", "#........#", "##########",
                    "#........#", "#........#", "#........#", "##########", ".........."}},
};

// The command editor's icons: its flag toggles and pane toggles on grey,
// the trigger's on the states' yellow, the effect directions on the
// movies' teal, the script tool row's buttons (bound to nothing yet, each
// with a mark of its own) on the scripts' red.
const CommandMark kCommandEditorMarks[] = {
    // help panes: a question in a pane
    {60, kToggles, {"##########", "#..####..#", "#.#....#.#", "#......#.#", "#.....#..#",
                    "#....#...#", "#........#", "#....#...#", "##########", ".........."}},
    // trigger: a lightning bolt
    {99, kStates, {".....###..", "....###...", "...###....", "..###.....", ".#######..",
                   "....###...", "...###....", "..##......", ".##.......", "#........."}},
    // event name: a tag
    {100, kStates, {"....######", "...#.....#", "..#..##..#", ".#...##..#", "#........#",
                    ".#.......#", "..#......#", "...#.....#", "....######", ".........."}},
    // timer: a clock
    {102, kStates, {"...####...", ".##....##.", ".#..#...#.", "#...#....#", "#...#....#",
                    "#...####.#", "#........#", ".#......#.", ".##....##.", "...####..."}},
    // key
    {103, kStates, {"..........", ".###......", "#...#.....", "#...######", "#...#..#.#",
                    ".###...#.#", "..........", "..........", "..........", ".........."}},
    // enabled: a tick
    {118, kToggles, {"..........", ".........#", "........##", ".......##.", "#.....##..",
                     "##...##...", ".##.##....", "..###.....", "...#......", ".........."}},
    // the second flag: a flag on its pole
    {119, kToggles, {"#.........", "#######...", "#######...", "#######...", "#.........",
                     "#.........", "#.........", "#.........", "#.........", "#........."}},
    // tool row: a new page
    {145, kScripts, {"######....", "#....##...", "#....#.#..", "#....####.", "#.......#.",
                     "#.......#.", "#.......#.", "#.......#.", "#########.", ".........."}},
    // tool row: indent, then outdent
    {160, kScripts, {"##########", "..........", "#...######", "##........", "###.######",
                     "##........", "#...######", "..........", "##########", ".........."}},
    {161, kScripts, {"##########", "..........", "...#.#####", "..##......", ".###.#####",
                     "..##......", "...#.#####", "..........", "##########", ".........."}},
    // tool row: binoculars (also the right-hand button)
    {162, kScripts, {"..........", ".##....##.", ".##....##.", "####..####", "##########",
                     "####..####", "####..####", ".##....##.", "..........", ".........."}},
    // colouring: a brush
    {163, kToggles, {"........##", ".......###", "......###.", ".....###..", "....###...",
                     "..##.#....", ".####.....", ".####.....", "###.......", "##........"}},
    // tall trigger: a bolt in a tall box
    {164, kStates, {"##########", "#....##..#", "#...##...#", "#..####..#", "#....##..#",
                    "#...##...#", "#..##....#", "#........#", "#........#", "##########"}},
    // effect direction: forward, backward
    {165, kMovies, {"..........", "......#...", "......##..", "#########.", "##########",
                    "#########.", "......##..", "......#...", "..........", ".........."}},
    {166, kMovies, {"..........", "...#......", "..##......", ".#########", "##########",
                    ".#########", "..##......", "...#......", "..........", ".........."}},
    // tool row: comment strokes, a function, a hash
    {172, kScripts, {"...#...#..", "...#...#..", "..#...#...", "..#...#...", ".#...#....",
                     ".#...#....", "#...#.....", "#...#.....", "..........", "##########"}},
    {176, kScripts, {"...##.....", "..#.......", "..#..#..#.", "####..##..", "..#...##..",
                     "..#..#..#.", "..#.......", "..#.......", "..#.......", ".........."}},
    {177, kScripts, {"..#...#...", "..#...#...", "##########", "..#...#...", "..#...#...",
                     "..#...#...", "##########", "..#...#...", "..#...#...", ".........."}},
    // list pane: a list over the pane
    {246, kToggles, {"##########", "#.######.#", "#........#", "#.######.#", "##########",
                     "#........#", "#........#", "#........#", "#........#", "##########"}},
};

// The image view's header: the scenario's folders, the person's own
// folders (a house), the preview grid.
const CommandMark kImageViewMarks[] = {
    {123, kToggles, {"###.###.##", "###.###.##", "###.###.##", "..........", "###.###.##",
                     "###.###.##", "###.###.##", "..........", "###.###.##", "###.###.##"}},
    {234, kToggles, {"..........", "####......", "#..#######", "#........#", "#..****..#",
                     "#..*..*..#", "#..****..#", "#..*..*..#", "##########", ".........."}},
    {235, kToggles, {"....##....", "...####...", "..######..", ".########.", "##########",
                     ".########.", ".###..###.", ".###..###.", ".###..###.", ".........."}},
};

void MarkPixel(int h, int v, std::uint32_t colour) {
    Fore(colour);
    const Rect dot = MakeRect(h, v, h + 1, v + 1);
    PaintRect(&dot);
}

// The table view's toolbar: rows and columns added and removed, a table
// beside a plus or a minus.
const CommandMark kTableViewMarks[] = {
    // a row removed, a row added
    {238, kToggles, {"##########", "#...#....#", "##########", "#...#....#", "##########",
                     "..........", "..........", "..######..", "..........", ".........."}},
    {239, kToggles, {"##########", "#...#....#", "##########", "#...#....#", "##########",
                     "....##....", "....##....", "..######..", "....##....", "....##...."}},
    // a column removed, a column added
    {249, kToggles, {"#####.....", "#.#.#.....", "#.#.#.....", "#####.....", "#.#.#.####",
                     "#.#.#.....", "#####.....", "#.#.#.....", "#.#.#.....", "#####....."}},
    {250, kToggles, {"#####.....", "#.#.#..#..", "#.#.#..#..", "#####..#..", "#.#.#####.",
                     "#.#.#..#..", "#####..#..", "#.#.#..#..", "#.#.#.....", "#####....."}},
};

// The mark of icon n from the tables; null for none.
const CommandMark* FindMark(int n) {
    for (const CommandMark& mark : kCommandMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kToolMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kPaletteMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kKindMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kCommandEditorMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kTableViewMarks)
        if (mark.icon == n) return &mark;
    for (const CommandMark& mark : kImageViewMarks)
        if (mark.icon == n) return &mark;
    return nullptr;
}

// False for an icon without a mark of its own.
bool DrawCommandMark(int n, bool& ok) {
    const CommandMark* found = FindMark(n);
    if (!found) return false;
    const CommandMark& mark = *found;
    const int x = (n % 20) * 18;
    const int y = (n / 20) * 18;
    Face(MakeRect(x + 2, y + 2, x + 16, y + 16), 5, Mix(mark.colour, 0xFFFFFF, 0.35), mark.colour,
         Mix(mark.colour, 0x000000, 0.3));
    for (int row = 0; row < 10; ++row) {
        const std::string line = mark.rows[row];
        if (line.size() != 10) {
            std::fprintf(stderr, "icon %d: row %d is not 10 pixels wide\n", n, row);
            ok = false;
        }
        for (int col = 0; col < static_cast<int>(std::min<std::size_t>(line.size(), 10)); ++col) {
            if (line[col] == '#') MarkPixel(x + 4 + col, y + 4 + row, 0xFFFFFF);
            if (line[col] == '*') MarkPixel(x + 4 + col, y + 4 + row, Mix(mark.colour, 0x000000, 0.45));
        }
    }
    return true;
}

// The alias mark, drawn over the icon of the command an alias stands for:
// a badge in the bottom-left corner with a bent arrow, the rest see-through.
void AliasMark() {
    const int x = (38 % 20) * 18;
    const int y = (38 / 20) * 18;
    Face(MakeRect(x + 1, y + 8, x + 10, y + 17), 1, 0xFFFFFF, 0xF2F2F2, 0x30343A);
    Fore(0x1F2328);
    MoveTo(x + 3, y + 15);
    LineTo(x + 3, y + 12);
    LineTo(x + 7, y + 12);
    MoveTo(x + 6, y + 10);
    LineTo(x + 7, y + 11);
    LineTo(x + 7, y + 12);
    LineTo(x + 6, y + 13);
    MoveTo(x + 5, y + 10);
    LineTo(x + 5, y + 10);
    MoveTo(x + 5, y + 14);
    LineTo(x + 5, y + 14);
}

// Icon n: a small tile whose colour follows its group of eight and whose
// mark follows its place in the group.
void Icon(int n) {
    const int x = (n % 20) * 18;
    const int y = (n / 20) * 18;
    static const std::uint32_t kGroups[6] = {0x3C78C8, 0x3BA55C, 0xD08A2E, 0x8A56C2, 0xC8483F, 0x2E9AA0};
    const Rect tile = MakeRect(x + 2, y + 2, x + 16, y + 16);
    if (n == 231) {  // the mark over a marked tool button: a check alone
        Check(x + 9, y + 2, 0x1E8C3A);
        return;
    }
    if (n == 219) {  // missing: a red cross
        Fore(0xC8483F);
        PenSize(2, 2);
        MoveTo(x + 4, y + 4);
        LineTo(x + 12, y + 12);
        MoveTo(x + 12, y + 4);
        LineTo(x + 4, y + 12);
        PenNormal();
        return;
    }
    const std::uint32_t colour = kGroups[(n / 8) % 6];
    Face(tile, 5, Mix(colour, 0xFFFFFF, 0.35), colour, Mix(colour, 0x000000, 0.3));
    Fore(0xFFFFFF);
    const Rect inner = MakeRect(x + 5, y + 5, x + 13, y + 13);
    switch (n % 8) {
        case 0: PaintOval(&inner); break;
        case 1: {
            Rect sq = MakeRect(x + 6, y + 6, x + 12, y + 12);
            PaintRect(&sq);
            break;
        }
        case 2: Triangle(x + 6, y + 5, 8, false, 0xFFFFFF); break;
        case 3: {
            Rect a = MakeRect(x + 8, y + 5, x + 10, y + 13);
            Rect b = MakeRect(x + 5, y + 8, x + 13, y + 10);
            PaintRect(&a);
            PaintRect(&b);
            break;
        }
        case 4:
            for (int k = 0; k < 3; ++k) {
                Rect bar = MakeRect(x + 5, y + 5 + 3 * k, x + 13, y + 6 + 3 * k);
                PaintRect(&bar);
            }
            break;
        case 5: FrameOval(&inner); break;
        case 6: {
            Rect d1 = MakeRect(x + 6, y + 6, x + 8, y + 8), d2 = MakeRect(x + 10, y + 6, x + 12, y + 8);
            Rect d3 = MakeRect(x + 6, y + 10, x + 8, y + 12), d4 = MakeRect(x + 10, y + 10, x + 12, y + 12);
            PaintRect(&d1), PaintRect(&d2), PaintRect(&d3), PaintRect(&d4);
            break;
        }
        default: FrameRect(&inner); break;
    }
}

bool IconSheet(const std::string& out) {
    Canvas c(20 * 18, 13 * 18);
    bool ok = true;
    for (int n = 0; n < 20 * 13; ++n) {
        if (n == 38)
            AliasMark();
        else if (!DrawCommandMark(n, ok))
            Icon(n);
    }
    return c.Save(out, "TeskImages.pct") && ok;
}

bool Patterns(const std::string& out) {
    bool ok = true;
    const std::function<std::uint32_t(int, int)> kinds[3] = {
        [](int h, int v) { return (h + v) % 8 == 0 ? 0xE2E5E9u : 0xECEEF1u; },
        [](int h, int v) { return (h % 4 == 0 && v % 4 == 0) ? 0xDADDE2u : 0xEEF0F2u; },
        [](int h, int v) { return ((h * 7 + v * 3) % 11 < 2) ? 0xE6E2DAu : 0xF1EEE8u; },
    };
    const char* names[3] = {"TeskPatternOne.pct", "TeskPatternTwo.pct", "TeskPatternThree.pct"};
    for (int k = 0; k < 3; ++k) {
        Canvas c(32, 32);
        for (int v = 0; v < 32; ++v)
            for (int h = 0; h < 32; ++h) c.Pixel(h, v, kinds[k](h, v));
        ok &= c.Save(out, names[k]);
    }
    return ok;
}

// The theme: colour n in the middle of the 8 × 8 cell n.
bool Theme(const std::string& out) {
    std::uint32_t theme[64] = {};
    for (std::uint32_t& t : theme) t = 0x202428;
    theme[0] = 0xF7F8FA;   // text area: lower and right edge
    theme[1] = 0xE9EBEE;   // dimming overlay
    theme[2] = 0x8C8C8C;   // overlay weight; text area: upper and left edge
    theme[3] = 0x6E9FE0;   // highlight overlay
    theme[4] = 0x8A8F98;   // fore colour after dimming
    theme[5] = 0x9AA1AB;   // help and table views: frames and grid lines
    theme[6] = 0xC9CED6;   // slider track
    theme[7] = 0xC2D1E6;   // alternate rows, the browser's selection, list separators on white
    theme[8] = 0x1E2227;   // default fore colour, text of text areas
    theme[9] = 0xFFFFFF;   // default back colour
    theme[10] = 0x2F6FC4;  // help: links
    theme[11] = 0xFDF3D0;  // help: note boxes, a pale tint under text 8
    theme[12] = 0xC0282D;  // help: red text and attention notes; table: grid
    theme[13] = 0x22262B;  // tips, rows, group titles
    theme[14] = 0xA3A9B2;  // etched: shadow
    theme[15] = 0xFFFFFF;  // etched: light
    theme[16] = 0xF3F4F6;  // value field: lower and right edge
    theme[17] = 0x7C828C;  // value field: upper and left edge
    theme[18] = 0xB4BAC3;  // field frame
    theme[19] = 0x1E2227;  // field text
    theme[20] = 0xFFFFFF;  // field and control background
    theme[21] = 0x1E2227;  // push button caption, up
    theme[22] = 0x0E1013;  // push button caption, down
    theme[23] = 0x22262B;  // check box caption, off
    theme[24] = 0x10141A;  // check box caption, on
    theme[25] = 0x22262B;  // radio caption
    theme[26] = 0x10141A;  // radio caption, on
    theme[27] = 0xFFFFFF;  // section header title
    theme[28] = 0x22262B;
    theme[29] = 0x1E2227;  // popup caption
    theme[30] = 0xFFFFFF;  // outline rows
    theme[31] = 0xF3F5F8;
    theme[32] = 0xE8ECF2;
    theme[33] = 0xDDE3EB;
    theme[34] = 0x2F6FC4;  // selection bars
    theme[35] = 0x9DA3AC;  // stage margin
    theme[36] = 0xECEEF1;  // window background
    theme[37] = 0xFFFFFF;  // selected row text
    theme[53] = 0x22262B;  // panel captions (colour 40)
    Canvas c(64 * 8, 8);
    for (int n = 0; n < 64; ++n)
        for (int v = 0; v < 8; ++v)
            for (int h = 0; h < 8; ++h) c.Pixel(n * 8 + h, v, theme[n]);
    return c.Save(out, "TeskThemeColors.pct");
}

// The pictures that stand for media without a picture of their own: a
// document sheet with a mark of the media's kind, on white.
bool MediaPictures(const std::string& out) {
    struct Kind {
        const char* name;
        std::uint32_t colour;
        int mark;
    };
    const Kind kinds[] = {
        {"Tesk_Text_Media.pct", 0x3C78C8, 0},  {"Tesk_DBF_Media.pct", 0x3BA55C, 1},
        {"Tesk_Sound_Media.pct", 0xD08A2E, 2}, {"Tesk_Filter_Media.pct", 0x8A56C2, 3},
        {"Tesk_Effect_Media.pct", 0xC8483F, 4}, {"Tesk_HTML_Media.pct", 0x2E9AA0, 5},
    };
    bool ok = true;
    for (const Kind& k : kinds) {
        Canvas c(64, 64);
        Fore(0xFFFFFF);
        const Rect all = MakeRect(0, 0, 64, 64);
        PaintRect(&all);
        const Rect sheet = MakeRect(8, 4, 56, 60);
        Face(sheet, 6, Mix(k.colour, 0xFFFFFF, 0.8), Mix(k.colour, 0xFFFFFF, 0.55), Mix(k.colour, 0x000000, 0.3));
        Fore(Mix(k.colour, 0x000000, 0.15));
        switch (k.mark) {
            case 0:  // lines of text
                for (int row = 0; row < 6; ++row) {
                    Rect line = MakeRect(16, 14 + 7 * row, row % 3 == 2 ? 36 : 48, 17 + 7 * row);
                    PaintRect(&line);
                }
                break;
            case 1:  // a stack of records
                for (int disc = 2; disc >= 0; --disc) {
                    Rect body = MakeRect(16, 18 + 10 * disc, 48, 34 + 10 * disc);
                    PaintOval(&body);
                    Fore(Mix(k.colour, 0xFFFFFF, 0.6));
                    Rect top = MakeRect(18, 19 + 10 * disc, 46, 27 + 10 * disc);
                    PaintOval(&top);
                    Fore(Mix(k.colour, 0x000000, 0.15));
                }
                break;
            case 2: {  // a loudspeaker and its waves
                Rect box = MakeRect(16, 26, 24, 38);
                PaintRect(&box);
                for (int k2 = 0; k2 < 8; ++k2) {
                    Rect cone = MakeRect(24 + k2, 26 - k2, 25 + k2, 38 + k2);
                    PaintRect(&cone);
                }
                PenSize(2, 2);
                for (int w = 0; w < 2; ++w) {
                    Rect wave = MakeRect(26 + 6 * w, 20 - 4 * w, 44 + 6 * w, 44 + 4 * w);
                    FrameArc(&wave, 45, 90);
                }
                PenNormal();
                break;
            }
            case 3:  // a funnel
                for (int row = 0; row < 18; ++row) {
                    const int half = row < 12 ? 16 - row : 4;
                    Rect part = MakeRect(32 - half, 16 + 2 * row, 32 + half, 18 + 2 * row);
                    PaintRect(&part);
                }
                break;
            case 4: {  // a wipe from one picture to another
                for (int v = 14; v < 50; ++v) {
                    Rect row = MakeRect(16, v, 16 + (v - 14) * 32 / 36, v + 1);
                    PaintRect(&row);
                }
                Rect frame = MakeRect(16, 14, 48, 50);
                FrameRect(&frame);
                break;
            }
            default: {  // a globe
                Rect globe = MakeRect(16, 16, 48, 48);
                PenSize(2, 2);
                FrameOval(&globe);
                Rect meridian = MakeRect(25, 16, 39, 48);
                FrameOval(&meridian);
                MoveTo(16, 31);
                LineTo(46, 31);
                PenNormal();
                break;
            }
        }
        ok &= c.Save(out, k.name);
    }
    return ok;
}

// The edit view's rulers, one along the top of the scene view and one down
// its left side: 14 pixels across, 8192 long, a tick every 10 stage pixels
// (longer at 50), a long tick and its number every 100. The shell draws
// them shifted so that stage 0 lies 413 pixels from the start of the
// horizontal one and 414 from that of the vertical one; the row or column
// along the outer edge falls outside its strip. Numbers are drawn with
// digits of our own, 3 × 5, reading upwards on the vertical ruler.
constexpr int kRulerThickness = 14;
constexpr int kRulerLength = 8192;
constexpr std::uint32_t kRulerFace = 0xF4F5F7;
constexpr std::uint32_t kRulerMark = 0x40454D;

// Rows of three bits, the first row at the top: 0-9, then the minus sign.
constexpr std::uint8_t kRulerGlyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 0, 7, 0, 0},
};

bool Ruler(const std::string& out, bool vertical, int zero, const char* name) {
    Canvas c(vertical ? kRulerThickness : kRulerLength, vertical ? kRulerLength : kRulerThickness);
    // along: from the ruler's start; across: from its outer edge (13 is the
    // edge the stage meets).
    const auto put = [&](int along, int across, std::uint32_t rgb) {
        if (vertical)
            c.Pixel(across, along, rgb);
        else
            c.Pixel(along, across, rgb);
    };
    for (int along = 0; along < kRulerLength; ++along)
        for (int across = 0; across < kRulerThickness; ++across)
            put(along, across, across == kRulerThickness - 1 ? kBorder : kRulerFace);
    for (int stage = -(zero / 10) * 10; zero + stage < kRulerLength; stage += 10) {
        const int at = zero + stage;
        const int length = stage % 100 == 0 ? 12 : stage % 50 == 0 ? 6 : 3;
        for (int k = 1; k <= length; ++k) put(at, kRulerThickness - 1 - k, kRulerMark);
        if (stage % 100 != 0) continue;
        // The number just after its tick, rows 3 to 7.
        const std::string text = std::to_string(stage);
        const int width = 4 * static_cast<int>(text.size()) - 1;
        for (std::size_t n = 0; n < text.size(); ++n) {
            const std::uint8_t* glyph = kRulerGlyphs[text[n] == '-' ? 10 : text[n] - '0'];
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col) {
                    if (!(glyph[row] >> (2 - col) & 1)) continue;
                    const int x = 4 * static_cast<int>(n) + col;
                    put(vertical ? at + 2 + width - 1 - x : at + 2 + x, 3 + row, kRulerMark);
                }
        }
    }
    return c.Save(out, name);
}

bool Rulers(const std::string& out) {
    bool ok = Ruler(out, false, 413, "TeskRulerH.pct");
    ok &= Ruler(out, true, 414, "TeskRulerV.pct");
    return ok;
}

// The backdrops behind the command editor's controls (0) and the
// inspector palette's (1): quiet gradients around the window background's
// tone (theme colour 36), stretched over their windows, so that captions
// and fields read on them as on the plain background. Each pixel stays
// within a few levels of that tone.
constexpr std::uint32_t kBackdropLight = 0xF4F5F7;
constexpr std::uint32_t kBackdropShade = 0xE3E6EA;

bool Backdrops(const std::string& out) {
    bool ok = true;
    {
        // The command editor: light at the top-left corner, shaded toward
        // the bottom-right one.
        Canvas c(128, 128);
        for (int v = 0; v < 128; ++v)
            for (int h = 0; h < 128; ++h) c.Pixel(h, v, Mix(kBackdropLight, kBackdropShade, (h + v) / 254.0));
        ok &= c.Save(out, "TeskBackdrop0.pct");
    }
    {
        // The palette, tall and narrow: light at the top, shaded at the
        // bottom, a touch lighter in the middle column.
        Canvas c(64, 256);
        for (int v = 0; v < 256; ++v)
            for (int h = 0; h < 64; ++h) {
                const double across = (h < 32 ? 31 - h : h - 32) / 31.0;
                c.Pixel(h, v, Mix(kBackdropLight, kBackdropShade, 0.8 * v / 255.0 + 0.2 * across));
            }
        ok &= c.Save(out, "TeskBackdrop1.pct");
    }
    return ok;
}

// The screen thumbnails' frame: 4-pixel slices, the plain frame on the
// left half, the selection's on the right; a 3-pixel band next to the
// thumbnail, key colour outside it and in the unused centre.
bool ThumbFrame(const std::string& out) {
    constexpr int kSlice = 4;
    Canvas c(6 * kSlice, 3 * kSlice);
    for (int half = 0; half < 2; ++half) {
        const int x0 = half * 3 * kSlice;
        for (int v = 1; v < 3 * kSlice - 1; ++v)
            for (int h = 1; h < 3 * kSlice - 1; ++h) {
                const bool centre = h >= kSlice && h < 2 * kSlice && v >= kSlice && v < 2 * kSlice;
                if (!centre) c.Pixel(x0 + h, v, half ? kAccent : kBorder);
            }
    }
    return c.Save(out, "TeskThumbFrame.pct");
}

constexpr const char* kUsage =
    "usage: lv6-make-interface-pictures FOLDER\n"
    "Draws the player's interface pictures again, as PNG files into FOLDER, which\n"
    "must be there. The project keeps them in player/data/Modules/Interface,\n"
    "which the build copies into Modules beside the player. The pictures replace\n"
    "the old ones together: a failure or a stop (Ctrl-C) replaces none.\n";

}  // namespace

int main(int argc, char** argv) {
    lv6tools::TakeStops();
    std::vector<std::string> operands;
    if (const auto status = lv6tools::ReadToolArguments(argc, argv, kUsage, 1, operands)) return *status;
    const std::string out = operands[0];
    std::error_code error;
    if (!std::filesystem::is_directory(out, error)) {
        std::fprintf(stderr, "%s: %s is no folder\n", argv[0], out.c_str());
        return 1;
    }
    lv6tools::FileSet pictures;
    g_pictures = &pictures;
    // A failure or a stop replaces nothing.
    bool ok = CheckBoxes(out);
    ok &= RadioButtons(out);
    ok &= PopupMenu(out);
    ok &= PushButton(out);
    ok &= PictureControls(out);
    ok &= Triangles(out);
    ok &= Slider(out);
    ok &= SectionPictures(out);
    ok &= IconSheet(out);
    ok &= Patterns(out);
    ok &= Theme(out);
    ok &= MediaPictures(out);
    ok &= ScrollBars(out);
    ok &= TabStrip(out);
    ok &= Rulers(out);
    ok &= Backdrops(out);
    ok &= ThumbFrame(out);
    std::string why;
    if (ok && pictures.Commit(why)) {
        std::printf("wrote the pictures into %s\n", out.c_str());
        return 0;
    }
    if (why.empty()) why = std::string(lv6tools::StopHeard() ? "stopped: " : "") + "no file of " + out + " was replaced";
    std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
    return 1;
}
