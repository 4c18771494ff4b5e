#pragma once

// What the tool view shows of one style on one fabric: a proxy per piece with its
// right-hand polygon and, for a paired piece, its mirrored left-hand one; the polygons
// selected in the view; and the writing back of the cutting attributes edited on them
// (symmetrical-cut marks, lift and plunge, internal start order).

#include <set>
#include <vector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;

class t_Vue_Outils_Info
{
public:
    class t_Piece_Proxy
    {
    public:
        t_Piece_Proxy(CDbPieceObject* piece, CDbMarkerDrawing* drawing, short fabric);
        t_Piece_Proxy(t_Piece_Proxy const&) = delete;
        t_Piece_Proxy& operator=(t_Piece_Proxy const&) = delete;
        // Frees both polygons.
        ~t_Piece_Proxy();

        bool Contient_Polygone(CDbPolygone const* polygon) const
        {
            return polygon != nullptr && (polygon == Polygone_Droite || polygon == Polygone_Gauche);
        }
        void Appliquer_Edition(CDbMarkerDrawing* drawing);

        // Not owned.
        CDbPieceObject* Piece;
        short Tissu;
        // Owned.
        CDbPolygone* Polygone_Droite = nullptr;
        CDbPolygone* Polygone_Gauche = nullptr;
        bool Edite = false;
    };

    t_Vue_Outils_Info(CDbMarkerDrawing* drawing, short fabric, short style);
    t_Vue_Outils_Info(t_Vue_Outils_Info const&) = delete;
    t_Vue_Outils_Info& operator=(t_Vue_Outils_Info const&) = delete;
    ~t_Vue_Outils_Info();

    void Construire_Pieces_Proxy(CDbMarkerDrawing* drawing);
    void update_Pieces_Proxy(CDbMarkerDrawing* drawing);
    void Detruire_Pieces_Proxy();
    short Nb_Polygones_Selection() const { return static_cast<short>(Selection.size()); }
    bool Est_Polygone_Selection(CDbPolygone const* polygon) const { return Selection.count(polygon) != 0; }
    CDbPolygone* Avoir_Unique_Polygone_Selection() const;
    void Selectionner_Polygone(CDbPolygone const* polygon) { Selection.insert(polygon); }
    void Deselectionner_Polygone(CDbPolygone const* polygon) { Selection.erase(polygon); }
    t_Piece_Proxy* Avoir_Piece_Proxy(CDbPolygone const* polygon) const;
    void Fixer_Polygone_Edite(CDbPolygone const* polygon);
    CDbPolygone* Avoir_Polygone_Paire(CDbPolygone const* polygon) const;
    CDbPieceObject* Avoir_Piece(CDbPolygone const* polygon) const;
    void Appliquer_Edition(CDbMarkerDrawing* drawing);

    short Tissu;
    short Style;
    // Owned.
    std::vector<t_Piece_Proxy*> Proxies;
    // Not owned: every proxy's right polygon followed by its left one.
    std::vector<CDbPolygone*> Polygones;
    std::set<CDbPolygone const*> Selection;
};

CDbPolygone* Creer_Polygone_Droite(CDbPieceObject* piece, CDbMarkerDrawing* drawing, short fabric);

} // namespace KivSystem
