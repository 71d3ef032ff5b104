// The response settings file: defaults, its channel-by-channel layout, and
// damaged files (cut, long, or with a field the window would not let the
// user set).

#include "bench/app/response_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/app/response_record.h"
#include "bench/app/response_window.h"
#include "bench/link/dialog_fixture.h"
#include "support/bench/damaged_files.h"

namespace {

class ResponseSettings : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        KorDynG = KorDynReponse();
    }
    void TearDown() override {
        KorDynG = KorDynReponse();
        DialogFixture::TearDown();
    }
    static std::vector<std::uint8_t> Read(const char* name) { return ReadFile(name); }
    static void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The file the defaults give.
    static std::vector<std::uint8_t> Defaults() {
        const KorDynReponse avant = KorDynG;
        KorDynChargeParam("absent.dyncnf");
        KorDynSauveParam("defauts.dyncnf");
        KorDynG = avant;
        return Read("defauts.dyncnf");
    }
};

// Every field the file holds is set, so that nothing an exercise or a
// curve put in the record (a load, a plane, channel 0) is saved as the
// user's: the file the defaults give is the same whatever the record held.
TEST_F(ResponseSettings, WithoutAFileTheDefaultsSetEveryFieldOfTheFile) {
    const std::vector<std::uint8_t> fromZero = Defaults();
    const std::vector<std::uint8_t> noise = testsupport::Noise(KorDynReponse::kTaille, 5);
    std::copy(noise.begin(), noise.end(), KorDynG.octets.begin());
    KorDynG.setAffichee(0, 9);
    KorDynG.setCouleur(0, 9);
    KorDynG.setCharge(2);
    KorDynG.setPlan(1);
    KorDynG.octets[65160] = 0x5A;
    EXPECT_EQ(Defaults(), fromZero);
    KorDynChargeParam("absent.dyncnf");
    const int affichee[] = {1, 1, 0, 0, 0, 0, 1};
    const int couleur[] = {0x808080, 0x008000, 0x000080, 0xFF0000, 0xFF00FF, 0x0000FF, 0x000000};
    for (int v = 1; v <= 7; ++v) {
        EXPECT_EQ(KorDynG.affichee(v), affichee[v - 1]) << v;
        EXPECT_EQ(KorDynG.couleur(v), couleur[v - 1]) << v;
        EXPECT_EQ(KorDynG.styleTrace(v), 0) << v;
        EXPECT_EQ(KorDynG.styleLigne(v), 0) << v;
        EXPECT_EQ(KorDynG.stylePoint(v), 18) << v;
    }
    EXPECT_EQ(KorDynG.couleurFond(), 0xFFFFFF);
    EXPECT_EQ(KorDynG.duree(), 1000);
    EXPECT_EQ(KorDynG.decalage(), 0);
    EXPECT_EQ(KorDynG.amplitudeEchelon(), 1000);
    EXPECT_EQ(KorDynG.sinusCentre(), 2047);
    EXPECT_EQ(KorDynG.sinusAmplitude(), 1000);
    EXPECT_EQ(KorDynG.sinusPeriode(), 1000);
    EXPECT_EQ(KorDynG.sinusNombrePeriodes(), 5);
    EXPECT_EQ(KorDynG.sinusPeriodesRestantes(), 0);
    EXPECT_EQ(KorDynG.affichee(0), 0);
    EXPECT_EQ(KorDynG.couleur(0), 0);
    EXPECT_EQ(KorDynG.stylePoint(0), 0);
    EXPECT_EQ(KorDynG.charge(), 0);
    EXPECT_EQ(KorDynG.plan(), 0);
    EXPECT_EQ(KorDynG.octets[65160], 0);
}

