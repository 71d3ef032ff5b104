// The program's start and end: the welcome window, the first and later runs
// in a folder of their own, and the exit sequence on the wire.

#include "bench/app/program_start.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench/app/desk.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/link_setup_window.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/servo_params_window.h"
#include "bench/app/version_record.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/version_info.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/serial_tap.h"
#include "support/bench/damaged_files.h"
#include "bench/rte/startup.h"
#include "bench/rte/termination.h"
#include "bench/rte/version_resource.h"

namespace {

namespace uisim = rte::ui::sim;
namespace fs = std::filesystem;

// Serial ports that note, for each byte written once armed, whether both
// settings files had been written.
class ExitProbe : public testsupport::SerialTap {
public:
    struct Byte {
        std::uint8_t value;
        bool filesSaved;
    };
    using SerialTap::SerialTap;
    // From now on, files missing until the exit writes them.
    void Arm() {
        fs::remove(kKdxFichierConf);
        fs::remove(kKdxFichierParamDyn);
        armed_ = true;
    }
    std::vector<Byte> written;

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        if (armed_) {
            const bool saved = fs::exists(kKdxFichierConf) && fs::exists(kKdxFichierParamDyn);
            for (int i = 0; i < count; ++i) written.push_back({data[i], saved});
        }
        return inner.Write(data, count);
    }

private:
    bool armed_ = false;
};

class ProgramStart : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        KdxEnregistrerCallbacks();
        KorDynG = KorDynReponse();
        CinG = CinParam();
        KdxTitreG.clear();
        rte::ForgetVersionResources();
    }
    void TearDown() override {
        rte::ForgetVersionResources();
        DialogFixture::TearDown();
    }

    // At the desk: `look` runs once it shows, then the user quits it.
    void AtTheDesk(std::function<void()> look = {}) {
        user->Do("reach the desk", [this, look] {
            const int desk = uisim::FindPanel("FKdx.uir", 6);
            if (!desk || !uisim::PanelShown(desk)) return false;
            deskReached = true;
            if (look) look();
            return true;
        });
        user->Press("FKdx.uir", 6, 2);
    }

    // At the desk, the servo window: KP typed and validated (the message of
    // a save that fails read), then the desk quit (its message read too).
    void ValidateKpThenQuit(int kp, sim::SimBoard& board, int* kpInTheRun, int* kpOnTheBoard) {
        user->Do("reach the desk", [] {
            const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
            return desk && uisim::PanelShown(desk);
        });
        user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kAsservissement);
        user->Enter("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kKp, kp);
        user->Press("FKdx.uir", kdx_asser::kPanneau, kdx_asser::kValider);
        Acknowledge();
        user->Do("back at the desk", [&board, kpInTheRun, kpOnTheBoard] {
            const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
            if (!desk || uisim::FindPanel("FKdx.uir", kdx_asser::kPanneau) || uisim::TopPopup() != 0) return false;
            *kpInTheRun = KorG.carte(1).kp();
            *kpOnTheBoard = board.Kp();
            return true;
        });
        user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);
        Acknowledge();
    }

    // A new run on the teacher's files (KP 190, KI 2, the loop closed; 700 ms
    // responses) loads them without a word.
    void NextStartLoadsTheTeachersFiles() {
        KorRazTable();
        KorOublierReglagesRetenus();
        KorDynG = KorDynReponse();
        messages.clear();
        int kp = -1, ki = -1, loop = -1, duration = -1;
        AtTheDesk([&] {
            kp = KorG.carte(1).kp();
            ki = KorG.carte(1).ki();
            loop = KorG.carte(1).asservi();
            duration = KorDynG.duree();
        });
        KdxLancerBanc(0);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(kp, 190);
        EXPECT_EQ(ki, 2);
        EXPECT_EQ(loop, 1);
        EXPECT_EQ(duration, 700);
    }

    // The file the first run writes, built field by field at the offsets of
    // the board table: board 1 at 8 + 128.
    static std::vector<std::uint8_t> BenchDefaults() {
        std::vector<std::uint8_t> image(1164, 0);
        auto put = [&](std::size_t offset, std::int32_t v) { rte::PutLe32(&image[offset], v); };
        const std::size_t b = 8 + 128;
        const char name[] = "KORDAX";
        std::copy(name, name + 6, image.begin() + b);
        put(b + 12, 2);        // port
        put(b + 36, 2);        // servo parameter 1
        put(b + 40, 150);      // KP
        put(b + 56, 6);        // current limit
        put(b + 60, 3705);     // maximum speed
        put(b + 64, 19019);    // maximum acceleration
        put(b + 68, 5);        // lower soft limit
        put(b + 72, 4085);     // upper soft limit
        put(b + 76, 431);      // 16-bit tolerance
        put(b + 80, 43);       // 8-bit tolerance
        put(b + 108, 2470);    // points per radian
        put(1160, 1);          // generation
        return image;
    }

    // Replaces the file with these bytes.
    static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    bool deskReached = false;
};

