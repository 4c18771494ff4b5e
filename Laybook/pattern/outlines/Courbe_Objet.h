#pragma once

// The curved stretch of a contour or of a curved link: a quadratic Bezier between
// two end vectors, held as a polyline of ten graded vectors. Vectors are numbered 1
// to 10 everywhere. Vectors 1 and 10 are the ends: vectors of the contour (or the
// ends of the link), never owned by the curve. Vectors 2 to 9 are the inner points
// (vector type 3), placed at t = 1/9 to 8/9 and owned by the curve, as is the
// control vector, the Bezier control point itself.

#include "Laybook/pattern/objects/Objet_KIV.h"

#include <QVector>

#include <cstdint>
#include <memory>

class Rect_Reel;
class t_Point2D;
class t_Point_KIV;

class Courbe_Objet : public t_Objet_KIV
{
public:
    // A fresh identifier, a new control vector and ten empty slots.
    Courbe_Objet();
    // From the start end, the control position and the finish end, with eight new
    // inner points (not yet placed). An end of vector type 3 becomes type 2.
    Courbe_Objet(t_Point_KIV* debut, t_Point2D const& controle, t_Point_KIV* fin);
    // Identifier by the mode and a copy of the control vector; the slots stay empty.
    Courbe_Objet(Courbe_Objet const* source, CDbCopie mode);
    // As above, with copies of the inner points and, when avec_extremites, of the ends.
    Courbe_Objet(Courbe_Objet const* source, bool avec_extremites, CDbCopie mode);
    // Slot i takes vecteurs[i - 1] unchanged: the outline copy hands the copy's own vectors.
    Courbe_Objet(Courbe_Objet const& source, CDbCopie mode, QVector<t_Point_KIV*> const& vecteurs);
    Courbe_Objet(Courbe_Objet const&) = delete;
    Courbe_Objet& operator=(Courbe_Objet const&) = delete;
    // Destroys the control vector and the inner points that are present, each with
    // its contour links cleared; the ends are left alone. A curve that still links to
    // a following one is refused by Detruire_Courbe before it gets here; the
    // destructor itself never throws.
    ~Courbe_Objet() override;

    // The control vector, then the inner points present, in increasing order.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // Clears the link, the control vector pointer and the slots; destroys nothing.
    void Initialiser_Courbe();
    // New inner points in slots 2 to 9. AssertionError when one is already filled.
    void Allouer_Points_Internes();
    // 1 gives vector 1, 2 gives vector 10; FatalError "Unexpected error." otherwise.
    t_Point_KIV* Extremite(short extremite) const;
    void Set_Extremite(short extremite, t_Point_KIV* vecteur);
    // Slot k and slot 11 - k exchange; the control vector stays.
    void Inverser();
    void Set_Selection_Pts_Interns_Courbe(bool selection);

    // Bezier weights of vector 1, the control vector and vector 10 at t = i x
    // 0.1111111111111111, i = j + 1. Constant data, ready before any static
    // initialiser runs, so no curve is ever computed with empty tables.
    static void Initialise_Table_Bezier();
    static const double Bez_Facteur_Vecteur_1[8];
    static const double Bez_Facteur_Vecteur_2[8];
    static const double Bez_Facteur_Vecteur_3[8];

    // Next curve of the outline's curve list; not owning.
    Courbe_Objet* Courbe_Suivante = nullptr;
    // Owned.
    t_Point_KIV* Vecteur_Ctl = nullptr;
    // Vector i at [i - 1]: 1 and 10 the ends (not owned), 2 to 9 the inner points (owned).
    t_Point_KIV* Vecteurs[10] = {};
};

// Scratch curve of the per-size curve computations; empty until
// Initialiser_Globales_Courbes. Its ten slots hold vectors of its own.
extern std::unique_ptr<Courbe_Objet> g_Courbe;

