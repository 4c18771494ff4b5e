#pragma once

// Drawing a placed piece's links with their line styles, on the screen and into plot
// and cut jobs, and the ordering of stretches into polylines that a plotter or cutter
// draws without lifting its tool. The job generators share the stretch record and the
// ordering routines.

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/links/Type_Preference.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

class Lien_Objet;
class QPointF;
class QString;
class t_Trait_Arbre;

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

// The start of the first stretch has a lower internal start mark than the second's.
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
// The positions of the link's two ends. AssertionError for a missing out point.
void Obtenir_Extremites_Lien_Mk(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                CDbLienObject const& link, t_Point2D* first, t_Point2D* second);

// The line-pattern trees of the piece's group hand each link the distance and the
// direction the pattern has run when it starts, so that a dash or a wave goes on
// from one link to the next. AssertionError for a missing link list.
void Rafraichir_Arbres_De_Traits_Mk(CDbPieceObject const* piece, CDbLiensObjectTable* links,
                                    t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal);
// The node and every node below it, in depth-first order. The walk keeps its own
// stack: a chain of continuing links is as deep as it is long. AssertionError for a
// missing node, link list, branch list or pattern link.
void Transmettre_Nouvelle_Distance_Mk(t_Trait_Arbre* node, CDbLiensObjectTable* links,
                                      t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                      t_Point2D direction, double distance);

// Walks the line-pattern trees when a piece is given, then visits in list order
// every link the sink shows; seam lines are never visited. AssertionError for a
// missing sink or link list.
void Parcourir_Liens_Affiches(CDbPieceObject const* piece, t_Trait_Params* sink, CDbLiensObjectTable* links,
                              t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                              std::function<void(CDbLienObject const&)> const& visit);
// The pattern link drawn for one contour link: plain, or the style of its pattern
// link with the running state the tree walk left in its line info.
std::unique_ptr<Lien_Objet> Nouveau_Lien_De_Dessin(CDbLienObject const& link);
// Draws the stretch with its drawing link, whose ends are free again afterwards.
void Dessiner_Troncon(LinkToDraw const& stretch, t_Trait_Params* sink, double scale);
// 1-based; -1 when none.
short Obtenir_Index_Liste_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, short rank);
// The first piece of the pattern link in its traversal order: its segment rank, or -1
// when the list holds none; position receives its 1-based position or -1.
short Obtenir_Index_Premier_LienMk_Du_LienKIV(CDbLiensObjectTable* links, Lien_Objet const* link, bool forward,
                                              short* position);
// Sets the line info of the link at the 1-based position and answers a copy of the
// link. FatalError "Unexpected error." for a position outside the list.
CDbLienObject Modifie_Valeur_Trait_Info_Mk(CDbLiensObjectTable* links, short position, double distance,
                                           t_Point2D const& direction);
// "M x y" after the generator's point check.
QString formatStartPoint(CDbKivSvgGenerator* generator, QPointF const& point);
// The segments the plot sink collected, written as path elements.
void drawPath(CDbKivSvgGenerator* generator, t_Trait_Params* sink);

} // namespace KivSystem
