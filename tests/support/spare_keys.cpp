/*
 * Reads the X server's keyboard map once, picks out the keysyms that the key words need and the
 * map lacks, and binds them from the highest keycode downwards. The search for spare keys works on
 * that first copy of the map, so moving on after each binding is what keeps a key from being taken
 * twice.
 */
#include "support/spare_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sstream>

namespace testsupport {
namespace {

// The keysyms the words name, each once, those no key names left out.
std::vector<KeySym> NamedKeysyms(const std::vector<std::string>& keyWords) {
    std::vector<KeySym> out;
    for (const std::string& words : keyWords) {
        std::istringstream in(words);
        std::string word;
        while (in >> word) {
            if (word.empty() || word[0] == '-') continue;
            std::istringstream chord(word);
            std::string part;
            while (std::getline(chord, part, '+')) {
                const KeySym sym = XStringToKeysym(part.c_str());
                // The modifier word ctrl is no keysym name, so "ctrl+eacute" yields eacute alone.
                if (sym == NoSymbol) continue;
                bool seen = false;
                for (const KeySym s : out) seen = seen || s == sym;
                if (!seen) out.push_back(sym);
            }
        }
    }
    return out;
}

}  // namespace

bool PutOnSpareKeys(const std::vector<std::string>& keyWords) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
    bool ok = map != nullptr;
    // The map is one flat array with `per` entries for each keycode: with low 8 and per 7, level 1
    // of keycode 10 is entry 15.
    const auto given = [&](int code, KeySym sym) {
        for (int level = 0; level < per; ++level) {
            if (map[(code - low) * per + level] == sym) return true;
        }
        return false;
    };
    const auto spare = [&](int code) {
        for (int level = 0; level < per; ++level) {
            if (map[(code - low) * per + level] != NoSymbol) return false;
        }
        return true;
    };
    int next = high;
    for (const KeySym sym : ok ? NamedKeysyms(keyWords) : std::vector<KeySym>{}) {
        bool onMap = false;
        for (int code = low; code <= high && !onMap; ++code) onMap = given(code, sym);
        if (onMap) continue;
        while (next >= low && !spare(next)) --next;
        if (next < low) {
            ok = false;
            break;
        }
        // A symbol without case comes back from XConvertCase as both lower and upper, so the key
        // gives it with or without Shift.
        KeySym lower = sym, upper = sym;
        XConvertCase(sym, &lower, &upper);
        KeySym both[2] = {lower, upper};
        XChangeKeyboardMapping(display, next, 2, both, 1);
        --next;
    }
    if (map) XFree(map);
    // Waits until the server has handled the queued bindings, so they are in place on return.
    XSync(display, False);
    // Left open until the program ends: a server whose last client leaves
    // starts again from its own map, without the keys bound here.
    return ok;
}

}  // namespace testsupport
