// A piece is cut along a straight line in two steps: the line is first put on a copy
// of the pattern group as a link between two new contour points, with one side of it
// selected, and the pattern scissors then split the group at that link. Crossings are
// found on the contour's polyline (curve points included), then placed again on the
// true stretch: the whole curve for a contour curve, which is divided there.
//
// Points made here and kept by no outline are destroyed before returning; a point the
// caller hands in stays the caller's whatever becomes of it.

#include "Laybook/editing/Coupe_Ligne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Intersection.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Emprunte.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <memory>
#include <vector>

namespace {

// The cut lines run across the whole table, far beyond any piece.
constexpr double k_Longueur_Ligne = 5000.0;
// The stored rectangle of an outline carries this margin round its points.
constexpr double k_Marge_Rectangle = 1.3;
// Notch code of a point's characteristic.
constexpr short k_Caracteristique_Cran = 2;

std::unique_ptr<t_Point_KIV> pointTemporaire(t_Point2D const& position)
{
    std::unique_ptr<t_Point_KIV> point(Nouveau_Vecteur_Temporaire());
    *point = position;
    return point;
}

struct Croisement
{
    t_Point_KIV* debut;
    t_Point_KIV* fin;
    // The segment's end the crossing falls on, or null.
    t_Point_KIV* sur;
};

Gabarit_Objet* gabaritDe(Groupe_Objet* groupe)
{
    Gabarit_Objet* const gabarit = Premier_Gabarit_Du_Groupe(groupe);
    KIV_ASSERT(gabarit != nullptr);
    return gabarit;
}

// A point made for the outline, destroyed unless the outline keeps it.
class Point_Propose
{
public:
    Point_Propose(t_Point_KIV* point, Gabarit_Objet* gabarit) : point(point), gabarit(gabarit) {}
    Point_Propose(Point_Propose const&) = delete;
    Point_Propose& operator=(Point_Propose const&) = delete;
    ~Point_Propose()
    {
        if (point != nullptr && !G_Est_Vecteur_Contour(gabarit, point))
            delete point;
    }

    t_Point_KIV* point;
    Gabarit_Objet* gabarit;
};

} // namespace

namespace KivSystem {

bool Trouver_Intersections_KIV(t_Point2D const& start, t_Point2D const& end, Gabarit_Objet* outline,
                               t_Segment_Gabarit* first, t_Segment_Gabarit* second)
{
    KIV_ASSERT(outline != nullptr && first != nullptr && second != nullptr);
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(outline);
    if (contour.empty())
        return false;
    // A ring that does not come back to its first point has no closing segment.
    if (contour.back()->Vecteur_Suivant != contour.front())
        KIV_FAIL("Unexpected error.");

    // Newest first: the list runs against the outline.
    std::vector<Croisement> croisements;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        t_Point_KIV* const a = contour[i];
        t_Point_KIV* const b = contour[(i + 1) % contour.size()];
        t_Point2D point;
        Type_Intersection const type = Intersection_Segment(*a, *b, start, end, &point);
        if (type == Intersection_Aucune)
            continue;
        // An overlap along the segment has no crossing point to compare.
        t_Point_KIV* sur = nullptr;
        if (type == Intersection_Point)
            sur = Egal_Vecteur(point, *a) ? a : (Egal_Vecteur(point, *b) ? b : nullptr);
        croisements.insert(croisements.begin(), Croisement{a, b, sur});
    }
    if (croisements.size() > 4)
        return false;

    // A line through a vertex meets both segments there: the record found first
    // along the outline, the one further back, stays.
    bool retire = true;
    while (retire) {
        retire = false;
        for (std::size_t i = 0; i < croisements.size() && !retire; ++i) {
            for (std::size_t j = i + 1; j < croisements.size() && !retire; ++j) {
                if (croisements[i].sur != nullptr && croisements[i].sur == croisements[j].sur) {
                    croisements.erase(croisements.begin() + std::ptrdiff_t(i));
                    retire = true;
                }
            }
        }
    }
    if (croisements.size() != 2)
        return false;
    *first = t_Segment_Gabarit(croisements.front().debut, croisements.front().fin);
    *second = t_Segment_Gabarit(croisements.back().debut, croisements.back().fin);
    return true;
}