TEST_F(ResponseSettings, TheFileIsWrittenChannelByChannelAndReadsBack) {
    // Values the window allows, each telling its channel and field apart.
    KorDynChargeParam("absent.dyncnf");
    for (int v = 0; v < 8; ++v) {
        KorDynG.setAffichee(v, v % 2);
        KorDynG.setStyleTrace(v, v % 7);
        KorDynG.setCouleur(v, 300 + v);
        KorDynG.setStyleLigne(v, v % 5);
        KorDynG.setStylePoint(v, 10 + v);
    }
    KorDynG.setCouleurFond(601);
    KorDynG.setDuree(602);
    KorDynG.setDecalage(603);
    KorDynG.setAmplitudeEchelon(-604);
    KorDynG.setCharge(3);
    KorDynG.setPlan(1);
    KorDynG.setSinusCentre(701);
    KorDynG.setSinusPeriodesRestantes(705);
    KorDynG.octets[65167] = 0xA5;       // last reserved byte of the sinusoid block
    KorDynG.setAxe(4);                  // not a setting
    KorDynSauveParam("essai.dyncnf");

    const auto f = Read("essai.dyncnf");
    ASSERT_EQ(f.size(), 216u);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 0]), 1);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 4]), 3);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 8]), 303);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 12]), 3);
    EXPECT_EQ(rte::GetLe32(&f[20 * 7 + 8]), 307);
    EXPECT_EQ(rte::GetLe32(&f[20 * 7 + 16]), 17);
    EXPECT_EQ(rte::GetLe32(&f[160]), 601);
    EXPECT_EQ(rte::GetLe32(&f[164]), 602);
    EXPECT_EQ(rte::GetLe32(&f[168]), 603);
    EXPECT_EQ(rte::GetLe32(&f[172]), -604);
    EXPECT_EQ(rte::GetLe32(&f[176]), 3);
    EXPECT_EQ(rte::GetLe32(&f[180]), 1);
    EXPECT_EQ(rte::GetLe32(&f[184]), 701);
    EXPECT_EQ(rte::GetLe32(&f[200]), 705);
    EXPECT_EQ(f[215], 0xA5);

    const KorDynReponse saved = KorDynG;
    KorDynG = KorDynReponse();
    KorDynChargeParam("essai.dyncnf");
    KorDynG.setAxe(4);
    EXPECT_TRUE(KorDynG.octets == saved.octets);
}

// A file of another size than 216 bytes is damaged whatever it holds; an
// empty one is a missing one. A damaged file is said with its name, put
// aside whole, and none of its bytes reach the record.
TEST_F(ResponseSettings, AFileOfAnotherSizeIsDamagedAndAnEmptyOneIsMissing) {
    std::vector<std::uint8_t> good = Defaults();
    rte::PutLe32(&good[164], 700);   // duration
    rte::PutLe32(&good[8], 42);      // channel 0's colour
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{100}, std::size_t{215}, std::size_t{217}}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> file = good;
        file.resize(size, 0);
        Write("k.dyncnf", file);
        messages.clear();
        KorDynG = KorDynReponse();
        if (size != 0) Acknowledge();
        KorDynChargeParam("k.dyncnf");
        EXPECT_TRUE(user->ScriptDone());
        EXPECT_EQ(KorDynG.duree(), 1000);   // the defaults, not the file's 700
        EXPECT_EQ(KorDynG.couleur(0), 0);   // nor its 42
        if (size == 0) {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(std::filesystem::exists("k.dyncnf"));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "CONFIGURATION ACQUISITION :");
            EXPECT_EQ(messages[0].text, "Fichier de réglages d'acquisition endommagé : k.dyncnf\nIl est mis de côté "
                                        "sous le nom k.dyncnf.endommage ; les réglages par défaut sont utilisés.");
            EXPECT_EQ(Read("k.dyncnf.endommage"), file);
            EXPECT_FALSE(std::filesystem::exists("k.dyncnf"));
            std::filesystem::remove("k.dyncnf.endommage");
        }
    }
}

