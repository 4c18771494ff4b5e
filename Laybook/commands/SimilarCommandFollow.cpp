// Following a linked pattern style: the marker pieces of one style are brought in step
// with the pieces read again from the style's pattern file. Marker and pattern pieces
// are paired by fabric name and identifier (a marker piece made from a pattern piece
// is a mode-1 copy of it and carries its identifier).

#include "Laybook/commands/SimilarCommand.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/commands/SimilarCommand_p.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/update/PieceReplacement.h"

#include <memory>
#include <set>
#include <vector>

namespace KivSystem {

namespace {

// These four texts are shared by several steps, so one message can come from more than one place;
// the calling step tells them apart.
char const* const kTexteInfoIncomplete = "Unexpected error:this KIV piece information is not complete.";
char const* const kTexteStyleInvalide = "Unexpected error:invalid document style.";
char const* const kTexteRemplacement = "Unexpected error:cannot replacement parts by tag.";
char const* const kTexteRechercheTissu = "Unexpected error:cannot find fabric index by name.";

// The name is read from the piece's own information, not from the fabric whose chain holds it.
// Lookups and pairing both rest on it, so a piece whose information names another fabric is looked
// for in that other one.
QString Nom_Tissu_Piece(CDbPieceObject const* piece)
{
    return piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu);
}

// The 1-based number of the piece's fabric; the text when the lookup fails or finds none.
short Numero_Tissu_Exige(CDbMarkerDrawing* drawing, CDbPieceObject const* piece, char const* text)
{
    // The lookup answers 0 when no fabric has the name. The upper bound is checked as well because
    // callers go straight on to Avoir_Tissu(number - 1), which takes a 0-based index.
    short code = 0;
    short const number = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(Nom_Tissu_Piece(piece), &code);
    if (code != 0 || number <= 0 || number > drawing->Get_Nb_Tissus())
        KIV_FAIL(text);
    return number;
}

// The style gets a breakdown list for the fabric when it has none; false on failure.
bool Assurer_Liste_Grandeurs(CDbMarkerDrawing* drawing, CDbStyleObject* style, short fabricNumber)
{
    // A missing list is not a failure here: the lookup then gives a null list with code 0, and
    // only in that case is one created. The code tested at the end is the creation's if it ran,
    // otherwise the lookup's.
    short code = 0;
    CDbLayerGrandeursObjectTable* list = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
    if (code == 0 && list == nullptr)
        Ajouter_L_Grand_Layer_Si_Non_Trouve(drawing, fabricNumber, style, &code);
    return code == 0;
}

// The style's marker pieces, fabric by fabric along each chain; the drawing owns them.
void Rassembler_Pieces_Style(CDbMarkerDrawing* drawing, short style, CDbPiecesObjectTable* pieces)
{
    // Null entries in the fabric table are passed over. The style number compared is 1-based, as
    // pieces store it.
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        for (CDbPieceObject* piece = fabric != nullptr ? fabric->Premiere_Piece : nullptr; piece != nullptr;
             piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() == style)
                pieces->append(piece);
        }
    }
}

// Compared by address only: a piece taken out with another (a linked block's slave)
// is gone and must not be read.
bool Piece_Est_Dans_Un_Tissu(CDbMarkerDrawing* drawing, CDbPieceObject const* piece)
{
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        for (CDbPieceObject* p = fabric != nullptr ? fabric->Premiere_Piece : nullptr; p != nullptr;
             p = p->Get_Piece_Suivante()) {
            if (p == piece)
                return true;
        }
    }
    return false;
}

