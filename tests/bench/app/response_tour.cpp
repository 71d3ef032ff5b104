// bench_tour response <panel folder> <output folder> <work folder>: a person on
// the simulated bench (run under kordax-sim), in real windows: connect, servo
// defaults, the measurement menu, the response window, a 30° step with the
// command, current and axis speed recorded, its graph and analysis, the
// curve saved over a teacher's curve and table under its name typed in
// capitals ("Non" to the question first, then "Oui"), a trapezoid, a
// sinusoid, and a step recorded too short for the arm to settle. Each
// window is saved as a picture, each question as the screen shows it
// (response_overwrite_non.png and .txt, then _oui), and what each answer
// left of the teacher's files, with the files then in the folder
// (response_overwrite.txt). Exits 0 when the step was recorded over its
// whole duration, gave its figures and was saved, the teacher's files kept
// on "Non" and both replaced on "Oui", and the short one's analysis said it
// had not settled and gave no overshoot or response time.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/curve_files.h"
#include "bench/app/program_start.h"
#include "bench/app/response_record.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/question_on_screen.h"
#include "support/bench/tour.h"

namespace response_tour {

namespace uisim = rte::ui::sim;

int Run(int argc, char** argv) {
    // On the arm's own time: the curves and their analysis are figures of
    // time, which a loaded machine must not compress.
    if (!testsupport::StartTour(argc, argv, "bench_tour response", testsupport::TourTime::kArm)) return 2;
    const std::string out = argv[2];
    // The program's folder as the build lays it out: the curve folder and
    // the response window's picture.
    std::filesystem::create_directory("RazIra");
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(argv[1]) / ".." / "data" / "VobFondDyn.jpg", "VobFondDyn.jpg", ec);
    // The teacher's reference curve and its table, in the case they were
    // written in.
    const std::string saved = std::filesystem::absolute("RazIra/echelon30.dyn").string();
    const std::string table = std::filesystem::absolute("RazIra/echelon30.txt").string();
    const std::string teachersCurve(65168, '\x5a'), teachersTable = "the teacher's table\r\n";
    std::ofstream(saved, std::ios::binary) << teachersCurve;
    std::ofstream(table, std::ios::binary) << teachersTable;
    testsupport::QuestionOnScreen user(out + "/response_overwrite", {saved, table});
    user.SetWatchdog(4000000, 60.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once the panel shows (and is the one the user works in), saves the
    // picture of `target` (0: that panel; -1: the response window under a
    // dialog).
    auto save = [&](const char* resource, int number, const std::string& file, int target = 0) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] {
            const int p = testsupport::ShownPanel(resource, number);
            if (!p) return 0;
            if (target == -1) return uisim::FindPanel("FenDyn.uir", 2);
            return target ? target : p;
        }, failed);
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    // Connect on COM2, then the servo defaults (closed loop).
    testsupport::ConnectAndServo(user);

    // Measurement menu, response window.
    user.Press("FKdx.uir", 6, 3);
    user.Press("FKdx.uir", 15, 4);
    save("FenDyn.uir", 2, "response_window.png");
    // Command, current and axis speed recorded too; 1.5 s; a 30° step.
    user.Enter("FenDyn.uir", 2, 18, 1);
    user.Enter("FenDyn.uir", 2, 19, 1);
    user.Enter("FenDyn.uir", 2, 20, 1);
    user.Enter("FenDyn.uir", 2, 13, 1500);
    user.Enter("FenDyn.uir", 2, 10, 30.0);
    save("FenDyn.uir", 2, "response_window_set.png");
    user.Press("FenDyn.uir", 2, 3);
    save("FenDyn.uir", 3, "response_step_graph.png");
    user.Press("FenDyn.uir", 3, 6);
    save("FenDyn.uir", 3, "response_step_analysis.png");
    // The cursor moved to 300 ms by its index.
    user.Enter("FenDyn.uir", 3, 13, 30);
    save("FenDyn.uir", 3, "response_step_cursor.png");
    std::string analyse;
    int samples = 0, restarts = 0, lastMs = 0;
    waitFor("read the analysis", [&] {
        analyse = KorDynG.analyse();
        samples = KorDynG.echantillons();
        lastMs = samples > 0 ? KorDynG.temps(samples - 1) : 0;
        for (int i = 1; i < samples; ++i) restarts += KorDynG.temps(i) - KorDynG.temps(i - 1) != 10 ? 1 : 0;
        return true;
    });
    // Saved from the graph window, its name typed in capitals: the question
    // names the teacher's curve and table; "Non", then the same name again
    // and "Oui".
    const std::string typed = std::filesystem::absolute("RazIra/ECHELON30").string();
    user.ChooseFile(typed).AnswerOverwrite(false).ChooseFile(typed).AnswerOverwrite(true);
    user.Press("FenDyn.uir", 3, 7);
    user.Press("FenDyn.uir", 3, 2);

    // A trapezoid back (the amplitude changed sign), with the axis speed.
    user.Press("FenDyn.uir", 2, 5);
    save("FenDyn.uir", 3, "response_trapezoid_graph.png");
    user.Press("FenDyn.uir", 3, 6);
    save("FenDyn.uir", 3, "response_trapezoid_analysis.png");
    user.Press("FenDyn.uir", 3, 2);

    // A sinusoid of 10° around 45°, 800 ms, 2 periods, in 2 s.
    user.Enter("FenDyn.uir", 2, 13, 2000);
    user.Press("FenDyn.uir", 2, 4);
    user.Enter("FenDyn.uir", 1, 15, 45.0);
    user.Enter("FenDyn.uir", 1, 13, 10.0);
    user.Enter("FenDyn.uir", 1, 12, 800);
    user.Enter("FenDyn.uir", 1, 11, 2);
    save("FenDyn.uir", 1, "response_sinus_dialog.png", -1);
    user.Press("FenDyn.uir", 1, 3);
    save("FenDyn.uir", 3, "response_sinus_graph.png");
    user.Press("FenDyn.uir", 3, 2);

    // A step of 30° down recorded for 100 ms only: the arm is still moving
    // when the record ends, and a record this short cannot show it at rest
    // long enough, however late its readings come.
    user.Enter("FenDyn.uir", 2, 13, 100);
    user.Enter("FenDyn.uir", 2, 10, -30.0);
    user.Press("FenDyn.uir", 2, 3);
    user.Press("FenDyn.uir", 3, 6);
    save("FenDyn.uir", 3, "response_short_step_analysis.png");
    std::string court;
    int courtDepassement = -1, courtTemps = -1;
    waitFor("read the short step's analysis where it shows", [&] {
        GetCtrlVal(uisim::FindPanel("FenDyn.uir", 3), 39, &court);
        courtDepassement = KorDynG.depassement();
        courtTemps = KorDynG.tempsDepassement();
        return true;
    });
    user.Press("FenDyn.uir", 3, 2);

    user.Press("FenDyn.uir", 2, 2);
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    // At the first dialog and at the one "Non" gave back, the teacher's
    // files; after "Oui", the step and its table in their place.
    const std::vector<std::string> teachers{teachersCurve, teachersTable};
    const bool kept = user.seen.size() >= 2 && user.seen[0] == teachers && user.seen[1] == teachers;
    const std::string curveNow = testsupport::TourFileBytes(saved), tableNow = testsupport::TourFileBytes(table);
    const bool savedOk = curveNow.size() == 65168 && curveNow != teachersCurve &&
                         tableNow.rfind("     Temps", 0) == 0;
    std::ofstream overwrite(out + "/response_overwrite.txt");
    overwrite << "non: " << (kept ? "kept" : "changed") << "\n"
              << "oui: " << (savedOk ? "replaced" : "not replaced") << "\n"
              << "files:";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("RazIra")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) overwrite << " " << name;
    overwrite << "\n";
    std::printf("step: %d samples up to %d ms (%d schedule restarts), analysis:\n%s\nsaved %s: %d\n", samples,
                lastMs, restarts, analyse.c_str(), saved.c_str(), savedOk ? 1 : 0);
    // The short step: the message and the position error, no overshoot and
    // no response time.
    court = rte::Cp1252ToUtf8(court);
    const bool courtOk = court.rfind("Réponse non établie en fin d'enregistrement : allongez la durée.\n\n"
                                     "Ecart de position : ", 0) == 0 &&
                         court.find("dépassement") == std::string::npos &&
                         court.find("Temps de réponse") == std::string::npos && courtDepassement == 0 &&
                         courtTemps == 0;
    std::printf("short step analysis:\n%s\n", court.c_str());
    // The long step has come to rest: its figures are given.
    const bool figures = rte::Cp1252ToUtf8(analyse).rfind("1er dépassement", 0) == 0;
    // Recorded up to its end, within a late sample's gap: a loaded machine
    // costs samples, not time.
    const bool recorded = samples > 10 && lastMs >= 1200;
    return !failed && !user.failed && recorded && figures && kept && savedOk && courtOk ? 0 : 1;
}

}  // namespace response_tour