TEST_F(ProgramStart, TheFirstRunWritesTheBenchDefaultsOpensNoPortAndSavesBothFilesAtExit) {
    sim_.AddBoard(2);
    std::vector<std::uint8_t> atDesk;
    bool settingsAtDesk = true;
    AtTheDesk([&] {
        atDesk = ReadFile(kKdxFichierConf);
        settingsAtDesk = fs::exists(kKdxFichierParamDyn);
    });
    KdxLancerBanc(0);

    EXPECT_TRUE(deskReached);
    EXPECT_EQ(atDesk, BenchDefaults());
    EXPECT_FALSE(settingsAtDesk);
    EXPECT_TRUE(messages.empty());   // nothing to report: no board present
    EXPECT_EQ(sim_.OpenCount(2), 0);
    EXPECT_TRUE(Wire(2).empty());
    // The settings defaults and the kinematics defaults were set.
    EXPECT_EQ(KorDynG.duree(), 1000);
    EXPECT_DOUBLE_EQ(CinG.echelle, 1.4);
    EXPECT_EQ(CinG.axes, 1);
    // Both files at exit. The table as it is then: loading the (no) boards
    // ended with power on for all, noted in record 0.
    auto atExit = BenchDefaults();
    rte::PutLe32(&atExit[8 + 112], 1);
    EXPECT_EQ(ReadFile(kKdxFichierConf), atExit);
    const auto settings = ReadFile(kKdxFichierParamDyn);
    ASSERT_EQ(settings.size(), 216u);
    EXPECT_EQ(rte::GetLe32(&settings[164]), 1000);        // duration
    EXPECT_EQ(rte::GetLe32(&settings[20 * 2 + 8]), 0x008000);  // colour of the position
    EXPECT_EQ(rte::GetLe32(&settings[196]), 5);           // sinusoid periods
    EXPECT_EQ(GetWaitCursorState(), 0);
}

TEST_F(ProgramStart, ASecondRunRewritesNothingBeforeTheDeskAndLoadsTheBoard) {
    KdxInitConf();
    KorRazTable();
    auto image = ReadFile(kKdxFichierConf);
    rte::PutLe32(&image[8 + 128 + 16], 1);   // board 1 present
    WriteFile(kKdxFichierConf, image);
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(kKdxFichierConf, stamp);
    sim::SimBoard& board = sim_.AddBoard(2);

    bool untouched = false, portOpen = false, powered = false;
    AtTheDesk([&] {
        untouched = fs::last_write_time(kKdxFichierConf) == stamp && ReadFile(kKdxFichierConf) == image;
        portOpen = rte::ComPortIsOpen(2);
        powered = board.Powered();
    });
    KdxLancerBanc(0);

    EXPECT_TRUE(untouched);
    EXPECT_TRUE(portOpen);
    EXPECT_TRUE(powered);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KorG.carte(1).nom(), "KORDAX");
    EXPECT_EQ(KorG.carte(1).kp(), 150);
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    EXPECT_FALSE(board.Powered());
}

TEST_F(ProgramStart, TheExitSavesBothFilesThenStopsAndCutsThePowerThenClosesTheLink) {
    KdxInitConf();
    KorRazTable();
    auto image = ReadFile(kKdxFichierConf);
    rte::PutLe32(&image[8 + 128 + 16], 1);
    WriteFile(kKdxFichierConf, image);
    sim_.AddBoard(2);
    ExitProbe probe(sim_);
    rte::SetSerialProvider(&probe);

    AtTheDesk([&] { probe.Arm(); });
    KdxLancerBanc(0);

    // Until the desk closes it only asks the position; once both files are
    // saved, the stop and the power cut.
    std::vector<std::uint8_t> beforeSave, afterSave;
    for (const auto& b : probe.written) (b.filesSaved ? afterSave : beforeSave).push_back(b.value);
    EXPECT_EQ(afterSave, (std::vector<std::uint8_t>{'E', 0, 'K'}));
    for (std::uint8_t b : beforeSave) EXPECT_EQ(b, 'C');
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    EXPECT_EQ(ReadFile(kKdxFichierConf).size(), 1164u);
    rte::SetSerialProvider(&sim_);
}

// ---- A stop from outside during an acquisition, the board silent from then
// on: the arm is told to stop before anything else of the exit, the settings
// are saved after that and before the power cut, and the whole exit takes
// less than a second of the engine's clock. In a process of its own, as the
// stop ends it; the process says what it saw on its error output.

