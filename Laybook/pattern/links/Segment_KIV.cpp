// Segments of a group: the contour stretches of its outlines and its links seen
// alike. Every contour walk is checked in full before a segment is made or a list
// touched: a ring that never comes back to its start, or a bound never met as a hard
// point, would otherwise walk for ever.

#include "Laybook/pattern/links/Segment_KIV.h"
#include "Laybook/base/FailureText.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Emprunte.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_p.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <vector>

using namespace Liens;

namespace {

[[noreturn]] void contourAberrant()
{
    KIV_FAIL("Unexpected error.");
}

// One contour stretch from hard point b to the next hard point a.
struct Troncon
{
    t_Point_KIV* b;
    t_Point_KIV* a;
    bool courbe;
};

// The walk of an outline's contour from hard point to hard point, bounded by the
// contour's own count: each step passes at least one contour point.
class Marche_Contour
{
public:
    explicit Marche_Contour(std::vector<t_Point_KIV*> const& contour) : borne(int(contour.size())) {}

    Troncon depuis(t_Point_KIV* b)
    {
        // A stretch runs over curve points up to the next hard point.
        Troncon t{b, G_Vecteur_Voisin_Contour(b, true), false};
        avancer();
        while (estPointDeCourbe(t.a)) {
            t.courbe = true;
            t.a = G_Vecteur_Voisin_Contour(t.a, true);
            avancer();
        }
        return t;
    }

private:
    void avancer()
    {
        if (++pas > borne)
            contourAberrant();
    }

    int const borne;
    int pas = 0;
};

// The contour in ring order, checked to close on its first point: a ring that
// loops back elsewhere, or breaks off, would never end a walk.
std::vector<t_Point_KIV*> contourFerme(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_KIV*> contour = Vecteurs_Contour_En_Ordre(gabarit);
    if (!contour.empty() && contour.back()->Vecteur_Suivant != contour.front())
        contourAberrant();
    return contour;
}

// Every stretch of a contour once around from its first point, in contour order,
// leaving the outline's cursor on that point; none for an empty contour.
std::vector<Troncon> tronconsDuContour(Gabarit_Objet* gabarit)
{
    std::vector<Troncon> troncons;
    std::vector<t_Point_KIV*> const contour = contourFerme(gabarit);
    t_Point_KIV* const premier = G_Premier_Vecteur_Contour(gabarit);
    if (premier == nullptr)
        return troncons;
    if (estPointDeCourbe(premier))
        contourAberrant();
    Marche_Contour marche(contour);
    t_Point_KIV* b = premier;
    do {
        troncons.push_back(marche.depuis(b));
        b = troncons.back().a;
    } while (b != premier);
    return troncons;
}

Courbe_Objet* courbeDuTroncon(Gabarit_Objet* gabarit, Troncon const& t)
{
    Courbe_Objet* courbe = nullptr;
    if (t.courbe)
        G_Sont_Extremites_Dans_Courbe(gabarit, t.b, t.a, &courbe);
    return courbe;
}

void verifierSegment(t_Segment_KIV const* segment)
{
    KIV_ASSERT(segment != nullptr);
}

} // namespace

void SEG_Detruire(t_Segment_KIV** segment)
{
    if (segment == nullptr || *segment == nullptr)
        return;
    delete *segment;
    *segment = nullptr;
}

t_Segment_KIV* SEG_Copie(t_Segment_KIV* segment)
{
    verifierSegment(segment);
    return new t_Segment_KIV(*segment);
}

bool SEG_Est_Courbe(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->Courbe != nullptr;
}

void SEG_Set_Segment(t_Segment_KIV* segment, Groupe_Objet* groupe, Gabarit_Objet* gabarit, Lien_Objet* lien,
                     Courbe_Objet* courbe, t_Point_KIV* v1, t_Point_KIV* v2)
{
    verifierSegment(segment);
    *segment = t_Segment_KIV(groupe, gabarit, lien, courbe, v1, v2);
}

void SEG_Get_Segment(t_Segment_KIV const* segment, Groupe_Objet** groupe, Gabarit_Objet** gabarit, Lien_Objet** lien,
                     Courbe_Objet** courbe, t_Point_KIV** v1, t_Point_KIV** v2)
{
    verifierSegment(segment);
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && lien != nullptr && courbe != nullptr && v1 != nullptr
               && v2 != nullptr);
    *groupe = segment->Groupe;
    *gabarit = segment->Gabarit;
    *lien = segment->Lien;
    *courbe = segment->Courbe;
    *v1 = segment->V1;
    *v2 = segment->V2;
}

Groupe_Objet* SEG_Get_Groupe(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->Groupe;
}

Gabarit_Objet* SEG_Get_Gabarit(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->Gabarit;
}

Lien_Objet* SEG_Get_Lien(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->Lien;
}

Courbe_Objet* SEG_Get_Courbe(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->Courbe;
}

t_Point_KIV* SEG_Get_V1(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->V1;
}

t_Point_KIV* SEG_Get_V2(t_Segment_KIV const* segment)
{
    verifierSegment(segment);
    return segment->V2;
}

bool SEG_Sont_Extremites_Dans_Quel_Segment(Groupe_Objet* groupe, t_Point_KIV* p, t_Point_KIV* q, t_Segment_KIV* sortie)
{
    KIV_ASSERT(groupe != nullptr && p != nullptr && q != nullptr && sortie != nullptr);
    *sortie = t_Segment_KIV();
    // Contour stretches come before links joining the same two points.
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        for (Troncon const& t : tronconsDuContour(gabarit)) {
            if ((t.b == p && t.a == q) || (t.b == q && t.a == p)) {
                G_Ajuster_Vecteur_Courant_Contour(gabarit, t.b);
                *sortie = t_Segment_KIV(groupe, gabarit, nullptr, courbeDuTroncon(gabarit, t), t.b, t.a);
                return true;
            }
        }
    }
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if ((lien->V1 == p && lien->V2 == q) || (lien->V1 == q && lien->V2 == p)) {
            *sortie = t_Segment_KIV(groupe, nullptr, lien, lien->Courbe, lien->V1, lien->V2);
            return true;
        }
    }
    return false;
}

