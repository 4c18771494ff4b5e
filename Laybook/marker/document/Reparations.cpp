// The repairs a content read from a file of an older version needs, and two clean-ups
// of the same kind that editing runs. They change the content in memory, never the file.

#include "Laybook/marker/document/Reparations.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace KivSystem {

namespace {

constexpr short kPremiereLettre = 'A';
constexpr short kDerniereLettre = 'Z';
// Bande_Bundle stops at this band, but Dans_La_Bande still refuses what lies past it: 6200 reads
// as band 5, yet it is not below (5 + 1) * 1000, so that number belongs to no band and keeps its
// value.
constexpr short kDerniereBande = 5;

// Quantities are stored in shorts: a sum past their range would wrap to a negative
// quantity, so it stops at the bound instead.
short Borne_Short(int sum)
{
    return static_cast<short>(
        std::clamp(sum, int(std::numeric_limits<short>::min()), int(std::numeric_limits<short>::max())));
}

// Layer 1 takes the sum of the quantities of layers 1 to n of one hand of a piece size.
void Accumuler_Quantites_Piece(CDbPieceObject& piece, short size, bool rightHand, short layers)
{
    // Layer 1 is read and zeroed like the others, so the total has to be written after the loop,
    // or the loop would clear it. Quantities 3, 0 and 2 over three layers end as 5, 0 and 0.
    int sum = 0;
    for (short layer = 1; layer <= layers; ++layer) {
        sum += piece.Get_Qte_Piece_Grandeur_Layer(size, rightHand, layer);
        piece.Set_Qte_Piece_Grandeur_Layer(size, rightHand, layer, 0);
    }
    piece.Set_Qte_Piece_Grandeur_Layer(size, rightHand, 1, Borne_Short(sum));
}

// A bundle number of the old layer code for band k: from 1000 to below (k + 1) * 1000,
// and of that band.
bool Dans_La_Bande(short number, short band)
{
    return number >= 1000 && number < (band + 1) * 1000 && Bande_Bundle(number) == band;
}

bool Meme_Cote_Ou_Double(CDbPolygone const& a, CDbPolygone const& b)
{
    return a.Cote == b.Cote || a.Paire || b.Paire;
}

// The other part of a cut piece: same side (or either doubled), piece and size, the old
// letter and number, the other part marker.
bool Est_Autre_Partie(CDbPolygone const& candidate, CDbPolygone const& polygon, short oldLetter, short oldNumber,
                      short band)
{
    // The candidate is compared with the code the polygon had before its correction, because the
    // polygon already carries the new one when this runs. The part markers must differ, so the
    // polygon cannot match itself.
    return Meme_Cote_Ou_Double(polygon, candidate) && candidate.Index_Piece == polygon.Index_Piece
        && candidate.Index_Grandeur == polygon.Index_Grandeur && candidate.No_Bundle == oldNumber
        && Dans_La_Bande(oldNumber, band) && candidate.Bundle_Lettre == oldLetter
        && candidate.Partie_Coupee != polygon.Partie_Coupee;
}

// One polygon of band k: its old layer code is taken off, then it gets the first free
// bundle of layer 1 and a new identification; the other part of a cut piece follows.
void Corriger_Un_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* chain, CDbPolygone* polygon,
                      short band, short* error)
{
    // Both values are kept because the number is overwritten below and the letter may change,
    // while the search for the other part of a cut piece goes by the old pair.
    short const oldLetter = polygon->Bundle_Lettre;
    short const oldNumber = polygon->No_Bundle;
    // 2015 in band 2 becomes 15. The band comes off before Evalue_Bundle receives the polygon, so
    // the layer code is gone when the new bundle is chosen.
    polygon->No_Bundle = static_cast<short>(oldNumber - band * 1000);
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    Evalue_Bundle(polygon, piece, 1);
    polygon->Eval_ID_Poly(drawing, fabric, false, error);
    if (*error != 0)
        return;
    // -1 marks a polygon that is not part of a cut piece and has no partner to bring along. The
    // old letter and number go with the call, as the partner still carries them.
    if (polygon->Partie_Coupee != -1)
        Corriger_Bundle_Autre_Partie_Coupee(oldLetter, oldNumber, band, polygon, chain);
}

} // namespace

short Bande_Bundle(short number)
{
    // 999 gives 0, and so does a negative number.
    if (number < 1000)
        return 0;
    // The division drops the remainder, and the cap holds larger numbers at the last band: 2015
    // gives 2, 7400 gives 5.
    return static_cast<short>(std::min<int>(number / 1000, kDerniereBande));
}

