/*
 * Moves the pieces of a fabric layer on a copy and hands the result back to the placed groups step
 * by step. piloterCompaction sets up a ChantierCompaction, which prepares the spacing width and
 * flattens the cloned groups into a working list; each driver supplies the steps as a lambda, and
 * terminer closes the run when they succeed. The steps share the list, the gaps and the current
 * region, and a selection's region is measured on the placed groups, so copying back also feeds
 * the next compression. The full compaction first separates and fuses again the fused groups,
 * which changes the placed groups themselves.
 */
#include "Laybook/placement/Compaction_Pilotes.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Compression.h"
#include "Laybook/placement/Descente.h"
#include "Laybook/placement/Relaxation.h"
#include "Laybook/placement/StCollapse.h"

#include <memory>

namespace KivSystem {

namespace {

// The test is strict: a layer exactly this wide is not compacted.
constexpr double kLargeurMinCompaction = 0.00006;
// Above the width by more than this after the compressions, a polygon is dropped
// again onto the layer.
constexpr double kDepassementRedescente = kSystemInchCm;
// The same left bound that region() gives for a whole layer.
constexpr double kLimiteGaucheRegion = -10.0;

// The clone of the placed groups and its working list, and the fabric's spacing
// width: whatever a driver prepared goes on every exit, an exception included.
class ChantierCompaction
{
public:
    ChantierCompaction(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* groups,
             bool selectionOnly)
        : Dessin(drawing), Tissu(fabric), Layer(layer), Groupes(groups), SelectionSeule(selectionOnly)
    {
        KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    }
    ChantierCompaction(ChantierCompaction const&) = delete;
    ChantierCompaction& operator=(ChantierCompaction const&) = delete;
    ~ChantierCompaction()
    {
        // A destructor that lets an exception out ends the program, above all while another
        // exception is already unwinding.
        try {
            liberer();
        } catch (...) {
            // The spacing width and the clone never refuse to go.
        }
        // Reset here rather than in terminer, which an error or an exception skips.
        Tissu->Direction_Deplacement_Fin = 0;
    }

    // S1 to S4: the time limit, the region, the spacing width, the gaps, the clone and
    // its working list.
    void demarrer(bool debut, short* err)
    {
        // Without debut the caller has already started the clock, which then keeps counting the
        // time spent on the fused groups.
        if (debut)
            debuter();
        // Read before the spacing preparation changes it.
        Compacte = Tissu->Get_Largeur_Layer_Tissu(Layer) > kLargeurMinCompaction;
        // Taken before the spacing is prepared, so a selection without a usable rectangle stops
        // here with nothing to restore.
        Region = region(err);
        if (*err != 0)
            return;
        Faire_Pretraitement_Pour_Tissu_Spacing(Tissu, Layer);
        // Set only after the preparation has returned; liberer restores the spacing width when it
        // finds this flag and not otherwise.
        EspacementPrepare = true;
        GapX = Tissu->Get_Gap_En_X_Dans_Tissu();
        GapY = Tissu->Get_Gap_En_Y_Dans_Tissu();
        construire(err);
    }

    static void debuter()
    {
        Redemarrer_kTimerTimeout();
        CDbMarkerShareGlobales::instance()->setMaCancellation(0);
        CDbMarkerShareGlobales::instance()->setLimiteGaucheRegion(kLimiteGaucheRegion);
    }

    Rect_Reel region(short* err) const
    {
        *err = 0;
        // Measured on the placed groups and not on the clone, so moves count here only once
        // copieRetour has passed them on.
        if (SelectionSeule)
            return Rectangle_Englobant_Selection(Groupes, err);
        // The width is read at each call: for a width of 150 the bounds are -10, 160, 5000 and
        // -10, and a call made after the spacing preparation follows the prepared width.
        return Rect_Reel(-10.0, Tissu->Get_Largeur_Layer_Tissu(Layer) + 10.0, 5000.0, -10.0);
    }

    void construire(short* err)
    {
        *err = 0;
        Clone = Copie_Liste_De_GrPolys(Groupes, false, false);
        // The count and the list must be made with the same arguments, otherwise the list would be
        // sized for other polygons than those it receives.
        Liste = Nouvelle_Liste_De_N_Polygones_Plan_Layer(Clone, true, Compte_Nb_De_Polys_Du_Plan_Layer(Clone, true), err);
    }

