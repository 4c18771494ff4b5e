/*
 * Moves a piece's points to the base size of another nest without moving the graded sizes. Each
 * point is shifted onto its position at the new base size, and its irregular offsets are then
 * measured from there. The whole-piece method gathers the points, checks them all and only then
 * adapts them; the free function does the same for a single point.
 */
#include "Laybook/marker/pieces/PieceObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/objects/Sous_Objets.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <memory>

namespace KivSystem {

namespace {

// Run over every point before the first one moves: stopping half way would leave a
// piece graded partly in each nest. A regularly graded point can only follow the new
// nest through an irregular grading worked out in the old one, and that needs both
// nests to count the same sizes.
void Verifier_Vecteur_Pour_Nouveau_Nid(t_Point_KIV const& point, t_Gradation const& oldNest,
                                       t_Gradation const& newNest)
{
    t_1_Based const base(newNest.Index_Grandeur_Base);
    // The number of offsets the point has now, or will have once a regular grading is converted.
    short const offsets = point.Gradation_Irreguliere != nullptr ? point.Gradation_Irreguliere->Get_Nb_Grandeurs()
                                                                 : newNest.Nid_Nb_Grandeurs();
    if (point.Gradation_Irreguliere == nullptr && oldNest.Nid_Nb_Grandeurs() != newNest.Nid_Nb_Grandeurs())
        KIV_FAIL("Invalid size.");
    // The adaptation reads one offset per old size and the one at the new base: 5 offsets with 6
    // old sizes, or with a base of 7, are refused.
    if (offsets < oldNest.Nid_Nb_Grandeurs() || offsets < base)
        KIV_FAIL("Invalid size.");
}

void Adapter_Vecteur_Verifie(t_Point_KIV& point, t_Gradation const& oldNest, t_Gradation const& newNest)
{
    if (point.Gradation_Irreguliere == nullptr) {
        std::unique_ptr<Irregul_Gradation_Data> irreguliere(Nouvelle_Gradation_Irregul(newNest.Nid_Nb_Grandeurs()));
        // Worked out in the old nest, while the point still stands at its old base position.
        Genere_Gradation_Irreguliere(&point, &oldNest, irreguliere.get());
        point.Gradation_Irreguliere = irreguliere.release();
        // The irregular data now carries the whole grading, so the regular steps are cleared.
        for (t_Point2D& evolution : point.Gradation.Evolutions)
            evolution = t_Point2D(0.0, 0.0);
    }
    Irregul_Gradation_Data& irreguliere = *point.Gradation_Irreguliere;
    t_1_Based const base(newNest.Index_Grandeur_Base);
    irreguliere.Index_Grandeur_Base = base;
    // Offsets of -2, 0 and 3 along x with a new base of 3 give g = 3: the point moves by 3 and the
    // offsets become -5, -3 and 0, so each size stays where it was.
    t_Point2D const g = irreguliere.Get_Gradation(base - 1);
    point += g;
    for (short i = 0; i < oldNest.Nid_Nb_Grandeurs(); ++i) {
        t_Point2D const decalage = irreguliere.Get_Gradation(i);
        irreguliere.Set_Gradation(i, t_Point2D(decalage.x - g.x, decalage.y - g.y));
    }
    // Set apart from the loop, because the new base may lie beyond the sizes of the old nest.
    irreguliere.Set_Gradation(base - 1, t_Point2D(0.0, 0.0));
}

} // namespace

void CDbPieceObject::Adapter_Piece_Au_Nouveau_Nid(t_Gradation* oldNest, t_Gradation* newNest)
{
    KIV_ASSERT(oldNest != nullptr && newNest != nullptr);
    // Nests found to have the same breaks leave the points as they are.
    if (Nids_Avec_Memes_Cassures(oldNest, newNest))
        return;
    t_NIntListe<t_Point_KIV*> points;
    Ajouter_Sous_Objets_De_Classe<t_Point_KIV>(*this, &points);
    for (t_Elem<t_Point_KIV*>* e = points.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        Verifier_Vecteur_Pour_Nouveau_Nid(*e->Valeur, *oldNest, *newNest);
    for (t_Elem<t_Point_KIV*>* e = points.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
        Adapter_Vecteur_Verifie(*e->Valeur, *oldNest, *newNest);
}

void Adapter_Vecteur_Au_Nouveau_Nid(t_Point_KIV* point, t_Gradation const* oldNest, t_Gradation* newNest)
{
    KIV_ASSERT(point != nullptr && oldNest != nullptr && newNest != nullptr);
    Verifier_Vecteur_Pour_Nouveau_Nid(*point, *oldNest, *newNest);
    Adapter_Vecteur_Verifie(*point, *oldNest, *newNest);
}

} // namespace KivSystem