// Takes one marker piece out of its fabric. A piece that is no longer in a chain is passed over
// silently, because the caller's list was gathered before the removals began and an earlier
// removal may have taken this piece along. The presence check must come before anything is read
// from the piece.
void Retirer_Piece_Marker(CDbMarkerDrawing* drawing, CDbPieceObject* piece)
{
    if (!Piece_Est_Dans_Un_Tissu(drawing, piece))
        return;
    short const number = Numero_Tissu_Exige(drawing, piece, kTexteRechercheTissu);
    CDbTissusObject* fabric = drawing->Avoir_Tissu(short(number - 1));
    short code = 0;
    // The position is looked up anew for each removal, since an earlier one may have shifted the
    // chain. Zero or less means the piece is not in the fabric its name gives, and that is a
    // failure, not a case to skip.
    short const position = fabric->Retourne_Index_Piece_Dans_Tissu(piece, &code);
    if (code != 0 || position <= 0)
        KIV_FAIL("Unexpected error:invalid index.");
    Traiter_Sortir_Piece_Tissus(drawing, fabric, number, position, true, &code);
    if (code != 0)
        KIV_FAIL("Unexpected error:fail to process out of pieces of fabric.");
}

// Puts a copy of a pattern piece into the fabric of the same name; the fabric must already exist.
// The pattern piece itself stays the caller's. The style's breakdown list is ensured last, so if
// that fails the piece is already in the fabric and stays there.
void Ajouter_Piece_Patron(CDbMarkerDrawing* drawing, CDbStyleObject* style, CDbPieceObject* pattern)
{
    short const number = Numero_Tissu_Exige(drawing, pattern, kTexteRechercheTissu);
    CDbTissusObject* fabric = drawing->Avoir_Tissu(short(number - 1));
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(pattern, false, 1));
    try {
        Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(drawing, fabric, copy.get());
    } catch (...) {
        // Once in the chain the fabric owns it, whatever failed after.
        short code = 0;
        // A position above 0 shows that the chain holds the copy, so the pointer lets go of it and
        // the fabric keeps it. Otherwise the pointer deletes the copy as the exception goes on.
        // Without this test the piece would be either deleted while still chained or leaked.
        if (fabric->Retourne_Index_Piece_Dans_Tissu(copy.get(), &code) > 0 && code == 0)
            copy.release();
        throw;
    }
    copy.release();
    if (!Assurer_Liste_Grandeurs(drawing, style, number))
        KIV_FAIL(kTexteInfoIncomplete);
}

// Both first outlines have the same points, in the same order, from their heads. A ring
// with more or fewer points is another outline, even when the points met agree.
bool Contours_Identiques(CDbPieceObject* a, CDbPieceObject* b)
{
    // Both rings are walked together and coordinates are compared exactly, without tolerance. The
    // same shape started from another point therefore counts as different, and so does a piece
    // without an outline or without points.
    Gabarit_Objet* outlineA = a->Premier_Gabarit;
    Gabarit_Objet* outlineB = b->Premier_Gabarit;
    if (outlineA == nullptr || outlineB == nullptr || outlineA->Premier_Vecteur == nullptr
        || outlineB->Premier_Vecteur == nullptr)
        return false;
    t_Point_KIV const* const headA = outlineA->Premier_Vecteur;
    t_Point_KIV const* const headB = outlineB->Premier_Vecteur;
    t_Point_KIV const* pa = headA;
    t_Point_KIV const* pb = headB;
    do {
        // The null test covers an outline A whose chain ends without closing; B is tested for null
        // in the loop condition.
        if (pa == nullptr || pa->x != pb->x || pa->y != pb->y)
            return false;
        pa = pa->Vecteur_Suivant;
        pb = pb->Vecteur_Suivant;
        // A is back at its head while B still has points, so B is longer. With 4 points in A and 5
        // in B, the first four agreeing, the walk stops here after the fourth; going on would
        // compare B's fifth point with A's first.
        if (pb != nullptr && pb != headB && pa == headA)
            return false;
    } while (pb != nullptr && pb != headB);
    // Both must close on the same step. With 5 points in A and 4 in B, B returns to its head while
    // A stands on its fifth point, which gives false. An open chain in B ends with null and gives
    // false too.
    return pb != nullptr && pa == headA;
}

