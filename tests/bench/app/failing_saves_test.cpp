// Saves that fail (a full disk, a file-size limit, a broken disk, a folder
// that takes no new file), for every kind of file the bench writes: the
// old files stay byte for byte, one message names the file and the reason,
// and the run keeps what it could not save.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/app/curve_files.h"
#include "bench/app/kinematics_model.h"
#include "bench/app/program_start.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/app/torque_measurement.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "support/bench/damaged_files.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BenchMessage;

class FailingSaves : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        rte::SetWriteFault(std::nullopt);
        KorDynG = KorDynReponse();
        KdxRazMesureCouple();
        ThetaVitesseG = {};
        fs::create_directory("RazIra");
    }
    void TearDown() override {
        rte::SetWriteFault(std::nullopt);
        rte::SetWriteCalls({});
        KorDynG = KorDynReponse();
        ThetaVitesseG = {};
        DialogFixture::TearDown();
    }
    static void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// A curve of a few samples on board 1, in degrees.
void ACurve() {
    KorG.carte(1).setPtsParRadian(2470);
    KorDynChargeParam("absent.dyncnf");
    KorDynG.setAxe(1);
    KorDynG.setNombreEchantillons(4);
    for (int i = 0; i < 4; ++i) {
        KorDynG.setEchantillon(kKorDynTemps, i, 10 * i);
        KorDynG.setEchantillon(kKorDynConsigne, i, 1000 + 30 * i);
        KorDynG.setEchantillon(kKorDynPosition, i, 990 + 25 * i);
    }
    KorDynG.setTitre("Echelon");
}

const char* const kEnMemoire =
    " Les réglages de cette séance sont gardés en mémoire ; ils seront perdus à la fermeture du programme si aucun "
    "enregistrement ne réussit d'ici là.";
const char* const kRienModifie = " : rien n'a été modifié sur le disque.";

// A kind of file: the state to save, the save as the program makes it, the
// files it writes (the first named in the message), and the message it
// gives when the file `failed` (an index into the files) was not written
// for `reason`; `firstWritten`: the first file went through, not the next.
struct Kind {
    const char* what;
    std::function<void()> state;
    std::function<void()> save;
    std::vector<std::string> files;
    std::function<BenchMessage(std::size_t failed, const std::string& reason, bool firstWritten)> message;
};

