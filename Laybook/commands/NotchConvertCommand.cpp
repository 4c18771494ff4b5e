// The notch conversion of placed pieces: which notch points a table converts, the pass
// over the contour lists of a polygon or a fusion, the restore of a piece before a new
// conversion, the walks over groups, layers and fabrics, and the two drawing queries
// the host program asks before it offers the conversion.

#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/commands/NotchConvertCommand_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/placement/RestaurerPoly.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// Below this a measure of a table entry is zero, and a rectangle's bottom at or below
// it touches the fabric's first edge.
constexpr double k_Tolerance_Table = 0.00006;

// Half the length of contour a notch's shape takes on either side of the point.
double Demi_Etendue(CDbMarkPointObject const& point, t_Notch_Table_Conversion const& table)
{
    short const index = Get_Index_Dans_Tableau_5_Notches(point);
    if (index == 0)
        return 0.0;
    t_Notch const& notch = table.Get_Notch(static_cast<short>(index - 1));
    double etendue = std::max(notch.Largeur, notch.Largeur_Fond);
    if (notch.Est_Double)
        etendue += notch.Ecart;
    return etendue / 2.0;
}

// Kinds of the derived levels of a polygon, as the fold and the cut-down stack them.
constexpr int k_Sorte_Blocking = 1;
constexpr int k_Sorte_Cut_Down = 2;
constexpr int k_Sorte_Pli = 3;

// The unfold takes off the fold when it is the top level, or a blocking or a cut-down
// laid over it, whose companion was folded along with its polygon. Anything else over
// the fold (a cut at an angle, a cut-down joined to a piece that was not folded) it
// cannot take apart: it would take off the wrong level and fold back a broken polygon.
bool Depliable(CDbPolygone const* polygon)
{
    short const haut = polygon->Index_Transfo;
    if (haut < 1 || haut > 3)
        return false;
    int const sorte = polygon->Sorte_liste_vect_poly[haut];
    if (sorte == k_Sorte_Pli)
        return true;
    if (haut != 2 || polygon->Sorte_liste_vect_poly[1] != k_Sorte_Pli)
        return false;
    if (sorte == k_Sorte_Blocking)
        return true;
    CDbPolygone const* const partie = polygon->Poly_Cut_Down;
    return sorte == k_Sorte_Cut_Down && (partie == nullptr || (partie->Sur_Pli && partie->Index_Transfo >= 1));
}

// The folded polygon goes back on the edge it lay on: the far one only on a fabric
// folded along both edges.
bool Bord_Lointain(CDbTissusObject const* fabric, CDbPolygone const* polygon)
{
    return fabric->Mode_Pli == 3 && polygon->Rect_Englobant.Bas > k_Tolerance_Table;
}

