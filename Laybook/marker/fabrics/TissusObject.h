#pragma once

// A fabric of a marker: its name and description, its chain of marker pieces (in
// decreasing area of their first size; a piece's 1-based position is its piece index),
// one fabric layer per document layer, its fold, gaps, stripe and check repeat
// ("swatch"), splice marks, notch conversion table, orientation table and fabric
// style table; and the table of a drawing's fabrics.
//
// A fabric is made by Nouveau_Tissus and ended by Detruire_Tissus; it owns its piece
// chain, layers and tables. A fabric with no piece is hybrid: its polygons refer to no
// marker piece.
//
// Fold mode: 0 laid flat; 1 folded on the near edge (y = 0), 2 on the far edge
// (y = layer width), 3 tubular. Errors through short*: 3002 bad index or count,
// 3007 not found, 3014 empty name, 3015 no fabric or style 0, 3016 no piece, 3023 no
// polygon.

#include "Laybook/marker/settings/ScaleObject.h"

#include <QList>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <cstdint>

class QDataStream;
class Rect_Reel;
class t_1_Based;
class t_Gradation;
class t_Notch_Table_Conversion;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbCutDownObject;
class CDbCutInfoObject;
class CDbGrPolysObject;
class CDbLayerTissuObjectsTable;
class CDbLiensPiecesTableObject;
class CDbLinkedBlockObject;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbMarkPointObject;
class CDbMarquesRepriseObject;
class CDbPieceObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbSensStylesDuTissuObject;
class CDbStyleObject;
class CDbStyleObjectTable;
class CDbTissuStylesObjectTable;
struct CDbTablePiecesTissu;
class CDbTablePorteursLiens;
class CDbLienDeuxPiecesObject;
class Document;

class CDbTissusObject
{
public:
    // Only Nouveau_Tissus makes a fabric: the fields below are its defaults.
    CDbTissusObject() = default;
    CDbTissusObject(CDbTissusObject const&) = delete;
    CDbTissusObject& operator=(CDbTissusObject const&) = delete;
    // Frees everything the fabric owns, whatever state it is in.
    ~CDbTissusObject();

    // Fields.
    QString Get_Nom() const { return Nom; }
    // Characters that are not printable are dropped.
    void setTissusName(QString name);
    QString Get_Description() const { return Description; }
    void setTissusDescription(QString description) { Description = description; }
    void setPlotCopies(unsigned long copies) { Copies_Trace = static_cast<std::uint32_t>(copies); }
    double Get_Gap_En_X_Dans_Tissu() const { return Gap_X; }
    double Get_Gap_En_Y_Dans_Tissu() const { return Gap_Y; }
    bool Est_Tissu_Hybride() const { return Premiere_Piece == nullptr; }
    bool Val_Style_actif_Dans_Sens_Du_Style(bool active) const { return active; }

    // Fabric-wide permissions.
    short Valeur_Rotation_Permise();
    double Valeur_Rotation_Fine_Permise();
    bool Symetrie_X_Permise();
    bool Symetrie_Y_Permise();
    bool Le_Poly_Gauche_Symetrie_X(CDbPolygone* polygon, short* error);
    void Info_Piece_Auto(bool rotationOn, bool flipXOn, bool flipYOn, short rotationStep);

    // Notch conversion.
    bool Existe_Conversion_Notches() const;
    void Set_Liste_Notches_Converties(t_Notch_Table_Conversion const& table);
    void Annule_Notches_Converties();
    // A copy of the fabric's table, or the default table.
    t_Notch_Table_Conversion Avoir_Table_Conversion() const;
    void writeTableNotch(QDataStream& stream, short version) const;
    void readTableNotch(QDataStream& stream, short version);
    static void skipTableNotch(QDataStream& stream, short version);

    // The piece chain.
    short Compte_Nb_De_Pieces_Du_Tissus() const;
    short Retourne_Index_Piece_Dans_Tissu(CDbPieceObject* piece, short* error);
    // From the table of the chain while an index is open on the fabric
    // (IndexPiecesTissu.h), else by walking the chain.
    CDbPieceObject* Trouve_Piece_Selon_Index(short index, short* error);
    // The table an open index keeps of the chain, or null.
    CDbTablePiecesTissu const* Table_Pieces() const { return Table_Ouverte; }
    // Closes the fabric's own table: the lookups walk the chain again.
    void Fermer_Table_Pieces();
    // Before the chain changes or is freed: closes every table kept over it, the
    // fabric's own and the drawing's table of link holders once it followed this
    // chain (IndexPorteursLiens.h), so that none answers from a piece moved or freed.
    void Fermer_Tables_Chaine();
    // From the table too while an index is open.
    CDbPieceObject* Premiere_Piece_Style_Tissu(short style, short* error);
    bool Tissu_Implique_par_Style(short style);

