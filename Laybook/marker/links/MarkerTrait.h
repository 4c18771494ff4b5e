#pragma once

// Drawing a placed piece's links with their line styles, on the screen and into plot
// and cut jobs, and the ordering of stretches into polylines that a plotter or cutter
// draws without lifting its tool. The job generators share the stretch record and the
// ordering routines.

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/links/Type_Preference.h"
#include "Laybook/pattern/links/Trait_Info.h"

#include <list>
#include <vector>

class Lien_Objet;
class QPointF;
class QString;

namespace KivSystem {

class CDbKivSvgGenerator;
class CDbLienObject;
class CDbLiensObjectTable;
class CDbPieceObject;

// One straight stretch to draw. The drawing link is shared by copies and released by
// whoever made it, never by the record.
class LinkToDraw
{
public:
    LinkToDraw();
    LinkToDraw(Lien_Objet* link, CDbMarkPointObject const& start, CDbMarkPointObject const& end);
    LinkToDraw(LinkToDraw const& other);
    LinkToDraw& operator=(LinkToDraw const& other);
    ~LinkToDraw();

    Lien_Objet* Lien = nullptr;
    CDbMarkPointObject Depart;
    CDbMarkPointObject Arrivee;
};

// The start of the first stretch has a lower mark than the second's.
bool cmpLinkToDraw(LinkToDraw const& a, LinkToDraw const& b);
// Chains the stretches into polylines: the chains come back, and the vector is
// rewritten with the same stretches chain by chain, reversed ones with their ends
// swapped.
std::vector<std::list<LinkToDraw>> reOrderLinks(std::vector<LinkToDraw>& links);
// Reverses a chain in place.
void reversePath(std::list<LinkToDraw>& path);

// The shown links one by one in list order at the given scale (the screen form).
void Dessine_Les_Traits_Mk_Original(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                                    t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                    double scale);
// The shown links in the order reOrderLinks gives, at scale 1.
void Dessine_Les_Traits_Mk(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                           t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal);
// Into a job: the links of the line type filter (-1 every type), marked stretches
// first in the order of their marks.
void Dessine_Les_Traits_Mk(CDbKivSvgGenerator* generator, CDbPieceObject const* piece, t_Trait_Params* sink,
                           CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& contour,
                           t_Acces_Liste_Vecteurs const& internal, e_Type_Trait filter);
bool Est_Lien_Affiche(CDbLienObject const& link, e_Type_Preference preference);
// 1-based; -1 when none.
short Obtenir_Index_Liste_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, short rank);
short Obtenir_Index_Premier_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, bool forward,
                                              short* position);
CDbLienObject Modifie_Valeur_Trait_Info_Mk(CDbLiensObjectTable* links, short position, double distance,
                                           t_Point2D const& direction);
// "M x y" after the generator's point check.
QString formatStartPoint(CDbKivSvgGenerator* generator, QPointF const& point);
// The segments the plot sink collected, written as path elements.
void drawPath(CDbKivSvgGenerator* generator, t_Trait_Params* sink);

} // namespace KivSystem