// Gives a marker piece the content of its paired pattern piece while the marker object keeps its
// address and its place in the chain. The order matters: what must survive is read first, then
// contents are swapped, links and cut parts of the old outline are dropped, sizes are recomputed,
// permissions are put back, and only then do quantities and placed copies follow. A failure on the
// way throws and leaves the steps already done.
void Substituer_Piece(CDbMarkerDrawing* drawing, t_Gradation* nest, CDbTissusObject* fabric, short fabricNumber,
                      short layers, CDbPieceObject* piece, CDbPieceObject* pattern)
{
    // This copy keeps the marker's permissions and identifier past the swap, which overwrites them
    // in the piece itself.
    std::unique_ptr<CDbPieceObject> before(new CDbPieceObject(piece, false, 1));
    short code = 0;
    // The 1-based position is also how placed polygons refer to the piece (Index_Piece), so it
    // serves below to find them.
    short const index = fabric->Retourne_Index_Piece_Dans_Tissu(piece, &code);
    if (code != 0 || index <= 0)
        KIV_FAIL(kTexteRemplacement);
    short activeLayer = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(&code, &activeLayer);
    if (code != 0)
        KIV_FAIL(kTexteRemplacement);
    // Quantities of both sides are read while each piece still holds its own content; after the
    // swap they could no longer be told apart this way.
    short const markerPerGarment = piece->Get_KIV_Piece_Quantite();
    bool const markerSingle = piece->Get_KIV_Piece_Simple();
    short const patternPerGarment = pattern->Get_KIV_Piece_Quantite();
    bool const patternSingle = pattern->Get_KIV_Piece_Simple();
    // Swapping contents rather than objects: every chain and placed polygon that points
    // at the marker piece stays valid, and the old content leaves with the pattern piece.
    Remplacer_Groupe_Par(pattern, piece);
    // Goes through the placed groups of each layer of this fabric and picks the polygons that show
    // this piece. Layers are numbered from 1 here and from 0 in the table.
    for (short k = 1; k <= layers; ++k) {
        for (CDbGrPolysObject* group = fabric->Layers->at(k - 1)->Groupes_Places; group != nullptr;
             group = group->Suivant) {
            for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                if (polygon->Index_Piece != index)
                    continue;
                Substituer_Info_Traits_Du_Polygone_Place(polygon, piece, pattern);
                // The cut-down polygon carries links of its own, so it gets the same treatment as
                // the polygon it belongs to.
                if (polygon->Poly_Cut_Down != nullptr)
                    Substituer_Info_Traits_Du_Polygone_Place(polygon->Poly_Cut_Down, piece, pattern);
            }
        }
    }
    // After the swap the pattern object holds the old marker outline and the piece holds the new
    // one, so this compares before with after. The piece's links in the fabric are removed only
    // when the outline really changed; an unchanged outline keeps them.
    if (!Contours_Identiques(pattern, piece)) {
        Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(fabric, index, true, true, &code);
        if (code != 0)
            KIV_FAIL(kTexteRemplacement);
    }
    // The piece owns its parts: they go with the outline they were cut from.
    delete piece->Get_Piece_CutDown_Un();
    // Cleared at once because the piece lives on, and the pointer would otherwise still name a
    // deleted part during the recalculation below.
    piece->Set_Piece_CutDown_Un(nullptr);
    delete piece->Get_Piece_CutDown_Deux();
    piece->Set_Piece_CutDown_Deux(nullptr);
    // Runs after the swap and after the cut parts are gone, so the size parameters come from the
    // new outline alone.
    Recalculer_Parametres_Pieces_Grandeurs(drawing, nest, false, piece, &code);
    if (code != 0)
        KIV_FAIL(kTexteRemplacement);
    // The swap brought in the pattern's settings. The marker's own choices on symmetry, rotation
    // and following the fold are put back from the copy, as is its identifier text, so that
    // following the pattern does not reset them.
    piece->Set_KIV_Double_Sym_X_On(before->Get_KIV_Double_Sym_X_On());
    piece->Set_KIV_Suivi_Du_Double_On(before->Get_KIV_Suivi_Du_Double_On());
    piece->Set_KIV_Piece_Rot_Fine_On(before->Get_KIV_Piece_Rot_Fine_On());
    piece->Set_KIV_Piece_Sym_Y_On(before->Get_KIV_Piece_Sym_Y_On());
    piece->Set_KIV_Piece_Sym_X_On(before->Get_KIV_Piece_Sym_X_On());
    piece->Set_KIV_Rotation_Degre(before->Get_KIV_Rotation_Degre());
    piece->Set_KIV_Piece_Rotation_On(before->Get_KIV_Piece_Rotation_On());
    piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant,
                                before->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant));
    before.reset();
    // The marker's values first, so that the pattern's arrive as a change the placed
    // copies follow.
    piece->Set_KIV_Piece_Quantite(markerPerGarment);
    piece->Set_KIV_Piece_Simple(markerSingle);
    // With 2 per garment in the marker and 3 in the pattern, the piece has just been set back to 2
    // and this call receives 3, so it sees a change from 2 to 3. Had the piece already held 3,
    // there would be no difference to act on.
    piece->Traitement_Piece_Info_Modifie(drawing, fabric, fabricNumber, activeLayer, index, Nom_Tissu_Piece(piece),
                                         patternPerGarment, patternSingle, &code);
    if (code != 0)
        KIV_FAIL(kTexteRemplacement);
    // Comes last so that the placed copies are renewed from a piece whose outline, permissions and
    // quantities are settled.
    Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(drawing, fabric, layers, false, nullptr, piece, index, &code);
    if (code != 0)
        KIV_FAIL(kTexteRemplacement);
}

} // namespace

