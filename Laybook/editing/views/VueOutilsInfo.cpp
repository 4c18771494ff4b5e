#include "Laybook/editing/views/VueOutilsInfo.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/update/PieceReplacement.h"

#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// The view's indexes are 1-based; the drawing's fabric accessor is 0-based.
CDbTissusObject* Tissu_Vue_Info(CDbMarkerDrawing const* drawing, short fabric)
{
    return drawing != nullptr ? drawing->Avoir_Tissu(static_cast<short>(fabric - 1)) : nullptr;
}

// The piece's 1-based place in the fabric's chain; 0 when the fabric does not hold it.
short Index_Piece_Vue_Info(CDbTissusObject* fabric, CDbPieceObject* piece)
{
    if (fabric == nullptr)
        return 0;
    short err = 0;
    short const index = fabric->Retourne_Index_Piece_Dans_Tissu(piece, &err);
    return err == 0 && index > 0 ? index : short(0);
}

// The proxies' polygons stand in columns from the origin, each column as high as the
// widest layer allows less a margin of 10, so that the view shows every piece of the
// style at once. A rectangle marked empty takes no border and no room.
void Disposer_Colonnes_Vue_Info(std::vector<CDbPolygone*> const& polygons, double usableHeight)
{
    double x = 0.0;
    double y = 0.0;
    double column = 0.0;
    for (CDbPolygone* polygon : polygons) {
        Rect_Reel const& own = polygon->Rect_Englobant;
        Rect_Reel const box = own.Vide ? own : own.Outset_Rect_CM(5.0);
        double const h = box.Haut - box.Bas > 0.0 ? box.Haut - box.Bas : 0.0;
        double w = box.Droite - box.Gauche > 0.0 ? box.Droite - box.Gauche : 0.0;
        if (h + y > usableHeight) {
            // A new column is as wide as its first polygon, whatever the last one took.
            x += column;
            y = 0.0;
        } else if (column > w) {
            w = column;
        }
        polygon->Translate_Poly(t_Point2D(x - box.Gauche + 5.0, y - box.Bas + 5.0));
        y += h;
        column = w;
    }
}

// The first count points of a template's contour ring or of a group's free points,
// in list order and walked once: the indexed accessors walk from the first point on
// every call.
std::vector<t_Point_KIV*> Points_Suite_Vue_Info(t_Point_KIV* first, short count)
{
    std::vector<t_Point_KIV*> points;
    for (t_Point_KIV* point = first; point != nullptr && short(points.size()) < count; point = point->Vecteur_Suivant)
        points.push_back(point);
    return points;
}

void Copier_Coupe_Vue_Info(t_Point_Caract const& from, t_Point_Caract& to, bool withStartOrder)
{
    to.Monte_Descend = from.Monte_Descend;
    to.Bout_Symetrique = from.Bout_Symetrique;
    if (withStartOrder)
        to.Internal_Start_Point = from.Internal_Start_Point;
}

// Point i (0-based) of each size's list when the list is that long.
void Copier_Coupe_Tailles_Vue_Info(std::vector<CDbPieceGrandeurObject*> const& sizes,
                                   CDbVecteursObjectTable* CDbPieceGrandeurObject::*list, short i,
                                   CDbMarkPointObject const& from, bool withStartOrder)
{
    for (CDbPieceGrandeurObject* size : sizes) {
        CDbVecteursObjectTable* const points = size->*list;
        if (points != nullptr && points->Get_Nb_Points() > i)
            Copier_Coupe_Vue_Info(from, (*points)[i], withStartOrder);
    }
}

} // namespace

CDbPolygone* Creer_Polygone_Droite(CDbPieceObject* piece, CDbMarkerDrawing* drawing, short fabric)
{
    KIV_ASSERT(piece != nullptr && drawing != nullptr);
    short err = 0;
    t_Etape_Poly_Droit_Vue failed = t_Etape_Poly_Droit_Vue::Aucune;
    std::unique_ptr<CDbPolygone> polygon
        = Polygone_Droit_De_Vue(drawing, Tissu_Vue_Info(drawing, fabric), piece, false, &err, &failed);
    switch (failed) {
    case t_Etape_Poly_Droit_Vue::Aucune:
        break;
    case t_Etape_Poly_Droit_Vue::Listes:
        KIV_FAIL("Unexpected error:invalid generate list.");
    case t_Etape_Poly_Droit_Vue::Index:
        KIV_FAIL("Unexpected error:invalid index.");
    case t_Etape_Poly_Droit_Vue::Aire:
        KIV_FAIL("Unexpected error:fail to initialize the area.");
    case t_Etape_Poly_Droit_Vue::Section:
        KIV_FAIL("Unexpected error:fail to set the polygon selected.");
    }
    return polygon.release();
}

