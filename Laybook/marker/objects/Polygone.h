#pragma once

// A placed piece: a marker object that is also a contour object. Level 0 holds the
// piece's contour as placed and at most three derived levels stand on it (kinds:
// 0 plain, 1 blocking contour, 2 cut-down contour, 3 folded contour, 4 the piece
// rebuilt after a cut with an angle). It refers to its piece and size on the fabric
// by their 1-based positions and carries its bundle, side, orientation, scale,
// blocking, cut information, internal points, links and texts.
//
// A polygon owns its four levels, its internal points, links and texts, its cut-down
// companion and cut-down record. It borrows its group's text list and does not own
// the polygon behind its chain link. Whatever is done to a polygon is done to its
// cut-down companion too.
//
// A marker object is cast to a polygon through the polygon's own meta object, which
// gives null for any other kind.

#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/jobs/ExportCutFile.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/objects/MarkerObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/support/RGBColor.h"

#include <QString>
#include <QVector>

class QDataStream;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbCutDownObject;
class CDbGrPolysObject;
class CDbLiensObjectTable;
class CDbTissuFileObject;
class t_References_Dans_Groupes;

class CDbPolygone : public CDbMarkerObject, public CDbContourObject
{
    Q_OBJECT

public:
    // No level lists, internal points, links or texts yet.
    CDbPolygone();
    // Level 0, internal points, links and texts made with the given counts.
    CDbPolygone(short nPoints, short nVectors, short nLinks, short nTexts);
    CDbPolygone(CDbPolygone const&) = delete;
    CDbPolygone& operator=(CDbPolygone const&) = delete;
    // Frees what the polygon owns and nothing else; never throws, whatever the chain
    // link holds: Detruire_Suite_De_Polygones unlinks first.
    ~CDbPolygone() override;

    // Every own field back to its default; the lists are forgotten, not freed. For a
    // polygon that holds no lists.
    void Init_Polygone_Vide();

