#include "bench/app/curve_files.h"

#include <cstdio>
#include <memory>

#include "bench/app/response_record.h"
#include "bench/link/board_table.h"
#include "bench/link/message_panels.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"

namespace {

// Line ends as the bench's text files have always had them.
const char* const kFinLigne = "\r\n";
// A column whose channel is not recorded.
const char* const kColonneVide = "        ";

void Message(const char* titre, const std::string& texte) {
    GenAfficheErreur(rte::Utf8ToCp1252(titre), texte, "", "__Valider", 0, "");
}

void Ajouter(std::string& ligne, const char* format, double valeur) {
    char champ[64];
    std::snprintf(champ, sizeof champ, format, valeur);
    ligne += champ;
}

void Ajouter(std::string& ligne, int valeur) {
    char champ[32];
    std::snprintf(champ, sizeof champ, "%10d", valeur);
    ligne += champ;
}

}  // namespace

std::string KorDynNomTexte(const std::string& curveFileName) {
    const std::size_t separateur = curveFileName.find_last_of("\\/");
    const std::size_t debutNom = separateur == std::string::npos ? 0 : separateur + 1;
    const std::size_t point = curveFileName.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (point != std::string::npos && point > debutNom) return curveFileName.substr(0, point) + ".Txt";
    return curveFileName + ".Txt";
}

std::string KorDynTexteTableau() {
    const KorDynReponse& r = KorDynG;
    const bool physique = r.unitesPhysiques();
    const int axe = r.axe();
    static const char* const kTitres[] = {"     Temps", "  Consigne", "  Position", "  Commande",
                                          "   Courant", "  Vit. Axe", "    Moteur"};
    static const char* const kUnitesPhysiques[] = {"        ms", "    degrés", "    degrés", "     Volts",
                                                   "        mA", "     rad/s", "     rad/s"};
    static const char* const kUnitesBrutes[] = {"        ms", "       pts", "       pts", "        UC",
                                                "       pts", "     pts/s", "       pts"};
    std::string t;
    for (const char* titre : kTitres) t += titre;
    t += kFinLigne;
    for (const char* unite : physique ? kUnitesPhysiques : kUnitesBrutes) t += rte::Utf8ToCp1252(unite);
    t += kFinLigne;
    const bool consigne = r.affichee(kKorDynConsigne) != 0;
    const bool position = r.affichee(kKorDynPosition) != 0;
    const bool commande = r.affichee(kKorDynCommande) != 0;
    const bool courant = r.affichee(kKorDynCourant) != 0;
    const bool vitesse = position && r.affichee(kKorDynVitesseAxe) != 0;
    const bool voie6 = r.affichee(kKorDynVoie6) != 0;
    const double ptsParRadian = physique && vitesse ? KorG.carte(axe).ptsParRadian() : 1.0;
    const int n = r.echantillons();
    for (int i = 0; i < n; ++i) {
        Ajouter(t, r.temps(i));
        auto angle = [&](int voie) {
            if (physique) {
                Ajouter(t, "%10.1f", KorPosEnDegres(axe, r.echantillon(voie, i)));
            } else {
                Ajouter(t, r.echantillon(voie, i));
            }
        };
        if (consigne) angle(kKorDynConsigne); else t += kColonneVide;
        if (position) angle(kKorDynPosition); else t += kColonneVide;
        if (!commande) {
            t += kColonneVide;
        } else if (physique) {
            Ajouter(t, "%10.1f", r.echantillon(kKorDynCommande, i) / 255.0 * 24.0);
        } else {
            Ajouter(t, r.echantillon(kKorDynCommande, i));
        }
        if (courant) Ajouter(t, r.echantillon(kKorDynCourant, i)); else t += kColonneVide;
        if (!vitesse) {
            t += kColonneVide;
        } else if (physique) {
            Ajouter(t, "%10.2f", r.echantillon(kKorDynVitesseAxe, i) / ptsParRadian);
        } else {
            Ajouter(t, r.echantillon(kKorDynVitesseAxe, i));
        }
        if (voie6) Ajouter(t, r.echantillon(kKorDynVoie6, i)); else t += kColonneVide;
        t += kFinLigne;
    }
    return t;
}

void KorDynSauverTexte(const std::string& fileName) {
    std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "wb");
    if (!f) {
        Message("Sauver tracé :", rte::Utf8ToCp1252("Problème ouverture fichier ASCII ?"));
        return;
    }
    const std::string texte = KorDynTexteTableau();
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
}

void KorDynSauverCourbe(const std::string& fileName) {
    if (std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "wb")) {
        std::fwrite(KorDynG.octets.data(), 1, KorDynG.octets.size(), f);
        std::fclose(f);
    } else {
        Message("Sauver tracé :", rte::Utf8ToCp1252("Problème ouverture fichier ?"));
    }
    KorDynSauverTexte(KorDynNomTexte(fileName));
}

KorDynChargement KorDynChargerCourbe(const std::string& fileName) {
    std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "rb");
    if (!f) {
        Message("Charger tracé :", "Fichier " + fileName + " inexistant !!!");
        return KorDynChargement::kAbsente;
    }
    // Read beside the record: a file cut short, or longer than a curve, or
    // holding what no curve holds, must not leave any of its bytes in it.
    auto lue = std::make_unique<KorDynReponse>();
    const std::size_t n = std::fread(lue->octets.data(), 1, lue->octets.size(), f);
    const bool auDela = n == lue->octets.size() && std::fgetc(f) != EOF;
    // A folder opens but does not read: as good as not there.
    const bool illisible = n == 0 && std::ferror(f);
    std::fclose(f);
    if (illisible) {
        Message("Charger tracé :", "Fichier " + fileName + " inexistant !!!");
        return KorDynChargement::kAbsente;
    }
    if (n != lue->octets.size() || auDela || !lue->coherente()) {
        Message("Charger tracé :", rte::Utf8ToCp1252("Fichier de courbe endommagé : ") + fileName);
        return KorDynChargement::kEndommagee;
    }
    KorDynG = *lue;
    return KorDynChargement::kChargee;
}
