#include "bench/link/board_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/rte/temp_folder.h"
#include "support/bench/damaged_files.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace board_table_test {

namespace fs = std::filesystem;

namespace {

class BoardTable : public ::testing::Test {
protected:
    void SetUp() override {
        KorRazTable();
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
    }
    void TearDown() override {
        KorRazTable();
        KorOublierReglagesRetenus();
    }
    std::string File(const char* name) { return (dir_ / name).string(); }
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    rte_test::TempFolder temp_;  // one per test: tests run side by side
    fs::path dir_;
};

TEST_F(BoardTable, MissingFileGivesTheDefaultsAndLeavesReservedBytes) {
    // Bytes the defaults must not touch.
    rte::PutLe32(&KorG.octets[0], 0x11223344);
    rte::PutLe32(KorG.carte(3).octets() + 84, 77);
    rte::PutLe32(KorG.carte(3).octets() + 88, 78);
    KorG.carte(0).setKp(99);
    KorG.setGeneration(1);
    KorG.setSelecteurCan(12);

    KorChargerConf(File("absent.kdxcnf"));

    EXPECT_EQ(KorG.reserve(), 0x11223344);
    EXPECT_EQ(KorG.selecteurCan(), 0);
    EXPECT_EQ(KorG.generation(), 0);
    EXPECT_EQ(KorG.carte(0).kp(), 99);
    for (int n = 1; n <= 8; ++n) {
        KorCarteLue c = KorG.carte(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(c.nom(), "Axe " + std::to_string(n));
        EXPECT_EQ(c.port(), 1);
        EXPECT_EQ(c.present(), 0);
        EXPECT_EQ(c.param1(), 2);
        EXPECT_EQ(c.courantMax(), 6);
        EXPECT_EQ(c.buteeBasse(), 100);
        EXPECT_EQ(c.buteeHaute(), 4000);
        EXPECT_EQ(c.tolerance16(), 4095);
        EXPECT_EQ(c.tolerance8(), 255);
        EXPECT_EQ(c.buteesActives(), 1);
        EXPECT_EQ(c.numero(), n);
        EXPECT_EQ(c.ptsParRadian(), 2470);
        EXPECT_EQ(c.kp() | c.ki() | c.kd() | c.kv() | c.vitesseMax() | c.accelMax(), 0);
    }
    EXPECT_EQ(rte::GetLe32(KorG.carte(3).octets() + 84), 77);
    EXPECT_EQ(rte::GetLe32(KorG.carte(3).octets() + 88), 78);
}

TEST_F(BoardTable, SaveThenLoadGivesBackEveryByte) {
    KorChargerConf(File("absent.kdxcnf"));
    // Every byte the program never reads carries something of its own.
    for (std::size_t i = 0; i < 4; ++i) KorG.octets[i] = static_cast<uint8_t>(i * 7 + 3);
    for (std::size_t i = 8; i < 8 + 128; ++i) KorG.octets[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int n = 1; n <= 8; ++n) {
        for (std::size_t off : {84u, 88u, 120u, 124u}) rte::PutLe32(KorG.carte(n).octets() + off, n * 1000 + int(off));
    }
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPresent(1);
    c.setKp(150);
    c.setVitesseMax(3705);
    KorG.setSelecteurCan(11);
    KorG.setGeneration(1);
    const auto image = KorG.octets;
    KorSauverConf(File("t.kdxcnf"));
    std::vector<uint8_t> bytes = Read(File("t.kdxcnf"));
    ASSERT_EQ(bytes.size(), 1164u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
    KorRazTable();
    EXPECT_EQ(KorChargerConf(File("t.kdxcnf")), KorConfEtat::kLue);
    EXPECT_EQ(KorG.octets, image);
}

// A table with a field out of its range is not loaded: the defaults a
// missing file gives, and the file put aside whole, never to be saved over.
// A table within range: board 1 present on COM2 in closed loop.
KorConfCartes TableValide() {
    KorConfCartes t;
    std::swap(t, KorG);
    KorDefautsConf();
    std::swap(t, KorG);
    KorCarte c = t.carte(1);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setPresent(1);
    c.setAsservi(1);
    c.setKp(150);
    c.setVitesseMax(3705);
    c.setAccelMax(19019);
    c.setButeeBasse(5);
    c.setButeeHaute(4085);
    t.setGeneration(1);
    return t;
}

struct TableAbimee {
    const char* what;
    KorConfCartes table;
};

// The valid table with one field out of its range, one case a field.
std::vector<TableAbimee> TablesHorsBornes() {
    auto at = [](std::size_t offset, std::int32_t v) {
        return [offset, v](KorConfCartes& t) { rte::PutLe32(&t.octets[offset], v); };
    };
    const std::size_t b1 = 8 + 128, b5 = 8 + 5 * 128;
    const std::vector<std::uint8_t> bruit = testsupport::Noise(1164, 41);
    const struct {
        const char* what;
        std::function<void(KorConfCartes&)> damage;
    } cases[] = {
        {"random bytes", [&](KorConfCartes& t) { std::copy(bruit.begin(), bruit.end(), t.octets.begin()); }},
        {"KP", at(b1 + 40, 256)},
        {"KI", at(b1 + 44, -1)},
        {"KD", at(b1 + 48, 1 << 20)},
        {"KV", at(b1 + 52, 300)},
        {"servo parameter 1", at(b1 + 36, 999)},
        {"port", at(b1 + 12, 100)},
        {"present", at(b1 + 16, 2)},
        {"motor type", at(b1 + 20, 3)},
        {"sensor type", at(b1 + 24, -1)},
        {"direction", at(b1 + 28, 2)},
        {"closed loop", at(b1 + 32, 7)},
        {"current", at(b1 + 56, 100)},
        {"speed", at(b1 + 60, -5)},
        {"acceleration", at(b1 + 64, 10000000)},
        {"lower limit", at(b1 + 68, -100000)},
        {"upper limit", at(b1 + 72, 100000)},
        {"limits the wrong way round", at(b1 + 68, 4086)},
        {"16-bit tolerance", at(b1 + 76, 65536)},
        {"8-bit tolerance", at(b1 + 80, 256)},
        {"limits flag", at(b1 + 92, 2)},
        {"board number", at(b1 + 96, 9)},
        {"homing command", at(b1 + 100, 256)},
        {"zero offset", at(b1 + 104, 100000)},
        {"points per radian of a present board", at(b1 + 108, 0)},
        {"points per radian", at(b5 + 108, -2470)},
        {"power flag", at(b1 + 112, 3)},
        {"calibrated flag", at(b5 + 116, -1)},
        {"an unterminated name", [&](KorConfCartes& t) { std::fill_n(t.octets.begin() + b5, 12, 'A'); }},
        {"a control byte in a name", [&](KorConfCartes& t) { t.octets[b1 + 2] = 0x07; }},
        {"CAN selector", at(4, 7)},
        {"generation", at(1160, 2)},
    };
    std::vector<TableAbimee> tables;
    for (const auto& c : cases) {
        tables.push_back({c.what, TableValide()});
        c.damage(tables.back().table);
    }
    return tables;
}

TEST_F(BoardTable, AFieldOutOfRangeRefusesTheFileAndPutsItAside) {
    auto valid = TableValide;
    for (const TableAbimee& c : TablesHorsBornes()) {
        SCOPED_TRACE(c.what);
        const KorConfCartes& t = c.table;
        EXPECT_NE(KorConfChampHorsBornes(t), "");
        const std::vector<std::uint8_t> octets(t.octets.begin(), t.octets.end());
        {
            std::ofstream out(File("k.kdxcnf"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
        }
        KorG = valid();
        KorMiseDeCote deCote{"?", "?"};
        EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kEndommagee);
        EXPECT_EQ(KorG.carte(1).nom(), "Axe 1");
        EXPECT_EQ(KorG.carte(1).present(), 0);
        EXPECT_EQ(KorG.carte(1).kp(), 0);
        EXPECT_EQ(KorG.generation(), 0);
        EXPECT_EQ(deCote.nom, File("k.kdxcnf") + ".endommage");
        EXPECT_EQ(deCote.raison, "");
        EXPECT_FALSE(fs::exists(File("k.kdxcnf")));
        EXPECT_EQ(Read(deCote.nom), octets);
        fs::remove(deCote.nom);
    }

    // A second damaged file does not take the place of the first one put aside.
    for (const char* attendu : {".endommage", ".endommage-2", ".endommage-3"}) {
        std::ofstream(File("k.kdxcnf"), std::ios::binary) << std::string(1164, '\x5A');
        KorMiseDeCote deCote;
        EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kEndommagee);
        EXPECT_EQ(deCote.nom, File("k.kdxcnf") + attendu);
        EXPECT_EQ(Read(deCote.nom).size(), 1164u);
    }

    // The tables the program writes are all within range.
    KorRazTable();
    EXPECT_EQ(KorConfChampHorsBornes(KorG), "");
    KorDefautsConf();
    EXPECT_EQ(KorConfChampHorsBornes(KorG), "");
    EXPECT_EQ(KorConfChampHorsBornes(valid()), "");
}

TEST_F(BoardTable, FieldsSitAtTheirFixedOffsets) {
    KorCarte c = KorG.carte(2);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setKp(150);
    c.setEtalonne(1);
    KorG.setGeneration(1);
    const uint8_t* rec = &KorG.octets[8 + 2 * 128];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec)), "KORDAX");
    EXPECT_EQ(rte::GetLe32(rec + 12), 2);
    EXPECT_EQ(rte::GetLe32(rec + 40), 150);
    EXPECT_EQ(rte::GetLe32(rec + 116), 1);
    EXPECT_EQ(rte::GetLe32(&KorG.octets[1160]), 1);
}

