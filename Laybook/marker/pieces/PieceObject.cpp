#include "Laybook/marker/pieces/PieceObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <QCoreApplication>
#include <QString>

namespace KivSystem {

CDbPieceObject::CDbPieceObject(bool withOutline) : Groupe_Objet(true)
{
    // The marker piece's placement defaults, where the group's piece information has others.
    Piece_Info->Quantite = 0;
    Piece_Info->Pas_Rotation = 90;
    Piece_Info->Unique = true;
    Piece_Info->Rotation_Permise = true;
    Piece_Info->Symetrie_X_Permise = true;
    Piece_Info->Symetrie_Y_Permise = true;
    Piece_Info->Rotation_Fine_Permise = true;
    Piece_Info->Suivi_Du_Double = false;
    Piece_Info->Double_Sym_X = true;
    if (withOutline)
        Ajouter_Un_Gabarit_Au_Groupe(this, Nouveau_Gabarit());
}

CDbPieceObject::~CDbPieceObject()
{
    delete Piece_CutDown_Un;
    Piece_CutDown_Un = nullptr;
    delete Piece_CutDown_Deux;
    Piece_CutDown_Deux = nullptr;
    delete Blocking;
    Blocking = nullptr;
    delete Linked_Block;
    Linked_Block = nullptr;
    delete Pos_Cut_Down;
    Pos_Cut_Down = nullptr;
    Grandeurs.clearContents();
}

CDbPieceObject* CDbPieceObject::Get_Piece_Suivante() const
{
    return dynamic_cast<CDbPieceObject*>(Groupe_Suivant);
}

void CDbPiecesObjectTable::clearContents()
{
    for (CDbPieceObject* piece : *this)
        delete piece;
    clear();
}

// Copying a piece is the copy operation's own work.
CDbPieceObject::CDbPieceObject(CDbPieceObject*, bool, CDbCopie) : Groupe_Objet(true)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Liste_Pieces(CDbPieceObject** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbPieceObject* piece = *head;
        *head = piece->Get_Piece_Suivante();
        piece->Set_Piece_Suivante(nullptr);
        delete piece;
    }
}

CDbPieceObject* CDbPieceObject::Create_Piece_Vide()
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::A_Blocking_Piece()
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Get_KIV_Piece_Quantite() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_Quantite(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Piece_Simple() const
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Double_Sym_X_On() const
{
    KIV_ASSERT(Piece_Info != nullptr);
    return Piece_Info->Double_Sym_X;
}

void CDbPieceObject::Set_KIV_Piece_Simple(bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Piece_Rotation_On() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_Rotation_On(bool)
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Get_KIV_Rotation_Degre() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Rotation_Degre(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Piece_Sym_X_On() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_Sym_X_On(bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Piece_Sym_Y_On() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_Sym_Y_On(bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Piece_Rot_Fine_On() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_Rot_Fine_On(bool)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Get_KIV_Suivi_Du_Double_On() const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Suivi_Du_Double_On(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Double_Sym_X_On(bool)
{
    KIV_NOT_BUILT_YET();
}

QString CDbPieceObject::Get_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String) const
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String, QString const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Mettre_Strings_KIV_Piece_Info()
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Concatene_Piece_Info_String(QString&, bool, CDbPieceInfo::e_Piece_Info_String, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Concat_Piece_Info_String(QString&, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Traitement_Piece_Info_Modifie(CDbMarkerDrawing*, CDbTissusObject*, short, short, short, QString,
                                                   short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Valeur_Rotation_Permise(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Symetrie_X_Permise(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Symetrie_Y_Permise(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceGrandeurObject* CDbPieceObject::Get_Piece_Grandeur(short sizeIndex)
{
    if (sizeIndex < 1 || sizeIndex > Grandeurs.size())
        KIV_FAIL("Unexpected error.");
    return Grandeurs[sizeIndex - 1];
}

short CDbPieceObject::Nombre_De_Grandeurs_Authentiques_Piece()
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Trouve_Piece_Index_Grandeur(short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Get_Index_Grandeur_Originale_Poly(CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Avoir_Appellation_Poly(CDbPolygone*, CDbStyleObject*, short, QString&, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(CDbLayerGrandeursObjectTable*, short,
                                                                          QString&, QString&, short*)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::Piece_Grandeur_En_Cut_Down(short)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPieceObject::CutDown_Grandeurs_Existe_Dans_Piece(short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Get_Qte_Piece_Grandeur_Layer(short, bool, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_Qte_Piece_Grandeur_Layer(short, bool, short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Decrementer_Qte_Dans_La_Table_Data(CDbPolygone*, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(CDbMarkerDrawing*, CDbPolygone*, short, CDbTissusObject*, short,
                                                      short*, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Set_Index_Block_Fabric_Piece(short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Get_Index_Block_Et_Relation_Piece(short*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

short CDbPieceObject::Completer_Info_Piece_Marker(CDbMarkerDrawing*, short, CDbStyleObject*, t_Gradation*, short, bool,
                                                  short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPieceObject::Construct_User_Notch_Sur_Groupe(t_Gradation const*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceObject* Nouvelle_Piece_Pour_Lecture(short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

short Get_Type_Piece(CDbPieceObject*, CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

void Echanger_Pieces_Infos(CDbPieceObject*, CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

double Largeur_Piece_Maximum(CDbMarkerDrawing*)
{
    KIV_NOT_BUILT_YET();
}

void Generer_Nouvelle_Pict_Piece_Miniature(CDbPieceObject*, t_Gradation const*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
