#pragma once
// A save's question as a tour saw it on the screen (support/bench/
// question_on_screen.h writes <name>.png and <name>.txt), read back and
// checked: the text the box shows, readable, a line of ink at least for
// each line of text, both answers on their buttons, "Non" the one Return
// presses.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/screen_picture.h"

namespace testsupport {

struct ScreenQuestion {
    Box label{};
    std::map<std::string, Box> buttons;
    std::string defaultButton;
    std::string text;
};

inline ScreenQuestion ReadScreenQuestion(const std::string& file) {
    ScreenQuestion q;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line) && line != "--";) {
        std::istringstream fields(line);
        std::string what;
        Box b{};
        int isDefault = 0;
        fields >> what;
        if (what != "label") fields >> isDefault;
        fields >> b.x >> b.y >> b.w >> b.h;
        if (what == "label") {
            q.label = b;
        } else {
            q.buttons[what] = b;
            if (isDefault) q.defaultButton = what;
        }
    }
    std::stringstream rest;
    rest << in.rdbuf();
    q.text = rest.str();
    return q;
}

// Runs of rows of the box that hold ink: its lines of text.
inline int InkBands(const ScreenPicture& p, const Box& b) {
    int bands = 0;
    bool inBand = false;
    for (int y = b.y; y < b.y + b.h; ++y) {
        const bool ink = p.Ink(Box{b.x, y, b.w, 1}) > 0;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

// The question saved as `name` (.png and .txt) shows `text`.
inline void ExpectScreenQuestion(const std::string& name, const std::string& text) {
    const ScreenQuestion q = ReadScreenQuestion(name + ".txt");
    EXPECT_EQ(q.text, text);
    ASSERT_EQ(q.buttons.count("Oui"), 1u);
    ASSERT_EQ(q.buttons.count("Non"), 1u);
    EXPECT_EQ(q.defaultButton, "Non");
    const ScreenPicture box(name + ".png");
    ASSERT_TRUE(box.Loaded());
    EXPECT_GE(box.Ink(q.label), 300);
    EXPECT_GE(box.TextContrast(q.label), 4.5);
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    EXPECT_GE(InkBands(box, q.label), lines) << "each line of the question on its line";
    for (const char* button : {"Oui", "Non"}) EXPECT_GE(box.Ink(q.buttons.at(button)), 20) << button;
    // The default button's frame in the style's highlight.
    auto blue = [](QRgb c) { return qBlue(c) > qRed(c) + 40; };
    EXPECT_GE(box.Count(q.buttons.at("Non"), blue), 40);
    EXPECT_LE(box.Count(q.buttons.at("Oui"), blue), 4);
}

}  // namespace testsupport
