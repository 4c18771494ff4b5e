// The members of the placed polygon and of the marker content that choose and prepare
// what a cutter cuts.

#include "Laybook/marker/objects/Polygone.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/Lignes_Communes_p.h"
#include "Laybook/cutting/Listes_A_Decouper.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// Values of Sorte_liste_vect_poly, which holds the kind of contour at each level; both kinds are
// levels that can be stepped over to reach the contour below.
constexpr int kSorteBlocking = 1;
constexpr int kSorteCutDown = 2;

// What the copy of a fabric's groups hands out; freed with the polygons unless the
// content has taken them.
struct Copie_Groupes_Polys
{
    CDbPolygoneTable* Polygones = nullptr;
    CDbPolygoneTable* Polygones_Blocs = nullptr;
    CDbGrPolysObject* Groupes = nullptr;
    CDbGrPolysObject* Groupes_Blocs = nullptr;

    Copie_Groupes_Polys() = default;
    Copie_Groupes_Polys(Copie_Groupes_Polys const&) = delete;
    Copie_Groupes_Polys& operator=(Copie_Groupes_Polys const&) = delete;
    ~Copie_Groupes_Polys()
    {
        Detruire_Le_Handle_Liste_De_Polygones(&Polygones);
        Detruire_Le_Handle_Liste_De_Polygones(&Polygones_Blocs);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groupes_Blocs);
    }

    // The polygons of the first list now belong to someone else.
    void Ceder_Polygones()
    {
        // Dissolving the chain here keeps the destructor from destroying the polygons along with
        // their groups.
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&Groupes);
    }
};

void Detruire_Polys_Cut(QVector<CDbPolygone*>* polygons)
{
    if (polygons == nullptr)
        return;
    for (CDbPolygone* polygon : *polygons) {
        // Chained to each other when they were copied, owned one by one here.
        if (polygon != nullptr)
            polygon->Poly_Suivant = nullptr;
        delete polygon;
    }
    delete polygons;
}

// Level kinds and the top index come from files: a level under 0 is refused.
short Niveau_Dessous(short niveau)
{
    KIV_ASSERT(niveau > 0);
    return static_cast<short>(niveau - 1);
}

} // namespace

// Starts at the polygon's top level, steps below a cut-down contour, then below a blocking one
// when blockings are not cut. With kinds 0, 1, 2 on levels 0 to 2 and the top at 2, level 1 is
// reached first; it is kept when blockings are cut, else level 0 is taken. cutSeparately turns
// false only for a blocking kept in an e_Export_Cut_Type_2 export.
void CDbPolygone::Le_Contour_Actif_Pour_Decouper(e_Export_Cut_File kind, bool useInternalCopy,
                                                 CDbVecteursObjectTable** list, bool* blockingOrFusion,
                                                 bool* cutSeparately) const
{
    KIV_ASSERT(list != nullptr && blockingOrFusion != nullptr && cutSeparately != nullptr);
    // The caller states whether it expects the internal copy, and the flag must agree with its
    // presence in both directions.
    KIV_ASSERT((Cut_Info.Contour_Interne != nullptr) == useInternalCopy);
    KIV_ASSERT(Index_Transfo >= 0 && Index_Transfo <= Max_Transfo_Poly_Marker_Auto());
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    // The second export type has its own blocking option; the other kinds share the general one.
    bool const couperBlocking
        = kind == e_Export_Cut_Type_2 ? globales->getEastCutBlocking() : globales->getCutBlocking();
    bool separement = true;
    short niveau = Index_Transfo;
    if (Sorte_liste_vect_poly[niveau] == kSorteCutDown)
        niveau = Niveau_Dessous(niveau);
    // Read again on the level now chosen: a blocking contour under a cut-down one
    // decides as if it stood on top.
    if (Sorte_liste_vect_poly[niveau] == kSorteBlocking) {
        if (!couperBlocking)
            niveau = Niveau_Dessous(niveau);
        else if (kind == e_Export_Cut_Type_2)
            separement = false;
    }
    // An internal copy takes precedence over the level's contour, yet the level found above still
    // decides the two flags.
    CDbVecteursObjectTable* const liste
        = Cut_Info.Contour_Interne != nullptr ? Cut_Info.Contour_Interne : Liste_Vect_Contour[niveau];
    KIV_ASSERT(liste != nullptr);
    *list = liste;
    *blockingOrFusion = Est_Poly_Fusion() || Sorte_liste_vect_poly[niveau] == kSorteBlocking;
    *cutSeparately = separement;
}