// Folds the quantities of the layers into the first one, for the style breakdowns and then for the
// pieces. It has to come before Nettoyer_Layers_Excedants, since it sums over the layers the
// document still has. An error in the layer count returns before *multi or a quantity is touched.
void CDbMarkerDrawing::Accumulation_Des_Quantites_Dans_Premier_Layer(short* err, bool* multi)
{
    KIV_ASSERT(err != nullptr && multi != nullptr);
    short const layers = Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    *multi = false;
    if (Styles != nullptr) {
        for (CDbStyleObject* style : *Styles) {
            for (short list = 0; list < style->Get_Nb_LGL(); ++list) {
                if (!style->A_Une_Liste_Grandeurs_Layer_Data(list))
                    continue;
                // Layers and sizes count from 0 in the style breakdowns but from 1 in the piece
                // quantities further down, so the first layer is 0 here and 1 there.
                for (short size = 0; size < style->Get_Nb_Grandeurs_Style_L_BreakDowns(list); ++size) {
                    int sum = 0;
                    for (short layer = 0; layer < layers; ++layer) {
                        short const quantity = style->Get_Qte_BreakDown_Grandeur_Layer(list, size, layer);
                        // *multi tells that a style had a quantity beyond the first layer: 4, 0
                        // and 3 set it and leave 7, 0 and 0. Piece quantities have no influence on
                        // it.
                        if (layer > 0 && quantity > 0)
                            *multi = true;
                        sum += quantity;
                        style->Set_Qte_BreakDown_Grandeur_Layer(list, size, layer, 0);
                    }
                    style->Set_Qte_BreakDown_Grandeur_Layer(list, size, 0, Borne_Short(sum));
                }
            }
        }
    }
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric == nullptr)
            continue;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            for (short size = 1; size <= piece->Get_Nombre_De_Grandeurs_Piece(); ++size) {
                Accumuler_Quantites_Piece(*piece, size, false, layers);
                Accumuler_Quantites_Piece(*piece, size, true, layers);
            }
        }
    }
}

// Cuts the drawing down to its first layer. It works from the last layer down, so the layers still
// present keep their numbers while one is taken out of the tables that hold it. The first error
// stops the loop.
void CDbMarkerDrawing::Nettoyer_Layers_Excedants(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    while (Get_Nb_Layers() > 1) {
        // The number is read before the removal, because the calls that follow need the number the
        // layer had. With three layers, position 2 leaves the layer table and layer 3 leaves the
        // fabrics, styles and pieces.
        short const layer = Get_Nb_Layers();
        Layers.remove(static_cast<short>(layer - 1), err);
        if (*err != 0)
            return;
        Retirer_Un_Layer_Dans_Les_Layers_Tissus(this, layer, err);
        if (*err != 0)
            return;
        Retirer_Un_Layer_Dans_Les_Styles(layer);
        Retirer_Un_Layer_Dans_Les_Piece_Grandeur(this, layer, err);
        if (*err != 0)
            return;
        Retirer_Un_Layer_Dans_Le_Sens_Tissu(this, layer);
    }
}

void CDbMarkerDrawing::Corriger_Bundle_Des_GrPolys_Places(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric == nullptr || fabric->Layers == nullptr || fabric->Layers->isEmpty()
            || fabric->Layers->at(0) == nullptr)
            continue;
        Corriger_Bundle_Des_Polys_Des_Vieux_Groupes(this, fabric, fabric->Layers->at(0)->Groupes_Places, err);
        if (*err != 0)
            return;
    }
}

void Corriger_Bundle_Des_Polys_Des_Vieux_Groupes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                 CDbGrPolysObject* chain, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    // The order decides the result: a correction takes the first bundle free at that moment, so
    // the polygons of lower bands, and within a band those of earlier letters, are served first.
    for (short band = 1; band <= kDerniereBande; ++band) {
        for (short letter = kPremiereLettre; letter <= kDerniereLettre; ++letter) {
            for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
                for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                    // The number is read afresh at this point, so a polygon already moved out of
                    // the band along with an earlier one is not corrected twice.
                    if (polygon->Bundle_Lettre == letter && Dans_La_Bande(polygon->No_Bundle, band)) {
                        Correction_Bundle_Des_Polys(drawing, fabric, chain, polygon, band, error);
                        if (*error != 0)
                            return;
                    }
                    CDbPolygone* second = polygon->Poly_Cut_Down;
                    if (second != nullptr && second->Bundle_Lettre == letter
                        && Dans_La_Bande(second->No_Bundle, band)) {
                        Correction_Bundle_Des_Polys(drawing, fabric, chain, second, band, error);
                        if (*error != 0)
                            return;
                    }
                }
            }
        }
    }
}