// The steps depend on their order. Fabrics come first so that each pattern piece's fabric name can
// be resolved, then the pattern pieces are completed, then the new fabrics are filled. Only after
// that are the marker pieces gathered and paired; balancing removes or adds the pieces without a
// partner, and substitution updates those with one. Breakdown lists and fabric totals are brought
// up to date at the end, once the pieces no longer change.
void SimilarCommand::Asservir_Document_Mk_Style_KIV(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                                                    CDbPiecesObjectTable* patternPieces)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr);
    drawing->Avoir_Style(t_1_Based(style) - 1);
    // Must be read before any fabric is added. If the drawing has 3 fabrics here, number 4 and
    // above are known later as new ones.
    short const fabricsBefore = drawing->Get_Nb_Tissus();
    Ajouter_Tissus_Non_Existant(drawing, style, patternPieces);
    Completer_Info_Pieces_KIV(drawing, style, nest, patternPieces);
    Ajouter_Pieces_Non_Existant(drawing, style, fabricsBefore, patternPieces);
    // Not owned: the pieces stay in their fabrics.
    CDbPiecesObjectTable markerPieces;
    // Gathered after the new fabrics were filled, so that the copies just made are paired with
    // their pattern pieces. Gathered earlier, they would be missing from the pairs and balancing
    // would add the same pattern pieces a second time.
    Rassembler_Pieces_Style(drawing, style, &markerPieces);
    QVector<Deux_Pieces> pairs;
    Apparier_Pieces_Par_Identifiant(drawing, style, nest, patternPieces, &markerPieces, &pairs);
    Equilibrer_Pieces_Slaves_Aux_Pieces_Maitres_KIV(drawing, style, pairs, patternPieces, &markerPieces);
    Substituer_Pieces_Marker_Par_Pieces_KIV(drawing, nest, style, pairs);
    Eliminer_Listes_Grandeurs_Layer_Inutiles(drawing);
    short code = 0;
    drawing->Update_Tissus_Nb_Grandeurs(&code);
    // The garment direction update runs only when the size counts succeeded, and both failures end
    // in the same text.
    if (code == 0)
        Update_Tissus_Sens_Vetement(drawing, &code);
    if (code != 0)
        KIV_FAIL(kTexteStyleInvalide);
}

