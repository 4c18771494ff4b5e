// The calculation of a contour dart: its base kept at right angles to its axis, its
// fold points and punches placed, its cap formed (or flattened) for the base size and
// every size of the nest, the notches of its cap vectors oriented, and the link types
// and ON/OFF states that say whether it lies in a seam.

#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Listes_Copie_Capucin.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Coin_Couture.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace Pinces;

namespace {

// The far end of the parallel to the base along which punches 10 and 12 are found.
constexpr double k_Parallele_Base = 999.0;
constexpr short k_Type_Poincon = 1;

t_Point2D deplacer(t_Point2D const& p, double d, t_Point2D const& a, t_Point2D const& b)
{
    t_Point2D sortie;
    V_D_U(&p, d, &a, &b, &sortie);
    return sortie;
}

// The turn that brings an angle a between axis and base back to a right angle.
double correctionAngle(double a)
{
    if (a == 0.0)
        return 0.0;
    return (a > 0.0 ? 1.0 : -1.0) * (k_Demi_Pi - std::fabs(a));
}

// The punch codes 6 to 12 that the dart holds, in order.
std::vector<short> poinconsPresents(t_Pince_Contour const* pince)
{
    std::vector<short> codes;
    for (short code = k_Premier_Poincon; code <= k_Dernier_Poincon; ++code) {
        if (pince->Poincons[code - k_Premier_Poincon] != nullptr)
            codes.push_back(code);
    }
    return codes;
}

// A record may carry a fold length with one fold point or none. The placements that
// read a fold point refuse such a dart before they change anything: punches 7 to 9
// read both, punch 10 of a dart with a fold reads the closing-side one, punch 12 the
// other side's.
void exigerPlisDuPoincon(t_Pince_Contour const* pince, short code)
{
    bool const avec_pli = PIC_Est_Pince_Avec_Pli(pince);
    switch (code) {
    case 7:
    case 8:
    case 9:
        KIV_ASSERT(pince->V_Pli_Ferme != nullptr && pince->V_Pli_Autre != nullptr);
        break;
    case 10:
        KIV_ASSERT(!avec_pli || pince->V_Pli_Ferme != nullptr);
        break;
    case 12:
        KIV_ASSERT(!avec_pli || pince->V_Pli_Autre != nullptr);
        break;
    default:
        break;
    }
}

// What every size of the calculation reads: apex, base and cap vectors, both fold
// points of a dart with a fold, and the fold points of its punches.
void exigerPinceCalculable(t_Pince_Contour const* pince)
{
    t_Capucin const* capucin = pince->Avoir_Capucin();
    KIV_ASSERT(pince->V_Pivot != nullptr && capucin->V_Ferme != nullptr && capucin->V_Autre != nullptr
               && capucin->V_Capucin != nullptr);
    KIV_ASSERT(!PIC_Est_Pince_Avec_Pli(pince) || pince->V_Pli_Autre != nullptr);
    for (short code : poinconsPresents(pince))
        exigerPlisDuPoincon(pince, code);
}

// The vectors that move from size to size with the dart, in the order of the swaps:
// apex, base vectors, reference copies, fold points; empty ones are skipped.
std::vector<t_Point_KIV*> vecteursDesTailles(t_Pince_Contour* pince)
{
    t_Capucin* capucin = pince->Avoir_Capucin();
    std::vector<t_Point_KIV*> vecteurs;
    for (t_Point_KIV* v : {pince->V_Pivot, capucin->V_Ferme, capucin->V_Autre, pince->V_Copie_Pivot,
                           pince->V_Copie_Ferme, pince->V_Copie_Autre, pince->V_Pli_Ferme, pince->V_Pli_Autre}) {
        if (v != nullptr)
            vecteurs.push_back(v);
    }
    return vecteurs;
}

} // namespace

// ---------------------------------------------------------------------------------
// Measures

double PIC_Get_Largeur(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    t_Capucin const* capucin = pince->Avoir_Capucin();
    KIV_ASSERT(capucin->V_Ferme != nullptr && capucin->V_Autre != nullptr);
    return t_Point2D::Distance(*capucin->V_Ferme, *capucin->V_Autre);
}