void Deplier(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
             CDbPolygone* polygon)
{
    short err = 0;
    DbGroupeUtility::Deplier_poly(drawing, fabric, layer, group, polygon, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
}

void Plier(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
           CDbPolygone* polygon, bool farEdge)
{
    short err = 0;
    DbGroupeUtility::Plier_poly(drawing, fabric, layer, group, polygon, farEdge, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
}

// The points that followed a notch before its shape was built, to find again the first
// of them that is left: a shape can swallow vertices on either side, so the index
// after the notch no longer names the next original point.
struct t_Suite_Cran
{
    CDbID Id;
    t_Point2D Position;
};

std::vector<t_Suite_Cran> Points_Suivants(CDbVecteursObjectTable const& list, short index)
{
    std::vector<t_Suite_Cran> suite;
    for (short i = index; i < list.Get_Nb_Points(); ++i)
        suite.push_back({list[i].Get_Num_ID(), t_Point2D(list[i].x, list[i].y)});
    return suite;
}

// The 1-based index where the walk goes on: the first of the points that followed the
// notch that is still in the list, or past the end when the shape took them all.
short Reprise_Apres_Cran(CDbVecteursObjectTable const& list, std::vector<t_Suite_Cran> const& suite)
{
    short const n = list.Get_Nb_Points();
    for (t_Suite_Cran const& attendu : suite) {
        for (short i = 0; i < n; ++i) {
            if (list[i].Get_Num_ID() == attendu.Id && Egal_Vecteur(list[i], attendu.Position))
                return static_cast<short>(i + 1);
        }
    }
    return static_cast<short>(n + 1);
}

// One level's list, its closing point off: the notches the table covers take their
// shapes. The level's list is read again through its slot after every shape, since a
// shape built on a copy puts a new list there.
void Convertir_Niveau(CDbVecteursObjectTable** slot, CDbLiensObjectTable** links, short selection,
                      t_Notch_Table_Conversion const& table, int kind)
{
    short k = 1;
    while (k <= (*slot)->Get_Nb_Points()) {
        CDbMarkPointObject const& point = (**slot)[static_cast<short>(k - 1)];
        if (!Est_Cran_A_Convertir_Valide(point, table, selection)) {
            ++k;
            continue;
        }
        t_Notch notch = table.Get_Notch(static_cast<short>(Get_Index_Dans_Tableau_5_Notches(point) - 1));
        notch.Selon_Direction_Point = true;
        short const avant = (*slot)->Get_Nb_Points();
        std::vector<t_Suite_Cran> const suite = Points_Suivants(**slot, k);
        bool const sansLargeur = std::fabs(notch.Largeur) < k_Tolerance_Contour;
        if (notch.isSystemNotch())
            Set_Vecteur_Selon_Notch_System(notch, &(**slot)[static_cast<short>(k - 1)]);
        else if (sansLargeur && notch.Est_Double)
            Construire_Double_Slit_Ou_T_Notch_Mk(*slot, links, k, notch, kind);
        else if (sansLargeur)
            Construire_Slit_Ou_T_Notch_Mk(*slot, k, notch, t_Point2D(0.0, 0.0), true);
        else if (notch.Est_Double)
            Construire_Double_V_Ou_U_Notch_Mk(slot, links, k, notch, kind);
        else
            Construire_V_Ou_U_Notch_Mk(slot, links, k, notch, kind, true);
        k = (*slot)->Get_Nb_Points() == avant ? short(k + 1) : Reprise_Apres_Cran(**slot, suite);
    }
}

CDbPolygone* Partenaire(CDbPolygone* polygon)
{
    return polygon->Poly_Cut_Down;
}

} // namespace

short Get_Index_Dans_Tableau_5_Notches(t_Point_Caract const& point)
{
    switch (point.Caracteristique) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 10:
        return std::fabs(point.Valeur_Notch) < k_Tolerance_Table ? short(4) : short(5);
    default:
        return 0;
    }
}

bool Est_Cran_A_Convertir_Valide(CDbMarkPointObject const& point, t_Notch_Table_Conversion const& table,
                                 short selection)
{
    if (selection == e_Crans_A_Convertir && !point.Get_Notch_A_Convertir())
        return false;
    if (!point.Est_Une_Notch_Orientee() || point.Get_Conversion_Notch() != e_Conversion_Notch_Non_Decidee)
        return false;
    short const index = Get_Index_Dans_Tableau_5_Notches(point);
    return index >= 1 && index <= 5 && table.Get_Notch(static_cast<short>(index - 1)).type() != 1;
}

