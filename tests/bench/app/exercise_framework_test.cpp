// What the guided exercises share: the text loader on hand-made texts and
// the page store's limits, the exercise settings on the simulated board, the
// common window on a small exercise panel of the tests in front of a
// scripted user (start, loop, next and previous, quit and what it puts
// back), the curves button, and a button's shortcut key.

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bench/app/borrowed_settings.h"
#include "bench/app/curve_files.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/app/response_settings.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/dialog_fixture.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/ui/callbacks.h"
#include "support/bench/damaged_files.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace exercise_framework_test {

namespace {

namespace uisim = rte::ui::sim;
namespace fs = std::filesystem;

// The test panel (tests/bench/app/panels/FKdxTps/09.ui).
constexpr int kPanneauEssai = 9;
// The ids have to match the control numbers in the test panel, since the window finds its buttons
// through them. kF4a and kF4b are the two buttons that share the F4 shortcut, so one of them has
// to be hidden before F4 can press the other.
constexpr int kQuitter = 2, kSuivant = 3, kPrecedent = 4, kNumero = 11, kTexte = 12, kTitre = 19, kDomaine = 15;
constexpr int kF1 = 14, kCourbes = 16, kAngle = 20, kMessage = 24, kF4a = 32, kF4b = 33;

// A bare name, so it is written to and read from the current folder. The refusal message quotes
// it, and the expected texts below spell it out, so renaming it here means changing them too.
const char* const kFichierEssai = "ESSAI.KDX";

// What the store holds: the lines of a slot up to its last non-empty one.
std::vector<std::string> Lignes(int slot) {
    // The slot is read over its full height instead of up to NbLigG, so text left beyond the
    // counted lines still shows. A blank line of a text is stored as "\n", which is not empty, so
    // trimming removes unused lines only: a page ending in a blank line keeps it.
    std::vector<std::string> lignes;
    for (int l = 0; l < kTpLignesMax; ++l) lignes.emplace_back(UnePageCviG[slot][l]);
    while (!lignes.empty() && lignes.back().empty()) lignes.pop_back();
    return lignes;
}

// Clears the text and the counts together. A page can hold text with a count of 0, so clearing one
// array alone would leave the two telling different stories.
void ViderMagasin() {
    std::memset(UnePageCviG, 0, sizeof UnePageCviG);
    std::memset(NbLigG, 0, sizeof NbLigG);
}

// The page store, the slot cursor NumPageG and the response record are globals that outlive a
// test. The fixture resets them on both sides of each test, so no test depends on which one ran
// before it.
class Exercise : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        user->SetWatchdog(200000, 30.0);
        ViderMagasin();
        NumPageG = 0;
        KorDynG = KorDynReponse();
        KorDynRazGraphe();
        GenSurvolReinitialiser();
        // The window's title is taken from this global: the window tests expect "title=KORDAX"
        // already in their first journal entry.
        KdxTitreG = "KORDAX";
        fs::create_directory("RazIra");
    }
    void TearDown() override {
        ViderMagasin();
        NumPageG = 0;
        KorDynG = KorDynReponse();
        DialogFixture::TearDown();
    }

    // Binary mode keeps CR and LF exactly as the test wrote them, which the loader tests depend
    // on. The stream is a temporary, so the file is flushed and closed at the end of the
    // statement, before anything reads it.
    static void Ecrire(const std::string& nom, const std::string& octets) {
        std::ofstream(nom, std::ios::binary) << octets;
    }
    // Loads the text from slot 1, as the windows do.
    static int Charger(const std::string& octets) {
        Ecrire(kFichierEssai, octets);
        // The loader stores its first page in the slot the cursor names, so the cursor is set to 1
        // before each load. Slot 0 then stays empty and page n sits in slot n.
        NumPageG = 1;
        return KdxChargeTexte(kFichierEssai);
    }
};

// ---- The loader ----------------------------------------------------------------------------

