// The members of the placed polygon and of the marker content that choose and prepare
// what a cutter cuts.

#include "Laybook/marker/objects/Polygone.h"

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

namespace KivSystem {

namespace {

constexpr int kSorteBlocking = 1;
constexpr int kSorteCutDown = 2;

// Level kinds and the top index come from files: a level under 0 is refused.
short Niveau_Dessous(short niveau)
{
    KIV_ASSERT(niveau > 0);
    return static_cast<short>(niveau - 1);
}

} // namespace

void CDbPolygone::Le_Contour_Actif_Pour_Decouper(e_Export_Cut_File kind, bool useInternalCopy,
                                                 CDbVecteursObjectTable** list, bool* blockingOrFusion,
                                                 bool* cutSeparately) const
{
    KIV_ASSERT(list != nullptr && blockingOrFusion != nullptr && cutSeparately != nullptr);
    KIV_ASSERT((Cut_Info.Contour_Interne != nullptr) == useInternalCopy);
    KIV_ASSERT(Index_Transfo >= 0 && Index_Transfo <= Max_Transfo_Poly_Marker_Auto());
    CDbMarkerShareGlobales const* globales = CDbMarkerShareGlobales::instance();
    bool const couperBlocking
        = kind == e_Export_Cut_Type_2 ? globales->getEastCutBlocking() : globales->getCutBlocking();
    bool separement = true;
    short niveau = Index_Transfo;
    if (Sorte_liste_vect_poly[niveau] == kSorteCutDown)
        niveau = Niveau_Dessous(niveau);
    // Read again on the level now chosen: a blocking contour under a cut-down one
    // decides as if it stood on top.
    if (Sorte_liste_vect_poly[niveau] == kSorteBlocking) {
        if (!couperBlocking)
            niveau = Niveau_Dessous(niveau);
        else if (kind == e_Export_Cut_Type_2)
            separement = false;
    }
    CDbVecteursObjectTable* const liste
        = Cut_Info.Contour_Interne != nullptr ? Cut_Info.Contour_Interne : Liste_Vect_Contour[niveau];
    KIV_ASSERT(liste != nullptr);
    *list = liste;
    *blockingOrFusion = Est_Poly_Fusion() || Sorte_liste_vect_poly[niveau] == kSorteBlocking;
    *cutSeparately = separement;
}

void CDbPolygone::Optimise_Polygones(QVector<CDbPolygone*> const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Copier_Liste_Groupes_Et_Liste_Polys(short, CDbTissusObject*, short, bool, short*,
                                                           CDbPolygoneTable**, CDbPolygoneTable**, CDbGrPolysObject**,
                                                           CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