double PIC_Get_Longueur(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr && pince->V_Pivot != nullptr);
    t_Capucin const* capucin = pince->Avoir_Capucin();
    KIV_ASSERT(capucin->V_Ferme != nullptr);
    double const cote = t_Point2D::Distance(*pince->V_Pivot, *capucin->V_Ferme);
    double const demi_largeur = PIC_Get_Largeur(pince) / 2.0;
    // Not a number when the apex lies nearer the base than half its width.
    return std::sqrt(cote * cote - demi_largeur * demi_largeur);
}

void PIC_Get_V_Centre(t_Pince_Contour const* pince, t_Point2D* centre)
{
    KIV_ASSERT(pince != nullptr && centre != nullptr);
    pince->Avoir_Capucin()->Avoir_V_Centre(centre);
}

// ---------------------------------------------------------------------------------
// Punches

void t_Pince_Contour::Calculer_Poincon(short code)
{
    if (!estPoincon(code))
        return;
    t_Point_KIV* poincon = Poincons[code - k_Premier_Poincon];
    if (poincon == nullptr)
        return;
    exigerPlisDuPoincon(this, code);
    t_Capucin const* capucin = Avoir_Capucin();
    t_Point2D const a = *V_Pivot;
    t_Point2D const c = *capucin->V_Capucin;
    t_Point2D const b1 = *capucin->V_Ferme;
    t_Point2D const b2 = *capucin->V_Autre;
    double const dp = Dist_Poincon;
    double const ds = Dist_Poincon_Cote;
    t_Point2D position;
    switch (code) {
    case 6:
        position = deplacer(a, dp, c, a);
        break;
    case 7:
        position = deplacer(*V_Pli_Ferme, ds, *V_Pli_Autre, *V_Pli_Ferme);
        break;
    case 8:
        position = deplacer(*V_Pli_Ferme, PIC_Get_Largeur(this) * 0.5, *V_Pli_Autre, *V_Pli_Ferme);
        break;
    case 9:
        position = deplacer(*V_Pli_Autre, ds, *V_Pli_Ferme, *V_Pli_Autre);
        break;
    case 11:
        position = deplacer(a, PIC_Get_Longueur(this) - Longueur_Finie + dp, c, a);
        break;
    default: {
        bool const ferme = code == 10;
        t_Point2D const axe = deplacer(a, PIC_Get_Longueur(this) - Longueur_Finie + dp, c, a);
        t_Point2D const& base = ferme ? b1 : b2;
        t_Point2D jambe_debut = a;
        t_Point2D jambe_fin = base;
        if (PIC_Est_Pince_Avec_Pli(this)) {
            t_Point2D const& pli = ferme ? *V_Pli_Ferme : *V_Pli_Autre;
            // Deep enough, the punch falls on the part of the leg parallel to the axis.
            if (Longueur_Pli > Longueur_Finie - dp)
                jambe_debut = pli;
            else
                jambe_fin = pli;
        }
        t_Point2D const loin
            = ferme ? deplacer(axe, k_Parallele_Base, b1, b2) : deplacer(axe, k_Parallele_Base, b2, b1);
        t_Point2D croisement;
        Inter_Ligne(&jambe_debut, &jambe_fin, &axe, &loin, &croisement);
        position = ferme ? deplacer(croisement, ds, b2, b1) : deplacer(croisement, ds, b1, b2);
        break;
    }
    }
    // A dart whose apex sits nearer the base than half its width has no length: its
    // punches keep their places rather than take positions no record can hold.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    *poincon = position;
}

void PIC_Calculer_Les_Poincons(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    std::vector<short> const codes = poinconsPresents(pince);
    for (short code : codes)
        exigerPlisDuPoincon(pince, code);
    if (!codes.empty())
        KIV_ASSERT(pince->V_Pivot != nullptr && pince->Avoir_Capucin()->V_Capucin != nullptr
                   && pince->Avoir_Capucin()->V_Ferme != nullptr && pince->Avoir_Capucin()->V_Autre != nullptr);
    for (short code : codes)
        pince->Calculer_Poincon(code);
}

