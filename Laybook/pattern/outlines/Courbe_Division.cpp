#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Courbes_p.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Division, fitting and grading of a curve as a whole. Like every curve measure,
// the division works on the nine chords of the polyline, never on the exact arc.

using namespace Courbes;

namespace {

constexpr short k_Nb_Cordes = 9;
// The division vector of a graded division becomes a plain contour vector.
constexpr short k_Type_Point_Division = 2;
// How far from a chord a graded division still finds it (inclusive).
constexpr double k_Distance_Division = 0.2;
// A fit whose control point moves less than this on both axes has settled.
constexpr double k_Pas_Controle_Fixe = 0.05;
// Break 1 of a regular grading: where the inner vectors drop their irregular grading.
constexpr short k_Premiere_Cassure = 1;
constexpr short k_Nb_Cassures = 5;

t_Point2D const& position(t_Point_KIV const* point)
{
    return *point;
}

// Where p sits along the chord from a to b, 0 to 1. A chord of length 0 (a curve
// collapsed onto a point) puts it at a rather than storing a NaN.
double rapportSurCorde(t_Point2D const& a, t_Point2D const& p, t_Point2D const& b)
{
    double const longueur = t_Point2D::Distance(a, b);
    return longueur == 0.0 ? 0.0 : t_Point2D::Distance(a, p) / longueur;
}

// A half of a divided curve: its own control vector and eight new inner vectors
// (type 3), from the start end to the finish end. Held by the caller until the
// division commits, so a failure frees it.
std::unique_ptr<Courbe_Objet> nouvelleMoitie(t_Point_KIV* debut, t_Point_KIV* fin)
{
    std::unique_ptr<Courbe_Objet> moitie(Nouvelle_Courbe());
    moitie->Allouer_Points_Internes();
    Set_Courbe_Vect_I(moitie.get(), debut, 1);
    Set_Courbe_Vect_I(moitie.get(), fin, k_Nb_Vecteurs);
    return moitie;
}

// The first chord holding the point, ends included; 0 when none does.
short chercherCorde(Courbe_Objet const* courbe, t_Point2D const& point)
{
    for (short k = 1; k <= k_Nb_Cordes; ++k) {
        if (Inclusivement_Entre(vecteur(courbe, k), &point, vecteur(courbe, k + 1)))
            return k;
    }
    return 0;
}

// The run's cells in order, bounded by its count whatever its last cell links to.
std::vector<t_Point_KIV*> elementsDe(t_NIntListe<t_Point_KIV*> const& suite)
{
    std::vector<t_Point_KIV*> elements;
    std::int32_t const n = suite.Get_Nb_Elements();
    elements.reserve(std::size_t(n > 0 ? n : 0));
    t_Elem<t_Point_KIV*>* cellule = suite.Get_Premier_Elem();
    for (std::int32_t i = 0; i < n && cellule != nullptr; ++i, cellule = suite.Get_Suivant(cellule)) {
        KIV_ASSERT(cellule->Valeur != nullptr);
        elements.push_back(cellule->Valeur);
    }
    return elements;
}

// Irregular mode reads one offset per size of the nest from the ends and the control
// vector and writes one into every inner vector: each grading present must hold
// exactly that many, or nothing is graded.
void verifierGradationIrreguliere(Courbe_Objet const* courbe, short nb_grandeurs)
{
    auto const compatible = [nb_grandeurs](t_Point_KIV const* v) {
        return v->Gradation_Irreguliere == nullptr || v->Gradation_Irreguliere->Get_Nb_Grandeurs() == nb_grandeurs;
    };
    bool valide = compatible(courbe->Vecteur_Ctl);
    for (t_Point_KIV const* v : courbe->Vecteurs)
        valide = valide && compatible(v);
    if (!valide)
        KIV_FAIL("Calculate error.");
}

bool modeIrregulier(Courbe_Objet const* courbe, t_Gradation const* nid)
{
    return nid->Nid_De_Gradation_Defini()
        && (courbe->Vecteur_Ctl->Gradation_Irreguliere != nullptr
            || courbe->Vecteurs[0]->Gradation_Irreguliere != nullptr
            || courbe->Vecteurs[k_Nb_Vecteurs - 1]->Gradation_Irreguliere != nullptr);
}

// Everything the grading needs, checked before a single offset is written.
void verifierGradation(Courbe_Objet const* courbe, t_Gradation const* nid)
{
    exigerCourbeComplete(courbe);
    KIV_ASSERT(nid != nullptr);
    KIV_ASSERT(g_Courbe != nullptr);
    if (modeIrregulier(courbe, nid))
        verifierGradationIrreguliere(courbe, nid->Nid_Nb_Grandeurs());
}

// Places the work curve at the three positions and computes it.
void placerCourbeTravail(t_Point2D const& controle, t_Point2D const& debut, t_Point2D const& fin)
{
    Courbe_Objet* const travail = g_Courbe.get();
    *travail->Vecteur_Ctl = controle;
    *travail->Vecteurs[0] = debut;
    *travail->Vecteurs[k_Nb_Vecteurs - 1] = fin;
    Calcule_Courbe(travail);
}

void graderReguliere(Courbe_Objet* courbe)
{
    t_Point_KIV const* const controle = courbe->Vecteur_Ctl;
    t_Point_KIV const* const debut = courbe->Vecteurs[0];
    t_Point_KIV const* const fin = courbe->Vecteurs[k_Nb_Vecteurs - 1];
    for (short cassure = 1; cassure <= k_Nb_Cassures; ++cassure) {
        int const e = cassure - 1;
        placerCourbeTravail(position(controle) + controle->Gradation.Evolutions[e],
                            position(debut) + debut->Gradation.Evolutions[e],
                            position(fin) + fin->Gradation.Evolutions[e]);
        for (short j = k_Premier_Interne; j <= k_Dernier_Interne; ++j) {
            t_Point_KIV* const interne = vecteur(courbe, j);
            if (cassure == k_Premiere_Cassure)
                interne->Purge_Grad_Irreg();
            interne->Gradation.Evolutions[e] = position(vecteur(g_Courbe.get(), j)) - position(interne);
        }
    }
}

// The offsets of one of the three defining vectors: its own irregular grading, or
// one generated from its regular grading and kept in the holder for this grading only.
Irregul_Gradation_Data const* decalagesDe(t_Point_KIV const* v, t_Gradation const* nid,
                                          std::unique_ptr<Irregul_Gradation_Data>& temporaire)
{
    if (v->Gradation_Irreguliere != nullptr)
        return v->Gradation_Irreguliere;
    temporaire.reset(Nouvelle_Gradation_Irregul(nid->Nid_Nb_Grandeurs()));
    Genere_Gradation_Irreguliere(v, nid, temporaire.get());
    return temporaire.get();
}

void graderIrreguliere(Courbe_Objet* courbe, t_Gradation const* nid)
{
    short const n = nid->Nid_Nb_Grandeurs();
    t_1_Based const base(nid->Index_Grandeur_Base);
    t_Point_KIV const* const controle = courbe->Vecteur_Ctl;
    t_Point_KIV const* const debut = courbe->Vecteurs[0];
    t_Point_KIV const* const fin = courbe->Vecteurs[k_Nb_Vecteurs - 1];
    std::unique_ptr<Irregul_Gradation_Data> temporaires[3];
    Irregul_Gradation_Data const* const g_controle = decalagesDe(controle, nid, temporaires[0]);
    Irregul_Gradation_Data const* const g_debut = decalagesDe(debut, nid, temporaires[1]);
    Irregul_Gradation_Data const* const g_fin = decalagesDe(fin, nid, temporaires[2]);
    for (short s = 0; s < n; ++s) {
        t_0_Based const taille(s);
        placerCourbeTravail(position(controle) + g_controle->Get_Gradation(taille),
                            position(debut) + g_debut->Get_Gradation(taille),
                            position(fin) + g_fin->Get_Gradation(taille));
        for (short j = k_Premier_Interne; j <= k_Dernier_Interne; ++j) {
            t_Point_KIV* const interne = vecteur(courbe, j);
            if (interne->Gradation_Irreguliere == nullptr)
                interne->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(n);
            interne->Gradation_Irreguliere->Index_Grandeur_Base = base;
            interne->Gradation_Irreguliere->Set_Gradation(taille,
                                                          position(vecteur(g_Courbe.get(), j)) - position(interne));
        }
    }
}

// The contour from the first end through the halves' inner vectors and the division
// vector to the last end, written in the direction the curve runs along the contour.
void raccorderAuContour(Courbe_Objet const* courbe, Courbe_Objet const* premiere, t_Point_KIV* division,
                        Courbe_Objet const* seconde)
{
    std::vector<t_Point_KIV*> chaine;
    chaine.push_back(courbe->Vecteurs[0]);
    for (short j = k_Premier_Interne; j <= k_Dernier_Interne; ++j)
        chaine.push_back(vecteur(premiere, j));
    chaine.push_back(division);
    for (short j = k_Premier_Interne; j <= k_Dernier_Interne; ++j)
        chaine.push_back(vecteur(seconde, j));
    chaine.push_back(courbe->Vecteurs[k_Nb_Vecteurs - 1]);

    bool const avec_contour = courbe->Vecteurs[0]->Vecteur_Suivant == courbe->Vecteurs[1];
    for (std::size_t i = 0; i + 1 < chaine.size(); ++i) {
        t_Point_KIV* const a = chaine[i];
        t_Point_KIV* const b = chaine[i + 1];
        if (avec_contour) {
            a->Vecteur_Suivant = b;
            b->Vecteur_Precedent = a;
        } else {
            b->Vecteur_Suivant = a;
            a->Vecteur_Precedent = b;
        }
    }
}

double mesurer(Courbe_Objet* courbe, t_NIntListe<t_Point_KIV*> const& suite, double limite,
               t_Param_Taille const& taille, e_Type_Fit_Courbe mesure)
{
    auto const liste_a_courbe = [&](double (*combine)(double, double)) {
        return Calcule_Distance_Maximale_A_La_Courbe(courbe, suite, limite, taille, combine);
    };
    auto const courbe_a_liste = [&](double (*combine)(double, double)) {
        return Calcule_Distance_Courbe_A_Liste(courbe, suite, limite, taille, combine);
    };
    switch (mesure) {
    case e_Fit_Max_Liste_Courbe:
        return liste_a_courbe(Plus_Grande_Distance);
    case e_Fit_Max_Courbe_Liste:
        return courbe_a_liste(Plus_Grande_Distance);
    case e_Fit_Max_Deux_Sens: {
        double const courbe_liste = courbe_a_liste(Plus_Grande_Distance);
        double const liste_courbe = liste_a_courbe(Plus_Grande_Distance);
        return courbe_liste > liste_courbe ? courbe_liste : liste_courbe;
    }
    case e_Fit_Carres_Liste_Courbe:
        return liste_a_courbe(Somme_Carre_Distance) / suite.Get_Nb_Elements();
    case e_Fit_Carres_Courbe_Liste:
        return courbe_a_liste(Somme_Carre_Distance) / k_Nb_Vecteurs;
    case e_Fit_Carres_Deux_Sens: {
        double const liste_courbe = liste_a_courbe(Somme_Carre_Distance) / suite.Get_Nb_Elements();
        double const courbe_liste = courbe_a_liste(Somme_Carre_Distance) / k_Nb_Vecteurs;
        return courbe_liste > liste_courbe ? courbe_liste : liste_courbe;
    }
    }
    KIV_FAIL("Unexpected error.");
}

bool mesureValide(e_Type_Fit_Courbe mesure)
{
    return mesure >= e_Fit_Max_Liste_Courbe && mesure <= e_Fit_Carres_Deux_Sens;
}

// One Newton step on t towards the foot of the perpendicular from p onto the curve
// (p0, q, p2). A zero denominator leaves t where it is.
double pasNewton(double t, t_Point2D const& p, t_Point2D const& p0, t_Point2D const& q, t_Point2D const& p2)
{
    t_Point2D const b = (1.0 - t) * (1.0 - t) * p0 + 2.0 * t * (1.0 - t) * q + t * t * p2;
    t_Point2D const b1 = 2.0 * (t * p2 + (1.0 - 2.0 * t) * q - (1.0 - t) * p0);
    t_Point2D const b2 = 2.0 * (p0 + p2 - 2.0 * q);
    t_Point2D const ecart = b - p;
    double const denominateur = t_Point2D::ProdScal(b1, b1) + t_Point2D::ProdScal(ecart, b2);
    if (denominateur == 0.0)
        return t;
    return t - t_Point2D::ProdScal(ecart, b1) / denominateur;
}

} // namespace

