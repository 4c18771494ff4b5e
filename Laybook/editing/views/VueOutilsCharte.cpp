#include "Laybook/editing/views/VueOutilsCharte.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <QSettings>

#include <memory>

namespace KivSystem {

namespace {

// The information object whose proxies hold the polygon: the current one first, since
// the editing commands pick their polygons there. A pending split polygon may belong
// to a pair shown earlier.
t_Vue_Outils_Info* Vue_Tenant_Polygone(t_Vue_Outils_Charte const& view, CDbPolygone const* polygon)
{
    if (view.Vue_Courante != nullptr && view.Vue_Courante->Avoir_Piece_Proxy(polygon) != nullptr)
        return view.Vue_Courante;
    for (auto const& entry : view.Vues) {
        if (entry.second != nullptr && entry.second->Avoir_Piece_Proxy(polygon) != nullptr)
            return entry.second;
    }
    return nullptr;
}

void Marquer_Polygone_Edite(t_Vue_Outils_Charte const& view, CDbPolygone const* polygon)
{
    if (t_Vue_Outils_Info* const info = Vue_Tenant_Polygone(view, polygon))
        info->Fixer_Polygone_Edite(polygon);
}

// The other polygon of a paired piece, whose points run the other way round.
CDbPolygone* Paire_Du_Polygone(t_Vue_Outils_Charte const& view, CDbPolygone const* polygon)
{
    t_Vue_Outils_Info* const info = Vue_Tenant_Polygone(view, polygon);
    return info != nullptr ? info->Avoir_Polygone_Paire(polygon) : nullptr;
}

// The 0-based point a 1-based index names on a list of count points: counted from the
// other end on the mirrored polygon of a pair. -1 for an index outside 1..count, which
// names no point of the list.
short Point_Designe_Outil(short index, short count, bool onPair)
{
    if (index < 1 || index > count)
        return -1;
    return static_cast<short>(onPair ? count - index : index - 1);
}

// A closed contour repeats its first point exactly at its end.
bool Contour_Ferme_Exact(CDbVecteursObjectTable const& list)
{
    short const n = list.Get_Nb_Points();
    if (n == 0)
        return false;
    CDbMarkPointObject const& first = list[0];
    CDbMarkPointObject const& last = list[static_cast<short>(n - 1)];
    return first.x == last.x && first.y == last.y;
}

// The first and the last point of a closed outline are one point of the piece: what is
// set on one is set on the other.
template <class Set>
void Fixer_Point_Et_Fermeture(CDbVecteursObjectTable& list, short k, Set const& set)
{
    short const last = static_cast<short>(list.Get_Nb_Points() - 1);
    set(list[k]);
    if (k == 0)
        set(list[last]);
    else if (k == last)
        set(list[0]);
}

void Fixer_Bout_Symetrique_Un_Polygone(t_Vue_Outils_Charte& view, CDbPolygone* polygon, short index, bool onPair,
                                       e_Bout_Symetrique end)
{
    CDbVecteursObjectTable* const list = polygon->Get_Liste_Dernier_Contour();
    if (list == nullptr || !Contour_Ferme_Exact(*list))
        return;
    short const k = Point_Designe_Outil(index, list->Get_Nb_Points(), onPair);
    if (k < 0 || (*list)[k].Bout_Symetrique == end)
        return;
    if (end == e_Bout_Sym_1) {
        view.Polygone_Split = polygon;
        Annuler_Portion_Contour_Symetrique(list);
    }
    Fixer_Point_Et_Fermeture(*list, k, [end](CDbMarkPointObject& p) { p.Bout_Symetrique = end; });
    if (end == e_Bout_Sym_2)
        view.Polygone_Split = nullptr;
    Marquer_Polygone_Edite(view, polygon);
}

void Fixer_Monte_Descend_Un_Polygone(t_Vue_Outils_Charte& view, CDbPolygone* polygon, short index, bool onPair,
                                     bool onOutline, bool value)
{
    CDbVecteursObjectTable* const list = onOutline ? polygon->Get_Liste_Dernier_Contour() : polygon->Liste_Vect_Internes;
    if (list == nullptr)
        return;
    short const k = Point_Designe_Outil(index, list->Get_Nb_Points(), onPair);
    if (k < 0 || (*list)[k].Monte_Descend == value)
        return;
    if (onOutline)
        Fixer_Point_Et_Fermeture(*list, k, [value](CDbMarkPointObject& p) { p.Monte_Descend = value; });
    else
        (*list)[k].Monte_Descend = value;
    Marquer_Polygone_Edite(view, polygon);
}

// Internal points have no reading direction: the pair's point has the same index.
void Fixer_Internal_Start_Un_Polygone(t_Vue_Outils_Charte& view, CDbPolygone* polygon, short index, bool value)
{
    CDbVecteursObjectTable* const list = polygon->Liste_Vect_Internes;
    if (list == nullptr)
        return;
    short const k = Point_Designe_Outil(index, list->Get_Nb_Points(), false);
    if (k < 0)
        return;
    CDbMarkPointObject& point = (*list)[k];
    if ((point.Internal_Start_Point > 0) == value)
        return;
    if (value) {
        polygon->Increase_Internal_Start_Point_Index();
        point.Internal_Start_Point = polygon->Get_Internal_Start_Point_Index();
    } else {
        // The orders after it close the gap.
        short const order = point.Internal_Start_Point;
        for (CDbMarkPointObject& other : list->getPointObjectTable()) {
            if (other.Internal_Start_Point > order)
                other.Internal_Start_Point = static_cast<short>(other.Internal_Start_Point - 1);
        }
        point.Internal_Start_Point = 0;
        polygon->Decrease_Internal_Start_Point_Index();
    }
    Marquer_Polygone_Edite(view, polygon);
}

// Whether any point of the list had the flag.
bool Retirer_Monte_Descend_Liste(CDbVecteursObjectTable* list)
{
    bool any = false;
    if (list == nullptr)
        return any;
    for (CDbMarkPointObject& point : list->getPointObjectTable()) {
        any = any || point.Monte_Descend;
        point.Monte_Descend = false;
    }
    return any;
}

// Every polygon of the pair shown now.
template <class Act>
void Pour_Chaque_Polygone_Vue_Courante(t_Vue_Outils_Charte const& view, Act const& act)
{
    if (view.Vue_Courante == nullptr)
        return;
    for (CDbPolygone* polygon : view.Vue_Courante->Polygones) {
        if (polygon != nullptr)
            act(polygon);
    }
}

} // namespace

// The undo stack comes after the first pair is shown, so that showing it cannot leave
// commands on the stack whose limit is set next: Qt sets a limit on an empty stack only.
t_Vue_Outils_Charte::t_Vue_Outils_Charte(CDbMarkerDrawing* drawing) : t_Vue_Pieces_Charte(drawing)
{
    KIV_ASSERT(drawing != nullptr);
    Ajuster_Vue_Courante(drawing->Get_Tissu_Courant(), 1);
    Undo_Stack.reset(new QUndoStack);
    Undo_Stack->setUndoLimit(QSettings().value(QStringLiteral("undo_limit"), 100).toInt());
}

t_Vue_Outils_Charte::~t_Vue_Outils_Charte()
{
    Detruire_Vues_Pieces();
}

CDbTissusObject* t_Vue_Outils_Charte::Avoir_Tissu_Courant() const
{
    return Drawing->Avoir_Tissu_Courant();
}

void t_Vue_Outils_Charte::Detruire_Vues_Pieces()
{
    Vue_Courante = nullptr;
    Polygone_Split = nullptr;
    for (auto& vue : Vues)
        delete vue.second;
    Vues.clear();
}

t_Vue_Outils_Info* t_Vue_Outils_Charte::Ajuster_Vue_Courante(short fabric, short style)
{
    auto const key = std::make_pair(fabric, style);
    auto const found = Vues.find(key);
    if (found != Vues.end()) {
        Vue_Courante = found->second;
        update_Vue_Courante(fabric, style);
        return Vue_Courante;
    }
    std::unique_ptr<t_Vue_Outils_Info> made(new t_Vue_Outils_Info(Drawing, fabric, style));
    Vues.emplace(key, made.get());
    Vue_Courante = made.release();
    return Vue_Courante;
}

// Rebuilding frees the pair's polygons: a split polygon among them is forgotten with
// the marks it had pending, never touched again.
void t_Vue_Outils_Charte::update_Vue_Courante(short fabric, short style)
{
    auto const found = Vues.find(std::make_pair(fabric, style));
    if (found == Vues.end() || found->second == nullptr)
        return;
    if (Polygone_Split != nullptr && found->second->Avoir_Piece_Proxy(Polygone_Split) != nullptr)
        Polygone_Split = nullptr;
    found->second->update_Pieces_Proxy(Drawing);
}

short t_Vue_Outils_Charte::Avoir_Index_Style_Courant() const
{
    return Vue_Courante != nullptr ? Vue_Courante->Style : short(0);
}

void t_Vue_Outils_Charte::Appliquer_Edition()
{
    Nettoyer_Outil_SplitContour();
    for (auto& vue : Vues) {
        if (vue.second != nullptr)
            vue.second->Appliquer_Edition(Drawing);
    }
}

void t_Vue_Outils_Charte::Fixer_Polygone_Edite(CDbPolygone const* polygon)
{
    if (Vue_Courante != nullptr)
        Vue_Courante->Fixer_Polygone_Edite(polygon);
}

short t_Vue_Outils_Charte::Nb_Polygones_Selection() const
{
    return Vue_Courante != nullptr ? Vue_Courante->Nb_Polygones_Selection() : short(0);
}

bool t_Vue_Outils_Charte::Est_Polygone_Selection(CDbPolygone const* polygon) const
{
    return Vue_Courante != nullptr && Vue_Courante->Est_Polygone_Selection(polygon);
}

CDbPolygone* t_Vue_Outils_Charte::Avoir_Unique_Polygone_Selection() const
{
    return Vue_Courante != nullptr ? Vue_Courante->Avoir_Unique_Polygone_Selection() : nullptr;
}

CDbPieceObject* t_Vue_Outils_Charte::Avoir_Piece(CDbPolygone const* polygon) const
{
    return Vue_Courante != nullptr ? Vue_Courante->Avoir_Piece(polygon) : nullptr;
}

void t_Vue_Outils_Charte::Fixer_Selection_Polygone(CDbPolygone* polygon, bool selected)
{
    if (Vue_Courante == nullptr)
        return;
    if (selected)
        Vue_Courante->Selectionner_Polygone(polygon);
    else
        Vue_Courante->Deselectionner_Polygone(polygon);
}

bool t_Vue_Outils_Charte::Annuler_Selection_Polygones()
{
    if (Vue_Courante == nullptr || Vue_Courante->Nb_Polygones_Selection() == 0)
        return false;
    bool any = false;
    for (CDbPolygone* polygon : Vue_Courante->Polygones) {
        if (polygon == nullptr || !Vue_Courante->Est_Polygone_Selection(polygon))
            continue;
        polygon->Set_Selection(false);
        Vue_Courante->Deselectionner_Polygone(polygon);
        any = true;
    }
    return any;
}

CDbPolygone* t_Vue_Outils_Charte::Avoir_Polygone_Clic(t_Point2D const& point)
{
    if (Vue_Courante == nullptr)
        return nullptr;
    for (CDbPolygone* polygon : Vue_Courante->Polygones) {
        if (polygon != nullptr && Est_Dans_Polygone(polygon, point))
            return polygon;
    }
    return nullptr;
}

bool t_Vue_Outils_Charte::Est_Vecteur_Polygone(t_Point2D const& point, double tolerance, short* index,
                                               bool* onOutline, CDbPolygone** polygon)
{
    KIV_ASSERT(index != nullptr && onOutline != nullptr && polygon != nullptr);
    *index = 1;
    *onOutline = false;
    *polygon = nullptr;
    if (Vue_Courante == nullptr)
        return false;
    for (CDbPolygone* candidate : Vue_Courante->Polygones) {
        if (candidate == nullptr)
            continue;
        Rect_Reel around = candidate->Rect_Englobant;
        if (!around.Vide)
            around = around.Outset_Rect_CM(tolerance);
        if (!Point_Dans_Rectangle(&point, &around))
            continue;
        t_1_Based hit(1);
        bool const outline = Est_Clic_Dans_Liste_Vecteurs(candidate->Get_Liste_Dernier_Contour(), point, tolerance, &hit);
        if (outline || Est_Clic_Dans_Liste_Vecteurs(candidate->Liste_Vect_Internes, point, tolerance, &hit)) {
            *index = hit;
            *onOutline = outline;
            *polygon = candidate;
            return true;
        }
    }
    return false;
}

void t_Vue_Outils_Charte::Fixer_Debut_Symetrique(CDbPolygone* polygon, short index)
{
    KIV_ASSERT(polygon != nullptr);
    Nettoyer_Outil_SplitContour();
    CDbPolygone* const pair = Paire_Du_Polygone(*this, polygon);
    Fixer_Bout_Symetrique_Un_Polygone(*this, polygon, index, false, e_Bout_Sym_1);
    if (pair != nullptr)
        Fixer_Bout_Symetrique_Un_Polygone(*this, pair, index, true, e_Bout_Sym_1);
}

void t_Vue_Outils_Charte::Fixer_Fin_Symetrique(CDbPolygone* polygon, short index)
{
    KIV_ASSERT(polygon != nullptr);
    CDbPolygone* const pair = Paire_Du_Polygone(*this, polygon);
    Fixer_Bout_Symetrique_Un_Polygone(*this, polygon, index, false, e_Bout_Sym_2);
    if (pair != nullptr)
        Fixer_Bout_Symetrique_Un_Polygone(*this, pair, index, true, e_Bout_Sym_2);
}

void t_Vue_Outils_Charte::Annuler_Bout_Symetrique(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    CDbPolygone* const pair = Paire_Du_Polygone(*this, polygon);
    Annuler_Bout_Symetrique_Un_Polygone(polygon);
    if (pair != nullptr)
        Annuler_Bout_Symetrique_Un_Polygone(pair);
}

void t_Vue_Outils_Charte::Annuler_Bout_Symetrique()
{
    Pour_Chaque_Polygone_Vue_Courante(*this, [this](CDbPolygone* polygon) { Annuler_Bout_Symetrique_Un_Polygone(polygon); });
}

void t_Vue_Outils_Charte::Annuler_Bout_Symetrique_Un_Polygone(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    CDbVecteursObjectTable* const list = polygon->Get_Liste_Dernier_Contour();
    if (list == nullptr)
        return;
    bool any = false;
    for (CDbMarkPointObject& point : list->getPointObjectTable()) {
        if (point.Bout_Symetrique == e_Bout_Sym_1 || point.Bout_Symetrique == e_Bout_Sym_2) {
            point.Bout_Symetrique = e_Bout_Sym_Aucun;
            any = true;
        }
    }
    if (any)
        Marquer_Polygone_Edite(*this, polygon);
}

void t_Vue_Outils_Charte::Nettoyer_Outil_SplitContour()
{
    CDbPolygone* const split = Polygone_Split;
    if (split == nullptr)
        return;
    Annuler_Bout_Symetrique(split);
    Polygone_Split = nullptr;
}

void t_Vue_Outils_Charte::Fixer_Monte_Descend(CDbPolygone* polygon, short index, bool onOutline, bool value)
{
    KIV_ASSERT(polygon != nullptr);
    CDbPolygone* const pair = Paire_Du_Polygone(*this, polygon);
    Fixer_Monte_Descend_Un_Polygone(*this, polygon, index, false, onOutline, value);
    if (pair != nullptr)
        Fixer_Monte_Descend_Un_Polygone(*this, pair, index, true, onOutline, value);
}

void t_Vue_Outils_Charte::Retirer_Tous_Monte_Descend(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    bool const outline = Retirer_Monte_Descend_Liste(polygon->Get_Liste_Dernier_Contour());
    bool const internal = Retirer_Monte_Descend_Liste(polygon->Liste_Vect_Internes);
    if (outline || internal)
        Marquer_Polygone_Edite(*this, polygon);
}

void t_Vue_Outils_Charte::Retirer_Tous_Monte_Descend()
{
    Pour_Chaque_Polygone_Vue_Courante(*this, [this](CDbPolygone* polygon) { Retirer_Tous_Monte_Descend(polygon); });
}

void t_Vue_Outils_Charte::Fixer_Internal_Start_Point(CDbPolygone* polygon, short index, bool value)
{
    KIV_ASSERT(polygon != nullptr);
    CDbPolygone* const pair = Paire_Du_Polygone(*this, polygon);
    Fixer_Internal_Start_Un_Polygone(*this, polygon, index, value);
    if (pair != nullptr)
        Fixer_Internal_Start_Un_Polygone(*this, pair, index, value);
}

void t_Vue_Outils_Charte::Retirer_Tous_Internal_Start_Point(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    CDbVecteursObjectTable* const list = polygon->Liste_Vect_Internes;
    if (list == nullptr)
        return;
    bool any = false;
    for (CDbMarkPointObject& point : list->getPointObjectTable()) {
        if (point.Internal_Start_Point > 0) {
            point.Internal_Start_Point = 0;
            any = true;
        }
    }
    polygon->Set_Internal_Start_Point_Index(0);
    if (any)
        Marquer_Polygone_Edite(*this, polygon);
}

void t_Vue_Outils_Charte::Retirer_Tous_Internal_Start_Point()
{
    Pour_Chaque_Polygone_Vue_Courante(*this, [this](CDbPolygone* polygon) { Retirer_Tous_Internal_Start_Point(polygon); });
}

// The mark of the link view is the polygon's fold mark, which its polygons, never
// folded, have free.
bool t_Vue_Link::Annuler_Selection_Polygones()
{
    CDbLinkDocumentObject* const document = Drawing != nullptr ? Drawing->getLinkDoc() : nullptr;
    if (document == nullptr)
        return false;
    CDbPolygoneTable* list = nullptr;
    document->Get_Liste_Polys_Courante_Document_Link(&list);
    if (list == nullptr)
        return false;
    bool any = false;
    for (CDbPolygone* polygon : *list) {
        if (polygon == nullptr || !(polygon->Get_Selection() || polygon->Sur_Pli))
            continue;
        polygon->Sur_Pli = false;
        polygon->Set_Selection(false);
        any = true;
    }
    return any;
}

CDbTissusObject* t_Vue_Link::Avoir_Tissu_Courant() const
{
    CDbLinkDocumentObject const* const document = Drawing != nullptr ? Drawing->getLinkDoc() : nullptr;
    if (document == nullptr)
        return nullptr;
    return Drawing->Avoir_Tissu(static_cast<short>(document->Tissu_Courant - 1));
}

// Curve points are not corners the user can pick.
bool Est_Clic_Dans_Liste_Vecteurs(CDbVecteursObjectTable* list, t_Point2D const& point, double tolerance,
                                  t_1_Based* index)
{
    KIV_ASSERT(index != nullptr);
    if (list == nullptr)
        return false;
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject const& candidate = (*list)[i];
        if (candidate.Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe
            && candidate.Meme_Position(point.x, point.y, tolerance)) {
            *index = static_cast<short>(i + 1);
            return true;
        }
    }
    return false;
}

// A seam line ends on internal points the piece conversion added; a match there would
// follow the seam, not the piece.
bool Vecteur_Groupe_Est_Lien_Couture(short index, CDbLiensObjectTable* links)
{
    if (links == nullptr)
        return false;
    for (CDbLienObject const& link : links->getLienObjectTable()) {
        if (static_cast<short>(link.Sorte) != e_Lien_Data_Couture)
            continue;
        if ((link.Index_V1 == index && !link.V1_Sur_Contour) || (link.Index_V2 == index && !link.V2_Sur_Contour))
            return true;
    }
    return false;
}

} // namespace KivSystem
