/*
 * Reads the simulator's arguments in one pass from left to right and derives each board's arm
 * parameters from the result. ParseSimOptions hands numbers and compound values to small parsers
 * that accept a text only as a whole, and the first mistake ends the pass with a reason in error.
 * What depends on several options together, the clash of --can with --log and the default board,
 * is settled after the loop. SimArmParams carries over the sensor step and the flicker alone; load
 * and plane stay in SimOptions for the caller to put on the arm.
 */
#include "bench/sim/sim_options.h"

#include <charconv>
#include <set>

namespace sim {
namespace {

// Accepts a decimal number that fills the whole text and fits an int. A leading minus is read, but
// a plus sign or a space is refused. On failure value may already have changed: "12a" stores 12
// and then returns false, so callers must not use it.
bool ToInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && !text.empty();
}

// "3:7" gives board 3 on port 7 with generation 1, and "3:7:0" the same with generation 0. The
// spec is filled in as the parts are read, so it is meaningful only when the result is true.
bool ParseBoard(const std::string& text, SimBoardSpec& spec) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, so that "3::1" fails on its middle part instead of passing as "3:1",
    // and "3:7:" fails instead of taking the default generation.
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    if (!ToInt(parts[0], spec.board) || !ToInt(parts[1], spec.comPort)) return false;
    spec.generation = 1;
    if (parts.size() == 3 && !ToInt(parts[2], spec.generation)) return false;
    return spec.board >= 1 && spec.board <= 8 && spec.comPort >= 1 && spec.comPort <= 1000 &&
           (spec.generation == 0 || spec.generation == 1);
}

// STEPS[:SEED]
bool ParseFlicker(const std::string& text, int& steps, unsigned& seed) {
    const size_t colon = text.find(':');
    // Without a colon the length is npos, which takes the whole text as the number of steps.
    if (!ToInt(text.substr(0, colon), steps) || steps < 0 || steps > 4) return false;
    // The seed is left as it was: the default, or the one an earlier --flicker gave. "--flicker
    // 2:9 --flicker 3" ends with 3 steps and seed 9.
    if (colon == std::string::npos) return true;
    // Read as a signed number so that a negative seed can be told and refused before the
    // conversion to unsigned.
    int s = 0;
    if (!ToInt(text.substr(colon + 1), s) || s < 0) return false;
    seed = static_cast<unsigned>(s);
    return true;
}

}  // namespace

const char* SimUsage() {
    return "usage: kordax-sim [--board BOARD:COMPORT[:GENERATION]]... [--paced] [--load N] "
           "[--horizontal] [--sensor-step N] [--flicker N[:SEED]] [--log FILE] [--can [--can-selector N]] "
           "[-- COMMAND ARGS...]";
}

ArmParams SimArmParams(const SimOptions& options, int board) {
    ArmParams p;
    p.sensorStepPoints = options.sensorStep;
    p.flickerSteps = options.flicker;
    // The shift leaves the low eight bits to the board number, so with boards 1 to 8 no two pairs
    // of seed and board give the same value: seed 1 gives board 2 the value 258 and board 3 the
    // value 259, seed 2 gives board 2 the value 514. Widening before the shift keeps the top bits
    // of a large seed.
    p.flickerSeed = (static_cast<std::uint64_t>(options.flickerSeed) << 8) + static_cast<std::uint64_t>(board);
    return p;
}