void Divise_Courbe_Position_Controle(t_Point_KIV* point, short segment, Courbe_Objet* courbe, t_Point_KIV* controle_1,
                                     t_Point_KIV* controle_2)
{
    KIV_ASSERT(point != nullptr && courbe != nullptr && controle_1 != nullptr && controle_2 != nullptr);
    // The chord index reads vectors a and a + 1: outside 1 to 9 it would read past the curve.
    KIV_ASSERT(segment >= 1 && segment <= k_Nb_Cordes);
    exigerCourbeComplete(courbe);
    double const u = (segment - 1) + rapportSurCorde(*vecteur(courbe, segment), *point, *vecteur(courbe, segment + 1));
    double const t = u / k_Nb_Cordes;
    t_Point2D const p1 = *courbe->Vecteurs[0];
    t_Point2D const c = *courbe->Vecteur_Ctl;
    t_Point2D const p10 = *courbe->Vecteurs[k_Nb_Vecteurs - 1];
    *controle_1 = p1 + t * (c - p1);
    *controle_2 = c + t * (p10 - c);
}

void Diviser_Courbe(Courbe_Objet* courbe, t_Point_KIV* point, Courbe_Objet** premiere, Courbe_Objet** seconde)
{
    KIV_ASSERT(courbe != nullptr && point != nullptr && premiere != nullptr && seconde != nullptr);
    *premiere = nullptr;
    *seconde = nullptr;
    exigerCourbeComplete(courbe);
    // The chord first: nothing is built for a point off the polyline.
    short const corde = chercherCorde(courbe, *point);
    if (corde == 0)
        KIV_FAIL("Unexpected error.");

    std::unique_ptr<Courbe_Objet> moitie_1 = nouvelleMoitie(courbe->Vecteurs[0], point);
    std::unique_ptr<Courbe_Objet> moitie_2 = nouvelleMoitie(point, courbe->Vecteurs[k_Nb_Vecteurs - 1]);
    Divise_Courbe_Position_Controle(point, corde, courbe, moitie_1->Vecteur_Ctl, moitie_2->Vecteur_Ctl);
    Calcule_Courbe(moitie_1.get());
    Calcule_Courbe(moitie_2.get());

    Vider_Et_Detruire_Courbe(courbe);
    *premiere = moitie_1.release();
    *seconde = moitie_2.release();
}