namespace stop_in_acquisition {

std::string gFolder;
double gRequestedAt = -1;
std::string gAfter;  // bytes written since the request, in hex
bool gSavedAtStop = true, gSavedAtPowerCut = false;

bool SettingsSaved() { return fs::exists(kKdxFichierConf) && fs::exists(kKdxFichierParamDyn); }

// Takes note of what the program writes once the request has come.
class Probe : public testsupport::SerialTap {
public:
    using SerialTap::SerialTap;

protected:
    int Write(rte::SerialDevice& inner, const std::uint8_t* data, int count) override {
        for (int i = 0; rte::TerminationRequested() && i < count; ++i) {
            if (data[i] == 'E' && gAfter.empty()) gSavedAtStop = SettingsSaved();
            if (data[i] == 'K') gSavedAtPowerCut = SettingsSaved();
            char hex[4];
            std::snprintf(hex, sizeof hex, gAfter.empty() ? "%02X" : " %02X", data[i]);
            gAfter += hex;
        }
        return inner.Write(data, count);
    }
};

void EndAndReport() {
    KdxFinSurDemande();
    const double took = Timer() - gRequestedAt;
    std::fprintf(stderr,
                 "orders after the stop: %s; settings saved after the stop order: %s, before the power cut: %s; "
                 "within a second: %s (%.3f s)\n",
                 gAfter.c_str(), gSavedAtStop ? "no" : "yes", gSavedAtPowerCut ? "yes" : "no",
                 took < 1.0 ? "yes" : "no", took);
    // Nothing unwinds after the routine: the process's folder goes here.
    std::error_code ignored;
    fs::remove_all(gFolder, ignored);
}

}  // namespace stop_in_acquisition

TEST_F(ProgramStart, AStopDuringAnAcquisitionStopsTheArmFirstAndEndsWithinASecond) {
    namespace sia = stop_in_acquisition;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto stopInAcquisition = [this] {
        sia::gFolder = folder.Path();
        KdxInitConf();
        KorChargerConf(kKdxFichierConf);
        KorG.carte(1).setPresent(1);
        KorSauverConf(kKdxFichierConf);
        KorRazTable();
        sim::SimBoard& board = sim_.AddBoard(2);
        sia::Probe probe(sim_);
        rte::SetSerialProvider(&probe);
        rte::InstallTerminationHandlers(sia::EndAndReport);
        user->Do("acquire at the desk", [&board] {
            const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
            if (!desk || !uisim::PanelShown(desk) || !KorCartePresente(1)) return false;
            KorDynG.setAxe(1);
            KorDynG.setTypeReponse(kKorDynEchelon);
            KorDynG.setDuree(5000);
            KorDynG.setAmplitudeEchelon(300);
            // Half a second in, between two samples.
            KorDynSuivreAcquisition(
                [&board](int, int) {
                    if (sia::gRequestedAt >= 0) return;
                    board.SetSilent(true);
                    fs::remove(kKdxFichierConf);
                    fs::remove(kKdxFichierParamDyn);
                    sia::gRequestedAt = Timer();
                    ::raise(SIGTERM);
                },
                nullptr);
            KorDynAcquerir();
            std::fputs("the acquisition ended, the stop not served\n", stderr);
            std::_Exit(3);
            return true;
        });
        KdxLancerBanc(0);
        std::_Exit(4);
    };
    EXPECT_EXIT(stopInAcquisition(), testing::ExitedWithCode(0),
                "orders after the stop: 45 00 4B; settings saved after the stop order: yes, before the power cut: "
                "yes; within a second: yes");
}

TEST_F(ProgramStart, AStartUpFailureIsReportedAndTheDeskStillOpens) {
    KdxInitConf();
    KorG.carte(1).setPresent(1);
    KorSauverConf(kKdxFichierConf);
    KorRazTable();
    // Nothing behind COM2.
    Acknowledge();
    AtTheDesk();
    KdxLancerBanc(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Adressage voie SERIE incorrecte, tous les axes sont consideres comme absents.\nPort 2 : " +
                                    rte::ComDeviceName(2) + " : périphérique introuvable");
    EXPECT_TRUE(deskReached);
}

