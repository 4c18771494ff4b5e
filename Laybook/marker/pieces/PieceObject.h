#pragma once

// A marker piece: a pattern group built as a piece, with its style number, its sizes
// (authentic sizes first, cut-down sizes after), its blocking, linked-block and
// cut-down records and, for a cut-down piece, its two part pieces. The pieces of a
// fabric are chained through the group's next link; a piece's 1-based position in the
// chain is its piece index.
//
// The piece owns its two part pieces, its three records and every size record of its
// size list; never the next piece of the chain. Its placement information (quantity
// per garment, single or paired, rotation and mirror permissions) lives in the group's
// piece information.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class t_1_Based;
class t_Point2D;
class t_Point_KIV;

namespace KivSystem {

class CDbBlockingObject;
class CDbContourObject;
class CDbCutDownObject;
class CDbLayerGrandeursObjectTable;
class CDbLinkedBlockObject;
class CDbMarkerDrawing;
class CDbNewStyleObject;
class CDbPolygone;
class CDbStyleObject;
class CDbTissusObject;

class CDbPieceObject : public Groupe_Objet
{
public:
    // A group built as a piece with the marker piece's defaults; with an outline, one
    // empty outline.
    explicit CDbPieceObject(bool withOutline);
    CDbPieceObject(CDbPieceObject* source, bool withoutLists, CDbCopie mode);
    CDbPieceObject(CDbPieceObject const&) = delete;
    CDbPieceObject& operator=(CDbPieceObject const&) = delete;
    // Frees the part pieces, the three records and the size records; never the next piece.
    ~CDbPieceObject() override;

    // A piece without outline, with a new blocking record that drops its notches.
    static CDbPieceObject* Create_Piece_Vide();
    // The cut-down value of an authentic size record.
    static short Valeur_Initiale_Grandeur_CD() { return -32000; }

    // Fields.
    CDbPieceObject* Get_Piece_CutDown_Un() const { return Piece_CutDown_Un; }
    void Set_Piece_CutDown_Un(CDbPieceObject* piece) { Piece_CutDown_Un = piece; }
    CDbPieceObject* Get_Piece_CutDown_Deux() const { return Piece_CutDown_Deux; }
    void Set_Piece_CutDown_Deux(CDbPieceObject* piece) { Piece_CutDown_Deux = piece; }
    bool A_CutDown_Piece() const { return Piece_CutDown_Un != nullptr && Piece_CutDown_Deux != nullptr; }
    short Get_No_Style_Piece() const { return No_Style; }
    void Set_No_Style_Piece(short style) { No_Style = style; }
    CDbPieceGrandeurObjectsTable& Get_Liste_De_Grandeurs_Piece() { return Grandeurs; }
    // The records are shared, not copied; the old list's records are not destroyed.
    void Set_Liste_De_Grandeurs_Piece(CDbPieceGrandeurObjectsTable const& list) { Grandeurs = list; }
    short Get_Nombre_De_Grandeurs_Piece() const { return static_cast<short>(Grandeurs.size()); }
    CDbBlockingObject* Get_Valeur_Blocking_Piece() const { return Blocking; }
    void Set_Valeur_Blocking_Piece(CDbBlockingObject* blocking) { Blocking = blocking; }
    bool A_Blocking_Piece();
    CDbLinkedBlockObject* Get_Linked_Block_Piece() const { return Linked_Block; }
    void Set_Linked_Block_Piece(CDbLinkedBlockObject* block) { Linked_Block = block; }
    bool Linked_Block_In_Piece() const { return Linked_Block != nullptr; }
    CDbCutDownObject* Get_Cut_Down_Piece() const { return Pos_Cut_Down; }
    void Set_Cut_Down_Piece(CDbCutDownObject* record) { Pos_Cut_Down = record; }
    // The next group only when it is a marker piece.
    CDbPieceObject* Get_Piece_Suivante() const;
    void Set_Piece_Suivante(CDbPieceObject* piece) { Groupe_Suivant = piece; }
    bool Get_Est_Symetrique_X() const { return Est_Symetrique_X; }
    void Set_Est_Symetrique_X(bool symmetric) { Est_Symetrique_X = symmetric; }
    bool Get_Est_Symetrique_Y() const { return Est_Symetrique_Y; }
    void Set_Est_Symetrique_Y(bool symmetric) { Est_Symetrique_Y = symmetric; }
    short Get_Auto_Piece_Sym_X() const { return Auto_Sym_X; }
    void Set_Auto_Piece_Sym_X(short code) { Auto_Sym_X = code; }
    short Get_Auto_Piece_Sym_Y() const { return Auto_Sym_Y; }
    void Set_Auto_Piece_Sym_Y(short code) { Auto_Sym_Y = code; }
    short Get_Auto_Piece_Rot_180() const { return Auto_Rot_180; }
    void Set_Auto_Piece_Rot_180(short code) { Auto_Rot_180 = code; }
    bool Get_Auto_Piece_Rot_90() const { return Auto_Rot_90; }
    void Set_Auto_Piece_Rot_90(bool allowed) { Auto_Rot_90 = allowed; }
    Rect_Reel Get_Aire_Recuperable_Profile() const { return Aire_Recuperable; }
    void Set_Aire_Recuperable_Profile(Rect_Reel rect) { Aire_Recuperable = rect; }
    Rect_Reel Get_DIstance_Max_Creux() const { return Distance_Max_Creux; }
    void Set_DIstance_Max_Creux(Rect_Reel rect) { Distance_Max_Creux = rect; }
    RGBColor Get_Couleur_Piece() const;
    void Set_Couleur_Piece(RGBColor colour);
    bool A_Gabarit_Unique(Gabarit_Objet** outline);

