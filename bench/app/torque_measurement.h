#pragma once
// The torque measurement window (panel 7 of "FKdx.uir") and its settings
// dialog (panel 8): axis 1 swept from 0° to 90° in equal steps, held at each
// step while the motor current is measured, and the measured motor torque
// plotted against the theoretical torque of the load. The measurement is
// one module-wide record, saved and loaded whole as a ".mescm" file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rte/binary.h"

// The torque measurement record: the torque file's 4368 bytes. The plot
// handles are the engine's and mean nothing in a file; the reserved word is
// carried through a load and a save as it was.
struct KdxImageMesureCouple {
    static constexpr std::size_t kTaille = 4368;
    static constexpr int kPointsMax = 180;

    std::array<std::uint8_t, kTaille> octets{};

#define KDX_COUPLE_ENTIER(lire, ecrire, offset)                              \
    std::int32_t lire() const { return rte::GetLe32(&octets[offset]); }        \
    void ecrire(std::int32_t v) { rte::PutLe32(&octets[offset], v); }
    KDX_COUPLE_ENTIER(couleurFond, setCouleurFond, 0)
    KDX_COUPLE_ENTIER(couleurTheorique, setCouleurTheorique, 4)
    KDX_COUPLE_ENTIER(couleurMesure, setCouleurMesure, 8)
    KDX_COUPLE_ENTIER(plotTheorique, setPlotTheorique, 12)
    KDX_COUPLE_ENTIER(plotMesure, setPlotMesure, 16)
    KDX_COUPLE_ENTIER(reserve, setReserve, 20)
    KDX_COUPLE_ENTIER(chargeA, setChargeA, 4344)
    KDX_COUPLE_ENTIER(chargeB, setChargeB, 4348)
    KDX_COUPLE_ENTIER(sansTheorique, setSansTheorique, 4352)  // 0: the theoretical torque is computed
    KDX_COUPLE_ENTIER(nombrePoints, setNombrePoints, 4356)
#undef KDX_COUPLE_ENTIER
    double pas() const { return rte::GetLeDouble(&octets[4360]); }
    void setPas(double v) { rte::PutLeDouble(&octets[4360], v); }

    // Point i, 0 to 179 (any other i throws std::out_of_range): the arm
    // angle (degrees) and the two torques (mN·m).
    double angle(int i) const { return rte::GetLeDouble(&octets[Point(24, i)]); }
    void setAngle(int i, double v) { rte::PutLeDouble(&octets[Point(24, i)], v); }
    double coupleTheorique(int i) const { return rte::GetLeDouble(&octets[Point(1464, i)]); }
    void setCoupleTheorique(int i, double v) { rte::PutLeDouble(&octets[Point(1464, i)], v); }
    double coupleMesure(int i) const { return rte::GetLeDouble(&octets[Point(2904, i)]); }
    void setCoupleMesure(int i, double v) { rte::PutLeDouble(&octets[Point(2904, i)], v); }

private:
    static std::size_t Point(std::size_t tableau, int i) {
        if (i < 0 || i >= kPointsMax) throw std::out_of_range("torque measurement point");
        return tableau + 8 * static_cast<std::size_t>(i);
    }
};
static_assert(sizeof(KdxImageMesureCouple) == KdxImageMesureCouple::kTaille);

// The module-wide measurement; zero at program start.
extern KdxImageMesureCouple KdxMesureCouple;

// Reading a torque file. A file shorter than the record, or whose point
// count lies outside 0 to 180, is refused and the record stays as it was;
// bytes beyond the record are ignored.
enum class KdxLectureCouple { kLue, kNonOuverte, kTropCourte, kNombreInvalide };
KdxLectureCouple KdxLireMesureCouple(const std::string& path, KdxImageMesureCouple& record);
// True when the file was read into the record (opened and accepted).
bool ChargerMesCm(const std::string& path, KdxImageMesureCouple& record);
// Writes the record's bytes whole (rte::WriteWholeFile); false, with the
// errno in `erreur`, when it could not, the file then left as it was.
bool KdxEcrireMesureCouple(const std::string& path, const KdxImageMesureCouple& record, int* erreur = nullptr);
// Writes the module's measurement (the window's save); a failure is said
// with the file and the reason. False then.
bool KdxSauverMesureCouple(const std::string& path);

// The torque window, with the boards on its own servo settings while it is
// open; the whole board table is put back when it closes.
void KdxMesuresCoupleGererFen();
// Callback of the window's settings (switch, load, colours): the record
// takes them and the curves are drawn again.
int FKdxModifConfCouple(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The torque of one point, as the sweep takes it. The theoretical torque
// (mN·m) of the record's load at an arm angle (degrees); 0 when the record's
// switch says so.
double KdxCoupleTheorique(double degrees);
// The median of the motor current readings of board 1 over one second of
// the engine's clock (at most kKdxLecturesMax readings) as a motor torque
// (mN·m).
inline constexpr int kKdxLecturesMax = 1000;
double KdxCoupleMesure();
// The raw readings of the last measured torque.
const std::vector<double>& KdxCoupleLectures();
// Called after each point of a sweep with the points taken so far; none by
// default.
void KdxCoupleSuivreBalayage(std::function<void(int points)> progress);
// Back to the program-start state.
void KdxRazMesureCouple();

// Control ids of the window and its settings dialog.
namespace kdx_couple {
inline constexpr int kPanneau = 7;
inline constexpr int kDocument = 5;
inline constexpr int kImprimer = 6;
inline constexpr int kFermer = 7;
inline constexpr int kGraphe = 8;
inline constexpr int kMesurer = 9;
inline constexpr int kSauver = 10;
inline constexpr int kCharger = 11;
inline constexpr int kSansTheorique = 13;
inline constexpr int kChargeA = 24;
inline constexpr int kChargeB = 25;
inline constexpr int kAngleCurseur = 26;
inline constexpr int kMesureCurseur = 27;
inline constexpr int kCouleurMesure = 28;
inline constexpr int kTheoriqueCurseur = 29;
inline constexpr int kCouleurTheorique = 30;
inline constexpr int kCouleurFond = 31;
// Hidden while the window prints, in this order.
inline constexpr int kCachesImpression[] = {4, 16, 3, 2, 23, 22, 19, 18, 15, 12, 14, 9,
                                            11, 10, 5, 6, 7, 13, 24, 25, 34, 31, 28, 30};

// Control ids of the settings dialog.
inline constexpr int kPanneauReglages = 8;
inline constexpr int kReglagesFermer = 2;
inline constexpr int kReglagesLancer = 3;
inline constexpr int kReglagesPas = 6;
inline constexpr int kReglagesSansTheorique = 10;
inline constexpr int kReglagesChargeA = 11;
inline constexpr int kReglagesChargeB = 13;
}  // namespace kdx_couple
