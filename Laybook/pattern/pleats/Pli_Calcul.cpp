// The calculation of the pleats of an outline for the base size and every size of the
// nest: each side outside a seam squared to the pleat's axis (or mirrored onto a
// neighbouring pleat already done), its punches placed, its cap formed or
// flattened; then the punches' ON/OFF state, the notch directions and the copies of
// the base vectors that a pleat in a seam returns to.

#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Listes_Copie_Capucin.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Plis_p.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <vector>

using namespace Plis;

namespace {

constexpr double k_Demi_Pi = 1.5707963267948966;
// Base vectors 1 and 2 and the centre: the vectors a side's cap holds.
constexpr short k_Positions_Capucin[] = {1, 2, 6};

// A null nest is a nest without sizes: the base size only.
bool avecTailles(t_Gradation const* nid)
{
    return nid != nullptr && nid->Nid_De_Gradation_Defini();
}

// The turn that brings an angle a back to a right angle. A side lying along its
// reference line (a exactly 0) is turned square as well; a side of zero width does
// not move under any turn about one of its own points.
double angleDEquerre(double a)
{
    if (a == 0.0)
        return k_Demi_Pi;
    return (a > 0.0 ? 1.0 : -1.0) * (k_Demi_Pi - std::fabs(a));
}

void tourner(t_Point_KIV* vecteur, double angle, t_Point2D const& centre, bool avec_gradation)
{
    double const sinus = std::sin(angle);
    double const cosinus = std::cos(angle);
    Rotation(vecteur, sinus, cosinus, &centre, vecteur);
    if (avec_gradation)
        Rotation_Gradation(vecteur, sinus, cosinus);
}

// p + d along a - b.
t_Point2D deplacer(t_Point2D const& p, double d, t_Point2D const& a, t_Point2D const& b)
{
    t_Point2D sortie;
    V_D_U(&p, d, &a, &b, &sortie);
    return sortie;
}

// The reflection of b in the line through c and o: P + |b - P| along P - b, with P
// the foot of b on that line.
t_Point2D reflet(t_Point2D const& b, t_Point2D const& c, t_Point2D const& o)
{
    t_Point2D pied;
    Projection(&b, &c, &o, &pied);
    return deplacer(pied, t_Point2D::Distance(b, pied), pied, b);
}

// The centre of a side, worked out in a temporary vector that goes on every path.
t_Point2D centreDuCote(t_Pli* pli, short cote)
{
    std::unique_ptr<t_Point_KIV> temporaire(Nouveau_Vecteur_Temporaire());
    t_Point_KIV* centre = temporaire.get();
    PLI_Get_V_Centre(pli, cote, &centre);
    return *centre;
}

t_Point_KIV* exigerBase(t_Pli const* pli, short cote, short position)
{
    t_Point_KIV* base = PLI_Get_Vecteur(pli, cote, position);
    KIV_ASSERT(base != nullptr);
    return base;
}

// Side 1 base 1, side 1 base 2, side 2 base 1, side 2 base 2: the order of the copies
// and of every swap of a side's per-size pass, whichever side is calculated.
struct t_Place_Base
{
    short Cote;
    short Position;
};
constexpr t_Place_Base k_Bases[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

std::vector<t_Point_KIV*> basesDesDeuxCotes(t_Pli const* pli)
{
    std::vector<t_Point_KIV*> bases;
    for (auto const& place : k_Bases)
        bases.push_back(exigerBase(pli, place.Cote, place.Position));
    return bases;
}

// Positions 1, 2 and 6 of side 1, then of side 2; a side without centre gives two.
std::vector<t_Point_KIV*> vecteursDesCapucins(t_Pli const* pli)
{
    std::vector<t_Point_KIV*> vecteurs;
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position : k_Positions_Capucin) {
            if (t_Point_KIV* v = PLI_Get_Vecteur(pli, cote, position))
                vecteurs.push_back(v);
        }
    }
    return vecteurs;
}

// The punches present at positions 3 to 5 of a side, in that order.
std::vector<t_Point_KIV*> poinconsDuCote(t_Pli const* pli, short cote)
{
    std::vector<t_Point_KIV*> poincons;
    for (short position : k_Positions_Poincons) {
        if (t_Point_KIV* p = PLI_Get_Vecteur(pli, cote, position))
            poincons.push_back(p);
    }
    return poincons;
}

