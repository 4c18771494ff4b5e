#pragma once

// A text on a marker: lines of Courier text in a block around a centre point, turned
// by an angle, or laid along a path of pattern points and curves. Texts belong to a
// placed piece, a placed group, a fabric layer or a piece size, each through a text
// list (TextObjectIter.h).
//
// The text owns the objects of its path; copies are made when the path is set and
// the objects are destroyed with the text or when the path is replaced. The path is
// empty or point, then any number of (point | curve) followed by a point, each
// curve's ends being the points around it.
//
// Fields are public: the text-list operations, the renderer, the plot jobs and the
// piece conversion read and write them directly.

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/MarkerObject.h"
#include "Laybook/pattern/text/PathLayout.h"

#include <QChar>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class Point2D;
class QDataStream;
class t_Objet_KIV;
class t_Point_KIV;
template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbTextObjectIter;

// How a text's rectangle is measured: 0 the block itself (drawing, grouping, export);
// 1 the block widened by 1.5 on each side (picking and selection copies).
enum e_Affichage_Rect : std::int32_t { e_Affichage_Rect_Bloc = 0, e_Affichage_Rect_Selection = 1 };

class CDbTextObject : public CDbMarkerObject
{
    Q_OBJECT

public:
    // One character laid along a path: where it starts, in centimetres, and its angle
    // in degrees. The layout is shared with the texts of pieces.
    using Character = TextCharacter;

    // Centre point of vector type 1, alignment horizontal centre and bottom, size 18.
    CDbTextObject();
    CDbTextObject(CDbTextObject const&) = delete;
    CDbTextObject& operator=(CDbTextObject const&) = delete;
    // Destroys the objects of the path.
    ~CDbTextObject() override;

    static QString const mObjectName;

    // Marker-object operations.
    Rect_Reel boundingRealRect() const override;
    void draw(CDbMarkerDrawing* drawing, DrawContext const& context, short a, short b) override;
    // The drag vector is in and out.
    void Transform(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbMarkPointObject& v) override;
    CDbMarkerObject* clone(bool flag) override;
    void exchangeInfos(CDbMarkerObject* other, short* err) override;
    short addObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short removeObject(Document* document, CDbTissusObject* fabric, short layer) override;
    short replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer) override;
    short getWorkSection() const override { return Work_Section; }
    void setWorkSection(short section) override { Work_Section = section; }

    // Contents and measures.
    void Set_Les_Lignes(QStringList const& lines) { Lignes = lines; }
    QList<t_Objet_KIV*> path() const { return Chemin; }
    void Get_Dimensions_Carac(short* longest, short* count) const;
    static double charHeight(short size);
    static double charWidth(short size);
    static double interline(short size);
    // Block width and height from the lines, each at least 1.0.
    void Set_Min_Max(short* code);
    Rect_Reel Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect mode) const;
    // The icon square around the centre point.
    QRectF Mk_TEXT_Get_Rect_SICN() const;
    bool Mk_TEXT_Icone_Est_Visible() const;
    void Add_Vect_Texte(CDbMarkPointObject const& v);
    void Mk_TEXT_Remplacer_Par(CDbTextObject* other, short* err);

    // Where the label of a piece goes inside its contour; stored in the centre point.
    static void Calcul_Centre_Texte(CDbMarkPointObject* centre, t_Acces_Liste_Vecteurs const& contour,
                                    Rect_Reel const& box);

    // The text record.
    void write(QDataStream& stream, short version) const;
    void read(QDataStream& stream, short version);

    // Paths and layout.
    // The path becomes copies of the objects, as for the texts of pieces
    // (setTextPath, PathLayout.h): the old objects go even when it fails.
    void setPath(QList<t_Objet_KIV*> const& objects);
    // The points to follow; owned by the path.
    QVector<t_Point_KIV*> pathPoints() const;
    static QVector<Character> decompose(QString const& text, double width, double height, int size,
                                        QFlags<Qt::AlignmentFlag> alignment, QVector<Point2D> const& points);
    static QVector<Character> breakUp(QString const& text, double width, double height, int size,
                                      QFlags<Qt::AlignmentFlag> alignment, QVector<t_Point_KIV*> const& points);
    QVector<Character> breakUp() const;

    // Text lists (they do not own their texts).
    static void Detruire_Liste_De_Textes(t_NIntListe_Indicee<void*>** list);
    // Always false.
    static bool Dupliquer_Liste_De_Textes(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** out);
    static void Extraire_Texte_De_Liste_Textes(CDbTextObject* text, t_NIntListe_Indicee<void*>* list);
    static void Set_Section_Liste_Textes(CDbTextObjectIter* iter, short section);
    // 3073 for a text in no section.
    static short Get_Text_Dans_Quelle_Section(CDbTextObject const& text, short* err);
    static bool Split_L_Textes_x(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** first,
                                 t_NIntListe_Indicee<void*>** second, double x, bool flag, short* err);
    static bool Split_L_Textes_y(CDbTextObjectIter* iter, t_NIntListe_Indicee<void*>** first,
                                 t_NIntListe_Indicee<void*>** second, double y, bool flag);

    // Transforms of the texts an iterator yields.
    static void Rot_Liste_Textes_90(CDbTextObjectIter* iter, t_Point2D const& c);
    static void Rot_Liste_Textes_Moins_90(CDbTextObjectIter* iter, t_Point2D const& c);
    static void Rot_Liste_Textes_180(CDbTextObjectIter* iter, t_Point2D const& c);
    static void Rotation_Fine_Liste_Textes(CDbTextObjectIter* iter, double* m);
    static void Sym_X_Liste_Textes(CDbTextObjectIter* iter, double y);
    static void Sym_Y_Liste_Textes(CDbTextObjectIter* iter, double x);
    static void Scale_X_Y_Liste_Textes(CDbTextObjectIter* iter, CDbMarkPointObject const& c, float sx, float sy);
    static void Add_Vect_Liste_Textes(CDbTextObjectIter* iter, t_Point2D const& v);

    // 1 for texts of files of version 299 or older.
    short Work_Section = 0;
    // Centre of the block, in centimetres.
    CDbMarkPointObject Centre;
    // The place in the path's coordinates that matches the centre point: the path is
    // drawn displaced by centre minus origin.
    CDbMarkPointObject Origine_Chemin;
    double Hauteur_Bloc = 0.0;
    double Largeur_Bloc = 0.0;
    // Qt alignment bits.
    std::int32_t Alignement = Qt::AlignHCenter | Qt::AlignBottom;
    // Courier point size.
    short Taille_Lettre = 18;
    QStringList Lignes;
    // Degrees about the centre point.
    double Angle = 0.0;
    // Owned.
    QList<t_Objet_KIV*> Chemin;
};

// The block size of the lines, each at least 1.0.
void Mk_TEXT_Get_Dimensions_CM(CDbTextObject const& text, double* width, double* height);

} // namespace KivSystem
