#pragma once

// A placed group: one or more placed polygons placed, moved, turned and cut together,
// with its texts, its fusion (blocking) contours drawn around it, the cut information
// of the fusion contour, its blocking and linked-block state, its area and rectangles.
// The groups of a layer form a chain linked both ways; the layer owns the chain
// through its first group.
//
// A group owns its polygons, its text list with its texts, the cut-down text list (not
// its texts), its fusion contours and its kept sections; never its neighbours. The
// blocking record's keep-notches flag is the side on which the fusion outline is built.

#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/objects/MarkerObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QByteArray>
#include <QList>
#include <QMap>

class QDataStream;
class t_Point2D;
class t_Table_Index;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbCutDownObject;
class CDbLinkedBlockObject;
class CDbPolygone;
class CDbTissuFileObject;
class CDbVecteursObjectTable;

class CDbGrPolysObject : public CDbMarkerObject
{
    Q_OBJECT

public:
    // Empty and selected, with new empty text lists.
    CDbGrPolysObject();
    CDbGrPolysObject(CDbGrPolysObject const&) = delete;
    CDbGrPolysObject& operator=(CDbGrPolysObject const&) = delete;
    // Frees what the group owns and never throws, whatever links it still has:
    // Detruire_Suite_De_GrPolys unlinks first.
    ~CDbGrPolysObject() override;

    static QString const mObjectName;

