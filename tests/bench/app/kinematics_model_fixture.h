/*
 * Gives each test a throwaway working folder holding two generated panels and a copy of the
 * message panels, loads the two, and puts the kinematics globals in a known state. SetUp depends
 * on its order: the folder is entered before relative paths are used, and the panel files are
 * written before LoadPanel asks for them. Tests then pass `values` and `speeds` to the model and
 * read the controls back through Real and Visible. CinG outlives a single test, so SetUp keeps a
 * copy and TearDown puts it back.
 */
#pragma once
// The kinematics model in front of a scripted user, in a folder of its own:
// a values panel and a speed panel of the window's control ids (panels the
// test writes), the program's message dialog, and the model and CinG as at
// program start with the arm at 0°.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/link/message_panels.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/message_dialog.h"
#include "support/ui/scripted_user.h"

class KinematicsModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        here = std::make_unique<rte_test::CurrentFolderGuard>(folder.Path());
        // Creates the parent `panels` as well, which the copy below needs: it makes only the last
        // folder of its target path.
        std::filesystem::create_directories("panels/FKdxCineModele");
        std::filesystem::copy(std::string(KDX_PANELS_DIR) + "/FenGen", "panels/FenGen");
        WritePanel("panels/FKdxCineModele/01.ui", {kCineValTheta, kCineValX, kCineValAlpha, kCineValBeta,
                                                   kCineValDelta}, {});
        WritePanel("panels/FKdxCineModele/02.ui", {kCineVitV21, kCineVitV32, kCineVitV430, kCineVitV431,
                                                   kCineVitV54, kCineVitV51},
                   {kCineVitCaches.begin(), kCineVitCaches.end()});
        rte::ui::SetPanelDirectory(folder.Path() + "/panels");
        GenWaitReinitialiser();
        user = std::make_unique<testsupport::ScriptedUser>();
        user->SetWatchdog(20000, 20.0);
        // Taken before the calls below set the model up, so that TearDown restores what was there
        // before the test.
        savedCinG = CinG;
        CineModeleReinitialiser();
        KdxCineSchemaInitParam();
        CineInitOrigine();
        // Comes after the origin is set, so the arm is at 0° whatever angle that call leaves.
        CinG.theta = 0;
        values = LoadPanel(0, "FKdxCineModele.uir", 1);
        speeds = LoadPanel(0, "FKdxCineModele.uir", 2);
        // A failed assertion here keeps the test body from running on a bad handle; TearDown still
        // runs.
        ASSERT_GT(values, 0);
        ASSERT_GT(speeds, 0);
    }
    void TearDown() override {
        user.reset();
        // Let go while `folder`, a member, still exists.
        here.reset();
        CineModeleReinitialiser();
        // Last, so that nothing the reset does to CinG lasts beyond the test.
        CinG = savedCinG;
    }

    // A panel whose numerics (wide range) and text messages have these ids.
    static void WritePanel(const std::string& path, const std::vector<int>& numerics, const std::vector<int>& texts) {
        std::ofstream ui(path);
        ui << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>P</class>\n"
              " <widget class=\"QWidget\" name=\"P\">\n"
              "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>300</width><height>400</height></rect>"
              "</property>\n";
        // Rows are 24 high and 28 apart. Labels carry on below the numerics: after the six of the
        // speed panel, the first one is at 4 + 6 * 28 = 172.
        int y = 4;
        for (int id : numerics) {
            ui << "  <widget class=\"QDoubleSpinBox\" name=\"n" << id << "\">\n"
               << "   <property name=\"geometry\"><rect><x>4</x><y>" << y
               << "</y><width>120</width><height>24</height></rect></property>\n"
               << "   <property name=\"minimum\"><double>-1000000000.0</double></property>\n"
               << "   <property name=\"maximum\"><double>1000000000.0</double></property>\n"
               << "   <property name=\"ctrlId\" stdset=\"0\"><number>" << id << "</number></property>\n  </widget>\n";
            y += 28;
        }
        for (int id : texts) {
            ui << "  <widget class=\"QLabel\" name=\"t" << id << "\">\n"
               << "   <property name=\"geometry\"><rect><x>140</x><y>" << y
               << "</y><width>120</width><height>24</height></rect></property>\n"
               << "   <property name=\"text\"><string>-</string></property>\n"
               << "   <property name=\"ctrlId\" stdset=\"0\"><number>" << id << "</number></property>\n  </widget>\n";
            y += 28;
        }
        ui << " </widget>\n <resources/>\n <connections/>\n</ui>\n";
    }

    using Message = testsupport::BenchMessage;
    // The next message dialog: read it, then press its button.
    void Acknowledge() { testsupport::AcknowledgeBenchMessage(*user, messages); }

    static double Real(int panel, int control) {
        double v = 0;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static int Visible(int panel, int control) {
        // Neither 0 nor 1, so an attribute that was not read matches neither expectation.
        int v = -1;
        GetCtrlAttribute(panel, control, ATTR_VISIBLE, &v);
        return v;
    }

    rte_test::TempFolder folder;
    std::unique_ptr<rte_test::CurrentFolderGuard> here;
    std::unique_ptr<testsupport::ScriptedUser> user;
    std::vector<Message> messages;
    CinParam savedCinG;
    int values = 0;
    int speeds = 0;
};
