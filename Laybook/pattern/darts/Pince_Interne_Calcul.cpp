// The geometry of an internal dart: its centre and half-widths, the places of its
// punches, its folds with the links that draw its edges, its recalculation for the
// base size and every size of the nest, and the crossing test with a segment.

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Interne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace Pinces;

namespace {

// The far end of the parallel to the axis along which the depth punches are found.
constexpr double k_Parallele_Axe = 9999.0;
// A moved side point must stay this far beyond its fold length from the centre.
constexpr double k_Marge_Pli = 0.5;
// The shortest axis a moved end leaves.
constexpr double k_Axe_Minimal = 0.2;
constexpr short k_Carac_Simple = 1;
constexpr short k_Type_Vecteur_Libre = 1;

// a + d·u(p→q), position only; u is zero when p and q coincide.
void placer(t_Point2D* cible, t_Point2D const& a, double d, t_Point2D const& p, t_Point2D const& q)
{
    V_D_U(&a, d, &q, &p, cible);
}

t_Point2D milieu(t_Point2D const& a, t_Point2D const& b)
{
    return t_Point2D((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

// The crossing of the lines a–b and c–d. Parallel lines (or a line of no length)
// give no finite point: false, and the output is not written.
bool croisement(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d, t_Point2D* sortie)
{
    t_Point2D point;
    Inter_Ligne(&a, &b, &c, &d, &point);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    *sortie = point;
    return true;
}

// Every calculation starts from both ends and both side points.
void exigerPinceComplete(t_Pince_Interne const* pince)
{
    KIV_ASSERT(pince->Extremite_1 != nullptr && pince->Extremite_2 != nullptr && pince->Cote_2.Point_Cote != nullptr
               && pince->Cote_3.Point_Cote != nullptr);
}

// The geometry follows a fold only when both its points are there.
bool plieCompletement(t_Pince_Interne::t_Cote_Pince const& cote)
{
    return cote.Pli_Vers_Extremite_1 != nullptr && cote.Pli_Vers_Extremite_2 != nullptr;
}

// X, the crossing of the cross line with the axis line.
bool croisementAxe(t_Pince_Interne const* pince, t_Point2D* x)
{
    return croisement(*pince->Cote_2.Point_Cote, *pince->Cote_3.Point_Cote, *pince->Extremite_1, *pince->Extremite_2,
                      x);
}

// Punches 13 and 15: on the edge from the end given, at the depth of punch 14,
// then moved along the axis by the side punch distance.
void placerPoinconProfondeur(t_Pince_Interne* pince, short cote, t_Point_KIV* poincon, bool vers_extremite_1)
{
    t_Pince_Interne::t_Cote_Pince const& c = pince->Cote(cote);
    t_Point_KIV const& s = *c.Point_Cote;
    t_Point_KIV const& o = *pince->Cote(cote == 2 ? 3 : 2).Point_Cote;
    t_Point_KIV const& extremite = vers_extremite_1 ? *pince->Extremite_1 : *pince->Extremite_2;
    t_Point_KIV const& autre = vers_extremite_1 ? *pince->Extremite_2 : *pince->Extremite_1;
    t_Point_KIV const* pli = vers_extremite_1 ? c.Pli_Vers_Extremite_1 : c.Pli_Vers_Extremite_2;

    t_Point2D profondeur;
    placer(&profondeur, s, PII_Get_Longueur(pince, cote) - c.Longueur_Finie + c.Dist_Poincon, s, o);
    t_Point2D const* bord_a = &extremite;
    t_Point2D const* bord_b = &s;
    if (plieCompletement(c)) {
        if (c.Longueur_Pli > c.Longueur_Finie - c.Dist_Poincon)
            bord_b = pli;
        else
            bord_a = pli;
    }
    t_Point2D loin;
    placer(&loin, profondeur, k_Parallele_Axe, extremite, autre);
    // Parallel to the edge: the punch keeps its place rather than take a non-number.
    if (!croisement(profondeur, loin, *bord_a, *bord_b, poincon))
        return;
    placer(poincon, *poincon, pince->Dist_Poincon_Cote, extremite, autre);
}

void exigerEmplacementPoincon(short cote, short position)
{
    // Any other pair would fill a shape or fold slot, or orphan the punch made for it.
    KIV_ASSERT(t_Pince_Interne::Est_Emplacement_Poincon(cote, position));
}

// A new link that the group refuses (both ends the same vector) is freed at once.
void ajouterLien(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b)
{
    Lien_Objet* lien = Nouveau_Lien();
    try {
        L_Set_V1_V2(lien, a, b);
        if (G_Ajouter_Un_Lien(groupe, lien))
            return;
    } catch (...) {
        Detruire_Lien(&lien);
        throw;
    }
    Detruire_Lien(&lien);
}

void retirerLienEntre(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b)
{
    Lien_Objet* lien = nullptr;
    if (G_Sont_Lies(groupe, a, b, &lien))
        Retirer_Et_Detruire_Lien(groupe, &lien);
}

t_Point_KIV* nouveauPointDuGroupe(Groupe_Objet* groupe)
{
    t_Point_KIV* point = Nouveau_Vecteur_Objet();
    try {
        Set_Type_Vecteur(point, k_Type_Vecteur_Libre);
        G_Ajouter_Un_Vecteur_Groupe(groupe, point);
    } catch (...) {
        Detruire_Vecteur_Objet(&point);
        throw;
    }
    return point;
}

void creerPli(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, bool avec_liens)
{
    t_Pince_Interne::t_Cote_Pince& c = pince->Cote(cote);
    c.Pli_Vers_Extremite_1 = nouveauPointDuGroupe(groupe);
    c.Pli_Vers_Extremite_2 = nouveauPointDuGroupe(groupe);
    t_Point_KIV centre(CDbID::ID_Inconnu);
    PII_Get_V_Centre(pince, &centre);
    placer(c.Pli_Vers_Extremite_1, *pince->Extremite_1, c.Longueur_Pli, centre, *c.Point_Cote);
    placer(c.Pli_Vers_Extremite_2, *pince->Extremite_2, c.Longueur_Pli, centre, *c.Point_Cote);
    if (!avec_liens)
        return;
    ajouterLien(groupe, c.Point_Cote, c.Pli_Vers_Extremite_1);
    ajouterLien(groupe, c.Pli_Vers_Extremite_1, pince->Extremite_1);
    ajouterLien(groupe, c.Point_Cote, c.Pli_Vers_Extremite_2);
    ajouterLien(groupe, c.Pli_Vers_Extremite_2, pince->Extremite_2);
    retirerLienEntre(groupe, c.Point_Cote, pince->Extremite_1);
    retirerLienEntre(groupe, c.Point_Cote, pince->Extremite_2);
}

void retirerPli(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote)
{
    t_Pince_Interne::t_Cote_Pince& c = pince->Cote(cote);
    for (auto [pli, extremite] : {std::make_pair(&c.Pli_Vers_Extremite_1, pince->Extremite_1),
                                  std::make_pair(&c.Pli_Vers_Extremite_2, pince->Extremite_2)}) {
        if (*pli == nullptr)
            continue;
        retirerLienEntre(groupe, c.Point_Cote, *pli);
        retirerLienEntre(groupe, *pli, extremite);
        t_Point_KIV* point = *pli;
        *pli = nullptr;
        // Another link still drawn to the fold point keeps it in the group.
        if (!G_Est_Dans_Un_Lien(groupe, point)) {
            G_Retirer_Un_Vecteur_Groupe(groupe, point);
            Detruire_Vecteur_Objet(&point);
        }
    }
    Lien_Objet* lien = nullptr;
    if (!G_Sont_Lies(groupe, c.Point_Cote, pince->Extremite_1, &lien))
        ajouterLien(groupe, c.Point_Cote, pince->Extremite_1);
    if (!G_Sont_Lies(groupe, c.Point_Cote, pince->Extremite_2, &lien))
        ajouterLien(groupe, c.Point_Cote, pince->Extremite_2);
}

// Moves the axis so that its middle is on the centre, then turns it about the
// centre to a right angle with the line from the centre to the reference point.
void recentrerEtTourner(t_Pince_Interne* pince, t_Point2D const& centre, t_Point2D const& reference, bool par_grandeur)
{
    t_Point_KIV* e1 = pince->Extremite_1;
    t_Point_KIV* e2 = pince->Extremite_2;
    t_Point2D const i = milieu(*e1, *e2);
    double const d = t_Point2D::Distance(centre, i);
    if (!Egal_Zero_KIV(d)) {
        placer(e1, *e1, d, i, centre);
        placer(e2, *e2, d, i, centre);
    }
    double const alpha = Angle_Vect(&reference, &centre, e1, &centre);
    double const theta = alpha >= 0.0 ? k_Demi_Pi - std::abs(alpha) : -(k_Demi_Pi - std::abs(alpha));
    double const sinus = std::sin(theta);
    double const cosinus = std::cos(theta);
    for (t_Point_KIV* extremite : {e1, e2}) {
        Rotation(extremite, sinus, cosinus, &centre, extremite);
        // Only the base pass turns the grading: a size pass moves positions alone.
        if (!par_grandeur)
            Rotation_Gradation(extremite, sinus, cosinus);
    }
}

// Only one side point moved: unless it came too near the centre, the centre keeps
// its distance from the other side point on the new cross line. False when the
// moved side point ends on the centre and the axis is left alone.
bool deplacerCentrePourCote(t_Pince_Interne* pince, short cote, t_Point2D* centre)
{
    t_Pince_Interne::t_Cote_Pince& bouge = pince->Cote(cote);
    t_Point_KIV const& fixe = *pince->Cote(cote == 2 ? 3 : 2).Point_Cote;
    double const largeur = t_Point2D::Distance(*pince->Cote_2.Point_Cote, *pince->Cote_3.Point_Cote);
    double const distance = t_Point2D::Distance(fixe, *centre);
    if (bouge.Longueur_Pli + distance + k_Marge_Pli > largeur)
        static_cast<t_Point2D&>(*bouge.Point_Cote) = static_cast<t_Point2D const&>(*bouge.Copie_Point_Cote);
    else
        placer(centre, fixe, distance, fixe, *bouge.Point_Cote);
    return !Egal_Vecteur(*bouge.Point_Cote, *centre);
}

// Only one end moved: it slides back onto the old axis line and both ends stand at
// the same distance from the centre, the axis being at least the minimal length.
void deplacerExtremite(t_Pince_Interne* pince, t_Point_KIV* bouge, t_Point2D const& centre)
{
    Projection(bouge, pince->Copie_Extremite_1, pince->Copie_Extremite_2, bouge);
    double const h = t_Point2D::Distance(*bouge, centre);
    double const demi = 2.0 * h >= k_Axe_Minimal ? h : k_Axe_Minimal / 2.0;
    placer(pince->Extremite_1, centre, demi, centre, *pince->Copie_Extremite_1);
    placer(pince->Extremite_2, centre, demi, centre, *pince->Copie_Extremite_2);
}

} // namespace

void PII_Get_V_Centre(t_Pince_Interne const* pince, t_Point_KIV* centre)
{
    KIV_ASSERT(pince != nullptr && centre != nullptr);
    t_Point_KIV const& c1 = *pince->Copie_Extremite_1;
    t_Point_KIV const& c2 = *pince->Copie_Extremite_2;
    if (Egal_Vecteur(c1, c2))
        *centre = static_cast<t_Point2D const&>(c1);
    else
        placer(centre, c1, t_Point2D::Distance(c1, c2) / 2.0, c1, c2);
}

double PII_Get_Longueur(t_Pince_Interne* pince, short cote)
{
    KIV_ASSERT(pince != nullptr);
    exigerPinceComplete(pince);
    t_Point2D x;
    // A cross line parallel to the axis meets it nowhere: no half-width.
    if (!croisementAxe(pince, &x))
        return 0.0;
    return t_Point2D::Distance(*pince->Cote(cote).Point_Cote, x);
}

void PII_Calculer_Poincon(t_Pince_Interne* pince, short cote, short position)
{
    KIV_ASSERT(pince != nullptr);
    if (!t_Pince_Interne::Est_Emplacement_Poincon(cote, position))
        return;
    t_Point_KIV* poincon = PII_Get_Vecteur(pince, cote, position);
    KIV_ASSERT(poincon != nullptr);
    exigerPinceComplete(pince);
    t_Point_KIV const& e1 = *pince->Extremite_1;
    t_Point_KIV const& e2 = *pince->Extremite_2;
    double const dpc = pince->Dist_Poincon_Cote;
    switch (position) {
    case 3:
        placer(poincon, e1, dpc, e1, e2);
        return;
    case 4:
        placer(poincon, e1, t_Point2D::Distance(e1, e2) / 2.0, e1, e2);
        return;
    case 5:
        placer(poincon, e2, dpc, e2, e1);
        return;
    case 13:
        placerPoinconProfondeur(pince, cote, poincon, true);
        return;
    case 15:
        placerPoinconProfondeur(pince, cote, poincon, false);
        return;
    default:
        break;
    }
    t_Pince_Interne::t_Cote_Pince const& c = pince->Cote(cote);
    t_Point_KIV const& s = *c.Point_Cote;
    t_Point_KIV const& o = *pince->Cote(cote == 2 ? 3 : 2).Point_Cote;
    if (position == 9) {
        placer(poincon, s, c.Dist_Poincon, s, o);
    } else if (position == 14) {
        placer(poincon, s, PII_Get_Longueur(pince, cote) - c.Longueur_Finie + c.Dist_Poincon, s, o);
    } else if (plieCompletement(c)) {
        // The fold-line punches; without a fold they have no line and stay put.
        t_Point_KIV const& f7 = *c.Pli_Vers_Extremite_1;
        t_Point_KIV const& f8 = *c.Pli_Vers_Extremite_2;
        if (position == 10)
            placer(poincon, f7, dpc, f7, f8);
        else if (position == 11)
            placer(poincon, f7, t_Point2D::Distance(f7, f8) / 2.0, f7, f8);
        else
            placer(poincon, f8, dpc, f8, f7);
    }
}

void PII_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    exigerEmplacementPoincon(cote, position);
    if (PII_Get_Avec_Poincon(pince, cote, position))
        KIV_FAIL("Add punch.");
    t_Point_KIV* poincon = Nouveau_Vecteur_Objet();
    try {
        if (pince->Cote_2.Point_Cote != nullptr && pince->Cote_3.Point_Cote != nullptr)
            *poincon = milieu(*pince->Cote_2.Point_Cote, *pince->Cote_3.Point_Cote);
        Set_Type_Vecteur(poincon, k_Type_Vecteur_Libre);
        Set_Carac_Punch(k_Carac_Poincon, poincon);
        Ajuste_Carac_Punch_KIV_Vecteur(poincon);
        G_Ajouter_Un_Vecteur_Groupe(groupe, poincon);
    } catch (...) {
        Detruire_Vecteur_Objet(&poincon);
        throw;
    }
    PII_Set_Vecteur(pince, cote, position, poincon);
}

void PII_Retirer_Un_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    exigerEmplacementPoincon(cote, position);
    t_Point_KIV* poincon = PII_Get_Vecteur(pince, cote, position);
    KIV_ASSERT(poincon != nullptr);
    G_Retirer_Un_Vecteur_Groupe(groupe, poincon);
    Detruire_Vecteur_Objet(&poincon);
    PII_Set_Vecteur(pince, cote, position, nullptr);
}

void PII_Set_Avec_Poincon(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, short position, bool avec)
{
    KIV_ASSERT(pince != nullptr);
    exigerEmplacementPoincon(cote, position);
    if (PII_Get_Avec_Poincon(pince, cote, position) == avec)
        return;
    if (avec) {
        PII_Ajouter_Un_Poincon(groupe, pince, cote, position);
        return;
    }
    KIV_ASSERT(groupe != nullptr);
    t_Point_KIV* poincon = PII_Get_Vecteur(pince, cote, position);
    if (G_Est_Dans_Un_Lien(groupe, poincon)) {
        // A link still ends on it: it stays in the group as a plain point.
        poincon->Caracteristique = k_Carac_Simple;
        PII_Set_Vecteur(pince, cote, position, nullptr);
    } else {
        PII_Retirer_Un_Poincon(groupe, pince, cote, position);
    }
}

void PII_Set_Longueur_Pli_Clone(Groupe_Objet* groupe, t_Pince_Interne* pince, t_Pince_Interne* clone, short cote,
                                double longueur)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    exigerPinceComplete(pince);
    if (Egal_Zero_KIV(longueur))
        longueur = 0.0;
    t_Pince_Interne::t_Cote_Pince& c = pince->Cote(cote);
    bool const avait_pli = c.Pli_Vers_Extremite_1 != nullptr;
    c.Longueur_Pli = longueur;
    bool const aura_pli = longueur > 0.0;
    // The fold points of a fold that stays move at the next recalculation.
    if (avait_pli == aura_pli)
        return;
    if (aura_pli)
        creerPli(groupe, pince, cote, clone == nullptr);
    else
        retirerPli(groupe, pince, cote);
}