void Identifier_Crans_Non_Convertibles(double foldY, short selection, t_Notch_Table_Conversion const& table,
                                       CDbVecteursObjectTable* list)
{
    KIV_ASSERT(list != nullptr);
    short const n = list->Get_Nb_Points();
    if (n == 0)
        return;
    auto convertible = [&](CDbMarkPointObject const& p) { return Est_Cran_A_Convertir_Valide(p, table, selection); };
    auto marquer = [](CDbMarkPointObject& p) { p.Set_Conversion_Notch(e_Conversion_Notch_Impossible); };

    // The list is a ring: the last point is the notch before the first.
    short precedent = -1;
    double demiPrecedent = 0.0;
    CDbMarkPointObject const& dernier = (*list)[static_cast<short>(n - 1)];
    if (convertible(dernier)) {
        precedent = static_cast<short>(n - 1);
        demiPrecedent = Demi_Etendue(dernier, table);
    }
    double parcouru = 0.0;
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*list)[i];
        parcouru += t_Point2D::Distance((*list)[i == 0 ? short(n - 1) : short(i - 1)], point);
        if (!point.Est_Une_Notch_Orientee())
            continue;
        double const demi = Demi_Etendue(point, table);
        if (precedent >= 0 && parcouru < demiPrecedent + demi + k_Tolerance_Contour) {
            CDbMarkPointObject& autre = (*list)[precedent];
            bool const autreConvertible = convertible(autre);
            bool const pointConvertible = convertible(point);
            if (autreConvertible)
                marquer(autre);
            if (pointConvertible)
                marquer(point);
        }
        if (foldY >= 0.0 && demi > std::fabs(point.y - foldY) - k_Tolerance_Contour)
            marquer(point);
        precedent = i;
        demiPrecedent = demi;
        parcouru = 0.0;
    }
}

void Convert_Notches_Contour(CDbContourObject* contour, CDbLiensObjectTable** links, short selection,
                             t_Notch_Table_Conversion const& table, double foldY, int const* kinds)
{
    KIV_ASSERT(contour != nullptr);
    for (short level = 0; level <= contour->Index_Transfo && level < 4; ++level) {
        CDbVecteursObjectTable** const slot = &contour->Liste_Vect_Contour[level];
        KIV_ASSERT(*slot != nullptr);
        short const n = (*slot)->Get_Nb_Points();
        if (n <= 3)
            continue;
        CDbVecteursObjectTable& liste = **slot;
        // A mark the user put on the closing point belongs to the first point.
        if (liste[static_cast<short>(n - 1)].Get_Notch_A_Convertir() && !liste[0].Get_Notch_A_Convertir())
            liste[0] = liste[static_cast<short>(n - 1)];
        short err = 0;
        liste.remove(n, &err);
        if (err != 0)
            KIV_FAIL("Unexpected error:invalid vector list of indicators.");
        for (CDbMarkPointObject& point : liste.getPointObjectTable())
            point.Conversion_Notch = e_Conversion_Notch_Non_Decidee;
        try {
            Identifier_Crans_Non_Convertibles(foldY, selection, table, &liste);
            Convertir_Niveau(slot, links, selection, table, kinds != nullptr ? kinds[level] : 0);
        } catch (...) {
            // Whatever stopped the pass, the list stays a closed contour.
            if ((*slot)->Get_Nb_Points() > 0 && (*slot)->Get_Nb_Points() < 32767)
                (*slot)->push_back((**slot)[0]);
            throw;
        }
        (*slot)->push_back((**slot)[0]);
    }
}

double Ordonnee_Pli(CDbPolygone const* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    if (!polygon->Sur_Pli)
        return -1.0;
    return polygon->Rect_Englobant.Bas > k_Tolerance_Table ? polygon->Rect_Englobant.Haut : 0.0;
}

void Restaurer_Piece_Avant_Conversion(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbGrPolysObject* group, CDbPolygone* polygon)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && polygon != nullptr);
    if (polygon->Sur_Pli) {
        // The edge is read while the piece still lies folded against it.
        bool const lointain = Bord_Lointain(fabric, polygon);
        Deplier(drawing, fabric, layer, group, polygon);
        Plier(drawing, fabric, layer, group, polygon, lointain);
        return;
    }
    short err = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
    if (err != 0 || piece == nullptr)
        KIV_FAIL("Unexpected error.");
    CDbScaleObject const echelle = polygon->Scale;
    Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(drawing, fabric, layer, polygon, group, piece, polygon->Index_Piece,
                                             polygon->Index_Piece);
    if (!echelle.Est_En_Scale() && Poly_A_Meme_Scale(polygon, echelle))
        return;
    // A scale or a re-application that fails ends the restore quietly: the conversion
    // that follows still has the rebuilt polygon to work on.
    err = 0;
    polygon->Scale_Polygone(drawing, fabric, echelle, polygon->Centre, &err);
    if (err != 0)
        return;
    Refaire_Transformations_Par_Ordre_Sur_Poly(fabric, layer, polygon, &err);
}

