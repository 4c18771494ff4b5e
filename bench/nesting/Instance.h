#pragma once

// Strip-packing instances as the nesting benchmark reads them, and the engine's
// input made from one. Shared by the benchmark and the engine's end-to-end tests.

#include "bench/nesting/VerificationPlacement.h"

#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/Point.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace n_Placeur {
class t_PolygoneCompositePlacement;
}

namespace n_Banc {

struct t_Article
{
    // Open: a closing point that repeats the first is dropped.
    std::vector<n_Placeur::t_Point> contour;
    long demande = 0;
    // 0, 180 or 90 degrees, from the article's allowed orientations.
    float pasRotation = 0.0f;
    // The allowed orientations were more than the step can say (see LireInstance).
    bool restreint = false;
};

struct t_Instance
{
    std::string fichier;
    // Blanks turned into underscores, so that a result line splits on blanks.
    std::string nom;
    double largeur = 0.0;
    std::vector<t_Article> articles;
};

// Reading stops at the first fault with a message naming the file and the key.
class t_ErreurLecture
{
public:
    explicit t_ErreurLecture(std::string texte_) : texte(std::move(texte_)) {}
    std::string texte;
};

// Reads a JSON instance (name, strip_height, items with demand,
// allowed_orientations and shape.data); throws t_ErreurLecture. Orientation sets
// other than [0], [0, 180] and [0, 90, 180, 270] are refused, or, when restreindre,
// reduced to the largest of these they hold, the article marked restricted.
t_Instance LireInstance(QString const& chemin, bool restreindre = false);

// The engine's input for one instance: one group, one piece per demanded copy, each
// a composite holding the outline and carrying the article's index as its piece
// number, so that copies share one identity. Never mirrored.
class t_EntreeInstance
{
public:
    explicit t_EntreeInstance(t_Instance const& instance);
    t_EntreeInstance(t_EntreeInstance const&) = delete;
    t_EntreeInstance& operator=(t_EntreeInstance const&) = delete;
    ~t_EntreeInstance();

    n_Placeur::ParvexEngine::t_Groupe const& avoirGroupe() const { return groupe; }
    // The pieces as the checker needs them, in the group's order.
    std::vector<t_PieceAVerifier> const& avoirPieces() const { return pieces; }

private:
    std::vector<std::unique_ptr<n_Placeur::t_PolygoneCompositePlacement>> composites;
    std::vector<t_PieceAVerifier> pieces;
    n_Placeur::ParvexEngine::t_Groupe groupe;
};

} // namespace n_Banc