// A file of another size than the table is damaged, however good the bytes
// it holds: refused, put aside whole, the table given the defaults and not
// one of its bytes. Only an empty file is taken as a missing one.
TEST_F(BoardTable, AFileCutOrLongerThanTheTableIsDamagedAndAnEmptyOneIsMissing) {
    // A good table: board 1 present on COM2, closed loop, KP 190, KI 2.
    KorChargerConf(File("absent.kdxcnf"));
    KorCarte c = KorG.carte(1);
    c.setPort(2);
    c.setPresent(1);
    c.setAsservi(1);
    c.setKp(190);
    c.setKi(2);
    ASSERT_EQ(KorConfChampHorsBornes(KorG), "");
    std::vector<std::uint8_t> bon(KorG.octets.begin(), KorG.octets.end());
    std::vector<std::uint8_t> long_ = bon;
    long_.push_back(0);

    for (std::size_t taille : {std::size_t{1}, std::size_t{8}, std::size_t{600}, std::size_t{1163}, std::size_t{1165}}) {
        SCOPED_TRACE(taille);
        std::vector<std::uint8_t> octets = taille <= bon.size() ? std::vector<std::uint8_t>(bon.begin(), bon.begin() + taille)
                                                                : long_;
        {
            std::ofstream out(File("k.kdxcnf"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
        }
        KorRazTable();
        rte::PutLe32(&KorG.octets[0], 0x11223344);  // no byte of the file reaches the table
        KorMiseDeCote deCote;
        EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kEndommagee);
        EXPECT_EQ(KorG.reserve(), 0x11223344);
        EXPECT_EQ(KorG.carte(1).present(), 0);
        EXPECT_EQ(KorG.carte(1).kp(), 0);
        EXPECT_EQ(KorG.carte(1).port(), 1);
        EXPECT_EQ(deCote.nom, File("k.kdxcnf") + ".endommage");
        EXPECT_EQ(Read(File("k.kdxcnf.endommage")), octets);
        EXPECT_FALSE(fs::exists(File("k.kdxcnf")));
        fs::remove(File("k.kdxcnf.endommage"));
    }

    // Empty: the defaults silently, nothing put aside.
    std::ofstream(File("vide.kdxcnf"), std::ios::binary).flush();
    KorMiseDeCote deCote{"?", "?"};
    EXPECT_EQ(KorChargerConf(File("vide.kdxcnf"), &deCote), KorConfEtat::kAbsente);
    EXPECT_EQ(deCote.nom, "");
    EXPECT_TRUE(fs::exists(File("vide.kdxcnf")));
    EXPECT_FALSE(fs::exists(File("vide.kdxcnf.endommage")));
    EXPECT_EQ(KorG.carte(1).nom(), "Axe 1");

    // Whole, it loads as it is.
    {
        std::ofstream out(File("k.kdxcnf"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bon.data()), static_cast<std::streamsize>(bon.size()));
    }
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf")), KorConfEtat::kLue);
    EXPECT_EQ(KorG.carte(1).kp(), 190);
}

// Looking at a file judges it as loading it does (the load is the oracle),
// over every kind of file the bench meets, and changes nothing: not the
// file, not the table it was given, nothing held for the run.
TEST_F(BoardTable, AnExaminationJudgesAsTheLoadDoesAndLeavesTheFileAsItIs) {
    const KorConfCartes bon = TableValide();
    const std::vector<std::uint8_t> image(bon.octets.begin(), bon.octets.end());
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fichiers;
    for (std::size_t taille : {0, 1, 8, 600, 1000, 1163, 1164})
        fichiers.push_back({"cut to " + std::to_string(taille), {image.begin(), image.begin() + taille}});
    for (std::size_t plus : {1, 836}) {
        std::vector<std::uint8_t> long_ = image;
        long_.resize(image.size() + plus, 0);
        fichiers.push_back({"longer by " + std::to_string(plus), long_});
    }
    for (const TableAbimee& t : TablesHorsBornes())
        fichiers.push_back({t.what, {t.table.octets.begin(), t.table.octets.end()}});
    for (unsigned seed = 1; seed <= 20; ++seed) fichiers.push_back({"noise " + std::to_string(seed), testsupport::Noise(1164, seed)});
    fichiers.push_back({"noise, 1000 bytes", testsupport::Noise(1000, 7)});

    KorConfCartes repere;
    rte::PutLe32(&repere.octets[0], 0x11223344);
    const std::string f = File("k.kdxcnf");
    int loaded = 0;
    for (const auto& [what, octets] : fichiers) {
        SCOPED_TRACE(what);
        {
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
        }
        KorConfCartes vue = repere;
        const KorConfExamen examen = KorExaminerConf(f, &vue);
        EXPECT_EQ(Read(f), octets);
        EXPECT_FALSE(fs::exists(f + ".endommage"));
        EXPECT_FALSE(KorReglagesRetenus(f));
        EXPECT_EQ(examen.taille, octets.size());
        EXPECT_EQ(examen.erreur, 0);
        EXPECT_EQ(!examen.champ.empty(), examen.etat == KorConfEtat::kEndommagee && octets.size() == 1164);

        KorConfCartes lue = repere;
        EXPECT_EQ(examen.etat, KorLireConf(f, &lue));
        EXPECT_TRUE(vue.octets == lue.octets);
        loaded += examen.etat == KorConfEtat::kLue;
        KorOublierReglagesRetenus();
        fs::remove(f + ".endommage");
    }
    // Only the whole good table loads.
    EXPECT_EQ(loaded, 1);

    // Missing, or a folder: why it does not read.
    fs::remove(f);
    KorConfExamen examen = KorExaminerConf(f, &repere);
    EXPECT_EQ(examen.etat, KorConfEtat::kAbsente);
    EXPECT_EQ(examen.erreur, ENOENT);
    fs::create_directory(f);
    examen = KorExaminerConf(f, &repere);
    EXPECT_EQ(examen.etat, KorConfEtat::kAbsente);
    EXPECT_EQ(examen.erreur, EISDIR);
    EXPECT_EQ(KorLireConf(f, &repere), KorConfEtat::kAbsente);
    EXPECT_TRUE(fs::is_directory(f));
}

// A folder that refuses the rename, as one without write access does (root
// would rename anyway: the rename is refused through its seam). The damaged
// file stays byte for byte and is never written over; the run goes on from
// what it saves, held in memory, and never tries the rename again.
TEST_F(BoardTable, ADamagedFileThatCannotBePutAsideIsLeftAsItIsAndTheRunKeepsItsSettingsInMemory) {
    auto refus = std::make_unique<testsupport::RefusedRenames>();
    const std::string abime(600, '\x5A');
    std::ofstream(File("k.kdxcnf"), std::ios::binary) << abime;

    KorMiseDeCote deCote;
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kEndommagee);
    EXPECT_EQ(deCote.nom, "");
    EXPECT_EQ(deCote.raison, "son dossier est prot\xE9g\xE9 en \xE9" "criture");
    EXPECT_TRUE(KorReglagesRetenus(File("k.kdxcnf")));
    // Read again before anything is saved: the defaults, silently.
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kAbsente);
    EXPECT_EQ(refus->Count(), 1);

    // What the run saves comes back on the next read; the disk keeps the
    // damaged file.
    KorG.carte(1).setPresent(1);
    KorG.carte(1).setPort(2);
    KorSauverConf(File("k.kdxcnf"));
    KorRazTable();
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf")), KorConfEtat::kLue);
    EXPECT_EQ(KorG.carte(1).present(), 1);
    EXPECT_EQ(KorG.carte(1).port(), 2);
    EXPECT_EQ(Read(File("k.kdxcnf")), std::vector<std::uint8_t>(abime.begin(), abime.end()));
    EXPECT_EQ(refus->Count(), 1);

    // Every name taken: not put aside either, and said so.
    KorOublierReglagesRetenus();
    refus.reset();
    std::ofstream(File("k.kdxcnf.endommage"), std::ios::binary) << "x";
    for (int i = 2; i <= 99; ++i)
        std::ofstream(File(("k.kdxcnf.endommage-" + std::to_string(i)).c_str()), std::ios::binary) << "x";
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf"), &deCote), KorConfEtat::kEndommagee);
    EXPECT_EQ(deCote.nom, "");
    EXPECT_EQ(deCote.raison, "les noms de mise de c\xF4t\xE9 sont tous pris");
    EXPECT_TRUE(fs::exists(File("k.kdxcnf")));
}