// Works in two stages: every polygon first gets a fresh internal contour, start point and
// rectangle, then neighbouring pairs are searched and treated. The second stage compares
// rectangles of different polygons, so it cannot be merged into the first loop.
void CDbPolygone::Optimise_Polygones(QVector<CDbPolygone*> const& polygons)
{
    // The whole list is checked before anything is changed, so a null entry leaves all polygons
    // untouched.
    for (CDbPolygone const* polygon : polygons)
        KIV_ASSERT(polygon != nullptr);
    long const n = polygons.size();
    t_NIntListe_Indicee_2D<bool> matrice(n, n);
    t_NIntListe_Indicee<Commun> paires;
    CDbCutInfoObject::Reset_Liste_Polys_Modifies();
    CDbMarkerShareGlobales const* const globales = CDbMarkerShareGlobales::instance();
    // A minimum length of exactly 0 switches the pass off: contours and start points stay as they
    // are, and the list of modified polygons is reported just after its reset.
    if (globales->getParvexMinLength() != 0.0) {
        for (short i = 0; i < n; ++i) {
            CDbPolygone* const polygon = polygons.at(i);
            CDbCutInfoObject& cut = polygon->Cut_Info;
            // Kept from before the rebuild, so that a start that moves can be reported. The report
            // holds 1-based positions: the polygon at i = 0 is entered as 1.
            short const ancien = cut.Get_Index_Depart();
            // The start is chosen anew, the user's included.
            cut.Depart_Utilisateur = false;
            cut.Purger_Listes_PointsMK();
            // The copy has to be made before Initialise, which is given that copy and not the
            // polygon's own contour.
            cut.Duplique_Liste_Dans_Interne(polygon->Contour_Transfo());
            cut.Initialise(cut.Contour_Interne, true);
            if (cut.Get_Index_Depart() != ancien)
                CDbCutInfoObject::s_liste_polys_modifies().insert(static_cast<short>(i + 1));
            // Neighbours are found on the contour that is cut.
            CDbVecteursObjectTable const& copie = *cut.Contour_Interne;
            // An empty copy has no first point to start from; the polygon then keeps its former
            // rectangle and centre.
            if (copie.Get_Nb_Points() > 0) {
                double gauche = copie[0].x;
                double droite = copie[0].x;
                double bas = copie[0].y;
                double haut = copie[0].y;
                for (short k = 1; k < copie.Get_Nb_Points(); ++k) {
                    gauche = std::min(gauche, copie[k].x);
                    droite = std::max(droite, copie[k].x);
                    bas = std::min(bas, copie[k].y);
                    haut = std::max(haut, copie[k].y);
                }
                // The order is left, top, right, bottom, with y growing upwards. Points (0, 0),
                // (4, 0) and (4, 2) give 0, 2, 4, 0 and the centre (2, 1).
                polygon->Rect_Englobant = Rect_Reel(gauche, haut, droite, bas);
                polygon->Centre.x = (gauche + droite) / 2.0;
                polygon->Centre.y = (haut + bas) / 2.0;
            }
        }
        for (long i = 0; i < n; ++i) {
            for (long j = 0; j < n; ++j)
                matrice.Contenu(i, j) = false;
        }
        for (long k = 0; k < n; ++k) {
            // Runs from the last polygon to the first: with n = 4 the positions are 3, 2, 1, 0.
            short const index = static_cast<short>(n - 1 - k);
            // The matrix lasts through all rounds and keeps two polygons from being paired twice,
            // while the queue is emptied by the inner loop before the next polygon is examined.
            Trouver_Polys_Plus_Colles(polygons, index, matrice, &paires);
            if (paires.Get_Nb_Elements() == 0)
                continue;
            // The setting is in degrees and the geometry takes radians: 90 becomes about 1.5708.
            double const angle = globales->getParvexAngleMax() * 3.141592653589793 / 180.0;
            double const distance = globales->getParvexDistMax();
            Commun paire;
            while (paires.Pop(paire)) {
                // The examined polygon goes in first and its neighbour second. The result is a
                // position in the same list, or -1 when neither received a section and no start
                // needs checking again.
                short const p = Traite_Commun(polygons.at(paire.Index_Piece), polygons.at(paire.Index_Voisin), distance,
                                              angle, paire);
                if (p != -1)
                    polygons.at(p)->Cut_Info.Verifier_Depart_Poly(p);
            }
        }
    }
    CDbCutInfoObject::Message_Polys_Modifies();
}