    // Cut-down queries.
    bool A_CutDown_Piece_Existe_Dans_Style_Tissu(short style, short* error);
    bool Pos_Cut_Down_Grandeur_Existe(short style, short size, short cutDownValue, short* error,
                                      CDbCutDownObject** cutDown);
    bool Poly_De_Grandeur_CutDown(CDbPolygone* polygon, short* error);
    bool Poly_De_Grandeur_CutDown_Inseparable(CDbPolygone* polygon, short* error);
    bool Poly_De_Piece_CutDown_Charte(CDbPolygone* polygon, short* error);
    void Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(CDbPolygone* polygon, short* error, bool* ofSize, bool* ofPiece,
                                                CDbCutDownObject** record);
    // Lays the second polygon against the first and makes the couple.
    void Cut_Down_Polys(short layer, CDbPolygone* first, CDbPolygone* second, short modeX, double offsetX, short modeY,
                        double offsetY, bool* beyond, short* err, CDbMarkPointObject* move);
    // From the waiting list of its piece size and side.
    void Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(CDbPolygone* polygon, short* err);
    // The two placement lists of every size of every piece, for one placement pass.
    void Allocation_Listes_De_Polys_Pieces_Grandeurs();
    void Desallocation_Listes_De_Polys_Pieces_Grandeurs();

    // Per-layer data; layers are 1-based.
    void Set_Liste_Groupes_A_Placer(t_1_Based layer, CDbGrPolysObject* first);
    CDbGrPolysObject* Get_Liste_Groupes_A_Placer(t_1_Based layer);
    CDbGrPolysObject* Get_Groupes_A_Dessiner(short layer, bool cutView);
    CDbGrPolysObject* Premier_GrPolys_Layer(short layer);
    CDbGrPolysObject* Premier_GrPolys_Layer_En_Cut_View(short layer);
    CDbGrPolysObject* GrPolys_Suivant_Layer(short layer, short* error);
    CDbGrPolysObject* GrPolys_Selectionne_Layer(short layer);
    CDbGrPolysObject* GrPolys_Selectionne_Suivant_Layer(short layer, short* error);
    CDbGrPolysObject* GrPolys_Selectionne_CD(short layer);
    void Pop_Groupe_From_Layer(short layer, CDbGrPolysObject** group);
    void Mettre_Groupe_Premier_Du_Layer(short layer, CDbGrPolysObject* group);
    void Set_Lignes_Verticales(t_1_Based layer, CDbLineTableObject* lines);
    CDbLineTableObject* Get_Lignes_Verticales(t_1_Based layer) const;
    void Set_Lignes_Horizontales(t_1_Based layer, CDbLineTableObject* lines);
    CDbLineTableObject* Get_Lignes_Horizontales(t_1_Based layer) const;
    bool Au_Moins_Une_Ligne_Verticale(short layer) const;
    bool Au_Moins_Une_Ligne_Horizontale(short layer) const;
    bool Au_Moins_Une_Ligne(short layer) const;
    // The layer's 0-based position.
    bool A_Une_Liste_Text_Layer(short position) const;
    void Traiter_Keep_Internal_Modifie_Layer(CDbMarkerDrawing* drawing, short layer, short* error);

    // Widths, lengths and areas.
    // FatalError "Invalid layer." outside 1 to the layer count.
    double Get_Largeur_Layer_Tissu(short layer);
    void Set_Largeur_Layer_Tissu(short layer, double width);
    double Get_Min_Largeur_Layer_Tissu();
    double Get_Max_Largeur_Layer_Tissu();
    void Set_Longueur_Occupee_Layer(short layer, double length);
    double Get_Longueur_Occupee_Layer(short layer);
    void Set_Longueur_Occupee_Stand_By(short layer, double length);
    double Get_Longueur_Occupee_Stand_By(short layer);
    double Get_Longueur_Occupee_Selon_Section(short layer, short section);
    // The occupied and the stand-by lengths, each the furthest right edge of its
    // section's groups.
    void Recalculer_Longueur_Du_Layer(short layer, short* error);
    double Recalculer_Longueur_Du_Layer_Stand_By(short layer);
    void Recalculer_Aire_GrPolys_Place(short layer, CDbGrPolysObject* group);
    void Calculer_Aire_Place_Dans_Layer(short layer);
    // Percent; a folded fabric counts its surface twice.
    double Retourne_Facteur_Efficacite_Placement(double width, double length, double area) const;
    void Calculer_Les_Valeurs_A_Afficher_Dans_Un_Layer(short layer, short* error, short* garments, short* toPlace,
                                                       short* placed, double* length, double* area);
    double Get_Gap_Max_Dans_Tissu();
    double Get_Gap_X_Sur_Le_Bord_Du_Tissu();
    double Get_Gap_Y_Sur_Le_Bord_Du_Tissu();
    bool Un_Gap_Existe_Dans_Tissu();

