#include "bench/app/kinematics_model.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/app/kinematics_params.h"
#include "bench/link/message_panels.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/numeric.h"
#include "bench/rte/paths.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/whole_files.h"

CinMecanisme CinMecaG;
CinVitesses CinVitessesG;
CinValeurs CinValeursG;
CinTableMouvement ThetaVitesseG;
CinTableMouvement ThetaVitesseFichierG;
int CineLigneFichierG = 0;
int CineMouvementEnCoursG = 0;

namespace {

// The bench has always taken pi to ten digits; the drawings and the values
// shown depend on it (cos 90° is not 0).
constexpr double kPi = 3.141592654;

// Rounded theta of the last row recorded.
long dernierThetaEnregistre = 0;

// Line ends as the bench's text files have always had them.
const char* const kFinLigne = "\r\n";
constexpr int kColonnes = 11;
// No number of a movement file is written longer; a longer word is refused
// rather than read into an unbounded buffer.
constexpr std::size_t kMotMax = 400;

double EnDegres(double radians) { return radians * 180 / kPi; }

std::int32_t Taille(double nominale, double echelle) {
    return static_cast<std::int32_t>(std::trunc(nominale * echelle));
}

bool LigneValide(int ligne) { return ligne >= 0 && ligne < kCinLignesMax; }

void MontrerVitesses(int panneau, const CinVitesses& v) {
    SetCtrlVal(panneau, kCineVitV21, v.v21);
    SetCtrlVal(panneau, kCineVitV32, v.v32);
    SetCtrlVal(panneau, kCineVitV430, v.v430);
    SetCtrlVal(panneau, kCineVitV431, v.v431);
    SetCtrlVal(panneau, kCineVitV54, v.v54);
    SetCtrlVal(panneau, kCineVitV51, v.v51);
}

void MontrerValeurs(int panneau, double theta, double X, double alpha, double beta, double delta) {
    SetCtrlVal(panneau, kCineValTheta, theta);
    SetCtrlVal(panneau, kCineValX, X);
    SetCtrlVal(panneau, kCineValAlpha, alpha);
    SetCtrlVal(panneau, kCineValBeta, beta);
    SetCtrlVal(panneau, kCineValDelta, delta);
}

void MessageFichier(const char* texteUtf8, const std::string& path) {
    GenAfficheErreur("FICHIER", rte::Utf8ToCp1252(texteUtf8) + path, "", "__Valider", 0, "");
}

void Ajouter(std::string& ligne, const char* format, double valeur) {
    const int n = std::snprintf(nullptr, 0, format, valeur);
    if (n <= 0) return;
    std::string champ(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(champ.data(), champ.size(), format, valeur);
    champ.resize(static_cast<std::size_t>(n));
    ligne += champ;
}

// The column heads of a movement file, in its order.
const char* const kTetes[kColonnes] = {"Theta", "X",       "Alpha",   "Beta", "Delta", "V2/1",
                                       "V3/2",  "V4/3(0)", "V4/3(1)", "V5/4", "V5/1"};

// Whitespace-separated words of a file, as scanf's "%s" and "%lf" see them.
class Mots {
public:
    explicit Mots(std::FILE* f) : f_(f) {}

    // The next word; false at the end of the file and for a word longer
    // than any that a movement file holds.
    bool Mot(std::string* mot) {
        mot->clear();
        int c = PremierCaractere();
        if (c == EOF) {
            fin_ = true;
            return false;
        }
        while (c != EOF && !Blanc(c)) {
            if (mot->size() == kMotMax) return false;
            mot->push_back(static_cast<char>(c));
            c = std::getc(f_);
        }
        finDansMot_ = c == EOF;
        return true;
    }

    // The next word as a finite number; false at the end of the file and
    // for anything that is not wholly a finite number.
    bool Nombre(double* valeur) {
        std::string mot;
        if (!Mot(&mot)) return false;
        std::string_view v = mot;
        if (v.size() > 1 && v[0] == '+' && v[1] != '-' && v[1] != '+') v.remove_prefix(1);
        double x = 0.0;
        const auto [fin, erreur] = std::from_chars(v.data(), v.data() + v.size(), x);
        if (erreur != std::errc() || fin != v.data() + v.size() || !std::isfinite(x)) return false;
        *valeur = x;
        return true;
    }

    // The file ended where a word was looked for.
    bool Fin() const { return fin_; }
    // The file ended where a word was looked for, or inside the last word.
    bool FinAtteinte() const { return fin_ || finDansMot_; }

private:
    static bool Blanc(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    int PremierCaractere() {
        int c = std::getc(f_);
        while (c != EOF && Blanc(c)) c = std::getc(f_);
        return c;
    }
    std::FILE* f_;
    bool fin_ = false;
    bool finDansMot_ = false;
};

}  // namespace

double CineCos(double degres) { return std::cos(degres * kPi / 180); }
double CineSin(double degres) { return std::sin(degres * kPi / 180); }

void CineCalculTeta() {
    const double k = CinG.echelle;
    CinMecaG.rayon = Taille(7, k);
    CinMecaG.a = Taille(70, k);
    CinMecaG.b = Taille(80, k);
    CinMecaG.c = Taille(80, k);
    CinMecaG.longueur = Taille(205, k);
    const std::int32_t a = CinMecaG.a, b = CinMecaG.b, c = CinMecaG.c;
    const double cosT = CineCos(CinG.theta), sinT = CineSin(CinG.theta);
    // atan of the quotient keeps the screw angle within ±90°, as drawn.
    CinMecaG.alpha = EnDegres(std::atan((c * sinT - b) / (c * cosT + a)));
    const std::int32_t carres = a * a + b * b + c * c;
    const std::int32_t deuxC = 2 * c;
    CinMecaG.X = std::sqrt(deuxC * (a * cosT - b * sinT) + carres);
}

void CineValeurPanneau(int panneau, int ligne) {
    if (ligne == -1) {
        const double theta = CinG.theta;
        const double cosT = CineCos(theta), sinT = CineSin(theta);
        CinValeurs& v = CinValeursG;
        v.theta = theta;
        v.alpha = EnDegres(std::atan((80 * sinT - 80) / (70 + 80 * cosT)));
        v.X = std::sqrt(17700 + 160 * (70 * cosT - 80 * sinT));
        v.beta = (170 - v.X) / 4;
        v.delta = theta - v.alpha;
        MontrerValeurs(panneau, v.theta, v.X, v.alpha, v.beta, v.delta);
        return;
    }
    if (!LigneValide(ligne)) return;
    const CinLigneMouvement& r = ThetaVitesseFichierG.lignes[static_cast<std::size_t>(ligne)];
    MontrerValeurs(panneau, r.theta, r.X, r.alpha, r.beta, r.delta);
}

void CineCalculVitesses(int panneauVitesses, double omega) {
    // A board without its points per radian gives an infinite speed.
    if (!std::isfinite(omega)) omega = 0.0;
    constexpr double a = 70, b = 81, c = 82;
    const double t = CinG.theta * kPi / 180;
    const double cosT = std::cos(t), sinT = std::sin(t);
    const double dx = a + c * cosT, dy = c * sinT - b;
    CinVitesses& v = CinVitessesG;
    v.v21 = omega * (c * cosT * dx + c * sinT * dy) / (dx * dx + dy * dy);
    v.v431 = -c * omega * (a * sinT + b * cosT) / std::sqrt(a * a + b * b + c * c + 2 * c * (a * cosT - b * sinT));
    // 4 mm of travel per screw turn.
    v.v32 = -2 * kPi * v.v431 / 4;
    v.v430 = -v.v32;
    v.v54 = omega - v.v21;
    v.v51 = omega;
    if (CineMouvementEnCoursG) CineAfficherVitesses(panneauVitesses);
    MontrerVitesses(panneauVitesses, v);
}

void CineVitessesPanneau(int panneauVitesses, int ligne) {
    if (!LigneValide(ligne)) return;
    const CinLigneMouvement& r = ThetaVitesseFichierG.lignes[static_cast<std::size_t>(ligne)];
    MontrerVitesses(panneauVitesses, {r.v21, r.v32, r.v430, r.v431, r.v54, r.v51});
}

void CineAfficherVitesses(int panneauVitesses) {
    for (int id : kCineVitCaches) SetCtrlAttribute(panneauVitesses, id, ATTR_VISIBLE, 0);
    for (int id : {kCineVitV32, kCineVitV430, kCineVitV21, kCineVitV54, kCineVitV51, kCineVitV431})
        SetCtrlAttribute(panneauVitesses, id, ATTR_VISIBLE, 1);
}

void CineMasquerVitesses(int panneauVitesses) {
    for (int id : kCineVitCaches) SetCtrlAttribute(panneauVitesses, id, ATTR_VISIBLE, 1);
}

void CineEnregistrementOuvrir() {
    ThetaVitesseG.nombre = 0;
    dernierThetaEnregistre = 0;
}

void CineEnregistrementNouveauMouvement() { ThetaVitesseG.nombre = 0; }

int CineEnregistrerTour(int redessine, int enregistrement) {
    if (!redessine || !enregistrement) return 0;
    const long arrondi = RoundRealToNearestInteger(CinG.theta);
    if (arrondi == dernierThetaEnregistre || ThetaVitesseG.nombre >= kCinLignesMax) return 0;
    const CinValeurs& p = CinValeursG;
    const CinVitesses& v = CinVitessesG;
    ThetaVitesseG.lignes[static_cast<std::size_t>(ThetaVitesseG.nombre++)] = {
        p.theta, p.alpha, p.beta, p.delta, p.X, v.v21, v.v32, v.v430, v.v431, v.v54, v.v51};
    dernierThetaEnregistre = arrondi;
    return 1;
}

bool CineEcrireMouvement(const std::string& path, int lignes) {
    std::string texte = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1";
    texte += kFinLigne;
    const int n = lignes < 0 ? 0 : (lignes > kCinLignesMax ? kCinLignesMax : lignes);
    for (int i = 0; i < n; ++i) {
        const CinLigneMouvement& r = ThetaVitesseG.lignes[static_cast<std::size_t>(i)];
        for (double x : {r.theta, r.X, r.alpha, r.beta, r.delta}) {
            Ajouter(texte, "%5.1f", x);
            texte += '\t';
        }
        bool premier = true;
        for (double x : {r.v21, r.v32, r.v430, r.v431, r.v54, r.v51}) {
            if (!premier) texte += '\t';
            premier = false;
            Ajouter(texte, "%5.2f", x);
        }
        texte += kFinLigne;
    }
    const int erreur = rte::WriteWholeFile(path, texte);
    if (erreur != 0) {
        GenAfficheEchecSauvegarde("FICHIER", rte::Utf8ToCp1252("Impossible d'enregistrer le fichier ") + path,
                                  rte::WriteFailureReason(erreur));
        return false;
    }
    return true;
}

int CineLireMouvement(const std::string& path) {
    std::FILE* f = std::fopen(rte::NativePath(path).c_str(), "rb");
    if (!f) {
        MessageFichier("Impossible d'ouvrir le fichier ", path);
        return 0;
    }
    Mots mots(f);
    // A movement file starts with the program's own heads: an empty or
    // foreign file is not one.
    bool entetes = true;
    std::string mot;
    for (const char* tete : kTetes) entetes = entetes && mots.Mot(&mot) && mot == tete;
    // Read beside the loaded table, which a refused file leaves whole.
    auto lue = std::make_unique<CinTableMouvement>();
    int n = 0, nombresDerniere = 0;
    while (entetes && n < kCinLignesMax) {
        double v[kColonnes];
        nombresDerniere = 0;
        while (nombresDerniere < kColonnes && mots.Nombre(&v[nombresDerniere])) ++nombresDerniere;
        if (nombresDerniere < kColonnes) break;
        // The file's column order: theta, X, alpha, beta, delta, the ratios.
        lue->lignes[static_cast<std::size_t>(n++)] = {v[0], v[2], v[3], v[4], v[1], v[5],
                                                      v[6], v[7], v[8], v[9], v[10]};
    }
    // A folder opens but does not read: as good as not opened.
    const bool illisible = std::ferror(f) && n == 0;
    std::fclose(f);
    if (illisible) {
        MessageFichier("Impossible d'ouvrir le fichier ", path);
        return 0;
    }
    // Rows that stop short after the first ones are dropped silently; a
    // file whose heads are not there, or with something else in place of
    // its first row, holds no movement to show.
    if (!entetes || (n == 0 && (nombresDerniere > 0 || !mots.Fin()))) {
        MessageFichier("Fichier de mouvement endommagé : ", path);
        return 0;
    }
    for (int i = 0; i < n; ++i) ThetaVitesseFichierG.lignes[static_cast<std::size_t>(i)] = lue->lignes[static_cast<std::size_t>(i)];
    ThetaVitesseFichierG.nombre = n;
    if (n == 0) {
        GenAfficheErreur("FICHIER", "Le fichier " + path + " ne contient aucun mouvement.", "", "__Valider", 0, "");
    } else if (n < kCinLignesMax && (nombresDerniere > 0 || !mots.Fin())) {
        // The rows before the one that stopped the reading are shown, and
        // the person told that the movement goes no further.
        const bool coupe = mots.FinAtteinte();
        const std::string nombre = std::to_string(n);
        const std::string debut = coupe ? "Fichier de mouvement coupé au milieu d'une ligne : "
                                        : "Fichier de mouvement endommagé après sa ligne " + nombre + " : ";
        std::string suite;
        if (coupe) suite = n == 1 ? "Sa ligne entière est chargée." : "Ses " + nombre + " lignes entières sont chargées.";
        else suite = n == 1 ? "Sa première ligne est chargée." : "Ses " + nombre + " premières lignes sont chargées.";
        GenAfficheErreur("FICHIER", rte::Utf8ToCp1252(debut) + path + "\n" + rte::Utf8ToCp1252(suite), "", "__Valider",
                         0, "");
    }
    return n;
}

void CineModeleReinitialiser() {
    CinMecaG = {};
    CinVitessesG = {};
    CinValeursG = {};
    ThetaVitesseG = {};
    ThetaVitesseFichierG = {};
    CineLigneFichierG = 0;
    CineMouvementEnCoursG = 0;
    dernierThetaEnregistre = 0;
}