Courbe_Objet* Nouvelle_Courbe();
// The slots must all be empty and the curve must link to no following curve;
// AssertionError otherwise, and nothing is destroyed.
void Detruire_Courbe(Courbe_Objet** courbe);
// Destroys the inner points, then the curve.
void Vider_Et_Detruire_Courbe(Courbe_Objet* courbe);
void Initialiser_Globales_Courbes();

// Index 1 to 10; FatalError "Unexpected error." otherwise.
t_Point_KIV* Get_Courbe_Vecteur_i(Courbe_Objet const* courbe, short i);
// An end refuses a vector of type 3; an inner point becomes type 3.
void Set_Courbe_Vect_I(Courbe_Objet* courbe, t_Point_KIV* vecteur, short i);
t_Point_KIV* Get_Courbe_Vecteur_Ctl(Courbe_Objet const* courbe);
void Get_Courbe_Ctl(Courbe_Objet* courbe, double* x, double* y);
void Set_Courbe_Ctl(Courbe_Objet* courbe, double x, double y);
// Clears the ten slots, destroying nothing.
void Set_Courbe_NIL(Courbe_Objet* courbe);

void Calcule_Courbe(Courbe_Objet* courbe);
// The control vector from the ten vectors: the mean of the eight estimates.
void C_Recalcule_Controle(Courbe_Objet* courbe);
double Get_Longueur_Courbe(Courbe_Objet const* courbe);
// Ends and control vector, widened by 1.3.
Rect_Reel Get_Courbe_Rect_Englobant(Courbe_Objet* courbe);

void Set_Selection_Courbe(Courbe_Objet* courbe, bool selection);
bool Get_Selection_Courbe(Courbe_Objet* courbe);
void Set_Selection_Vecteur_Courbe(Courbe_Objet* courbe, bool selection);
bool Get_Selection_Vecteur_Courbe(Courbe_Objet* courbe);

// Directions along the contour (true: successors).
bool C_Avoir_Sens_Courbe(Courbe_Objet const& courbe);
t_Point_KIV* C_Avoir_Premier_Vect_Sens_Contour(Courbe_Objet const* courbe, bool sens);
t_Point_KIV* C_Avoir_Dernier_Vect_Sens_Contour(Courbe_Objet const* courbe, bool sens);
t_Point_KIV* C_Avoir_Vect_Courbure_Suivant(Courbe_Objet* courbe, t_Point_KIV* extremite);
// Replaces an end (vector 1 tested first); false when the old vector is no end.
bool C_Remplacer_Vecteur(Courbe_Objet* courbe, t_Point_KIV const* ancien, t_Point_KIV* nouveau);

enum e_Quels_Points_De_Courbe : std::int32_t {
    e_Tous_Les_Points = 0,
    e_Points_Internes = 1
};

enum e_Sens_Parcours_De_Courbe : std::int32_t {
    e_Sens_Inverse = 0,
    e_Sens_Direct = 1
};

// Walks the vectors of one curve by index. An empty slot is handed out as null.
class t_Iter_Courbe_Points
{
public:
    // FatalError "Maintain the curve fail." for a value outside either enumeration.
    // A start vector, matched by position, overrides the first index even outside
    // the chosen points; one that matches no vector gives an empty walk.
    t_Iter_Courbe_Points(Courbe_Objet const& courbe, e_Quels_Points_De_Courbe quels, e_Sens_Parcours_De_Courbe sens,
                         t_Point_KIV* depart);
    // From an end: vector 1 walks 1 to 10, vector 10 walks 10 to 1.
    t_Iter_Courbe_Points(Courbe_Objet const& courbe, t_Point_KIV const* extremite);

    void Debut() { Indice_Courant = Indice_Premier; }
    // False once the walk is over, leaving the output unchanged.
    bool Suivant(t_Point_KIV*& sortie);

    Courbe_Objet const* Courbe_Parcourue = nullptr;
    short Indice_Premier = 1;
    short Indice_Courant = 1;
    short Indice_Dernier = 10;
    bool Sens_Croissant = true;
};