t_Vue_Outils_Info::t_Piece_Proxy::t_Piece_Proxy(CDbPieceObject* piece, CDbMarkerDrawing* drawing, short fabric)
    : Piece(piece), Tissu(fabric)
{
    // Owned here until both polygons are made: a failure leaves nothing behind.
    std::unique_ptr<CDbPolygone> right(Creer_Polygone_Droite(piece, drawing, fabric));
    if (right->Liste_Vect_Internes != nullptr) {
        CDbVecteursObjectTable const& internal = *right->Liste_Vect_Internes;
        for (short i = 0; i < internal.Get_Nb_Points(); ++i) {
            if (internal[i].Internal_Start_Point > 0)
                right->Increase_Internal_Start_Point_Index();
        }
    }
    std::unique_ptr<CDbPolygone> left;
    if (!piece->Get_KIV_Piece_Simple()) {
        short err = 0;
        left.reset(Copie_Polygone(right.get(), true, &err));
        if (err != 0 || left == nullptr)
            KIV_FAIL("Unexpected error:fail to copy this polygon.");
        left->Cote = false;
        left->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(Tissu_Vue_Info(drawing, fabric), &err);
        if (err != 0)
            KIV_FAIL("Unexpected error:invalid x,y symmetry.");
    }
    Polygone_Droite = right.release();
    Polygone_Gauche = left.release();
}

t_Vue_Outils_Info::t_Piece_Proxy::~t_Piece_Proxy()
{
    delete Polygone_Droite;
    delete Polygone_Gauche;
}

t_Vue_Outils_Info::t_Vue_Outils_Info(CDbMarkerDrawing* drawing, short fabric, short style) : Tissu(fabric), Style(style)
{
    Construire_Pieces_Proxy(drawing);
}

t_Vue_Outils_Info::~t_Vue_Outils_Info()
{
    Detruire_Pieces_Proxy();
}

void t_Vue_Outils_Info::Construire_Pieces_Proxy(CDbMarkerDrawing* drawing)
{
    CDbTissusObject* const fabric = Tissu_Vue_Info(drawing, Tissu);
    if (fabric == nullptr)
        return;
    // Built aside and handed over whole: a piece that fails leaves the view as it was.
    std::vector<std::unique_ptr<t_Piece_Proxy>> built;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() == Style)
            built.emplace_back(new t_Piece_Proxy(piece, drawing, Tissu));
    }
    if (built.empty())
        return;
    std::vector<CDbPolygone*> laidOut;
    for (std::unique_ptr<t_Piece_Proxy> const& proxy : built) {
        laidOut.push_back(proxy->Polygone_Droite);
        if (proxy->Polygone_Gauche != nullptr)
            laidOut.push_back(proxy->Polygone_Gauche);
    }
    Proxies.reserve(Proxies.size() + built.size());
    Polygones.reserve(Polygones.size() + laidOut.size());
    for (std::unique_ptr<t_Piece_Proxy>& proxy : built)
        Proxies.push_back(proxy.release());
    Polygones.insert(Polygones.end(), laidOut.begin(), laidOut.end());
    Disposer_Colonnes_Vue_Info(Polygones, fabric->Get_Max_Largeur_Layer_Tissu() - 10.0);
}

void t_Vue_Outils_Info::update_Pieces_Proxy(CDbMarkerDrawing* drawing)
{
    Detruire_Pieces_Proxy();
    Construire_Pieces_Proxy(drawing);
}

void t_Vue_Outils_Info::Detruire_Pieces_Proxy()
{
    Polygones.clear();
    Selection.clear();
    for (t_Piece_Proxy* proxy : Proxies)
        delete proxy;
    Proxies.clear();
}

CDbPolygone* t_Vue_Outils_Info::Avoir_Unique_Polygone_Selection() const
{
    // The selection is ordered by address only; the polygons are the view's own.
    return Selection.size() == 1 ? const_cast<CDbPolygone*>(*Selection.begin()) : nullptr;
}