void Diviser_Courbe_Approx(Courbe_Objet* courbe, t_Point_KIV* point, Courbe_Objet** premiere, Courbe_Objet** seconde)
{
    KIV_ASSERT(courbe != nullptr && point != nullptr && premiere != nullptr && seconde != nullptr);
    KIV_ASSERT(courbe->Vecteur_Ctl != nullptr);
    t_Grad_Reguliere const evolutions = courbe->Vecteur_Ctl->Gradation;
    std::unique_ptr<Irregul_Gradation_Data> copie_1;
    std::unique_ptr<Irregul_Gradation_Data> copie_2;
    if (Irregul_Gradation_Data const* irreguliere = courbe->Vecteur_Ctl->Gradation_Irreguliere) {
        copie_1 = std::make_unique<Irregul_Gradation_Data>(*irreguliere);
        copie_2 = std::make_unique<Irregul_Gradation_Data>(*irreguliere);
    }

    Diviser_Courbe(courbe, point, premiere, seconde);

    t_Point_KIV* const controle_1 = (*premiere)->Vecteur_Ctl;
    t_Point_KIV* const controle_2 = (*seconde)->Vecteur_Ctl;
    if (copie_1 != nullptr) {
        controle_1->Purge_Grad_Irreg();
        controle_2->Purge_Grad_Irreg();
        controle_1->Gradation_Irreguliere = copie_1.release();
        controle_2->Gradation_Irreguliere = copie_2.release();
    } else {
        controle_1->Gradation = evolutions;
        controle_2->Gradation = evolutions;
    }
}