short SEG_Get_Nb_Segments_Sur_Ce_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr);
    short nombre = 0;
    // A hard point of a closed contour ends two stretches; a curve point ends none.
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        for (t_Point_KIV* v : contourFerme(gabarit)) {
            if (v == vecteur && !estPointDeCourbe(v))
                nombre += 2;
        }
    }
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Dans_Ce_Lien(lien, vecteur))
            ++nombre;
    }
    return nombre;
}

void SEG_Get_Segments_Sur_Ce_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur,
                                     t_NIntListe_Indicee<t_Segment_KIV*>* segments)
{
    KIV_ASSERT(groupe != nullptr && segments != nullptr);
    // Gathered first: a broken contour leaves the list as it was.
    std::vector<t_Segment_KIV> trouves;
    for (Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(groupe); gabarit != nullptr;
         gabarit = Gabarit_Suivant_Du_Groupe(groupe)) {
        for (Troncon const& t : tronconsDuContour(gabarit)) {
            if (vecteur != nullptr && (t.b == vecteur || t.a == vecteur))
                trouves.emplace_back(groupe, gabarit, nullptr, courbeDuTroncon(gabarit, t), t.b, t.a);
        }
    }
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (vecteur != nullptr && (lien->V1 == vecteur || lien->V2 == vecteur))
            trouves.emplace_back(groupe, nullptr, lien, lien->Courbe, lien->V1, lien->V2);
    }
    for (t_Segment_KIV const& s : trouves)
        segments->Ajouter_Fin(new t_Segment_KIV(s));
}

void SEG_Avoir_Segments_Groupe(Groupe_Objet* groupe, t_NIntListe_Indicee<t_Segment_KIV*>* segments)
{
    KIV_ASSERT(groupe != nullptr && segments != nullptr);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien))
        segments->Ajouter_Debut(new t_Segment_KIV(groupe, nullptr, lien, lien->Courbe, lien->V1, lien->V2));
}

void SEG_Avoir_Segments_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit,
                                t_NIntListe_Indicee<t_Segment_KIV*>* segments, t_Point_KIV* de, t_Point_KIV* a)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && segments != nullptr);
    std::vector<t_Point_KIV*> const contour = contourFerme(gabarit);
    if (de == nullptr || a == nullptr) {
        if (contour.empty())
            return;
        de = contour.front();
        a = de;
    } else {
        // The walk forward from the first point must meet the start.
        bool trouve = false;
        for (t_Point_KIV* v : contour)
            trouve = trouve || v == de;
        if (!trouve)
            contourAberrant();
    }
    // Both bounds are hard points, or the walk would pass over them.
    if (estPointDeCourbe(de) || estPointDeCourbe(a))
        contourAberrant();
    Marche_Contour marche(contour);
    std::vector<t_Segment_KIV> trouves;
    t_Point_KIV* b = de;
    do {
        Troncon const t = marche.depuis(b);
        Courbe_Objet* courbe = courbeDuTroncon(gabarit, t);
        Courbe_Objet* autre = nullptr;
        // Two curves over the same ends (a dart folded shut): the one that starts at b.
        if (courbe != nullptr && courbe->Vecteurs[0] != b
            && G_Sont_Extremites_Dans_Autre_Courbe(gabarit, t.b, t.a, courbe, &autre))
            courbe = autre;
        trouves.emplace_back(groupe, gabarit, nullptr, courbe, t.b, t.a);
        b = t.a;
    } while (b != a);
    for (t_Segment_KIV const& s : trouves)
        segments->Ajouter_Debut(new t_Segment_KIV(s));
}

void SEG_Intersection_Segments(t_Segment_KIV* a, t_Segment_KIV* b, t_Liste_Possedante<t_Point_KIV>* points)
{
    KIV_ASSERT(a != nullptr && b != nullptr && points != nullptr);
    Lien_Emprunte la(a->V1, a->V2, a->Courbe);
    Lien_Emprunte lb(b->V1, b->V2, b->Courbe);
    L_Intersection_Liens(la.lien, lb.lien, points);
}

void SEG_Intersections_Listes_Segments(t_NIntListe_Indicee<t_Segment_KIV*> const& a,
                                       t_NIntListe_Indicee<t_Segment_KIV*> const& b,
                                       t_Liste_Possedante<t_Point_KIV>* points)
{
    KIV_ASSERT(points != nullptr);
    for (t_Elem<t_Segment_KIV*>* x = a.Get_Premier_Elem(); x != nullptr; x = x->Suivant) {
        for (t_Elem<t_Segment_KIV*>* y = b.Get_Premier_Elem(); y != nullptr; y = y->Suivant)
            SEG_Intersection_Segments(x->Valeur, y->Valeur, points);
    }
}

void SEG_Intersections_Liste_Segments(t_NIntListe<t_Segment_KIV*> const& segments,
                                      t_Liste_Possedante<t_Point_KIV>* points)
{
    KIV_ASSERT(points != nullptr);
    KivSystem::t_Iter_Paires<t_Segment_KIV*> paires(&segments);
    t_Segment_KIV* premier = nullptr;
    t_Segment_KIV* second = nullptr;
    while (paires.Suivants(&premier, &second))
        SEG_Intersection_Segments(premier, second, points);
}
