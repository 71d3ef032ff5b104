// The program's start and end: the welcome window, the first and later runs
// in a folder of their own, and the exit sequence on the wire.

#include "bench/app/program_start.h"

#include <filesystem>
#include <fstream>

#include "bench/app/kinematics_params.h"
#include "bench/app/response_record.h"
#include "bench/app/version_record.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/version_info.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/serial_tap.h"
#include "bench/rte/startup.h"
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
    { std::ofstream(kKdxFichierConf, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size()); }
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
    { std::ofstream(kKdxFichierConf, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size()); }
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
    EXPECT_EQ(messages[0].text, "Adressage voie SERIE incorrecte, tous les axes sont consideres comme absents.");
    EXPECT_TRUE(deskReached);
}

// A file cut short holds no port and no generation past its end: it is
// damaged, and the start gives it the defaults a missing file gets.
TEST_F(ProgramStart, AnEmptyOrShortFileGetsTheDefaultsAMissingOneGets) {
    // What the short files are cut from: board 1 present on COM7.
    std::vector<std::uint8_t> other(1164, 0);
    rte::PutLe32(&other[8 + 128 + 12], 7);
    rte::PutLe32(&other[8 + 128 + 16], 1);
    rte::PutLe32(&other[1160], 0);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{300}, std::size_t{1163}}) {
        SCOPED_TRACE(size);
        KorRazTable();
        deskReached = false;
        {
            std::ofstream out(kKdxFichierConf, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(other.data()), static_cast<std::streamsize>(size));
        }
        std::vector<std::uint8_t> atDesk;
        int port = -1, generation = -1;
        AtTheDesk([&] {
            atDesk = ReadFile(kKdxFichierConf);
            port = KorG.carte(1).port();
            generation = KorG.generation();
        });
        KdxLancerBanc(0);
        EXPECT_TRUE(deskReached);
        EXPECT_EQ(atDesk, BenchDefaults());
        EXPECT_EQ(port, 2);
        EXPECT_EQ(generation, 1);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(rte::ComPortIsOpen(7));
    }
}

// Random bytes in the settings: never loaded, never sent to the board. They
// are said with the file's name and kept aside, the bench starts on its
// defaults, and the exit saves those without touching what was put aside.
TEST_F(ProgramStart, ADamagedFileIsSaidKeptAsideAndTheBenchStartsOnItsDefaults) {
    std::vector<std::uint8_t> bruit(1164);
    unsigned graine = 7;
    for (auto& o : bruit) {
        graine = graine * 1103515245u + 12345u;
        o = static_cast<std::uint8_t>(graine >> 16);
    }
    // The board present on COM2 where the simulator serves it, gains and
    // speed out of their ranges.
    rte::PutLe32(&bruit[8 + 128 + 12], 2);
    rte::PutLe32(&bruit[8 + 128 + 16], 1);
    { std::ofstream(kKdxFichierConf, std::ios::binary).write(reinterpret_cast<const char*>(bruit.data()), 1164); }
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

// kordax-bras on its own: a missing or short file becomes the bench's, with
// board 1 present on COM2; a whole one is left as it is.
TEST_F(ProgramStart, TheArmPanelsFreshFileIsTheBenchsWithBoardOnePresent) {
    const char* const fichier = "BrasMenu.kdxcnf";
    auto expected = BenchDefaults();
    rte::PutLe32(&expected[8 + 128 + 16], 1);
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);

    { std::ofstream(fichier, std::ios::binary | std::ios::trunc) << "court"; }
    KorRazTable();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);

    // A whole one of the user's, within range: board 1 on COM5, KP 90.
    std::vector<std::uint8_t> whole = expected;
    rte::PutLe32(&whole[8 + 128 + 12], 5);
    rte::PutLe32(&whole[8 + 128 + 40], 90);
    { std::ofstream(fichier, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), whole.size()); }
    KorRazTable();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), whole);
    EXPECT_EQ(KorG.carte(1).present(), 0);   // the table untouched too

    // A damaged one is put aside, said, and replaced by the fresh file.
    std::vector<std::uint8_t> damaged(1164, 0x5A);
    { std::ofstream(fichier, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), damaged.size()); }
    KorRazTable();
    Acknowledge();
    KdxConfBras(fichier);
    EXPECT_EQ(ReadFile(fichier), expected);
    EXPECT_EQ(ReadFile(std::string(fichier) + ".endommage"), damaged);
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