TEST_F(Exercise, TheLoaderStoresEachClosedPageWithItsLineCountAndKeepsTheStoreItsLimits) {
    // Each text is loaded into an emptied store, and four things are compared: the page count
    // returned, where the cursor ends, and the lines and the count of every slot. Checking all the
    // slots, not just the expected ones, catches a page written one place too far.
    struct Case {
        const char* what;
        std::string octets;
        // The pages closed by a '#' and kept. Text after the last '#' does not add to it, and with
        // 36 pages in the file it stops at 34.
        int pages;
        std::vector<std::vector<std::string>> lignes;  // slot 1 on
        // A slot can hold lines and still count 0: "A # B C" without a closing '#' gives the lines
        // {A}, {B, C} but the counts {1, 0}, because the count is written when the page closes.
        std::vector<int> comptes;                     // NbLigG from slot 1
        // The cursor comes back to 1 when a '$' ends the text. When the file ends without one, it
        // stays on the slot that was open: two closed pages leave it at 3, one closed page and an
        // open one leave it at 2.
        int numPageApres;
    };
    // One line beyond the limit and one exactly on it. The 100 characters are expected back as 79
    // plus the LF, the 79 whole plus the LF, so a limit moved by one fails on one of the two.
    std::string longue(100, 'x'), juste(79, 'y');
    std::string trenteDeux, trenteDeuxAttendues;
    std::vector<std::string> trente;
    // 32 lines are written and the first 30 expected, so two lines have to disappear without
    // running into the next page, whose "Z" must still arrive in slot 2.
    for (int i = 1; i <= 32; ++i) {
        trenteDeux += "L" + std::to_string(i) + "\r\n";
        if (i <= 30) trente.push_back("L" + std::to_string(i) + "\n");
    }
    std::string trenteSixPages;
    std::vector<std::vector<std::string>> trenteQuatre;
    // 36 one-line pages for the 34 the store takes. The last two would land past the usable slots
    // if the loader did not drop them.
    for (int p = 1; p <= 36; ++p) {
        trenteSixPages += "P" + std::to_string(p) + "\r\n#\r\n";
        if (p <= 34) trenteQuatre.push_back({"P" + std::to_string(p) + "\n"});
    }
    // The skip after '#' explains the odd rows. In "#ABC" the '#' closes slot 1 with no line, A
    // and B go unread, and C starts slot 2. In "#\nTrois" the skip stops at the LF, so the T is
    // kept. In "#\r\n\nTrois" CR and LF use up the skip, and the next LF is a blank line of the
    // new page.
    const std::vector<Case> cases = {
        // Line ends as Windows, an editor or a transfer leave them read alike,
        // the line end after a '#' included.
        {"CR LF", "Un\r\nDeux\r\n#\r\nTrois\r\n#\r\n$", 2, {{"Un\n", "Deux\n"}, {"Trois\n"}}, {2, 1}, 1},
        {"LF only", "Un\nDeux\n#\nTrois\n#\n$", 2, {{"Un\n", "Deux\n"}, {"Trois\n"}}, {2, 1}, 1},
        {"CR only", "Un\rDeux\r#\rTrois\r#\r$", 2, {{"Un\n", "Deux\n"}, {"Trois\n"}}, {2, 1}, 1},
        {"mixed, empty lines kept", "Un\r\rDeux\n#\r\n\nTrois\r#\n$", 2, {{"Un\n", "\n", "Deux\n"}, {"\n", "Trois\n"}},
         {3, 2}, 1},
        // Up to two characters after a '#' go unread, a line end the last of them.
        {"a line end after a character after '#'", "A\n#B\nC\n#\n$", 2, {{"A\n"}, {"C\n"}}, {1, 1}, 1},
        {"'#' mid-line drops the start of its line", "Un\r\nab#\r\nDeux\r\n#\r\n", 2, {{"Un\n"}, {"Deux\n"}}, {1, 1}, 3},
        {"skipped bytes taken as they come", "#ABC\r\n#\r\n$", 2, {{}, {"C\n"}}, {0, 1}, 1},
        {"a last page without '#' is stored, not counted", "A\r\n#\r\nB\r\nC\r\n", 1, {{"A\n"}, {"B\n", "C\n"}}, {1, 0}, 2},
        {"empty lines count", "\r\n\r\nA\r\n#\r\n$", 1, {{"\n", "\n", "A\n"}}, {3}, 1},
        {"a lone CR ends its line", "A\rB\r\n#\r\n$", 1, {{"A\n", "B\n"}}, {2}, 1},
        {"'$' mid-text ends it", "A\r\n#\r\nB\r\nC$D\r\n#\r\nE\r\n#\r\n", 1, {{"A\n"}, {"B\n"}}, {1, 0}, 1},
        {"a line past 79 characters is cut, its LF kept", longue + "\r\n" + juste + "\r\n#\r\n$", 1,
         {{std::string(79, 'x') + "\n", juste + "\n"}}, {2}, 1},
        {"lines past 30 are dropped", trenteDeux + "#\r\nZ\r\n#\r\n$", 2, {trente, {"Z\n"}}, {30, 1}, 1},
        {"pages past 34 are dropped", trenteSixPages + "$", 34, trenteQuatre, std::vector<int>(34, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the cases independent of the loader's own emptying, which has its own test below.
        ViderMagasin();
        EXPECT_EQ(Charger(c.octets), c.pages);
        EXPECT_EQ(NumPageG, c.numPageApres);
        EXPECT_TRUE(Lignes(0).empty());
        EXPECT_EQ(NbLigG[0], 0);
        for (int slot = 1; slot < kTpPagesMax; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot - 1);
            // A slot beyond the listed ones must be empty with a count of 0. This is how dropped
            // pages, and pages after a '$', are shown to have left nothing behind.
            const std::vector<std::string> attendues = i < c.lignes.size() ? c.lignes[i] : std::vector<std::string>();
            const int compte = i < c.comptes.size() ? c.comptes[i] : 0;
            EXPECT_EQ(Lignes(slot), attendues) << "slot " << slot;
            EXPECT_EQ(NbLigG[slot], compte) << "slot " << slot;
        }
    }
    // None of these texts counts as damaged. A missing '$', a cut line or dropped pages are
    // accepted without a word to the user.
    EXPECT_TRUE(messages.empty());
}

// The second text is shorter and leaves its last page open. Slot 2 must therefore go from two
// lines counted 2 to one line counted 0, and slot 3, which the second text never reaches, must be
// emptied.
TEST_F(Exercise, ALoadEmptiesWhatTheTextBeforeLeftInTheStore) {
    EXPECT_EQ(Charger("A\r\n#\r\nB\r\nB\r\n#\r\nC\r\n#\r\n$"), 3);
    EXPECT_EQ(Charger("X\r\n#\r\nY\r\n"), 1);
    EXPECT_EQ(Lignes(1), std::vector<std::string>{"X\n"});
    EXPECT_EQ(Lignes(2), std::vector<std::string>{"Y\n"});
    EXPECT_EQ(NbLigG[2], 0);
    EXPECT_TRUE(Lignes(3).empty());
    EXPECT_EQ(NbLigG[3], 0);
}

TEST_F(Exercise, AMissingTextSaysSoAndChangesNothing) {
    EXPECT_EQ(Charger("A\r\n#\r\n$"), 1);
    // A cursor value that no step of this load would give, so that a 7 afterwards proves it was
    // left alone.
    NumPageG = 7;
    std::vector<char> avant(sizeof UnePageCviG);
    std::memcpy(avant.data(), UnePageCviG, avant.size());
    std::string bouton;
    int second = -1;
    // The script is queued before the load because the message dialog appears inside that call.
    // Looking at the buttons has to come before the acknowledgement, which closes the dialog;
    // returning false while it is not yet shown makes the step be tried again.
    user->Do("look at the buttons", [&] {
        const int d = uisim::FindPanel("FenGen.uir", 3);
        if (!d || !uisim::PanelShown(d)) return false;
        GetCtrlAttribute(d, 2, ATTR_LABEL_TEXT, &bouton);
        second = Attr(d, 3, ATTR_VISIBLE);
        return true;
    });
    Acknowledge();
    EXPECT_EQ(KdxChargeTexte("ABSENT.KDX"), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "");
    EXPECT_EQ(messages[0].text, "Impossible de lire le fichier texte du TP !!!");
    EXPECT_EQ(bouton, "__Valider");
    // The second button is hidden: the message can only be acknowledged, with no choice offered.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(NumPageG, 7);
    EXPECT_EQ(NbLigG[1], 1);
    EXPECT_EQ(std::memcmp(avant.data(), UnePageCviG, avant.size()), 0);
}

// A text that would show only blank or cut pages is refused with its name,
// and the store keeps the text before, its counts and the slot cursor.
TEST_F(Exercise, ADamagedTextIsSaidWithItsNameAndLeavesTheStoreAsItWas) {
    const std::string bruit = testsupport::NoiseText(5000, 23);
    // The NUL case gives its length, 9, because a string built from the literal alone would stop
    // at the NUL and test only "A". In the last case the first page is good, which shows that a
    // text is refused as a whole and not kept up to its first bad page.
    const struct {
        const char* what;
        std::string octets;
    } cases[] = {
        {"empty", ""},
        {"blank lines only", "\r\n\r\n"},
        {"no '#'", "A\r\nB\r\n$"},
        {"'$' before any '#'", "$A\r\n#\r\n"},
        {"a NUL in a line", std::string("A\0B\r\n#\r\n$", 9)},
        {"a control character", "A\x01\r\n#\r\n$"},
        {"random bytes", bruit},
        {"random bytes in pages", "A\r\n#\r\n" + bruit + "\r\n#\r\n$"},
    };
    // A good text goes in first, with the counts 1 and 2. Without it, a loader that emptied the
    // store on a refusal would look the same as one that left it alone.
    EXPECT_EQ(Charger("A\r\n#\r\nB\r\nB\r\n#\r\n$"), 2);
    std::vector<char> avant(sizeof UnePageCviG);
    std::memcpy(avant.data(), UnePageCviG, avant.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ecrire(kFichierEssai, c.octets);
        NumPageG = 7;
        // Dropped for each case, so that the size check below means one message per refused text
        // and not a running total.
        messages.clear();
        Acknowledge();
        EXPECT_EQ(KdxChargeTexte(kFichierEssai), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "FICHIER");
        EXPECT_EQ(messages[0].text, "Fichier de texte du TP endommagé : ESSAI.KDX");
        EXPECT_EQ(NumPageG, 7);
        EXPECT_EQ(NbLigG[1], 1);
        EXPECT_EQ(NbLigG[2], 2);
        EXPECT_EQ(std::memcmp(avant.data(), UnePageCviG, avant.size()), 0);
        // The acknowledgement was used up by this case's message. One left over would answer a
        // dialog of the next case and hide a missing message there.
        EXPECT_TRUE(user->ScriptDone());
    }
}

// The files hold only a "$", which the loader would refuse as damaged. The search still answers 1
// once all three are there, and no message appears: it looks for the files and does not read them
// as texts.
TEST_F(Exercise, TheTextsAreFoundInTheCurrentFolderOnlyWhenAllThreeAre) {
    EXPECT_EQ(RechercherTexteTp(), 0);
    Ecrire("TP_ASS1.KDX", "$");
    Ecrire("tp_ass2.kdx", "$");   // the program's names are found whatever their case
    EXPECT_EQ(RechercherTexteTp(), 0);
    Ecrire("TP_ASS3.KDX", "$");
    EXPECT_EQ(RechercherTexteTp(), 1);
    EXPECT_TRUE(messages.empty());
}

// The exercise texts shipped with the program, as written: Windows-1252, CR
// LF lines of at most 79 characters, each page closed by '#' alone on its
// line, at most 30 lines a page, '$' at the end; and the loader takes every
// line whole.
// A Windows-1252 word in small letters without its accents ("Écart" and
// "ECART" both give "ecart").
std::string SansAccents(const std::string& mot) {
    static const char kBase[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyts";   // 0xC0-0xDF, and 0xE0-0xFF alike
    std::string plat;
    for (const char c : mot) {
        const unsigned char o = static_cast<unsigned char>(c);
        // The two accented halves of the code page lie 32 apart in the same order, so one table
        // serves both cases: 0xC9 (É) gives 9 and 0xE9 (é) gives 41 % 32 = 9, both 'e'. Other
        // bytes go through tolower as unsigned values, since a negative char would be undefined
        // there.
        plat += o >= 0xC0 ? kBase[(o - 0xC0) % 32] : static_cast<char>(std::tolower(o));
    }
    return plat;
}

// The words of a Windows-1252 text: runs of letters, accented ones included.
std::vector<std::string> Mots(const std::string& texte) {
    std::vector<std::string> mots;
    std::string mot;
    // The added space ends a word that runs up to the end of the text; without it the last word
    // would be lost.
    for (const char c : texte + " ") {
        const unsigned char o = static_cast<unsigned char>(c);
        // 0xD7 and 0xF7 are the multiplication and division signs in the middle of the accented
        // letters, so they separate words like any other sign.
        if (std::isalpha(o) || (o >= 0xC0 && o != 0xD7 && o != 0xF7)) {
            mot += c;
        } else if (!mot.empty()) {
            mots.push_back(mot);
            mot.clear();
        }
    }
    return mots;
}

// A word written in plain capitals is an error when the same word carries an accent anywhere in
// the texts or panels: REPONSE fails because "réponse" exists. No word list has to be kept up, but
// a word that is never written with its accent goes unnoticed.
TEST_F(Exercise, OurTextsWriteTheirCapitalsWithTheAccentsTheirWordsHaveElsewhere) {
    // The exercise texts and the windows' own texts (the panels, in UTF-8).
    std::vector<std::pair<std::string, std::string>> textes;
    for (const char* f : {"TP_ASS1.KDX", "TP_ASS2.KDX", "TP_ASS3.KDX"}) {
        std::ifstream in(std::string(KDX_DATA_DIR) + "/" + f, std::ios::binary);
        textes.emplace_back(f, std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    for (const auto& e : fs::recursive_directory_iterator(KDX_PANELS_DIR)) {
        if (e.path().extension() != ".ui") continue;
        std::ifstream in(e.path(), std::ios::binary);
        textes.emplace_back(e.path().string(),
                            C(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
    }
    // The words that carry an accent somewhere, without it.
    std::set<std::string> accentues;
    // This pass has to finish over all the texts before the check starts, because the accented
    // spelling may be in a later file than the bare capitals.
    for (const auto& [nom, texte] : textes)
        for (const std::string& m : Mots(texte))
            if (std::any_of(m.begin(), m.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }))
                accentues.insert(SansAccents(m));
    // Guards against a check that passes on nothing: if the files were not found or the folding
    // failed, the set would be empty and the loop below would accept every word.
    ASSERT_TRUE(accentues.count("reponse"));
    for (const auto& [nom, texte] : textes) {
        for (const std::string& m : Mots(texte)) {
            // Words of one or two letters are left out because many exist in French both with and
            // without the accent, as OU and LA do. A capital that has its accent is outside A-Z,
            // so a correctly written word is not tested at all.
            const bool capitales = m.size() >= 3 && std::all_of(m.begin(), m.end(), [](char c) {
                return c >= 'A' && c <= 'Z';
            });
            EXPECT_FALSE(capitales && accentues.count(SansAccents(m))) << m << " without its accents in " << nom;
        }
    }
}

// The shipped files are split here by the test's own strict reading, then by the loader, and the
// two results compared. The loader cuts long lines and drops extra ones silently, so the limits
// are checked on the bytes first, where a breach can be reported with its line.
TEST_F(Exercise, TheThreeTextsLoadWholeToTheirPageCounts) {
    struct Case {
        const char* fichier;
        int pages;
    };
    for (const Case& c : {Case{"TP_ASS1.KDX", 18}, Case{"TP_ASS2.KDX", 18}, Case{"TP_ASS3.KDX", 31}}) {
        SCOPED_TRACE(c.fichier);
        const std::string chemin = std::string(KDX_DATA_DIR) + "/" + c.fichier;
        std::ifstream in(chemin, std::ios::binary);
        const std::string octets{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // '$' ends the text, alone on its last line.
        const std::size_t fin = octets.rfind('$');
        ASSERT_NE(fin, std::string::npos);
        const std::string apres = octets.substr(fin + 1);
        EXPECT_TRUE(apres.empty() || apres == "\r\n");
        // One page is open at any moment: each '#' opens the next one. After the last '#' an empty
        // page therefore remains, which is checked to be empty and then removed before counting.
        std::vector<std::vector<std::string>> pages(1);
        std::size_t debut = 0;
        while (debut < fin) {
            const std::size_t crlf = octets.find("\r\n", debut);
            // This has to stop the test and not just report. With npos, crlf + 2 wraps round to 1,
            // and the loop would start again near the top of the file without end.
            ASSERT_NE(crlf, std::string::npos) << "a line without CR LF at byte " << debut;
            // The line's end must come before the '$', which forces the '$' onto a line of its
            // own. For "abc$\r\n" the CR LF found lies after it and the check fails.
            ASSERT_LE(crlf + 2, fin);
            const std::string ligne = octets.substr(debut, crlf - debut);
            debut = crlf + 2;
            if (ligne == "#") {
                EXPECT_LE(pages.back().size(), 30u) << "page " << pages.size();
                pages.emplace_back();
                continue;
            }
            EXPECT_LE(ligne.size(), 79u) << ligne;
            // Either mark inside a line would change the pages: a '#' drops the start of its line
            // and closes the page, and a '$' ends the whole text.
            EXPECT_EQ(ligne.find_first_of("#$\r\n"), std::string::npos) << ligne;
            for (std::size_t i = 0; i < ligne.size(); ++i) {
                const unsigned char o = static_cast<unsigned char>(ligne[i]);
                // Bytes Windows-1252 leaves undefined, and UTF-8's two-byte accents.
                EXPECT_TRUE(o != 0x81 && o != 0x8D && o != 0x8F && o != 0x90 && o != 0x9D) << ligne;
                // In UTF-8 an é is the two bytes C3 A9, which read as Windows-1252 would show two
                // wrong characters. A file saved in the wrong encoding by an editor is caught
                // here.
                if (o == 0xC3 && i + 1 < ligne.size()) {
                    const unsigned char suivant = static_cast<unsigned char>(ligne[i + 1]);
                    EXPECT_FALSE(suivant >= 0x80 && suivant <= 0xBF) << ligne;
                }
                EXPECT_TRUE(o >= 0x20 || o == '\t') << ligne;
            }
            pages.back().push_back(ligne + "\n");
        }
        // Nothing after the last '#'.
        EXPECT_TRUE(pages.back().empty());
        pages.pop_back();
        ASSERT_EQ(static_cast<int>(pages.size()), c.pages);

        ViderMagasin();
        NumPageG = 1;
        EXPECT_EQ(KdxChargeTexte(chemin), c.pages);
        EXPECT_EQ(NumPageG, 1);
        for (int p = 1; p <= c.pages; ++p) {
            const std::vector<std::string>& attendues = pages[static_cast<std::size_t>(p - 1)];
            // A page without a line would be accepted by the loader but show the student an empty
            // box.
            EXPECT_FALSE(attendues.empty()) << "page " << p;
            EXPECT_EQ(Lignes(p), attendues) << "page " << p;
            EXPECT_EQ(NbLigG[p], static_cast<int>(attendues.size())) << "page " << p;
        }

        // The same text with its line ends turned to LF (as `sed 's/\r$//'`
        // leaves it) or to CR alone gives the same pages, first letters and all.
        for (const char* fin : {"\n", "\r"}) {
            SCOPED_TRACE(fin[0] == '\n' ? "LF" : "CR");
            std::string converti;
            for (std::size_t i = 0; i < octets.size(); ++i) {
                // Both bytes of a CR LF become the one new line end, so the second is stepped
                // over. At the very last byte compare sees a single character, which cannot equal
                // the pair, so nothing is read past the end.
                if (octets.compare(i, 2, "\r\n") == 0) {
                    converti += fin;
                    ++i;
                } else {
                    converti += octets[i];
                }
            }
            ViderMagasin();
            // Charger writes the converted text under the test's own name, so the shipped file is
            // only ever read.
            EXPECT_EQ(Charger(converti), c.pages);
            for (int p = 1; p <= c.pages; ++p)
                EXPECT_EQ(Lignes(p), pages[static_cast<std::size_t>(p - 1)]) << "page " << p;
        }
    }
    EXPECT_TRUE(messages.empty());
}

// ---- The exercise settings ---------------------------------------------------------------

class ExerciseBoard : public Exercise {
protected:
    // Board 1 on COM2 with the bench's settings, loaded and powered; the
    // table saved as the configuration file; the wire cleared.
    sim::SimBoard& Connected(int kp = 150) {
        // The order matters: the settings and the calibration come first, so that the saved
        // configuration file holds them, and only then is the link opened and the board loaded.
        // That file is what leaving an exercise reads back, so a test's kp given here is the value
        // it expects to find again.
        sim::SimBoard* b = Board(1, 2);
        ServoSettings(1, kp);
        CalibrateOnArm(1, *b);
        // Away from 0°, so a window that shows no measured angle cannot pass for one showing the
        // arm's.
        b->Arm().SetAngleDegrees(20.0);
        KorCarte c = KorG.carte(1);
        c.setNom("KORDAX");
        KorSauverConf(kKdxFichierConf);
        EXPECT_EQ(KorInitCom(kLiaisonRs232), 0);
        KorChargerCarte();
        // Opening and loading send orders of their own; dropping them leaves on the wire only what
        // the exercise under test sends.
        sim_.ClearWire();
        return *b;
    }
    // Values in the response record that no exercise writes, so that a
    // field written by mistake shows.
    static void MarquerReponse() {
        KorDynReponse& r = KorDynG;
        for (int voie = 0; voie < KorDynReponse::kVoies; ++voie) {
            r.setAffichee(voie, 1);
            r.setStyleTrace(voie, 3);
            r.setStyleLigne(voie, 4);
            r.setStylePoint(voie, 5);
            r.setCouleur(voie, 0x123456);
        }
        r.setCouleurFond(0x010203);
        r.setDuree(5000);
        r.setDecalage(40);
        r.setAxe(3);
        r.setCharge(0);
        r.setPlan(1);
        // The exercises leave the step amplitude and the response type alone: the test expects
        // these two marks still there after each start.
        r.setAmplitudeEchelon(77);
        r.setTypeReponse(kKorDynSinus);
    }
};

// The durations an exercise text gives its recordings: "enregistre ...
// pendant 2 s", across lines.
std::set<std::string> DureesEnregistrees(const char* fichier) {
    std::ifstream in(std::string(KDX_DATA_DIR) + "/" + fichier, std::ios::binary);
    std::string texte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::replace(texte.begin(), texte.end(), '\r', ' ');
    std::replace(texte.begin(), texte.end(), '\n', ' ');
    // Line ends were turned into spaces, so "pendant" may stand at the start of the next line;
    // [^.] keeps the match inside one sentence. The number and its " s" must be on the same line.
    // The results go into a set, so comparing it with a single duration also catches a text that
    // contradicts itself.
    static const std::regex phrase(R"(enregistre[^.]*?pendant +([0-9]+(,[0-9]+)?) s\b)");
    std::set<std::string> durees;
    for (std::sregex_iterator i(texte.begin(), texte.end(), phrase), fin; i != fin; ++i) durees.insert((*i)[1]);
    return durees;
}

// Milliseconds as a French text says them in seconds: "2", "1,5".
std::string DureeEnFrancais(int ms) {
    // Tenths are the finest step: 2000 gives "2", 1500 gives "1,5", and 1250 would give "1,2".
    std::string s = std::to_string(ms / 1000);
    if (ms % 1000) s += "," + std::to_string(ms % 1000 / 100);
    return s;
}

// Every value an exercise sets is given a different one beforehand where possible, so that a
// setting it forgot to write shows. The result is then checked in three places: the table in
// memory, the simulated board and the response record.
TEST_F(ExerciseBoard, EachExerciseWritesItsSettingsLoadsTheBoardsAndThenTheResponseRecord) {
    struct Case {
        const char* what;
        void (*init)();
        int kp;
        int duree;
        int axe, charge, plan;
        // Whether the exercise sets its own position limits. Only exercise 3 does; the other two
        // must leave the limits of the calibrated board.
        bool butees;
        const char* texte;
    };
    const Case cases[] = {
        {"exercise 1", InitParamTP1, 100, 2000, 3, 1, 0, false, "TP_ASS1.KDX"},
        {"exercise 2", InitParamTP2, 150, 2000, 1, 0, 1, false, "TP_ASS2.KDX"},
        {"exercise 3", InitParamTP3, 150, 2000, 3, 2, 0, true, "TP_ASS3.KDX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pairs with the KorQuitter at the end of the loop: each exercise starts from a link
        // opened afresh, with nothing kept from the case before.
        ResetLinkState();
        sim::SimBoard& b = Connected(120);
        KorCarte carte = KorG.carte(1);
        // An open loop and gains other than 0 before the start, so the closed loop, KI 0 and KD 0
        // found later can only have been written by the exercise. The KP of 120 likewise differs
        // from the 100 and the 150 expected.
        carte.setAsservi(0);
        carte.setKi(7);
        carte.setKd(9);
        // A copy taken after the changes above and before the start. It is the reference for what
        // the exercise must not touch, such as the limits in exercises 1 and 2.
        const KorConfCartes avant = KorG;
        MarquerReponse();
        c.init();

        const KorCarteLue lue = KorG.carte(1);
        EXPECT_EQ(lue.asservi(), 1);
        EXPECT_EQ(lue.kp(), c.kp);
        EXPECT_EQ(lue.ki(), 0);
        EXPECT_EQ(lue.kd(), 0);
        EXPECT_EQ(lue.vitesseMax(), 6000);
        EXPECT_EQ(lue.accelMax(), 20000);
        EXPECT_EQ(lue.tolerance16(), KorPasEnPts(1, 90.0));
        EXPECT_EQ(lue.tolerance8(), KorPasEnPts(1, 10.0));
        // From -0.5 to 90.5 degrees leaves half a degree on each side of the 0 to 90 degree range,
        // so an arm resting on either end is not already at a limit.
        EXPECT_EQ(lue.buteeBasse(), c.butees ? KorPosEnPts(1, -0.5) : avant.carte(1).buteeBasse());
        EXPECT_EQ(lue.buteeHaute(), c.butees ? KorPosEnPts(1, 90.5) : avant.carte(1).buteeHaute());
        EXPECT_EQ(lue.param1(), avant.carte(1).param1());
        // The boards run on them, powered, in closed loop.
        EXPECT_EQ(b.Kp(), c.kp);
        EXPECT_EQ(b.Ki(), 0);
        EXPECT_EQ(b.Kd(), 0);
        EXPECT_EQ(b.FollowingTolerance(), KorPasEnPts(1, 90.0));
        // The board is expected to hold only the low byte of the 10 degree value, whereas the
        // table above keeps the whole of it.
        EXPECT_EQ(b.StaticTolerance(), KorPasEnPts(1, 10.0) & 0xFF);
        EXPECT_TRUE(b.LoopClosed());
        EXPECT_TRUE(b.Powered());

        const KorDynReponse& r = KorDynG;
        // Channel 0 is not touched.
        EXPECT_EQ(r.affichee(0), 1);
        EXPECT_EQ(r.stylePoint(0), 5);
        EXPECT_EQ(r.couleur(0), 0x123456);
        for (int voie = 1; voie < KorDynReponse::kVoies; ++voie) {
            EXPECT_EQ(r.affichee(voie), voie <= 2 ? 1 : 0) << voie;
            EXPECT_EQ(r.styleTrace(voie), 0) << voie;
            EXPECT_EQ(r.styleLigne(voie), 0) << voie;
            EXPECT_EQ(r.stylePoint(voie), 18) << voie;
        }
        // Channels 1 to 4 get their own colours; 0 and 5 to 7 keep the mark set before, so a
        // colour written to the wrong channel shows. The table has eight entries, so it has to
        // grow if kVoies does.
        const int couleurs[] = {0x123456, 0x808080, 0x008000, 0x000080, 0x800000, 0x123456, 0x123456, 0x123456};
        for (int voie = 0; voie < KorDynReponse::kVoies; ++voie) EXPECT_EQ(r.couleur(voie), couleurs[voie]) << voie;
        EXPECT_EQ(r.couleurFond(), 0xFFFFFF);
        EXPECT_EQ(r.duree(), c.duree);
        // The exercise's text tells the student how long a step is recorded.
        EXPECT_EQ(DureesEnregistrees(c.texte), std::set<std::string>{DureeEnFrancais(r.duree())});
        EXPECT_EQ(r.decalage(), 0);
        EXPECT_EQ(r.axe(), c.axe);
        EXPECT_EQ(r.charge(), c.charge);
        EXPECT_EQ(r.plan(), c.plan);
        EXPECT_EQ(r.amplitudeEchelon(), 77);
        EXPECT_EQ(r.typeReponse(), kKorDynSinus);
        KorQuitter();
    }
}

// ---- The common window -------------------------------------------------------------------

int g_f1 = 0;
// Counts commits only, since a button's callback also receives other events, such as a plain mouse
// click. The panel's F1 button reaches it by its registered name, so the count shows that the
// callback ran and not just that the button was pressed.
int EssaiTpF1(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) ++g_f1;
    return 0;
}

// Runs the common window with hooks that do little more than write in a journal what they found at
// that moment: the status line, the cursor, the page count. The tests queue the user's steps
// first, then run the window, which returns once it is closed, and read the order of events from
// the journal.
class ExerciseWindow : public ExerciseBoard {
protected:
    void SetUp() override {
        ExerciseBoard::SetUp();
        // The program's panels, with the test's exercise panel among the exercise ones.
        const fs::path panneaux = fs::path(folder.Path()) / "panneaux";
        fs::create_directories(panneaux / "FKdxTps");
        for (const auto& e : fs::directory_iterator(KDX_PANELS_DIR)) {
            // This folder is rebuilt file by file because the test adds a panel to it. Linked as a
            // whole like the others, it would send the copy of 09.ui into the program's own
            // panels.
            if (e.is_directory() && e.path().filename() == "FKdxTps") {
                for (const auto& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), panneaux / "FKdxTps" / f.path().filename());
            } else if (e.is_directory()) {
                fs::create_directory_symlink(e.path(), panneaux / e.path().filename());
            }
        }
        // Without an overwrite option the copy throws if the name is taken, so a program panel
        // numbered 9 would be noticed here and not silently replaced.
        fs::copy_file(fs::path(KDX_TEST_PANELS_DIR) / "FKdxTps" / "09.ui", panneaux / "FKdxTps" / "09.ui");
        rte::ui::SetPanelDirectory(panneaux.string());
        rte::ui::RegisterCallback("EssaiTpF1", EssaiTpF1);
        g_f1 = 0;

        KdxTpConstantes& c = d.c;
        c.panneau = kPanneauEssai;
        c.fichier = kFichierEssai;
        c.message = kMessage;
        c.messagesInit = {"PATIENCE !!! : SAUVEGARDE DES PARAMETRES.", "PATIENCE !!! : DIALOGUE AVEC LA CARTE KOR."};
        c.quitter = kQuitter;
        c.suivant = kSuivant;
        c.precedent = kPrecedent;
        c.numeroPage = kNumero;
        c.texte = kTexte;
        c.titre = kTitre;
        c.domaine = kDomaine;
        c.f1 = kF1;
        c.courbes = kCourbes;
        // The order counts: the first premiersPlan controls of this list are brought to the front
        // on each turn of the loop, here the curves button and the F1 button.
        c.survol = {kCourbes, kF1, kPrecedent, kSuivant, kQuitter};
        c.premiersPlan = 2;
        // Runs first, before the text is loaded and while the window is still hidden. It is called
        // even when the text then turns out to be missing or damaged.
        d.miseEnPlace = [this](int p) {
            std::string titre;
            GetPanelAttribute(p, ATTR_TITLE, &titre);
            Noter("setup shown=" + std::to_string(uisim::PanelShown(p)) + " title=" + titre);
        };
        d.initParam = [this](int p) {
            Noter("init status=" + Texte(p, kMessage));
            // The window runs on exercise 2's settings, so during a test the board has KP 150 and
            // the recording lasts 2000 ms. The tests compare these with the 120 and the 333 set
            // before it.
            InitParamTP2();
        };
        d.verifications = [this](int p) {
            Noter("check");
            // Recorded on every turn, even when Noter leaves the entry out, so a test can read the
            // positions as they are later in the run.
            zDevant = {Attr(p, kCourbes, ATTR_ZPLANE_POSITION), Attr(p, kF1, ATTR_ZPLANE_POSITION)};
        };
        d.afficherAngle = [this](int p, double angle) {
            Noter("angle");
            SetCtrlVal(p, kAngle, angle);
            dernierAngle = angle;
        };
        d.allerPage = [this](int p, int page) {
            Noter("page " + std::to_string(page) + " status=" + Texte(p, kMessage) +
                  " pages=" + std::to_string(nombrePages));
            // The page start comes before the text because it empties the box. In the other order
            // the new page would be wiped, and without it the text would be added to the page
            // before.
            KdxTpDebutPage(p, d.c, page, ("Titre " + std::to_string(page)).c_str());
            AfficherTexteTp(p, page, kTexte);
        };
        d.pageSuivante = [this](int p) {
            Noter("next");
            // KdxTpAvancerPage moves the page number by the step given and returns the page to
            // show, which goes straight to the page function.
            d.allerPage(p, KdxTpAvancerPage(p, d.c, 1));
        };
        d.pagePrecedente = [this](int p) {
            Noter("previous");
            d.allerPage(p, KdxTpAvancerPage(p, d.c, -1));
        };
        d.fermeture = [this](int p) {
            // Records that the cursor is already back to 0 while the panel still exists, so a
            // closing hook may still use its controls but can no longer ask NumPageG which page
            // was open.
            Noter("close NumPageG=" + std::to_string(NumPageG) + " alive=" + std::to_string(Vivant(p)));
        };
        d.nombrePages = &nombrePages;
    }

    // The loop turns many times: its hooks are noted on the first turn after
    // anything else.
    void Noter(const std::string& quoi) {
        // The first check and the first angle after another event are kept, the rest dropped.
        // "page 1, check, angle, check, angle, next" is noted as "page 1, check, angle, next",
        // which makes the journal the same however many turns the loop made.
        const bool tour = quoi == "check" || quoi == "angle";
        if (tour && notesDuTour >= 2) return;
        notesDuTour = tour ? notesDuTour + 1 : 0;
        journal.push_back(quoi);
    }
    static std::string Texte(int panel, int control) {
        std::string v;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    static bool Vivant(int panel) {
        int v = 0;
        // A negative answer means the panel no longer exists; the visibility itself does not
        // matter here.
        return GetPanelAttribute(panel, ATTR_VISIBLE, &v) >= 0;
    }
    static int Fenetre() { return uisim::FindPanel("FKdxTps.uir", kPanneauEssai); }
    void Presser(int control) { user->Press("FKdxTps.uir", kPanneauEssai, control); }
    void Regarder(const std::string& quoi, std::function<void(int w)> regard) {
        // Waits for the window to be shown and not dimmed, so a step queued after a child window
        // runs only once that window has closed. grise starts at 1, so a failed reading counts as
        // not ready. The regard function is copied into the step because the step runs after this
        // call has returned.
        user->Do(quoi, [regard] {
            const int w = Fenetre();
            int grise = 1;
            if (!w || !uisim::PanelShown(w) || GetPanelAttribute(w, ATTR_DIMMED, &grise) < 0 || grise) return false;
            regard(w);
            return true;
        });
    }
    // The configuration file and the response settings file as the
    // program's folder holds them, then the window run until it returns.
    int Executer() { return KdxTpExecuter(d); }

    KdxTpDeroulement d;
    std::vector<std::string> journal;
    int notesDuTour = 0;
    // Neither a page count nor the -1 of a refused text, so a run that never wrote the count can
    // be told from one that failed.
    int nombrePages = -99;
    std::vector<int> zDevant;
    double dernierAngle = -1000;
};

// Written as Windows-1252 bytes, whatever the encoding of this source. The escapes end properly
// because r and m are not hexadecimal digits; a letter from a to f right after \xE8 would be taken
// as part of the number.
const char* const kTroisPages = "Premi\xE8re page\r\nsur deux lignes\r\n#\r\nDeuxi\xE8me\r\n#\r\nTroisi\xE8me\r\n#\r\n$";

TEST_F(ExerciseWindow, StartsInOrderThenTurnsShowingErrorsChecksAndTheAngleBeforeEachEvent) {
    sim::SimBoard& b = Connected();
    Ecrire(kFichierEssai, kTroisPages);
    std::vector<int> zVu;
    int labelCourbes = -1, labelF1 = -1;
    double angleAffiche = -1000, angleBras = 0;
    Regarder("look at page 1", [&](int w) {
        zVu = zDevant;
        labelCourbes = Attr(w, kCourbes, ATTR_LABEL_VISIBLE);
        labelF1 = Attr(w, kF1, ATTR_LABEL_VISIBLE);
        angleAffiche = Real(w, kAngle);
        // Read in the same step as the displayed angle, so the two are compared at one moment.
        angleBras = KorPosEnDegres(1, b.Position());
    });
    // Something brought over them: they come in front again on the next turn.
    std::vector<int> zApres;
    // Position 0 is the very front, so this pushes the curves and F1 buttons back by one. The next
    // check hook must find them at 1 and 0 again.
    Regarder("bring the quit button in front", [](int w) { SetCtrlAttribute(w, kQuitter, ATTR_ZPLANE_POSITION, 0); });
    user->Wait(2);
    Regarder("look again", [&](int) { zApres = zDevant; });
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    // Stops here when the journal is too short, since the lines below index into it.
    ASSERT_GE(journal.size(), 6u);
    EXPECT_EQ(journal[0], "setup shown=0 title=KORDAX");
    EXPECT_EQ(journal[1], "init status=PATIENCE !!! : DIALOGUE AVEC LA CARTE KOR.");
    // The status is already empty and the page count already written when the first page is shown,
    // so a page function can rely on both.
    EXPECT_EQ(journal[2], "page 1 status= pages=3");
    EXPECT_EQ(journal[3], "check");
    EXPECT_EQ(journal[4], "angle");
    EXPECT_EQ(journal.back(), "close NumPageG=0 alive=1");
    // The first two of the hover list in front; the first one's label only under the mouse.
    EXPECT_EQ(zVu, (std::vector<int>{1, 0}));
    EXPECT_EQ(zApres, (std::vector<int>{1, 0}));
    EXPECT_EQ(labelCourbes, 0);
    EXPECT_EQ(labelF1, 1);
    EXPECT_NEAR(angleAffiche, angleBras, 0.5);
    // Also compared with the 20 degrees where the arm was placed: the check above alone would pass
    // if window and board agreed on a wrong position.
    EXPECT_NEAR(angleAffiche, 20.0, 1.0);
    EXPECT_EQ(Fenetre(), 0);
    EXPECT_EQ(NumPageG, 0);
}

TEST_F(ExerciseWindow, NextAndPreviousEmptyTheTextBoxWriteTheNumberAndShowThePage) {
    Connected();
    Ecrire(kFichierEssai, kTroisPages);
    struct Vu {
        int numero = -1;
        std::string titre, texte;
    };
    std::vector<Vu> vus;
    // Takes a copy of what the window shows at each stop. The window is gone by the time the
    // checks run, so nothing can be read from it then.
    auto regarder = [&](int w) { vus.push_back({Val(w, kNumero), Texte(w, kTitre), Texte(w, kTexte)}); };
    Regarder("page 1", regarder);
    Presser(kSuivant);
    Regarder("page 2", regarder);
    Presser(kSuivant);
    Regarder("page 3", regarder);
    Presser(kPrecedent);
    Regarder("page 2 again", regarder);
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    ASSERT_EQ(vus.size(), 4u);
    // The CR LF of the file is a single LF in the box. Page 2 is shorter than page 1, so lines
    // left over from the page before would show in this comparison.
    const std::string page1 = "Premi\xE8re page\nsur deux lignes\n", page2 = "Deuxi\xE8me\n", page3 = "Troisi\xE8me\n";
    EXPECT_EQ(vus[0].numero, 1);
    EXPECT_EQ(vus[0].texte, page1);
    EXPECT_EQ(vus[1].numero, 2);
    EXPECT_EQ(vus[1].titre, "Titre 2");
    EXPECT_EQ(vus[1].texte, page2);
    EXPECT_EQ(vus[2].numero, 3);
    EXPECT_EQ(vus[2].texte, page3);
    EXPECT_EQ(vus[3].numero, 2);
    EXPECT_EQ(vus[3].texte, page2);
    std::vector<std::string> pages;
    for (const std::string& e : journal) {
        // Cuts the entry at the first space after the number: "page 2 status= pages=3" is searched
        // from position 5 and leaves "page 2".
        if (e.rfind("page ", 0) == 0) pages.push_back(e.substr(0, e.find(' ', 5)));
        if (e == "next" || e == "previous") pages.push_back(e);
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"page 1", "next", "page 2", "next", "page 3", "previous", "page 2"}));
}

TEST_F(ExerciseWindow, QuittingCutsThePowerOfAxisOneFirstThenPutsBackTheFilesSettings) {
    sim::SimBoard& b = Connected(120);
    KorDynChargeParam("absent.dyncnf");  // the settings a run starts from
    KorDynG.setDuree(333);
    KorDynG.setCouleurFond(0x445566);
    KorDynSauveParam(kKdxFichierParamDyn);
    // Taken after the configuration and the response settings were saved, so the two copies match
    // the files the window reads back when it closes.
    const KorConfCartes avant = KorG;
    const KorDynReponse reponseAvant = KorDynG;
    Ecrire(kFichierEssai, kTroisPages);
    int kpPendant = -1, dureePendant = -1;
    std::vector<std::uint8_t> fil;
    // Shows that the exercise really changed both values. Otherwise finding 120 and 333 at the end
    // would prove nothing.
    Regarder("look during the exercise", [&](int) {
        kpPendant = b.Kp();
        dureePendant = KorDynG.duree();
    });
    user->Do("quit from a clean wire", [&] {
        const int w = Fenetre();
        if (!w) return false;
        // Clearing and pressing are one step, so no position question can slip in between and the
        // wire starts at the quit. If the press is not accepted, the step is tried again, wire
        // cleared anew.
        sim_.ClearWire();
        return uisim::Press(w, kQuitter) == uisim::Result::kOk;
    });
    EXPECT_EQ(Executer(), 0);
    fil = Wire(2);
    EXPECT_EQ(kpPendant, 150);
    EXPECT_EQ(dureePendant, 2000);
    // Position questions until the quit; then the power cut comes first.
    std::size_t i = 0;
    while (i < fil.size() && fil[i] == 'C') ++i;
    ASSERT_LT(i, fil.size());
    EXPECT_EQ(fil[i], 'K');
    EXPECT_EQ(KorG.octets, avant.octets);
    EXPECT_EQ(b.Kp(), 120);
    EXPECT_EQ(b.FollowingTolerance(), 431);
    // The power cut covers only the change of settings: the board ends powered again, with its
    // earlier gains.
    EXPECT_TRUE(b.Powered());
    EXPECT_EQ(KorDynG.duree(), 333);
    EXPECT_EQ(KorDynG.couleurFond(), 0x445566);
    EXPECT_EQ(KorDynG.stylePoint(3), reponseAvant.stylePoint(3));
    EXPECT_EQ(NumPageG, 0);
}

// The simulator ends during an exercise, then a stop comes: the settings
// go back from the file, as the exercise's own leave does, but the board the
// link lost stays absent, as it is without an exercise open. The leave then
// does not open the lost link again: the loss was told once, and that is all.
TEST_F(ExerciseWindow, AStopAfterTheArmWasUnpluggedReadsTheFileBackWithoutTheLostBoard) {
    Connected(120);
    Ecrire(kFichierEssai, kTroisPages);
    Regarder("end the simulator", [&](int) { sim_.Unplug(2); });
    // Two acknowledgements for the two messages that tell the loss. They are queued right after
    // the unplugging because the dialogs open on their own in the middle of the loop.
    Acknowledge();
    Acknowledge();
    bool presentApres = true;
    int kpApres = -1;
    Regarder("stop", [&](int) {
        // Called while the exercise is still open, in place of the stop. What it leaves is
        // recorded at once, before the quit button runs the window's own leave and could cover up
        // a difference.
        KdxRendreReglagesEmpruntes();
        presentApres = KorCartePresente(1);
        kpApres = KorG.carte(1).kp();
    });
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    ASSERT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title.rfind("ERREUR KOR 30", 0), 0u) << messages[0].title;
    EXPECT_EQ(messages[1].title, "COMMUNICATION CARTES KOR :");
    EXPECT_EQ(kpApres, 120);
    EXPECT_FALSE(presentApres);
    // After the leave too: the file's settings, the lost board absent.
    EXPECT_EQ(KorG.carte(1).kp(), 120);
    EXPECT_FALSE(KorCartePresente(1));
    EXPECT_EQ(KorErreur(), 0);
}

// A session on a disk that takes nothing more: the KP validated there (170)
// could not be saved and lives in memory, and the damaged response settings
// file was put aside. A page sets its masses and plane, the arm is
// unplugged, the exercise is left: the session's KP comes back from memory
// with the lost board absent, the response settings are the defaults, and
// nothing is said beyond the damaged file, the failed save and the loss,
// each once; the exit then says the one file not yet said.
TEST_F(ExerciseWindow, LeavingOnALostBoardWhileSavesFailPutsBackTheSessionsSettings) {
    Connected(120);
    // Read while the file is still good. The saves below all fail, so the same bytes must be there
    // at the end, with KP 120 and not 170.
    const std::vector<std::uint8_t> conf = ReadFile(kKdxFichierConf);
    Ecrire(kKdxFichierParamDyn, "abc");
    Acknowledge();
    KorDynChargeParam(kKdxFichierParamDyn);
    // A local that lasts to the end of the test, so the save during the session and the two at the
    // end all meet the full disk.
    const testsupport::FailingWrites full(0, ENOSPC);
    KorG.carte(1).setKp(170);
    Acknowledge();
    KorBrasSauverConf(kKdxFichierConf);
    Ecrire(kFichierEssai, kTroisPages);
    // Both are set to 1, so the zeros found after the leave cannot be values that simply stayed.
    // The duration works the same way: 1000 is the default, 2000 the exercise's.
    Regarder("a page's masses and plane", [](int) {
        KorDynG.setCharge(1);
        KorDynG.setPlan(1);
    });
    Regarder("end the simulator", [&](int) { sim_.Unplug(2); });
    Acknowledge();
    Acknowledge();
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    ASSERT_TRUE(user->ScriptDone());
    EXPECT_EQ(KorG.carte(1).kp(), 170);
    EXPECT_FALSE(KorCartePresente(1));
    EXPECT_EQ(KorDynG.charge(), 0);
    EXPECT_EQ(KorDynG.plan(), 0);
    EXPECT_EQ(KorDynG.duree(), 1000);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].title, "CONFIGURATION ACQUISITION :");
    EXPECT_EQ(messages[1].title, "CONFIGURATION CARTES KOR :");
    EXPECT_EQ(messages[2].title.rfind("ERREUR KOR 30", 0), 0u) << messages[2].title;
    EXPECT_EQ(messages[3].title, "COMMUNICATION CARTES KOR :");

    // One acknowledgement for two saves: the failure of the configuration file was already told
    // during the session, so only the response settings file is announced now.
    Acknowledge();
    KorDynSauveParam(kKdxFichierParamDyn);
    KorBrasSauverConf(kKdxFichierConf);
    ASSERT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4].title, "CONFIGURATION ACQUISITION :");
    EXPECT_EQ(messages[4].text.rfind("Fichier de réglages d'acquisition non enregistré : Kordax2.dyncnf\n", 0), 0u)
        << messages[4].text;
    EXPECT_EQ(ReadFile(kKdxFichierConf), conf);
    // The damaged file was moved away when it was read, and the failed save must not leave a
    // partly written one in its place.
    EXPECT_FALSE(fs::exists(kKdxFichierParamDyn));
}