    // Marker-object operations.
    Rect_Reel boundingRealRect() const override;
    void draw(CDbMarkerDrawing* drawing, DrawContext const& context, short layer, short extra) override;
    void Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v) override;
    CDbMarkerObject* clone(bool keepCutInfo) override;
    // 3018 for another kind of object.
    void exchangeInfos(CDbMarkerObject* other, short* err) override;
    short addObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short removeObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer) override;
    // The first polygon's; FatalError "Unexpected error:cannot get the work selection.".
    short getWorkSection() const override;
    void setWorkSection(short section) override;

    // Polygons, chain and copies.
    // At the head; 3023 no polygon, 3025 a polygon of another chain.
    void Inserer_Polygone_Dans_Groupe(CDbPolygone* polygon, short* err);
    static void Detruire_Suite_De_GrPolys(CDbGrPolysObject** head);
    short Compte_Nb_De_Polys_A_Decouper_Du_Layer();
    void Echanger_Infos(CDbGrPolysObject* other);
    void replaceInfos(CDbGrPolysObject* other);
    void Echanger_Premier_Dernier_Polys();
    void Detruire_La_Liste_De_Polygones();

    // Rectangles and area.
    void Calcul_Rect_Englobant_Groupe();
    void Eval_Rect(short* err);
    void Eval_Aire(short* err);
    void Eval_Rect_Et_Aire(short* err);
    Rect_Reel Get_Rect_Englobant_GrPolys() const { return Rect_Englobant; }
    // The rectangle of the polygons or fusion contours, without the texts.
    Rect_Reel Get_Rect_Englobant_Polys() const { return Rect_Polys; }
    Rect_Reel Get_Rect_Englobant_Du_Polygone() const;
    Rect_Reel Get_Rect_Englobant_Blocking_Fusion() const;
    Rect_Reel Get_Rect_Englobant_Selon_Blocking() const;
    void Set_Rect_Englobant_Blocking_Fusion(Rect_Reel const& rect);

    // Texts.
    // The container is replaced; the texts in it are not freed.
    void Set_Liste_Textes(t_Liste_VoidPtr* list);
    void Detruire_La_Liste_De_Textes();
    t_Liste_VoidPtr* Get_CD_Liste_Textes();
    short Get_Nb_Textes() const;

    // Notches and marks.
    void Set_Convert_Notch(CDbMarkerDrawing* drawing, bool convert);
    bool Conversion_Crans_Existe() const;
    bool Conversion_Crans_Pull_Down_Existe() const;
    void Set_Marque_Intersect_Polys(bool mark);
    bool Get_Marque_Intersect_Polys() const;
    bool Groupe_En_Intersect(CDbContourObjectsTable& contours);

    // The first polygon.
    short Get_Index_Grandeur_Poly() const;
    short Get_Index_Bundle_Poly() const;
    void Set_Index_Bundle_Poly(short index);
    void Set_Index_Bundle_Table_Poly(short index);
    bool Avec_Sym_x() const;
    bool Avec_Sym_y() const;
    bool Poly_Est_A_Droite() const;
    bool Poly_Est_Sur_Un_Pli() const;
    bool Poly_Est_Dedouble() const;
    short Get_Rang_Cut_Poly() const;
    void Set_Rang_Cut_Poly(short rank);
    CDbVecteursObjectTable* Get_Dernier_Contour_Poly() const;
    void Dupliquer_Le_Cut_Down_Polygone(CDbCutDownObject* cutDown);

    short Get_Nb_Polygones() const;
    bool A_Plus_D_Un_Polygone() const;
    bool Poly_Dans_List_Poly(CDbPolygone* polygon) const;
    bool Un_Blocking_Dans_Le_Groupe() const;
    void setPloting(bool ploting) { Ploting = ploting; }
    bool getPloting() const { return Ploting; }
    void Set_Parametres_Rotation(short angle, double fine);

    // The record of the groups of a layer, from the first group (file/GroupRecords.cpp).
    // A layer without groups has no first group to call write on: the static form takes
    // the chain's head, null included, and writes the same bytes.
    static void writeChain(QDataStream& stream, CDbGrPolysObject* first, CDbMarkerDrawing const* drawing,
                           t_Table_Index* index, CDbTissusObject* fabric, short version);
    void write(QDataStream& stream, CDbMarkerDrawing const* drawing, t_Table_Index* index, CDbTissusObject* fabric,
               short version);
    void read(QDataStream& stream, short version, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
              CDbTissuFileObject* fabricFile, short layer);

    // Transforms.
    void Rotation_180();
    void Applique_Sym(CDbMarkerDrawing* drawing, bool aboutX, double coordinate);
    void Sym_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool aboutX, bool check,
                     bool force, short* error);
    void Applique_Rotation_Fine(t_Point2D centre, double degrees);
    // False when refused or without polygons, else the last polygon's answer.
    bool Rotation_Fine_GrPolys(CDbTissusObject* fabric, short layer, bool forward, bool force, short* error);
    void Translate_GrPolys(CDbTissusObject* fabric, short layer, t_Point2D const& vector);

    // Allowed rotations and mirrors.
    bool Symetrie_X_Permise(CDbTissusObject* fabric, short layer);
    bool Symetrie_Y_Permise(CDbTissusObject* fabric, short layer);
    short Valeur_De_Rotation_Permise(CDbTissusObject* fabric, short layer);
    double Valeur_Rotation_Fine_Permise(CDbTissusObject* fabric, short layer);

    // Fusion contours.
    // The previous chain must be gone.
    void Nouveau_Blocking_Fusion();
    void Detruire_Blocking_Fusion();
    bool A_Plus_D_Un_Contour() const;
    CDbVecteursObjectTable* Get_Premier_Contour_Blocking_Fusion() const;
    CDbVecteursObjectTable* Get_Dernier_Contour_Blocking_Fusion() const;
    void Remplace_Contour(short level, CDbVecteursObjectTable* list);
    short Get_Type_Fusion(CDbContourObject* contour) const;
    bool Est_Un_Fusing_De_Peau(CDbContourObject* contour) const;
    bool Polys_Tous_Dans_Fusion();

    // Fusion cut information.
    void Set_Index_Depart_Cut_Info_Fusing(short index);
    short Get_Index_Depart_Cut_Info_Fusing() const;
    void Set_Ind_Dep_Usager_Cut_Info_Fusing(bool user);
    bool Get_Ind_Dep_Usager_Cut_Info_Fusing() const;
    bool Valider_Nouveau_Depart_Cut_Info_Fusing(CDbVecteursObjectTable* list, short index, bool silent);
    void Detruire_Cut_Info_Fusing();

    // Blocking, fusion and linked blocks.
    bool Un_Blocking_Poly_Existe() const;
    void Set_Index_Et_Relation_Type_Blocking(short kind, short relation, short index);
    void Get_Index_Et_Relation_Type_Blocking(short* kind, short* relation, short* index) const;
    bool Est_Blocking_Simulation_Maitre(short* relation);
    void Est_Blocking_Simulation_Esclave(CDbTissusObject* fabric, short* err, short* index);
    void Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(CDbTissusObject* fabric, short* err, short* kind,
                                                               short* relation, short* index);
    CDbLinkedBlockObject* getLinkedBlockIfExist(CDbMarkerDrawing* drawing);
    CDbLinkedBlockObject* duplicateLinkedBlockIfExist(CDbMarkerDrawing* drawing, CDbLinkedBlockObject** out);
    bool Valider_Blocking_Manuel(CDbMarkerDrawing* drawing, CDbTissusObject* fabric);
    void Blocking_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool positiveSide,
                          short kind, bool uniform, double m1, double m2, double m3, double m4, short* err);
    void Fusion_GrPolys(bool positiveSide, short kind, bool uniform, double m1, double m2, double m3, double m4,
                        short* err);
    void Enlever_Id_Invalide_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error);

    // Ordering of the chain that starts here.
    void Trier_GrPolys_Par_Grandeur_Bundle(short* err);

    // Marks the group for a cut-down; not copied by clone.
    bool Selection_CD = false;
    // A polygon of the group lies on a fold.
    bool Plie = false;
    bool Invalide = false;
    // Owned, with its texts.
    t_Liste_VoidPtr* Textes = nullptr;
    // Owned; its texts are not.
    t_Liste_VoidPtr* Textes_CD = nullptr;
    // Owned chain.
    CDbPolygone* Premier_Poly = nullptr;
    Rect_Reel Rect_Englobant;
    Rect_Reel Rect_Polys;
    // Owned chain.
    CDbContourObject* Contours_Fusion = nullptr;
    CDbCutInfoObject Cut_Info_Fusion;
    CDbBlockingObject Blocking;
    double Aire = 0.0;
    // Tagged sections read with the group and written back unchanged.
    QMap<unsigned int, QByteArray> Sections;
    bool Ploting = false;
    // Not owned.
    CDbGrPolysObject* Precedent = nullptr;
    CDbGrPolysObject* Suivant = nullptr;
    // Carried along; nothing interprets it.
    int Tag = -1;