std::vector<Kind> Kinds() {
    auto curve = [](const char* title, const char* what, const std::string& dyn, const std::string& txt,
                    const char* more) {
        return [=](std::size_t failed, const std::string& reason, bool firstWritten) -> BenchMessage {
            if (firstWritten)
                return {title, "Table de courbe non enregistrée : " + txt + "\nL'écriture a échoué (" + reason +
                                   ") ; la courbe, elle, est enregistrée dans " + dyn + "."};
            const std::string step =
                failed == 0 ? "L'écriture a échoué (" : "L'écriture de sa table " + txt + " a échoué (";
            return {title, std::string(what) + dyn + "\n" + step + reason + ")" + kRienModifie + more};
        };
    };
    return {
        {"board configuration",
         [] {
             KdxConfDefaut();
             KorG.carte(1).setKp(130);
         },
         [] { KorBrasSauverConf(kKdxFichierConf); }, {kKdxFichierConf},
         [](std::size_t, const std::string& reason, bool) -> BenchMessage {
             return {"CONFIGURATION CARTES KOR :", std::string("Fichier de configuration non enregistré : ") +
                                                       kKdxFichierConf + "\nL'écriture a échoué (" + reason + ")" +
                                                       kRienModifie + kEnMemoire};
         }},
        {"acquisition settings",
         [] {
             KorDynChargeParam("absent.dyncnf");
             KorDynG.setDuree(700);
         },
         [] { KorDynSauveParam(kKdxFichierParamDyn); }, {kKdxFichierParamDyn},
         [](std::size_t, const std::string& reason, bool) -> BenchMessage {
             return {"CONFIGURATION ACQUISITION :",
                     std::string("Fichier de réglages d'acquisition non enregistré : ") + kKdxFichierParamDyn +
                         "\nL'écriture a échoué (" + reason + ")" + kRienModifie + kEnMemoire};
         }},
        {"a curve and its text table", ACurve, [] { KorDynSauverCourbe("RazIra\\pas1.dyn"); },
         {"RazIra/pas1.dyn", "RazIra/pas1.Txt"},
         curve("Sauver tracé :", "Courbe non enregistrée : ", "RazIra/pas1.dyn", "RazIra/pas1.Txt", "")},
        {"the last curve", ACurve, [] { KorDynSauverCourbe(kKorDynDerniereCourbe); },
         {"RazIra/CbDyn.tmp", "RazIra/CbDyn.Txt"},
         curve("Dernier tracé :", "Dernière courbe non enregistrée : ", "RazIra/CbDyn.tmp", "RazIra/CbDyn.Txt",
               " La courbe reste en mémoire et peut être revue jusqu'à la fermeture du programme.")},
        {"a torque measurement",
         [] {
             KdxImageMesureCouple& m = KdxMesureCouple;
             m.setNombrePoints(2);
             m.setChargeB(220);
         },
         [] { KdxSauverMesureCouple("RazIra/m.mescm"); }, {"RazIra/m.mescm"},
         [](std::size_t, const std::string& reason, bool) -> BenchMessage {
             return {"SAUVER LA MESURE :",
                     "Mesure non enregistrée : RazIra/m.mescm\nL'écriture a échoué (" + reason + ")" + kRienModifie};
         }},
        {"a movement table",
         [] {
             ThetaVitesseG.lignes[0] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
             ThetaVitesseG.lignes[1] = {11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
             ThetaVitesseG.nombre = 2;
         },
         [] { CineEcrireMouvement("RazIra/m.mvt", 2); }, {"RazIra/m.mvt"},
         [](std::size_t, const std::string& reason, bool) -> BenchMessage {
             return {"FICHIER", "Impossible d'enregistrer le fichier RazIra/m.mvt\nL'écriture a échoué (" + reason +
                                    ")" + kRienModifie};
         }},
    };
}

// Each save made to fail at each of its steps (the creation of a file,
// every byte, the flush, the close, the keeping aside of a curve's old
// bytes, the record of a pair, each rename: rte::WriteFault) with the errors a disk gives, each
// time in a run that has said nothing yet: the old files are found byte for
// byte (a curve renamed before its table failed is put back) and exactly
// one message says which file and why. Past its last step, the save goes
// through without a word. (The writer's own test fails saves of the
// settings', the torque's and a movement table's sizes at every byte.)
TEST_F(FailingSaves, EachKindAtEachStepLeavesTheOldFilesAndSaysSoOnce) {
    const std::pair<int, const char*> errors[] = {
        {ENOSPC, "disque plein"},
        {EFBIG, "taille de fichier maximale dépassée"},
        {EIO, "erreur d'entrée-sortie du disque"},
        {EACCES, "accès refusé"},
    };
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.what);
        kind.state();
        // The save's steps, from a save that goes through over the old
        // files: a pair's record made, each file's creation, bytes, flush
        // and close, the keeping aside of the old bytes of each but the
        // last, the record written, then each rename.
        std::vector<std::size_t> sizes;
        rte::SetWriteFault(std::nullopt);
        kind.save();
        for (const std::string& f : kind.files) sizes.push_back(ReadFile(f).size());
        std::vector<std::vector<std::uint8_t>> olds;
        for (std::size_t i = 0; i < kind.files.size(); ++i)
            olds.push_back(testsupport::Noise(sizes[i] / 2 + 5, static_cast<unsigned>(i + 3)));
        auto putOld = [&] {
            for (std::size_t i = 0; i < kind.files.size(); ++i) Put(kind.files[i], olds[i]);
        };
        putOld();
        rte::SetWriteFault(std::nullopt);
        kind.save();
        const testsupport::SaveSteps geometry(sizes, kind.files.size() - 1);
        const std::vector<std::size_t>& starts = geometry.starts;
        const std::size_t steps = rte::WriteStepsTaken();
        ASSERT_EQ(steps, geometry.total);
        putOld();

        // Every step but the bytes inside a file past 256 bytes: those near
        // its ends, then one in 61 (one in 509 in a curve).
        auto tried = [&](std::size_t step) {
            for (std::size_t s = 0; s < starts.size(); ++s) {
                if (step <= starts[s] || step > starts[s] + sizes[s]) continue;
                const std::size_t byte = step - starts[s] - 1;
                if (sizes[s] <= 256 || byte < 3 || byte + 3 >= sizes[s]) return true;
                return byte % (sizes[s] > 10000 ? 509 : 61) == 0;
            }
            return true;
        };
        for (std::size_t step = 0; step < steps; ++step) {
            if (!tried(step)) continue;
            const auto& [error, reason] = errors[step % 4];
            const std::size_t failed = geometry.Failed(step);
            KorOublierReglagesRetenus();
            messages.clear();
            Acknowledge();
            {
                const testsupport::FailingWrites disk(step, error);
                kind.save();
            }
            ASSERT_TRUE(user->ScriptDone()) << "step " << step;
            ASSERT_EQ(messages.size(), 1u) << "step " << step;
            const BenchMessage expected = kind.message(failed, reason, false);
            ASSERT_EQ(messages[0].title, expected.title) << "step " << step;
            ASSERT_EQ(messages[0].text, expected.text) << "step " << step;
            for (std::size_t i = 0; i < kind.files.size(); ++i)
                ASSERT_EQ(ReadFile(kind.files[i]), olds[i]) << kind.files[i] << ", step " << step;
        }
        KorOublierReglagesRetenus();
        messages.clear();
        {
            const testsupport::FailingWrites disk(steps, ENOSPC);
            kind.save();
        }
        EXPECT_TRUE(messages.empty());
        for (std::size_t i = 0; i < kind.files.size(); ++i) EXPECT_EQ(ReadFile(kind.files[i]).size(), sizes[i]);
        // Nothing left beside them.
        for (const char* folder : {".", "RazIra"})
            for (const auto& e : fs::directory_iterator(folder))
                for (const char* hidden : {".ecriture-", ".ancien-", ".journal-", ".brouillon-"})
                    EXPECT_EQ(e.path().filename().string().find(hidden), std::string::npos) << e.path();
    }
}