    // E1 and E2.
    void liberer()
    {
        // The list goes before the clone because it points to the clone's polygons, and its fusion
        // polygons go first because they are reached through it. On a successful run this method
        // is called twice, by terminer and by the destructor, so the second call must find nothing
        // left to free.
        if (Liste != nullptr) {
            Detruire_Les_Poly_Fusions_Dans_Liste(Liste);
            Detruire_Le_Handle_Liste_De_Polygones(&Liste);
        }
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Clone);
        if (EspacementPrepare) {
            // Cleared before the call, so that a restoration that throws is not tried again by the
            // destructor.
            EspacementPrepare = false;
            Remettre_Tissu_Spacing_Etat_Initial(Tissu, Layer);
        }
    }

    void copieRetour(short* err) { Asservir_GrPolys_Place_Au_GrPolys_Traite(Groupes, Clone, Liste, true, err); }

    // E: after E1 and E2, the overlap marks and the length with the change counter.
    void terminer(short* err)
    {
        // Comes first so that the overlap check and the length below see the fabric with its own
        // spacing width and no longer the prepared one.
        liberer();
        Dessin->Full_Check_Overlap_Layer(1, Tissu, Layer);
        Tissu->Recalculer_Longueur_Du_Layer(Layer, err);
        // A length that could not be recomputed leaves the change counter as it was.
        if (*err == 0)
            ++Dessin->Compteur_Modifications;
    }

    double largeur() const { return Tissu->Get_Largeur_Layer_Tissu(Layer); }
    double longueur() const { return Tissu->Get_Longueur_Occupee_Layer(Layer); }

    // With vertical the slices are vertical, otherwise horizontal. Only the clone moves, until
    // copieRetour.
    void relaxer(bool vertical, short* err) { Relaxation_Du_Placement_Layer_Selon_Parcours(Liste, GapX, GapY, vertical, err); }
    void eliminerRestants(short* err) { Eliminer_Overlaps_Restant_Placement(Liste, GapX, GapY, err); }
    void comprimerParcours(bool vertical, short* err)
    {
        // Goes through a local so that a failure leaves Region at its last valid value.
        Rect_Reel const r = region(err);
        if (*err != 0)
            return;
        Region = r;
        Compression_Placement_Selon_Parcours(Region, Liste, GapX, GapY, vertical, err);
    }
    // The compression inside the fabric starts one and a half average widths before the
    // first polygon sticking out.
    void comprimerInterieur(short* err)
    {
        // Only the left edge is replaced below; the other three stay those of the layer or of the
        // selection.
        Rect_Reel r = region(err);
        if (*err != 0)
            return;
        double const longueurLayer = longueur();
        double const largeurLayer = largeur();
        r.Gauche = Debut_En_X_Des_Overlaps_Placement(Liste, largeurLayer, err);
        if (*err != 0)
            return;
        Region = r;
        Compression_Placement_Interieur_Tissu(Region, Liste, GapX, GapY, largeurLayer, longueurLayer, err);
    }

    // F: true when the removal left no overlap among the clone's groups.
    bool repli(short* err)
    {
        // The check looks at the clone, before anything is copied back; a true answer means that
        // overlaps remain.
        if (!Full_Check_Overlap_Entre_Polys_Layer(Dessin, 1, Tissu, Layer, Clone, false)) {
            copieRetour(err);
            return true;
        }
        // The attempt is dropped: the placed groups are still as they were.
        if (Liste != nullptr) {
            Detruire_Les_Poly_Fusions_Dans_Liste(Liste);
            Detruire_Le_Handle_Liste_De_Polygones(&Liste);
        }
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Clone);
        // Cloning again gives the starting placement because the placed groups have not received
        // the failed attempt.
        construire(err);
        if (*err == 0)
            relaxer(false, err);
        // The first relaxation is kept on the placed groups here, so an error in the steps that
        // follow does not lose it.
        if (*err == 0)
            copieRetour(err);
        if (*err == 0)
            relaxer(true, err);
        if (*err == 0)
            eliminerRestants(err);
        if (*err == 0)
            copieRetour(err);
        // Also the answer when a step failed, so err has to be read before this result.
        return false;
    }

