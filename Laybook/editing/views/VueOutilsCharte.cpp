/*
 * Tears down the tool view with the per-style views it owns, finds the fabric the link view works
 * on, and tells whether a point index is an internal end of a seam link. The link view keeps no
 * fabric of its own: it asks the drawing's link document on each call, so a change there shows at
 * once.
 */
#include "Laybook/editing/views/VueOutilsCharte.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/LienObject.h"

namespace KivSystem {

t_Vue_Outils_Charte::~t_Vue_Outils_Charte()
{
    // Cleared before the loop, so that it cannot be left pointing at a view the loop has freed.
    Vue_Courante = nullptr;
    // Only the map's values are deleted. The undo stack is a member and goes after this body, so
    // its commands must not reach into these views when they are destroyed.
    for (auto& vue : Vues)
        delete vue.second;
    Vues.clear();
}

// Showing the current fabric's first style is the view's own work.
t_Vue_Outils_Charte::t_Vue_Outils_Charte(CDbMarkerDrawing* drawing) : t_Vue_Pieces_Charte(drawing)
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* t_Vue_Outils_Charte::Avoir_Tissu_Courant() const
{
    KIV_NOT_BUILT_YET();
}

t_Vue_Outils_Info* t_Vue_Outils_Charte::Ajuster_Vue_Courante(short, short)
{
    KIV_NOT_BUILT_YET();
}

short t_Vue_Outils_Charte::Avoir_Index_Style_Courant() const
{
    KIV_NOT_BUILT_YET();
}

short t_Vue_Outils_Charte::Nb_Polygones_Selection() const
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Appliquer_Edition()
{
    KIV_NOT_BUILT_YET();
}

CDbPolygone* t_Vue_Outils_Charte::Avoir_Polygone_Clic(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

bool t_Vue_Outils_Charte::Est_Vecteur_Polygone(t_Point2D const&, double, short*, bool*, CDbPolygone**)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Fixer_Debut_Symetrique(CDbPolygone*, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Fixer_Fin_Symetrique(CDbPolygone*, short)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Annuler_Bout_Symetrique(CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Annuler_Bout_Symetrique()
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Nettoyer_Outil_SplitContour()
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Fixer_Monte_Descend(CDbPolygone*, short, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Retirer_Tous_Monte_Descend(CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Retirer_Tous_Monte_Descend()
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Fixer_Internal_Start_Point(CDbPolygone*, short, bool)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Retirer_Tous_Internal_Start_Point(CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Retirer_Tous_Internal_Start_Point()
{
    KIV_NOT_BUILT_YET();
}

bool t_Vue_Outils_Charte::Est_Polygone_Selection(CDbPolygone const*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Vue_Outils_Charte::Fixer_Selection_Polygone(CDbPolygone*, bool)
{
    KIV_NOT_BUILT_YET();
}

bool t_Vue_Outils_Charte::Annuler_Selection_Polygones()
{
    KIV_NOT_BUILT_YET();
}

bool t_Vue_Link::Annuler_Selection_Polygones()
{
    KIV_NOT_BUILT_YET();
}

CDbTissusObject* t_Vue_Link::Avoir_Tissu_Courant() const
{
    CDbLinkDocumentObject const* const document = Drawing != nullptr ? Drawing->getLinkDoc() : nullptr;
    // Null means no current fabric, for want of either a drawing or a link document; callers must
    // test for it.
    if (document == nullptr)
        return nullptr;
    // Tissu_Courant counts from 1 and the accessor from 0, so fabric 3 is asked for as 2. No range
    // check is made here: a value of 0 goes on as -1.
    return Drawing->Avoir_Tissu(static_cast<short>(document->Tissu_Courant - 1));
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
        // Each end is tested with its own flag, since contour and internal points are numbered
        // separately. With V1 at 4 on the contour and V2 at 7 off it, index 7 matches and index 4
        // does not.
        if ((link.Index_V1 == index && !link.V1_Sur_Contour) || (link.Index_V2 == index && !link.V2_Sur_Contour))
            return true;
    }
    return false;
}

} // namespace KivSystem