// A file this run cannot write (its folder is missing here) keeps what was
// saved for the reads that follow: a reload gives back the run's settings,
// not the defaults over them.
TEST_F(BoardTable, AFileThatCannotBeWrittenIsReadBackAsTheRunSavedIt) {
    const std::string nom = File("pas/de/dossier/k.kdxcnf");
    KorChargerConf(nom);
    KorG.carte(1).setPresent(1);
    KorG.carte(1).setPort(4);
    KorSauverConf(nom);
    EXPECT_FALSE(fs::exists(nom));
    KorRazTable();
    EXPECT_EQ(KorChargerConf(nom), KorConfEtat::kLue);
    EXPECT_EQ(KorG.carte(1).present(), 1);
    EXPECT_EQ(KorG.carte(1).port(), 4);
}

// A save the disk refuses leaves the file as it was and holds the table:
// the first failure is to be said, the next ones not; the reads take the
// held table. Once the disk takes it again, the file holds the latest
// table and the reads go back to it.
TEST_F(BoardTable, ASaveThatFailsIsHeldSaidOnceAndWrittenWhenTheDiskTakesItAgain) {
    KorChargerConf(File("absent.kdxcnf"));
    KorSauverConf(File("k.kdxcnf"));
    const std::vector<uint8_t> onDisk = Read(File("k.kdxcnf"));
    KorEcriture first, second;
    {
        const testsupport::FailingWrites full(500, ENOSPC);
        KorG.carte(1).setKp(120);
        first = KorSauverConf(File("k.kdxcnf"));
        KorG.carte(1).setKp(130);
        second = KorSauverConf(File("k.kdxcnf"));
    }
    EXPECT_FALSE(first.ecrite);
    EXPECT_TRUE(first.premierEchec);
    EXPECT_EQ(first.fichier, File("k.kdxcnf"));
    EXPECT_EQ(first.raison, "disque plein");
    EXPECT_FALSE(second.ecrite);
    EXPECT_FALSE(second.premierEchec);
    EXPECT_EQ(Read(File("k.kdxcnf")), onDisk);
    KorRazTable();
    EXPECT_EQ(KorChargerConf(File("k.kdxcnf")), KorConfEtat::kLue);
    EXPECT_EQ(KorG.carte(1).kp(), 130);

    KorG.carte(1).setKp(140);
    const KorEcriture third = KorSauverConf(File("k.kdxcnf"));
    EXPECT_TRUE(third.ecrite);
    EXPECT_EQ(third.fichier, "");
    EXPECT_FALSE(KorReglagesRetenus(File("k.kdxcnf")));
    KorConfCartes lue;
    EXPECT_EQ(KorLireConf(File("k.kdxcnf"), &lue), KorConfEtat::kLue);
    EXPECT_EQ(lue.carte(1).kp(), 140);
    // Refused again later: said again, the file as the last save left it.
    {
        const testsupport::FailingWrites full(0, EACCES);
        const KorEcriture fourth = KorSauverConf(File("k.kdxcnf"));
        EXPECT_TRUE(fourth.premierEchec);
        EXPECT_EQ(fourth.raison, "acc\xE8s refus\xE9");
    }
    EXPECT_EQ(KorLireConf(File("k.kdxcnf"), &lue), KorConfEtat::kLue);
    EXPECT_EQ(lue.carte(1).kp(), 140);
}

