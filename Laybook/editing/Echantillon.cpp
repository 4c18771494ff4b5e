#include "Laybook/editing/Echantillon.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KivSystem {

namespace {

constexpr double k_Tol = 0.00006;
constexpr double k_Tol_Bande = 0.00001;
constexpr double k_Decalage_Bord = 0.00012;
constexpr double k_Aucun_Deplacement = 100000.0;

// Repeats and offsets come from the file: an axis whose repeat is not a usable length
// has no swatch lines at all, so nothing divides by it.
bool Repetition_Utilisable(double repeat)
{
    return std::isfinite(repeat) && repeat > k_Tol;
}

double Decalage_Utilisable(double offset)
{
    return std::isfinite(offset) ? offset : 0.0;
}

double Position_Relative(double v, double repeat, double offset)
{
    if (!Repetition_Utilisable(repeat))
        return v;
    double r = std::fmod(v + k_Tol_Bande, repeat) - k_Tol_Bande;
    offset = Decalage_Utilisable(offset);
    if (!Egal_Zero(offset, k_Tol)) {
        double const n = std::max(-32768.0, std::min(32767.0, std::trunc(offset / repeat)));
        r -= offset - n * repeat;
    }
    return r;
}

enum class Sens { Aucun, Avant, Arriere };

Sens Sens_Selon_Direction(short direction, bool alongX)
{
    if (direction == (alongX ? 2 : 4))
        return Sens::Avant;
    if (direction == (alongX ? 1 : 3))
        return Sens::Arriere;
    return Sens::Aucun;
}

enum class Regle { Droite, Decalee, Miroir, Demi };

Regle Regle_Du_Lien(std::int32_t kind, bool alongX)
{
    static Regle const x[]
        = {Regle::Droite, Regle::Decalee, Regle::Droite, Regle::Decalee, Regle::Miroir, Regle::Droite,
           Regle::Miroir, Regle::Decalee, Regle::Miroir, Regle::Decalee, Regle::Demi};
    static Regle const y[]
        = {Regle::Droite, Regle::Droite, Regle::Decalee, Regle::Decalee, Regle::Droite, Regle::Miroir,
           Regle::Miroir, Regle::Miroir, Regle::Decalee, Regle::Demi,    Regle::Decalee};
    if (kind < 0 || kind > 10)
        return Regle::Droite;
    return alongX ? x[kind] : y[kind];
}

double Au_Moins_Une_Repetition(double v, double repeat)
{
    return v < k_Tol ? repeat : v;
}

double Regle_Droite(Sens sens, double o, double p, double q, double repeat)
{
    switch (sens) {
    case Sens::Avant:
        return q > p + k_Tol ? q - p : repeat - p + q;
    case Sens::Arriere:
        return q < p - k_Tol ? p - q : p + repeat - q;
    default:
        return o;
    }
}

double Regle_Decalee(Sens sens, double o, double p, double repeat)
{
    double v = o;
    if (sens == Sens::Avant)
        v = o + repeat - p;
    else if (sens == Sens::Arriere)
        v = p > k_Tol ? p + repeat - o : o + repeat;
    return Au_Moins_Une_Repetition(v, repeat);
}

double Regle_Demi(Sens sens, double p, double repeat)
{
    double const h = repeat * 0.5;
    double v = repeat;
    if (sens == Sens::Avant)
        v = p < h ? h - p : h + repeat - p;
    else if (sens == Sens::Arriere)
        v = p < h ? h + p : p - h;
    return Au_Moins_Une_Repetition(v, repeat);
}

double Regle_Miroir(Sens sens, double o, double p, double q, double repeat)
{
    if (!(Egal_Zero(q - o, k_Tol) || o == 0.0))
        return Regle_Decalee(sens, o, p, repeat);
    double const m = repeat - q;
    double v = o;
    if (sens == Sens::Avant)
        v = p + k_Tol <= m ? m - p : m + repeat - p;
    else if (sens == Sens::Arriere)
        v = p - k_Tol > m ? p - m : p + q;
    return Au_Moins_Une_Repetition(v, repeat);
}

} // namespace

void Invalider_Marges_Swatch_Si_Largeur_Insuffisante(CDbTissusObject* fabric, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        return;
    }
    CDbLineTableObject const* lines = fabric->Lignes_Swatch_Horizontales;
    if (lines == nullptr || lines->Lignes.empty())
        return;
    if (fabric->Repeat_Y + fabric->Marge_Pres >= fabric->Get_Min_Largeur_Layer_Tissu() - fabric->Marge_Loin) {
        fabric->Marge_Pres = 0.0;
        fabric->Marge_Loin = 0.0;
    }
}