void Correction_Bundle_Des_Polys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* chain,
                                 CDbPolygone* polygon, short band, short* error)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && error != nullptr);
    *error = 0;
    // Corriger_Un_Poly may give the polygon another letter, and the polygons that go with it are
    // recognised by the old one.
    short const oldLetter = polygon->Bundle_Lettre;
    Corriger_Un_Poly(drawing, fabric, chain, polygon, band, error);
    if (*error != 0)
        return;
    // Every polygon of the size and old letter is corrected with it, whatever its piece.
    auto const aCorriger = [&](CDbPolygone const* other) {
        // The band test also leaves out a polygon whose number has left the band in the meantime,
        // such as a cut part that has just taken its partner's new bundle.
        return other != nullptr && other != polygon && Dans_La_Bande(other->No_Bundle, band)
            && other->Index_Grandeur == polygon->Index_Grandeur && other->Bundle_Lettre == oldLetter;
    };
    for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* other = group->Premier_Poly; other != nullptr; other = other->Poly_Suivant) {
            for (CDbPolygone* candidate : {other, other->Poly_Cut_Down}) {
                if (!aCorriger(candidate))
                    continue;
                Corriger_Un_Poly(drawing, fabric, chain, candidate, band, error);
                if (*error != 0)
                    return;
            }
        }
    }
}

void Corriger_Bundle_Autre_Partie_Coupee(short oldLetter, short oldNumber, short band, CDbPolygone* polygon,
                                         CDbGrPolysObject* chain)
{
    KIV_ASSERT(polygon != nullptr);
    auto const prendre = [polygon](CDbPolygone* other) {
        // Letter and number are copied rather than evaluated anew, so that both parts of the cut
        // piece share one bundle; a fresh evaluation could give the second part a different one.
        other->Bundle_Lettre = polygon->Bundle_Lettre;
        other->No_Bundle = polygon->No_Bundle;
    };
    for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* other = group->Premier_Poly; other != nullptr; other = other->Poly_Suivant) {
            if (Est_Autre_Partie(*other, *polygon, oldLetter, oldNumber, band)) {
                prendre(other);
                // A match with no polygon under it ends the search. Otherwise that second polygon
                // is tested too, and if it does not match, the walk goes on along the chain.
                if (other->Poly_Cut_Down == nullptr)
                    return;
            }
            CDbPolygone* second = other->Poly_Cut_Down;
            if (second != nullptr && Est_Autre_Partie(*second, *polygon, oldLetter, oldNumber, band)) {
                prendre(second);
                return;
            }
        }
    }
}

void CDbMarkerDrawing::Eliminer_Les_Sens_Tissus_Du_Document()
{
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric == nullptr || fabric->Sens_Styles == nullptr)
            continue;
        // The fabric's table is destroyed here and the pointer cleared at once, so that nothing
        // reaches the freed table through the fabric. Sens_Unique is reset just for the fabrics
        // that had a table.
        delete fabric->Sens_Styles;
        fabric->Sens_Styles = nullptr;
        fabric->Sens_Unique = false;
    }
}

namespace {

// Every blocked piece of the fabric gets a block index of its own.
void Indexer_Les_Pieces_Tissu(CDbTissusObject& fabric, CDbIndexBlockUtilises& used, short* err)
{
    for (CDbPieceObject* piece = fabric.Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_Valeur_Blocking_Piece() == nullptr || !piece->A_Blocking_Piece())
            continue;
        short const index = used.Premier_Disponible(err);
        if (*err != 0)
            return;
        piece->Set_Index_Block_Fabric_Piece(index, 3, err);
        if (*err != 0)
            return;
        // The index is noted once the piece has accepted it; without this the next request could
        // be answered with the same index.
        used.Noter(index);
    }
}