bool Diviser_Courbe_Gradee(Courbe_Objet* courbe, t_Point_KIV* point, t_Gradation const* nid, bool mode_axe,
                           t_Point2D const* point_axe, Courbe_Objet** premiere, Courbe_Objet** seconde)
{
    KIV_ASSERT(courbe != nullptr && point != nullptr && premiere != nullptr && seconde != nullptr);
    *premiere = nullptr;
    *seconde = nullptr;
    exigerCourbeComplete(courbe);
    // The halves are graded for the nest: refused here, before the point is moved.
    KIV_ASSERT(nid != nullptr);
    KIV_ASSERT(!mode_axe || point_axe != nullptr);

    std::unique_ptr<t_Point_KIV> division(Nouveau_Vecteur_Objet());
    Copie_Vecteur(point, division.get());
    division->Type_Vecteur = k_Type_Point_Division;

    if (mode_axe)
        Projection_Sur_Axe_Le_Plus_Proche(point_axe, point);
    short corde = 0;
    for (short k = 1; k <= k_Nb_Cordes && corde == 0; ++k) {
        t_Point2D const* const a = vecteur(courbe, k);
        t_Point2D const* const b = vecteur(courbe, k + 1);
        t_Point2D pied;
        if (mode_axe) {
            if (!Projete_Sur_Segment(point, point_axe, a, b, &pied))
                continue;
        } else {
            Projection(point, a, b, &pied);
        }
        *division = pied;
        if (t_Point2D::Distance(*point, pied) <= k_Distance_Division && Inclusivement_Entre(a, &pied, b))
            corde = k;
    }
    if (corde == 0)
        return false;

    t_Point_KIV* const va = vecteur(courbe, corde);
    t_Point_KIV* const vb = vecteur(courbe, corde + 1);
    double const d = t_Point2D::Distance(*va, *division);
    double const l = t_Point2D::Distance(*va, *vb);
    double const u = (corde - 1) + rapportSurCorde(*va, *division, *vb);
    Pro_Grade_Vecteur(0, va, division.get(), vb, nid, d, l);

    // Everything on the new vectors is computed before the contour is touched, so a
    // failure below leaves the contour and the curve as they were.
    std::unique_ptr<Courbe_Objet> moitie_1 = nouvelleMoitie(courbe->Vecteurs[0], division.get());
    std::unique_ptr<Courbe_Objet> moitie_2 = nouvelleMoitie(division.get(), courbe->Vecteurs[k_Nb_Vecteurs - 1]);
    Divise_Courbe_Position_Controle(division.get(), corde, courbe, moitie_1->Vecteur_Ctl, moitie_2->Vecteur_Ctl);
    Pro_Grade_Vecteur(0, courbe->Vecteurs[0], moitie_1->Vecteur_Ctl, courbe->Vecteur_Ctl, nid, u, k_Nb_Cordes);
    Pro_Grade_Vecteur(0, courbe->Vecteur_Ctl, moitie_2->Vecteur_Ctl, courbe->Vecteurs[k_Nb_Vecteurs - 1], nid, u,
                      k_Nb_Cordes);
    Recalcule_Courbe(moitie_1.get(), true, nid);
    Recalcule_Courbe(moitie_2.get(), true, nid);

    raccorderAuContour(courbe, moitie_1.get(), division.get(), moitie_2.get());
    division.release();
    *premiere = moitie_1.release();
    *seconde = moitie_2.release();
    return true;
}

