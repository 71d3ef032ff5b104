// Movement files: what a saved move looks like, reading one back, and the
// files the reader stops on, refuses or cannot open.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kinematics_model_fixture.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace kinematics_movement_file_test {

namespace {

// The tests work on two global tables: ThetaVitesseG, whose rows a save writes out, and
// ThetaVitesseFichierG, which a load fills. Each refusal is checked three ways: the returned row
// count, the text of the one message shown, and what is left in the table.
class MovementFile : public KinematicsModelFixture {
protected:
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // reader opens the file. Binary mode keeps "\n" and "\r\n" exactly as the case spells them.
    // The folder has to exist beforehand, since opening the stream does not create one.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Binary mode and raw buffer iterators keep every byte, CR, tabs and padding included. A file
    // that cannot be opened gives an empty string.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A file line of eleven numbers, the first one `theta`.
    static std::string Row(double theta) {
        // Default stream formatting writes Row(1) with "1" first and Row(1.5) with "1.5". The
        // values follow the file's order, so 170.0 is X and -28.1 is alpha. No line end is added;
        // callers choose their own.
        std::ostringstream s;
        s << theta << "\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00";
        return s.str();
    }
    // Something recognisable in every row of the loaded table.
    static void FillLoadedTable(double mark) {
        // The count of 7 differs from every count the loads here return, so a nombre of 7 after a
        // load means the reader left it alone, and any other value means it was set.
        for (auto& r : ThetaVitesseFichierG.lignes) r = {mark, mark, mark, mark, mark, mark, mark, mark, mark, mark, mark};
        ThetaVitesseFichierG.nombre = 7;
    }