void PIC_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pince_Contour* pince, short code, bool au_groupe)
{
    KIV_ASSERT(pince != nullptr && (!au_groupe || groupe != nullptr));
    if (!estPoincon(code) || pince->Poincons[code - k_Premier_Poincon] != nullptr)
        KIV_FAIL("Add punch fail.");
    t_Point_KIV* poincon = Nouveau_Vecteur_Objet();
    try {
        Set_Type_Vecteur(poincon, k_Type_Poincon);
        Set_Carac_Punch(k_Carac_Poincon, poincon);
        Ajuste_Carac_Punch_KIV_Vecteur(poincon);
        if (au_groupe)
            G_Ajouter_Un_Vecteur_Groupe(groupe, poincon);
    } catch (...) {
        Detruire_Vecteur_Objet(&poincon);
        throw;
    }
    pince->Poincons[code - k_Premier_Poincon] = poincon;
}

void PIC_Construire_Poincons_Ancienne_Version(Groupe_Objet* groupe, t_Pince_Contour* pince, bool poincon)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr);
    bool const cran_ferme = PIC_Get_Avec_Cran(pince, 2);
    bool const cran_autre = PIC_Get_Avec_Cran(pince, 3);
    std::vector<short> codes;
    if (poincon) {
        if (Egal_Zero_KIV(pince->Longueur_Finie)) {
            codes.push_back(6);
        } else {
            if (cran_ferme)
                codes.push_back(10);
            if (cran_autre)
                codes.push_back(12);
        }
    }
    if (!Egal_Zero_KIV(pince->Longueur_Pli)) {
        if (cran_ferme)
            codes.push_back(7);
        if (cran_autre)
            codes.push_back(9);
    }
    for (short code : codes)
        PIC_Ajouter_Un_Poincon(groupe, pince, code, true);
}

void t_Pince_Contour::Mettre_Poincons_En_Irregulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    for (short code : poinconsPresents(this))
        Mettre_Vecteur_En_Irregulier(Poincons[code - k_Premier_Poincon], nid);
}

void t_Pince_Contour::Intervertir_Evolution_Medium_Des_Poincons(short grandeur)
{
    for (short code : poinconsPresents(this))
        Intervertir_Evolution_Medium(Poincons[code - k_Premier_Poincon], grandeur);
}

void t_Pince_Contour::Recalculer_Evolutions_Poincons(short grandeur)
{
    for (short code : poinconsPresents(this))
        Recalculer_Evolution(Poincons[code - k_Premier_Poincon], grandeur);
}

void t_Pince_Contour::Transformer_Gradation_Poincons_En_Regulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    for (short code : poinconsPresents(this))
        V_Transforme_Gradation_En_Regulier(Poincons[code - k_Premier_Poincon], nid);
}

// ---------------------------------------------------------------------------------
// Grading forms, links and seams

void t_Pince_Contour::Transformer_Pince_En_Irregulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    for (t_Point_KIV* v : {V_Pivot, V_Pli_Ferme, V_Pli_Autre}) {
        if (v != nullptr && v->Gradation_Irreguliere == nullptr)
            Mettre_Vecteur_En_Irregulier(v, nid);
    }
    Avoir_Capucin()->Transformer_Capucin_En_Irregulier(nid);
}

void t_Pince_Contour::Transformer_Pince_En_Regulier(t_Gradation const* nid)
{
    KIV_ASSERT(nid != nullptr);
    for (t_Point_KIV* v : {V_Pivot, V_Pli_Ferme, V_Pli_Autre}) {
        if (v != nullptr)
            Essayer_Remettre_Gradation_En_Regulier(v, nid);
    }
    Avoir_Capucin()->Transformer_Capucin_En_Regulier(nid);
}

void t_Pince_Contour::Rattacher_Liens_Sur_Pince(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Avoir_Capucin()->Rattacher_Liens_Sur_Capucin(t_Capucin::e_V_Autre, groupe);
    Avoir_Capucin()->Rattacher_Liens_Sur_Capucin(t_Capucin::e_V_Ferme, groupe);
}

void PIC_Ajuster_Segments_Internes_Coutures(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    pince->Avoir_Capucin()->Ajuster_Segments_Internes_Coutures();
}

