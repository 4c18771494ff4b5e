#pragma once

// The content of a marker document: its fabrics, document layers, styles, size display
// list, linked files, undo stacks and the views open on it (the cut view, the tool view,
// the link document, a pattern refresh). It owns all of these.
//
// Every fabric has one fabric layer per document layer; the current fabric is 1-based,
// 0 for none; a style's number is its 1-based position in the style table.

#include "Laybook/marker/document/DbDocument.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <boost/scoped_ptr.hpp>

#include <list>
#include <string>
#include <utility>

class QDataStream;
class QUndoStack;
class t_Gradation;

namespace KivSystem {

class CDbConteneurPoinconsLibres;
class CDbDisplayGrandeurObjectTable;
class CDbGrPolysObject;
class CDbLayerGrandeursObjectTable;
class CDbLiensObjectTable;
class CDbLiensPiecesTableObject;
class CDbLineObject;
class CDbLinkDocumentObject;
class CDbMarkGestLinks;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;
class CDbPatternRefreshObject;
class CDbPieceObject;
class CDbPiecesObjectTable;
class CDbPolygone;
class CDbPolygoneTable;
class CDbPrefDisplayPrint;
class CDbScaleObject;
class CDbStyleObject;
class CDbStyleObjectTable;
class CDbTablePorteursLiens;
class CDbTextObject;
class CDbVecteursObjectTable;
class Liste_De_Criteres_Fichiers_Data;
class t_Vue_Outils_Charte;

class CDbMarkerDrawing : public CDbDocument
{
public:
    CDbMarkerDrawing();
    // The string and the first flag are not used.
    CDbMarkerDrawing(QString name, bool a, bool construction);
    // Frees everything the content owns.
    ~CDbMarkerDrawing() override;

    // The fields' starting values.
    void Initialise_Document_Mk();
    virtual std::string Avoir_Nom_Document() const;

    // Fabrics, layers and styles.
    CDbTissusObjectTable& getTissusTable() { return Tissus; }
    CDbTissusObjectTable getTissusTable() const { return Tissus; }
    CDbLayerObjectTable& getLayerObjectTable() { return Layers; }
    CDbLayerObjectTable getLayerObjectTable() const { return Layers; }
    CDbLayerObjectTable& getPrintLayerObjectTable() { return Layers_Impression; }
    CDbLayerObjectTable getPrintLayerObjectTable() const { return Layers_Impression; }
    // Shares the given layers.
    void setPrintLayerObjectTable(CDbLayerObjectTable& layers) { Layers_Impression = layers; }
    CDbLinkDocumentObject*& getLinkDoc() { return Link_Doc; }
    CDbLinkDocumentObject* getLinkDoc() const { return Link_Doc; }
    // The current link document is destroyed; null closes the link view.
    void setLinkDoc(CDbLinkDocumentObject* document);
    void set_Tissu(short position, CDbTissusObject* fabric);
    CDbTissusObject* Avoir_Tissu(short position) const;
    CDbTissusObject* Avoir_Tissu_Courant() const;
    short Get_Nb_Tissus() const { return static_cast<short>(Tissus.size()); }
    // The table of the pieces holding the pattern links that an open index keeps
    // (links/IndexPorteursLiens.h), or null.
    CDbTablePorteursLiens* Table_Porteurs_Liens() const { return Table_Liens_Ouverte; }
    void Fermer_Table_Porteurs_Liens();
    short Get_Nb_Layers() const { return static_cast<short>(Layers.size()); }
    // AssertionError outside the layers.
    CDbLayerObject*& Avoir_Layer(short position);
    short Get_Tissu_Courant() const { return Tissu_Courant; }
    void Set_Tissu_Courant(short fabric) { Tissu_Courant = fabric; }
    CDbStyleObjectTable* Get_Styles() const { return Styles; }
    short Get_Doc_Section_Active() const { return static_cast<short>(Section_Active); }
    void Set_Doc_Section_Active(short section, short* err);
    void setShowGuidesLine(bool show) { Montrer_Lignes_Guides = show; }
    bool getShowGuidesLine() const { return Montrer_Lignes_Guides; }
    void setShowLinkPieces(bool show) { Montrer_Liens_Pieces = show; }
    bool getShowLinkPieces() const { return Montrer_Liens_Pieces; }
    // Also deselects every guide line.
    void setLockGuidesLine(bool lock);
    bool getLockGuidesLine() const { return Bloquer_Lignes_Guides; }
    // 1 to 15: below 1 the default 7, above 15 the last entry.
    void Set_Index_Unite_Ecran(int index);
    // The stored index under the same bound, whatever wrote it: the entry of the
    // settings' pixel-to-centimetre table that every conversion reads.
    unsigned char Get_Index_Unite_Ecran() const;
    bool Document_Est_En_Manuel_Fuse() const { return Etat_Manuel_Fuse != 0; }
    void Set_Etat_Manuel_Fuse_Document(short state);
    bool Est_Document_Hybride() const;
    void Detruire_Poincons_Libres_Parvex();
    // A previous container is not destroyed.
    void Creer_Poincons_Libres_Parvex(CDbTissusObject* fabric);
    void Ouvrir_Tool_View();
    void Fermer_Tool_View();