bool Tester_Si_Points_Sur_Courbe(Gabarit_Objet* outline, t_Point_KIV* a, t_Point_KIV* b, Courbe_Objet** curve,
                                 t_Point_KIV** outA, t_Point_KIV** outB)
{
    KIV_ASSERT(outline != nullptr && a != nullptr && b != nullptr);
    KIV_ASSERT(curve != nullptr && outA != nullptr && outB != nullptr);
    *outA = a;
    *outB = b;
    *curve = nullptr;

    Courbe_Objet* trouvee = nullptr;
    Courbe_Objet* c1 = nullptr;
    Courbe_Objet* c2 = nullptr;
    short bout_1 = 0;
    short bout_2 = 0;
    Courbe_Objet* c = nullptr;
    if (G_Est_Quelle_Extremite_Dans_Courbes(outline, a, &c1, &c2, &bout_1, &bout_2)) {
        if (c1 == nullptr) {
            c1 = c2;
            c2 = nullptr;
        }
        // An end whose curve does not start beside it on the ring.
        if (c1 == nullptr)
            KIV_FAIL("Unexpected error.");
        if (G_Est_Intermediaire_Dans_Cette_Courbe(c1, b)) {
            trouvee = c1;
        } else {
            if (G_Autre_Extremite_Courbe(c1, a) == b)
                KIV_FAIL("Unexpected error.");
            if (c2 == nullptr)
                return false;
            if (!G_Est_Intermediaire_Dans_Cette_Courbe(c2, b))
                KIV_FAIL("Unexpected error.");
            trouvee = c2;
        }
        *outB = G_Autre_Extremite_Courbe(trouvee, a);
    } else if (G_Est_Intermediaire_Dans_Courbe(outline, a, &c)) {
        trouvee = c;
        if (G_Est_Intermediaire_Dans_Cette_Courbe(c, b)) {
            *outA = c->Vecteurs[0];
            *outB = c->Vecteurs[9];
        } else if (G_Est_Extremite_Dans_Cette_Courbe(b, c)) {
            *outA = G_Autre_Extremite_Courbe(c, b);
        } else {
            KIV_FAIL("Unexpected error.");
        }
    } else {
        if (G_Est_Intermediaire_Dans_Courbe(outline, b, &c))
            KIV_FAIL("Unexpected error.");
        return false;
    }
    *curve = trouvee;
    return true;
}

bool Ajouter_Points_Intersection_Au_Contour(t_Segment_Gabarit segment, t_Point_KIV** point, t_Point2D const& start,
                                            t_Point2D const& end, Groupe_Objet* group, Gabarit_Objet* outline,
                                            t_Gradation* grading)
{
    KIV_ASSERT(point != nullptr && group != nullptr && outline != nullptr && grading != nullptr);
    t_Point_KIV* const e1 = segment.first;
    t_Point_KIV* const e2 = segment.second;
    KIV_ASSERT(e1 != nullptr && e2 != nullptr);

    Courbe_Objet* courbe = nullptr;
    t_Point_KIV* c1 = nullptr;
    t_Point_KIV* c2 = nullptr;
    bool const sur_courbe = Tester_Si_Points_Sur_Courbe(outline, e1, e2, &courbe, &c1, &c2);

    t_Liste_Possedante<t_Point_KIV> croisements;
    {
        std::unique_ptr<t_Point_KIV> p = pointTemporaire(start);
        std::unique_ptr<t_Point_KIV> q = pointTemporaire(end);
        Lien_Emprunte bord(c1, c2, sur_courbe ? courbe : nullptr);
        Lien_Emprunte ligne(p.get(), q.get(), nullptr);
        L_Intersection_Liens(bord.lien, ligne.lien, &croisements);
    }
    if (croisements.Get_Nb_Elements() != 1)
        return false;
    t_Point_KIV* const croisement = croisements.Get_Premier_Elem()->Valeur;

    t_Point_KIV* const donne = *point;
    Point_Propose fait(nullptr, outline);
    if (donne != nullptr) {
        *donne = t_Point2D(*croisement);
    } else {
        croisements.Liberer(croisement);
        fait.point = croisement;
        croisement->Type_Vecteur = 1;
        *point = croisement;
    }
    // A point made here and not kept must not be handed out.
    auto rendre = [&](bool reponse) {
        if (fait.point != nullptr && *point == fait.point && !G_Est_Vecteur_Contour(outline, fait.point))
            *point = donne;
        return reponse;
    };

    if (Egal_Vecteur(**point, *e1))
        *point = e1;
    else if (Egal_Vecteur(**point, *e2))
        *point = e2;

    if (sur_courbe) {
        if (!G_Est_Extremite_Dans_Cette_Courbe(*point, courbe)) {
            Courbe_Objet* premiere = nullptr;
            Courbe_Objet* seconde = nullptr;
            if (!G_Divise_Courbe(group, outline, courbe, *point, grading, false, nullptr, &premiere, &seconde))
                return rendre(false);
            KIV_ASSERT(premiere != nullptr && seconde != nullptr);
            // The division puts a point of its own between the halves.
            if (premiere->Vecteurs[0] == seconde->Vecteurs[9])
                *point = premiere->Vecteurs[0];
            else if (premiere->Vecteurs[9] == seconde->Vecteurs[0])
                *point = premiere->Vecteurs[9];
            else
                KIV_FAIL("Unexpected error.");
        }
    } else {
        t_Point_KIV* const x = *point;
        double const d1 = t_Point2D::Distance(*e1, *x);
        double const d2 = t_Point2D::Distance(*x, *e2);
        if (d1 != 0.0 && d2 != 0.0) {
            G_Ajouter_Un_Vecteur_Contour_Entre(outline, x, e1, e2, group);
            Pro_Grade_Vecteur(0, e1, x, e2, grading, d1, d1 + d2);
        }
    }
    return rendre(true);
}