t_Vue_Outils_Info::t_Piece_Proxy* t_Vue_Outils_Info::Avoir_Piece_Proxy(CDbPolygone const* polygon) const
{
    for (t_Piece_Proxy* proxy : Proxies) {
        if (proxy->Contient_Polygone(polygon))
            return proxy;
    }
    return nullptr;
}

void t_Vue_Outils_Info::Fixer_Polygone_Edite(CDbPolygone const* polygon)
{
    if (t_Piece_Proxy* const proxy = Avoir_Piece_Proxy(polygon))
        proxy->Edite = true;
}

CDbPolygone* t_Vue_Outils_Info::Avoir_Polygone_Paire(CDbPolygone const* polygon) const
{
    t_Piece_Proxy const* const proxy = Avoir_Piece_Proxy(polygon);
    if (proxy == nullptr)
        return nullptr;
    return polygon == proxy->Polygone_Droite ? proxy->Polygone_Gauche : proxy->Polygone_Droite;
}

CDbPieceObject* t_Vue_Outils_Info::Avoir_Piece(CDbPolygone const* polygon) const
{
    t_Piece_Proxy const* const proxy = Avoir_Piece_Proxy(polygon);
    return proxy != nullptr ? proxy->Piece : nullptr;
}

void t_Vue_Outils_Info::t_Piece_Proxy::Appliquer_Edition(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr && Piece != nullptr && Polygone_Droite != nullptr);
    CDbTissusObject* const fabric = Tissu_Vue_Info(drawing, Tissu);
    short const index = Index_Piece_Vue_Info(fabric, Piece);
    if (index == 0)
        KIV_FAIL("Unexpected error:invalid index.");
    // Read before the piece changes, so that a document without layers refuses the
    // edit whole instead of leaving the piece ahead of its placed polygons.
    short err = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot get the layers of the material.");

    // The plain sizes take the edit; a cut-down size is built from its two parts.
    std::vector<CDbPieceGrandeurObject*> sizes;
    for (short s = 1; s <= Piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
        CDbPieceGrandeurObject* const size = Piece->Get_Piece_Grandeur(s);
        if (size != nullptr && size->Valeur_CD == CDbPieceObject::Valeur_Initiale_Grandeur_CD())
            sizes.push_back(size);
    }

    // The right-hand polygon is the piece as drawn: the left one only mirrors it.
    if (CDbVecteursObjectTable const* const contour = Polygone_Droite->Get_Liste_Dernier_Contour()) {
        Gabarit_Objet const* const outline = Premier_Gabarit_Du_Groupe(Piece);
        std::vector<t_Point_KIV*> const pattern = outline != nullptr
            ? Points_Suite_Vue_Info(G_Vecteurs_Contour(outline), G_Nb_De_Vecteurs_Contour(outline))
            : std::vector<t_Point_KIV*>();
        for (short i = 0; i < contour->Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& from = (*contour)[i];
            if (static_cast<std::size_t>(i) < pattern.size())
                Copier_Coupe_Vue_Info(from, *pattern[static_cast<std::size_t>(i)], false);
            Copier_Coupe_Tailles_Vue_Info(sizes, &CDbPieceGrandeurObject::Contour, i, from, false);
        }
    }
    if (CDbVecteursObjectTable const* const internal = Polygone_Droite->Liste_Vect_Internes) {
        std::vector<t_Point_KIV*> const pattern
            = Points_Suite_Vue_Info(G_Vecteurs_Groupe(Piece), G_Nb_De_Vecteur_Groupe(Piece));
        for (short i = 0; i < internal->Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& from = (*internal)[i];
            if (static_cast<std::size_t>(i) < pattern.size())
                Copier_Coupe_Vue_Info(from, *pattern[static_cast<std::size_t>(i)], true);
            Copier_Coupe_Tailles_Vue_Info(sizes, &CDbPieceGrandeurObject::Internes, i, from, true);
        }
    }

    Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(drawing, fabric, layers, false, nullptr, Piece, index, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:fail to updated all the debris.");
}

void t_Vue_Outils_Info::Appliquer_Edition(CDbMarkerDrawing* drawing)
{
    for (t_Piece_Proxy* proxy : Proxies) {
        if (proxy->Edite)
            proxy->Appliquer_Edition(drawing);
    }
}

} // namespace KivSystem