t_Point_KIV** copieDeBase(t_Pli* pli, short cote, short position)
{
    t_Pli::t_Cote_Pli& c = cote == 1 ? pli->Cote_1 : pli->Cote_2;
    return position == 1 ? &c.Copie_Base_1 : &c.Copie_Base_2;
}

// The vector a notch of side s at a position points to: the same position on the
// other side. A centre missing there leaves it nothing to aim at.
t_Point_KIV* cibleDuCran(t_Pli const* pli, short cote, short position)
{
    t_Point_KIV* cible = PLI_Get_Vecteur(pli, PLI_Avoir_Autre_Cote(cote), position);
    KIV_ASSERT(cible != nullptr);
    return cible;
}

// Clears the already-calculated flag of every pleat of an outline when it goes, so
// that a pass which stops on an exception leaves no pleat marked for the next one.
struct t_Effacer_Calcules
{
    explicit t_Effacer_Calcules(Gabarit_Objet* gabarit) : Gabarit(gabarit) {}
    t_Effacer_Calcules(t_Effacer_Calcules const&) = delete;
    t_Effacer_Calcules& operator=(t_Effacer_Calcules const&) = delete;
    ~t_Effacer_Calcules()
    {
        Chaine_Jusqu_A(Gabarit->Premier_Pli, &t_Pli::Pli_Suivant, [](t_Pli* pli) {
            pli->Est_Deja_Calcule = false;
            return false;
        });
    }

    Gabarit_Objet* Gabarit;
};

} // namespace

// ---------------------------------------------------------------------------------
// Whole outline

void PLI_Gab_Calculer_Tous_Les_Plis(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                    bool avec_capucin)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    t_Effacer_Calcules const effacer(gabarit);
    Chaine_Jusqu_A(gabarit->Premier_Pli, &t_Pli::Pli_Suivant, [&](t_Pli* pli) {
        PLI_Calculer_Pli_Et_Ses_Voisins(pli, groupe, gabarit, nid, avec_capucin);
        return false;
    });
}

void PLI_Calculer_Pli_Et_Ses_Voisins(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                     bool avec_capucin)
{
    KIV_ASSERT(pli != nullptr && gabarit != nullptr);
    if (pli->Est_Deja_Calcule)
        return;
    PLI_Calculer_Pli(pli, groupe, gabarit, nid, avec_capucin);
    pli->Est_Deja_Calcule = true;
    // Each turn marks one more pleat, so the outward walk ends.
    while (t_Pli* voisin = PLI_Gab_Avoir_Pli_Voisin_Pas_Calcule(gabarit, pli))
        PLI_Calculer_Pli_Et_Ses_Voisins(voisin, groupe, gabarit, nid, avec_capucin);
}

void PLI_Calculer_Pli(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                      bool avec_capucin)
{
    KIV_ASSERT(pli != nullptr && groupe != nullptr && gabarit != nullptr);
    bool const couture_1 = PLI_Gab_Cote_Est_Dans_Couture(pli, 1, gabarit);
    bool const couture_2 = PLI_Gab_Cote_Est_Dans_Couture(pli, 2, gabarit);
    PLI_Initialiser_Vecteurs_Copie(pli);
    if (!couture_1)
        PLI_Calculer_Un_Cote_Du_Pli(pli, groupe, gabarit, nid, 1, avec_capucin);
    if (!couture_2)
        PLI_Calculer_Un_Cote_Du_Pli(pli, groupe, gabarit, nid, 2, avec_capucin);
    bool const dans_couture = couture_1 || couture_2;
    // A seam holds the pleat where the last calculation left it, the side just
    // calculated included.
    if (dans_couture)
        PLI_Calculer_Pli_Dans_Couture(pli);
    PLI_Cou_Ajuster_Type_Poincons(groupe, pli, dans_couture);
    PLI_Calcule_Orientation_Notch(pli);
    PLI_Ajuster_Vecteurs_Copie(pli);
}

// ---------------------------------------------------------------------------------
// One side