bool Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D const& start, t_Point2D const& end, t_Gradation* grading,
                                             Groupe_Objet* group, t_Point_KIV** first, t_Point_KIV** second)
{
    KIV_ASSERT(grading != nullptr && group != nullptr && first != nullptr && second != nullptr);
    Gabarit_Objet* const gabarit = gabaritDe(group);
    t_Segment_Gabarit s1;
    t_Segment_Gabarit s2;
    if (!Trouver_Intersections_KIV(start, end, gabarit, &s1, &s2))
        return false;
    return Ajouter_Points_Intersection_Au_Contour(s1, first, start, end, group, gabarit, grading)
        && Ajouter_Points_Intersection_Au_Contour(s2, second, start, end, group, gabarit, grading);
}

Lien_Objet* Ajouter_Un_Lien(t_Point2D const& start, t_Point2D const& end, t_Gradation* grading, Groupe_Objet* group)
{
    KIV_ASSERT(grading != nullptr && group != nullptr);
    t_Point_KIV* x1 = nullptr;
    t_Point_KIV* x2 = nullptr;
    if (!Trouver_Et_Ajouter_Point_d_Intersection(start, end, grading, group, &x1, &x2))
        return nullptr;
    Lien_Objet* lien = Nouveau_Lien();
    L_Set_V1_V2(lien, x1, x2);
    // Both crossings on one vector make no link.
    if (!G_Ajouter_Un_Lien(group, lien)) {
        L_Set_V1_V2(lien, nullptr, nullptr);
        Detruire_Lien(&lien);
    }
    return lien;
}