    // Piece information; AssertionError when the group has none.
    short Get_KIV_Piece_Quantite() const;
    void Set_KIV_Piece_Quantite(short quantity);
    bool Get_KIV_Piece_Simple() const;
    void Set_KIV_Piece_Simple(bool single);
    bool Get_KIV_Piece_Rotation_On() const;
    void Set_KIV_Piece_Rotation_On(bool allowed);
    short Get_KIV_Rotation_Degre() const;
    void Set_KIV_Rotation_Degre(short step);
    bool Get_KIV_Piece_Sym_X_On() const;
    void Set_KIV_Piece_Sym_X_On(bool allowed);
    bool Get_KIV_Piece_Sym_Y_On() const;
    void Set_KIV_Piece_Sym_Y_On(bool allowed);
    bool Get_KIV_Piece_Rot_Fine_On() const;
    void Set_KIV_Piece_Rot_Fine_On(bool allowed);
    bool Get_KIV_Suivi_Du_Double_On() const;
    void Set_KIV_Suivi_Du_Double_On(bool follow);
    bool Get_KIV_Double_Sym_X_On() const;
    void Set_KIV_Double_Sym_X_On(bool symmetric);
    QString Get_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String kind) const;
    void Set_KIV_Piece_String(CDbPieceInfo::e_Piece_Info_String kind, QString const& text);
    void Mettre_Strings_KIV_Piece_Info();
    void updatePieceInfoContent(QStringList lines);
    void Concatene_Piece_Info_String(QString& text, bool show, CDbPieceInfo::e_Piece_Info_String kind, bool newLine);
    void Concat_Piece_Info_String(QString& text, bool newLine);
    void Traitement_Piece_Info_Modifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber,
                                       short layer, short piece, QString fabricName, short quantity, bool single,
                                       short* code);
    bool Est_Valide_Piece_Change_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, QString name, short* err);

    // Rotation and mirror permissions.
    short Valeur_Rotation_Permise(CDbTissusObject* fabric);
    bool Symetrie_X_Permise(CDbTissusObject* fabric);
    bool Symetrie_Y_Permise(CDbTissusObject* fabric);
    double Valeur_Rotation_Fine_Permise();
    double Get_Rotation_Selon_Sens(CDbTissusObject* fabric, t_1_Based layer, bool keepUpright,
                                   t_1_Based const& sizeIndex, short garment);

    // Sizes; size indexes are 1-based.
    // FatalError "Unexpected error." outside 1 to the count.
    CDbPieceGrandeurObject* Get_Piece_Grandeur(short sizeIndex);
    short Nombre_De_Grandeurs_Authentiques_Piece();
    // 3007 and 0 when none matches.
    short Trouve_Piece_Index_Grandeur(short sizeNumber, short cutDownValue, short* error);
    void Get_Index_Grandeur_Originale_Poly(CDbPolygone* polygon, short* sizeIndex);
    void Avoir_Appellation_Poly(CDbPolygone* polygon, CDbStyleObject* style, short fabricNumber, QString& name,
                                short* error);
    void Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(CDbLayerGrandeursObjectTable* list, short sizeIndex,
                                                              QString& sizeText, QString& nameText, short* error);
    void Calcul_Info_Sizes_Groupes_Selectionnes(t_Gradation const* grading, short sizeIndex, short selectedCount,
                                                short kind, double* first, double* second);
    bool Piece_Grandeur_En_Cut_Down(short sizeIndex);
    bool CutDown_Grandeurs_Existe_Dans_Piece(short* error);

    // Quantities per layer and hand; layers are 1-based.
    short Get_Qte_Piece_Grandeur_Layer(short sizeIndex, bool rightHand, short layer);
    void Set_Qte_Piece_Grandeur_Layer(short sizeIndex, bool rightHand, short layer, short quantity);
    void Decrementer_Qte_Dans_La_Table_Data(CDbPolygone* polygon, short layer);
    // delta -1 puts the polygon on the layer, +1 takes it off; a paired polygon counts in
    // both hands unless ownHandOnly.
    static void Modifier_Poly_Dans_La_Table_Data(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short layer,
                                                 CDbTissusObject* fabric, short delta, short* error,
                                                 bool ownHandOnly = false);
    void Reserver_Index_Bundle_Table_Si_Disponible(short layer, short sizeIndex, bool rightHand, bool both, short code,
                                                   short* index);

    // Cut-down, blocking and blocks.
    bool Cut_Down_Valide_Pieces_Charte(CDbPieceObject* other, short* error);
    // Null, with nothing changed, when the piece has no blocking record.
    CDbBlockingObject* Mettre_Piece_En_Blocking(bool keepNotches, short kind, bool uniform, double m1, double m2,
                                                double m3, double m4);
    void Set_Index_Block_Fabric_Piece(short block, short relation, short* error);
    void Get_Index_Block_Et_Relation_Piece(short* error, short* relation, short* block);
    bool Est_Piece_Esclave_Desactive_Dans_Ce_Layer(short layer, short* error);

    // Grading, completion and pattern content.
    void Adapter_Piece_Au_Nouveau_Nid(t_Gradation* oldNest, t_Gradation* newNest);
    // 0 on success.
    short Completer_Info_Piece_Marker(CDbMarkerDrawing* drawing, short fabricNumber, CDbStyleObject* style,
                                      t_Gradation* nest, short styleNumber, bool flag, short* err);
    static CDbPieceObject* Creation_Piece_Marker_De_Marker(CDbMarkerDrawing* drawing, short fabricNumber,
                                                           CDbStyleObject* style, CDbNewStyleObject* description,
                                                           short styleNumber, CDbPieceObject* model, short* err);
    // Builds the user notches the pattern file left as marks on contour points; the
    // body is with the marker update (update/Crans_Utilisateur.cpp).
    void Construct_User_Notch_Sur_Groupe(t_Gradation const* nest);
    // Turns the pattern content the other way up.
    void Inverser_KIV_Piece();

    // Owned.
    CDbPieceObject* Piece_CutDown_Un = nullptr;
    CDbPieceObject* Piece_CutDown_Deux = nullptr;
    short No_Style = 0;
    CDbPieceGrandeurObjectsTable Grandeurs;
    CDbBlockingObject* Blocking = nullptr;
    CDbLinkedBlockObject* Linked_Block = nullptr;
    CDbCutDownObject* Pos_Cut_Down = nullptr;
    // Run-time data of the estimating program and hole filling; not stored.
    Rect_Reel Aire_Recuperable;
    Rect_Reel Distance_Max_Creux;
    bool Est_Symetrique_X = false;
    bool Est_Symetrique_Y = false;
    short Auto_Sym_X = 0;
    short Auto_Sym_Y = 0;
    short Auto_Rot_180 = 0;
    bool Auto_Rot_90 = false;
};