private:
    // AssertionError "Invalid Operation" when the group has none.
    CDbPolygone* Premier() const;
    CDbContourObject* Premier_Fusion() const;
    void Englober_Textes();
};

class CDbGrPolysObjectIter
{
public:
    explicit CDbGrPolysObjectIter(CDbGrPolysObject* first) : Premier(first), Courant(first) {}

    bool Suivant(CDbGrPolysObject** out);

private:
    CDbGrPolysObject* Premier;
    CDbGrPolysObject* Courant;
};

// Copies of a chain of groups, restored by exchanging contents.
class CDbGrPolysSauvegardeTable
{
public:
    explicit CDbGrPolysSauvegardeTable(CDbGrPolysObject* group);
    CDbGrPolysSauvegardeTable(CDbGrPolysSauvegardeTable const& other);
    CDbGrPolysSauvegardeTable& operator=(CDbGrPolysSauvegardeTable const&) = delete;
    ~CDbGrPolysSauvegardeTable();

    void Creer_Copie(CDbGrPolysObject* group);
    void Detruire_Sauvegarde();
    void Restaurer_Originale(CDbGrPolysObject* group);
    void restore_Original(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group);

    // Owned chain.
    CDbGrPolysObject* Copies = nullptr;
};

// The texts of a group.
class CDbTextesGrPolysTableIter : public CDbTexObjectVoidPtrIter
{
public:
    explicit CDbTextesGrPolysTableIter(CDbGrPolysObject const& group);
};

void Pop_GrPolys_From_liste(CDbGrPolysObject** group, CDbGrPolysObject** head);
// For an unlinked group whose polygons went to another owner.
void Detruire_GrPolys_Handle_Sans_Detruire_Poly(CDbGrPolysObject** group);
void Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(CDbGrPolysObject** head);
void Annuler_Reste_Selection(CDbGrPolysObject* group, short* err);
short Nb_GrPolys_Selectionnes(CDbGrPolysObject* first);
short Compte_Fusions_Groupe(CDbContourObject* first);

// Ordering and matching of chains.
void Attribuer_Indexes_Polys_Hybrides(CDbGrPolysObject* first, short* err);
void Asservir_GrPolys_Place_Au_GrPolys_Traite(CDbGrPolysObject* placed, CDbGrPolysObject* treated, short* err);
QList<CDbGrPolysObject*> Gather_Placement_Original(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                   CDbGrPolysObject* first);

} // namespace KivSystem