void PLI_Calculer_Un_Cote_Du_Pli(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Gradation const* nid,
                                 short cote, bool avec_capucin)
{
    KIV_ASSERT(pli != nullptr && gabarit != nullptr);
    short const autre = PLI_Avoir_Autre_Cote(cote);
    t_Capucin* capucin = pli->Get_Capucin(cote);
    // Whatever the cap becomes, the seams that meet it at the end are this outline's.
    capucin->Gabarit = gabarit;
    bool const tailles = avecTailles(nid);

    bool reussi = true;
    t_Point_KIV* fermeture = nullptr;
    PLI_Calculer_Pli_Une_Grandeur_Un_Cote(pli, groupe, gabarit, false, &reussi, &fermeture, cote, avec_capucin);
    // Without a cap calculation nothing says whether the cap holds; the per-size pass
    // needs the closing vector only a cap calculation gives. So a graded side is
    // flattened in every size, and an ungraded one keeps its cap as it stands.
    if (!avec_capucin)
        reussi = !tailles;
    bool const atteint_autre_cote = avec_capucin && fermeture != nullptr
        && (fermeture == PLI_Get_Vecteur(pli, autre, 1) || fermeture == PLI_Get_Vecteur(pli, autre, 2)
            || PLI_Est_Vecteur_Du_Capucin(gabarit, fermeture, pli, autre));

    if (!reussi || atteint_autre_cote) {
        Aplatir_Capucin_Un_Cote_Du_Pli(groupe, gabarit, pli, nid, cote);
    } else if (tailles) {
        t_Point_KIV* const b1 = exigerBase(pli, cote, 1);
        t_Point_KIV* const b2 = exigerBase(pli, cote, 2);
        std::vector<t_Point_KIV*> const bases = basesDesDeuxCotes(pli);
        // The direction is asked again wherever it is used: the cap is rebuilt between
        // sizes.
        auto sens = [&] { return PLI_Get_Sens_Contour(pli, cote); };
        t_Listes_Copie_Capucin listes(capucin);
        t_Liste_VoidPtr* copies = &listes.Copies;
        t_Liste_VoidPtr* presents = &listes.Presents;

        capucin->Copier_Capucin(gabarit, b2, b1, sens(), &copies);
        short const n = nid->Nid_Nb_Grandeurs();
        for (t_Point_KIV* v : bases)
            Mettre_Vecteur_En_Irregulier(v, nid);
        Mettre_Vecteurs_En_Irregulier(gabarit, b1, fermeture, nid, sens());
        capucin->Mettre_Copie_Capucin_En_Irregulier(copies, nid);
        PLI_Mettre_Poincons_En_Irregulier(pli, nid, cote);
        bool echec = false;
        for (short k = 1; k <= n; ++k) {
            for (t_Point_KIV* v : bases)
                Intervertir_Evolution_Medium(v, k);
            Intervertir_Evolution_Medium_Entre_Deux_Vecteurs(gabarit, b1, fermeture, k, sens());
            capucin->Intervertir_Copie_Capucin(copies, k);
            PLI_Intervertir_Evolutions_Medium_Des_Poincons(pli, k, cote);

            PLI_Calculer_Pli_Une_Grandeur_Un_Cote(pli, groupe, gabarit, true, &reussi, nullptr, cote, true);
            presents->Vider();
            capucin->Liste_Vecteurs_Durs_Et_Controle_Du_Capucin(gabarit, b2, b1, sens(), &presents);
            bool const meme_forme = capucin->Ajuster_Les_Vecteurs_Copie(copies, presents);
            if (k < n) {
                G_Retirer_Et_Detruire_Courbes_Entre(gabarit, b2, b1, sens());
                capucin->Retirer_Vecteurs_Internes_Du_Capucin(groupe, b2, b1);
                // The stretch it named is gone: nothing may copy gradings onto it.
                presents->Vider();
            }
            if (!reussi || !meme_forme)
                echec = true;

            for (t_Point_KIV* v : bases)
                Recalculer_Evolution(v, k);
            Recalculer_Evolution_Sur_Vecteurs(gabarit, b1, fermeture, k, sens());
            capucin->Recalculer_Evolution_Sur_Copie_Capucin(copies, k);
            PLI_Recalculer_Evolution_Des_Poincons(pli, k, cote);
        }
        for (t_Point_KIV* v : bases)
            Essayer_Remettre_Gradation_En_Regulier(v, nid);
        capucin->Transforme_Gradation_Capucin_En_Regulier(copies, nid);
        capucin->Copier_Gradation_Aux_Vecteurs_Capucin(copies, presents);
        PLI_Transformer_Gradation_Poincons_En_Regulier(pli, nid, cote);
        Transforme_Gradation_Vecteurs_En_Regulier(gabarit, b1, fermeture, nid, sens());
        if (echec) {
            capucin->Gabarit = gabarit;
            capucin->Aplatir_Capucin(groupe, nid);
        }
    }
    PLI_Ajuster_Segments_Internes_Coutures(pli, cote);
}

