// kordax-benchconf FOLDER: gives the program folder a board configuration
// for the bench as the simulator serves it (the bench defaults, board 1
// present on COM2) when the folder has none. An existing one is kept.

#include <cstdio>
#include <filesystem>

#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (SetDir(argv[1]) != 0) {
        std::fprintf(stderr, "kordax-benchconf: no folder %s\n", argv[1]);
        return 1;
    }
    if (std::filesystem::exists(kKdxFichierConf)) return 0;
    KdxInitConf();
    KorG.carte(1).setPresent(1);
    KorSauverConf(kKdxFichierConf);
    std::printf("kordax-benchconf: %s/%s written with board 1 present on COM%d\n", argv[1], kKdxFichierConf,
                KorG.carte(1).port());
    return std::filesystem::exists(kKdxFichierConf) ? 0 : 1;
}