TEST_F(ExerciseWindow, ClosedFromItsFrameItQuitsAsItsQuitButton) {
    sim::SimBoard& b = Connected(120);
    Ecrire(kFichierEssai, kTroisPages);
    // Looks at nothing; it only holds the script back until the window is shown and can be closed.
    Regarder("the window shows", [](int) {});
    user->Close("FKdxTps.uir", kPanneauEssai);
    EXPECT_EQ(Executer(), 0);
    EXPECT_EQ(Fenetre(), 0);
    EXPECT_EQ(journal.back(), "close NumPageG=0 alive=1");
    EXPECT_EQ(b.Kp(), 120);
}

TEST_F(ExerciseWindow, AMissingTextClosesTheWindowAtOnceWithNothingSentOrChanged) {
    sim::SimBoard& b = Connected(120);
    const KorConfCartes avant = KorG;
    KorDynG.setDuree(333);
    // No text file is written in this test, which is what makes it missing. The one message is all
    // the user has to answer.
    Acknowledge();
    EXPECT_EQ(Executer(), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossible de lire le fichier texte du TP !!!");
    // Neither the init hook nor a page ran. The text is loaded before any setting is touched, so a
    // refusal leaves nothing to put back.
    EXPECT_EQ(journal, (std::vector<std::string>{"setup shown=0 title=KORDAX", "close NumPageG=0 alive=1"}));
    EXPECT_EQ(nombrePages, -1);
    EXPECT_EQ(Fenetre(), 0);
    EXPECT_TRUE(Wire(2).empty());
    EXPECT_EQ(KorG.octets, avant.octets);
    EXPECT_EQ(b.Kp(), 120);
    EXPECT_EQ(KorDynG.duree(), 333);
    EXPECT_EQ(NumPageG, 0);
}

TEST_F(ExerciseWindow, AnEmptyOrRandomTextClosesTheWindowAtOnceWithItsNameAndNothingSentOrChanged) {
    sim::SimBoard& b = Connected(120);
    const KorConfCartes avant = KorG;
    KorDynG.setDuree(333);
    const std::string bruit = testsupport::NoiseText(3000, 41);
    for (const std::string& octets : {std::string(), std::string("Une ligne\r\n$"), bruit}) {
        SCOPED_TRACE(octets.size());
        Ecrire(kFichierEssai, octets);
        messages.clear();
        // Cleared for each text, since one fixture runs the window three times and each run must
        // give the same two entries.
        journal.clear();
        Acknowledge();
        EXPECT_EQ(Executer(), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Fichier de texte du TP endommagé : ESSAI.KDX");
        EXPECT_EQ(journal, (std::vector<std::string>{"setup shown=0 title=KORDAX", "close NumPageG=0 alive=1"}));
        EXPECT_EQ(nombrePages, -1);
        EXPECT_EQ(Fenetre(), 0);
        EXPECT_EQ(NumPageG, 0);
    }
    // Checked once after the three runs, so it covers all of them: not even a position question
    // was sent.
    EXPECT_TRUE(Wire(2).empty());
    EXPECT_EQ(KorG.octets, avant.octets);
    EXPECT_EQ(b.Kp(), 120);
    EXPECT_EQ(KorDynG.duree(), 333);
}

TEST_F(ExerciseWindow, TheCurvesButtonShowsTheLastCurveOverTheExerciseWithoutIdentification) {
    Connected();
    Ecrire(kFichierEssai, kTroisPages);
    // A step of axis 1 kept as the last curve, on the settings a run starts from.
    KorDynChargeParam("absent.dyncnf");
    // A reference to the global record, so the setters fill the very record that is saved as the
    // last curve further down.
    KorDynReponse& r = KorDynG;
    r.setAxe(1);
    r.setUnites(0);
    r.setTypeReponse(kKorDynEchelon);
    r.setAffichee(kKorDynConsigne, 1);
    r.setAffichee(kKorDynPosition, 1);
    r.setNombreEchantillons(50);
    for (int i = 0; i < 50; ++i) {
        r.setEchantillon(kKorDynTemps, i, 10 * i);
        r.setEchantillon(kKorDynConsigne, i, i == 0 ? 1000 : 1500);
        // The position closes in on the 1500 setpoint as 500 / (i + 1) shrinks: 1250 at i = 1,
        // 1400 at i = 4 and 1490 at i = 49.
        r.setEchantillon(kKorDynPosition, i, i == 0 ? 1000 : 1500 - 500 / (i + 1));
    }
    r.setTitre("Dernier essai");
    KorDynSauverCourbe(kKorDynDerniereCourbe);
    KorDynSauveParam(kKdxFichierParamDyn);
    // Empties the record in memory after the save, so the title seen in the graph can only have
    // come from the file.
    KorDynG = KorDynReponse();

    int exerciceGrise = -1, identifierGrise = -1;
    std::string titre;
    Presser(kCourbes);
    user->Do("look at the graph", [&] {
        const int g = uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau);
        if (!g || !uisim::PanelShown(g)) return false;
        // The exercise is dimmed while the graph is open, which is also why the later "back at the
        // exercise" step waits until the graph has closed.
        GetPanelAttribute(Fenetre(), ATTR_DIMMED, &exerciceGrise);
        identifierGrise = Attr(g, kor_dyn_graphe::kIdentifier, ATTR_DIMMED);
        GetPanelAttribute(g, ATTR_TITLE, &titre);
        return true;
    });
    user->Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    Regarder("back at the exercise", [](int) {});
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    EXPECT_EQ(exerciceGrise, 1);
    EXPECT_EQ(identifierGrise, 1);
    EXPECT_EQ(titre, "Dernier essai");
    // Only a commit shows it.
    EXPECT_EQ(FTp2KdxAfficheCourbes(0, kCourbes, EVENT_LEFT_CLICK, nullptr, 0, 0), 0);
    EXPECT_EQ(uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExerciseWindow, F1PressesThePagesF1ButtonWhateverItsLabelSays) {
    Connected();
    Ecrire(kFichierEssai, kTroisPages);
    user->PressShortcut("FKdxTps.uir", kPanneauEssai, "F1");
    // The first press used the label from the panel file; this one has a new text and a line break
    // before "(F1)". The other button gets a '&' in its label, which must not take the key away
    // from F1.
    Regarder("relabel F1", [](int w) {
        SetCtrlAttribute(w, kF1, ATTR_LABEL_TEXT, "Echelon 30\xB0\n(F1)");
        SetCtrlAttribute(w, kCourbes, ATTR_LABEL_TEXT, "Derni\xE8re &courbe");
    });
    user->PressShortcut("FKdxTps.uir", kPanneauEssai, "F1");
    Presser(kQuitter);
    EXPECT_EQ(Executer(), 0);
    EXPECT_EQ(g_f1, 2);
}

TEST_F(Exercise, AShortcutPressesTheOneShownUndimmedButtonOfThePanelThatHasIt) {
    const fs::path panneaux = fs::path(KDX_TEST_PANELS_DIR);
    rte::ui::SetPanelDirectory(panneaux.string());
    rte::ui::RegisterCallback("EssaiTpF1", EssaiTpF1);
    rte::ui::RegisterCallback("FTp1KdxAfficheCourbes", FTp1KdxAfficheCourbes);
    const int p = LoadPanel(0, "FKdxTps.uir", kPanneauEssai);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* key;
        uisim::Result result;
        // Stays 0 for a refused press, where the test also expects that no commit reaches the
        // event loop.
        int commit;  // the control whose commit comes, 0 none
    };
    auto attr = [p](int control, int attribute, int value) {
        // The values are captured by copy because the returned function runs in the loop below,
        // long after this call has ended.
        return [=] { SetCtrlAttribute(p, control, attribute, value); };
    };
    const std::vector<Case> cases = {
        {"shown", [] {}, "F1", uisim::Result::kOk, kF1},
        {"relabelled", [p] { SetCtrlAttribute(p, kF1, ATTR_LABEL_TEXT, "Bras \xE0 60\xB0\n(F1)"); }, "F1",
         uisim::Result::kOk, kF1},
        {"relabelled with an accelerator", [p] { SetCtrlAttribute(p, kF1, ATTR_LABEL_TEXT, "__Essai (F1)"); }, "F1",
         uisim::Result::kOk, kF1},
        {"label hidden", attr(kF1, ATTR_LABEL_VISIBLE, 0), "F1", uisim::Result::kOk, kF1},
        {"hidden", attr(kF1, ATTR_VISIBLE, 0), "F1", uisim::Result::kHidden, 0},
        {"dimmed", attr(kF1, ATTR_DIMMED, 1), "F1", uisim::Result::kDimmed, 0},
        {"no button has it", [] {}, "F9", uisim::Result::kNoSuchControl, 0},
        {"two buttons share it", [] {}, "F4", uisim::Result::kNotOperable, 0},
        {"the other one hidden", attr(kF4a, ATTR_VISIBLE, 0), "F4", uisim::Result::kOk, kF4b},
        {"no key", [] {}, "", uisim::Result::kBadValue, 0},
        {"panel hidden", [p] { HidePanel(p); }, "F1", uisim::Result::kPanelNotShown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back what earlier cases hid or dimmed, but not the label texts: those stay as the
        // last relabelling left them, so a new case must not count on the label of the panel file.
        for (int id : {kF1, kF4a, kF4b}) {
            SetCtrlAttribute(p, id, ATTR_VISIBLE, 1);
            SetCtrlAttribute(p, id, ATTR_DIMMED, 0);
            SetCtrlAttribute(p, id, ATTR_LABEL_VISIBLE, 1);
        }
        DisplayPanel(p);
        g_f1 = 0;
        c.set();
        EXPECT_EQ(uisim::PressShortcut(p, c.key), c.result);
        int panneau = 0, controle = 0, commit = 0;
        // Several turns, because the commit need not be the first event returned. In the refused
        // cases they also leave time for an unwanted commit to turn up.
        for (int i = 0; i < 5; ++i) {
            if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == p) commit = controle;
        }
        EXPECT_EQ(commit, c.commit);
        EXPECT_EQ(g_f1, c.commit == kF1 ? 1 : 0);
    }
    DiscardPanel(p);
}

// The key itself, as the window system hands it to the active window: Qt's
// own shortcut goes to the button, whose label the program has rewritten.
TEST_F(Exercise, TheF1KeyTypedOnTheWindowPressesTheRelabelledButton) {
    rte::ui::SetPanelDirectory(KDX_TEST_PANELS_DIR);
    rte::ui::RegisterCallback("EssaiTpF1", EssaiTpF1);
    rte::ui::RegisterCallback("FTp1KdxAfficheCourbes", FTp1KdxAfficheCourbes);
    const int p = LoadPanel(0, "FKdxTps.uir", kPanneauEssai);
    ASSERT_GT(p, 0);
    DisplayPanel(p);
    SetCtrlAttribute(p, kF1, ATTR_LABEL_TEXT, "Echelon 30\xB0\n(F1)");
    g_f1 = 0;
    int panneau = 0, controle = 0;
    // One turn of the loop before the key, so that the window is displayed with its new label
    // first.
    GetUserEvent(0, &panneau, &controle);
    QWidget* fenetre = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) fenetre = w;
    ASSERT_NE(fenetre, nullptr);
    // Qt hands window shortcuts only to the active window, so without this the key could be lost
    // with no error.
    QApplication::setActiveWindow(fenetre);
    // The polling loop below has no pause, so its turns add up far beyond the fixture's 200000;
    // the limit of 30 is kept.
    user->SetWatchdog(1000000000, 30.0);
    QTest::keyClick(fenetre, Qt::Key_F1);
    // The button shows itself pressed for a moment before it commits.
    int commit = 0;
    QElapsedTimer attente;
    attente.start();
    // Bounded by time, so a shortcut that never arrives ends in a failed check on commit and not
    // in a test that hangs.
    while (commit == 0 && attente.elapsed() < 30000) {
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == p) commit = controle;
    }
    EXPECT_EQ(commit, kF1);
    EXPECT_EQ(g_f1, 1);
    DiscardPanel(p);
}

TEST_F(Exercise, APageWithoutAPageFunctionSaysItsNumber) {
    std::string bouton;
    user->Do("look at the button", [&] {
        const int d = uisim::FindPanel("FenGen.uir", 3);
        if (!d || !uisim::PanelShown(d)) return false;
        GetCtrlAttribute(d, 2, ATTR_LABEL_TEXT, &bouton);
        return true;
    });
    Acknowledge();
    // The message is put together from the number given, so it names the page asked for even
    // though nothing is loaded and no exercise window is open.
    KdxTpPageInexistante(19);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "ERREUR");
    EXPECT_EQ(messages[0].text, "Page 19 TP demandée inexistante!!!");
    EXPECT_EQ(bouton, "__Valider");
}

}  // namespace

}  // namespace exercise_framework_test
