#pragma once

// Pattern structures for the pattern test areas: a group with a chain of free
// points, outlines hung on it whose contours are rings, and curves whose inner
// points sit in a ring between the curve's ends. Everything is linked field by
// field, so the list operations under test never build their own fixtures, and is
// taken apart field by field when the fixture goes: the fixture destroys every
// point, curve and outline it made, wherever the test moved them, and nothing else.

#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QString>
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

// Pieces built through the library's own adders: the group owns everything in them
// and its destruction takes them apart. Contours run lower left, upper left, upper
// right, lower right (the ordinate axis points up), the order of the library's own
// rectangles; the stored bounds are computed.
struct BuiltPiece
{
    std::unique_ptr<Groupe_Objet> group;
    Gabarit_Objet* outline = nullptr;
    // The contour points other than a curve's inner points, in contour order.
    std::vector<t_Point_KIV*> corners;
    Courbe_Objet* curve = nullptr;
};

inline BuiltPiece builtPiece(std::initializer_list<t_Point2D> positions)
{
    BuiltPiece p;
    p.group.reset(Nouveau_Groupe(true));
    p.outline = Nouveau_Gabarit();
    for (t_Point2D const& position : positions) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = position;
        point->Type_Vecteur = 1;
        G_Ajouter_Un_Vecteur_Contour(p.outline, point, nullptr);
        p.corners.push_back(point);
    }
    Ajouter_Un_Gabarit_Au_Groupe(p.group.get(), p.outline);
    return p;
}

// The square (0, 0)-(10, 10).
inline BuiltPiece squarePiece()
{
    BuiltPiece p = builtPiece({t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)});
    Set_Min_Max_Groupe(p.group.get(), true);
    return p;
}

// The same square whose upper side bulges to a curve with its control point at
// (5, 14); corners holds the four corners, the curve's ends being the second and third.
inline BuiltPiece curvedSquarePiece()
{
    BuiltPiece p
        = builtPiece({t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(5, 14), t_Point2D(10, 10), t_Point2D(10, 0)});
    t_Point_KIV* controle = p.corners[2];
    p.corners.erase(p.corners.begin() + 2);
    Genere_Courbe_Entre(p.group.get(), p.outline, p.corners[1], p.corners[2], &controle, &p.curve);
    Calcule_Courbe(p.curve);
    Set_Min_Max_Groupe(p.group.get(), true);
    return p;
}

// The rectangle (0, 0)-(10, 5) at the base size, the second of a three-size nest:
// at the first size it is 2 narrower and 1 lower, at the third 2 wider and 1 higher
// (irregular grading, the lower left corner still).
struct GradedRectangle
{
    t_Gradation nest;
    BuiltPiece piece;
};

inline GradedRectangle gradedRectangle()
{
    GradedRectangle r;
    for (short taille = 1; taille <= 3; ++taille)
        r.nest.Ajoute_Grandeur_Info(t_Grandeur_Info(taille, 1, QString(), true));
    r.nest.Index_Grandeur_Base = 2;
    r.piece = builtPiece({t_Point2D(0, 0), t_Point2D(0, 5), t_Point2D(10, 5), t_Point2D(10, 0)});
    std::vector<t_Point2D> const ecarts[4] = {
        {t_Point2D(0, 0), t_Point2D(0, 0), t_Point2D(0, 0)},
        {t_Point2D(0, -1), t_Point2D(0, 0), t_Point2D(0, 1)},
        {t_Point2D(-2, -1), t_Point2D(0, 0), t_Point2D(2, 1)},
        {t_Point2D(-2, 0), t_Point2D(0, 0), t_Point2D(2, 0)},
    };
    for (int i = 0; i < 4; ++i) {
        Irregul_Gradation_Data grading(3);
        for (short s = 0; s < 3; ++s)
            grading.Set_Gradation(t_0_Based(s), ecarts[i][size_t(s)]);
        grading.Index_Grandeur_Base = t_1_Based(2);
        Set_Gradation_Irregul(r.piece.corners[size_t(i)], &grading);
    }
    Set_Min_Max_Groupe(r.piece.group.get(), true);
    return r;
}

} // namespace LaybookTest
