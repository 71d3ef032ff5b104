#include "bench/app/borrowed_settings.h"

#include <utility>
#include <vector>

namespace {

struct Emprunt {
    const KdxEmpruntReglages* detenteur;
    std::function<void()> rendre;
};

std::vector<Emprunt> gEmprunts;

}  // namespace

KdxEmpruntReglages::KdxEmpruntReglages(std::function<void()> rendre) {
    gEmprunts.push_back({this, std::move(rendre)});
}

KdxEmpruntReglages::~KdxEmpruntReglages() {
    for (auto it = gEmprunts.begin(); it != gEmprunts.end(); ++it) {
        if (it->detenteur == this) {
            gEmprunts.erase(it);
            break;
        }
    }
}

void KdxRendreReglagesEmpruntes() {
    // A window opened over another borrowed from what that one had put in:
    // the latest loan is given back first, so the oldest leaves the user's.
    while (!gEmprunts.empty()) {
        std::function<void()> rendre = std::move(gEmprunts.back().rendre);
        gEmprunts.pop_back();
        if (rendre) rendre();
    }
}
