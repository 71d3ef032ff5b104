/*
 * Keeps the response record KorDynG on disk as raw bytes and prints its samples as a table for
 * other programs. A save builds the table from the record, hands both files over together, and
 * turns a failure into a message through Echec and SignalerEchec. A load reads into a separate
 * record, checks length and content, and copies it over KorDynG at the very end. The text handed
 * to the message panels is Windows-1252, so literals with accents go through a conversion first.
 */
#include "bench/app/curve_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/app/response_record.h"
#include "bench/link/board_table.h"
#include "bench/link/settings_files.h"
#include "bench/link/message_panels.h"
#include "bench/link/units.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/ui/userint.h"
#include "bench/rte/whole_files.h"

namespace {

// Line ends as the bench's text files have always had them.
const char* const kFinLigne = "\r\n";
// A column whose channel is not recorded.
const char* const kColonneVide = "        ";

// titre is converted here but texte is passed on as it is, so the caller must have converted it
// already.
void Message(const char* titre, const std::string& texte) {
    GenAfficheErreur(rte::Utf8ToCp1252(titre), texte, "", "__Valider", 0, "");
}

std::string T(const char* utf8) { return rte::Utf8ToCp1252(utf8); }

// A curve save that failed: the curve and its table, whether the curve
// itself was written, the file that was not and why.
struct Echec {
    // enEchec is compared with courbe to tell which write failed, so it must hold exactly one of
    // the two paths above.
    std::string courbe, table;
    bool courbeEcrite = false;
    std::string enEchec, raison;
    bool retenue = false;  // the last curve, held in memory
};

// Three cases: the curve is on disk and its table is not; the curve itself failed; or the table
// failed before anything was replaced. The last two share the statement that the disk is
// unchanged, so courbeEcrite must be right.
void SignalerEchec(const Echec& e) {
    const std::string titre = T(e.retenue ? "Dernier tracé :" : "Sauver tracé :");
    const std::string courbe = rte::ShownPath(e.courbe), table = rte::ShownPath(e.table);
    if (e.courbeEcrite) {
        GenAfficheEchecSauvegarde(titre, T("Table de courbe non enregistrée : ") + table + "\n" +
                                             T("L'écriture a échoué (") + e.raison + T(") ; la courbe, elle, est "
                                                                                      "enregistrée dans ") +
                                             courbe + ".");
        return;
    }
    const std::string quoi = e.enEchec == e.courbe ? T("L'écriture a échoué (")
                                                   : T("L'écriture de sa table ") + table + T(" a échoué (");
    std::string texte = T(e.retenue ? "Dernière courbe non enregistrée : " : "Courbe non enregistrée : ") + courbe +
                        "\n" + quoi + e.raison + T(") : rien n'a été modifié sur le disque.");
    if (e.retenue)
        texte += T(" La courbe reste en mémoire et peut être revue jusqu'à la fermeture du programme.");
    GenAfficheEchecSauvegarde(titre, texte);
}

// format must consume exactly one double. With %10.1f, 12.34 becomes six spaces and 12.3.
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

// Both separators are recognised, and a dot in a folder name does not count: a.b\curve becomes
// a.b\curve.Txt. Curves that differ only in their extension share one table name.
std::string KorDynNomTexte(const std::string& curveFileName) {
    const std::size_t separateur = curveFileName.find_last_of("\\/");
    const std::size_t debutNom = separateur == std::string::npos ? 0 : separateur + 1;
    const std::size_t point = curveFileName.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (point != std::string::npos && point > debutNom) return curveFileName.substr(0, point) + ".Txt";
    return curveFileName + ".Txt";
}

std::string KorDynChoisirFichier(const std::string& titre, int bouton) {
    std::string fichier;
    // The dialog gets its companion file from the function the save uses, so its question names
    // the table that will really be written.
    const int choix = FileSelectPopup("RazIra", "*.dyn", "*.dyn", titre, bouton, 0, 1, 1, 0, &fichier,
                                      [](const std::string& courbe) { return std::vector{KorDynNomTexte(courbe)}; });
    return choix > 0 ? fichier : std::string();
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
    // The unit names are converted so that the accented letter takes one byte and the field stays
    // ten bytes wide; in UTF-8 it would take eleven.
    for (const char* unite : physique ? kUnitesPhysiques : kUnitesBrutes) t += rte::Utf8ToCp1252(unite);
    t += kFinLigne;
    const bool consigne = r.affichee(kKorDynConsigne) != 0;
    const bool position = r.affichee(kKorDynPosition) != 0;
    const bool commande = r.affichee(kKorDynCommande) != 0;
    const bool courant = r.affichee(kKorDynCourant) != 0;
    // The speed column stays blank unless the position is shown as well.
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
            // Full scale 255 gives 24.0 V and 128 gives 12.0; dividing by 255.0 avoids integer
            // division.
            Ajouter(t, "%10.1f", r.echantillon(kKorDynCommande, i) / 255.0 * 24.0);
        } else {
            Ajouter(t, r.echantillon(kKorDynCommande, i));
        }
        if (courant) Ajouter(t, r.echantillon(kKorDynCourant, i)); else t += kColonneVide;
        if (!vitesse) {
            t += kColonneVide;
        } else if (physique) {
            // Points per second over points per radian: 1000 / 500 gives 2.00 rad/s.
            Ajouter(t, "%10.2f", r.echantillon(kKorDynVitesseAxe, i) / ptsParRadian);
        } else {
            Ajouter(t, r.echantillon(kKorDynVitesseAxe, i));
        }
        if (voie6) Ajouter(t, r.echantillon(kKorDynVoie6, i)); else t += kColonneVide;
        t += kFinLigne;
    }
    return t;
}