    // Editing checks and layer operations of placed groups.
    // True when the group may not be folded or unfolded.
    bool Est_InValide_Selection_Fold(CDbGrPolysObject* group, short* error, CDbPolygone** first);
    // True, with a warning, when the group may not be blocked.
    bool Est_InValide_Selection_Blocking(CDbGrPolysObject* group);
    bool Est_Valide_Selection_Decoupe(CDbGrPolysObject* group, bool horizontal, short* error);
    bool Est_Valide_Cut_Down(short layer, CDbGrPolysObject* other, short* error);
    bool Un_Poly_Selectionne_En_Cut_View(short layer, CDbGrPolysObject** group, bool* exactlyOne);
    CDbGrPolysObject* Retourner_GrPolys_Par_Rang_Cut_donne(short layer, short rank);
    void Remonter_GrPolys_Selection(CDbMarkerDrawing* drawing, short displayedLayer, short layer, bool redraw,
                                    bool cleanUp, short* err);
    // Pasted copies into the layer, which owns them from then on; what a failure leaves
    // outside is freed. Pushes "Paste", or hands the inserted objects back instead.
    void Inserer_GrPolys_Copie_Dans_Layer_Tissu(boost::shared_ptr<Document> document, short section, short layer,
                                               bool rebuildBundles, CDbGrPolysObject* groups,
                                               CDbLineTableObject& lines, t_NIntListe_Indicee<void*>* texts,
                                               double gap, CDbMarkPointObject* offset, bool keepQuantities,
                                               bool markCopies, short* err,
                                               QList<CDbMarkerObject*>* handedBack = nullptr);
    bool Est_Link_Existe_Entre_Polygones(CDbPolygone* a, CDbPolygone* b, CDbLiensPiecesTableObject* links,
                                         CDbMarkPointObject* pointA, CDbMarkPointObject* pointB,
                                         CDbLienDeuxPiecesObject* link);
    void Get_Les_Liens_Poly_Dans_Tissu(CDbMarkerDrawing* drawing, short section, short layer, CDbPolygone* polygon,
                                       QList<int>& links, CDbPolygoneTable* partners, short* err);

    // The cut direction and velocity that the selected groups of a layer share, read
    // from and written to their first polygons; the bodies sit with the marker update
    // (update/PieceReplacement.cpp). Retourner: the record becomes a copy with rank 0
    // and start 0 whose rank is -1 when a clockwise flag differs from the record's and
    // whose velocity is -1 when a velocity differs; AssertionError for a null record.
    // Set: each first polygon takes the clockwise flag unless the rank is -1 and the
    // velocity unless it is -1. 3048 for a layer outside the fabric.
    void Retourner_Data_Cut_Info_GrPolys_Selections(short layer, CDbCutInfoObject* info, short* err);
    void Set_Data_Cut_Info_GrPolys_Selections(short layer, CDbCutInfoObject info, short* err);

    // 1: fields as Nouveau_Tissus sets them.
    QString Nom;
    QString Description;
    std::uint32_t Copies_Trace = 0;
    // Owned.
    t_Notch_Table_Conversion* Table_Conversion_Notches = nullptr;
    // The width shared by all layers, or -1 when they differ.
    double Code_Largeur = 0.0;
    CDbScaleObject Scale;
    // Owned, with every piece of the chain.
    CDbPieceObject* Premiere_Piece = nullptr;
    signed char Mode_Pli = 0;
    // Folded pieces keep their internal lines, links and texts.
    bool Garder_Internes = false;
    bool Second_Flag_Pli = false;
    // Fine moves of groups: 1 and 2 along x, 3 and 4 along y; not stored.
    short Direction_Deplacement_Fin = 0;
    double Offset_Deplacement_Fin = 0.0;
    // Owned: one fabric layer per document layer.
    CDbLayerTissuObjectsTable* Layers = nullptr;
    // One-way fabric: it owns an orientation table.
    bool Sens_Unique = false;
    // 0 none; 1 to 3 which splice marks are computed.
    short Mode_Marques_Reprise = 0;
    bool Marques_Reprise_Valides = false;
    double Pas_Marques_Reprise = 0.0;
    // Owned.
    CDbMarquesRepriseObject* Marques_Reprise = nullptr;
    // The gaps also apply between pieces and the fabric's edges.
    bool Gap_Sur_Bord = false;
    // Stripe and check repeat.
    bool Swatch_On = false;
    double Repeat_X = 0.0;
    double Repeat_Y = 0.0;
    double Swatch_Offset_X = 0.0;
    double Swatch_Offset_Y = 0.0;
    double Marge_Loin = 0.0;
    double Marge_Pres = 0.0;
    // The stripes are drawn as solid lines.
    bool Lignes_Pleines = false;
    // Owned.
    CDbLineTableObject* Lignes_Swatch_Horizontales = nullptr;
    CDbLineTableObject* Lignes_Swatch_Verticales = nullptr;
    // The engine aligns on the crossing marks.
    bool Alignement_Moteur = false;
    // Owned; present exactly while the fabric is one-way.
    CDbSensStylesDuTissuObject* Sens_Styles = nullptr;
    double Gap_X = 0.0;
    double Gap_Y = 0.0;
    // Owned.
    CDbTissuStylesObjectTable* Styles_Tissu = nullptr;
    // What is printed: 1 the information page, 2 the marker, 4 the splice marks.
    unsigned char Options_Impression = 0;

private:
    friend class CDbIndexPiecesTissu;
    friend class CDbTablePorteursLiens;
    // Not owned: the open index owns it.
    CDbTablePiecesTissu* Table_Ouverte = nullptr;
    // Not owned: the drawing's open table of link holders, once it followed the chain.
    CDbTablePorteursLiens* Table_Porteurs = nullptr;
};