void PII_Set_Longueur_Pli(Groupe_Objet* groupe, t_Pince_Interne* pince, short cote, double longueur)
{
    PII_Set_Longueur_Pli_Clone(groupe, pince, nullptr, cote, longueur);
}

void PII_Calculer_Pince_Une_Grandeur(t_Pince_Interne* pince, bool par_grandeur)
{
    KIV_ASSERT(pince != nullptr);
    exigerPinceComplete(pince);
    t_Point_KIV* const e1 = pince->Extremite_1;
    t_Point_KIV* const e2 = pince->Extremite_2;
    t_Point_KIV* const s2 = pince->Cote_2.Point_Cote;
    t_Point_KIV* const s3 = pince->Cote_3.Point_Cote;
    t_Point_KIV centre_copies(CDbID::ID_Inconnu);
    PII_Get_V_Centre(pince, &centre_copies);
    t_Point2D centre = centre_copies;

    t_Point2D x;
    if (!croisementAxe(pince, &x) || !Inclusivement_Entre(s2, &x, s3)) {
        // The cross line no longer crosses the axis between the side points (or is
        // parallel to it): the whole move is undone.
        for (auto [vecteur, copie] :
             {std::make_pair(e1, pince->Copie_Extremite_1), std::make_pair(e2, pince->Copie_Extremite_2),
              std::make_pair(s2, pince->Cote_2.Copie_Point_Cote), std::make_pair(s3, pince->Cote_3.Copie_Point_Cote)})
            static_cast<t_Point2D&>(*vecteur) = static_cast<t_Point2D const&>(*copie);
    } else {
        bool const bouge_e1 = !Egal_Vecteur(*e1, *pince->Copie_Extremite_1);
        bool const bouge_e2 = !Egal_Vecteur(*e2, *pince->Copie_Extremite_2);
        bool const bouge_s2 = !Egal_Vecteur(*s2, *pince->Cote_2.Copie_Point_Cote);
        bool const bouge_s3 = !Egal_Vecteur(*s3, *pince->Cote_3.Copie_Point_Cote);
        int const nombre = int(bouge_e1) + int(bouge_e2) + int(bouge_s2) + int(bouge_s3);
        if (nombre == 1 && bouge_s2) {
            if (deplacerCentrePourCote(pince, 2, &centre))
                recentrerEtTourner(pince, centre, *s2, par_grandeur);
        } else if (nombre == 1 && bouge_s3) {
            if (deplacerCentrePourCote(pince, 3, &centre))
                recentrerEtTourner(pince, centre, *s3, par_grandeur);
        } else if (nombre == 1 && bouge_e1) {
            deplacerExtremite(pince, e1, centre);
        } else if (nombre == 1 && bouge_e2) {
            deplacerExtremite(pince, e2, centre);
        } else {
            centre = x;
            recentrerEtTourner(pince, centre, Egal_Vecteur(*s2, centre) ? *s3 : *s2, par_grandeur);
        }
    }

    for (t_Pince_Interne::t_Cote_Pince* c : {&pince->Cote_2, &pince->Cote_3}) {
        if (!plieCompletement(*c))
            continue;
        placer(c->Pli_Vers_Extremite_1, *e1, c->Longueur_Pli, centre, *c->Point_Cote);
        placer(c->Pli_Vers_Extremite_2, *e2, c->Longueur_Pli, centre, *c->Point_Cote);
    }
    for (int rang = 0; rang < t_Pince_Interne::k_Nb_Emplacements; ++rang) {
        short cote = 0;
        short position = 0;
        t_Pince_Interne::Emplacement_Selon_Rang(rang, &cote, &position);
        if (PII_Get_Avec_Poincon(pince, cote, position))
            PII_Calculer_Poincon(pince, cote, position);
    }
}

