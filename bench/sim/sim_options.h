#pragma once
// The command line of the simulator program:
//   kordax-sim [--board BOARD:COMPORT[:GENERATION]]... [--paced] [--load N]
//              [--horizontal] [--sensor-step N] [--flicker N[:SEED]]
//              [--log FILE] [--can [--can-selector N]] [-- COMMAND ARGS...]
//   kordax-sim -h | --help
// With --can the boards hang on a simulated CAN bus (their COM ports are not
// used) and the card is served on a Unix-domain socket named by KORDAX_CAN.

#include <optional>
#include <string>
#include <vector>

#include "bench/sim/arm_model.h"

namespace sim {

struct SimBoardSpec {
    int board = 1;       // 1 to 8, as the bench numbers it
    int comPort = 2;     // the COM port the bench opens for it
    int generation = 1;  // 0 or 1
};

struct SimOptions {
    std::vector<SimBoardSpec> boards;  // board 1, generation 1, on COM2 when none is given
    bool paced = false;
    int load = 0;             // masses on every arm, 0 to 3
    bool horizontal = false;  // arms swing in a horizontal plane
    int sensorStep = 1;       // points a sensor reading moves by, 1 to 256
    int flicker = 0;          // steps a reading wavers by either way, 0 to 4
    unsigned flickerSeed = 1;
    std::string log;          // file that receives the orders each board took, at the end
    bool can = false;
    int canSelector = 0;      // the card's address as the board table selects it
    std::vector<std::string> command;  // run with the ports set, then stop
    bool help = false;                 // -h or --help: the usage, nothing served
};

// Parses the arguments that follow the program name; on a mistake, nothing
// and a one-line reason. "-h" or "--help" before the command, and before
// any mistake, asks for the usage alone.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);
// The arm of board `board` as the options build it; every board's sensor
// flickers with a seed of its own.
ArmParams SimArmParams(const SimOptions& options, int board);
// The usage line; SimHelp() is it with what each option does.
const char* SimUsage();
const char* SimHelp();

}  // namespace sim