    const std::string kHeads = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1";
};

TEST_F(MovementFile, ASavedMoveIsTabSeparatedWithCrLfAndXInTheSecondColumn) {
    // The struct's order is theta, alpha, beta, delta, X, then the ratios, while the file puts X
    // second: the 170.0 given fifth here comes out right after theta.
    ThetaVitesseG.lignes[0] = {0.0, -28.07, 0.0, 28.07, 170.0, 0.4202, 60.58, -60.58, -38.56, 0.5798, 1.0};
    ThetaVitesseG.lignes[1] = {90.0, 0.0, 25.0, 90.0, 70.0, 0.0167, 128.79, -128.79, -81.99, 0.9833, 1.0};
    ThetaVitesseG.lignes[2] = {-99.0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // beyond the rows asked for
    ASSERT_TRUE(CineEcrireMouvement("essai.mvt", 2));
    // Comparing the whole file pins the padding too. Values are right-aligned to five characters,
    // as in "  0.0" and " 0.42", and longer ones such as "-128.79" take the room they need. Angles
    // and X get one decimal, ratios two: 0.0167 becomes " 0.02".
    EXPECT_EQ(Slurp("essai.mvt"), kHeads + "\r\n" +
                                      "  0.0\t170.0\t-28.1\t  0.0\t 28.1\t 0.42\t60.58\t-60.58\t-38.56\t 0.58\t 1.00\r\n"
                                      " 90.0\t 70.0\t  0.0\t 25.0\t 90.0\t 0.02\t128.79\t-128.79\t-81.99\t 0.98\t 1.00\r\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MovementFile, NoRowsGiveTheHeadLineAloneWhichLoadsNoneAndSaysSo) {
    ASSERT_TRUE(CineEcrireMouvement("vide.mvt", 0));
    EXPECT_EQ(Slurp("vide.mvt"), kHeads + "\r\n");
    FillLoadedTable(5);
    // Set up before the read, because the message comes up during it. Loads expected to stay
    // silent have no such call.
    Acknowledge();
    EXPECT_EQ(CineLireMouvement("vide.mvt"), 0);
    // A return of 0 alone does not tell an empty movement from a refused file. Here the loaded
    // table is emptied; after a refusal it keeps its 7 rows.
    EXPECT_EQ(ThetaVitesseFichierG.nombre, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "FICHIER");
    EXPECT_EQ(messages[0].text, "Le fichier vide.mvt ne contient aucun mouvement.");
}

TEST_F(MovementFile, ASavedMoveReadsBackToOneAndTwoDecimals) {
    ThetaVitesseG.lignes[0] = {12.34, -27.96, 0.876, 40.3, 166.49, 0.41789, 61.234, -61.234, -38.987, 0.58211, 1.0};
    // Values picked to test the rounding: 5.55001 lies just above the halfway point and gives 5.6,
    // -1.249 gives -1.2, 100.1251 gives 100.13, and -0.004 is written as a negative zero.
    ThetaVitesseG.lignes[1] = {-3.06, 5.55001, -1.249, -8.61, 175.0, -0.004, 0.0049, -0.0049, -12.3456, 100.1251, -2.5};
    ASSERT_TRUE(CineEcrireMouvement("aller.mvt", 2));
    ASSERT_EQ(CineLireMouvement("aller.mvt"), 2);
    ASSERT_EQ(ThetaVitesseFichierG.nombre, 2);
    // Listed in the struct's order, not the file's, so a column swapped in only one of the writer
    // and the reader shows up as a wrong field.
    const CinLigneMouvement expected[] = {
        {12.3, -28.0, 0.9, 40.3, 166.5, 0.42, 61.23, -61.23, -38.99, 0.58, 1.00},
        {-3.1, 5.6, -1.2, -8.6, 175.0, -0.00, 0.00, -0.00, -12.35, 100.13, -2.50},
    };
    for (int i = 0; i < 2; ++i) {
        const CinLigneMouvement& r = ThetaVitesseFichierG.lignes[static_cast<std::size_t>(i)];
        const CinLigneMouvement& e = expected[i];
        SCOPED_TRACE(i);
        // The tolerance is far below the rounding steps of 0.1 and 0.01, so it only absorbs
        // floating-point noise: an unrounded 12.34 would fail against 12.3.
        EXPECT_NEAR(r.theta, e.theta, 1e-12);
        EXPECT_NEAR(r.alpha, e.alpha, 1e-12);
        EXPECT_NEAR(r.beta, e.beta, 1e-12);
        EXPECT_NEAR(r.delta, e.delta, 1e-12);
        EXPECT_NEAR(r.X, e.X, 1e-12);
        EXPECT_NEAR(r.v21, e.v21, 1e-12);
        EXPECT_NEAR(r.v32, e.v32, 1e-12);
        EXPECT_NEAR(r.v430, e.v430, 1e-12);
        EXPECT_NEAR(r.v431, e.v431, 1e-12);
        EXPECT_NEAR(r.v54, e.v54, 1e-12);
        EXPECT_NEAR(r.v51, e.v51, 1e-12);
    }
}

TEST_F(MovementFile, LineEndsAndSpacingDoNotChangeWhatIsRead) {
    const std::string rows[] = {Row(1.5), Row(2.5), Row(3.5)};
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Rows are counted by numbers, not by lines. In the split case the second row has five numbers
    // on one line and six on the next, and the count is still 3. That row starts with 1.5 instead
    // of 2.5, which is why the checks below leave the middle row's theta out.
    const Case cases[] = {
        {"LF", kHeads + "\n" + rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n"},
        {"CR LF", kHeads + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] + "\r\n"},
        {"no final line end", kHeads + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2]},
        {"blank lines and spaces", "\n" + kHeads + "\r\n\r\n  " + rows[0] + "  \n" + rows[1] + "\n\n" + rows[2] +
                                       " \r\n\r\n"},
        {"a row split over two lines",
         kHeads + "\n" + rows[0] + "\n1.5\t170.0\t-28.1\t0.0\t28.1\n0.42 60.58 -60.58 -38.56 0.58 1.00\n" + rows[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("m.mvt", c.bytes);
        FillLoadedTable(-7);
        ASSERT_EQ(CineLireMouvement("m.mvt"), 3);
        EXPECT_EQ(ThetaVitesseFichierG.nombre, 3);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[0].theta, 1.5);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[2].theta, 3.5);
        const CinLigneMouvement& r = ThetaVitesseFichierG.lignes[1];
        // Exact equality works because a correctly rounded parse of "170.0" or "-28.1" gives the
        // same double as the literal. The mark of -7 appears nowhere in these rows, so a column
        // left unfilled would be seen.
        EXPECT_EQ(r.X, 170.0);
        EXPECT_EQ(r.alpha, -28.1);
        EXPECT_EQ(r.beta, 0.0);
        EXPECT_EQ(r.delta, 28.1);
        EXPECT_EQ(r.v21, 0.42);
        EXPECT_EQ(r.v32, 60.58);
        EXPECT_EQ(r.v430, -60.58);
        EXPECT_EQ(r.v431, -38.56);
        EXPECT_EQ(r.v54, 0.58);
        EXPECT_EQ(r.v51, 1.0);
    }
}

TEST_F(MovementFile, Only180RowsAreLoaded) {
    std::string bytes = kHeads + "\r\n";
    // One row more than the limit, each theta being its row number counted from 1. Index 179 must
    // therefore hold 180, and row 181 is dropped from the end rather than pushing out the first.
    for (int i = 1; i <= 181; ++i) bytes += Row(i) + "\r\n";
    Write("long.mvt", bytes);
    ASSERT_EQ(CineLireMouvement("long.mvt"), 180);
    EXPECT_EQ(ThetaVitesseFichierG.nombre, 180);
    EXPECT_EQ(ThetaVitesseFichierG.lignes[0].theta, 1.0);
    EXPECT_EQ(ThetaVitesseFichierG.lignes[179].theta, 180.0);
}

// The rows before are shown, and the person told the movement stops there.
TEST_F(MovementFile, ReadingStopsAtTheFirstRowThatIsNotElevenFiniteNumbersAndSaysSo) {
    const std::string good = Row(1) + "\r\n" + Row(2) + "\r\n";
    struct Case {
        const char* what;
        std::string third;
        bool last = false;  // nothing follows it
    };
    // Each third row breaks a different rule. "nan", "-inf" and "1e400" look like numbers to a
    // C-style parser but give no finite value; "3,5" and "1.00x" start as numbers and leave a
    // tail.
    const Case cases[] = {
        {"a word before the numbers", "Theta " + Row(3)},
        {"letters in a number", "3\t170.0\tabc\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00"},
        {"a number with a tail", "3\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00x"},
        {"a decimal comma", "3,5\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00"},
        {"nan", "nan\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00"},
        {"inf", "3\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t-inf"},
        {"1e400", "3\t1e400\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58\t1.00"},
        {"ten numbers then the end", "3\t170.0\t-28.1\t0.0\t28.1\t0.42\t60.58\t-60.58\t-38.56\t0.58", true},
        {"a word longer than any number", std::string(100000, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Row(4) follows the bad row to show that reading does not resume after it. The ten-number
        // case must end the file: since line ends do not separate rows, the 4 that starts Row(4)
        // would otherwise become its eleventh number.
        Write("m.mvt", kHeads + "\r\n" + good + c.third + (c.last ? "" : "\r\n" + Row(4) + "\r\n"));
        FillLoadedTable(-7);
        messages.clear();
        Acknowledge();
        ASSERT_EQ(CineLireMouvement("m.mvt"), 2);
        EXPECT_EQ(ThetaVitesseFichierG.nombre, 2);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[1].theta, 2.0);
        // The row it stopped on is not half read.
        EXPECT_EQ(ThetaVitesseFichierG.lignes[2].theta, -7.0);
        // In the "abc" case theta 3 and X 170.0 are valid and come before the bad word. Finding
        // the mark in both shows that a row reaches the table only once all eleven numbers are
        // good.
        EXPECT_EQ(ThetaVitesseFichierG.lignes[2].X, -7.0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "FICHIER");
        // The wording depends on how the row fails: "coupé" when the file ends inside it,
        // "endommagé" when something in it is not a finite number.
        EXPECT_EQ(messages[0].text, c.last ? "Fichier de mouvement coupé au milieu d'une ligne : m.mvt\n"
                                             "Ses 2 lignes entières sont chargées."
                                           : "Fichier de mouvement endommagé après sa ligne 2 : m.mvt\n"
                                             "Ses 2 premières lignes sont chargées.");
        EXPECT_TRUE(user->ScriptDone());
    }
}

// A file cut anywhere in a row after the first: its whole rows load, and
// the cut is said; cut at a row's end, nothing is missing.
TEST_F(MovementFile, AFileCutInARowLoadsItsWholeRowsAndSaysItWasCut) {
    const std::string whole = kHeads + "\r\n" + Row(1) + "\r\n" + Row(2) + "\r\n" + Row(3) + "\r\n";
    const std::size_t row3 = whole.find(Row(3));
    // Starts one character into row 3, as a cut at its very start would leave two whole rows and
    // nothing missing. Row 3 has 57 characters, so steps of 7 keep 1, 8, 15 and so on up to 50 of
    // them. None falls inside the last number, where a shortened "1.0" would still make eleven.
    for (std::size_t cut = row3 + 1; cut < whole.size() - 2; cut += 7) {
        SCOPED_TRACE(cut);
        Write("coupe.mvt", whole.substr(0, cut));
        messages.clear();
        Acknowledge();
        ASSERT_EQ(CineLireMouvement("coupe.mvt"), 2);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Fichier de mouvement coupé au milieu d'une ligne : coupe.mvt\n"
                                    "Ses 2 lignes entières sont chargées.");
    }
    // Nine characters of row 2 leave "2", "170.0" and a lone minus sign. With one whole row before
    // the cut, the message takes its singular form.
    Write("coupe.mvt", whole.substr(0, whole.find(Row(2))) + Row(2).substr(0, 9));
    messages.clear();
    Acknowledge();
    ASSERT_EQ(CineLireMouvement("coupe.mvt"), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Fichier de mouvement coupé au milieu d'une ligne : coupe.mvt\nSa ligne entière est chargée.");
    // Dropping only the final CR LF leaves all eleven numbers of row 3, so both versions load
    // three rows without a message.
    for (const std::string& entier : {whole, whole.substr(0, whole.size() - 2)}) {
        Write("entier.mvt", entier);
        messages.clear();
        EXPECT_EQ(CineLireMouvement("entier.mvt"), 3);
        EXPECT_TRUE(messages.empty());
    }
}

// An empty, foreign or random file, or one with anything but a row after
// its heads, loads nothing: said with its name, and the table loaded
// before stays whole.
TEST_F(MovementFile, ADamagedFileIsSaidAndTheLoadedRowsStay) {
    std::filesystem::create_directory("RazIra");
    std::string noise(3000, '\0');
    unsigned seed = 17;
    for (char& c : noise) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same bytes on
        // every run, so a failure can be repeated. The byte is taken from bit 16 up because the
        // lowest bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    const std::string printable = "Theta X Alpha Beta Delta 12 3.5 -1 7 8 9 10 11 12\r\n";
    // Several cases are nearly right: "other heads" differs only in its last head and has a good
    // row below it. A first row cut short counts as damage, not as a cut, because no whole row
    // comes before it.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"blanks only", "\t\r\n "},
        {"some of the heads", "Theta X Alpha"},
        {"other heads", "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV6/1\r\n" + Row(1) + "\r\n"},
        {"rows without heads", Row(1) + "\r\n" + Row(2) + "\r\n"},
        {"a short text", printable},
        {"random bytes", noise},
        {"random bytes after the heads", kHeads + "\r\n" + noise},
        {"a word in place of the first row", kHeads + "\r\nfin\r\n" + Row(2) + "\r\n"},
        {"the first row cut short", kHeads + "\r\n1.0\t170.0\t-28.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("RazIra/abime.mvt", c.bytes);
        FillLoadedTable(-7);
        messages.clear();
        Acknowledge();
        EXPECT_EQ(CineLireMouvement("RazIra/abime.mvt"), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "FICHIER");
        EXPECT_EQ(messages[0].text, "Fichier de mouvement endommagé : RazIra/abime.mvt");
        EXPECT_EQ(ThetaVitesseFichierG.nombre, 7);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[0].theta, -7.0);
        // The last value of the last row, checked with the first of row 0 and the count, shows
        // that the reader cleared nothing before refusing the file.
        EXPECT_EQ(ThetaVitesseFichierG.lignes[179].v51, -7.0);
        EXPECT_TRUE(user->ScriptDone());
    }
}

TEST_F(MovementFile, BlankLinesAfterTheHeadsAreNoRowsNotDamage) {
    // With the heads present, blank lines mean a movement without rows, and the table is emptied.
    // The same blanks without heads are a damaged file, which leaves the table as it was.
    Write("m.mvt", kHeads + "\r\n\r\n");
    FillLoadedTable(-7);
    Acknowledge();
    EXPECT_EQ(CineLireMouvement("m.mvt"), 0);
    EXPECT_EQ(ThetaVitesseFichierG.nombre, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Le fichier m.mvt ne contient aucun mouvement.");
}

TEST_F(MovementFile, AFileThatCannotBeOpenedIsSaidAndTheLoadedRowsStay) {
    // A directory exists under the name but holds no bytes to read. On Linux, opening one for
    // reading can succeed and only the first read fail, yet the same message is expected as for an
    // absent file.
    std::filesystem::create_directory("dossier.mvt");
    for (const char* path : {"RazIra/absent.mvt", "dossier.mvt"}) {
        SCOPED_TRACE(path);
        messages.clear();
        FillLoadedTable(4.5);
        Acknowledge();
        EXPECT_EQ(CineLireMouvement(path), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "FICHIER");
        EXPECT_EQ(messages[0].text, std::string("Impossible d'ouvrir le fichier ") + path);
        EXPECT_EQ(ThetaVitesseFichierG.nombre, 7);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[0].theta, 4.5);
        EXPECT_EQ(ThetaVitesseFichierG.lignes[179].v51, 4.5);
        EXPECT_TRUE(user->ScriptDone());
    }
}

TEST_F(MovementFile, AFileThatCannotBeWrittenIsSaidAndNothingElseChanges) {
    ThetaVitesseG.lignes[0] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ThetaVitesseG.nombre = 1;
    const struct {
        const char* path;
        // Whether the path exists after the failed save. The missing folder must not be created,
        // so nothing is there; /dev/full is a Linux device that refuses every write as if the disk
        // were full, and it must still be in place.
        bool leavesAFile;
        const char* reason;
    } cases[] = {
        {"absent/essai.mvt", false, "dossier introuvable"},
        {"/dev/full", true, "disque plein"},   // a device, written in place: nothing fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        Acknowledge();
        EXPECT_FALSE(CineEcrireMouvement(c.path, 1));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "FICHIER");
        EXPECT_EQ(messages[0].text, std::string("Impossible d'enregistrer le fichier ") + c.path +
                                        "\nL'écriture a échoué (" + c.reason + ") : rien n'a été modifié sur le disque.");
        EXPECT_EQ(std::filesystem::exists(c.path), c.leavesAFile);
        // A failed save leaves the move in memory as it was, count and first row, so it can be
        // saved again elsewhere.
        EXPECT_EQ(ThetaVitesseG.nombre, 1);
        EXPECT_EQ(ThetaVitesseG.lignes[0].theta, 10.0);
        EXPECT_TRUE(user->ScriptDone());
    }
}

}  // namespace

}  // namespace kinematics_movement_file_test