void KorDynSauverCourbe(const std::string& fileName) {
    const std::string table = KorDynNomTexte(fileName);
    const std::string texte = KorDynTexteTableau();
    const std::vector<std::uint8_t> octets(KorDynG.octets.begin(), KorDynG.octets.end());
    const rte::WholeFile avecLaTable{table, texte};
    Echec echec;
    // The name is compared as text: another spelling of the same path takes the other branch,
    // which reports each failure.
    if (fileName == kKorDynDerniereCourbe) {
        // Held in memory when it cannot be written: the last curve shown is
        // this one, not the one left on the disk.
        const KorEcriture e = KorEcrireReglages(fileName, octets, {avecLaTable});
        if (!e.premierEchec) return;
        echec = {fileName, table, e.ecrite, e.fichier, e.raison, true};
    } else {
        const rte::WriteOutcome r =
            rte::WriteWholeFiles({{fileName, rte::OctetsOf(octets)}, avecLaTable});
        if (r.ok()) return;
        // failed is an index into the list just given: 0 is the curve, 1 its table. The curve
        // comes first, so a replaced count above zero means the curve is in place.
        echec = {fileName, table, r.replaced > 0, r.failed == 0 ? fileName : table, rte::WriteFailureReason(r.error),
                 false};
    }
    SignalerEchec(echec);
}

KorDynChargement KorDynChargerCourbe(const std::string& fileName) {
    // Read beside the record: a file cut short, or longer than a curve, or
    // holding what no curve holds, must not leave any of its bytes in it.
    auto lue = std::make_unique<KorDynReponse>();
    std::size_t n = 0;
    bool auDela = false;
    bool illisible = false;
    if (const std::vector<std::uint8_t>* retenus = KorOctetsRetenus(fileName)) {
        // The smaller size bounds the copy, and auDela remembers an excess so that the check below
        // refuses it.
        n = std::min(retenus->size(), lue->octets.size());
        std::copy_n(retenus->begin(), n, lue->octets.begin());
        auDela = retenus->size() > n;
    } else {
        std::FILE* f = std::fopen(rte::NativePath(fileName).c_str(), "rb");
        if (!f) {
            Message("Charger tracé :", "Fichier " + rte::ShownPath(fileName) + " inexistant !!!");
            return KorDynChargement::kAbsente;
        }
        n = std::fread(lue->octets.data(), 1, lue->octets.size(), f);
        // fread stops at the record's size without saying whether more follows; one further byte
        // tells a file of exact size from a longer one.
        auDela = n == lue->octets.size() && std::fgetc(f) != EOF;
        // A folder opens but does not read: as good as not there.
        illisible = n == 0 && std::ferror(f);
        std::fclose(f);
    }
    if (illisible) {
        Message("Charger tracé :", "Fichier " + rte::ShownPath(fileName) + " inexistant !!!");
        return KorDynChargement::kAbsente;
    }
    // An empty file that reads without error ends here as damaged, not absent. coherente comes
    // last, so it judges a record that was filled completely.
    if (n != lue->octets.size() || auDela || !lue->coherente()) {
        Message("Charger tracé :", rte::Utf8ToCp1252("Fichier de courbe endommagé : ") + rte::ShownPath(fileName));
        return KorDynChargement::kEndommagee;
    }
    KorDynG = *lue;
    return KorDynChargement::kChargee;
}