TEST_F(BoardTable, UnterminatedNamesAndWildDescriptionsReadSafely) {
    KorCarte c = KorG.carte(1);
    std::fill(c.octets(), c.octets() + 12, 'Z');
    rte::PutLe32(c.octets() + 12, 0x41414141);  // the next field is not text
    EXPECT_EQ(c.nom(), std::string(12, 'Z'));
    c.setNom("A name much longer than twelve");
    EXPECT_EQ(c.nom(), "A name much");
    EXPECT_STREQ(KorDecritMoteur(2), "SB  AC");
    EXPECT_STREQ(KorDecritCapteur(2), "Codeur");
    EXPECT_STREQ(KorDecritSensMoteur(1), "- Capt");
    for (int wild : {-1, 3, 1 << 30}) {
        EXPECT_STREQ(KorDecritMoteur(wild), "?");
        EXPECT_STREQ(KorDecritCapteur(wild), "?");
    }
    EXPECT_STREQ(KorDecritSensMoteur(2), "?");
    EXPECT_THROW(KorG.carte(9), std::out_of_range);
}

// A copy of the table put back, from memory or from the saved file: every
// byte as it was, but a board the link lost since stays absent until the
// link is opened again.
TEST_F(BoardTable, ARestorePutsTheCopyBackButNotABoardLostSince) {
    KorChargerConf(File("absent.kdxcnf"));
    for (int n = 1; n <= 3; ++n) {
        KorG.carte(n).setPresent(1);
        KorG.carte(n).setKp(100 + n);
    }
    KorSauverConf(File("saved.kdxcnf"));
    const KorConfCartes copie = KorG;
    KorConfCartes sansLaPerdue = copie;
    sansLaPerdue.carte(2).setPresent(0);
    struct Restore {
        const char* from;
        std::function<void()> put;
    };
    const Restore restores[] = {
        {"a copy", [&] { KorRestaurerConf(copie); }},
        {"the file", [&] { EXPECT_EQ(KorRestaurerConfFichier(File("saved.kdxcnf")), KorConfEtat::kLue); }}};
    for (const Restore& r : restores) {
        SCOPED_TRACE(r.from);
        KorG = copie;
        // A window's own settings, then board 2's link lost.
        KorG.carte(1).setKp(7);
        KorG.carte(2).setKp(7);
        KorPerdreCarte(2);
        EXPECT_FALSE(KorCartePresente(2));
        EXPECT_TRUE(KorCartePerdue(2));
        EXPECT_FALSE(KorCartePerdue(1));
        r.put();
        EXPECT_EQ(KorG.octets, sansLaPerdue.octets);
        // Its link opened again, the board comes back with the copy.
        KorOublierCartesPerdues();
        EXPECT_FALSE(KorCartePerdue(2));
        r.put();
        EXPECT_EQ(KorG.octets, copie.octets);
    }
    // The program-start reset forgets the losses too.
    KorPerdreCarte(1);
    KorRazTable();
    KorRestaurerConf(copie);
    EXPECT_TRUE(KorCartePresente(1));
}

TEST_F(BoardTable, UncreatableFileWritesNothing) {
    KorSauverConf(File("no/such/folder/x.kdxcnf"));
    EXPECT_FALSE(fs::exists(File("no/such/folder/x.kdxcnf")));
}

}  // namespace

}  // namespace board_table_test