void Restaurer_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                        short selection, short kind, CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    if (kind == e_Conversion_Retirer) {
        polygon->Etat_Conversion_Notch = 0;
        Restaurer_Piece_Avant_Conversion(drawing, fabric, layer, group, polygon);
        polygon->Etat_Conversion_Notch = 0;
    } else if (selection == e_Crans_Tous && !polygon->Sur_Pli) {
        int const etat = polygon->Etat_Conversion_Notch;
        Restaurer_Piece_Avant_Conversion(drawing, fabric, layer, group, polygon);
        polygon->Etat_Conversion_Notch = etat;
    }
}

void Convertir_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                        t_Notch_Table_Conversion const& table, CDbGrPolysObject* group, short selection, short kind,
                        CDbPolygone* polygon)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && polygon != nullptr);
    if (kind == e_Conversion_Retirer)
        return;
    if (kind == e_Conversion_Reconvertir && polygon->Etat_Conversion_Notch != 2)
        return;
    if (polygon->Sur_Pli && selection == e_Crans_Tous) {
        if (!Depliable(polygon))
            KIV_FAIL("Convert notch fail.");
        bool const lointain = Bord_Lointain(fabric, polygon);
        Deplier(drawing, fabric, layer, group, polygon);
        NotchConvertCommand::Convert_Notches_Polygone(polygon, e_Crans_Tous, table);
        Plier(drawing, fabric, layer, group, polygon, lointain);
    } else {
        NotchConvertCommand::Convert_Notches_Polygone(polygon, static_cast<e_Crans_Selectionnes>(selection), table);
        bool const bloque = polygon->Blocking.Un_Blocking_Existe();
        if ((bloque && !polygon->Blocking.Garder_Crans) || (!bloque && Partenaire(polygon) != nullptr)) {
            short err = 0;
            Refaire_Transformations_Par_Ordre_Sur_Poly(fabric, layer, polygon, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error.");
        }
    }
    short err = 0;
    Invalide_GrPolys(drawing, fabric, group, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
}

void NotchConvertCommand::Convert_Notches_Polygone(CDbPolygone* polygon, e_Crans_Selectionnes selection,
                                                   t_Notch_Table_Conversion const& table)
{
    KIV_ASSERT(polygon != nullptr);
    Convert_Notches_Contour(polygon, &polygon->Liens, selection, table, Ordonnee_Pli(polygon),
                            polygon->Sorte_liste_vect_poly);
    if (polygon->Etat_Conversion_Notch != 2)
        polygon->Etat_Conversion_Notch = selection == e_Crans_Tous ? 2 : 1;
}

void NotchConvertCommand::Convert_Replace_Notches_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                           short layer, t_Notch_Table_Conversion const& table,
                                                           CDbGrPolysObject* group, e_Crans_Selectionnes selection,
                                                           e_Type_Conversion_Cran kind, CDbPolygone* polygon)
{
    Restaurer_Polygone(drawing, fabric, layer, group, selection, kind, polygon);
    Convertir_Polygone(drawing, fabric, layer, table, group, selection, kind, polygon);
}