// Creates a fabric for each name the marker lacks. Several pattern pieces may share a new name:
// the first one adds the fabric, and the lookup finds it for the others.
void Ajouter_Tissus_Non_Existant(CDbMarkerDrawing* drawing, short style, CDbPiecesObjectTable* patternPieces)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr);
    char const* const text = "Add the fabric does not exist.";
    for (CDbPieceObject* pattern : *patternPieces) {
        short code = 0;
        QString const name = Nom_Tissu_Piece(pattern);
        short const number = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(name, &code);
        if (code != 0)
            KIV_FAIL(text);
        if (number != 0)
            continue;
        short const layers = drawing->Nombre_De_Layers_Du_Document(&code);
        if (code != 0)
            KIV_FAIL(text);
        // The new fabric is made with the document's layer count, since later steps index its
        // layers from 1 up to that count.
        std::unique_ptr<CDbTissusObject> fabric(Nouveau_Tissus(layers, true, &code));
        if (code != 0 || fabric == nullptr)
            KIV_FAIL(text);
        fabric->setTissusName(name);
        drawing->getTissusTable().append(fabric.release());
        // The fabric was appended at the end of the table, so its 1-based number is the new fabric
        // count: the fourth fabric gets number 4.
        Ajouter_L_Grand_Layer_Si_Non_Trouve(drawing, drawing->Get_Nb_Tissus(), drawing->Avoir_Style(short(style - 1)),
                                            &code);
        if (code != 0)
            KIV_FAIL(text);
    }
}

// Fills in the pattern pieces, not the marker's, with what they need to be used in this drawing.
// The fabrics must exist by now, because a name that is not found is a failure here.
void Completer_Info_Pieces_KIV(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                               CDbPiecesObjectTable* patternPieces)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr);
    CDbStyleObject* const styleObject = drawing->Avoir_Style(short(style - 1));
    for (CDbPieceObject* pattern : *patternPieces) {
        short const number = Numero_Tissu_Exige(drawing, pattern, kTexteInfoIncomplete);
        if (!Assurer_Liste_Grandeurs(drawing, styleObject, number))
            KIV_FAIL(kTexteInfoIncomplete);
        short code = 0;
        // The method reports trouble through its result and through the code, so both are tested.
        if (pattern->Completer_Info_Piece_Marker(drawing, number, styleObject, nest, style, false, &code) != 0
            || code != 0)
            KIV_FAIL(kTexteInfoIncomplete);
    }
}

// Fills only the fabrics that were just created. Pattern pieces missing from a fabric that was
// already there are left to the balancing step, which knows the pairs.
void Ajouter_Pieces_Non_Existant(CDbMarkerDrawing* drawing, short, short fabricsBefore,
                                 CDbPiecesObjectTable* patternPieces)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr);
    for (CDbPieceObject* pattern : *patternPieces) {
        short code = 0;
        short const number = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(Nom_Tissu_Piece(pattern), &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:fail to find fabric index by name.");
        if (number == 0)
            KIV_FAIL("Add Pieces Not Established.");
        if (number <= fabricsBefore)
            continue;
        CDbTissusObject* fabric = drawing->Avoir_Tissu(short(number - 1));
        std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(pattern, false, 1));
        short position = 0;
        Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, copy.get(), &position, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:fail to add a fabric works in the district.");
        // Until here a failure deletes the copy. From here the fabric owns it, so a failed
        // quantity adjustment leaves the piece in place.
        CDbPieceObject* added = copy.release();
        Ajuster_Qte_Piece(drawing, number, added, &code);
        if (code != 0)
            KIV_FAIL("Unexpected error:fail to adjust the volume of works.");
    }
}