// An empty file is a missing one: the bench's defaults, silently. A file
// of any other size than the table is damaged, however good the bytes it
// holds: said, kept aside byte for byte, the bench on its defaults, and the
// exit writes them in a new file, never over the teacher's.
TEST_F(ProgramStart, AnEmptyFileGetsTheDefaultsSilentlyACutOrLongOneIsSaidAndKeptAside) {
    // A teacher's file: board 1 present on COM2, closed loop, KP 190, KI 2
    // (all of board 1 lies in the first 600 bytes).
    std::vector<std::uint8_t> teacher = BenchDefaults();
    rte::PutLe32(&teacher[8 + 128 + 16], 1);
    rte::PutLe32(&teacher[8 + 128 + 32], 1);
    rte::PutLe32(&teacher[8 + 128 + 40], 190);
    rte::PutLe32(&teacher[8 + 128 + 44], 2);
    std::vector<std::uint8_t> longer = teacher;
    longer.push_back(0);
    sim::SimBoard& board = sim_.AddBoard(2);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{600}, std::size_t{1163}, std::size_t{1165}}) {
        SCOPED_TRACE(size);
        KorRazTable();
        deskReached = false;
        messages.clear();
        fs::remove(std::string(kKdxFichierConf) + ".endommage");
        const std::vector<std::uint8_t> file =
            size <= teacher.size() ? std::vector<std::uint8_t>(teacher.begin(), teacher.begin() + size) : longer;
        WriteFile(kKdxFichierConf, file);
        std::vector<std::uint8_t> atDesk;
        int kp = -1, present = -1;
        if (size != 0) Acknowledge();
        AtTheDesk([&] {
            atDesk = ReadFile(kKdxFichierConf);
            kp = KorG.carte(1).kp();
            present = KorG.carte(1).present();
        });
        KdxLancerBanc(0);
        EXPECT_TRUE(deskReached);
        EXPECT_EQ(atDesk, BenchDefaults());
        EXPECT_EQ(kp, 150);
        EXPECT_EQ(present, 0);
        EXPECT_EQ(sim_.OpenCount(2), 0);
        EXPECT_FALSE(board.Powered());
        if (size == 0) {
            EXPECT_TRUE(messages.empty());
            EXPECT_FALSE(fs::exists(std::string(kKdxFichierConf) + ".endommage"));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "CONFIGURATION CARTES KOR :");
            EXPECT_EQ(messages[0].text, "Fichier de configuration endommagé : Kordax.kdxcnf\nIl est mis de côté sous le "
                                        "nom Kordax.kdxcnf.endommage ; les réglages par défaut sont utilisés.");
            EXPECT_EQ(ReadFile(std::string(kKdxFichierConf) + ".endommage"), file);
        }
        EXPECT_EQ(rte::GetLe32(&ReadFile(kKdxFichierConf)[8 + 128 + 40]), 150);
    }
}

// Random bytes in the settings: never loaded, never sent to the board. They
// are said with the file's name and kept aside, the bench starts on its
// defaults, and the exit saves those without touching what was put aside.
TEST_F(ProgramStart, ADamagedFileIsSaidKeptAsideAndTheBenchStartsOnItsDefaults) {
    std::vector<std::uint8_t> bruit = testsupport::Noise(1164, 7);
    // The board present on COM2 where the simulator serves it, gains and
    // speed out of their ranges.
    rte::PutLe32(&bruit[8 + 128 + 12], 2);
    rte::PutLe32(&bruit[8 + 128 + 16], 1);
    WriteFile(kKdxFichierConf, bruit);
    sim::SimBoard& board = sim_.AddBoard(2);

    std::vector<std::uint8_t> atDesk;
    bool portOpen = true;
    Acknowledge();
    AtTheDesk([&] {
        atDesk = ReadFile(kKdxFichierConf);
        portOpen = rte::ComPortIsOpen(2);
    });
    KdxLancerBanc(0);

    EXPECT_TRUE(deskReached);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "CONFIGURATION CARTES KOR :");
    EXPECT_EQ(messages[0].text, "Fichier de configuration endommagé : Kordax.kdxcnf\nIl est mis de côté sous le nom "
                                "Kordax.kdxcnf.endommage ; les réglages par défaut sont utilisés.");
    EXPECT_EQ(atDesk, BenchDefaults());
    EXPECT_FALSE(portOpen);
    EXPECT_EQ(sim_.OpenCount(2), 0);
    EXPECT_FALSE(board.Powered());
    EXPECT_EQ(ReadFile("Kordax.kdxcnf.endommage"), bruit);
    // The exit wrote the defaults in their own file.
    EXPECT_EQ(ReadFile(kKdxFichierConf).size(), 1164u);
    EXPECT_EQ(rte::GetLe32(&ReadFile(kKdxFichierConf)[8 + 128 + 40]), 150);
}

