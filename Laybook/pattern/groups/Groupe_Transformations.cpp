/*
 * Moves, turns, scales or changes the grading kind of a whole group by gathering its points and
 * applying one operation to each. Gr_Rassembler_Points drops repeated points, so a point reached
 * by two paths is not transformed twice. Translation, rotation and scaling then refresh the dart
 * and pleat snapshots through Ajuster_Vecteurs_Copie, which has to follow the moving of the
 * points. Gr_Translation_Totale and Gr_Rotation_Totale also accumulate the move in Fct_Transfert,
 * while Scale_Groupe goes on to stored lengths and curve texts and ends with a rebuild against a
 * copy taken beforehand.
 */
#include "Laybook/pattern/groups/Groupe_Transformations.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/FctTransfert.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <memory>
#include <set>

namespace {

// The views a group keeps: one per plan of a marker.
constexpr short k_Nb_Vues = 2;

// A seam state under which the seams keep their lengths when the group is scaled.
constexpr std::int32_t k_Etat_Coutures_Fixes = 2;

template <class Action>
void pourChaquePoint(t_Points_Du_Groupe const& rassemble, Action action)
{
    Detail_Listes::Parcourir(rassemble.Points, action);
}

// A length kept as a number follows a uniform scale; zero stays zero.
double longueurEchelle(double longueur, double s)
{
    return Egal_Zero_KIV(longueur) ? longueur : longueur * s;
}

} // namespace

// Points is extended without being cleared and the set of seen points lasts for one call, so the
// target must arrive empty: a second gathering into it would add the same points again.
// Sub-objects listed as A, B, A give the points A and B once each.
void Gr_Rassembler_Points(Groupe_Objet const& groupe, e_Inclut_Template inclut, t_Points_Du_Groupe* cible)
{
    KIV_ASSERT(cible != nullptr);
    if (inclut == e_Avec_Template)
        groupe.Ajouter_Sous_Objets(&cible->Sous_Objets);
    else
        groupe.Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&cible->Sous_Objets, e_Sans_Template);
    t_NIntListe<t_Point_KIV*> tous;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Point_KIV>(cible->Sous_Objets, &tous);
    std::set<t_Point_KIV const*> vus;
    Detail_Listes::Parcourir(tous, [&](t_Point_KIV* point) {
        if (vus.insert(point).second)
            cible->Points.Ajouter_Fin(point);
    });
}

// Locks 1 and 3 let the group move. Under another lock the call returns silently with nothing
// changed, unless the caller forces it.
void Gr_Translation_Totale(Groupe_Objet* groupe, t_Point2D const* vecteur, bool sans_vues,
                           e_Etat_Deplacement_Verouille forcer)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    if (groupe->Lock != e_Lock_1 && groupe->Lock != e_Lock_3 && forcer != e_Deplacement_Force)
        return;
    bool const avec_vues = !sans_vues && groupe->Plan != nullptr;
    // The views are indexed by the plan's number: any other number would write
    // outside them, so it is refused before the group changes.
    if (avec_vues)
        KIV_ASSERT(groupe->Vues != nullptr && groupe->Plan->Numero >= 0 && groupe->Plan->Numero < k_Nb_Vues);
    t_Points_Du_Groupe rassemble;
    Gr_Rassembler_Points(*groupe, e_Avec_Template, &rassemble);
    // The transfer function, the view and the points take the same vector, so the recorded
    // displacement stays in step with the geometry.
    groupe->Fct_Transfert->Acc_Translation(*vecteur);
    if (avec_vues)
        groupe->Vues->Set_Deplacement(groupe->Plan->Numero, *vecteur);
    pourChaquePoint(rassemble, [vecteur](t_Point_KIV* point) { *point += *vecteur; });
    Ajuster_Vecteurs_Copie(rassemble.Sous_Objets);
}