// Runs in two rounds, pieces first and, on request, blocks, each one sequencing the layers,
// copying the groups, dropping the fusion groups and sorting a flat table by cutting rank. An
// error may leave some outputs already filled; they belong to the caller, who has to free them.
// blockGroups must point to a null head on entry, since it is written only when a first block is
// copied.
void CDbMarkerDrawing::Copier_Liste_Groupes_Et_Liste_Polys(short section, CDbTissusObject* fabric, short fusing,
                                                           bool blocks, short* error, CDbPolygoneTable** pieces,
                                                           CDbPolygoneTable** blockPolygons,
                                                           CDbGrPolysObject** pieceGroups,
                                                           CDbGrPolysObject** blockGroups)
{
    KIV_ASSERT(error != nullptr && pieces != nullptr && pieceGroups != nullptr);
    KIV_ASSERT(!blocks || (blockPolygons != nullptr && blockGroups != nullptr));
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    Sequencement_Des_Layers_A_Decouper(this, section, fabric, fusing, false, error);
    if (*error != 0)
        return;
    *pieceGroups = Copie_Liste_De_GrPolys_Places_Des_Layers(this, section, fabric, true, nullptr, error);
    if (*error != 0)
        return;

    if (!Mode_Cut_View) {
        // Outside the cut view nobody shows the cut-view lists: they were only the
        // source of the copies.
        short const count = Nombre_De_Layers_Du_Document(error);
        if (*error != 0)
            return;
        if (fabric->Layers == nullptr || fabric->Layers->size() != count) {
            *error = kErreurNombreDeLayers;
            return;
        }
        for (short rank = 1; rank <= count; ++rank) {
            short const layer = Layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
            if (layer == 0)
                continue;
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
            // The fusion polygons are destroyed while the chain still leads to them; the next call
            // removes the groups alone and leaves their remaining polygons alive.
            Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(record.Groupes_Cut_View);
            Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&record.Groupes_Cut_View);
        }
    }

    // Done before the count and the table, so that neither includes a polygon of a destroyed
    // group.
    Extraire_GrPolys_Fusion_de_liste_Gr(pieceGroups);
    *pieces = Nouvelle_Liste_De_Polygones_De_GrPolys_Places(*pieceGroups, Compte_Nb_De_Polys_Du_Tissus(*pieceGroups),
                                                            error);
    if (*error != 0)
        return;
    if (*pieces != nullptr)
        ShellSort_Cutter_Selon_Parametre(*pieces, Triage_Rang_Cut);
    if (!blocks)
        return;

    // A second sequencing, now of the block lists; the pieces are already copied and sorted, so it
    // does not disturb them.
    Sequencement_Des_Layers_A_Decouper(this, section, fabric, fusing, true, error);
    if (*error != 0)
        return;
    short const count = Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    if (fabric->Layers == nullptr || fabric->Layers->size() != count) {
        *error = kErreurNombreDeLayers;
        *blockGroups = nullptr;
        return;
    }
    // The block file is a separate cut: it starts at (0, 0), not at the marker origin.
    double x = 0.0;
    CDbGrPolysObject* last = nullptr;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = Layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
        if (record.Groupes_Blocs == nullptr)
            continue;
        for (CDbGrPolysObject* group = record.Groupes_Blocs; group != nullptr; group = group->Suivant) {
            // Only groups of the requested section that carry a blocking kind are copied.
            if (group->getWorkSection() != section || group->Blocking.Sorte == 0)
                continue;
            CDbGrPolysObject* copy = Copie_GrPolys_A_Decouper(group, true, error);
            if (*error != 0)
                return;
            short kind = 0;
            short relation = 0;
            short index = 0;
            group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
            copy->Set_Index_Et_Relation_Type_Blocking(kind, relation, index);
            // Each layer's blocks are moved right by the running x, so layers lie side by side.
            // With an occupied length of 500 and a spacing of 20, the first layer stays at 0 and
            // the next starts at 520.
            copy->Translate_GrPolys(fabric, layer, t_Point2D(x, 0.0));
            // Appends at the tail: the first copy becomes the head, later ones hang on the
            // previous copy, which keeps the layer order.
            copy->Precedent = last;
            copy->Suivant = nullptr;
            (last != nullptr ? last->Suivant : *blockGroups) = copy;
            last = copy;
        }
        // A layer without a block list was skipped above and takes no room; one whose groups were
        // all filtered out still does.
        x += fabric->Get_Longueur_Occupee_Layer(layer)
            + static_cast<double>(Pref_Plot_Options_Marker().Get_Espace_Entre_Layers());
    }
    Extraire_GrPolys_Fusion_de_liste_Gr(blockGroups);
    *blockPolygons = Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(
        fabric, *blockGroups, Compte_Nb_De_Polys_Du_Tissus(*blockGroups), true, error);
    if (*error == 0 && *blockPolygons != nullptr)
        ShellSort_Cutter_Selon_Parametre(*blockPolygons, Triage_Rang_Cut);
}