bool G_Divise_Courbe(Groupe_Objet* /*groupe*/, Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Point_KIV* point,
                     t_Gradation const* nid, bool mode_axe, t_Point2D const* point_axe, Courbe_Objet** premiere,
                     Courbe_Objet** seconde)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && point != nullptr && premiere != nullptr
               && seconde != nullptr);
    *premiere = nullptr;
    *seconde = nullptr;
    // Removing a curve the outline does not list would fail after the contour has
    // been rewritten: refused first.
    if (G_Avoir_Index_Courbe(gabarit, courbe) == 0)
        KIV_FAIL("Unexpected error.");
    if (!Diviser_Courbe_Gradee(courbe, point, nid, mode_axe, point_axe, premiere, seconde))
        return false;
    G_Ajouter_Une_Courbe(gabarit, *premiere);
    G_Ajouter_Une_Courbe(gabarit, *seconde);
    G_Retirer_Une_Courbe(gabarit, courbe);
    Vider_Et_Detruire_Courbe(courbe);
    return true;
}

t_Point2D Calculer_Point_Controle(t_NIntListe<t_Point_KIV*> const& suite)
{
    t_Point2D const p0 = *suite.Get_Premier();
    t_Point2D const p2 = *suite.Get_Dernier();
    double sgg = 0.0;
    double s0 = 0.0;
    double s2 = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    for (t_Point_KIV const* element : elementsDe(suite)) {
        double const t = element->Parametre_Courbe;
        double const g = 2.0 * t * (1.0 - t);
        sgg += g * g;
        s0 += g * (1.0 - t) * (1.0 - t);
        s2 += g * t * t;
        sx += g * element->x;
        sy += g * element->y;
    }
    // Only ends (parameters 0 and 1) say nothing of the control point: the straight
    // curve's control, halfway between them.
    if (sgg == 0.0)
        return 0.5 * (p0 + p2);
    return t_Point2D((sx - p0.x * s0 - p2.x * s2) / sgg, (sy - p0.y * s0 - p2.y * s2) / sgg);
}