// The bench run by a user who cannot write its folder: the rename of a
// damaged file is refused (through its seam: root renames anywhere, and
// could even write the file). Said once with the reason; the bench runs on
// its defaults and connects as with a missing file, again and again, never
// trying the rename again; and the file is left byte for byte, the exit
// included.
TEST_F(ProgramStart, ADamagedFileThatCannotBePutAsideIsSaidOnceLeftAsItIsAndTheArmStillConnects) {
    const testsupport::RefusedRenames dossierProtege;
    std::vector<std::uint8_t> cut = BenchDefaults();
    rte::PutLe32(&cut[8 + 128 + 16], 1);
    rte::PutLe32(&cut[8 + 128 + 40], 190);
    cut.resize(600);
    WriteFile(kKdxFichierConf, cut);
    sim::SimBoard& board = sim_.AddBoard(2);

    auto lamp = [] {
        int on = -1;
        GetCtrlVal(uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau), kdx_bureau::kVoyantPresent, &on);
        return on;
    };
    int connections = 0, poweredEachTime = 0, kpWhenConnected = -1;
    Acknowledge();
    user->Do("reach the desk", [this] {
        const int desk = uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau);
        deskReached = desk && uisim::PanelShown(desk);
        return deskReached;
    });
    for (int round = 0; round < 2; ++round) {
        user->Enter("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kConnecter, 1);
        user->Press("FKdx.uir", kdx_liaison::kPanneau, kdx_liaison::kValider);
        user->Do("connected", [&] {
            if (lamp() != 1 || uisim::FindPanel("FKdx.uir", kdx_liaison::kPanneau)) return false;
            ++connections;
            if (board.Powered()) ++poweredEachTime;
            kpWhenConnected = KorG.carte(1).kp();
            return true;
        });
        user->Enter("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kConnecter, 0);
        user->Do("disconnected", [&] { return lamp() == 0; });
    }
    user->Enter("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kConnecter, 1);
    user->Press("FKdx.uir", kdx_liaison::kPanneau, kdx_liaison::kValider);
    user->Do("connected at the end", [&] { return lamp() == 1; });
    user->Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);
    KdxLancerBanc(0);

    EXPECT_TRUE(deskReached);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "CONFIGURATION CARTES KOR :");
    EXPECT_EQ(messages[0].text,
              "Fichier de configuration endommagé : Kordax.kdxcnf\nIl n'a pas pu être mis de côté (son dossier est "
              "protégé en écriture) : il est laissé tel quel. Les réglages par défaut sont utilisés ; ceux de cette "
              "séance ne seront pas enregistrés.");
    EXPECT_EQ(connections, 2);
    EXPECT_EQ(poweredEachTime, 2);
    EXPECT_EQ(kpWhenConnected, 150);   // the bench's defaults, not the cut file's
    EXPECT_EQ(dossierProtege.Count(), 1);
    EXPECT_EQ(ReadFile(kKdxFichierConf), cut);
    EXPECT_FALSE(fs::exists(std::string(kKdxFichierConf) + ".endommage"));
    EXPECT_FALSE(rte::ComPortIsOpen(2));
}

// The acquisition settings are checked as the board configuration is:
// random bytes, a field out of the window's range or a cut file are said
// with the file's name and kept aside, the defaults are used, and the exit
// writes those, never the damaged values.
TEST_F(ProgramStart, ADamagedAcquisitionSettingsFileIsSaidKeptAsideAndNeverWrittenBack) {
    const std::vector<std::uint8_t> bruit = testsupport::Noise(216, 11);
    KdxInitConf();
    KorDynChargeParam("absent.dyncnf");
    KorDynSauveParam(kKdxFichierParamDyn);
    std::vector<std::uint8_t> negatif = ReadFile(kKdxFichierParamDyn);
    rte::PutLe32(&negatif[164], -5000);   // the duration
    std::vector<std::uint8_t> coupe = ReadFile(kKdxFichierParamDyn);
    coupe.resize(100);
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {{"random bytes", bruit}, {"a duration of -5000", negatif}, {"cut", coupe}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        deskReached = false;
        KorDynG = KorDynReponse();
        fs::remove(std::string(kKdxFichierParamDyn) + ".endommage");
        WriteFile(kKdxFichierParamDyn, c.file);
        int duration = -1;
        Acknowledge();
        AtTheDesk([&] { duration = KorDynG.duree(); });
        KdxLancerBanc(0);
        EXPECT_TRUE(deskReached);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "CONFIGURATION ACQUISITION :");
        EXPECT_EQ(messages[0].text, "Fichier de réglages d'acquisition endommagé : Kordax2.dyncnf\nIl est mis de côté "
                                    "sous le nom Kordax2.dyncnf.endommage ; les réglages par défaut sont utilisés.");
        EXPECT_EQ(duration, 1000);
        EXPECT_EQ(ReadFile(std::string(kKdxFichierParamDyn) + ".endommage"), c.file);
        const auto saved = ReadFile(kKdxFichierParamDyn);
        ASSERT_EQ(saved.size(), 216u);
        EXPECT_EQ(KorDynParamHorsBornes(saved), "");
        EXPECT_EQ(rte::GetLe32(&saved[164]), 1000);
        EXPECT_EQ(rte::GetLe32(&saved[172]), 1000);
    }
}