// Rebuilds Polys_Cut from section 1 of the selected fabric, without blocks. The polygons are
// copies, and their ownership passes from the local holder to the content in the last three
// statements.
void CDbMarkerDrawing::Construire_Liste_Polygones(short fusing)
{
    Copie_Groupes_Polys copie;
    short err = 0;
    Copier_Liste_Groupes_Et_Liste_Polys(1, Trouver_Tissu_Selectionne(), fusing, false, &err, &copie.Polygones,
                                        &copie.Polygones_Blocs, &copie.Groupes, &copie.Groupes_Blocs);
    if (err != 0)
        KIV_FAIL("Unexpected error:copy fail.");
    // The new list is filled completely before it replaces the old one: a failure
    // leaves the content's list as it was and frees the copy.
    int const nombre = copie.Polygones != nullptr ? static_cast<int>(copie.Polygones->size()) : 0;
    auto liste = std::make_unique<QVector<CDbPolygone*>>(nombre, nullptr);
    for (int i = 0; i < nombre; ++i) {
        CDbPolygone* polygon = copie.Polygones->at(i);
        KIV_ASSERT(polygon != nullptr);
        // Such a start is replaced by a corner found on the polygon's current transformed contour.
        if (polygon->Cut_Info.Point_Depart_Bizarre()) {
            CDbVecteursObjectTable* contour = polygon->Contour_Transfo();
            polygon->Cut_Info.Index_Depart = polygon->Cut_Info.Trouver_Depart_Coin(contour, true, false);
            Annuler_Portion_Contour_Symetrique(contour);
        }
        (*liste)[i] = polygon;
    }
    // Must follow the filling loop: until here a failure lets the holder free groups and polygons
    // together, and from here on the new list owns the polygons.
    copie.Ceder_Polygones();
    Detruire_Polys_Cut(Polys_Cut);
    Polys_Cut = liste.release();
}

} // namespace KivSystem