    // Undo stacks.
    // The tool view's, the link document's, the cut view's or the marker's.
    QUndoStack* undoStack() const;
    void setUndoLimit(int limit);
    void setCutviewUndo();

    // Current style of the tool or link view.
    void Fixer_Index_Style_Courant(short style);
    short Avoir_Index_Style_Courant() const;

    // Styles.
    // FatalError "Unexpected error." outside the table.
    CDbStyleObject* Avoir_Style(short position) const;
    CDbLayerGrandeursObjectTable* Trouver_Liste_Grandeurs_Layer(short style, short fabric, short* error);
    bool Au_Moins_Un_Style_Actif() const;
    bool Est_Sans_Link();
    void Desactiver_Les_Links();
    void Retirer_Un_Layer_Dans_Les_Styles(short layer);
    QString Avoir_Nom_Tissu_Selon_Doc_Style_Index(t_1_Based style, t_1_Based list);

    // Layers and modes.
    // 3054 without layers.
    short Nombre_De_Layers_Du_Document(short* err) const;
    bool Document_Est_En_Mode_Mono_Layer(short* err, short* layer) const;
    bool Document_Est_En_Mode_Mono_Layer(short* err, short* layer, CDbLayerObjectTable layers) const;
    void Mettre_Premier_Layer_Comme_Layer_Courant(short* err);
    void Mettre_Rang_Traitement_Layers_Du_Document(CDbLayerObjectTable ranks, short* error);
    void Invalider_Marques_Reprises_Tissus_Doc_Modifie();
    CDbTissusObject* Trouver_Tissu_Selectionne() const;
    short Avoir_Nb_Total_Tissus_A_Tracer() const;
    void Retourne_Linked_Block_Correspondant_Index(short block, short* fabric, CDbPieceObject** piece);
    void Get_Liste_Liens_Pieces_Style_Tissu(short fabric, short style, CDbLiensPiecesTableObject** result);
    bool Au_Moins_Une_Ligne_Commune();
    void Inverser_Polygones();
    void Options_Cutter_Changees();
    double Pixel_A_CM_En_X(double pixels) const;
    bool Est_Type_De_Lien_Present(CDbPrefDisplayPrint* flags);
    void Etat_Selections_Dans_Document(short* err, CDbPieceObject** refreshPiece, CDbGrPolysObject** group,
                                       bool* oneGroup, short* linkIndex, bool* oneItem, CDbTextObject** text,
                                       bool* textSelected, CDbLineObject** firstLine, bool* firstSelected,
                                       CDbLineObject** secondLine, bool* secondSelected);
    void Inverser_Etat_ShowHide_Lignes_Guides(short* error, bool* linesToShow);