// A piece ready for the marker file reader; 3002 for a size count below 1.
CDbPieceObject* Nouvelle_Piece_Pour_Lecture(short layerCount, short sizeCount, bool withOutline, short* err);
// The kind value of the piece's style; FatalError "Unexpected error." for null arguments.
short Get_Type_Piece(CDbPieceObject* piece, CDbMarkerDrawing* drawing);
void Detruire_Liste_Pieces(CDbPieceObject** head);
// A temporary piece whose size records belong to another piece.
void Detruire_Piece_Tempo(CDbPieceObject** handle);
void Met_Info_Dans_String(CDbPieceObject* piece, CDbTissusObject* fabric, QVector<short> const& pieceIndexes,
                          CDbPieceInfo::e_Piece_Info_String kind);
void Echanger_Pieces_Infos(CDbPieceObject* a, CDbPieceObject* b, short* err);
bool Le_Cote_Gauche_Symetrie_X(CDbPieceObject* piece);
void Adapter_Vecteur_Au_Nouveau_Nid(t_Point_KIV* point, t_Gradation const* oldNest, t_Gradation* newNest);

// Pieces held for a while; clearContents destroys them.
class CDbPiecesObjectTable : public QVector<CDbPieceObject*>
{
public:
    void clearContents();
};

// Measures and completion of the pieces of a fabric.
void Creer_et_Dessiner_UnePiece(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short sizeIndex,
                                t_Point2D const& position, bool keepAsStored, CDbContourObject** out, short* err);
// The widest piece of the current fabric.
double Largeur_Piece_Maximum(CDbMarkerDrawing* drawing);
void Generer_Nouvelle_Pict_Piece_Miniature(CDbPieceObject* piece, t_Gradation const* nest, bool flag, short* err);

} // namespace KivSystem