void t_Pince_Contour::Cou_Ajuster_Type_Liens_Et_Vecteurs(Groupe_Objet* groupe, short type)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(V_Pivot != nullptr);
    bool const on = type != k_Lien_Pince_Dans_Couture;
    Lien_Objet* jambes[2] = {nullptr, nullptr};
    PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(this, groupe, &jambes[0], &jambes[1]);

    // Each leg's chain is walked whole before any state changes: links that ring
    // back on each other would hand the walk round for ever, and no sound chain holds
    // more links than the group.
    int const borne = Gr_Nb_De_Liens_Du_Groupe(groupe);
    std::vector<std::pair<Lien_Objet*, t_Point_KIV*>> chaine;
    for (Lien_Objet* jambe : jambes) {
        if (jambe == nullptr)
            continue;
        t_Point_KIV* v = L_Autre_Vecteur_Lien(jambe, V_Pivot);
        int n = 0;
        for (Lien_Objet* lien = jambe; lien != nullptr; lien = PIC_Gr_Avoir_Lien_Suivant(groupe, lien, v, &v)) {
            if (++n > borne)
                KIV_FAIL("Unexpected error.");
            chaine.emplace_back(lien, v);
        }
    }

    // In a seam, a leg vector on which a seam corner of any outline stands keeps its state.
    auto estFrontiere = [groupe](t_Point_KIV* v) {
        return Chaine_Jusqu_A(Gabarits_Du_Groupe(groupe), &Gabarit_Objet::Gabarit_Suivant, [v](Gabarit_Objet* g) {
            t_Coin_Couture* coin = nullptr;
            return COIN_Est_Vecteur_Frontiere(g, v, &coin);
        });
    };
    Set_Type_Vecteur_ON_OFF(V_Pivot, on);
    for (auto const& [lien, v] : chaine) {
        if (L_Est_Lien_Courbe(lien))
            Set_Type_Vecteur_ON_OFF(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(lien)), on);
        if (v != nullptr && !(type == k_Lien_Pince_Dans_Couture && estFrontiere(v)))
            Set_Type_Vecteur_ON_OFF(v, on);
        L_Set_Type(lien, type);
    }
    for (short code : poinconsPresents(this))
        Set_Type_Vecteur_ON_OFF(Poincons[code - k_Premier_Poincon], on);
}

void PIC_Gab_Cou_Ajuster_Type_Liens_Et_Vecteurs(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    Chaine_Jusqu_A(gabarit->Premiere_Pince, &t_Pince_Contour::Pince_Suivante, [&](t_Pince_Contour* pince) {
        pince->Cou_Ajuster_Type_Liens_Et_Vecteurs(
            groupe, PIC_Gab_Est_Dans_Couture(pince, gabarit) ? k_Lien_Pince_Dans_Couture : k_Lien_Pince);
        return false;
    });
}

// ---------------------------------------------------------------------------------
// Notches of the cap vectors

namespace {

// Where the notch of a cap vector points: at the apex for the cap vector or a dart
// without fold, else at the fold point of the vector's leg. A fold length with no
// fold point on that side leaves the notch nothing to aim at.
t_Point_KIV const* cibleDuCran(t_Pince_Contour const* pince, short position)
{
    t_Point_KIV const* cible = pince->V_Pivot;
    if (!Egal_Zero_KIV(pince->Longueur_Pli) && position != t_Capucin::e_V_Capucin)
        cible = position == t_Capucin::e_V_Ferme ? pince->V_Pli_Ferme : pince->V_Pli_Autre;
    KIV_ASSERT(cible != nullptr);
    return cible;
}

short positionDansCapucin(t_Pince_Contour const* pince, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(vecteur != nullptr);
    short const position = pince->Avoir_Capucin()->Position_Dans_Capucin(*vecteur);
    if (position != t_Capucin::e_V_Ferme && position != t_Capucin::e_V_Autre && position != t_Capucin::e_V_Capucin)
        KIV_FAIL("Unexpected error.");
    return position;
}

} // namespace