// Pairs pieces by fabric name first, then identifier. The shorter list is taken in turn and
// searches the longer one: with 3 marker pieces and 5 pattern pieces, the marker pieces look for
// partners and at least two pattern pieces stay unpaired for balancing to add. With equal counts
// the pattern pieces are taken.
void Apparier_Pieces_Par_Identifiant(CDbMarkerDrawing* drawing, short style, t_Gradation* nest,
                                     CDbPiecesObjectTable* patternPieces, CDbPiecesObjectTable* markerPieces,
                                     QVector<Deux_Pieces>* pairs)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr && markerPieces != nullptr && pairs != nullptr);
    bool const markerInTurn = markerPieces->size() < patternPieces->size();
    CDbPiecesObjectTable const& taken = markerInTurn ? *markerPieces : *patternPieces;
    CDbPiecesObjectTable const& searched = markerInTurn ? *patternPieces : *markerPieces;
    // The outline must be read with the grading of the side it comes from: the style's own for
    // marker pieces, the re-read one for pattern pieces.
    t_Gradation* const ownNest = markerInTurn ? drawing->Avoir_Style(short(style - 1))->Get_Grading_Style() : nest;
    for (CDbPieceObject* x : taken) {
        // Only a piece whose outline can be had is paired.
        short code = 0;
        CDbVecteursObjectTable* outline = nullptr;
        // The outline of size 1 is copied only to see that it can be had and is destroyed at once,
        // also after a failure. One piece without it stops the whole operation.
        Get_Copie_Liste_Contour_Piece_Grandeur(drawing, ownNest, x, 1, &code, &outline);
        bool const obtained = code == 0 && outline != nullptr;
        Detruire_Liste_De_Vecteurs(&outline);
        if (!obtained)
            KIV_FAIL(kTexteStyleInvalide);
        QString const fabric = Nom_Tissu_Piece(x);
        CDbPieceObject* partner = nullptr;
        double best = k_Coefficient_Sans_Ressemblance;
        for (CDbPieceObject* candidate : searched) {
            if (Nom_Tissu_Piece(candidate) != fabric)
                continue;
            double const coefficient
                = candidate->Get_Num_ID() == x->Get_Num_ID() ? 0.0 : k_Coefficient_Sans_Ressemblance;
            // Equal coefficients let the later candidate win. For identifier 7 against 4, 7 and 9
            // of the same fabric, 4 is held at 1e20, 7 replaces it at 0, and 9 is refused. With no
            // equal identifier, the last piece of the fabric is passed on at 1e20; with no piece
            // of that fabric, the partner stays null.
            if (best >= coefficient) {
                best = coefficient;
                partner = candidate;
            }
        }
        Inscrire_Paire_Au_Plus_Proche(pairs, x, markerInTurn, partner, best);
    }
}

// Makes the two sides match in number of pieces. Pieces absent from the pairs are handled by the
// first two loops and pairs with a null side by the third, so a piece is not treated twice. Pairs
// complete on both sides are left for the substitution.
void Equilibrer_Pieces_Slaves_Aux_Pieces_Maitres_KIV(CDbMarkerDrawing* drawing, short style,
                                                     QVector<Deux_Pieces> const& pairs,
                                                     CDbPiecesObjectTable* patternPieces,
                                                     CDbPiecesObjectTable* markerPieces)
{
    KIV_ASSERT(drawing != nullptr && patternPieces != nullptr && markerPieces != nullptr);
    short code = 0;
    // Called only for its code: a drawing whose layer count cannot be had is refused before any
    // piece is touched.
    drawing->Nombre_De_Layers_Du_Document(&code);
    if (code != 0)
        KIV_FAIL("Unexpected error.");
    CDbStyleObject* const styleObject = drawing->Avoir_Style(short(style - 1));
    // Pairs are searched by address alone, which stays possible for a piece already removed along
    // with another.
    auto isFirst = [&pairs](CDbPieceObject const* piece) {
        for (Deux_Pieces const& pair : pairs) {
            if (pair.Premiere == piece)
                return true;
        }
        return false;
    };
    auto isSecond = [&pairs](CDbPieceObject const* piece) {
        for (Deux_Pieces const& pair : pairs) {
            if (pair.Seconde == piece)
                return true;
        }
        return false;
    };
    for (CDbPieceObject* piece : *markerPieces) {
        if (!isFirst(piece))
            Retirer_Piece_Marker(drawing, piece);
    }
    for (CDbPieceObject* pattern : *patternPieces) {
        if (!isSecond(pattern))
            Ajouter_Piece_Patron(drawing, styleObject, pattern);
    }
    for (Deux_Pieces const& pair : pairs) {
        if (pair.Premiere == nullptr && pair.Seconde != nullptr)
            Ajouter_Piece_Patron(drawing, styleObject, pair.Seconde);
        else if (pair.Premiere != nullptr && pair.Seconde == nullptr)
            Retirer_Piece_Marker(drawing, pair.Premiere);
    }
}