    // Widths, lengths and values shown.
    void Get_Largeur_Tissu_Si_Commune(CDbTissusObject* fabric, bool stored, bool* common, double* width) const;
    void Calculer_La_Longueur_Occupee_Des_Layers(CDbTissusObject* fabric, bool stored, double* length) const;
    void Calculer_Les_Valeurs_A_Afficher_Des_Layers(CDbTissusObject* fabric, bool stored, short* error, short* garments,
                                                    short* toPlace, short* placed, double* length, double* area) const;
    void Calcule_Dessine_Longueur_Occupee_Section(short section, CDbTissusObject* fabric, short layer, short* err);
    void Update_Tissus_Nb_Grandeurs(short* error);
    bool Reste_Des_Pieces_A_Placer(CDbTissusObject* fabric, short layer);
    // Still to place of a piece size over the active layers, right and left.
    void Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(CDbPieceObject* piece, short size, short* err, short* right,
                                                          short* left);
    void Filtre_Classifier_Pieces(short* largeCount, short* holeCount);

    // Sections of the file.
    void WriteSections(QDataStream& stream, short version) const;
    void ReadSections(QDataStream& stream);

    // Repairs after reading older files.
    void Accumulation_Des_Quantites_Dans_Premier_Layer(short* err, bool* multi);
    void Nettoyer_Layers_Excedants(short* err);
    void Corriger_Bundle_Des_GrPolys_Places(short* err);
    void Eliminer_Les_Sens_Tissus_Du_Document();
    void Indexer_Les_Blocking_Des_Pieces_Groupes_Polys(short* err);
    void Ajuster_Speciaux_Polys_Dans_Document();

    // Size display lists.
    void Regenerer_Liste_Display(short layer, short* err);
    void Regenerer_Liste_De_Display_En_Multi_Layers(short* err);
    void Refaire_La_Table_En_Mono_Layer(short layer, short* err);
    void Ajuster_Index_Grandeur_Display_Tissus_Groupes(short layer, short* err);
    void Modifier_Poly_Dans_La_Table_Affichage(short layer, CDbPolygone* polygon, CDbTissusObject* fabric,
                                               short* error);

    // Size contour lists.
    void Get_Liste_Contour_Piece_Grandeur(CDbPieceObject* piece, short size, short* err,
                                          CDbVecteursObjectTable** outline, bool* computed);
    void Get_Copies_Listes_Piece_Grandeur(CDbPieceObject* piece, short size, short* err,
                                          CDbVecteursObjectTable** outline, CDbVecteursObjectTable** second,
                                          CDbLiensObjectTable** links, t_NIntListe_Indicee<void*>** texts);

    // Editing of the marker.
    bool Full_Check_Overlap_Layer(short section, CDbTissusObject* fabric, short layer);
    void Full_Check_Missing_Match_Layer(short section, CDbTissusObject* fabric, short layer, short* err);
    void Retourner_Piece_Maitre(short index, short* code, CDbPieceObject** piece, short* fabric);
    void Retourner_GrPolys_Maitre(short index, short* code, CDbGrPolysObject** group, short* fabric, short* layer);
    void Retourne_Index_Block_Document_Disponible(short* code, short* index);
    bool Est_Au_Moins_Un_Vecteur_A_Convertir() const;
    bool Est_Au_Moins_Une_Piece_Selectionnee() const;

    // Pattern refresh and chart.
    void Clear_Selection_Tissus_Refresh(short* err);
    void Clic_Piece_Refresh_KIV(short index);
    void Clic_Piece_Refresh(short index, short* err);
    void Operer_Piece_Charte_Refresh(short code, CDbScaleObject scale, short* err);