void PLI_Calculer_Pli_Une_Grandeur_Un_Cote(t_Pli* pli, Groupe_Objet* groupe, Gabarit_Objet* gabarit,
                                           bool positions_seules, bool* capucin_ok, t_Point_KIV** fermeture, short cote,
                                           bool avec_capucin)
{
    KIV_ASSERT(pli != nullptr);
    short const autre = PLI_Avoir_Autre_Cote(cote);
    short const genre = PLI_Get_Type(pli);
    t_Point_KIV* const b1 = exigerBase(pli, cote, 1);
    t_Point_KIV* const b2 = exigerBase(pli, cote, 2);
    bool const fixe_1 = PLI_Gab_Est_Dans_Pli_Calcule(gabarit, b1);
    bool const fixe_2 = PLI_Gab_Est_Dans_Pli_Calcule(gabarit, b2);
    bool const avec_gradation = !positions_seules;

    // The side must have a centre: the assertion comes before anything moves.
    t_Point_KIV* c = PLI_Get_Vecteur(pli, cote, 6);
    PLI_Get_V_Centre(pli, cote, &c);
    t_Point2D const o = centreDuCote(pli, autre);

    if (fixe_1 && !fixe_2) {
        *b2 = reflet(*b1, *c, o);
        if (genre == 1) {
            t_Point_KIV const* w = exigerBase(pli, autre, 1);
            tourner(b2, angleDEquerre(Angle_Vect(b1, w, b1, b2)), *b1, avec_gradation);
            if (cote == 2)
                *b2 = deplacer(*b1, PLI_Get_Largeur(pli, 1), *b2, *b1);
        }
    } else if (fixe_2 && !fixe_1) {
        *b1 = reflet(*b2, *c, o);
        if (genre == 1) {
            t_Point_KIV const* w = exigerBase(pli, autre, 2);
            tourner(b1, angleDEquerre(Angle_Vect(b2, w, b2, b1)), *b2, avec_gradation);
            if (cote == 2)
                *b1 = deplacer(*b2, PLI_Get_Largeur(pli, 1), *b1, *b2);
        }
    } else if (!fixe_1 && !fixe_2) {
        double const angle = angleDEquerre(Angle_Vect(&o, c, b1, c));
        t_Point2D const centre = *c;
        tourner(b1, angle, centre, avec_gradation);
        tourner(b2, angle, centre, avec_gradation);
        if (cote == 2 && genre == 1)
            PLI_Set_Largeur(pli, 2, PLI_Get_Largeur(pli, 1));
    }

    PLI_Calculer_Poincons(pli, cote);
    if (avec_capucin) {
        t_Capucin* capucin = pli->Get_Capucin(cote);
        capucin->Gabarit = gabarit;
        capucin->V_Axe = PLI_Get_Vecteur(pli, autre, 1);
        capucin->Calculer_Capucin(groupe, positions_seules, capucin_ok, fermeture);
    }
}

void Aplatir_Capucin_Un_Cote_Du_Pli(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Pli* pli, t_Gradation const* nid,
                                    short cote)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && pli != nullptr);
    t_Capucin* capucin = pli->Get_Capucin(cote);
    capucin->Gabarit = gabarit;
    if (avecTailles(nid)) {
        std::vector<t_Point_KIV*> const vecteurs = vecteursDesCapucins(pli);
        for (t_Point_KIV* v : vecteurs)
            Mettre_Vecteur_En_Irregulier(v, nid);
        PLI_Mettre_Poincons_En_Irregulier(pli, nid, cote);
        short const n = nid->Nid_Nb_Grandeurs();
        for (short k = 1; k <= n; ++k) {
            for (t_Point_KIV* v : vecteurs)
                Intervertir_Evolution_Medium(v, k);
            PLI_Intervertir_Evolutions_Medium_Des_Poincons(pli, k, cote);
            PLI_Calculer_Pli_Une_Grandeur_Un_Cote(pli, groupe, gabarit, true, nullptr, nullptr, cote, false);
            for (t_Point_KIV* v : vecteurs)
                Recalculer_Evolution(v, k);
            PLI_Recalculer_Evolution_Des_Poincons(pli, k, cote);
        }
        for (t_Point_KIV* v : vecteurs)
            Essayer_Remettre_Gradation_En_Regulier(v, nid);
        PLI_Transformer_Gradation_Poincons_En_Regulier(pli, nid, cote);
    }
    capucin->Aplatir_Capucin(groupe, nid);
}

