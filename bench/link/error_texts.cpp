/*
 * Turns a numeric error code into the French message shown to the operator. A code is a multiple
 * of ten for the kind of error plus a last digit for the board, so KorTexteErreur splits it, looks
 * the kind up in TexteDeBase and puts the board's name in front.
 */
#include "bench/link/error_texts.h"

#include <cstdio>

#include "bench/link/board_table.h"
#include "bench/rte/cp1252.h"

namespace {

// Written as UTF-8 here; the program's texts are Windows-1252.
const char* TexteDeBase(int base) {
    // Only multiples of ten are listed, so the caller must remove the board digit first. A null
    // result means the kind is unknown.
    switch (base) {
        case 10: return "temperature limite depassee.";
        case 20: return "duree cycle a depasse la periode.";
        case 30: return "vitesse desiree excessive.";
        case 40: return "butee basse atteinte.";
        case 50: return "butee haute atteinte.";
        case 60: return "erreur de poursuite excessive.";
        case 70: return "ecart de vitesse excessif.";
        case 80: return "abscence de l'alimentation de commande (12 V) !!";
        case 90: return "depassement de la période d'echantillonage .";
        case 100: return "buffer rampe plein ... trop de rampes envoyées.";
        case 110: return "depassement du buffer serie.";
        case 120: return "code Ordre recu erone.";
        case 130: return "code d'erreur recu inconnu ???";
        case 200: return "Calcul trapeze aberrant : 1 > %Vitesse > 100 .";
        case 210: return "Tempo ecoulee, axe hors tolérance statique.";
        case 220: return "Tempo ecoulee, mouvement toujours pas terminé.";
        case 230: return "Tempo ecoulee, dernière rampe toujours pas envoyée.";
        case 240: return "Tempo ecoulee, axe toujours à l'arret.";
        case 250: return "DEFAUT : Vous avez bloque les mouvements ...";
        case 260: return "Position demandee hors butees ??.";
        case 270: return "conversion Points par Radians = 0 !!";
        case 300: return "emission simple impossible.";
        case 310: return "reponse recu incomplete.";
        case 320: return "caractere recu inconnu.";
        case 400: return "Defaut communication, Reseter carte !!!";
        case 410: return "Erreur d'émission CAN ...";
        case 420: return "Réponse incomplète !!!";
        case 430: return "Erreur de réception !!!";
        case 440: return "Réponse non recu !!!!";
        default: return nullptr;
    }
}

}  // namespace

// For 423 the board is 3 and the base 420, so the text is that board's name and "Réponse
// incomplète !!!". For 410 the digit is 0 and no name is added.
void KorTexteErreur(int code, std::string& text) {
    if (code == 0) return;
    // C's remainder keeps the sign: -5 gives board -5, which no board has.
    const int carte = code % 10;
    const int base = code - carte;
    const char* texte = TexteDeBase(base);
    if (!texte) {
        char buffer[96];
        // Code 147 gives "Defaut 140 inconnu, Axe N°7, Code erreur Kor : 147.". The conversion
        // follows the formatting because the degree sign is UTF-8 here.
        std::snprintf(buffer, sizeof buffer, "Defaut %d inconnu, Axe N°%d, Code erreur Kor : %d.", base, carte,
                      code);
        text = rte::Utf8ToCp1252(buffer);
        return;
    }
    std::string prefixe;
    // The board's name is joined as it is, without conversion, so it must already be in
    // Windows-1252.
    if (carte >= 1 && carte <= KorConfCartes::kCartesMax) prefixe = "Carte " + KorG.carte(carte).nom() + " : ";
    text = prefixe + rte::Utf8ToCp1252(texte);
}