bool Couper_Lien(Lien_Objet* link, Lien_Objet* cutting, t_Gradation* grading, Groupe_Objet** group)
{
    KIV_ASSERT(link != nullptr && cutting != nullptr && grading != nullptr);
    KIV_ASSERT(group != nullptr && *group != nullptr);
    bool const courbe = L_Est_Lien_Courbe(link);
    t_Point2D position;
    {
        t_Liste_Possedante<t_Point_KIV> croisements;
        L_Intersection_Liens(cutting, link, &croisements);
        int const n = croisements.Get_Nb_Elements();
        // Only a curve can be crossed twice by a straight line.
        if (n == 0 || n > 2 || (n == 2 && !courbe))
            KIV_FAIL("Unexpected error.");
        position = *croisements.Get_Premier_Elem()->Valeur;
    }

    Lien_Objet* premiere = nullptr;
    Lien_Objet* seconde = nullptr;
    if (courbe) {
        if (!G_Divise_Lien_Courbe(*group, link, &position, grading, false, nullptr, &premiere, &seconde))
            return false;
    } else {
        G_Divise_Lien(*group, link, &position, grading, false, nullptr, &premiere, &seconde);
    }
    KIV_ASSERT(premiere != nullptr && seconde != nullptr);

    // The part that reaches the selected side takes its other end, and its control
    // point when it is curved.
    auto etendre = [](Lien_Objet* partie) {
        if (Get_Selection_Vecteur(partie->V1))
            Set_Selection_Vecteur(partie->V2, true);
        else if (Get_Selection_Vecteur(partie->V2))
            Set_Selection_Vecteur(partie->V1, true);
        else
            return false;
        if (L_Est_Lien_Courbe(partie))
            Set_Selection_Vecteur(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(partie)), true);
        return true;
    };
    return etendre(premiere) || etendre(seconde);
}

bool Selectionner_Groupe_Selon_Lien(Groupe_Objet* group, bool axis, t_Gradation* grading, Lien_Objet* cutting)
{
    KIV_ASSERT(group != nullptr && grading != nullptr && cutting != nullptr);
    t_Point_KIV* const a = cutting->V1;
    t_Point_KIV* const b = cutting->V2;
    KIV_ASSERT(a != nullptr && b != nullptr);
    Gabarit_Objet* const gabarit = gabaritDe(group);
    double const limite = axis ? a->y : a->x;
    auto du_cote = [&](t_Point2D const* v) { return v == b || !((axis ? v->y : v->x) > limite); };

    Tout_Selection_Groupe(group, false);
    group->Set_Selection(true);
    Set_Selection_Vecteur(a, true);
    Set_Selection_Vecteur(b, true);
    Set_Selection_G(gabarit, false);

    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
        if (v->Type_Vecteur != 3 && du_cote(v))
            Set_Selection_Vecteur(v, true);
    }
    for (Courbe_Objet* c : Courbes_En_Ordre(gabarit)) {
        t_Point_KIV* const controle = Get_Courbe_Vecteur_Ctl(c);
        if (du_cote(c->Vecteurs[0]) && du_cote(controle) && du_cote(c->Vecteurs[9]))
            Set_Selection_Vecteur(controle, true);
    }
    int pas = 0;
    for (t_Point_KIV* v = group->Premier_Vecteur; v != nullptr; v = v->Vecteur_Suivant) {
        if (++pas > k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        if (du_cote(v))
            Set_Selection_Vecteur(v, true);
    }

    // Dividing a link puts its new part at the front of the chain, behind the walk;
    // the next link is taken before anything changes.
    pas = 0;
    Lien_Objet* suivant = nullptr;
    for (Lien_Objet* lien = group->Premier_Lien; lien != nullptr; lien = suivant) {
        if (++pas > k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        suivant = lien->Lien_Suivant;
        bool const f1 = du_cote(lien->V1);
        bool const f2 = du_cote(lien->V2);
        if (L_Est_Lien_Courbe(lien)) {
            bool const f3 = du_cote(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(lien)));
            // A curve that strays across the line cannot be cut here.
            if (f1 && f2 && f3)
                Set_Selection_Lien(lien, true);
            else if (f1 || f2 || f3)
                return false;
        } else if (L_Get_Type(lien) != 0) {
            Retirer_Et_Detruire_Lien(group, &lien);
        } else {
            if (f1)
                Set_Selection_Vecteur(lien->V1, true);
            if (f2)
                Set_Selection_Vecteur(lien->V2, true);
            if (f1 && f2)
                Set_Selection_Lien(lien, true);
            else if ((f1 || f2) && !Couper_Lien(lien, cutting, grading, &group))
                return false;
        }
    }

    for (t_Texte_KIV* texte : group->Textes) {
        if (du_cote(texte->center()))
            texte->setSelected(true);
    }
    if (G_Avec_Droit_Fil(group) && du_cote(Get_Centre_Droit_Fil(group)))
        Set_Selection_Droit_Fil(group, true);
    return true;
}