const char* SimHelp() {
    return "usage: kordax-sim [--board BOARD:COMPORT[:GENERATION]]... [--paced] [--load N] "
           "[--horizontal] [--sensor-step N] [--flicker N[:SEED]] [--log FILE] [--can [--can-selector N]]\n"
           "       [-- COMMAND ARGS...]\n"
           "Serves simulated axis boards of the Kordax bench, each with its arm, on\n"
           "pseudo-terminals, and prints each board's device. With -- COMMAND it starts\n"
           "the command with KORDAX_COM<n> set for each port and serves until the command\n"
           "has ended; without one, until it is stopped (Ctrl-C).\n"
           "  --board B:P[:G]   board B (1-8) on COM port P (1-1000), generation G (0 or 1,\n"
           "                    default 1); each board and port once; default 1:2\n"
           "  --paced           bytes at the pace of a 19200-baud line\n"
           "  --load N          0 to 3 masses of 650 g on each arm\n"
           "  --horizontal      the arms in the horizontal plane (vertical by default)\n"
           "  --sensor-step N   the angle sensor reads in steps of N points (1-256,\n"
           "                    default 1)\n"
           "  --flicker N[:S]   the reading each board answers wavers by up to N steps\n"
           "                    either way (0-4, default 0), drawn from seed S (default 1)\n"
           "  --log FILE        writes the orders each board took when it ends\n"
           "  --can             the boards on a simulated CAN bus, served to the command\n"
           "                    on the socket KORDAX_CAN names; --can-selector N sets the\n"
           "                    card's selector\n"
           "  -h, --help        shows this text\n"
           "While it runs, it reads orders on its standard input: charge N, horizontal,\n"
           "vertical; ? lists them.";
}

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    std::set<int> boards, ports;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Everything after the "--" goes to the command untouched, even words that are options
            // here, such as --help.
            o.command.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            if (o.command.empty()) {
                error = "no command after --";
                return std::nullopt;
            }
            break;
        }
        if (a == "-h" || a == "--help") {
            // A fresh object, so options read before the -h are dropped. Its board list is empty,
            // since the default board is added only at the end of a full pass.
            SimOptions help;
            help.help = true;
            return help;
        }
        if (a == "--paced") {
            o.paced = true;
        } else if (a == "--horizontal") {
            o.horizontal = true;
        } else if (a == "--log") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--log takes a file name";
                return std::nullopt;
            }
            o.log = args[++i];
        } else if (a == "--can") {
            o.can = true;
        } else if (a == "--can-selector") {
            // The bound is tested before args[i + 1] is read, and the ++i further down steps over
            // the value so that the loop does not take it for an option. The other options with a
            // value work the same way.
            if (i + 1 >= args.size() || !ToInt(args[i + 1], o.canSelector) || o.canSelector < 0) {
                error = "--can-selector takes a card selector (0-5 ports, 10-13 memory)";
                return std::nullopt;
            }
            ++i;
        } else if (a == "--load") {
            if (i + 1 >= args.size() || !ToInt(args[i + 1], o.load) || o.load < 0 || o.load > 3) {
                error = "--load takes 0 to 3 masses";
                return std::nullopt;
            }
            ++i;
        } else if (a == "--sensor-step") {
            if (i + 1 >= args.size() || !ToInt(args[i + 1], o.sensorStep) || o.sensorStep < 1 || o.sensorStep > 256) {
                error = "--sensor-step takes 1 to 256 points";
                return std::nullopt;
            }
            ++i;
        } else if (a == "--flicker") {
            if (i + 1 >= args.size() || !ParseFlicker(args[i + 1], o.flicker, o.flickerSeed)) {
                error = "--flicker takes 0 to 4 steps, and a seed after a colon";
                return std::nullopt;
            }
            ++i;
        } else if (a == "--board") {
            SimBoardSpec spec;
            if (i + 1 >= args.size() || !ParseBoard(args[i + 1], spec)) {
                error = "--board takes BOARD:COMPORT[:GENERATION], board 1-8, port 1-1000, generation 0 or 1";
                return std::nullopt;
            }
            // The sets span all --board arguments, and insert reports false for a number already
            // there. "--board 1:2 --board 3:2" is refused for its port although the boards differ.
            if (!boards.insert(spec.board).second || !ports.insert(spec.comPort).second) {
                error = "each board and each port once";
                return std::nullopt;
            }
            o.boards.push_back(spec);
            ++i;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    // Tested after the loop so that the two options clash in either order.
    if (o.can && !o.log.empty()) {
        error = "--log records the serial lines, not the CAN bus";
        return std::nullopt;
    }
    // Added last, so that a --board on the command line replaces the default board instead of
    // joining it.
    if (o.boards.empty()) o.boards.push_back(SimBoardSpec{});
    return o;
}

}  // namespace sim
