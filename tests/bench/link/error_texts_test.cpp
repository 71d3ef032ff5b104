/*
 * Checks the text given for each error code. A code is a base plus a board number: 63 is base 60
 * on board 3, and the text then starts with that board's name from the table. The fixture
 * therefore names the eight boards before each test and clears the table after it. Texts come back
 * in Windows-1252 and are converted to UTF-8 for comparison.
 */
#include "bench/link/error_texts.h"

#include <gtest/gtest.h>

#include "bench/link/board_table.h"
#include "bench/rte/cp1252.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace error_texts_test {

namespace {

class ErrorTexts : public ::testing::Test {
protected:
    void SetUp() override {
        KorRazTable();
        for (int n = 1; n <= 8; ++n) KorG.carte(n).setNom("Axe " + std::to_string(n));
    }
    void TearDown() override { KorRazTable(); }
    static std::string Texte(int code) {
        // A marker, so that a call that leaves the text alone can be told from one that empties
        // it.
        std::string t = "untouched";
        KorTexteErreur(code, t);
        return rte::Cp1252ToUtf8(t);
    }
};

TEST_F(ErrorTexts, EveryBaseWithItsPrefix) {
    struct Cas { int code; const char* texte; };
    // Bases such as 200, 240, 250 and 400 concern no single board and have no name in front. An
    // unknown code is split the same way: 157 is reported as fault 150 on axis 7, and 9 as fault 0
    // on axis 9.
    const Cas cas[] = {
        {63, "Carte Axe 3 : erreur de poursuite excessive."},
        {11, "Carte Axe 1 : temperature limite depassee."},
        {98, "Carte Axe 8 : depassement de la période d'echantillonage ."},
        {101, "Carte Axe 1 : buffer rampe plein ... trop de rampes envoyées."},
        {131, "Carte Axe 1 : code d'erreur recu inconnu ???"},
        {200, "Calcul trapeze aberrant : 1 > %Vitesse > 100 ."},
        {232, "Carte Axe 2 : Tempo ecoulee, dernière rampe toujours pas envoyée."},
        {240, "Tempo ecoulee, axe toujours à l'arret."},
        {250, "DEFAUT : Vous avez bloque les mouvements ..."},
        {272, "Carte Axe 2 : conversion Points par Radians = 0 !!"},
        {312, "Carte Axe 2 : reponse recu incomplete."},
        {400, "Defaut communication, Reseter carte !!!"},
        {443, "Carte Axe 3 : Réponse non recu !!!!"},
        {150, "Defaut 150 inconnu, Axe N°0, Code erreur Kor : 150."},
        {157, "Defaut 150 inconnu, Axe N°7, Code erreur Kor : 157."},
        {9, "Defaut 0 inconnu, Axe N°9, Code erreur Kor : 9."},
    };
    for (const Cas& c : cas) EXPECT_EQ(Texte(c.code), c.texte) << c.code;
}

TEST_F(ErrorTexts, ZeroLeavesTheTextAndNamesAreBounded) {
    EXPECT_EQ(Texte(0), "untouched");
    KorCarte c = KorG.carte(4);
    // Fills all twelve bytes of the name, so the text is right only if reading stops at the
    // field's end and not at a terminator.
    std::fill(c.octets(), c.octets() + 12, 'N');  // no terminator in the field
    EXPECT_EQ(Texte(64), "Carte NNNNNNNNNNNN : erreur de poursuite excessive.");
    // The 8-bit text is Windows-1252.
    std::string brut;
    KorTexteErreur(240, brut);
    // 0xE0 is the "à" of "à l'arret" in Windows-1252; in UTF-8 that letter would be the bytes 0xC3
    // 0xA0.
    EXPECT_NE(brut.find('\xE0'), std::string::npos);
}

}  // namespace

}  // namespace error_texts_test
