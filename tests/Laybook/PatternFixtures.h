#pragma once

// Pattern structures for the pattern test areas: a group with a chain of free
// points, outlines hung on it whose contours are rings, and curves whose inner
// points sit in a ring between the curve's ends. Everything is linked field by
// field, so the list operations under test never build their own fixtures, and is
// taken apart field by field when the fixture goes: the fixture destroys every
// point, curve and outline it made, wherever the test moved them, and nothing else.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace LaybookTest {

// The process-wide work curve of the per-size curve computations, made for one test
// and the previous one given back, so that tests of the untouched globals still see
// them whatever ran before.
struct WorkCurve
{
    WorkCurve() : saved(std::move(g_Courbe)) { Initialiser_Globales_Courbes(); }
    WorkCurve(WorkCurve const&) = delete;
    WorkCurve& operator=(WorkCurve const&) = delete;
    ~WorkCurve()
    {
        // The work curve owns its ends, unlike any other curve.
        Detruire_Vecteur_Objet(&g_Courbe->Vecteurs[0]);
        Detruire_Vecteur_Objet(&g_Courbe->Vecteurs[9]);
        g_Courbe = std::move(saved);
    }
    std::unique_ptr<Courbe_Objet> saved;
};

class PatternFixture
{
public:
    explicit PatternFixture(bool piece = false) : groupe(Nouveau_Groupe(piece)) {}
    PatternFixture(PatternFixture const&) = delete;
    PatternFixture& operator=(PatternFixture const&) = delete;