void t_Pince_Contour::Calcule_Orientation_Cran_Du_Capucin(t_Point_KIV* vecteur)
{
    short const position = positionDansCapucin(this, vecteur);
    if (!Vecteur_Est_Une_Notch_Oriente(vecteur))
        return;
    t_Point_KIV const* const cible = cibleDuCran(this, position);
    std::unique_ptr<t_Point_KIV> pas(Nouveau_Vecteur_Temporaire());
    *pas = deplacer(*vecteur, 1.0, *cible, *vecteur);
    float const ux = float(pas->x - vecteur->x);
    float const uy = float(pas->y - vecteur->y);
    double longueur = 1.0;
    // A slit or T notch keeps the length of its direction.
    if (vecteur->Caracteristique == 10 && (vecteur->Direction_Notch_X != 0.0f || vecteur->Direction_Notch_Y != 0.0f))
        longueur = std::hypot(double(vecteur->Direction_Notch_X), double(vecteur->Direction_Notch_Y));
    Set_Vecteur_Direction_Notch(vecteur, float(longueur * ux), float(longueur * uy));
}

void t_Pince_Contour::Calcule_Orientation_Notchs()
{
    t_Capucin* capucin = Avoir_Capucin();
    // Every notch finds its target before the first one turns.
    for (t_Point_KIV const* v : {capucin->V_Ferme, capucin->V_Autre, capucin->V_Capucin}) {
        short const position = positionDansCapucin(this, v);
        if (Vecteur_Est_Une_Notch_Oriente(v))
            cibleDuCran(this, position);
    }
    t_Iter_Enum<t_Capucin::e_Vect_Capucin> iter(t_Capucin::e_V_Ferme, t_Capucin::e_V_Capucin);
    t_Capucin::e_Vect_Capucin position = t_Capucin::e_V_Ferme;
    while (iter.Suivant(&position))
        Calcule_Orientation_Cran_Du_Capucin(capucin->Avoir_Vecteur(position));
}

// ---------------------------------------------------------------------------------
// Calculation

void t_Pince_Contour::Calculer_Pince_Une_Grandeur(Groupe_Objet* groupe, Gabarit_Objet* gabarit, bool par_grandeur,
                                                  bool avec_capucin, bool* capucin_ok, t_Point_KIV** dernier)
{
    t_Capucin* capucin = Avoir_Capucin();
    exigerPinceCalculable(this);
    KIV_ASSERT(V_Copie_Pivot != nullptr && V_Copie_Ferme != nullptr && V_Copie_Autre != nullptr);
    KIV_ASSERT(gabarit == nullptr || !avec_capucin || groupe != nullptr);
    bool ok = true;
    t_Point_KIV* const b1 = capucin->V_Ferme;
    t_Point_KIV* const b2 = capucin->V_Autre;
    t_Point_KIV* const c = capucin->V_Capucin;
    t_Point_KIV* const a = V_Pivot;

    bool const apex_bouge = !Egal_Vecteur(*a, *V_Copie_Pivot);
    bool const ferme_bouge = !Egal_Vecteur(*b1, *V_Copie_Ferme);
    bool const autre_bouge = !Egal_Vecteur(*b2, *V_Copie_Autre);
    bool const fermee = Egal_Vecteur(*b1, *b2);

    capucin->Mettre_Capucin_Au_Centre();
    if (!fermee) {
        // Gradings turn with the base size only: the sizes store their own positions.
        bool const base = !par_grandeur;
        if (!apex_bouge && (ferme_bouge || autre_bouge)) {
            double const r = correctionAngle(Angle_Vect(b1, c, a, c));
            Rotation(a, std::sin(r), std::cos(r), c, a);
            if (base)
                Rotation_Gradation(a, std::sin(r), std::cos(r));
        } else if (apex_bouge && ferme_bouge && !autre_bouge) {
            double const r = correctionAngle(Angle_Vect(a, c, b2, c));
            capucin->Rotation(t_Capucin::e_V_Autre, std::sin(r), std::cos(r), b1);
            if (base)
                capucin->Rotation_Gradation(t_Capucin::e_V_Autre, std::sin(r), std::cos(r));
        } else if (apex_bouge && autre_bouge && !ferme_bouge) {
            double const r = correctionAngle(Angle_Vect(a, c, b1, c));
            capucin->Rotation(t_Capucin::e_V_Ferme, std::sin(r), std::cos(r), b2);
            if (base)
                capucin->Rotation_Gradation(t_Capucin::e_V_Ferme, std::sin(r), std::cos(r));
        } else {
            double const r = correctionAngle(Angle_Vect(a, c, b1, c));
            double const s = std::sin(r);
            double const co = std::cos(r);
            capucin->Rotation(t_Capucin::e_V_Autre, s, co, c);
            if (base)
                capucin->Rotation_Gradation(t_Capucin::e_V_Autre, s, co);
            capucin->Rotation(t_Capucin::e_V_Ferme, s, co, c);
            if (base)
                capucin->Rotation_Gradation(t_Capucin::e_V_Ferme, s, co);
        }
    }

    if (PIC_Est_Pince_Avec_Pli(this)) {
        capucin->Mettre_Capucin_Au_Centre();
        *V_Pli_Ferme = deplacer(*b1, Longueur_Pli, *a, *c);
        *V_Pli_Autre = deplacer(*b2, Longueur_Pli, *a, *c);
    }

    if (gabarit != nullptr) {
        capucin->V_Axe = V_Pli_Ferme != nullptr ? V_Pli_Ferme : a;
        capucin->Gabarit = gabarit;
        if (avec_capucin) {
            if (fermee)
                ok = false;
            else
                capucin->Calculer_Capucin(groupe, par_grandeur, &ok, dernier);
        }
    }
    if (capucin_ok != nullptr)
        *capucin_ok = ok;
    PIC_Calculer_Les_Poincons(this);
}

