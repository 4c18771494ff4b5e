#include "Laybook/commands/CopyPasteCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/commands/CopyPasteCommand_p.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

namespace KivSystem {

namespace {

// Every polygon of the chain of groups, then, when it has one, its paired polygon.
template <class F>
void Pour_Chaque_Poly_Et_Paire(CDbGrPolysObject* groups, F&& visit)
{
    for (CDbGrPolysObject* group = groups; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            if (!visit(polygon))
                return;
            if (polygon->Poly_Cut_Down != nullptr && !visit(polygon->Poly_Cut_Down))
                return;
        }
    }
}

} // namespace

CopyPasteCommand::CopyPasteCommand(boost::shared_ptr<Document> document) : Doc(document) {}

CopyPasteCommand::~CopyPasteCommand()
{
    Doc.reset();
}

t_Iter_Liste_Textes_Private_Scrap::~t_Iter_Liste_Textes_Private_Scrap() = default;

void CopyPasteCommand::Copy(boost::shared_ptr<Document>)
{
    KIV_NOT_BUILT_YET();
}

void CopyPasteCommand::Cut(boost::shared_ptr<Document>)
{
    KIV_NOT_BUILT_YET();
}

void CopyPasteCommand::Paste(boost::shared_ptr<Document>, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Construit_Liste_Index_Pieces(CDbGrPolysObject* groups, QVector<short>* pieces)
{
    KIV_ASSERT(pieces != nullptr);
    Pour_Chaque_Poly_Et_Paire(groups, [pieces](CDbPolygone* polygon) {
        if (!pieces->contains(polygon->Index_Piece))
            pieces->append(polygon->Index_Piece);
        return true;
    });
}

void Construit_Liste_Index_Styles(CDbTissusObject* fabric, QVector<short> const& pieces, QVector<short>* styles,
                                  short* err)
{
    KIV_ASSERT(fabric != nullptr && styles != nullptr && err != nullptr);
    *err = 0;
    for (short index : pieces) {
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(index, err);
        if (*err != 0)
            return;
        if (piece == nullptr) {
            *err = kErreurIntrouvable;
            return;
        }
        if (!styles->contains(piece->Get_No_Style_Piece()))
            styles->append(piece->Get_No_Style_Piece());
    }
}

void Ajoute_Quantites_Dans_Layer_Destin(CDbMarkerDrawing* drawing, short fabricIndex, short destLayer,
                                        short srcLayer, short style, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    if (fabricIndex < 1 || fabricIndex > drawing->Get_Nb_Tissus()) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(fabricIndex - 1));
    short code = 0;
    CDbLayerGrandeursObjectTable* const list =
        drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), fabricIndex, &code);
    if (code != 0 || list == nullptr || fabric == nullptr) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    t_0_Based const dest(static_cast<short>(destLayer - 1));
    t_0_Based const src(static_cast<short>(srcLayer - 1));
    for (short i = 1; i <= list->Get_Nb_Grandeurs_Style(); ++i) {
        t_0_Based const size(static_cast<short>(i - 1));
        short const added = list->Get_Qte_BreakDown_Grandeur_Layer(size, src);
        list->Set_Qte_BreakDown_Grandeur_Layer(
            size, dest, static_cast<short>(list->Get_Qte_BreakDown_Grandeur_Layer(size, dest) + added));
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() == style)
                Ajouter_Qte(piece, i, destLayer, static_cast<short>(piece->Get_KIV_Piece_Quantite() * added));
        }
    }
}

void Ajuster_Index_Grandeur_Table(CDbMarkerDrawing* drawing, short layer, CDbGrPolysObject* groups, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    Pour_Chaque_Poly_Et_Paire(groups, [drawing, layer, err](CDbPolygone* polygon) {
        short const index = Trouver_Index_Grandeur_Display(drawing, layer, polygon, layer, err);
        if (*err != 0)
            return false;
        polygon->Index_Grandeur_Display = index;
        return true;
    });
}

bool Ind_Grand_De_Style_Existe_Dans_Copie(CDbTissusObject* fabric, CDbGrPolysObject* groups, short style,
                                          short sizeIndex, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    for (CDbGrPolysObject* group = groups; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            bool const size = polygon->Index_Grandeur == sizeIndex
                              || (polygon->Poly_Cut_Down != nullptr
                                  && polygon->Poly_Cut_Down->Index_Grandeur == sizeIndex);
            if (!size)
                continue;
            CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
            if (*err != 0)
                return false;
            if (piece != nullptr && piece->Get_No_Style_Piece() == style)
                return true;
        }
    }
    return false;
}

void Edit_copy_Refresh(boost::shared_ptr<Document>)
{
    KIV_NOT_BUILT_YET();
}

void Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(boost::shared_ptr<Document>, short, CDbTissusObject*, short,
                                                        bool, short*, QList<CDbMarkerObject*>*)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Inserer_GrPolys_Copie_Dans_Layer_Tissu(boost::shared_ptr<Document>, short, short, bool,
                                                             CDbGrPolysObject*, CDbLineTableObject&,
                                                             t_NIntListe_Indicee<void*>*, double, CDbMarkPointObject*,
                                                             bool, bool, short*, QList<CDbMarkerObject*>*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Clear_Selection_Tissus_Refresh(short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