void PII_Calculer_Pince(t_Pince_Interne* pince, t_Gradation const* nid)
{
    KIV_ASSERT(pince != nullptr);
    PII_Calculer_Pince_Une_Grandeur(pince, false);
    if (nid != nullptr && nid->Nid_De_Gradation_Defini()) {
        // Each vector once: one filling two slots must not be swapped twice.
        std::vector<t_Point_KIV*> vecteurs;
        for (int rang = 0; rang < t_Pince_Interne::k_Nb_Emplacements; ++rang) {
            short cote = 0;
            short position = 0;
            t_Pince_Interne::Emplacement_Selon_Rang(rang, &cote, &position);
            t_Point_KIV* vecteur = PII_Get_Vecteur(pince, cote, position);
            if (vecteur != nullptr && std::find(vecteurs.begin(), vecteurs.end(), vecteur) == vecteurs.end())
                vecteurs.push_back(vecteur);
        }
        std::size_t const nombre_slots = vecteurs.size();
        for (t_Point_KIV* copie : {pince->Copie_Extremite_1, pince->Copie_Extremite_2, pince->Cote_2.Copie_Point_Cote,
                                   pince->Cote_3.Copie_Point_Cote})
            vecteurs.push_back(copie);
        for (t_Point_KIV* vecteur : vecteurs)
            Mettre_Vecteur_En_Irregulier(vecteur, nid);
        short const n = nid->Nid_Nb_Grandeurs();
        for (short grandeur = 1; grandeur <= n; ++grandeur) {
            for (t_Point_KIV* vecteur : vecteurs)
                Intervertir_Evolution_Medium(vecteur, grandeur);
            PII_Calculer_Pince_Une_Grandeur(pince, true);
            for (t_Point_KIV* vecteur : vecteurs)
                Recalculer_Evolution(vecteur, grandeur);
        }
        // The reference copies stay irregular.
        for (std::size_t k = 0; k < nombre_slots; ++k)
            Essayer_Remettre_Gradation_En_Regulier(vecteurs[k], nid);
    }
    PII_Ajuster_V_Copie(pince);
}

bool PII_Est_Inter_Pince_Segment(t_Pince_Interne* pince, t_Point2D* a, t_Point2D* b)
{
    KIV_ASSERT(pince != nullptr && a != nullptr && b != nullptr);
    exigerPinceComplete(pince);
    for (t_Pince_Interne::t_Cote_Pince const* c : {&pince->Cote_2, &pince->Cote_3}) {
        t_Point2D const* s = c->Point_Cote;
        t_Point2D const* e1 = pince->Extremite_1;
        t_Point2D const* e2 = pince->Extremite_2;
        std::vector<std::pair<t_Point2D const*, t_Point2D const*>> bords;
        if (plieCompletement(*c)) {
            t_Point2D const* f7 = c->Pli_Vers_Extremite_1;
            t_Point2D const* f8 = c->Pli_Vers_Extremite_2;
            bords = {{e1, f7}, {f7, s}, {e2, f8}, {f8, s}};
        } else {
            bords = {{e1, s}, {e2, s}};
        }
        for (auto const& [p, q] : bords) {
            t_Point2D rencontre;
            if (Inter_Segments(a, b, p, q, &rencontre))
                return true;
        }
    }
    return false;
}