// ---------------------------------------------------------------------------------
// Punches

void PLI_Calculer_Poincons(t_Pli* pli, short cote)
{
    KIV_ASSERT(pli != nullptr);
    for (short position : k_Positions_Poincons) {
        if (PLI_Get_Vecteur(pli, cote, position) != nullptr)
            PLI_Calculer_Poincon(pli, cote, position);
    }
}

void PLI_Calculer_Poincon(t_Pli* pli, short cote, short position)
{
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV* poincon = PLI_Get_Vecteur(pli, cote, position);
    if (poincon == nullptr || position < 3 || position > 5)
        return;
    short const autre = PLI_Avoir_Autre_Cote(cote);
    t_Point_KIV const* b1 = exigerBase(pli, cote, 1);
    t_Point_KIV const* b2 = exigerBase(pli, cote, 2);
    double const retrait = pli->Dist_Poincon_Cote;
    double const profondeur = PLI_Get_Dist_Poincon(pli, cote);
    t_Point2D p;
    switch (position) {
    case 3:
        p = deplacer(*b1, retrait, *b2, *b1);
        p = deplacer(p, profondeur, *exigerBase(pli, autre, 1), *b1);
        break;
    case 4:
        p = deplacer(*b1, PLI_Get_Largeur(pli, cote) * 0.5, *b2, *b1);
        p = deplacer(p, profondeur, centreDuCote(pli, autre), centreDuCote(pli, cote));
        break;
    default:
        p = deplacer(*b2, retrait, *b1, *b2);
        p = deplacer(p, profondeur, *exigerBase(pli, autre, 2), *b2);
        break;
    }
    *poincon = p;
}

void PLI_Cou_Ajuster_Type_Poincons(Groupe_Objet* groupe, t_Pli* pli, bool dans_couture)
{
    KIV_ASSERT(groupe != nullptr && pli != nullptr);
    for (short cote = 1; cote <= 2; ++cote) {
        for (t_Point_KIV* poincon : poinconsDuCote(pli, cote)) {
            if (dans_couture) {
                G_Detacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(groupe, poincon);
                Set_Selection_Vecteur(poincon, false);
            } else {
                G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, poincon, e_Attacher_Standard);
            }
            Set_Type_Vecteur_ON_OFF(poincon, !dans_couture);
        }
    }
}

void PLI_Mettre_Poincons_En_Irregulier(t_Pli* pli, t_Gradation const* nid, short cote)
{
    KIV_ASSERT(pli != nullptr && nid != nullptr);
    for (t_Point_KIV* poincon : poinconsDuCote(pli, cote))
        Mettre_Vecteur_En_Irregulier(poincon, nid);
}

void PLI_Intervertir_Evolutions_Medium_Des_Poincons(t_Pli* pli, short grandeur, short cote)
{
    KIV_ASSERT(pli != nullptr);
    for (t_Point_KIV* poincon : poinconsDuCote(pli, cote))
        Intervertir_Evolution_Medium(poincon, grandeur);
}

void PLI_Recalculer_Evolution_Des_Poincons(t_Pli* pli, short grandeur, short cote)
{
    KIV_ASSERT(pli != nullptr);
    for (t_Point_KIV* poincon : poinconsDuCote(pli, cote))
        Recalculer_Evolution(poincon, grandeur);
}

void PLI_Transformer_Gradation_Poincons_En_Regulier(t_Pli* pli, t_Gradation const* nid, short cote)
{
    KIV_ASSERT(pli != nullptr && nid != nullptr);
    for (t_Point_KIV* poincon : poinconsDuCote(pli, cote))
        V_Transforme_Gradation_En_Regulier(poincon, nid);
}

