#include "bench/app/exercise_framework.h"

// Placeholder bodies until this file is written.
char UnePageCviG[kTpPagesMax][kTpLignesMax][kTpLigneOctets];
int NbLigG[kTpPagesMax];
int NumPageG = 0;
int KdxChargeTexte(const std::string&) { return -1; }
int RechercherTexteTp() { return 0; }
void AfficherTexteTp(int, int, int) {}
void InitParamTP1() {}
void InitParamTP2() {}
void InitParamTP3() {}
int KdxTpExecuter(const KdxTpDeroulement&) { return -1; }
int KdxTpAvancerPage(int, const KdxTpConstantes&, int) { return 0; }
void KdxTpPageInexistante(int) {}
void KdxTpDebutPage(int, const KdxTpConstantes&, int, const char*) {}
int FTp1KdxAfficheCourbes(int, int, int, void*, int, int) { return 0; }
int FTp2KdxAfficheCourbes(int, int, int, void*, int, int) { return 0; }
int FTp3KdxAfficheCourbes(int, int, int, void*, int, int) { return 0; }