// The drawing's fabrics in fabric-number order. It destroys no fabric by itself.
class CDbTissusObjectTable : public QVector<CDbTissusObject*>
{
public:
    // The size is not used: the table starts empty.
    explicit CDbTissusObjectTable(int size = 0);
    ~CDbTissusObjectTable() = default;

    void clearContents();
    // Takes the fabric out without destroying it; AssertionError outside the table.
    void remove(int position);
    // 1-based; 0 when none. A block-fabric name finds the block fabric.
    short Trouve_Index_Tissus_Par_Nom(QString name, short* error);
    short Trouve_Index_Tissus_Par_Tissu_Hdl(CDbTissusObject* fabric);
};

// The number of fabric layers; 0 for a fabric without layer table.
short Nombre_Layers_Tissu(CDbTissusObject const& fabric);
// A new fabric with layerCount layers; the gaps from the settings with spacing.
CDbTissusObject* Nouveau_Tissus(short layerCount, bool withSpacing, short* error);
void Detruire_Tissus(CDbTissusObject* fabric, short* error);
short Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(CDbTissusObject* fabric, CDbPieceObject* piece, short* position,
                                              short* error);
bool DeletePieceDansTissu(CDbTissusObject* fabric, CDbPieceObject* piece);
short Compte_Nb_De_Pieces_Du_Tissu_Style_Link(CDbTissusObject* fabric, short style, short* error);
bool Un_Seul_Style_Dans_Tissu(CDbTissusObject* fabric, short* error, short* style);
bool Style_Disparait_Du_Tissu_Si_Piece_Enlevee(CDbTissusObject* fabric, CDbPieceObject* piece);
CDbTissusObject* Trouve_Tissus_Par_Nom(CDbTissusObjectTable& table, QString name, short* error);
bool Tissu_Deja_Existant_Liste_Tissu(CDbTissusObjectTable& table, QString name);
short Index_Du_Tissu_Block(CDbTissusObjectTable& table, short* error);
void Index_Et_Nom_Du_Tissu_Block_Si_Existe(CDbTissusObjectTable& table, short* error, short* number, QString& name);
void Retirer_Et_Detruire_Un_Tissu(CDbMarkerDrawing* drawing, short number, short* error);
void Retirer_Et_Detruire_T_Courant(CDbMarkerDrawing* drawing, short* error);
// One breakdown list of the style made into a grading nest.
t_Gradation* Generer_Nid_Gradation_KIV(CDbStyleObject* style, short fabricNumber, short* error);

// Widths.
bool Largeur_Tissu_Est_Unique(CDbTissusObject* fabric);
bool Set_Largeur_Tissu_Code_Non_Unique(CDbTissusObject* fabric);
double Get_Max_Largeur_MultiLayer_Tissu(CDbMarkerDrawing const* drawing, bool stored);
void Copier_Largeurs_Layer_Tissu_Ref(CDbTissusObject* source, CDbTissusObject* target);
// The layer width narrowed or widened by gap Y around a compaction pass.
void Faire_Pretraitement_Pour_Tissu_Spacing(CDbTissusObject* fabric, short layer);
void Remettre_Tissu_Spacing_Etat_Initial(CDbTissusObject* fabric, short layer);

} // namespace KivSystem