// ---------------------------------------------------------------------------------
// Notches

void PLI_Calcule_Orientation_Notch(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    // Every notch finds its target before the first one turns.
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position : k_Positions_Capucin) {
            if (Vecteur_Est_Une_Notch_Oriente(PLI_Get_Vecteur(pli, cote, position)))
                cibleDuCran(pli, cote, position);
        }
    }
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position : k_Positions_Capucin)
            PLI_Calcule_Orientation_Notch_Sur_Vecteur(pli, cote, position);
    }
}

void PLI_Calcule_Orientation_Notch_Sur_Vecteur(t_Pli* pli, short cote, short position)
{
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV* cran = PLI_Get_Vecteur(pli, cote, position);
    if (cran == nullptr || !Vecteur_Est_Une_Notch_Oriente(cran))
        return;
    t_Point2D direction;
    Directeur_Unitaire(*cibleDuCran(pli, cote, position), *cran, &direction);
    float dx = float(direction.x);
    float dy = float(direction.y);
    // A slit or T notch keeps the length of its direction, measured as it is stored.
    float const x = cran->Direction_Notch_X;
    float const y = cran->Direction_Notch_Y;
    if (cran->Caracteristique == 10 && (x != 0.0f || y != 0.0f)) {
        float const longueur = std::sqrt(x * x + y * y);
        dx *= longueur;
        dy *= longueur;
    }
    Set_Vecteur_Direction_Notch(cran, dx, dy);
}

void t_Pli::Calcule_Orientation_Cran_Du_Capucin(t_Point_KIV* vecteur, short cote)
{
    KIV_ASSERT(vecteur != nullptr);
    if (cote != 1 && cote != 2)
        KIV_FAIL("Unexpected error.");
    t_Capucin const* capucin = Get_Capucin(cote);
    KIV_ASSERT(capucin != nullptr);
    short position = 0;
    switch (capucin->Position_Dans_Capucin(*vecteur)) {
    case t_Capucin::e_V_Ferme:
        position = 1;
        break;
    case t_Capucin::e_V_Autre:
        position = 2;
        break;
    case t_Capucin::e_V_Capucin:
        position = 6;
        break;
    default:
        KIV_FAIL("Unexpected error.");
    }
    PLI_Calcule_Orientation_Notch_Sur_Vecteur(this, cote, position);
}

// ---------------------------------------------------------------------------------
// Copies of the base vectors and seams

void PLI_Initialiser_Vecteurs_Copie(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    std::vector<t_Point_KIV*> const bases = basesDesDeuxCotes(pli);
    for (int i = 0; i < 4; ++i) {
        t_Point_KIV** copie = copieDeBase(pli, k_Bases[i].Cote, k_Bases[i].Position);
        if (*copie == nullptr)
            *copie = Copie_Le_Vecteur(bases[std::size_t(i)]);
    }
}

void PLI_Ajuster_Vecteurs_Copie(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    std::vector<t_Point_KIV*> const bases = basesDesDeuxCotes(pli);
    for (int i = 0; i < 4; ++i) {
        t_Point_KIV** copie = copieDeBase(pli, k_Bases[i].Cote, k_Bases[i].Position);
        if (*copie != nullptr)
            Copie_Vecteur(bases[std::size_t(i)], *copie);
        else
            *copie = Copie_Le_Vecteur(bases[std::size_t(i)]);
        (*copie)->Selectionner(false);
    }
}

void PLI_Calculer_Pli_Dans_Couture(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    std::vector<t_Point_KIV*> const bases = basesDesDeuxCotes(pli);
    for (auto const& place : k_Bases)
        KIV_ASSERT(*copieDeBase(pli, place.Cote, place.Position) != nullptr);
    for (int i = 0; i < 4; ++i)
        Copie_Vecteur(*copieDeBase(pli, k_Bases[i].Cote, k_Bases[i].Position), bases[std::size_t(i)]);
}

void PLI_Ajuster_Segments_Internes_Coutures(t_Pli* pli, short cote)
{
    KIV_ASSERT(pli != nullptr);
    t_Capucin* capucin = cote == 1 ? pli->Cote_1.Capucin : pli->Cote_2.Capucin;
    KIV_ASSERT(capucin != nullptr);
    capucin->Ajuster_Segments_Internes_Coutures();
}