// The teacher's files (KP 190, KI 2, the loop closed; 700 ms responses) in
// a run whose saves fail: a disk full from some byte on, a file-size limit,
// an input/output error at a flush, a folder that takes no new file, or
// files made read-only (which root could write: the writer refuses them).
// Valider in the servo window says it once for "Kordax.kdxcnf", with its
// reason, and the run goes on with the new KP; the exit says it once for
// "Kordax2.dyncnf", in the words of a program that closes, and nothing more
// for the other. Both files are the
// teacher's byte for byte, and the next start loads them.
TEST_F(ProgramStart, SavesThatFailLeaveTheTeachersFilesAndSayEachFileOnceWithItsReason) {
    std::vector<std::uint8_t> conf = BenchDefaults();
    rte::PutLe32(&conf[8 + 128 + 16], 1);
    rte::PutLe32(&conf[8 + 128 + 32], 1);
    rte::PutLe32(&conf[8 + 128 + 40], 190);
    rte::PutLe32(&conf[8 + 128 + 44], 2);
    KorDynChargeParam("absent.dyncnf");
    KorDynG.setDuree(700);
    KorDynSauveParam(kKdxFichierParamDyn);
    const std::vector<std::uint8_t> dyn = ReadFile(kKdxFichierParamDyn);
    ASSERT_EQ(dyn.size(), 216u);
    sim::SimBoard& board = sim_.AddBoard(2);
    const struct {
        const char* what;
        std::size_t step;  // of the writer's fault; SIZE_MAX: the files made read-only
        int error;
        const char* reason;
    } cases[] = {
        {"a full disk", 40, ENOSPC, "disque plein"},
        {"a file-size limit", 1, EFBIG, "taille de fichier maximale dépassée"},
        {"an input/output error at the flush", 1 + 1164, EIO, "erreur d'entrée-sortie du disque"},
        {"a folder that takes no new file", 0, EACCES, "accès refusé"},
        {"read-only files", SIZE_MAX, 0, "accès refusé"},
    };
    const std::string suite = ") : rien n'a été modifié sur le disque. Les réglages de cette séance sont gardés en "
                              "mémoire ; ils seront perdus à la fermeture du programme si aucun enregistrement ne "
                              "réussit d'ici là.";
    // Said as the program closes, the session's settings have no later save.
    const std::string suiteALaFermeture =
        ") : rien n'a été modifié sur le disque. Le programme se ferme : les réglages de cette séance sont perdus.";
    auto WritableAgain = [] {
        std::error_code absent;
        for (const char* f : {kKdxFichierConf, kKdxFichierParamDyn})
            fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, absent);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KorRazTable();
        KorOublierReglagesRetenus();
        KorDynG = KorDynReponse();
        messages.clear();
        deskReached = false;
        WritableAgain();
        WriteFile(kKdxFichierConf, conf);
        WriteFile(kKdxFichierParamDyn, dyn);
        std::optional<testsupport::FailingWrites> disk;
        if (c.step == SIZE_MAX) {
            for (const char* f : {kKdxFichierConf, kKdxFichierParamDyn})
                fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        } else {
            disk.emplace(c.step, c.error);
        }

        int kpInTheRun = -1, kpOnTheBoard = -1;
        ValidateKpThenQuit(120, board, &kpInTheRun, &kpOnTheBoard);
        KdxLancerBanc(0);
        disk.reset();

        EXPECT_TRUE(user->ScriptDone());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].title, "CONFIGURATION CARTES KOR :");
        EXPECT_EQ(messages[0].text, "Fichier de configuration non enregistré : Kordax.kdxcnf\nL'écriture a échoué (" +
                                        std::string(c.reason) + suite);
        EXPECT_EQ(messages[1].title, "CONFIGURATION ACQUISITION :");
        EXPECT_EQ(messages[1].text,
                  "Fichier de réglages d'acquisition non enregistré : Kordax2.dyncnf\nL'écriture a échoué (" +
                      std::string(c.reason) + suiteALaFermeture);
        EXPECT_EQ(kpInTheRun, 120);
        EXPECT_EQ(kpOnTheBoard, 120);
        EXPECT_EQ(ReadFile(kKdxFichierConf), conf);
        EXPECT_EQ(ReadFile(kKdxFichierParamDyn), dyn);
        for (const auto& e : fs::directory_iterator("."))
            EXPECT_EQ(e.path().filename().string().find(".ecriture-"), std::string::npos) << e.path();

        WritableAgain();
        NextStartLoadsTheTeachersFiles();
    }
}