    CDbMarkerDrawing* const Dessin;
    CDbTissusObject* const Tissu;
    short const Layer;
    // Belongs to the layer or to the caller and is never freed here, unlike Clone and Liste.
    CDbGrPolysObject* const Groupes;
    bool const SelectionSeule;
    bool Compacte = false;
    Rect_Reel Region;
    double GapX = 0.0;
    double GapY = 0.0;
    CDbGrPolysObject* Clone = nullptr;
    CDbPolygoneTable* Liste = nullptr;

private:
    bool EspacementPrepare = false;
};

// One driver's steps between S and E; E runs only when they succeed. debut: S1 runs
// here (the full compaction runs it before separating the fused groups).
template <class Etapes>
void piloterCompaction(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* groups,
             bool selectionOnly, short* err, Etapes etapes, bool debut = true)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    ChantierCompaction chantier(drawing, fabric, layer, groups, selectionOnly);
    chantier.demarrer(debut, err);
    if (*err != 0)
        return;
    // A layer too narrow skips the steps but still goes through terminer, so its marks and length
    // are refreshed.
    if (chantier.Compacte) {
        // After an error the return skips terminer, and the destructor alone frees the clone and
        // restores the spacing width.
        etapes(chantier, err);
        if (*err != 0)
            return;
    }
    chantier.terminer(err);
}

bool membresFusionSeCoupent(CDbGrPolysObject* g)
{
    // Each pair is tested once: for members A, B and C, the pairs are A-B, A-C and B-C. A group
    // with a single member gives false.
    for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        for (CDbPolygone* q = p->Poly_Suivant; q != nullptr; q = q->Poly_Suivant) {
            if (Liste_Vect_Intersection(p->Get_Liste_Dernier_Contour(), q->Get_Liste_Dernier_Contour(),
                                        p->Rect_Englobant, q->Rect_Englobant))
                return true;
        }
    }
    return false;
}

// A fused group's clone and its list of members, freed on every exit.
class CloneFusionCompaction
{
public:
    explicit CloneFusionCompaction(CDbGrPolysObject* g) : Groupe(g) {}
    CloneFusionCompaction(CloneFusionCompaction const&) = delete;
    CloneFusionCompaction& operator=(CloneFusionCompaction const&) = delete;
    ~CloneFusionCompaction() { liberer(); }

    void construire(short* err)
    {
        // The separation calls construire a second time for its fallback, and the first clone and
        // list must go before they are replaced.
        liberer();
        Clone = static_cast<CDbGrPolysObject*>(Groupe->clone(false));
        // Makes the clone a chain of one, so that the functions that count, list or destroy a
        // chain stop at it and do not reach the groups after the original.
        Clone->Suivant = nullptr;
        Liste = Nouvelle_Liste_De_N_Polygones_Plan_Layer(Clone, false, Compte_Nb_De_Polys_Du_Plan_Layer(Clone, false),
                                                         err);
    }
    void liberer()
    {
        Detruire_Le_Handle_Liste_De_Polygones(&Liste);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Clone);
    }
    // No list is given and the flag is false, matching the false with which this class builds its
    // list; copieRetour of the whole layer passes its list and true.
    void copieRetour(short* err) { Asservir_GrPolys_Place_Au_GrPolys_Traite(Groupe, Clone, nullptr, false, err); }

    CDbGrPolysObject* const Groupe;
    CDbGrPolysObject* Clone = nullptr;
    CDbPolygoneTable* Liste = nullptr;
};

} // namespace