void t_Pince_Contour::Calculer_Pince_Dans_Base()
{
    exigerPinceCalculable(this);
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(this);
    bool ok = true;
    Calculer_Pince_Une_Grandeur(nullptr, nullptr, false, false, &ok, nullptr);
    PIC_Ajuster_Les_Vecteurs_Copie(this);
}

void t_Pince_Contour::Calculer_Pince_Dans_Couture()
{
    t_Capucin* capucin = Avoir_Capucin();
    KIV_ASSERT(V_Pivot != nullptr && capucin->V_Ferme != nullptr && capucin->V_Autre != nullptr);
    if (V_Copie_Pivot == nullptr)
        V_Copie_Pivot = Copie_Le_Vecteur(V_Pivot);
    // The base vectors go back to where the last calculation left them.
    if (V_Copie_Ferme != nullptr)
        capucin->Copie_Vecteur(V_Copie_Ferme, t_Capucin::e_V_Ferme);
    else
        V_Copie_Ferme = Copie_Le_Vecteur(capucin->V_Ferme);
    if (V_Copie_Autre != nullptr)
        capucin->Copie_Vecteur(V_Copie_Autre, t_Capucin::e_V_Autre);
    else
        V_Copie_Autre = Copie_Le_Vecteur(capucin->V_Autre);
}

