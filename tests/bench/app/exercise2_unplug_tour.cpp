// bench_tour exercise2-unplug <panel folder> <output folder> <work folder>: a
// student on exercise 2 in real windows, on a simulator of the tour's own
// (board 1 on COM2): connect, servo defaults, the exercise up to its page
// 3, then the simulator ended by its pid and F1 typed twice. The page is
// saved as a picture before the loss and once the loss has been told.
// Prints every message shown and what F1 did; exits 0 when no response
// graph ever showed, the only messages were the loss told once (its error,
// then every axis absent), F1 was dimmed, and the exercise and the desk
// closed without a word more.

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/desk.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_graph.h"
#include "support/bench/exercise_tour.h"
#include "support/bench/message_dialog.h"
#include "support/bench/own_simulator.h"
#include "support/bench/tour.h"

namespace exercise2_unplug_tour {

namespace uisim = rte::ui::sim;

namespace {

// The student, who also notes whether a response graph ever shows and
// every message dialog that comes, whoever acknowledges it.
class WatchingStudent : public testsupport::PlacingStudent {
public:
    bool graphSeen = false;
    int messagesSeen = 0;

    void Idle() override {
        if (testsupport::ShownPanel("FenDyn.uir", kor_dyn_graphe::kPanneau)) graphSeen = true;
        const int m = testsupport::ShownPanel("FenGen.uir", 3);
        std::string title;
        if (m) GetCtrlAttribute(m, 4, ATTR_LABEL_TEXT, &title);
        if (m && (m != lastMessage_ || title != lastTitle_)) ++messagesSeen;
        lastMessage_ = m;
        lastTitle_ = title;
        PlacingStudent::Idle();
    }

private:
    int lastMessage_ = 0;
    std::string lastTitle_;
};

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour exercise2-unplug")) return 2;
    const std::string out = argv[2];
    const std::unique_ptr<testsupport::Process> sim = testsupport::StartOwnSimulator(KDX_SIM, 2);
    if (!sim) return 1;
    WatchingStudent user;
    user.SetWatchdog(4000000, 120.0);
    KdxEnregistrerCallbacks();
    bool failed = false;

    auto atRest = [](int page) { return testsupport::ExerciseAtRest(kdx_tp2::kPanneau, page); };

    testsupport::ConnectAndServo(user);
    testsupport::OpenExerciseOnPage(user, kdx_bureau::kExercice2, kdx_tp2::kPanneau, kdx_tp2::kSuivant, 3);
    testsupport::SaveWhenReady(user, out + "/exercise2_page3.png", [=] { return atRest(3); }, failed);
    user.Do("end the simulator", [&] {
        kill(sim->pid(), SIGTERM);
        return sim->Wait().has_value();
    });
    std::vector<testsupport::BenchMessage> messages;
    testsupport::AcknowledgeBenchMessage(user, messages);
    testsupport::AcknowledgeBenchMessage(user, messages);
    std::vector<uisim::Result> presses;
    user.Do("type F1 twice", [&] {
        const int w = atRest(3);
        if (!w) return false;
        for (int i = 0; i < 2; ++i) presses.push_back(uisim::PressShortcut(w, "F1"));
        return true;
    });
    testsupport::SaveWhenReady(user, out + "/exercise2_page3_lost.png", [=] { return atRest(3); }, failed);
    user.Press("FKdxTps.uir", kdx_tp2::kPanneau, kdx_tp2::kQuitter);
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);

    if (!testsupport::RunBenchProgram()) return 1;
    for (const testsupport::BenchMessage& m : messages) std::printf("message: %s | %s\n", m.title.c_str(), m.text.c_str());
    for (uisim::Result r : presses) std::printf("F1: %s\n", uisim::ToString(r));
    std::printf("messages seen: %d, graph seen: %d\n", user.messagesSeen, user.graphSeen ? 1 : 0);
    const bool toldOnce = messages.size() == 2 && messages[0].title.rfind("ERREUR KOR 30", 0) == 0 &&
                          messages[1].title == "COMMUNICATION CARTES KOR :" && user.messagesSeen == 2;
    const bool dimmed = presses.size() == 2 && presses[0] == uisim::Result::kDimmed &&
                        presses[1] == uisim::Result::kDimmed;
    return !failed && toldOnce && dimmed && !user.graphSeen ? 0 : 1;
}

}  // namespace exercise2_unplug_tour