bool Fit_Courbe(t_NIntListe<t_Point_KIV*> const& suite, double longueur, double tolerance, short iterations,
                t_Point_KIV** premier, t_Point_KIV* controle, t_Point_KIV** dernier, double* distance,
                e_Type_Fit_Courbe mesure)
{
    KIV_ASSERT(premier != nullptr && controle != nullptr && dernier != nullptr && distance != nullptr);
    t_Point_KIV* const first = suite.Get_Premier();
    t_Point_KIV* const last = suite.Get_Dernier();
    if (longueur <= 0.0)
        KIV_FAIL("Unexpected error.");
    bool const carres = mesure == e_Fit_Carres_Liste_Courbe || mesure == e_Fit_Carres_Courbe_Liste
        || mesure == e_Fit_Carres_Deux_Sens;
    double const seuil = carres ? tolerance * tolerance : tolerance;
    std::vector<t_Point_KIV*> const elements = elementsDe(suite);
    // A non-finite coordinate makes every candidate NaN: no threshold or step test
    // would ever end the fit. Readers refuse such values, so only a broken caller
    // brings one.
    for (t_Point_KIV const* element : elements)
        KIV_ASSERT(std::isfinite(element->x) && std::isfinite(element->y));
    *premier = first;
    *dernier = last;

    first->Parametre_Courbe = 0.0f;
    double cumul = 0.0;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        cumul += t_Point2D::Distance(*elements[i - 1], *elements[i]);
        elements[i]->Parametre_Courbe = float(cumul / longueur);
    }
    // The inner elements: from the second up to the first that is the last one.
    std::size_t fin_internes = 1;
    while (fin_internes < elements.size() && elements[fin_internes] != last)
        ++fin_internes;

    double x_precedent = -std::numeric_limits<double>::infinity();
    double y_precedent = -std::numeric_limits<double>::infinity();
    double distance_precedente = std::numeric_limits<double>::infinity();
    QVector<t_Point_KIV*> const trois = {first, controle, last};
    // Counted wider than the limit: a limit of 32767 must still be passed.
    for (int n = 0;; ++n) {
        t_Point2D const q = Calculer_Point_Controle(suite);
        *controle = q;
        double const d = Calcule_Distance_Effective_Entre_Courbe_Et_Liste(suite, trois, 0.0,
                                                                          t_Param_Taille::k_Ignore_Gradation, mesure);
        *distance = d;
        bool const pire = d > distance_precedente;
        bool const fin = d <= seuil
            || (std::abs(x_precedent - q.x) < k_Pas_Controle_Fixe && std::abs(y_precedent - q.y) < k_Pas_Controle_Fixe)
            || n > iterations || pire;
        if (fin) {
            // The rejected candidate's distance stays in the output.
            if (pire)
                *controle = t_Point2D(x_precedent, y_precedent);
            return mesure == e_Fit_Carres_Deux_Sens ? d <= seuil : true;
        }

        double plus_petit = 1.0;
        double plus_grand = 0.0;
        for (std::size_t i = 1; i < fin_internes; ++i) {
            t_Point_KIV* const element = elements[i];
            element->Parametre_Courbe = float(pasNewton(element->Parametre_Courbe, *element, *first, q, *last));
            plus_petit = std::min(plus_petit, double(element->Parametre_Courbe));
            plus_grand = std::max(plus_grand, double(element->Parametre_Courbe));
        }
        if ((plus_petit < 0.0 || plus_grand > 1.0) && elements.size() > 2) {
            for (std::size_t i = 1; i < fin_internes; ++i) {
                t_Point_KIV* const element = elements[i];
                element->Parametre_Courbe = float((element->Parametre_Courbe - plus_petit) / (plus_grand - plus_petit));
            }
        }
        x_precedent = q.x;
        y_precedent = q.y;
        distance_precedente = d;
    }
}

