#pragma once
// The description of a presentation: a UTF-8 text file, one line per item,
// a keyword then its value, "#" starting a comment line and a line that
// starts with a blank continuing the line before it:
//
//   scenario Dezuravo_KORDAX      the name of the .lvp file (once)
//   screen   Accueil              a new screen, by its name
//   title    Le banc KORDAX       its title, in the band at the top
//   subtitle ...                  under the title (optional)
//   drawing  arm                  arm, boards, response, loop, desk or none
//   text     ...                  a paragraph
//   bullet   ...                  a paragraph with a bullet
//   step     ...                  a paragraph numbered 1, 2... in its
//                                 screen, as the desk drawing numbers
//                                 its places
//
// Texts are kept in Windows-1252, as the player draws and stores them; the
// blank before ; : ! ? % and » and after « becomes a non-breaking space.

#include <string>
#include <string_view>
#include <vector>

namespace lv6present {

enum class Drawing { None, Arm, Boards, Response, Loop, Desk };

enum class Mark { None, Bullet, Step };

struct Paragraph {
    Mark mark = Mark::None;
    std::string text;  // Windows-1252
};

struct ScreenDescription {
    std::string name;  // Windows-1252, at most kMaxScreenNameLength bytes
    std::string title;
    std::string subtitle;
    Drawing drawing = Drawing::None;
    std::vector<Paragraph> paragraphs;
};

struct PresentationDescription {
    std::string scenario;  // file name without ".lvp"
    std::vector<ScreenDescription> screens;
};

// A screen record's name field holds 21 characters.
inline constexpr std::size_t kMaxScreenNameLength = 21;
inline constexpr std::size_t kMaxScreens = 30;

// False with "line N: why" in `error` when the text is not a valid
// description.
bool ParseDescription(std::string_view text, PresentationDescription& out, std::string& error);
// The same from a file.
bool ReadDescription(const std::string& path, PresentationDescription& out, std::string& error);

// UTF-8 to Windows-1252 with the French non-breaking spaces; false when a
// character has no Windows-1252 byte.
bool FrenchText(std::string_view utf8, std::string& out);

}  // namespace lv6present