// Older files blocked a group of several polygons as one: each polygon but the first
// becomes a group of its own, which takes the polygon's rectangle and area.
void Separer_Groupe_Bloque(CDbTissusObject& fabric, short layer, CDbGrPolysObject* group, short* err)
{
    CDbLayerTissuObject* record = fabric.Layers->at(layer - 1);
    CDbPolygone* const first = group->Premier_Poly;
    short const section = group->getWorkSection();
    group->Plie = first->Sur_Pli;
    // The area is worked out while the group still holds its polygons, and the loop then takes off
    // what leaves: 20 for polygons of 10, 6 and 4 ends at 10, the area of the first.
    fabric.Recalculer_Aire_GrPolys_Place(layer, group);
    Copier_Rect_Tel_Quel(group->Rect_Englobant, first->Rect_Englobant);
    Copier_Rect_Tel_Quel(group->Rect_Polys, first->Rect_Englobant);
    CDbGrPolysObject* last = nullptr;
    while (first->Poly_Suivant != nullptr) {
        CDbPolygone* const polygon = first->Poly_Suivant;
        // The unique_ptr owns the new group until the list has taken it: a failed insertion
        // destroys the group on return, a successful one is followed by release().
        std::unique_ptr<CDbGrPolysObject> alone(new CDbGrPolysObject());
        alone->Ploting = group->Ploting;
        alone->Set_Selection(group->Get_Selection());
        first->Poly_Suivant = polygon->Poly_Suivant;
        polygon->Poly_Suivant = nullptr;
        alone->Premier_Poly = polygon;
        alone->Plie = polygon->Sur_Pli;
        Copier_Rect_Tel_Quel(alone->Rect_Englobant, polygon->Rect_Englobant);
        Copier_Rect_Tel_Quel(alone->Rect_Polys, polygon->Rect_Englobant);
        alone->Aire = polygon->Aire;
        group->Aire -= polygon->Aire;
        alone->setWorkSection(section);
        DbGroupeUtility::Inserer_GrPolys_Dans_Liste(alone.get(), &record->Groupes_Places, err);
        if (*err != 0) {
            // The polygon goes back where it was: nothing is lost or owned twice.
            alone->Premier_Poly = nullptr;
            polygon->Poly_Suivant = first->Poly_Suivant;
            first->Poly_Suivant = polygon;
            group->Aire += polygon->Aire;
            return;
        }
        last = alone.release();
    }
    if (last == nullptr)
        return;
    // The right edge of the group inserted last is taken with a margin of 1.0: an edge at 120.0
    // gives 121.0, which exceeds a recorded length of 120.5 and starts the recalculation. Section
    // 1 is measured against the occupied length, section 2 against the stand-by length, whose
    // calculation returns a value that has to be stored here.
    double const right = last->Rect_Englobant.Droite + 1.0;
    if (section == 1 && right > fabric.Get_Longueur_Occupee_Layer(layer))
        fabric.Recalculer_Longueur_Du_Layer(layer, err);
    else if (section == 2 && right > fabric.Get_Longueur_Occupee_Stand_By(layer))
        fabric.Set_Longueur_Occupee_Stand_By(layer, fabric.Recalculer_Longueur_Du_Layer_Stand_By(layer));
}

// A fused group gets an index of its own; in any other group each blocked polygon takes
// its piece's index when the piece carries the same blocking, else an index of its own.
void Indexer_Groupes_Layer(CDbTissusObject& fabric, short layer, CDbIndexBlockUtilises& used, short* err)
{
    for (CDbGrPolysObject* group = fabric.Layers->at(layer - 1)->Groupes_Places; group != nullptr;
         group = group->Suivant) {
        if (group->Contours_Fusion != nullptr) {
            short const index = used.Premier_Disponible(err);
            if (*err != 0)
                return;
            group->Set_Index_Et_Relation_Type_Blocking(3, 1, index);
            // A group without a blocking of its own keeps no index.
            if (group->Blocking.Un_Blocking_Existe())
                used.Noter(index);
            continue;
        }
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            if (!CDbPolygone::A_Blocking_Poly(polygon))
                continue;
            CDbPieceObject* piece = fabric.Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
            if (*err != 0)
                return;
            short relation = 0;
            short block = 0;
            piece->Get_Index_Block_Et_Relation_Piece(err, &relation, &block);
            if (*err != 0)
                return;
            // The pieces got their indexes earlier, so a polygon blocked like its piece shares
            // that index: a piece with index 7 passes on 7. If the blocking differs, the polygon
            // takes a free index, with Code_Placement 2 instead of 3. The comparison has to come
            // before the polygon's blocking fields are written.
            if (relation == 3 && block > 0 && *piece->Get_Valeur_Blocking_Piece() == polygon->Blocking) {
                polygon->Blocking.Index_Block = block;
                polygon->Blocking.Relation = 3;
                polygon->Blocking.Code_Placement = 3;
                continue;
            }
            short const index = used.Premier_Disponible(err);
            if (*err != 0)
                return;
            polygon->Blocking.Index_Block = index;
            polygon->Blocking.Relation = 3;
            polygon->Blocking.Code_Placement = 2;
            used.Noter(index);
        }
    }
}

} // namespace

