// player_scenario_host_tour <library> <output folder> <name> <scenario> <xml flag> [<name> <scenario> <xml flag>]...
// A host of the player library in a real window on a virtual X display:
// it loads the library at run time, and for each scenario has it loaded by
// the easy loading entry point (plain, or XML with the flag 1), prepares
// the run, shows a window of the document's size, starts the run in it,
// idles it until the window shows the scene and has come to rest (within a
// generous deadline) and saves the screen (<name>.png) with where the
// window's content lies (<name>.txt: left top), then ends the run. Exits 0
// when every scenario loaded and every picture was saved.

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "player/shell/player_interface.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "support/player/tour_support.h"

namespace scenario_host_tour_main {
namespace {

struct Library {
    decltype(&C_Player_EasyFileLoading) easyFileLoading = nullptr;
    decltype(&C_Player_EasyPrepare) easyPrepare = nullptr;
    decltype(&C_Player_EasyInitialise) easyInitialise = nullptr;
    decltype(&C_Player_EasyTerminate) easyTerminate = nullptr;
    decltype(&C_Player_Idle) idle = nullptr;
    decltype(&C_Event_Update) update = nullptr;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out) std::fprintf(stderr, "no entry point %s\n", name);
    return out != nullptr;
}

// The host's window: it shows the port the engine draws into.
class SceneWidget : public QWidget {
public:
    explicit SceneWidget(const tbx::GrafPort& port) : port_(port) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const tbx::PixMap* p = port_.pixMap;
        if (!p || !p->baseAddr) return;
        const QImage image(p->baseAddr, p->width, p->height, p->rowBytes, QImage::Format_RGB32);
        QPainter(this).drawImage(0, 0, image);
    }

private:
    const tbx::GrafPort& port_;
};

bool Play(const Library& lib, const std::string& out, const std::string& name, const std::string& path, bool xml) {
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) {
        std::fprintf(stderr, "%s: no such file\n", path.c_str());
        return false;
    }
    if (lib.easyFileLoading(&spec, xml ? 1 : 0, 0) != 1) {
        std::fprintf(stderr, "%s: not loaded\n", name.c_str());
        return false;
    }
    tbx::Rect size{};
    lib.easyPrepare(&size);
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: empty document\n", name.c_str());
        return false;
    }
    tbx::GrafPort port(tbx::MakeRect(0, 0, width, height), true);
    if (!tbx::AttachPortPixels(&port, 32)) return false;
    SceneWidget window(port);
    window.setWindowTitle(QString::fromStdString(name));
    window.setFixedSize(width, height);
    window.move(40, 40);
    window.show();
    int nativeWindow = 0;
    lib.easyInitialise(&port, tbx::GetPortHDC(&port), &nativeWindow, nullptr, 0);

    lv6::EventRecord nullEvent;
    QElapsedTimer since;
    since.start();
    bool saved = false;
    lv6test::ScreenRest rest;
    while (since.elapsed() < lv6test::kTourStateDeadlineMs && !saved) {
        QCoreApplication::processEvents();
        lib.idle(&nullEvent, nullptr);
        const tbx::Rect all = tbx::MakeRect(0, 0, width, height);
        lib.update(&all);
        window.update();
        QThread::msleep(15);
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        if (!lv6test::ScreenShowsContentIn(origin.x(), origin.y(), origin.x() + width, origin.y() + height) ||
            !rest.Settled(origin.x(), origin.y(), origin.x() + width, origin.y() + height))
            continue;
        saved = lv6test::SaveScreenPicture(out + "/" + name + ".png");
        std::ofstream(out + "/" + name + ".txt", std::ios::trunc) << origin.x() << " " << origin.y() << "\n";
    }
    lib.easyTerminate();
    window.hide();
    QCoreApplication::processEvents();
    if (!saved) std::fprintf(stderr, "%s: no picture\n", name.c_str());
    return saved;
}

}  // namespace
}  // namespace scenario_host_tour_main

int main(int argc, char** argv) {
    using namespace scenario_host_tour_main;
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: player_scenario_host_tour <library> <output folder> <name> <scenario> <xml flag>...\n");
        return 2;
    }
    QApplication app(argc, argv);
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "dlopen %s: %s\n", argv[1], dlerror());
        return 1;
    }
    Library lib;
    if (!Bind(handle, "C_Player_EasyFileLoading", lib.easyFileLoading) ||
        !Bind(handle, "C_Player_EasyPrepare", lib.easyPrepare) ||
        !Bind(handle, "C_Player_EasyInitialise", lib.easyInitialise) ||
        !Bind(handle, "C_Player_EasyTerminate", lib.easyTerminate) || !Bind(handle, "C_Player_Idle", lib.idle) ||
        !Bind(handle, "C_Event_Update", lib.update))
        return 1;
    const std::string out = argv[2];
    int played = 0;
    for (int i = 3; i + 2 < argc; i += 3)
        if (Play(lib, out, argv[i], argv[i + 1], std::atoi(argv[i + 2]) != 0)) ++played;
    const int wanted = (argc - 3) / 3;
    std::printf("played %d of %d\n", played, wanted);
    return played == wanted ? 0 : 1;
}