// Reaches the fabrics through the style's breakdown lists, so a fabric without a list for this
// style is not visited; earlier steps ensure one for the pattern's fabrics. Pieces with a partner
// take its content, the others only have their quantity adjusted.
void Substituer_Pieces_Marker_Par_Pieces_KIV(CDbMarkerDrawing* drawing, t_Gradation* nest, short style,
                                             QVector<Deux_Pieces> const& pairs)
{
    KIV_ASSERT(drawing != nullptr);
    short code = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&code);
    if (code != 0)
        KIV_FAIL("Unexpected error.");
    CDbStyleObject* const styleObject = drawing->Avoir_Style(short(style - 1));
    // Two lists naming one fabric would replace its pieces twice, which undoes the first.
    std::set<short> done;
    for (short p = 0; p < styleObject->Get_Nb_LGL(); ++p) {
        if (!styleObject->A_Une_Liste_Grandeurs_Layer_Data(p))
            continue;
        short const number = styleObject->Get_Index_Tissu_L_BreakDowns(p);
        // The insertion fails for a fabric number already met, which skips the repeated list.
        // Numbers outside the fabric table are skipped as well.
        if (number <= 0 || number > drawing->Get_Nb_Tissus() || !done.insert(number).second)
            continue;
        CDbTissusObject* fabric = drawing->Avoir_Tissu(short(number - 1));
        // Taken first: a change of piece information may move pieces along the chain.
        std::vector<CDbPieceObject*> pieces;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() == style)
                pieces.push_back(piece);
        }
        for (CDbPieceObject* piece : pieces) {
            CDbPieceObject* partner = nullptr;
            bool found = false;
            for (Deux_Pieces const& pair : pairs) {
                if (pair.Premiere == piece) {
                    partner = pair.Seconde;
                    found = true;
                    break;
                }
            }
            if (found && partner != nullptr) {
                Substituer_Piece(drawing, nest, fabric, number, layers, piece, partner);
                continue;
            }
            // Reached by pieces that are in no pair, such as the copies balancing has just added:
            // they already hold the pattern's content, so only the quantity is left to settle.
            Ajuster_Qte_Piece(drawing, number, piece, &code);
            if (code != 0)
                KIV_FAIL("Unexpected error.");
        }
    }
}

// The links themselves stay in the polygon; only their pointer to the pattern link is cleared. A
// polygon without links is left alone.
void Substituer_Info_Traits_Du_Polygone_Place(CDbPolygone* polygon, CDbPieceObject const*, CDbPieceObject const*)
{
    KIV_ASSERT(polygon != nullptr);
    if (polygon->Liens == nullptr)
        return;
    for (CDbLienObject& link : polygon->Liens->getLienObjectTable()) {
        // Trait_Info is touched only for links of this kind; the others are left as they are.
        if (link.Sorte == e_Lien_Data_Simple)
            link.Trait_Info.Lien_KIV = nullptr;
    }
}

} // namespace KivSystem