double Calcule_Distance_Effective_Entre_Courbe_Et_Liste(t_NIntListe<t_Point_KIV*> const& suite,
                                                        QVector<t_Point_KIV*> const& trois_vecteurs, double limite,
                                                        t_Param_Taille const& taille, e_Type_Fit_Courbe mesure)
{
    if (!mesureValide(mesure))
        KIV_FAIL("Unexpected error.");
    KIV_ASSERT(trois_vecteurs.size() == 3 && trois_vecteurs[0] != nullptr && trois_vecteurs[1] != nullptr
               && trois_vecteurs[2] != nullptr);
    // The squared measures divide by the run's count.
    KIV_ASSERT(suite.Get_Nb_Elements() > 0);
    t_Point_KIV* const controle = trois_vecteurs[1];
    // Deleting frees the inner and control vectors but never the given ends; the
    // usual way out empties it through Vider_Et_Detruire_Courbe.
    std::unique_ptr<Courbe_Objet> courbe(new Courbe_Objet(trois_vecteurs[0], *controle, trois_vecteurs[2]));
    if (taille.Nid != nullptr) {
        Copie_Toute_Gradation(controle, courbe->Vecteur_Ctl);
        Recalcule_Courbe(courbe.get(), true, taille.Nid);
    } else {
        Calcule_Courbe(courbe.get());
    }
    double const resultat = mesurer(courbe.get(), suite, limite, taille, mesure);
    Vider_Et_Detruire_Courbe(courbe.release());
    return resultat;
}

void Recalcule_Courbe(Courbe_Objet* courbe, bool gradation, t_Gradation const* nid)
{
    KIV_ASSERT(courbe != nullptr);
    if (gradation)
        verifierGradation(courbe, nid);
    Calcule_Courbe(courbe);
    if (gradation)
        Calcul_Gradation_Courbe(courbe, nid);
}

void Calcul_Gradation_Courbe(Courbe_Objet* courbe, t_Gradation const* nid)
{
    KIV_ASSERT(courbe != nullptr);
    verifierGradation(courbe, nid);
    if (modeIrregulier(courbe, nid))
        graderIrreguliere(courbe, nid);
    else
        graderReguliere(courbe);
}
