// The lists of one size of a marker piece: a size record that stores its four lists
// hands them out, an empty one has them computed from the piece's pattern through the
// style's grading nest, and a record that stores only some of them hands out nothing,
// since the lists it lacks cannot be told from the others. The layer copy lays the
// placed groups of every layer of a fabric end to end, so that a multi-layer marker
// prints, plots and cuts as one long marker.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"

namespace KivSystem {

namespace {

enum class Etat_Grandeur { Complete, Vide, Partielle };

// An allocated list counts as present even when it holds no element, since just the pointers are
// tested.
Etat_Grandeur Etat_De(CDbPieceGrandeurObject const& record)
{
    // Each comparison adds 0 or 1: a record with an outline and links but no internal lines and no
    // texts gives 2, which is neither 4 nor 0 and so makes it Partielle.
    int const presentes = (record.Contour != nullptr) + (record.Internes != nullptr) + (record.Liens != nullptr)
        + (record.Textes != nullptr);
    if (presentes == 4)
        return Etat_Grandeur::Complete;
    return presentes == 0 ? Etat_Grandeur::Vide : Etat_Grandeur::Partielle;
}

// Style numbers start at 1 and Avoir_Style takes a position, so style 3 reads position 2. A number
// outside the style table makes Avoir_Style throw, so a null result means that the style exists
// but has no nest.
t_Gradation* Nid_Du_Style(CDbMarkerDrawing const& drawing, CDbPieceObject const& piece)
{
    return drawing.Avoir_Style(static_cast<short>(piece.Get_No_Style_Piece() - 1))->Get_Grading_Style();
}

// The outline alone, computed from the piece's first pattern template.
void Contour_Calcule(CDbPieceObject& piece, t_Gradation const* nest, short size, short* err,
                     CDbVecteursObjectTable** outline)
{
    *outline = nullptr;
    *outline = Contour_Piece_Grandeur_Du_Gabarit(piece.Gabarit_Piece(), nest, size, err);
}

} // namespace

// The flag tells the caller which kind of list it holds: false with an outline means the record's
// own table, which must not be freed, and true means a table made by this call. Without a nest, or
// with a partial record, the error stays 0 and the outline pointer is not written, so the caller
// has to set it to null beforehand to recognise that case.
void CDbMarkerDrawing::Get_Liste_Contour_Piece_Grandeur(CDbPieceObject* piece, short size, short* err,
                                                        CDbVecteursObjectTable** outline, bool* computed)
{
    KIV_ASSERT(piece != nullptr && err != nullptr && outline != nullptr && computed != nullptr);
    *err = 0;
    *computed = false;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
    switch (Etat_De(*record)) {
    case Etat_Grandeur::Complete:
        *outline = record->Contour;
        return;
    case Etat_Grandeur::Vide: {
        t_Gradation const* const nest = Nid_Du_Style(*this, *piece);
        if (nest == nullptr)
            return;
        Contour_Calcule(*piece, nest, size, err, outline);
        *computed = *err == 0;
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

// Does for the four lists what Get_Liste_Contour_Piece_Grandeur does for the outline, with the
// same meaning of the flag. The lists come together from one source: stored ones are never mixed
// with computed ones. A style without nest and a partial record both return with error 0 and the
// four outputs as the caller left them.
void Get_Listes_Piece_Grandeur(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short size, short* err,
                               CDbVecteursObjectTable** outline, CDbVecteursObjectTable** second,
                               CDbLiensObjectTable** links, t_NIntListe_Indicee<void*>** texts, bool* computed)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && err != nullptr && computed != nullptr);
    KIV_ASSERT(outline != nullptr && second != nullptr && links != nullptr && texts != nullptr);
    *err = 0;
    *computed = false;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
    switch (Etat_De(*record)) {
    case Etat_Grandeur::Complete:
        *outline = record->Contour;
        *second = record->Internes;
        *links = record->Liens;
        *texts = record->Textes;
        return;
    case Etat_Grandeur::Vide: {
        t_Gradation const* const nest = Nid_Du_Style(*drawing, *piece);
        if (nest == nullptr)
            return;
        *outline = nullptr;
        *second = nullptr;
        *links = nullptr;
        *texts = nullptr;
        // The outputs are cleared just above, after the nest test, so the conversion starts from
        // null pointers and not from what the caller passed in.
        Get_Listes_Convrties_Piece_Grandeur(*piece, nest, size, true, err, outline, second, links, texts);
        *computed = *err == 0;
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

// Gives an outline that is separate from the record in both cases, duplicated or computed, so no
// flag is needed to tell them apart. The nest is optional: null means the nest of the piece's
// style. When no nest is found, or the record is partial, the output is not written and the error
// stays 0.
void Get_Copie_Liste_Contour_Piece_Grandeur(CDbMarkerDrawing* drawing, t_Gradation* nest, CDbPieceObject* piece,
                                            short size, short* err, CDbVecteursObjectTable** outline)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && err != nullptr && outline != nullptr);
    *err = 0;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
    switch (Etat_De(*record)) {
    case Etat_Grandeur::Complete:
        Dupliquer_Liste_Vect(record->Contour, outline);
        return;
    case Etat_Grandeur::Vide: {
        // The style is looked up just when no nest was given, so a caller that brings its own does
        // not depend on the piece's style number being in the drawing's table.
        t_Gradation const* const nid = nest != nullptr ? nest : Nid_Du_Style(*drawing, *piece);
        if (nid != nullptr)
            Contour_Calcule(*piece, nid, size, err, outline);
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

// Copies the four stored lists, or computes them when the record is empty, so that the caller can
// change the result without touching the record. As in the other getters, a partial record or a
// missing nest leaves the outputs unwritten with error 0.
void CDbMarkerDrawing::Get_Copies_Listes_Piece_Grandeur(CDbPieceObject* piece, short size, short* err,
                                                        CDbVecteursObjectTable** outline,
                                                        CDbVecteursObjectTable** second, CDbLiensObjectTable** links,
                                                        t_NIntListe_Indicee<void*>** texts)
{
    KIV_ASSERT(piece != nullptr && err != nullptr);
    KIV_ASSERT(outline != nullptr && second != nullptr && links != nullptr && texts != nullptr);
    *err = 0;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
    switch (Etat_De(*record)) {
    case Etat_Grandeur::Complete: {
        Dupliquer_Liste_Vect(record->Contour, outline);
        Dupliquer_Liste_Vect(record->Internes, second);
        // A true result means that the links could not be copied. The function then stops before
        // the texts, with the outline and internal copies already handed out, so a caller that
        // sees the error still has those two to deal with.
        if (Dupliquer_Liste_De_Liens(record->Liens, links, err))
            return;
        CDbTexObjectVoidPtrIter iter(*record->Textes);
        CDbTextObject::Dupliquer_Liste_De_Textes(&iter, texts);
        return;
    }
    case Etat_Grandeur::Vide: {
        // Kept non-const, unlike in the other getters, because rebuilding the pattern objects
        // takes a nest it may change.
        t_Gradation* const nest = Nid_Du_Style(*this, *piece);
        if (nest == nullptr)
            return;
        *outline = nullptr;
        *second = nullptr;
        *links = nullptr;
        *texts = nullptr;
        // The pattern objects are rebuilt first: the lists are read from them.
        Gr_Refait_Les_Objets(piece, true, nest);
        Get_Listes_Convrties_Piece_Grandeur(*piece, nest, size, true, err, outline, second, links, texts);
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

// Walks the ranks from 1 up, copies the groups of the asked section and links the copies into one
// new chain, whose head is returned. The fabric's own groups stay where they are. Null with error
// 0 means that no layer had a group of that section. With a placed list, each copy is also
// recorded with the layer it came from, which the joined chain no longer shows.
CDbGrPolysObject* Copie_Liste_De_GrPolys_Places_Des_Layers(CDbMarkerDrawing const* drawing, short section,
                                                           CDbTissusObject* fabric, bool forCutting,
                                                           std::list<std::pair<CDbGrPolysObject*, short>>* placed,
                                                           short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && err != nullptr);
    *err = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return nullptr;
    if (fabric->Layers == nullptr || fabric->Layers->size() != count) {
        *err = kErreurNombreDeLayers;
        return nullptr;
    }
    // The table copy shares the drawing's layer objects: only their ranks are read.
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    // Start of the current layer in the joined marker; just its x moves. With the origin at 0, a
    // gap of 10 and occupied lengths of 300 and 200, the first three layers start at 0, 310 and
    // 520.
    CDbMarkPointObject offset = CDbMarkerShareGlobales::instance()->getOriginePoint();
    CDbGrPolysObject* first = nullptr;
    CDbGrPolysObject* last = nullptr;
    for (short rank = 1; rank <= count; ++rank) {
        // Ranks give the order along the marker, not layer numbers: if layer 3 has rank 1, its
        // groups come first. A rank that no layer holds gives 0 and takes no room.
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        CDbGrPolysObject* const chain = forCutting ? fabric->Get_Groupes_A_Dessiner(layer, true)
                                                   : fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer));
        // A layer without any group is left before the offset moves, so it adds neither length nor
        // gap.
        if (chain == nullptr)
            continue;
        for (CDbGrPolysObject* group = chain; group != nullptr; group = group->Suivant) {
            if (group->getWorkSection() != section)
                continue;
            CDbGrPolysObject* copy = nullptr;
            if (forCutting) {
                copy = Copie_GrPolys_A_Decouper(group, true, err);
                // The copies linked so far are returned along with the error, so the caller can
                // still reach and free them.
                if (*err != 0)
                    return first;
            } else {
                copy = static_cast<CDbGrPolysObject*>(group->clone(true));
            }
            short kind = 0;
            short relation = 0;
            short index = 0;
            // The blocking data are read from the source group and set on the copy by hand,
            // whichever of the two ways made the copy.
            group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
            copy->Set_Index_Et_Relation_Type_Blocking(kind, relation, index);
            copy->Translate_GrPolys(fabric, layer, offset);
            // Both links are set anew, so the copy belongs to the new chain and not to the one its
            // source is in.
            copy->Precedent = last;
            copy->Suivant = nullptr;
            if (last != nullptr)
                last->Suivant = copy;
            else
                first = copy;
            last = copy;
            if (placed != nullptr)
                placed->emplace_back(copy, layer);
        }
        // Done even when no group of the layer was in the asked section, so that the copies of
        // section 1 and of section 2, made by separate calls, line up layer for layer.
        offset.x += fabric->Get_Longueur_Occupee_Layer(layer)
            + static_cast<double>(Pref_Plot_Options_Marker().Get_Espace_Entre_Layers());
    }
    return first;
}

} // namespace KivSystem