// Works directly on the groups of the chain, one after the other: an error stops the loop, leaves
// the groups already treated as they are and skips the final length.
void Eliminer_Overlaps_Fusings_Et_Refaire_Groupes_Fuse(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                       CDbGrPolysObject* groups, bool selectionOnly, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    // A working copy of the chain (a hybrid fabric's) counts in no layer.
    bool const duLayer = groups != nullptr && groups == Layer_Tissu_Valide(*fabric, layer).Groupes_Places;
    for (CDbGrPolysObject* G = groups; G != nullptr; G = G->Suivant) {
        // Skips groups that are not fused, those not selected when only the selection counts, and
        // those whose members do not cross, so their fusion outline stays untouched.
        if (G->Contours_Fusion == nullptr || (selectionOnly && !G->Get_Selection()) || !membresFusionSeCoupent(G))
            continue;
        CloneFusionCompaction C(G);
        C.construire(err);
        if (*err != 0)
            return;
        Eliminer_Overlaps_Restant_Placement(C.Liste, gX, gY, err);
        if (*err != 0)
            return;
        if (Full_Check_Overlap_Entre_Polys_Layer(drawing, 1, fabric, layer, C.Clone, false)) {
            // The removal alone was not enough. G has received nothing yet, so a new clone starts
            // again from its original members.
            C.construire(err);
            if (*err == 0)
                Relaxation_Du_Placement_Layer_Selon_Parcours(C.Liste, gX, gY, false, err);
            if (*err == 0)
                C.copieRetour(err);
            if (*err == 0)
                Relaxation_Du_Placement_Layer_Selon_Parcours(C.Liste, gX, gY, true, err);
            if (*err == 0)
                Eliminer_Overlaps_Restant_Placement(C.Liste, gX, gY, err);
        }
        // Reached by both paths; G must hold the separated members before the fusion below is
        // computed from them.
        if (*err == 0)
            C.copieRetour(err);
        if (*err != 0)
            return;

        // A copy, so the fusion receives the settings as they stood before it, whatever it does to
        // G->Blocking.
        CDbBlockingObject const reglages = G->Blocking;
        G->Fusion_GrPolys(reglages.Garder_Crans, reglages.Sorte, reglages.Uniforme, reglages.Marge_1, reglages.Marge_2,
                          reglages.Marge_3, reglages.Marge_4, err);
        if (*err != 0)
            return;
        // Fused again over members moved apart, the group covers another area, which the
        // layer counts as its reader measures it.
        if (duLayer)
            fabric->Recalculer_Aire_GrPolys_Place(layer, G);
        short sorte = 0;
        short relation = 0;
        short index = 0;
        G->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &index);
        // All three values must be zero: a group at 0, 0, 0 with a free index of 5 becomes 3, 1,
        // 5, while one already at 3, 1, 7 keeps its 7.
        if (sorte == 0 && relation == 0 && index == 0 && G->Contours_Fusion != nullptr) {
            short code = 0;
            drawing->Retourne_Index_Block_Document_Disponible(&code, &index);
            if (code != 0) {
                *err = code;
                return;
            }
            G->Set_Index_Et_Relation_Type_Blocking(3, 1, index);
        }
    }
    // Also runs when no group had to be separated.
    fabric->Recalculer_Longueur_Du_Layer(layer, err);
}

void DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                             short layer, CDbGrPolysObject* groups, bool selectionOnly,
                                                             short pathMode, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    ChantierCompaction::debuter();
    // Must come before piloterCompaction clones the chain, or the clone would carry the old
    // members and copying it back would undo the separation.
    Eliminer_Overlaps_Fusings_Et_Refaire_Groupes_Fuse(drawing, fabric, layer, groups, selectionOnly, err);
    if (*err != 0)
        return;
    piloterCompaction(drawing, fabric, layer, groups, selectionOnly, err, [&](ChantierCompaction& c, short* e) {
        c.eliminerRestants(e);
        if (*e != 0)
            return;
        // Either way the placed groups now hold a result: the clean removal, or the relaxations
        // followed by a second removal.
        bool const propre = c.repli(e);
        if (*e != 0)
            return;
        if (propre) {
            // comprimerInterieur reads the layer's length, which the removal may have changed.
            fabric->Recalculer_Longueur_Du_Layer(layer, e);
            if (*e != 0)
                return;
        }
        // Counted now because the placed groups have already changed and an error in a later step
        // would skip terminer. A complete run adds one more there.
        ++drawing->Compteur_Modifications;

        c.comprimerInterieur(e);
        if (*e == 0)
            c.copieRetour(e);
        if (*e != 0)
            return;
        if (pathMode == 1 || pathMode == 2) {
            // Mode 1 gives true then false, so down then left; mode 2 gives false then true, so
            // left then down. Each pass is copied back before the next one measures its region.
            for (bool vertical : {pathMode == 1, pathMode != 1}) {
                c.comprimerParcours(vertical, e);
                if (*e == 0)
                    c.copieRetour(e);
                if (*e != 0)
                    return;
            }
        }

        // The width is read while the spacing preparation still holds, as the compressions above
        // read it.
        double const limite = c.largeur() + kDepassementRedescente;
        for (CDbPolygone* P : *c.Liste) {
            if (!(P->Rect_Englobant.Haut > limite))
                continue;
            // Region is the one the last compression left: after a path it is the whole layer or
            // the selection, otherwise its left edge is still where comprimerInterieur put it.
            Descendre_GrPolys_Marker_2(drawing, 1, fabric, layer, P, c.Region, e);
            // The next drop searches among the placed groups and after the layer's
            // length: both must hold this one where it went, or the next may go to the
            // same place.
            if (*e == 0)
                c.copieRetour(e);
            if (*e == 0)
                fabric->Recalculer_Longueur_Du_Layer(layer, e);
            if (*e != 0)
                return;
        }
        c.copieRetour(e);
        if (*e == 0)
            fabric->Recalculer_Longueur_Du_Layer(layer, e);
    }, false);
}

