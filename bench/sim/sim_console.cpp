/*
 * Turns one typed line into a ConsoleOrder and carries that order out on an arm. Parsing touches
 * no arm: a blank line gives kind None, a bad one gives kind Invalid with a reason to show.
 * ApplyConsoleOrder then acts on the single arm it is given, so a caller with several arms applies
 * the same order to each. DescribeArmLoad reads the outcome back from the model, not from the
 * order.
 */
#include "bench/sim/sim_console.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace sim {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        // std::tolower is undefined for negative values other than EOF, so a byte above 127 must
        // go through unsigned char first.
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(w);
    }
    return words;
}

ConsoleOrder Invalid(std::string reason) {
    ConsoleOrder o;
    o.kind = ConsoleOrder::Kind::Invalid;
    o.reason = std::move(reason);
    return o;
}

}  // namespace

ConsoleOrder ParseConsoleLine(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    ConsoleOrder o;
    if (w.empty()) return o;
    if (w[0] == "charge") {
        // Stays -1 for a missing number, an extra word or unreadable text, so the one range check
        // below refuses them all. "charge 2x" stops at the x, p differs from end, and n goes back
        // to -1.
        int n = -1;
        if (w.size() == 2) {
            const char* end = w[1].data() + w[1].size();
            auto [p, ec] = std::from_chars(w[1].data(), end, n);
            if (ec != std::errc() || p != end) n = -1;
        }
        if (n < 0 || n > 3) return Invalid("charge takes 0 to 3 masses, e.g. \"charge 2\"");
        o.kind = ConsoleOrder::Kind::Load;
        o.masses = n;
        return o;
    }
    if (w.size() == 1 && w[0] == "horizontal") o.kind = ConsoleOrder::Kind::Horizontal;
    else if (w.size() == 1 && w[0] == "vertical") o.kind = ConsoleOrder::Kind::Vertical;
    else if (w.size() == 1 && (w[0] == "?" || w[0] == "help")) o.kind = ConsoleOrder::Kind::Help;
    else return Invalid("unknown order: " + line + " (? for help)");
    return o;
}

const char* ConsoleHelp() {
    return "charge N     N masses (0 to 3, 650 g each) on the arm\n"
           "horizontal   the bench laid flat: the arm swings in a horizontal plane\n"
           "vertical     the bench upright: the arm swings in a vertical plane\n"
           "?            this help\n";
}

void ApplyConsoleOrder(const ConsoleOrder& order, ArmModel& arm) {
    switch (order.kind) {
        case ConsoleOrder::Kind::Load: arm.SetLoad(order.masses); break;
        case ConsoleOrder::Kind::Horizontal: arm.SetVerticalPlane(false); break;
        case ConsoleOrder::Kind::Vertical: arm.SetVerticalPlane(true); break;
        default: break;
    }
}

std::string DescribeArmLoad(const ArmModel& arm) {
    // Rounded, because a product that lands just below a whole gram would lose one if truncated.
    const int grams = static_cast<int>(std::lround(arm.Load() * arm.Params().massKg * 1000.0));
    return "load " + std::to_string(arm.Load()) + (arm.Load() == 1 ? " mass (" : " masses (") + std::to_string(grams) +
           " g), " + (arm.VerticalPlane() ? "vertical" : "horizontal") + " plane";
}

}  // namespace sim