void t_Pince_Contour::Calculer_Pince(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                     bool avec_capucin)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    t_Capucin* capucin = Avoir_Capucin();
    exigerPinceCalculable(this);
    t_Point_KIV* const b1 = capucin->V_Ferme;
    t_Point_KIV* const b2 = capucin->V_Autre;
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(this);
    t_Listes_Copie_Capucin listes(capucin);
    t_Liste_VoidPtr* copies = &listes.Copies;
    t_Liste_VoidPtr* presents = &listes.Presents;
    bool const sens = PIC_Get_Sens_Contour(this, 2);

    bool ok = true;
    t_Point_KIV* fin = nullptr;
    Calculer_Pince_Une_Grandeur(groupe, gabarit, false, avec_capucin, &ok, &fin);
    bool sans_capucin = !ok;

    // A null nest is a nest without sizes.
    if (nid != nullptr && nid->Nid_De_Gradation_Defini()) {
        // A cap the base size did not compute is not graded: the sizes go without it
        // and it is flattened, as after a cap that failed.
        if (!avec_capucin)
            sans_capucin = true;
        short const n = nid->Nid_Nb_Grandeurs();
        Transformer_Pince_En_Irregulier(nid);
        for (t_Point_KIV* copie : {V_Copie_Pivot, V_Copie_Ferme, V_Copie_Autre})
            Mettre_Vecteur_En_Irregulier(copie, nid);
        Mettre_Poincons_En_Irregulier(nid);
        bool copie_faite = false;
        if (!sans_capucin) {
            capucin->Copier_Capucin(gabarit, b2, b1, sens, &copies);
            Mettre_Vecteurs_En_Irregulier(gabarit, b1, fin, nid, sens);
            capucin->Mettre_Copie_Capucin_En_Irregulier(copies, nid);
            copie_faite = true;
        }
        for (short i = 1; i <= n; ++i) {
            for (t_Point_KIV* v : vecteursDesTailles(this))
                Intervertir_Evolution_Medium(v, i);
            Intervertir_Evolution_Medium_Des_Poincons(i);
            bool ok_taille = true;
            bool meme_forme = true;
            if (sans_capucin) {
                Calculer_Pince_Une_Grandeur(groupe, gabarit, true, false, &ok_taille, nullptr);
            } else {
                Intervertir_Evolution_Medium_Entre_Deux_Vecteurs(gabarit, b1, fin, i, sens);
                capucin->Intervertir_Copie_Capucin(copies, i);
                Calculer_Pince_Une_Grandeur(groupe, gabarit, true, true, &ok_taille, nullptr);
                presents->Vider();
                capucin->Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(gabarit, b2, b1, sens, &presents);
                meme_forme = capucin->Ajuster_Les_Vecteurs_Copie(copies, presents);
                if (i < n) {
                    G_Retirer_Et_Detruire_Courbes_Entre(gabarit, b2, b1, sens);
                    capucin->Retirer_Vecteurs_Internes_Du_Capucin(groupe, b2, b1);
                    // The stretch it named is gone: a cap that stops at this size must
                    // not have gradings copied onto freed vectors at the end.
                    presents->Vider();
                }
            }
            for (t_Point_KIV* v : vecteursDesTailles(this))
                Recalculer_Evolution(v, i);
            Recalculer_Evolutions_Poincons(i);
            if (!sans_capucin) {
                capucin->Recalculer_Evolution_Sur_Copie_Capucin(copies, i);
                Recalculer_Evolution_Sur_Vecteurs(gabarit, b1, fin, i, sens);
                if (!ok_taille || !meme_forme)
                    sans_capucin = true;
            }
        }
        if (copie_faite) {
            capucin->Transforme_Gradation_Capucin_En_Regulier(copies, nid);
            Transforme_Gradation_Vecteurs_En_Regulier(gabarit, b1, fin, nid, sens);
            capucin->Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents);
            Transformer_Gradation_Poincons_En_Regulier(nid);
            Transformer_Pince_En_Regulier(nid);
            capucin->Detruire_Copie_Capucin(copies);
        } else {
            capucin->Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents);
            Transformer_Gradation_Poincons_En_Regulier(nid);
            Transformer_Pince_En_Regulier(nid);
        }
    }

    if (sans_capucin) {
        capucin->Gabarit = gabarit;
        capucin->Aplatir_Capucin(groupe, nid);
    }
    PIC_Ajuster_Les_Vecteurs_Copie(this);
    PIC_Ajuster_Segments_Internes_Coutures(this);
}

void PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                                bool avec_capucin)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    Chaine_Jusqu_A(gabarit->Premiere_Pince, &t_Pince_Contour::Pince_Suivante, [&](t_Pince_Contour* pince) {
        if (PIC_Gab_Est_Dans_Couture(pince, gabarit)) {
            pince->Cou_Ajuster_Type_Liens_Et_Vecteurs(groupe, k_Lien_Pince_Dans_Couture);
            pince->Calculer_Pince_Dans_Couture();
        } else {
            pince->Cou_Ajuster_Type_Liens_Et_Vecteurs(groupe, k_Lien_Pince);
            pince->Calculer_Pince(groupe, gabarit, nid, avec_capucin);
            pince->Calcule_Orientation_Notchs();
        }
        return false;
    });
}