void Appliquer_Accordeon_Sur_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       CDbGrPolysObject* groups, bool selectionOnly, short mode, bool down, short* err)
{
    piloterCompaction(drawing, fabric, layer, groups, selectionOnly, err, [&](ChantierCompaction& c, short* e) {
        switch (mode) {
        case 1:
            c.comprimerParcours(false, e);
            break;
        case 2:
            c.relaxer(false, e);
            break;
        case 3:
            // Only this mode looks at down.
            if (down)
                c.comprimerParcours(true, e);
            else
                c.comprimerInterieur(e);
            break;
        case 4:
            c.relaxer(true, e);
            break;
        case 6:
            c.eliminerRestants(e);
            break;
        // Nothing has moved, but the unchanged clone is still copied back and the end steps run.
        default:
            break;
        }
        if (*e == 0)
            c.copieRetour(e);
    });
}

void Appliquer_Des_Forces_Sur_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                        CDbGrPolysObject* groups, bool selectionOnly, bool relax, bool xFirst,
                                        short* err)
{
    piloterCompaction(drawing, fabric, layer, groups, selectionOnly, err, [&](ChantierCompaction& c, short* e) {
        if (relax) {
            // With xFirst the horizontal slices come first, then the vertical ones. The two are
            // copied back together, so an error in the second leaves the placed groups as they
            // were.
            c.relaxer(!xFirst, e);
            if (*e == 0)
                c.relaxer(xFirst, e);
            if (*e == 0)
                c.copieRetour(e);
            if (*e != 0)
                return;
        }
        c.eliminerRestants(e);
        // Needed before the compression, which with selectionOnly measures its rectangle on the
        // placed groups.
        if (*e == 0)
            c.copieRetour(e);
        if (*e == 0)
            c.comprimerInterieur(e);
        if (*e == 0)
            c.copieRetour(e);
    });
}

void Expand_En_Y_Et_En_X(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* groups,
                         bool selectionOnly, bool xFirst, short* err)
{
    piloterCompaction(drawing, fabric, layer, groups, selectionOnly, err, [&](ChantierCompaction& c, short* e) {
        // With xFirst this gives false then true. Each pass is copied back on its own, so the
        // first one stays when the second fails.
        for (bool vertical : {!xFirst, xFirst}) {
            c.relaxer(vertical, e);
            if (*e == 0)
                c.copieRetour(e);
            if (*e != 0)
                return;
        }
    });
}

void Eliminer_Overlaps_Par_Meilleure_Methode(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                             CDbGrPolysObject* groups, bool selectionOnly, short* err)
{
    piloterCompaction(drawing, fabric, layer, groups, selectionOnly, err, [&](ChantierCompaction& c, short* e) {
        c.eliminerRestants(e);
        // The answer is not needed: repli has copied its result back in both cases, or left its
        // code in the error argument.
        if (*e == 0)
            c.repli(e);
    });
}

} // namespace KivSystem