    // Marker-object operations.
    Rect_Reel boundingRealRect() const override;
    void draw(CDbMarkerDrawing* drawing, DrawContext const& context, short a, short layer) override;
    void Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v) override;
    CDbMarkerObject* clone(bool keepCutInfo) override;
    void exchangeInfos(CDbMarkerObject* other, short* err) override;
    // Polygons enter and leave a layer through their placed group: 0.
    short addObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short removeObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer) override;
    // Always 1.
    short getWorkSection() const override;
    void setWorkSection(short section) override;
    // Every level, the internal points and the texts; rectangles, centre, companion
    // and angle are the callers'.
    void Rotation_Fine(double* matrix) override;

    // Accessors.
    short Get_Type_Poly() const { return Type_Poly; }
    void Set_Type_Poly(short type) { Type_Poly = type; }
    bool Est_Un_Poly_De_Peau() const { return Type_Poly == 1; }
    short Get_Internal_Start_Point_Index() const { return Internal_Start_Point_Index; }
    void Set_Internal_Start_Point_Index(short index) { Internal_Start_Point_Index = index; }
    void Increase_Internal_Start_Point_Index() { Internal_Start_Point_Index = static_cast<short>(Internal_Start_Point_Index + 1); }
    void Decrease_Internal_Start_Point_Index() { Internal_Start_Point_Index = static_cast<short>(Internal_Start_Point_Index - 1); }
    void Get_ID_txt(QString& text) const { text = ID_Txt; }
    void Set_ID_txt(QString text) { ID_Txt = text; }
    bool Est_Poly_Fusion() const { return Scale.Mode == -10; }
    // The six references to a piece of the fabric are all 0.
    bool Est_Polygone_Hybride(short* err);
    // Derived levels an editing operation may push, and the highest top index.
    static short Max_Transfo_Poly_Marker() { return 2; }
    static short Max_Transfo_Poly_Marker_Auto() { return 3; }
    static bool A_Blocking_Poly(CDbPolygone const* polygon);
    bool Rect_Englobant_Poly_A_Recalculer();
    CDbVecteursObjectTable* Contour_Transfo();

    // Active contours.
    // The top level, or the one below a blocking level that is not cut.
    CDbVecteursObjectTable* Liste_Contour_Active_Du_Poly_A_Decouper();
    CDbVecteursObjectTable* Liste_Contour_Active_Du_Poly_Pour_Selection();

    // Area and blocking.
    void Calculer_Aire_Du_Poly(bool folded);
    void Refaire_le_Blocking(short* err);

    // Copies, exchange and chains.
    // Into this freshly constructed polygon that holds no lists.
    void Copier_Le_Polygone(CDbPolygone* src, bool keepCutInfo, short* err);
    // A new chain of copies; FatalError when a copy fails.
    static CDbPolygone* Copie_Liste_Poly(CDbPolygone* head, bool keepCutInfo);
    void Echanger_Infos(CDbPolygone* other);
    // The contents change places; each polygon keeps its place in its chain.
    void Echanger_Polys_Infos(CDbPolygone* other);
    // Unlinks and deletes the whole chain; *head ends null.
    static void Detruire_Suite_De_Polygones(CDbPolygone** head);

    // The counts that open a polygon's record, none below zero: its outline points,
    // internal points, links and texts.
    struct Comptes_Listes
    {
        short Points = 0;
        short Internes = 0;
        short Liens = 0;
        short Textes = 0;
    };

    // The record inside a placed group's record. The reader takes the counts that open
    // it from its caller and reads the rest into a polygon that holds no lists yet: it
    // makes at those counts the lists the record stores, once the record says which,
    // so that the counts are believed against the bytes left only where the record
    // holds what they count; a plain polygon stores none and takes its piece's.
    void write(QDataStream& stream, CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short version);
    void read(QDataStream& stream, short version, CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
              CDbTissuFileObject* file, short layer, bool companion, Comptes_Listes const& counts);

    // Transforms and orientation.
    void Rot_Poly_90(t_Point2D const& c);
    void Rot_Poly_Moins_90(t_Point2D const& c);
    void Rot_Poly_180(t_Point2D const& c);
    void Rot_Poly_45(bool positive);
    void Rot_Poly_45_Autour(bool positive, t_Point2D const& c);
    void Rot_Fine_Poly(double degrees);
    bool Rotation_Fine_Poly(double degrees, t_Point2D const& c, bool toLimit, double* done);
    void Applique_Rotation_Fine(t_Point2D c, double degrees);
    void Sym_X_Poly(double y);
    void Sym_Y_Poly(double x);
    void Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject* fabric, short* err);
    void Translate_Poly(t_Point2D const& v);
    void Echanger_Val_Blocking_Pour_Rot_90();
    void Echanger_Val_Blocking_Pour_Rot_Moins_90();
    void Echanger_Val_Blocking_Pour_Rot_180();

    // Scaling and identity.
    bool Scale_Polygone_Simple(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbScaleObject const& s,
                               CDbMarkPointObject const& anchor, short* err);
    bool Scale_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbScaleObject const& s,
                        CDbMarkPointObject const& anchor, short* err);
    void Remettre_Scale_Poly_A_Valeur_Originale_Simple(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* err);
    void Remettre_Scale_Poly_A_Valeur_Originale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* err);
    bool Poly_Est_En_Scale();
    void Eval_ID_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool star, short* err);

    // Colour, groups and match points.
    RGBColor Get_Couleur_Poly(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short currentLayer,
                              short layer, short* err);
    void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(CDbGrPolysObject* chain, short* err);
    // The same with the chain's references found once for many polygons.
    void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(t_References_Dans_Groupes const& references,
                                                                 short* err);
    bool AvoirVecteurDeMatch(t_Point2D& out);

    // Cutting.
    // The contour to cut for the export kind; the flag must match whether the cut
    // information holds an optimised copy.
    void Le_Contour_Actif_Pour_Decouper(e_Export_Cut_File kind, bool useInternalCopy, CDbVecteursObjectTable** list,
                                        bool* blockingOrFusion, bool* cutSeparately) const;
    // The common-cut-line pass over the polygons of the optimised cut view.
    static void Optimise_Polygones(QVector<CDbPolygone*> const& polygons);

    // The style's type of the piece; 1 marks a skin polygon.
    short Type_Poly = 0;
    // Set while the job generators treat the polygon as cut; not stored.
    short Marque_Coupe = 0;
    // 1-based position of the piece in the fabric's chain; 0 none.
    short Index_Piece = 0;
    // 1-based position of the size record in the piece's size list.
    short Index_Grandeur = 0;
    // The bundle's letter code, 65 (A) to 90 (Z); 0 none.
    short Bundle_Lettre = 0;
    short No_Grandeur = 0;
    // Position in the marker's size display table.
    short Index_Grandeur_Display = 0;
    // Occurrence of the piece within its bundle, 1 to the quantity per garment.
    short No_Bundle = 0;
    // False the first, true the second side of a pair or a cut-down couple.
    bool Cote = false;
    // -1 a whole piece; 1 the first and 0 the second part of a piece cut with an angle.
    short Partie_Coupee = -1;
    bool Marque_Invalide = false;
    bool Marque_Intersection = false;
    bool Sur_Pli = false;
    bool Paire = false;
    // Mirrors counted in the piece's own frame.
    bool Sym_X = false;
    bool Sym_Y = false;
    // 45-degree turns from the grain direction, -7 to 7.
    signed char Nb_Rotations_45 = 0;
    // Degrees.
    double Angle_Fin = 0.0;
    // 0 notches as placed; 1 or 2 after a notch conversion.
    int Etat_Conversion_Notch = 0;
    double Aire = 0.0;
    // The kind of each level.
    int Sorte_liste_vect_poly[4] = {0, 0, 0, 0};
    // Owned.
    CDbVecteursObjectTable* Liste_Vect_Internes = nullptr;
    CDbLiensObjectTable* Liens = nullptr;
    t_NIntListe_Indicee<void*>* Textes = nullptr;
    // The text list of the group whose chain starts here; not owned.
    t_NIntListe_Indicee<void*>* Textes_Groupe = nullptr;
    CDbScaleObject Scale;
    // Owned; laid over this polygon and following every transform.
    CDbPolygone* Poly_Cut_Down = nullptr;
    // Owned; present whenever a companion is.
    CDbCutDownObject* Pos_Cut_Down = nullptr;
    double Poids_Affichage = 0.0;
    CDbCutInfoObject Cut_Info;
    // Not owned.
    CDbPolygone* Poly_Suivant = nullptr;
    CDbBlockingObject Blocking;
    QString ID_Txt;
    short Internal_Start_Point_Index = 0;
};

// Builds the blocking contour of level 0 into the given, emptied level.
void Refaire_le_Blocking_2(CDbPolygone* polygon, short level, short* err);
// A fusion polygon made from a contour and the identity of a model polygon.
void Nouveau_Polygone_Du_Contour(CDbContourObject* contour, CDbPolygone* model, short* err, CDbPolygone** out);
// Null, with the code, when the copy fails.
CDbPolygone* Copie_Polygone(CDbPolygone* src, bool keepCutInfo, short* err);

void Rot_Fine_Poly_Autour(CDbPolygone* polygon, double degrees, t_Point2D const& c);
// v carried by the polygon's orientation about c.
void Appliquer_Transformations_Poly_Sur_Un_Vecteur(CDbPolygone* polygon, CDbMarkPointObject const& c,
                                                   CDbMarkPointObject const& v, CDbMarkPointObject* out);
short Avoir_Sens_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err);
void Operer_Selon_Sens_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err);
void Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(CDbTissusObject* fabric, CDbPolygone* polygon, short* err, bool* symX, bool* symY);
bool Poly_A_Meme_Scale(CDbPolygone* polygon, CDbScaleObject const& s);

} // namespace KivSystem
