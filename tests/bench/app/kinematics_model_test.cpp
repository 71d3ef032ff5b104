// The arm mechanism's model: the drawing's sizes and screw, the values and
// speed panels, and the rows recorded while the arm moves.

#include <cmath>

#include "kinematics_model_fixture.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace kinematics_model_test {

namespace {

// Gives these tests their own suite name; all the set-up is inherited.
class KinematicsModel : public KinematicsModelFixture {};

// Needs no panel, hence a plain TEST. The ten-digit pi is about 4.1e-10 too large, so half of it
// overshoots the right angle by 2.05e-10, and the cosine there is minus that amount.
TEST(KinematicsAngles, PiIsTakenToTenDigitsSoTheCosineOf90IsSlightlyNegative) {
    EXPECT_LT(CineCos(90), 0.0);
    EXPECT_NEAR(CineCos(90), -2.05e-10, 0.01e-10);
    EXPECT_EQ(CineCos(0), 1.0);
    EXPECT_EQ(CineSin(0), 0.0);
    EXPECT_NEAR(CineSin(90), 1.0, 1e-15);
    EXPECT_NEAR(CineSin(-30), -0.5, 1e-9);
    EXPECT_NEAR(CineCos(60), 0.5, 1e-9);
}

// With A to C at 112, the pin at 0° lies 98 + 112 = 210 across and 112 below B, so X = sqrt(210² +
// 112²) = 238. At 90° it is level with B and only the 98 remains.
TEST_F(KinematicsModel, TheDrawnMechanismHasTruncatedSizesAndItsScrewAt0And90Degrees) {
    CinG.theta = 0;
    CineCalculTeta();
    EXPECT_EQ(CinMecaG.rayon, 9);
    EXPECT_EQ(CinMecaG.a, 98);
    EXPECT_EQ(CinMecaG.b, 112);
    EXPECT_EQ(CinMecaG.c, 112);
    EXPECT_EQ(CinMecaG.longueur, 287);
    EXPECT_NEAR(CinMecaG.X, 238.0, 1e-9);
    // atan(-112 / 210)
    EXPECT_NEAR(CinMecaG.alpha, -28.0725, 0.0001);

    CinG.theta = 90;
    CineCalculTeta();
    EXPECT_NEAR(CinMecaG.X, 98.0, 1e-6);
    EXPECT_LT(CinMecaG.X, 98.0);  // cos 90° < 0 shortens it
    EXPECT_NEAR(CinMecaG.alpha, 0.0, 1e-9);
}

// The pin passes B where cos θ = -98/112, about 151.04°. There the quotient changes sign through
// infinity, so alpha jumps from near -90° to near +90°.
TEST_F(KinematicsModel, TheScrewAngleIsTheArcTangentOfTheQuotientAndStaysWithin90Degrees) {
    // Past 151° the pin C lies left of B: a two-argument arc tangent would
    // give more than 90°.
    CinG.theta = 170;
    CineCalculTeta();
    // About -12.3 across and -92.6 down at 170°: both negative, so the quotient is about +7.53 and
    // alpha about 82.4°, where a two-argument arc tangent gives about -97.6°.
    const double cx = 98 + 112 * std::cos(170 * 3.141592654 / 180);
    const double cy = 112 * std::sin(170 * 3.141592654 / 180) - 112;
    // Guards the premise: with the pin still right of B, both kinds of arc tangent would agree and
    // the test would show nothing.
    ASSERT_LT(cx, 0);
    EXPECT_NEAR(CinMecaG.alpha, std::atan(cy / cx) * 180 / 3.141592654, 1e-9);
    EXPECT_GT(CinMecaG.alpha, 0);
    EXPECT_LT(CinMecaG.alpha, 90);
    EXPECT_NEAR(CinMecaG.X, std::hypot(cx, cy), 1e-9);
}

// The panel shows lengths at 1/1.4 of the drawn ones: 238 becomes 170 and 98 becomes 70. In both
// rows delta is theta minus alpha, as in 0 + 28.07.
TEST_F(KinematicsModel, TheValuesPanelShowsTheLiveValuesAt0And90Degrees) {
    struct Case {
        double theta, X, alpha, beta, delta, tolerance;
    };
    // The first row is rounded to two decimals, hence a tolerance of half a hundredth. The second
    // is exact but for the cosine of 90°, which takes about 80 * 2.05e-10 = 1.6e-8 off X.
    const Case cases[] = {
        {0, 170, -28.07, 0, 28.07, 0.005},
        {90, 70, 0, 25, 90, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        CinG.theta = c.theta;
        CineValeurPanneau(values, -1);
        EXPECT_EQ(Real(values, kCineValTheta), c.theta);
        EXPECT_NEAR(Real(values, kCineValX), c.X, c.tolerance);
        EXPECT_NEAR(Real(values, kCineValAlpha), c.alpha, c.tolerance);
        EXPECT_NEAR(Real(values, kCineValBeta), c.beta, c.tolerance);
        EXPECT_NEAR(Real(values, kCineValDelta), c.delta, c.tolerance);
    }
    // At 90° X misses 70 only by what cos 90° < 0 takes off.
    EXPECT_LT(Real(values, kCineValX), 70.0);
    EXPECT_GT(Real(values, kCineValX), 70.0 - 1e-7);
}

TEST_F(KinematicsModel, ARowOfTheLoadedTableIsShownAsStoredAndNothingIsComputed) {
    // The fields run theta, alpha, beta, delta, X and then the speeds, so X comes fifth here
    // although the panel checks read it second. Index 4 is the last of the five rows.
    ThetaVitesseFichierG.lignes[4] = {33.3, -12.5, 7.25, 45.8, 141.0, 0.11, 22.2, -22.2, -14.1, 0.89, 1.0};
    ThetaVitesseFichierG.nombre = 5;
    CinG.theta = 0;
    CineValeurPanneau(values, -1);
    // A copy, not a reference, so that a later change to the live set would show.
    const CinValeurs live = CinValeursG;
    // Differs from both the live 0° and the stored 33.3°, so a recomputation would show up in the
    // panel or in the live values.
    CinG.theta = 60;
    CineValeurPanneau(values, 4);
    EXPECT_EQ(Real(values, kCineValTheta), 33.3);
    EXPECT_EQ(Real(values, kCineValX), 141.0);
    EXPECT_EQ(Real(values, kCineValAlpha), -12.5);
    EXPECT_EQ(Real(values, kCineValBeta), 7.25);
    EXPECT_EQ(Real(values, kCineValDelta), 45.8);
    EXPECT_EQ(CinValeursG.theta, live.theta);
    EXPECT_EQ(CinValeursG.X, live.X);

    CineVitessesPanneau(speeds, 4);
    EXPECT_EQ(Real(speeds, kCineVitV21), 0.11);
    EXPECT_EQ(Real(speeds, kCineVitV32), 22.2);
    EXPECT_EQ(Real(speeds, kCineVitV430), -22.2);
    EXPECT_EQ(Real(speeds, kCineVitV431), -14.1);
    EXPECT_EQ(Real(speeds, kCineVitV54), 0.89);
    EXPECT_EQ(Real(speeds, kCineVitV51), 1.0);
}

// Only v51 is the given speed itself. v21 and v54 add up to it, as in 0.4202 + 0.5798 = 1, and
// v430 is v32 with its sign turned.
TEST_F(KinematicsModel, TheSpeedRatiosAt0And90DegreesForOneRadianPerSecond) {
    struct Case {
        double theta, v21, v32, v430, v431, v54;
    };
    const Case cases[] = {
        {0, 0.4202, 60.58, -60.58, -38.56, 0.5798},
        {90, 0.0167, 128.79, -128.79, -81.99, 0.9833},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        CinG.theta = c.theta;
        CineCalculVitesses(speeds, 1.0);
        // Tolerances are half a unit of the last digit written in the table: four decimals for v21
        // and v54, two for the others.
        EXPECT_NEAR(Real(speeds, kCineVitV21), c.v21, 0.00005);
        EXPECT_NEAR(Real(speeds, kCineVitV32), c.v32, 0.005);
        EXPECT_NEAR(Real(speeds, kCineVitV430), c.v430, 0.005);
        EXPECT_NEAR(Real(speeds, kCineVitV431), c.v431, 0.005);
        EXPECT_NEAR(Real(speeds, kCineVitV54), c.v54, 0.00005);
        EXPECT_EQ(Real(speeds, kCineVitV51), 1.0);
        // The set kept is the one shown.
        EXPECT_EQ(CinVitessesG.v21, Real(speeds, kCineVitV21));
        EXPECT_EQ(CinVitessesG.v430, -CinVitessesG.v32);
        EXPECT_EQ(CinVitessesG.v54, 1.0 - CinVitessesG.v21);
    }
}

TEST_F(KinematicsModel, ASpeedThatIsNotANumberCountsAsAnArmAtRest) {
    CinG.theta = 30;
    for (double omega : {INFINITY, -INFINITY, NAN}) {
        // Fills the panel with the speeds of a moving arm first, so the zeros below must come from
        // the second call and not from a panel never written.
        CineCalculVitesses(speeds, 2.0);
        CineCalculVitesses(speeds, omega);
        for (int id : {kCineVitV21, kCineVitV32, kCineVitV430, kCineVitV431, kCineVitV54, kCineVitV51})
            EXPECT_EQ(Real(speeds, id), 0.0) << omega << " control " << id;
    }
}

TEST_F(KinematicsModel, TheSpeedValuesShowOverThePlaceholdersOnlyWhileAMoveIsPending) {
    const int valueIds[] = {kCineVitV21, kCineVitV32, kCineVitV430, kCineVitV431, kCineVitV54, kCineVitV51};
    // Hidden by hand, so that the first call, with no move pending, can be seen to leave them
    // hidden.
    for (int id : valueIds) SetCtrlAttribute(speeds, id, ATTR_VISIBLE, 0);

    CineMouvementEnCoursG = 0;
    CineCalculVitesses(speeds, 1.0);
    for (int id : valueIds) EXPECT_EQ(Visible(speeds, id), 0) << id;
    for (int id : kCineVitCaches) EXPECT_EQ(Visible(speeds, id), 1) << id;

    CineMouvementEnCoursG = 1;
    CineCalculVitesses(speeds, 1.0);
    for (int id : valueIds) EXPECT_EQ(Visible(speeds, id), 1) << id;
    for (int id : kCineVitCaches) EXPECT_EQ(Visible(speeds, id), 0) << id;

    // Masking puts the placeholders back and leaves the values as they are.
    CineMasquerVitesses(speeds);
    for (int id : valueIds) EXPECT_EQ(Visible(speeds, id), 1) << id;
    for (int id : kCineVitCaches) EXPECT_EQ(Visible(speeds, id), 1) << id;

    CineAfficherVitesses(speeds);
    for (int id : kCineVitCaches) EXPECT_EQ(Visible(speeds, id), 0) << id;
}

// One turn of the window's loop in live mode: the follow redrew at theta.
int Turn(int values, int speeds, double theta, double omega, int moving = 1) {
    // Follows the order the recording relies on: the angle, the drawing, both panels, and only
    // then the row, which must match what the panels show. Returns the number of rows added, 0 or
    // 1.
    CinG.theta = theta;
    CineCalculTeta();
    CineValeurPanneau(values, -1);
    CineCalculVitesses(speeds, omega);
    return CineEnregistrerTour(1, moving);
}

// A step is 90/243, about 0.37°, so no whole degree is skipped. The angle is rounded to the
// nearest one: 0.37 still counts as 0, and the third turn, at 0.74, adds the row for 1°.
TEST_F(KinematicsModel, AMoveRecordsARowAtEachNewWholeDegreeAsThePanelsShowIt) {
    CineEnregistrementOuvrir();
    CineEnregistrementNouveauMouvement();
    CineMouvementEnCoursG = 1;
    // From 0° to 90° in steps under a degree: every whole degree from 1 to
    // 90 once; 0° is the last recorded value at opening.
    for (int i = 0; i <= 243; ++i) {
        const double theta = 90.0 * i / 243;
        const int before = ThetaVitesseG.nombre;
        const int added = Turn(values, speeds, theta, 0.75);
        ASSERT_EQ(ThetaVitesseG.nombre, before + added);
        if (!added) continue;
        // The count before the turn is the index of the row just added.
        const CinLigneMouvement& r = ThetaVitesseG.lignes[static_cast<std::size_t>(before)];
        EXPECT_EQ(r.theta, Real(values, kCineValTheta));
        EXPECT_EQ(r.X, Real(values, kCineValX));
        EXPECT_EQ(r.alpha, Real(values, kCineValAlpha));
        EXPECT_EQ(r.beta, Real(values, kCineValBeta));
        EXPECT_EQ(r.delta, Real(values, kCineValDelta));
        EXPECT_EQ(r.v21, Real(speeds, kCineVitV21));
        EXPECT_EQ(r.v32, Real(speeds, kCineVitV32));
        EXPECT_EQ(r.v430, Real(speeds, kCineVitV430));
        EXPECT_EQ(r.v431, Real(speeds, kCineVitV431));
        EXPECT_EQ(r.v54, Real(speeds, kCineVitV54));
        EXPECT_EQ(r.v51, Real(speeds, kCineVitV51));
    }
    ASSERT_EQ(ThetaVitesseG.nombre, 90);
    for (int i = 0; i < 90; ++i) {
        const CinLigneMouvement& r = ThetaVitesseG.lignes[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::lround(r.theta), i + 1) << i;
        EXPECT_EQ(r.v430, -r.v32) << i;
        // The speed given to each turn comes back unchanged as v51.
        EXPECT_EQ(r.v51, 0.75) << i;
    }
}

TEST_F(KinematicsModel, NoRowWithoutARedrawWithoutAMoveOrAtTheSameWholeDegree) {
    CineEnregistrementOuvrir();
    CinG.theta = 12.2;
    CineValeurPanneau(values, -1);
    EXPECT_EQ(CineEnregistrerTour(0, 1), 0);  // not redrawn
    EXPECT_EQ(CineEnregistrerTour(1, 0), 0);  // no move
    EXPECT_EQ(ThetaVitesseG.nombre, 0);
    // The two refused turns did not mark 12° as recorded, otherwise this one would add nothing.
    EXPECT_EQ(CineEnregistrerTour(1, 1), 1);
    EXPECT_EQ(Turn(values, speeds, 11.6, 1), 0);  // still 12
    EXPECT_EQ(Turn(values, speeds, 12.4, 1), 0);
    // 11.4 rounds to 11. Going back down counts as much as going up, since only a difference from
    // the last recorded degree matters.
    EXPECT_EQ(Turn(values, speeds, 11.4, 1), 1);
    EXPECT_EQ(ThetaVitesseG.nombre, 2);
}

// Two resets are told apart: a new move empties the table but keeps the last degree, while opening
// empties the table and sets that degree back to 0.
TEST_F(KinematicsModel, TheLastWholeDegreeIsZeroAtOpeningAndOutlivesANewMove) {
    CineEnregistrementOuvrir();
    CineEnregistrementNouveauMouvement();
    EXPECT_EQ(Turn(values, speeds, 0.4, 1), 0);
    EXPECT_EQ(Turn(values, speeds, -0.4, 1), 0);
    EXPECT_EQ(Turn(values, speeds, 0.6, 1), 1);
    // A jump from 1° to 45° adds a single row; the degrees between are not filled in.
    EXPECT_EQ(Turn(values, speeds, 45, 1), 1);
    EXPECT_EQ(ThetaVitesseG.nombre, 2);

    // A second move from where the first ended: its start repeats 45°.
    CineEnregistrementNouveauMouvement();
    EXPECT_EQ(ThetaVitesseG.nombre, 0);
    EXPECT_EQ(Turn(values, speeds, 45.2, 1), 0);
    EXPECT_EQ(Turn(values, speeds, 44, 1), 1);
    EXPECT_EQ(ThetaVitesseG.nombre, 1);

    // Opening the window again starts from 0° once more.
    CineEnregistrementOuvrir();
    EXPECT_EQ(ThetaVitesseG.nombre, 0);
    // 44° was the last degree recorded before, and is taken again because opening forgot it. The
    // next turn rounds to 0° and is recorded too, as it now differs from 44°.
    EXPECT_EQ(Turn(values, speeds, 44, 1), 1);
    EXPECT_EQ(Turn(values, speeds, 0.2, 1), 1);
}

// The first 180 rows stay and later ones are dropped, so the table does not wrap round.
TEST_F(KinematicsModel, RecordingStopsAt180RowsAndTheRowsKept) {
    CineEnregistrementOuvrir();
    for (int d = 1; d <= 200; ++d) Turn(values, speeds, d, 0.5);
    ASSERT_EQ(ThetaVitesseG.nombre, 180);
    EXPECT_EQ(ThetaVitesseG.lignes[0].theta, 1.0);
    EXPECT_EQ(ThetaVitesseG.lignes[179].theta, 180.0);
    // -5° is a degree not yet recorded, so only the full table can refuse it.
    EXPECT_EQ(Turn(values, speeds, -5, 0.5), 0);
    EXPECT_EQ(ThetaVitesseG.nombre, 180);
}

}  // namespace

}  // namespace kinematics_model_test