void Position_Relative_Dans_Echantillon(CDbTissusObject* fabric, double x, double y, short* err, double* rx, double* ry)
{
    KIV_ASSERT(err != nullptr && rx != nullptr && ry != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        *rx = 0.0;
        *ry = 0.0;
        return;
    }
    *rx = Position_Relative(x, fabric->Repeat_X, fabric->Swatch_Offset_X);
    *ry = Position_Relative(y, fabric->Repeat_Y, fabric->Swatch_Offset_Y);
}

double getSymmetricalX(CDbTissusObject* fabric, double offset, double own, double linked)
{
    KIV_ASSERT(fabric != nullptr);
    return Regle_Miroir(Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, true), offset, own, linked,
                        fabric->Repeat_X);
}

double getSymmetricalY(CDbTissusObject* fabric, double offset, double own, double linked)
{
    KIV_ASSERT(fabric != nullptr);
    return Regle_Miroir(Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, false), offset, own, linked,
                        fabric->Repeat_Y);
}

double getOffset(CDbLienDeuxPiecesObject* link, CDbTissusObject* fabric, double offsetX, double offsetY, bool alongX,
                 double rxOwn, double rxLinked, double ryOwn, double ryLinked)
{
    KIV_ASSERT(link != nullptr && fabric != nullptr);
    Sens const sens = Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, alongX);
    double const o = alongX ? offsetX : offsetY;
    double const p = alongX ? rxOwn : ryOwn;
    double const q = alongX ? rxLinked : ryLinked;
    double const repeat = alongX ? fabric->Repeat_X : fabric->Repeat_Y;
    switch (Regle_Du_Lien(link->Sorte, alongX)) {
    case Regle::Decalee:
        return Regle_Decalee(sens, o, p, repeat);
    case Regle::Miroir:
        return alongX ? getSymmetricalX(fabric, o, p, q) : getSymmetricalY(fabric, o, p, q);
    case Regle::Demi:
        return Regle_Demi(sens, p, repeat);
    default:
        return Regle_Droite(sens, o, p, q, repeat);
    }
}

bool Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(double x, double y, CDbTissusObject* fabric, short layer,
                                                           short* err, double* distance)
{
    KIV_ASSERT(err != nullptr && distance != nullptr);
    *err = 0;
    *distance = k_Aucun_Deplacement;
    if (fabric == nullptr) {
        *err = 3015;
        return false;
    }
    short const d = fabric->Direction_Deplacement_Fin;
    bool const alongX = d == 1 || d == 2;
    CDbLineTableObject* lines = alongX ? fabric->Lignes_Swatch_Verticales : fabric->Lignes_Swatch_Horizontales;
    double const repeat = alongX ? fabric->Repeat_X : fabric->Repeat_Y;
    if (!Repetition_Utilisable(repeat))
        return false;
    double s = Decalage_Utilisable(alongX ? fabric->Swatch_Offset_X : fabric->Swatch_Offset_Y);
    double v = alongX ? x : y;
    if (s > repeat)
        s -= repeat * std::trunc(s / repeat);
    double const sign = d == 2 || d == 4 ? 1.0 : -1.0;

    double const top = fabric->Get_Largeur_Layer_Tissu(layer) - fabric->Marge_Loin;
    double const near = fabric->Marge_Pres;
    double extra = 0.0;
    if (alongX) {
        if (y > top || y < near)
            return false;
    } else if (d == 4) {
        if (y > top)
            return false;
        if (y < near) {
            v = near - k_Decalage_Bord;
            extra = v - y;
        }
    } else if (d == 3) {
        if (y < near)
            return false;
        if (y > top) {
            v = top + k_Decalage_Bord;
            extra = y - v;
        }
    }

    double p = v - std::floor(v / repeat) * repeat;
    if (!Egal_Zero(s, k_Tol))
        p -= s;

    bool found = false;
    for (int k = 0; k < 3 && !found; ++k) {
        CDbLineTableObjectIter it(lines);
        CDbLineObject* line = nullptr;
        while (it.Suivant(&line)) {
            double const l = k * repeat * sign + line->Position;
            bool const ahead = (d == 1 || d == 3) ? l < p - k_Tol : (d == 2 || d == 4) && l > p + k_Tol;
            if (!ahead)
                continue;
            double const candidate = std::fabs(p - l) + extra;
            if (found && candidate >= *distance)
                continue;
            if (d == 3 && !Egal_Zero(near, k_Tol) && y - candidate < near)
                continue;
            if (d == 4 && !Egal_Zero(fabric->Marge_Loin, k_Tol) && y + candidate > top)
                continue;
            *distance = candidate;
            found = true;
        }
    }
    return found;
}