bool Ajouter_Liens(Groupe_Objet* source, Groupe_Objet* first, Lien_Objet** firstLink, Groupe_Objet* second,
                   Lien_Objet** secondLink, t_Gradation* grading, bool axis, short placementType, double halfGap,
                   double offset, t_Point_KIV** pointA, t_Point_KIV** pointB)
{
    KIV_ASSERT(source != nullptr && first != nullptr && second != nullptr && grading != nullptr);
    KIV_ASSERT(firstLink != nullptr && secondLink != nullptr && pointA != nullptr && pointB != nullptr);
    *firstLink = nullptr;
    *secondLink = nullptr;
    *pointA = nullptr;
    *pointB = nullptr;

    Rect_Reel const r = Get_Gabarit_Rect_Englobant(gabaritDe(source)).Outset_Rect_CM(-k_Marge_Rectangle);
    double const bas = axis ? r.Bas : r.Gauche;
    double const haut = axis ? r.Haut : r.Droite;
    double base = 0.0;
    if (placementType == 1)
        base = bas + offset;
    else if (placementType == 2)
        base = haut - offset;
    else if (placementType == 0)
        base = (bas + haut) / 2.0;

    // Along y the lines run across x from 0; otherwise down y to 0.
    auto ligne = [axis](double c, t_Point2D* debut, t_Point2D* fin) {
        *debut = axis ? t_Point2D(0.0, c) : t_Point2D(c, k_Longueur_Ligne);
        *fin = axis ? t_Point2D(k_Longueur_Ligne, c) : t_Point2D(c, 0.0);
    };
    t_Point2D debut_1, fin_1, debut_2, fin_2;
    ligne(base + halfGap, &debut_1, &fin_1);
    ligne(base - halfGap, &debut_2, &fin_2);

    *firstLink = Ajouter_Un_Lien(debut_1, fin_1, grading, first);
    if (*firstLink == nullptr || !Selectionner_Groupe_Selon_Lien(first, axis, grading, *firstLink))
        return false;
    *secondLink = Ajouter_Un_Lien(debut_2, fin_2, grading, second);
    if (*secondLink == nullptr || !Selectionner_Groupe_Selon_Lien(second, axis, grading, *secondLink))
        return false;

    if (halfGap != 0.0) {
        t_Point2D debut, fin;
        ligne(base, &debut, &fin);
        std::unique_ptr<t_Point_KIV> a(Copie_Le_Vecteur((*firstLink)->V1));
        std::unique_ptr<t_Point_KIV> b(Copie_Le_Vecteur((*firstLink)->V2));
        *a = debut;
        *b = fin;
        a->Caracteristique = k_Caracteristique_Cran;
        b->Caracteristique = k_Caracteristique_Cran;
        *pointA = a.release();
        *pointB = b.release();
    }
    return true;
}

void Ajouter_Crans(t_Point_KIV const* start, t_Point_KIV const* end, t_Gradation* grading, Groupe_Objet* group)
{
    KIV_ASSERT(start != nullptr && end != nullptr && grading != nullptr && group != nullptr);
    Gabarit_Objet* const gabarit = gabaritDe(group);
    Point_Propose copie_1(Copie_Le_Vecteur(start), gabarit);
    Point_Propose copie_2(Copie_Le_Vecteur(start), gabarit);
    t_Point_KIV* x1 = copie_1.point;
    t_Point_KIV* x2 = copie_2.point;
    if (!Trouver_Et_Ajouter_Point_d_Intersection(*start, *end, grading, group, &x1, &x2))
        return;
    // Each notch points along the line towards the other; the first is taken as the
    // larger of two equal coordinates.
    bool const horizontale = start->y == end->y;
    bool const premier_plus_petit = horizontale ? x1->x < x2->x : x1->y < x2->y;
    float const sens = premier_plus_petit ? 1.0f : -1.0f;
    if (horizontale) {
        Set_Vecteur_Direction_Notch(x1, sens, 0.0f);
        Set_Vecteur_Direction_Notch(x2, -sens, 0.0f);
    } else {
        Set_Vecteur_Direction_Notch(x1, 0.0f, sens);
        Set_Vecteur_Direction_Notch(x2, 0.0f, -sens);
    }
}

} // namespace KivSystem