void NotchConvertCommand::Convert_Notches_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 t_Notch_Table_Conversion const& table, CDbGrPolysObject* group,
                                                 e_Type_Conversion_Cran kind, e_Appliquer_Conversion scope)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    bool const marques
        = scope == e_Appliquer_Crans_Marques && (kind == e_Conversion_Convertir || kind == e_Conversion_Reconvertir);
    short const selection = marques ? short(e_Crans_A_Convertir) : short(e_Crans_Tous);
    for (CDbGrPolysObject* g = group; g != nullptr; g = g->Suivant) {
        if (scope == e_Appliquer_Selection && !g->Get_Selection())
            continue;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            Restaurer_Polygone(drawing, fabric, layer, g, selection, kind, p);
            if (Partenaire(p) != nullptr)
                Restaurer_Polygone(drawing, fabric, layer, g, selection, kind, Partenaire(p));
        }
        if (g->Contours_Fusion != nullptr) {
            if (kind == e_Conversion_Retirer || selection == e_Crans_Tous) {
                short err = 0;
                CDbBlockingObject const reglages = g->Blocking;
                g->Fusion_GrPolys(reglages.Garder_Crans, reglages.Sorte, reglages.Uniforme, reglages.Marge_1,
                                  reglages.Marge_2, reglages.Marge_3, reglages.Marge_4, &err);
                if (err != 0)
                    KIV_FAIL("Unexpected error:fail to merge the polygon.");
            }
            if (kind == e_Conversion_Convertir || kind == e_Conversion_Reconvertir) {
                for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
                    Convert_Notches_Contour(c, nullptr, selection, table, -1.0, nullptr);
            }
        }
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            Convertir_Polygone(drawing, fabric, layer, table, g, selection, kind, p);
            if (Partenaire(p) != nullptr)
                Convertir_Polygone(drawing, fabric, layer, table, g, selection, kind, Partenaire(p));
        }
        fabric->Recalculer_Aire_GrPolys_Place(layer, g);
    }
}

void NotchConvertCommand::Convert_Notches_Layer_Courant(boost::shared_ptr<Document> document,
                                                        t_Notch_Table_Conversion const& table,
                                                        e_Type_Conversion_Cran kind, e_Appliquer_Conversion scope)
{
    KIV_ASSERT(document != nullptr);
    boost::shared_ptr<CDbMarkerDrawing> const drawing = document->drawing();
    KIV_ASSERT(drawing != nullptr);
    CDbTissusObject* fabric = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(fabric != nullptr);
    short err = 0;
    short layer = 0;
    // Only the layer is wanted, whether or not it is the single active one.
    drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (layer < 1)
        KIV_FAIL("Invalid index.");
    // The split parts leave the layer's own chain: the selection purge they go with walks
    // that chain, and would meet a head already freed in a copy of it.
    bool retire = false;
    if (scope != e_Appliquer_Crans_Marques)
        retire = Extraire_Gr_poly_Coupe(document.get(), fabric, layer, true, true,
                                        &fabric->Layers->at(layer - 1)->Groupes_Places, &err);
    // The parts taken off stay off whatever follows, and the layer may end shorter.
    auto raccourcir = [&] {
        if (!retire)
            return;
        short ignored = 0;
        fabric->Recalculer_Longueur_Du_Layer(layer, &ignored);
    };
    if (err != 0) {
        raccourcir();
        return;
    }
    CDbGrPolysObject* chain = fabric->Premier_GrPolys_Layer(layer);
    if (chain == nullptr) {
        raccourcir();
        return;
    }

    QList<CDbMarkerObject*> convertis;
    QList<CDbMarkerObject*> clones;
    // The clones hold the groups' own contents until the step is pushed: a failure
    // before that trades them back, so the refused conversion leaves every group as it
    // was, and frees the copies the conversion had worked on.
    double const airePlacee = fabric->Layers->at(layer - 1)->Aire_Placee;
    auto rendre = [&] {
        for (qsizetype i = convertis.size() - 1; i >= 0; --i) {
            short ignored = 0;
            convertis.at(i)->exchangeInfos(clones.at(i), &ignored);
        }
        fabric->Layers->at(layer - 1)->Aire_Placee = airePlacee;
        qDeleteAll(clones);
        clones.clear();
    };
    try {
        for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
            if (scope == e_Appliquer_Selection && !g->Get_Selection())
                continue;
            std::unique_ptr<CDbMarkerObject> clone(g->clone(true));
            g->exchangeInfos(clone.get(), &err);
            if (err != 0)
                KIV_FAIL("Unexpected error.");
            convertis.append(g);
            clones.append(clone.release());
        }
        if (convertis.isEmpty()) {
            document->purgeSelection(false, false);
            raccourcir();
            return;
        }
        try {
            Convert_Notches_Groupe(drawing.get(), fabric, layer, table, chain, kind, scope);
        } catch (CDbUnionPolygonesException const&) {
            // Re-cutting a restored cut-down piece can meet outlines whose union cannot
            // be walked: the conversion is refused like any other that fails.
            KIV_FAIL("Convert notch fail.");
        }
        document->pushReplaceCmdUndo(convertis, clones, fabric, layer, appText("Notch Selected Convert"));
    } catch (...) {
        rendre();
        raccourcir();
        throw;
    }
    // The converted outlines may reach a neighbour now, or leave it: the exchange of a
    // later undo or redo checks the groups it brings back, so the first run leaves the
    // marks that check gives.
    QList<CDbGrPolysObject*> verifies;
    for (CDbMarkerObject* object : convertis)
        verifies.append(qobject_cast<CDbGrPolysObject*>(object));
    document->recheckOverlaps(fabric, layer, verifies);
    fabric->Recalculer_Longueur_Du_Layer(layer, &err);
}