    // The model: styles, fabrics with their layers, pieces and placed groups, document
    // layers (with the print table sharing them), the size display table, the current
    // fabric, the linked files and the file's unknown sections. The rest stays with the
    // content: undo stacks, views, refresh record, scrap, screen settings and what
    // describes the file (summary, versions, print record, path).
    // The views, a refresh record and the cut view point into the model, so it is
    // exchangeable only while none of them is open.
    bool Modele_Echangeable() const;
    // This content and the other trade their models: every object keeps its identity and
    // goes with its model. The selections made on either content are emptied first.
    // AssertionError, nothing changed, for the content itself or while either model is
    // not exchangeable.
    void Echanger_Modele(CDbMarkerDrawing& other);

    // Marker information, links and references.
    void Generer_Doc_Data(CDbLayerObjectTable& layers, CDbNewStyleObjectTable* styles,
                          CDbNewTissusObjectTableTable* fabrics, bool flag);
    void Generer_des_Listes_New_Tissus_Et_New_Styles_Info(CDbNewTissusObjectTableTable** fabrics,
                                                          CDbNewStyleObjectTable** styles, short* err);
    bool Link_Existe_Dans_Document();
    void Defaire_Links_Existant_Dans_Document();
    bool Update_Si_Linked_Document_Mk();
    bool Update_Link_File(bool expandCompact);
    // Checks whether the style can be linked to the pattern file; the body is with the
    // marker update (update/LinkedPatternReader.cpp).
    bool Traite_Open_Link_Pattern(short style, QString* path, bool* a, bool* b, bool* c, bool* d, bool* e, bool* f,
                                  QString const& file, QString const& password);
    QPair<QString, QString> Recherche_Ressemblance_Interieur_Fichiers(CDbPiecesObjectTable* pieces,
                                                                      Liste_De_Criteres_Fichiers_Data* retained,
                                                                      QList<QPair<QString, QString>> const& files,
                                                                      bool* found);
    void Construire_Liste_Polygones(short layer);
    // Copies the placed groups of a fabric and lists their polygons in cutting order.
    void Copier_Liste_Groupes_Et_Liste_Polys(short section, CDbTissusObject* fabric, short fusing, bool unfold,
                                             short* err, CDbPolygoneTable** polygons, CDbPolygoneTable** polygons2,
                                             CDbGrPolysObject** groups, CDbGrPolysObject** groups2);