// A disk failing under a curve's save: its table's rename refused, then the
// putting back of the curve renamed before it. The curve is the new one,
// its table the old one, and the message says which is which.
TEST_F(FailingSaves, ACurveThatCannotBePutBackIsSaidSavedWithoutItsTable) {
    ACurve();
    const std::vector<std::uint8_t> oldCurve = testsupport::Noise(300, 1), oldTable = testsupport::Noise(40, 2);
    Put("RazIra/pas1.dyn", oldCurve);
    Put("RazIra/pas1.Txt", oldTable);
    rte::SetWriteCalls({nullptr, nullptr, nullptr, [](const char* from, const char* to) {
                            const std::string f = from, t = to;
                            const bool table = t.size() >= 8 && t.compare(t.size() - 8, 8, "pas1.Txt") == 0;
                            if (f.find(".ancien-") != std::string::npos || table) {
                                errno = EIO;
                                return -1;
                            }
                            return std::rename(from, to);
                        }});
    Acknowledge();
    KorDynSauverCourbe("RazIra\\pas1.dyn");
    rte::SetWriteCalls({});
    ASSERT_EQ(messages.size(), 1u);
    for (const Kind& kind : Kinds()) {
        if (std::string(kind.what) != "a curve and its text table") continue;
        const BenchMessage expected = kind.message(1, "erreur d'entrée-sortie du disque", true);
        EXPECT_EQ(messages[0].title, expected.title);
        EXPECT_EQ(messages[0].text, expected.text);
    }
    EXPECT_EQ(ReadFile("RazIra/pas1.dyn"), std::vector<std::uint8_t>(KorDynG.octets.begin(), KorDynG.octets.end()));
    EXPECT_EQ(ReadFile("RazIra/pas1.Txt"), oldTable);
}

// The last curve a full disk would not take: said once, the file left as
// it was, and the curves of the run shown from memory ("Dernière courbe"
// must not show the one an earlier run left); once the disk takes it
// again, the file holds the latest and is read from there.
TEST_F(FailingSaves, TheLastCurveTheDiskWillNotTakeIsShownFromMemory) {
    auto curve = [](const char* title) {
        ACurve();
        KorDynG.setTitre(title);
        return KorDynG;
    };
    curve("A");
    KorDynSauverCourbe(kKorDynDerniereCourbe);
    const std::vector<std::uint8_t> onDisk = ReadFile("RazIra/CbDyn.tmp");
    const KorDynReponse b = curve("B");
    {
        const testsupport::FailingWrites full(100, ENOSPC);
        Acknowledge();
        KorDynSauverCourbe(kKorDynDerniereCourbe);
        const KorDynReponse c = curve("C");
        KorDynSauverCourbe(kKorDynDerniereCourbe);
        KorDynG = b;
        EXPECT_EQ(KorDynChargerCourbe(kKorDynDerniereCourbe), KorDynChargement::kChargee);
        EXPECT_TRUE(KorDynG.octets == c.octets);
    }
    EXPECT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Dernier tracé :");
    EXPECT_EQ(ReadFile("RazIra/CbDyn.tmp"), onDisk);

    const KorDynReponse d = curve("D");
    KorDynSauverCourbe(kKorDynDerniereCourbe);
    EXPECT_EQ(ReadFile("RazIra/CbDyn.tmp"), std::vector<std::uint8_t>(d.octets.begin(), d.octets.end()));
    EXPECT_FALSE(KorReglagesRetenus(kKorDynDerniereCourbe));
    KorDynG = b;
    EXPECT_EQ(KorDynChargerCourbe(kKorDynDerniereCourbe), KorDynChargement::kChargee);
    EXPECT_TRUE(KorDynG.octets == d.octets);
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