void Gr_Rotation_Totale(Groupe_Objet* groupe, double angle, t_Point2D const* pivot)
{
    KIV_ASSERT(groupe != nullptr && pivot != nullptr);
    Gr_Rotation_Totale_Parametree(groupe, t_Rotateur_Pivot(angle, *pivot));
    // The gathering has already turned the template's points along with the group's, but the
    // template records its moves in its own transfer function, which needs the same rotation about
    // the same pivot.
    groupe->Fct_Transfert->Acc_Rotation(angle, *pivot);
    if (groupe->Template != nullptr)
        groupe->Template->Fct_Transfert->Acc_Rotation(angle, *pivot);
}

// Turns the points and leaves the transfer functions alone; a caller that needs the rotation
// recorded accumulates it itself, as Gr_Rotation_Totale does.
void Gr_Rotation_Totale_Parametree(Groupe_Objet* groupe, t_Rotateur const& rotateur)
{
    KIV_ASSERT(groupe != nullptr);
    t_Points_Du_Groupe rassemble;
    Gr_Rassembler_Points(*groupe, e_Avec_Template, &rassemble);
    pourChaquePoint(rassemble, [&rotateur](t_Point_KIV* point) { rotateur.Rotationne_Point(point); });
    Ajuster_Vecteurs_Copie(rassemble.Sous_Objets);
}

// Maps the group's own points through the transfer function. The template is left out and
// Fct_Transfert is not touched.
void Groupe_Objet::Appliquer_Transformation(t_FctTransfert const& transfert)
{
    t_Points_Du_Groupe rassemble;
    Gr_Rassembler_Points(*this, e_Sans_Template, &rassemble);
    pourChaquePoint(rassemble, [&transfert](t_Point_KIV* point) { transfert.Applique(point); });
}

void Scale_Groupe(Groupe_Objet* groupe, double sx, double sy, bool avec_gradation, t_Gradation const* nid,
                  t_Point2D const& centre, t_FctTransfert transfert)
{
    KIV_ASSERT(groupe != nullptr);
    // The copy is the witness the rebuild compares with; it goes on every path.
    std::unique_ptr<Groupe_Objet> const avant(new Groupe_Objet(groupe, true, 1));
    // The witness has to be built from the copy before any point moves, or the rebuild would have
    // no earlier state to compare with. The copy is declared first and so is destroyed after both
    // the witness and the rebuilder.
    t_Temoin_Groupe const temoin(*avant);
    t_Points_Du_Groupe rassemble;
    Gr_Rassembler_Points(*groupe, e_Sans_Template, &rassemble);
    pourChaquePoint(rassemble, [&](t_Point_KIV* point) { Scale_Vecteur(point, centre, sx, sy, avec_gradation); });
    Ajuster_Vecteurs_Copie(rassemble.Sous_Objets);
    // A clone is scaled about the centre first and then mapped through the transfer function;
    // swapping the two steps would generally give other positions.
    bool const clone = groupe->Est_Clone();
    if (clone)
        groupe->Appliquer_Transformation(transfert);
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    // Seams are scaled only when the group is not a clone and the outline's seam state is not the
    // fixed one. Darts and pleats are handled in G_Scale whatever this flag says.
    while (gabarits.Suivant(gabarit))
        G_Scale(gabarit, sx, sy, !clone && COU_Gab_Avoir_Etat_Coutures(gabarit) != k_Etat_Coutures_Fixes);
    for (t_Texte_KIV* texte : groupe->Textes)
        texte->scaleCurveText(centre, sx, sy);
    // The rebuild comes last because it works on the scaled points, seams and lengths together.
    t_Recalculeur_Groupe_Avec_Coutures recalculeur(groupe, true, nid);
    recalculeur.Temoin = temoin;
    recalculeur.Refais_Les_Objets();
}