// Saves killed in an earlier run left their hidden files: the start puts
// back a curve whose table the save never replaced and says so, one line
// naming the file and why, then removes what those runs left in the
// program's folder and in RazIra, before anything is read or written, and
// leaves every other file, there or elsewhere: old bytes that no record
// tells of (an earlier version's) are neither used nor lost.
TEST_F(ProgramStart, TheStartPutsBackAndSaysWhatSavesKilledInAnEarlierRunLeft) {
    sim_.AddBoard(2);
    fs::create_directory("Razira");
    fs::create_directory("Doc");
    // No process has this number: it is above the largest the system gives.
    const std::string ended = "2147483647";
    const std::vector<std::string> leftovers = {".Kordax.kdxcnf.ecriture-" + ended + "-1",
                                                "Razira/.CbDyn.tmp.absent-" + ended + "-4",
                                                "Razira/.pas1.Txt.ecriture-" + ended + "-5"};
    const std::vector<std::string> others = {"Doc/.notes.pdf.ecriture-" + ended + "-1",
                                             "Razira/.CbDyn.tmp.ancien-" + ended + "-3",
                                             "Razira/.pas1.Txt.ecriture-1-5", "Razira/pas1.Txt"};
    for (const auto* names : {&leftovers, &others})
        for (const std::string& name : *names) WriteFile(name, Bytes("bytes"));
    // A curve and its table saved by a run that ended between their renames
    // (the record's, the curve's; not the table's).
    WriteFile("Razira/pas2.dyn", Bytes("old curve"));
    WriteFile("Razira/pas2.Txt", Bytes("old table"));
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        rte::SetWriteCalls({nullptr, nullptr, nullptr, [](const char* from, const char* to) {
                                static int renames = 0;
                                if (++renames == 3) ::_exit(0);
                                return std::rename(from, to);
                            }});
        rte::WriteWholeFiles({{"Razira\\pas2.dyn", "new curve"}, {"Razira\\pas2.Txt", "new table"}});
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(ReadFile("Razira/pas2.dyn"), Bytes("new curve"));
    std::vector<bool> atTheMessage;
    user->Do("the message of the start", [&] {
        if (!uisim::FindPanel("FenGen.uir", 3)) return false;
        for (const std::string& name : leftovers) atTheMessage.push_back(fs::exists(name));
        atTheMessage.push_back(ReadFile("Razira/pas2.dyn") == Bytes("old curve"));
        return true;
    });
    Acknowledge();
    AtTheDesk();
    KdxLancerBanc(0);
    std::vector<bool> expected(leftovers.size(), false);
    expected.push_back(true);
    EXPECT_EQ(atTheMessage, expected);
    EXPECT_TRUE(deskReached);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Enregistrement interrompu :");
    EXPECT_EQ(messages[0].text, "Razira/pas2.dyn a été remis comme avant : son enregistrement avec Razira/pas2.Txt a "
                                "été interrompu avant la fin.");
    for (const std::string& name : others) EXPECT_EQ(ReadFile(name), Bytes("bytes")) << name;
    EXPECT_EQ(ReadFile("Razira/pas2.Txt"), Bytes("old table"));
    for (const auto& e : fs::directory_iterator("Razira"))
        EXPECT_EQ(e.path().filename().string().find(".pas2."), std::string::npos) << e.path();
}

// Each kind of file a start changes gets its line, naming the save's other
// files.
TEST_F(ProgramStart, EachFileAStartChangesHasALineSayingWhy) {
    using Kind = rte::SettledFile::Kind;
    const struct {
        rte::SettledFile file;
        const char* line;
    } cases[] = {
        {{Kind::kPutBack, "RazIra/pas1.dyn", {"RazIra/pas1.Txt"}},
         "RazIra/pas1.dyn a été remis comme avant : son enregistrement avec RazIra/pas1.Txt a été interrompu avant la "
         "fin."},
        {{Kind::kRemoved, "RazIra/CbDyn.tmp", {"RazIra/CbDyn.Txt"}},
         "RazIra/CbDyn.tmp a été retiré (il n'existait pas avant) : son enregistrement avec RazIra/CbDyn.Txt a été "
         "interrompu avant la fin."},
        {{Kind::kFinished, "/media/clé/pas1.dyn", {"RazIra/pas1.Txt"}},
         "/media/clé/pas1.dyn a été mis à jour : son enregistrement avec RazIra/pas1.Txt avait abouti, mais son propre "
         "remplacement avait été perdu."},
        {{Kind::kPutBack, "a", {"b", "c", "d"}},
         "a a été remis comme avant : son enregistrement avec b, c et d a été interrompu avant la fin."},
    };
    for (const auto& c : cases) EXPECT_EQ(U(KdxLigneEnregistrementRepris(c.file)), c.line);
}

// kordax-bras on its own: a missing, empty or damaged file becomes the
// bench's, with board 1 present on COM2; a whole one is left as it is.
TEST_F(ProgramStart, TheArmPanelsFreshFileIsTheBenchsWithBoardOnePresent) {
    const char* const fichier = "BrasMenu.kdxcnf";
    auto expected = BenchDefaults();
    rte::PutLe32(&expected[8 + 128 + 16], 1);
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);

    // An empty one is a missing one; a cut one is damaged, said and kept aside.
    { std::ofstream(fichier, std::ios::binary | std::ios::trunc).flush(); }
    KorRazTable();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);
    { std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "court"; }
    KorRazTable();
    Acknowledge();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);
    EXPECT_EQ(ReadFile(std::string(fichier) + ".endommage"), Bytes("court"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("BrasMenu.kdxcnf"), std::string::npos);
    messages.clear();

    // A whole one of the user's, within range: board 1 on COM5, KP 90.
    std::vector<std::uint8_t> whole = expected;
    rte::PutLe32(&whole[8 + 128 + 12], 5);
    rte::PutLe32(&whole[8 + 128 + 40], 90);
    WriteFile(fichier, whole);
    KorRazTable();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), whole);
    EXPECT_EQ(KorG.carte(1).present(), 0);   // the table untouched too

    // A damaged one is put aside, said, and replaced by the fresh file.
    std::vector<std::uint8_t> damaged(1164, 0x5A);
    WriteFile(fichier, damaged);
    KorRazTable();
    Acknowledge();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);
    EXPECT_EQ(ReadFile(std::string(fichier) + ".endommage-2"), damaged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("BrasMenu.kdxcnf"), std::string::npos);
    messages.clear();

    // The panel starts on it with the simulator's board.
    sim::SimBoard& board = sim_.AddBoard(2);
    std::filesystem::remove(fichier);
    KorRazTable();
    KdxConfBras(fichier);
    KorRazTable();
    EXPECT_EQ(KorBrasInitCartes(kLiaisonRs232, fichier), 0);
    EXPECT_TRUE(board.Powered());
    EXPECT_EQ(KorErreur(), 0);
    EXPECT_TRUE(messages.empty());
}

