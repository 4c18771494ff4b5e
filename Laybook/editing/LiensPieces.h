#pragma once

// Piece matching links: two points of two pieces (or of one piece's two sides) that
// must stand in a given relation within the repeat of a striped or checked fabric, and
// the table of a style's links on a fabric. Ends are 1-based: piece index in the
// fabric's chain, point index in the outline or in the internal points.

#include <QList>
#include <QPointF>
#include <QVector>

#include <cstdint>
#include <utility>

class QDataStream;
class t_0_Based;
template <class T>
class t_NIntListe;

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissusObject;

class CDbLienDeuxPiecesObject
{
public:
    // The four ends only.
    bool operator==(CDbLienDeuxPiecesObject const& other) const;

    // 16-bit values; the kind from version 4801, the offset from 5000.
    void write(QDataStream& stream, short version) const;
    void read(QDataStream& stream, short version);

    short Piece_1 = 0;
    // True: the right-hand polygon.
    bool Cote_1 = false;
    short Point_1 = 0;
    bool Sur_Contour_1 = false;
    short Piece_2 = 0;
    bool Cote_2 = false;
    short Point_2 = 0;
    bool Sur_Contour_2 = false;
    // 0 to 11: how the two points relate within the repeat.
    std::int32_t Sorte = 11;
    bool Flag_Sorte = false;
    QPointF Offset;
};

class CDbLiensPiecesTableObject
{
public:
    explicit CDbLiensPiecesTableObject(short n = 0);
    CDbLiensPiecesTableObject(CDbLiensPiecesTableObject const&) = delete;
    CDbLiensPiecesTableObject& operator=(CDbLiensPiecesTableObject const&) = delete;
    ~CDbLiensPiecesTableObject();

    short Get_Nb_Liens_Pieces() const { return static_cast<short>(Liens->size()); }
    CDbLienDeuxPiecesObject Get_Lien_Deux_Pieces(t_0_Based position) const;
    void Set_Lien_Deux_Pieces(t_0_Based position, CDbLienDeuxPiecesObject const& link);
    // The new count.
    short Ajouter_Lien_Deux_Pieces(CDbLienDeuxPiecesObject const& link);
    void Retirer_Lien_Deux_Pieces(t_0_Based position);

    // The two points of a link between two placed polygons.
    void Get_Les_Vecteurs_Lien_Deux_Polys(CDbTissusObject* fabric, short link, CDbPolygone* first,
                                          CDbPolygone* second, short* err, CDbMarkPointObject* pointA,
                                          CDbMarkPointObject* pointB, bool* found);
    // The two points of a link inside the link document.
    void Get_Les_Vecteurs_Lien_Deux_Pieces(CDbPolygoneTable* list, short link, CDbMarkPointObject* pointA,
                                           CDbMarkPointObject* pointB, CDbPolygone** polygonA,
                                           CDbPolygone** polygonB);

    // Owned.
    QVector<CDbLienDeuxPiecesObject>* Liens;
};

CDbLienDeuxPiecesObject* Nouveau_Lien_Deux_Pieces();
// -3075 for a negative count.
CDbLiensPiecesTableObject* Nouvelle_Liste_De_N_Liens_Pieces(short n, short* err);
void Ajouter_Lien_Liste_Liens_Pieces(CDbLiensPiecesTableObject* table, CDbLienDeuxPiecesObject const& link,
                                     short* err);
// 1-based; 3074 no table, 3075 past the count.
void Retirer_De_Liste_Liens_Pieces(CDbLiensPiecesTableObject* table, short position, short* err);
void Get_Lien_Pieces_Si_Existant(CDbLiensPiecesTableObject* table, short piece, short point, bool onOutline,
                                 short* found);
void Get_Les_Liens_Pieces_Poly_Si_Existant(CDbLiensPiecesTableObject* table, short piece, QList<int>& positions);
void Copier_Les_Liens_Pieces(CDbLiensPiecesTableObject const& source, CDbLiensPiecesTableObject* target);
void Inverser_Ordre_Index(short count, short index, short* result);

void Avoir_Pieces_Impliques_Par_Une_Piece(CDbLiensPiecesTableObject* table, short piece, QList<short>* pieces);
bool Deux_Liste_Distinctes(QList<short> const& a, QList<short> const& b);
void Tester_Et_Generer_Successeurs(CDbLiensPiecesTableObject* table, QList<QList<short>>& frontier,
                                   QList<short>& forbidden, bool* result, QList<QList<short>>* successors);
void Valider_Le_Lien_Propose(CDbLienDeuxPiecesObject const& link, CDbLiensPiecesTableObject* table, bool* result);

void Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(CDbTissusObject* fabric, short piece, short delta, short* err);
void Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(CDbTissusObject* fabric, short piece, bool left, bool right,
                                                short* err);
void Ajuster_Index_Styles_Dans_Les_Styles_Tissu(CDbMarkerDrawing* drawing, CDbChemin2IndicesObjectTable const& pairs,
                                                short* err);
void Set_Liste_Liens_Pieces_Style_Tissu(CDbMarkerDrawing* drawing, short fabric, short style,
                                        CDbLiensPiecesTableObject* table);
void Inverser_Etat_ShowHide_Links_Pieces(CDbMarkerDrawing* drawing, short* error, bool* linksExist);

} // namespace KivSystem