// Seams take both factors, so they are scaled even when the factors differ. Dart and pleat lengths
// are single numbers and need equal factors: with 2 and 2 a stored length of 10 becomes 20, with 2
// and 1 it stays 10.
void G_Scale(Gabarit_Objet* gabarit, double sx, double sy, bool avec_coutures)
{
    KIV_ASSERT(gabarit != nullptr);
    if (avec_coutures) {
        for (t_Couture* couture = COU_Avoir_Premiere_Couture(gabarit); couture != nullptr;
             couture = COU_Avoir_Couture_Suivante(couture))
            couture->Scale(sx, sy);
    }
    // A distance along a contour has no meaning under a scale that differs by axis.
    if (!Egal_Zero_KIV(sx - sy))
        return;
    t_Iter_Pince_Contour pinces(gabarit);
    t_Pince_Contour* pince = nullptr;
    while (pinces.Suivant(pince)) {
        PIC_Set_Dist_Poincon(pince, longueurEchelle(PIC_Get_Dist_Poincon(pince), sx));
        PIC_Set_Longueur_Finie(pince, longueurEchelle(PIC_Get_Longueur_Finie(pince), sx));
    }
    t_Iter_Pli plis(gabarit);
    t_Pli* pli = nullptr;
    while (plis.Suivant(pli)) {
        for (short cote = 1; cote <= 2; ++cote)
            PLI_Set_Dist_Poincon(pli, cote, longueurEchelle(PLI_Get_Dist_Poincon(pli, cote), sx));
    }
}

// Factors multiply: from 1, a scale of 2 followed by one of 3 leaves 6 on that axis.
void Groupe_Objet::Accumuler_Scale_Sur_Gradation(double sx, double sy)
{
    KIV_ASSERT(!(sx == 0.0 && sy == 0.0));
    Echelle_X *= sx;
    Echelle_Y *= sy;
}

void Groupe_Objet::Positionner_Droit_Fil(double x, double y)
{
    KIV_ASSERT(Est_Piece);
    *Get_Centre_Droit_Fil(this) = t_Point2D(x, y);
}

// Returning early for a group that is not a piece keeps the assertion in Positionner_Droit_Fil
// from being raised. The grain line and the piece text get the same centre.
void Groupe_Objet::Centrer_Droit_Fil_Et_Text_Piece_Info()
{
    if (!Est_Piece)
        return;
    double x = 0.0;
    double y = 0.0;
    Calculer_Centre(&x, &y);
    Positionner_Droit_Fil(x, y);
    Positionner_Text_Piece_Info(x, y);
}

// Going regular is left to V_Transforme_Gradation_En_Regulier. Going irregular does nothing to a
// point that already has an irregular grading, so its values survive a repeated call, and the nest
// is required only when a grading has to be built.
void V_Change_Type_Gradation(t_Point_KIV* point, t_Gradation const* nid, bool irreguliere)
{
    KIV_ASSERT(point != nullptr);
    if (!irreguliere) {
        V_Transforme_Gradation_En_Regulier(point, nid);
        return;
    }
    if (point->Gradation_Irreguliere != nullptr)
        return;
    // The sizes come from the nest: without one there is nothing to build them from.
    KIV_ASSERT(nid != nullptr);
    point->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(nid->Nid_Nb_Grandeurs());
    // The regular evolutions are cleared after this call, not before, because the point is handed
    // over here with its regular grading still in place.
    Genere_Gradation_Irreguliere(point, nid, point->Gradation_Irreguliere);
    for (short cassure = 1; cassure <= 5; ++cassure)
        point->Gradation.Evolutions[static_cast<short>(t_1_Based(cassure)) - 1] = t_Point2D(0, 0);
}

// With a null nest, a change to irregular raises at the first point that needs building; the
// points passed before it were already irregular and are unchanged.
void Gr_Change_Type_Gradation(Groupe_Objet* groupe, t_Gradation const* nid, bool irreguliere)
{
    KIV_ASSERT(groupe != nullptr);
    t_Points_Du_Groupe rassemble;
    Gr_Rassembler_Points(*groupe, e_Avec_Template, &rassemble);
    pourChaquePoint(rassemble,
                    [nid, irreguliere](t_Point_KIV* point) { V_Change_Type_Gradation(point, nid, irreguliere); });
}