// The scripted user, looking at the welcome window while the version box shows.
class WatchingUser : public testsupport::ScriptedUser {
public:
    void MessagePopup(const std::string& title, const std::string& message) override {
        const int welcome = uisim::FindPanel("FKdx.uir", 5);
        if (welcome) GetPanelAttribute(welcome, ATTR_DIMMED, &dimmedDuringPopup);
        ScriptedUser::MessagePopup(title, message);
    }
    int dimmedDuringPopup = -1;
};

TEST_F(ProgramStart, TheWelcomeWindowShowsTheVersionBoxAndContinues) {
    user.reset();
    WatchingUser watcher;
    folder.File("Kordax", 0755, "programme");
    ASSERT_TRUE(rte::RegisterVersionResource(folder / "Kordax", KdxRecordVersion()));

    std::string title;
    int continueVisible = -1, dimmedAfter = -1;
    watcher.Do("look at the welcome window", [&] {
        const int w = uisim::FindPanel("FKdx.uir", 5);
        if (!w || !uisim::PanelShown(w)) return false;
        GetPanelAttribute(w, ATTR_TITLE, &title);
        GetCtrlAttribute(w, 3, ATTR_VISIBLE, &continueVisible);
        return true;
    });
    watcher.Press("FKdx.uir", 5, 4);
    watcher.Do("look again", [&] {
        GetPanelAttribute(uisim::FindPanel("FKdx.uir", 5), ATTR_DIMMED, &dimmedAfter);
        return true;
    });
    watcher.Press("FKdx.uir", 5, 3);
    EXPECT_EQ(KdxAccueil(0), 1);

    EXPECT_EQ(title, KdxTitreG);
    EXPECT_NE(U(KdxTitreG).find("KORDAX"), std::string::npos);
    EXPECT_NE(KdxTitreG.find(KDX_VERSION_TEXT), std::string::npos);
    EXPECT_EQ(continueVisible, 1);
    ASSERT_EQ(watcher.popups().size(), 1u);
    EXPECT_EQ(watcher.popups()[0].title, "Informations Fichier");
    const std::string box = U(watcher.popups()[0].message);
    EXPECT_EQ(watcher.popups()[0].message, GenTexteInfoFichier(GenLireInfoFichier("Kordax.exe", false), true));
    EXPECT_NE(box.find("  - Nom :      Kordax.exe\n"), std::string::npos) << box;
    EXPECT_NE(box.find("  - Version :  1.0.0.0\n"), std::string::npos) << box;
    EXPECT_NE(box.find("  - Nom :            Kordax\n"), std::string::npos) << box;
    EXPECT_EQ(watcher.dimmedDuringPopup, 1);
    EXPECT_EQ(dimmedAfter, 0);
    EXPECT_EQ(uisim::FindPanel("FKdx.uir", 5), 0);
}

TEST_F(ProgramStart, UnderANarrowParentTheWelcomeWindowSitsInItsCorner) {
    const int parent = NewPanel(0, "parent", 10, 10, 600, 800);
    DisplayPanel(parent);
    const int w = KdxOuvrirAccueil(parent);
    ASSERT_GT(w, 0);
    int top = -1, left = -1;
    GetPanelAttribute(w, ATTR_TOP, &top);
    GetPanelAttribute(w, ATTR_LEFT, &left);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
}

TEST_F(ProgramStart, TheBuildGivesTheProgramItsVersionRecord) {
    const rte::VersionResource v = KdxRecordVersion();
    char version[64];
    std::snprintf(version, sizeof version, "%u.%u.%u", v.fileVersionMS >> 16, v.fileVersionMS & 0xFFFF,
                  v.fileVersionLS >> 16);
    EXPECT_STREQ(version, KDX_VERSION_TEXT);
    EXPECT_STREQ(KdxTexteVersion(), KDX_VERSION_TEXT);
    EXPECT_EQ(v.productName, "Kordax");
    EXPECT_TRUE(v.hasTranslation);
    EXPECT_EQ(v.fileType, 1u);

    // Registered for the running program's own file.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {self.data(), nullptr};
    ASSERT_TRUE(InitCVIRTE(0, argv.data(), 0));
    ASSERT_TRUE(KdxEnregistrerVersion());
    rte::VersionResource read;
    ASSERT_TRUE(rte::ReadVersionResource(self, &read));
    EXPECT_EQ(read.fileVersionMS, v.fileVersionMS);
}

}  // namespace