void NotchConvertCommand::Convert_Notches_Dans_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                     t_Notch_Table_Conversion const& table, e_Type_Conversion_Cran kind)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    short err = 0;
    short actif = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(&err, &actif);
    if (err != 0)
        KIV_FAIL("Convert notch fail.");
    short const count = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0 || fabric->Layers == nullptr || fabric->Layers->size() != count)
        KIV_FAIL("Convert notch fail.");
    bool const courant = fabric == drawing->Avoir_Tissu_Courant();
    for (short layer = 1; layer <= count; ++layer) {
        CDbGrPolysObject* chain = fabric->Premier_GrPolys_Layer(layer);
        if (chain == nullptr)
            continue;
        Convert_Notches_Groupe(drawing, fabric, layer, table, chain, kind, e_Appliquer_Layer);
        drawing->Full_Check_Overlap_Layer(1, fabric, layer);
        // The host recomputes the lengths of the layer it shows.
        if (courant && layer == actif)
            continue;
        fabric->Recalculer_Longueur_Du_Layer(layer, &err);
        if (err != 0)
            KIV_FAIL("Convert notch fail.");
        fabric->Set_Longueur_Occupee_Stand_By(layer, fabric->Recalculer_Longueur_Du_Layer_Stand_By(layer));
    }
}

// The drawing's queries sit with the conversion they serve.

namespace {

CDbGrPolysObject* Groupes_Layer_Courant(CDbMarkerDrawing const& drawing)
{
    short err = 0;
    short layer = 0;
    drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid layers.");
    CDbTissusObject* fabric = drawing.Avoir_Tissu_Courant();
    if (fabric == nullptr || layer < 1 || fabric->Layers == nullptr || layer > fabric->Layers->size())
        return nullptr;
    return fabric->Premier_GrPolys_Layer(layer);
}

} // namespace

bool CDbMarkerDrawing::Est_Au_Moins_Une_Piece_Selectionnee() const
{
    for (CDbGrPolysObject* g = Groupes_Layer_Courant(*this); g != nullptr; g = g->Suivant) {
        if (g->Get_Selection())
            return true;
    }
    return false;
}

bool CDbMarkerDrawing::Est_Au_Moins_Un_Vecteur_A_Convertir() const
{
    for (CDbGrPolysObject* g = Groupes_Layer_Courant(*this); g != nullptr; g = g->Suivant) {
        if (g->Contours_Fusion != nullptr) {
            if (g->Contours_Fusion->A_Au_Moins_Un_Cran_A_Convertir())
                return true;
            continue;
        }
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (p->A_Au_Moins_Un_Cran_A_Convertir()
                || (Partenaire(p) != nullptr && Partenaire(p)->A_Au_Moins_Un_Cran_A_Convertir()))
                return true;
        }
    }
    return false;
}

} // namespace KivSystem