// Each field is held to what the response window and its sinusoid dialog
// let the user set, read from their own panels where a control bounds it:
// the bounds are taken, one past them is refused.
TEST_F(ResponseSettings, EachFieldIsHeldToTheRangeItsDialogAllows) {
    KorDynEnregistrerCallbacks();
    const int window = LoadPanel(0, "FenDyn.uir", 2);
    const int sinus = LoadPanel(0, "FenDyn.uir", 1);
    ASSERT_GT(window, 0);
    ASSERT_GT(sinus, 0);
    auto numeric = [](int p, int c) {
        int lo = 0, hi = 0;
        GetCtrlAttribute(p, c, ATTR_MIN_VALUE, &lo);
        GetCtrlAttribute(p, c, ATTR_MAX_VALUE, &hi);
        return std::pair<int, int>(lo, hi);
    };
    // A ring's values run from 0 to its last item.
    auto ring = [](int p, int c) {
        int last = 0;
        while (SetCtrlVal(p, c, last + 1) >= 0) ++last;
        return std::pair<int, int>(0, last);
    };
    struct Field {
        const char* what;
        std::size_t offset;
        std::pair<int, int> range;
    };
    const std::pair<int, int> duration = numeric(window, 13);
    EXPECT_EQ(duration, (std::pair<int, int>(10, 30000)));  // as the window has it: a bound read, not a default
    std::vector<Field> fields;
    for (int v = 1; v <= 6; ++v) fields.push_back({"shown", std::size_t(20 * v), {0, 1}});
    for (int v = 1; v <= 7; ++v) {
        fields.push_back({"plot style", std::size_t(20 * v + 4), ring(window, 29 + v)});
        fields.push_back({"colour", std::size_t(20 * v + 8), {0, 0xFFFFFF}});
        fields.push_back({"line style", std::size_t(20 * v + 12), ring(window, 36 + v)});
        fields.push_back({"point style", std::size_t(20 * v + 16), ring(window, 43 + v)});
    }
    const Field rest[] = {
        {"channel 0 plot style", 4, ring(window, 30)},
        {"channel 0 point style", 16, ring(window, 44)},
        {"background", 160, {0, 0xFFFFFF}},
        {"duration", 164, duration},
        {"start offset", 168, numeric(window, 12)},
        {"step amplitude", 172, {-199998, 199998}},
        {"load", 176, ring(window, 15)},
        {"plane", 180, ring(window, 14)},
        {"sinusoid centre", 184, {-99999, 99999}},
        {"sinusoid amplitude", 188, {0, 199998}},
        {"sinusoid period", 192, numeric(sinus, 12)},
        {"period count", 196, numeric(sinus, 11)},
        {"periods left", 200, {-1, numeric(sinus, 11).second}},   // -1 once the last period has played
    };
    fields.insert(fields.end(), std::begin(rest), std::end(rest));
    DiscardPanel(sinus);
    DiscardPanel(window);

    const std::vector<std::uint8_t> base = Defaults();
    ASSERT_EQ(KorDynParamHorsBornes(base), "");
    for (const Field& f : fields) {
        SCOPED_TRACE(std::string(f.what) + " at " + std::to_string(f.offset));
        for (long long v : {static_cast<long long>(f.range.first) - 1, static_cast<long long>(f.range.first),
                            static_cast<long long>(f.range.second), static_cast<long long>(f.range.second) + 1}) {
            std::vector<std::uint8_t> image = base;
            rte::PutLe32(&image[f.offset], static_cast<std::int32_t>(v));
            const bool inside = v >= f.range.first && v <= f.range.second;
            EXPECT_EQ(KorDynParamHorsBornes(image).empty(), inside) << v;
        }
    }
    // The reserved bytes are carried, whatever they hold.
    std::vector<std::uint8_t> image = base;
    std::fill(image.begin() + 204, image.end(), 0xA5);
    EXPECT_EQ(KorDynParamHorsBornes(image), "");

    // One field out is enough to refuse the file: loaded, it changes nothing.
    image = base;
    rte::PutLe32(&image[164], -5000);
    Write("k.dyncnf", image);
    KorDynG = KorDynReponse();
    Acknowledge();
    KorDynChargeParam("k.dyncnf");
    EXPECT_EQ(KorDynG.duree(), 1000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Read("k.dyncnf.endommage"), image);
}

TEST_F(ResponseSettings, AFileThatCannotBeCreatedWritesNothingAndSaysSoOnce) {
    Acknowledge();
    KorDynSauveParam("absent/essai.dyncnf");
    KorDynSauveParam("absent/essai.dyncnf");
    EXPECT_TRUE(user->ScriptDone());
    EXPECT_FALSE(std::ifstream("absent/essai.dyncnf").good());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "CONFIGURATION ACQUISITION :");
    EXPECT_EQ(messages[0].text,
              "Fichier de réglages d'acquisition non enregistré : absent/essai.dyncnf\nL'écriture a échoué (dossier "
              "introuvable) : rien n'a été modifié sur le disque. Les réglages de cette séance sont gardés en mémoire ; "
              "ils seront perdus à la fermeture du programme si aucun enregistrement ne réussit d'ici là.");
}

}  // namespace