// The order of the steps matters within a fabric. Pieces are indexed first, because polygons may
// take over their index; then the blocked groups of a layer are split, and its groups are indexed
// after that, so that the polygons split off are covered as well.
void CDbMarkerDrawing::Indexer_Les_Blocking_Des_Pieces_Groupes_Polys(short* err)
{
    KIV_ASSERT(err != nullptr);
    short const layers = Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    // One reading of the indexes held serves every index handed out here.
    CDbIndexBlockUtilises used(this);
    for (CDbTissusObject* fabric : Tissus) {
        if (fabric == nullptr)
            continue;
        Indexer_Les_Pieces_Tissu(*fabric, used, err);
        if (*err != 0)
            return;
        for (short layer = 1; layer <= layers; ++layer) {
            for (CDbGrPolysObject* group = fabric->Layers->at(layer - 1)->Groupes_Places; group != nullptr;
                 group = group->Suivant) {
                // Fused groups stay whole. The groups split off are inserted in the chain being
                // walked; if the loop meets one, its single polygon makes this test pass it over.
                if (group->Contours_Fusion != nullptr || !group->A_Plus_D_Un_Polygone()
                    || !group->Un_Blocking_Dans_Le_Groupe())
                    continue;
                Separer_Groupe_Bloque(*fabric, layer, group, err);
                if (*err != 0)
                    return;
            }
            Indexer_Groupes_Layer(*fabric, layer, used, err);
            if (*err != 0)
                return;
        }
    }
}

// Removes from a style the layer breakdown lists that name a fabric the style is not involved in.
// Styles and fabrics are numbered from 1 in the tests and from 0 in the tables, hence the
// subtractions.
void Eliminer_Listes_Grandeurs_Layer_Inutiles(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    CDbStyleObjectTable* styles = drawing->Get_Styles();
    if (styles == nullptr)
        return;
    for (short style = 1; style <= styles->size(); ++style) {
        CDbStyleObject* owner = styles->Get_Style(static_cast<short>(style - 1));
        for (short fabric = 1; fabric <= drawing->Get_Nb_Tissus(); ++fabric) {
            CDbTissusObject* held = drawing->Avoir_Tissu(static_cast<short>(fabric - 1));
            if (held == nullptr || held->Tissu_Implique_par_Style(style))
                continue;
            // From the last list down: a removal moves the lists behind it up.
            for (short list = static_cast<short>(owner->Get_Nb_LGL() - 1); list >= 0; --list) {
                if (owner->A_Une_Liste_Grandeurs_Layer_Data(list)
                    && owner->Get_Index_Tissu_L_BreakDowns(list) == fabric)
                    owner->Retirer_De_Liste_De_BreakDowns_Par_Tissu(list);
            }
        }
    }
}

// Evaluates the identification of the placed polygons again, fabric by fabric and layer by layer.
// There is no error parameter, so a failure is raised through KIV_FAIL.
void CDbMarkerDrawing::Ajuster_Speciaux_Polys_Dans_Document()
{
    short err = 0;
    short const layers = Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
    // Every fabric is checked before any text changes.
    for (CDbTissusObject* fabric : Tissus) {
        // A null fabric is a failure here and is not passed over, which lets the second loop use
        // the fabrics unchecked. The equal layer count makes at(layer - 1) valid for the layer
        // numbers used there.
        if (fabric == nullptr || fabric->Layers == nullptr || fabric->Layers->size() != layers)
            KIV_FAIL("Unexpected error.");
    }
    for (CDbTissusObject* fabric : Tissus) {
        for (short layer = 1; layer <= layers; ++layer) {
            for (CDbGrPolysObject* group = fabric->Layers->at(layer - 1)->Groupes_Places; group != nullptr;
                 group = group->Suivant) {
                for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                    polygon->Eval_ID_Poly(this, fabric, false, &err);
                    if (err != 0)
                        KIV_FAIL("Unexpected error.");
                }
            }
        }
    }
}

} // namespace KivSystem