bool Liste_Vecteur_A_Nouveau_Pt_Match(CDbVecteursObjectTable* list, bool side)
{
    if (list == nullptr)
        return false;
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        if ((*list)[i].Etat_Match_Link_Vecteur_ON(side))
            return true;
    }
    return false;
}

bool Nouveau_Traitement_Match_Possible(CDbGrPolysObject* group, CDbPolygone* polygon, CDbVecteursObjectTable** list1,
                                       CDbVecteursObjectTable** list2, CDbVecteursObjectTable** list3,
                                       CDbVecteursObjectTable** list4)
{
    KIV_ASSERT(list1 != nullptr && list2 != nullptr && list3 != nullptr && list4 != nullptr);
    *list1 = *list2 = *list3 = *list4 = nullptr;
    if (group == nullptr || polygon == nullptr || group->Contours_Fusion != nullptr)
        return false;
    CDbContourObject const& contour = *polygon;
    short const top = contour.Index_Transfo;
    CDbPolygone* second = polygon->Poly_Cut_Down;
    if (top > 1 || top < 0)
        return false;
    if (top == 1 && second != nullptr && static_cast<CDbContourObject const&>(*second).Index_Transfo != 0)
        return false;

    *list1 = contour.Liste_Vect_Contour[0];
    *list2 = polygon->Liste_Vect_Internes;
    if (top == 1 && second != nullptr) {
        *list3 = static_cast<CDbContourObject const&>(*second).Liste_Vect_Contour[0];
        *list4 = second->Liste_Vect_Internes;
    } else if (top == 1) {
        if (polygon->Sur_Pli) {
            *list1 = contour.Liste_Vect_Contour[1];
            *list2 = nullptr;
        } else if (polygon->Partie_Coupee >= 0) {
            *list1 = contour.Liste_Vect_Contour[1];
        }
    }
    if (!CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(7)) {
        *list2 = nullptr;
        *list4 = nullptr;
    }
    bool const secondSide = second != nullptr && second->Cote;
    return Liste_Vecteur_A_Nouveau_Pt_Match(*list1, polygon->Cote)
        || Liste_Vecteur_A_Nouveau_Pt_Match(*list2, polygon->Cote)
        || Liste_Vecteur_A_Nouveau_Pt_Match(*list3, secondSide) || Liste_Vecteur_A_Nouveau_Pt_Match(*list4, secondSide);
}

bool Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(CDbTissusObject*, short, CDbLiensPiecesTableObject*,
                                                 CDbVecteursObjectTable*, CDbPolygone*, short, bool, short*, double*,
                                                 double*, bool*, CDbLienDeuxPiecesObject*)
{
    KIV_NOT_BUILT_YET();
}

short Les_Match_Links_Liste_Vect_En_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                          CDbVecteursObjectTable*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

short Position_Poly_Est_En_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Deplacement_Min_Liste_Vect_Vs_Echantillon(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                               CDbVecteursObjectTable*, bool, short*, double*)
{
    KIV_NOT_BUILT_YET();
}

bool Faire_Traitement_Pour_Nouveau_Point_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                               CDbVecteursObjectTable*, CDbVecteursObjectTable*,
                                               CDbVecteursObjectTable*, CDbVecteursObjectTable*, short*, double*)
{
    KIV_NOT_BUILT_YET();
}

void Trouver_Vecteur_Du_Lien(CDbTissusObject*, CDbPolygone*, CDbMarkPointObject*, bool, short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Trouver_Vecteur_Match(CDbTissusObject*, CDbPolygone*, short, bool, bool, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Avoir_Vecteurs_De_Match(CDbTissusObject*, CDbPolygone*, CDbPolygone*, CDbLiensPiecesTableObject*,
                             CDbMarkPointObject*, CDbMarkPointObject*, CDbLienDeuxPiecesObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