    ~PatternFixture()
    {
        // Curves first: they own their inner points and control vector, never their ends.
        for (Courbe_Objet* courbe : courbes) {
            courbe->Courbe_Suivante = nullptr;
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[9] = nullptr;
            delete courbe;
        }
        // An outline hung on another group leaves it first: that group purges its
        // outlines when it goes.
        for (Groupe_Objet* hote : hotes) {
            hote->Premier_Gabarit = nullptr;
            hote->Gabarit_Courant = nullptr;
        }
        for (Gabarit_Objet* gabarit : gabarits) {
            gabarit->Premier_Vecteur = nullptr;
            gabarit->Vecteur_Courant = nullptr;
            gabarit->Premiere_Courbe = nullptr;
            gabarit->Gabarit_Suivant = nullptr;
            delete gabarit;
        }
        for (t_Point_KIV* point : points) {
            point->Vecteur_Suivant = nullptr;
            point->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&point);
        }
        groupe->Premier_Vecteur = nullptr;
        groupe->Vecteur_Courant = nullptr;
        groupe->Premier_Gabarit = nullptr;
        groupe->Gabarit_Courant = nullptr;
        delete groupe;
    }

    Groupe_Objet* group() const { return groupe; }

    // A point in no list, destroyed with the fixture.
    t_Point_KIV* loosePoint(double x, double y, short type = 1)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        point->Type_Vecteur = type;
        points.push_back(point);
        return point;
    }

    // Appended to the group's chain of free points.
    t_Point_KIV* freePoint(double x, double y, short type = 1)
    {
        t_Point_KIV* point = loosePoint(x, y, type);
        t_Point_KIV* dernier = groupe->Premier_Vecteur;
        while (dernier != nullptr && dernier->Vecteur_Suivant != nullptr)
            dernier = dernier->Vecteur_Suivant;
        point->Vecteur_Precedent = dernier;
        (dernier != nullptr ? dernier->Vecteur_Suivant : groupe->Premier_Vecteur) = point;
        return point;
    }

    // An outline whose contour is a ring through new points at the positions given,
    // in order, appended to the outline list of the fixture's group or of another
    // group that lives as long as the fixture (a template, say); the fixture
    // destroys it all the same.
    Gabarit_Objet* outline(std::initializer_list<t_Point2D> positions, short type = 1, Groupe_Objet* sur = nullptr)
    {
        Gabarit_Objet* gabarit = new Gabarit_Objet();
        gabarits.push_back(gabarit);
        std::vector<t_Point_KIV*> anneau;
        for (t_Point2D const& position : positions)
            anneau.push_back(loosePoint(position.x, position.y, type));
        int const n = int(anneau.size());
        for (int i = 0; i < n; ++i) {
            anneau[i]->Vecteur_Suivant = anneau[(i + 1) % n];
            anneau[i]->Vecteur_Precedent = anneau[(i + n - 1) % n];
        }
        gabarit->Premier_Vecteur = n != 0 ? anneau.front() : nullptr;
        if (sur != nullptr && sur != groupe)
            hotes.push_back(sur);
        Gabarit_Objet** fin = &(sur != nullptr ? sur : groupe)->Premier_Gabarit;
        while (*fin != nullptr)
            fin = &(*fin)->Gabarit_Suivant;
        *fin = gabarit;
        return gabarit;
    }

    // A curve from one contour point to the next one along the ring: its eight inner
    // points are placed on the Bezier and linked into the ring between the two, and
    // the curve heads the outline's curve list.
    Courbe_Objet* curve(Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point2D const& controle, t_Point_KIV* fin)
    {
        Courbe_Objet* courbe = new Courbe_Objet(debut, controle, fin);
        courbes.push_back(courbe);
        Calcule_Courbe(courbe);
        t_Point_KIV* precedent = debut;
        for (int k = 1; k <= 8; ++k) {
            t_Point_KIV* interne = courbe->Vecteurs[k];
            interne->Vecteur_Precedent = precedent;
            precedent->Vecteur_Suivant = interne;
            precedent = interne;
        }
        precedent->Vecteur_Suivant = fin;
        fin->Vecteur_Precedent = precedent;
        courbe->Courbe_Suivante = gabarit->Premiere_Courbe;
        gabarit->Premiere_Courbe = courbe;
        return courbe;
    }

    // The test destroyed the point or curve itself: the fixture forgets it.
    void released(t_Point_KIV* point) { points.erase(std::remove(points.begin(), points.end(), point), points.end()); }
    // The same for an outline that passed to another owner or was destroyed.
    void released(Gabarit_Objet* gabarit)
    {
        gabarits.erase(std::remove(gabarits.begin(), gabarits.end(), gabarit), gabarits.end());
    }
    void released(Courbe_Objet* courbe)
    {
        courbes.erase(std::remove(courbes.begin(), courbes.end(), courbe), courbes.end());
    }

    // The contour of an outline in ring order, from its first point.
    static std::vector<t_Point_KIV*> ring(Gabarit_Objet const* gabarit)
    {
        std::vector<t_Point_KIV*> anneau;
        t_Point_KIV* point = gabarit->Premier_Vecteur;
        while (point != nullptr && anneau.size() < 1000) {
            anneau.push_back(point);
            point = point->Vecteur_Suivant == gabarit->Premier_Vecteur ? nullptr : point->Vecteur_Suivant;
        }
        return anneau;
    }

    // The free points of a group in chain order.
    static std::vector<t_Point_KIV*> chain(Groupe_Objet const* groupe)
    {
        std::vector<t_Point_KIV*> chaine;
        for (t_Point_KIV* point = groupe->Premier_Vecteur; point != nullptr && chaine.size() < 1000;
             point = point->Vecteur_Suivant)
            chaine.push_back(point);
        return chaine;
    }

    // Both links agree all round: every point's next point has it as previous point.
    static bool ringIsConsistent(Gabarit_Objet const* gabarit)
    {
        for (t_Point_KIV* point : ring(gabarit)) {
            if (point->Vecteur_Suivant == nullptr || point->Vecteur_Suivant->Vecteur_Precedent != point)
                return false;
        }
        return true;
    }

private:
    Groupe_Objet* groupe;
    std::vector<t_Point_KIV*> points;
    std::vector<Gabarit_Objet*> gabarits;
    std::vector<Courbe_Objet*> courbes;
    std::vector<Groupe_Objet*> hotes;
};

} // namespace LaybookTest