    bool Links_Desactives = false;
    // Set from initialisation on; the link view clears it while it asks whether to take
    // its piece links over.
    bool Mise_A_Jour = true;
    // Sections of the file that no reader recognised, written back unchanged.
    QMap<unsigned int, QByteArray> Sections;
    // Owned.
    t_Vue_Outils_Charte* Vue_Outils = nullptr;
    CDbConteneurPoinconsLibres* Poincons_Libres_Parvex = nullptr;
    bool Bloquer_Lignes_Guides = false;
    bool Montrer_Lignes_Guides = true;
    bool Montrer_Liens_Pieces = true;
    // Index into the settings' pixels-per-centimetre table.
    unsigned char Index_Unite_Ecran = 7;
    // Polygons drawn in a shade of their display weight; not stored.
    unsigned char Couleur_Selon_Poids = 0;
    // Nothing sets it: when set, the slot search of a drop keeps the leftmost position
    // instead of the densest one.
    unsigned char Exemption = 0;
    boost::scoped_ptr<QUndoStack> Undo_Stack;
    boost::scoped_ptr<QUndoStack> Undo_Stack_Cut_View;
    // Owned fabrics and layers.
    CDbTissusObjectTable Tissus;
    CDbLayerObjectTable Layers;
    // Owned.
    CDbLinkDocumentObject* Link_Doc = nullptr;
    // Shares the layers of another table.
    CDbLayerObjectTable Layers_Impression;
    // 1 the marker area, 2 the stand-by area.
    unsigned short Section_Active = 1;
    // 0 off, 1 manual fuse on, 2 on and changed.
    short Etat_Manuel_Fuse = 0;
    bool Aucune_Coupe_Symetrique_En_Cours = true;
    bool Mode_Cut_View = false;
    bool Cut_View_Utilisee = false;
    bool Polys_Cut_Construits = false;
    bool Cut_Exporte = false;
    bool Polys_Cut_Prets = true;
    // Groups turned or mirrored stay where the transformation put them instead of
    // sliding into the visible free place. Nothing in the library sets it.
    bool Pas_De_Glissement = false;
    // Owned, with the polygons.
    QVector<CDbPolygone*>* Polys_Cut = nullptr;
    short Bas_Data_Window_Initial = 0;
    short Bas_Data_Window_Courant = 0;
    // Owned.
    CDbDisplayGrandeurObjectTable* Display_Grandeurs = nullptr;
    // 1-based position of a size in its breakdown list whose over-placement check
    // counts one piece left as short; 0 none. Not stored.
    short Marqueur_Grandeur = 0;
    short Tissu_Courant = 0;
    // Owned; null or empty for a marker without styles.
    CDbStyleObjectTable* Styles = nullptr;
    CDbMarkGestLinks* Links = nullptr;
    CDbPatternRefreshObject* Pattern_Refresh = nullptr;
    float Echelle_X = 1.0f;
    float Echelle_Y = 1.0f;
    QString Titre;

private:
    friend class CDbIndexPorteursLiens;
    // Not owned: the open index owns it.
    CDbTablePorteursLiens* Table_Liens_Ouverte = nullptr;
};

bool Document_Est_En_Manuel_Fuse_Modifie(CDbMarkerDrawing* drawing);
void Set_Etat_Manuel_Fuse_Document(CDbMarkerDrawing* drawing, short state);
short Get_Tissu_Document_Pour_Tissu_Style(CDbMarkerDrawing* drawing, t_1_Based style, t_1_Based list);
// The settings' font height plus 147.
short Get_Par_Defaut_Coord_Bas_Data_Window();
// length / count, 0 for no count.
void Retourne_Estimation_Placement(double length, short count, double* result);
// No computation is fixed for these widths: both raise AssertionError.
double Largeur_Disponible_Stand(CDbMarkerDrawing const* drawing);
double Largeur_Disponible_Plan(CDbMarkerDrawing const* drawing);

// Repairs, display lists and size lists.
void Eliminer_Listes_Grandeurs_Layer_Inutiles(CDbMarkerDrawing* drawing);
void Regenerer_Liste_Display(CDbMarkerDrawing* drawing, short layer, short* err);
void Creer_Liste_Display_Tempo(CDbTissusObject* fabric, short fabricNumber, short layer, CDbStyleObjectTable* styles,
                               CDbDisplayGrandeurObjectTable** list);
void Ajouter_Les_Display_Grandeurs_CutDown_Sur_Liste_Display(CDbStyleObjectTable* styles, CDbTissusObject* fabric,
                                                             short fabricNumber, short layer,
                                                             CDbDisplayGrandeurObjectTable* list);
void Ajuster_Index_Grandeur_Display_Tissus_Groupes(CDbMarkerDrawing* drawing, short layer, short* err);
short Trouver_Index_Grandeur_Display(CDbMarkerDrawing* drawing, short layer, CDbPolygone* polygon, short otherLayer,
                                     short* err);
void Get_Listes_Piece_Grandeur(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short size, short* err,
                               CDbVecteursObjectTable** outline, CDbVecteursObjectTable** second,
                               CDbLiensObjectTable** links, t_NIntListe_Indicee<void*>** texts, bool* computed);
void Get_Copie_Liste_Contour_Piece_Grandeur(CDbMarkerDrawing* drawing, t_Gradation* nest, CDbPieceObject* piece,
                                            short size, short* err, CDbVecteursObjectTable** outline);
CDbGrPolysObject* Copie_Liste_De_GrPolys_Places_Des_Layers(CDbMarkerDrawing const* drawing, short section,
                                                           CDbTissusObject* fabric, bool forCutting,
                                                           std::list<std::pair<CDbGrPolysObject*, short>>* placed,
                                                           short* err);

} // namespace KivSystem
