// The lists of one size of a marker piece: a size record that stores its four lists
// hands them out, an empty one has them computed from the piece's pattern through the
// style's grading nest, and a record that stores only some of them hands out nothing,
// since the lists it lacks cannot be told from the others.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"

namespace KivSystem {

namespace {

enum class Etat_Grandeur { Complete, Vide, Partielle };

Etat_Grandeur Etat_De(CDbPieceGrandeurObject const& record)
{
    int const presentes = (record.Contour != nullptr) + (record.Internes != nullptr) + (record.Liens != nullptr)
        + (record.Textes != nullptr);
    if (presentes == 4)
        return Etat_Grandeur::Complete;
    return presentes == 0 ? Etat_Grandeur::Vide : Etat_Grandeur::Partielle;
}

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
        Get_Listes_Convrties_Piece_Grandeur(*piece, nest, size, true, err, outline, second, links, texts);
        *computed = *err == 0;
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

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
        t_Gradation const* const nid = nest != nullptr ? nest : Nid_Du_Style(*drawing, *piece);
        if (nid != nullptr)
            Contour_Calcule(*piece, nid, size, err, outline);
        return;
    }
    case Etat_Grandeur::Partielle:
        return;
    }
}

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
        if (Dupliquer_Liste_De_Liens(record->Liens, links, err))
            return;
        CDbTexObjectVoidPtrIter iter(*record->Textes);
        CDbTextObject::Dupliquer_Liste_De_Textes(&iter, texts);
        return;
    }
    case Etat_Grandeur::Vide: {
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

CDbGrPolysObject* Copie_Liste_De_GrPolys_Places_Des_Layers(CDbMarkerDrawing const*, short, CDbTissusObject*, bool,
                                                           std::list<std::pair<CDbGrPolysObject*, short>>*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
