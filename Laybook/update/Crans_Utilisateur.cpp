#include "Laybook/update/Crans_Utilisateur.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/notches/Geometrie_Cran_Noyau.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace KivSystem {

namespace {

// How far a point may lie off a segment, as the difference between the segment's
// length and the point's distances to its ends, and still be on it.
constexpr double k_Tolerance_Segment = 0.00001;
constexpr int k_Nb_Points_Courbe = 10;

bool estDroit(t_Point_KIV const* v)
{
    return v->Type_Vecteur == 1 || v->Type_Vecteur == 2;
}

bool memesCoordonnees(t_Point2D const& a, t_Point2D const& b)
{
    return a.x == b.x && a.y == b.y;
}

// A point that the notch made and that has not reached the contour yet; a pool point
// goes back to the pool.
using PointTemporaire = std::unique_ptr<t_Point_KIV>;

PointTemporaire copieDuPoint(t_Point_KIV const* point, t_Point2D const& position)
{
    PointTemporaire copie(new t_Point_KIV(point, 0));
    *copie = position;
    return copie;
}

// A curve made from a record, with ends of its own: it is freed with them.
struct CourbeRefaite
{
    CourbeRefaite() = default;
    CourbeRefaite(CourbeRefaite const&) = delete;
    CourbeRefaite& operator=(CourbeRefaite const&) = delete;
    ~CourbeRefaite()
    {
        if (courbe != nullptr) {
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[k_Nb_Points_Courbe - 1] = nullptr;
            delete courbe;
        }
    }

    PointTemporaire debut;
    PointTemporaire fin;
    Courbe_Objet* courbe = nullptr;
};

// The two halves of a division, which share the division point and take the ends
// of the divided curve.
struct Moities
{
    Moities() = default;
    Moities(Moities const&) = delete;
    Moities& operator=(Moities const&) = delete;
    ~Moities()
    {
        if (premiere != nullptr) {
            t_Point_KIV* division = premiere->Vecteurs[k_Nb_Points_Courbe - 1];
            premiere->Vecteurs[0] = nullptr;
            premiere->Vecteurs[k_Nb_Points_Courbe - 1] = nullptr;
            delete premiere;
            if (seconde != nullptr) {
                seconde->Vecteurs[0] = nullptr;
                seconde->Vecteurs[k_Nb_Points_Courbe - 1] = nullptr;
                delete seconde;
            }
            if (division != nullptr) {
                division->Vecteur_Suivant = nullptr;
                division->Vecteur_Precedent = nullptr;
                delete division;
            }
        }
    }

    Courbe_Objet* premiere = nullptr;
    Courbe_Objet* seconde = nullptr;
};

std::unique_ptr<CourbeRefaite> refaireCourbe(MCurve const& enregistrement)
{
    Courbe_Objet const* source = enregistrement.Courbe;
    auto refaite = std::make_unique<CourbeRefaite>();
    refaite->debut.reset(Nouveau_Vecteur_Objet());
    *refaite->debut = ::Point2D(source->Vecteurs[0]);
    refaite->debut->Type_Vecteur = 1;
    refaite->fin.reset(Nouveau_Vecteur_Objet());
    *refaite->fin = ::Point2D(source->Vecteurs[k_Nb_Points_Courbe - 1]);
    refaite->fin->Type_Vecteur = 1;
    refaite->courbe = new Courbe_Objet(refaite->debut.get(), *source->Vecteur_Ctl, refaite->fin.get());
    for (int k = 1; k < k_Nb_Points_Courbe - 1; ++k)
        *refaite->courbe->Vecteurs[k] = ::Point2D(source->Vecteurs[k]);
    for (int k = 0; k < k_Nb_Points_Courbe; ++k)
        refaite->courbe->Vecteurs[k]->Gradation = enregistrement.Gradations[k];
    refaite->courbe->Vecteur_Ctl->Gradation = enregistrement.Gradation_Controle;
    return refaite;
}

// Where one side point of a notch joins the contour, found before anything changes.
struct Attache
{
    t_Point_KIV* sommet = nullptr;    // its contour neighbour away from the notch point
    MSegment const* droit = nullptr;  // the straight edge it lies on, or
    Courbe_Objet* courbe = nullptr;   // the curve that ends at it from now on
    bool avec_contour = false;        // the curve's first point's next is its second
    std::vector<t_Point_KIV*> coupes; // the contour points between it and the notch point
    // Set when the curve is shortened: its new control point.
    bool controle_change = false;
    t_Point2D controle;
    t_Grad_Reguliere gradation_controle;
};

// The edge of the contour on which the side search from the notch point met the
// side point: the ring is walked from the notch point the way the search went, and
// the first edge that holds the point is the one the search line crossed there.
bool areteTrouvee(Gabarit_Objet const* gabarit, t_Point_KIV* point, t_Point2D const& position, bool vers_suivant,
                  t_Point_KIV** debut, t_Point_KIV** fin)
{
    int const n = G_Nb_De_Vecteurs_Contour(gabarit);
    t_Point_KIV* x = point;
    for (int k = 0; k < n; ++k) {
        t_Point_KIV* y = G_Vecteur_Voisin_Contour(x, vers_suivant);
        if (y == nullptr)
            KIV_FAIL("Unexpected error.");
        if (y == point)
            return false;
        t_Point_KIV* a = vers_suivant ? x : y;
        t_Point_KIV* b = vers_suivant ? y : x;
        if (t_Segment(*a, *b).Contient_Point(position, k_Tolerance_Segment)) {
            *debut = a;
            *fin = b;
            return true;
        }
        x = y;
    }
    return false;
}

// The contour points strictly between the notch point and a point, walking away from
// the notch point; false when the walk does not meet it within one turn.
bool pointsEntre(Gabarit_Objet const* gabarit, t_Point_KIV* point, t_Point_KIV* sommet, bool vers_suivant,
                 std::vector<t_Point_KIV*>* entre)
{
    int const n = G_Nb_De_Vecteurs_Contour(gabarit);
    t_Point_KIV* x = point;
    for (int k = 0; k < n; ++k) {
        x = G_Vecteur_Voisin_Contour(x, vers_suivant);
        if (x == nullptr)
            KIV_FAIL("Unexpected error.");
        if (x == sommet)
            return true;
        if (x == point)
            return false;
        entre->push_back(x);
    }
    return false;
}

// Chooses how a side point joins the contour. A side point on a vertex lies on two
// straight edges; it takes one only, that of the edge the search crossed when that
// edge is straight, so no two points name it as their neighbour.
bool planifierAttache(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* cote, bool vers_suivant,
                      std::vector<MSegment> const& droits, Attache* attache)
{
    t_Point_KIV* debut = nullptr;
    t_Point_KIV* fin = nullptr;
    if (!areteTrouvee(gabarit, point, *cote, vers_suivant, &debut, &fin))
        return false;
    for (MSegment const& s : droits) {
        if (s.Debut == debut && s.Fin == fin)
            attache->droit = &s;
    }
    for (auto s = droits.begin(); attache->droit == nullptr && s != droits.end(); ++s) {
        if (!Egal_Vecteur(s->Segment.P1, s->Segment.P2) && s->Segment.Contient_Point(*cote, k_Tolerance_Segment))
            attache->droit = &*s;
    }
    if (attache->droit != nullptr) {
        attache->sommet = vers_suivant ? attache->droit->Fin : attache->droit->Debut;
    } else {
        for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
            if (KivSystem::Curve_Include_Point(courbe, cote) && !memesCoordonnees(*courbe->Vecteurs[0], *cote)
                && !memesCoordonnees(*courbe->Vecteurs[k_Nb_Points_Courbe - 1], *cote)) {
                attache->courbe = courbe;
                break;
            }
        }
        // No straight edge and no curve can take the point: the contour is not one
        // this construction knows how to cut.
        if (attache->courbe == nullptr)
            return false;
        attache->avec_contour = attache->courbe->Vecteurs[0]->Vecteur_Suivant == attache->courbe->Vecteurs[1];
        // The curve keeps its inner points; the side point takes the place of the end
        // towards the notch point.
        bool const fin_vers_notch = attache->avec_contour != vers_suivant;
        attache->sommet = attache->courbe->Vecteurs[fin_vers_notch ? k_Nb_Points_Courbe - 2 : 1];
    }
    if (attache->sommet == point)
        return false;
    return pointsEntre(gabarit, point, attache->sommet, vers_suivant, &attache->coupes);
}

// A contour point that something else of the group names: cutting it out would
// leave that feature pointing at a destroyed point.
bool estUtilise(Groupe_Objet const* groupe, Gabarit_Objet* gabarit, t_Point_KIV* v, Courbe_Objet const* retenue)
{
    if (G_Est_Dans_Un_Lien(groupe, v))
        return true;
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    if (PIC_Gab_Est_Dans_Quelle_Pince(gabarit, v, &pince, &code))
        return true;
    if (PLI_Gab_Est_Dans_Un_Pli(gabarit, v) || SHR_Gab_Est_Dans_Un_Shirring(gabarit, v))
        return true;
    bool const couture = Chaine_Jusqu_A(gabarit->Premiere_Couture, &t_Couture::Couture_Suivante, [v](t_Couture* c) {
        Lien_Objet const* interne = c->Segment_Interne;
        return c->Vecteur_Frontiere_1 == v || c->Vecteur_Frontiere_2 == v
            || (interne != nullptr && (interne->V1 == v || interne->V2 == v));
    });
    if (couture)
        return true;
    if (groupe->Miroir != nullptr) {
        t_Point_KIV* debut = nullptr;
        t_Point_KIV* fin = nullptr;
        groupe->Miroir->Axe_De_Symetrie(&debut, &fin);
        if (v == debut || v == fin)
            return true;
    }
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (courbe != retenue && G_Est_Vecteur_Dans_Cette_Courbe(courbe, v, true, true, true))
            return true;
    }
    return false;
}

// Shortens a rebuilt curve at a side point: the control point of the half that the
// retained curve keeps.
void diviserRefaite(Courbe_Objet* refaite, t_Point_KIV* cote, t_Gradation const* nid, bool premiere_moitie,
                    Attache* attache)
{
    if (Egal_Vecteur(*cote, *refaite->Vecteurs[0]) || Egal_Vecteur(*cote, *refaite->Vecteurs[k_Nb_Points_Courbe - 1]))
        return;
    Moities moities;
    if (!Diviser_Courbe_Gradee(refaite, cote, nid, false, nullptr, &moities.premiere, &moities.seconde))
        return;
    t_Point_KIV const* controle = (premiere_moitie ? moities.premiere : moities.seconde)->Vecteur_Ctl;
    attache->controle_change = true;
    attache->controle = *controle;
    attache->gradation_controle = controle->Gradation;
}

void recalculerRetenue(Attache const& attache)
{
    if (attache.courbe == nullptr)
        return;
    if (attache.controle_change) {
        *attache.courbe->Vecteur_Ctl = attache.controle;
        attache.courbe->Vecteur_Ctl->Gradation = attache.gradation_controle;
    }
    Calcule_Courbe(attache.courbe);
    attache.courbe->Set_Num_ID(CDbID());
}

// The notch cut into the outline that holds the point. Everything is computed first,
// on the contour as it stands and on temporary points; the contour changes only once
// nothing can refuse any more, so a refusal or an exception leaves it as it was.
bool couperCran(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point,
                std::vector<std::unique_ptr<MCurve>> const& enregistrements, t_Gradation const* nid)
{
    t_Point_KIV* const precedent = G_Vecteur_Voisin_Contour(point, false);
    t_Point_KIV* const suivant = G_Vecteur_Voisin_Contour(point, true);
    KIV_ASSERT(precedent != nullptr && suivant != nullptr);
    e_Sens_Horaire_Gabarit const sens = Sens_Horaire_Gabarit(*gabarit);

    // The edges as they stand: the side points are not on the contour yet, and with
    // them the edges to the notch point would have no length.
    std::vector<MSegment> droits;
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
        t_Point_KIV* w = v->Vecteur_Suivant;
        if (w != nullptr && estDroit(v) && estDroit(w))
            droits.emplace_back(v, w);
    }
    std::vector<t_Segment> aretes;
    KivSystem::Avoir_Segment_Contours_Gabarit(gabarit, &aretes);

    bool const en_u = !Egal_Zero_KIV(point->Inside_Notch.Reel_3);
    t_Point2D a, b, pointe, coin;
    bool const trouve = en_u
        ? KivSystem::Calculate_U_Notch(*point, *precedent, *suivant, sens, aretes, &a, &b, &pointe, &coin, nullptr)
        : KivSystem::Calculate_V_Notch(*point, *precedent, *suivant, sens, aretes, &a, &b, &pointe, nullptr);
    if (!trouve)
        return false;

    PointTemporaire va = copieDuPoint(point, a);
    PointTemporaire vb = copieDuPoint(point, b);
    PointTemporaire vu = en_u ? copieDuPoint(point, coin) : nullptr;

    Attache cote_a;
    Attache cote_b;
    if (!planifierAttache(gabarit, point, va.get(), false, droits, &cote_a)
        || !planifierAttache(gabarit, point, vb.get(), true, droits, &cote_b))
        return false;
    // The two sides must not reach round the contour into each other.
    for (t_Point_KIV* v : cote_a.coupes) {
        if (v == cote_b.sommet || std::find(cote_b.coupes.begin(), cote_b.coupes.end(), v) != cote_b.coupes.end())
            return false;
    }
    if (std::find(cote_b.coupes.begin(), cote_b.coupes.end(), cote_a.sommet) != cote_b.coupes.end())
        return false;
    for (t_Point_KIV* v : cote_a.coupes) {
        if (estUtilise(groupe, gabarit, v, cote_a.courbe))
            return false;
    }
    for (t_Point_KIV* v : cote_b.coupes) {
        if (estUtilise(groupe, gabarit, v, cote_b.courbe))
            return false;
    }

    // The retained curves keep the shape of the recorded ones up to the side points.
    std::vector<std::unique_ptr<CourbeRefaite>> refaites;
    for (std::unique_ptr<MCurve> const& enregistrement : enregistrements) {
        if (KivSystem::Curve_Include_Point(enregistrement->Courbe, va.get())
            || KivSystem::Curve_Include_Point(enregistrement->Courbe, vb.get()))
            refaites.push_back(refaireCourbe(*enregistrement));
    }
    std::size_t pour_a = refaites.size();
    if (cote_a.courbe != nullptr) {
        for (std::size_t i = 0; i < refaites.size() && pour_a == refaites.size(); ++i) {
            if (KivSystem::Curve_Include_Point(refaites[i]->courbe, va.get()))
                pour_a = i;
        }
        if (pour_a < refaites.size())
            diviserRefaite(refaites[pour_a]->courbe, va.get(), nid, cote_a.avec_contour, &cote_a);
    }
    if (cote_b.courbe != nullptr) {
        std::size_t const pour_b = pour_a == refaites.size() ? 0 : (pour_a == 0 ? 1 : 0);
        if (pour_b < refaites.size())
            diviserRefaite(refaites[pour_b]->courbe, vb.get(), nid, !cote_b.avec_contour, &cote_b);
    }

    // From here on nothing refuses.
    t_Point_KIV* const A = va.release();
    t_Point_KIV* const B = vb.release();
    KivSystem::Ajouter_Vecteurs_Adjacents_A_Gabarit(gabarit, point, A, B, nullptr, nullptr);
    if (en_u)
        G_Ajouter_Un_Vecteur_Contour_Apres(gabarit, vu.release(), point, groupe);
    *point = pointe;

    A->Vecteur_Precedent = cote_a.sommet;
    cote_a.sommet->Vecteur_Suivant = A;
    B->Vecteur_Suivant = cote_b.sommet;
    cote_b.sommet->Vecteur_Precedent = B;
    if (cote_a.courbe != nullptr)
        cote_a.courbe->Vecteurs[cote_a.avec_contour ? k_Nb_Points_Courbe - 1 : 0] = A;
    if (cote_b.courbe != nullptr)
        cote_b.courbe->Vecteurs[cote_b.avec_contour ? 0 : k_Nb_Points_Courbe - 1] = B;

    for (std::vector<t_Point_KIV*> const* coupes : {&cote_a.coupes, &cote_b.coupes}) {
        for (t_Point_KIV* v : *coupes) {
            if (gabarit->Premier_Vecteur == v)
                gabarit->Premier_Vecteur = A;
            if (gabarit->Vecteur_Courant == v)
                gabarit->Vecteur_Courant = A;
            v->Vecteur_Suivant = nullptr;
            v->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&v);
        }
    }
    recalculerRetenue(cote_a);
    recalculerRetenue(cote_b);
    return true;
}

} // namespace

MSegment::MSegment(t_Point_KIV* debut, t_Point_KIV* fin) : Segment(*debut, *fin), Debut(debut), Fin(fin) {}

MCurve::MCurve(Courbe_Objet const* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    Courbe = new Courbe_Objet(courbe, true, 1);
    for (int k = 0; k < k_Nb_Points_Courbe; ++k)
        Gradations[k] = courbe->Vecteurs[k]->Gradation;
    Gradation_Controle = courbe->Vecteur_Ctl->Gradation;
}

MCurve::~MCurve()
{
    // The copy owns the copies of its ends, which a curve never does.
    delete Courbe->Vecteurs[0];
    delete Courbe->Vecteurs[k_Nb_Points_Courbe - 1];
    Courbe->Vecteurs[0] = nullptr;
    Courbe->Vecteurs[k_Nb_Points_Courbe - 1] = nullptr;
    delete Courbe;
}

namespace {

// The slit or T notch on a contour point, given its outline's winding; the caller
// has made the point its outline's current point.
void marquerFenteOuT(e_Sens_Horaire_Gabarit sens, t_Point_KIV* point, float longueur, float largeur)
{
    ::Donne_Orientation_Cran(sens, point);
    Set_Vecteur_Direction_Notch(point, point->Direction_Notch_X * longueur, point->Direction_Notch_Y * longueur);
    point->Valeur_Notch = Egal_Zero_KIV(largeur) ? 0.0f : largeur;
}

} // namespace

void Construt_Slit_Ou_T_Notch(Gabarit_Objet* gabarit, t_Point_KIV* point, float longueur, float largeur)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr);
    G_Ajuster_Vecteur_Courant_Contour(gabarit, point);
    marquerFenteOuT(Sens_Horaire_Gabarit(*gabarit), point, longueur, largeur);
}

void Done_Orientation_Cran(Gabarit_Objet* gabarit, t_Point_KIV* point)
{
    ::Donne_Orientation_Cran(gabarit, point);
}

void Calculer_Orientation_Cran(e_Sens_Horaire_Gabarit sens, t_Point_Caract* point, t_Point2D const& precedent,
                               t_Point2D const& suivant)
{
    ::Calculer_Orientation_Cran(sens, point, precedent, suivant);
}

namespace {

// The notch's direction: the stored one when the point says so (reversed for a
// negative depth), else the mean normal, inward for a positive depth.
bool directionCran(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                   e_Sens_Horaire_Gabarit sens, t_Point2D* direction)
{
    double const profondeur = point.Inside_Notch.Reel_1;
    if (!point.Inside_Notch.Actif)
        return KivSystem::Calculate_Moyenne_Des_Normales(profondeur > 0, sens, point, precedent, suivant, direction);
    t_Point2D d = t_Point2D(point.Direction_Notch_X, point.Direction_Notch_Y).Normalise();
    if (profondeur < 0)
        d = -d;
    *direction = d;
    return true;
}

} // namespace

bool Calculate_V_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                       e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour, t_Point2D* a, t_Point2D* b,
                       t_Point2D* pointe, std::vector<t_Point2D>* chemin)
{
    KIV_ASSERT(a != nullptr && b != nullptr && pointe != nullptr);
    double const profondeur = point.Inside_Notch.Reel_1;
    if (Egal_Zero_KIV(profondeur))
        return false;
    t_Point2D direction;
    if (!directionCran(point, precedent, suivant, sens, &direction))
        return false;
    if (!KivSystem::Calculate_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction,
                                                      float(point.Inside_Notch.Reel_2), contour, a, b, chemin))
        return false;
    t_Point2D const pied = point.Projection(*a, *b);
    V_D_Dir(&pied, std::fabs(profondeur), &direction, pointe);
    return true;
}

bool Calculate_U_Notch(t_Point_Caract const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                       e_Sens_Horaire_Gabarit sens, std::vector<t_Segment> const& contour, t_Point2D* a, t_Point2D* b,
                       t_Point2D* c, t_Point2D* d, std::vector<t_Point2D>* chemin)
{
    KIV_ASSERT(a != nullptr && b != nullptr && c != nullptr && d != nullptr);
    double const profondeur = std::fabs(point.Inside_Notch.Reel_1);
    float const largeur = float(point.Inside_Notch.Reel_2);
    t_Point2D direction;
    if (!directionCran(point, precedent, suivant, sens, &direction))
        return false;
    bool const accepte = KivSystem::Calculate_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction, largeur,
                                                                      contour, a, b, chemin)
        && Noyau_Cran::Bouche_Acceptable(point, direction, profondeur, *a, *b);
    if (!accepte) {
        // Once more along the mean normal, whatever the stored direction said.
        if (!KivSystem::Calculate_Moyenne_Des_Normales(point.Inside_Notch.Reel_1 > 0, sens, point, precedent, suivant,
                                                       &direction))
            return false;
        if (!KivSystem::Calculate_Vecteurs_Adjacent_Notch(point, precedent, suivant, direction, largeur, contour, a, b,
                                                          chemin))
            return false;
    }
    Noyau_Cran::Coins_U(point, direction, profondeur, point.Inside_Notch.Reel_3, *a, *b, c, d);
    return true;
}

bool Calculate_Vecteurs_Adjacent_Notch(t_Point2D const& point, t_Point2D const& precedent, t_Point2D const& suivant,
                                       t_Point2D const& direction, float largeur, std::vector<t_Segment> const& contour,
                                       t_Point2D* a, t_Point2D* b, std::vector<t_Point2D>* chemin)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    if (Egal_Vecteur(point, precedent) || Egal_Vecteur(point, suivant) || Egal_Vecteur(precedent, suivant))
        return false;
    double const demi = largeur * 0.5f;
    bool const cote_a
        = KivSystem::Obtenir_Vecteur_Selon_Distance(point, precedent, direction, contour, demi, chemin, a);
    bool const cote_b = KivSystem::Obtenir_Vecteur_Selon_Distance(point, suivant, direction, contour, demi, chemin, b);
    return cote_a && cote_b;
}

bool Obtenir_Vecteur_Selon_Distance(t_Point2D const& point, t_Point2D const& cote, t_Point2D const& direction,
                                    std::vector<t_Segment> const& contour, double demi_largeur,
                                    std::vector<t_Point2D>* chemin, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    t_Point2D const pied = Noyau_Cran::Pied_Du_Cote(point, cote, direction);
    if (Egal_Vecteur(pied, point))
        return false;
    return Noyau_Cran::Parcourir_Contour(point, pied, direction, demi_largeur, cote, contour, chemin, sortie);
}

t_Point2D Calculate_Normale_Segment(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& p1,
                                    t_Point2D const& p2)
{
    KIV_ASSERT(!Egal_Vecteur(p1, p2));
    return Noyau_Cran::Normale(interieure, sens, p1, p2);
}

bool Calculate_Moyenne_Des_Normales(bool interieure, e_Sens_Horaire_Gabarit sens, t_Point2D const& point,
                                    t_Point2D const& precedent, t_Point2D const& suivant, t_Point2D* sortie)
{
    KIV_ASSERT(sortie != nullptr);
    return Noyau_Cran::Moyenne_Des_Normales(interieure, sens, point, precedent, suivant, sortie);
}

void Avoir_Segment_Contours_Gabarit(Gabarit_Objet const* gabarit, std::vector<t_Segment>* segments)
{
    KIV_ASSERT(gabarit != nullptr && segments != nullptr);
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(gabarit);
    segments->clear();
    for (std::size_t i = 0; i < contour.size(); ++i)
        segments->emplace_back(*contour[i], *contour[(i + 1) % contour.size()]);
}

void Ajouter_Vecteurs_Adjacents_A_Gabarit(Gabarit_Objet* gabarit, t_Point_KIV* point, t_Point_KIV* a, t_Point_KIV* b,
                                          Courbe_Objet** courbe_precedent, Courbe_Objet** courbe_suivant)
{
    KIV_ASSERT(gabarit != nullptr && point != nullptr && a != nullptr && b != nullptr);
    t_Point_KIV* const precedent = G_Vecteur_Voisin_Contour(point, false);
    t_Point_KIV* const suivant = G_Vecteur_Voisin_Contour(point, true);
    G_Ajouter_Un_Vecteur_Contour_Avant(gabarit, a, point, nullptr);
    G_Ajouter_Un_Vecteur_Contour_Apres(gabarit, b, point, nullptr);
    Courbe_Objet* courbe = nullptr;
    if (courbe_precedent != nullptr)
        *courbe_precedent = G_Est_Intermediaire_Dans_Courbe(gabarit, precedent, &courbe) ? courbe : nullptr;
    courbe = nullptr;
    if (courbe_suivant != nullptr)
        *courbe_suivant = G_Est_Intermediaire_Dans_Courbe(gabarit, suivant, &courbe) ? courbe : nullptr;
}

bool Curve_Include_Point(Courbe_Objet* courbe, t_Point_KIV* point)
{
    KIV_ASSERT(courbe != nullptr && point != nullptr);
    for (int k = 0; k + 1 < k_Nb_Points_Courbe; ++k) {
        t_Point_KIV const* p = courbe->Vecteurs[k];
        t_Point_KIV const* q = courbe->Vecteurs[k + 1];
        if (p != nullptr && q != nullptr && t_Segment(*p, *q).Contient_Point(*point, k_Tolerance_Segment))
            return true;
    }
    return false;
}

bool Est_Notch_Bien_Situe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && point != nullptr);
    if (G_Est_Dans_Un_Lien(groupe, point))
        return false;
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    if (PIC_Gab_Est_Dans_Quelle_Pince(gabarit, point, &pince, &code))
        return false;
    t_Pli* pli = nullptr;
    short cote = 0;
    short position = 0;
    return !PLI_Gab_Est_Dans_Quel_Pli(gabarit, point, &pli, &cote, &position);
}

void Effectuer_Copie_Groupe_Gabarit_Vecteur(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point,
                                            Groupe_Objet** copie, Gabarit_Objet** gabarit_copie,
                                            t_Point_KIV** point_copie)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && point != nullptr);
    KIV_ASSERT(copie != nullptr && gabarit_copie != nullptr && point_copie != nullptr);
    std::unique_ptr<Groupe_Objet> nouveau(new Groupe_Objet(groupe, true, 1));
    Gabarit_Objet* const equivalent = G_Equivalent_De_Groupes(groupe, nouveau.get(), gabarit);
    KIV_ASSERT(equivalent != nullptr);
    t_Point_KIV* const vecteur = V_Equivalent_De(gabarit, equivalent, point);
    KIV_ASSERT(vecteur != nullptr);
    *gabarit_copie = equivalent;
    *point_copie = vecteur;
    *copie = nouveau.release();
}

bool Construct_V_Ou_U_Notch(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* point, bool copie,
                            t_Gradation const* nid)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && point != nullptr);
    std::vector<std::unique_ptr<MCurve>> enregistrements;
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit))
        enregistrements.push_back(std::make_unique<MCurve>(courbe));

    if (!copie)
        return KivSystem::Est_Notch_Bien_Situe(groupe, gabarit, point)
            && couperCran(groupe, gabarit, point, enregistrements, nid);

    Groupe_Objet* brut = nullptr;
    Gabarit_Objet* gabarit_copie = nullptr;
    t_Point_KIV* point_copie = nullptr;
    KivSystem::Effectuer_Copie_Groupe_Gabarit_Vecteur(groupe, gabarit, point, &brut, &gabarit_copie, &point_copie);
    std::unique_ptr<Groupe_Objet> groupe_copie(brut);
    bool fait = KivSystem::Est_Notch_Bien_Situe(groupe_copie.get(), gabarit_copie, point_copie)
        && couperCran(groupe_copie.get(), gabarit_copie, point_copie, enregistrements, nid);
    if (fait) {
        short code = 0;
        if (G_Est_Un_Polygone(gabarit_copie, &code))
            Remplacer_Groupe_Par(groupe, groupe_copie.get());
        else
            fait = false;
    }
    brut = groupe_copie.release();
    Eliminer_Un_Groupe(&brut);
    return fait;
}

namespace {

// One walk over the outlines: slits and T notches are marked on their point, and the
// first V or U notch met is cut, after which the walk must start again because the
// contour changed. True when a notch was cut.
bool construireUnCran(CDbPieceObject* piece, t_Gradation const* nid)
{
    return Chaine_Jusqu_A(piece->Premier_Gabarit, &Gabarit_Objet::Gabarit_Suivant, [&](Gabarit_Objet* gabarit) {
        // Marking a slit moves no point and a cut ends the walk, so the winding read
        // once holds for every notch the walk marks.
        e_Sens_Horaire_Gabarit const sens = Sens_Horaire_Gabarit(*gabarit);
        for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
            if (v->Caracteristique < 10 || !estDroit(v))
                continue;
            float const dx = v->Direction_Notch_X;
            float const dy = v->Direction_Notch_Y;
            v->Inside_Notch.Actif = true;
            if (Egal_Zero_KIV(v->Inside_Notch.Reel_2)) {
                Set_Vecteur_Direction_Notch(v, dx, dy);
                // v is a point of the ring being walked, where a search from the first
                // point would find it: the cursor goes to it at once.
                gabarit->Vecteur_Courant = v;
                marquerFenteOuT(sens, v, float(v->Inside_Notch.Reel_1), float(v->Inside_Notch.Reel_3));
                continue;
            }
            // The measures stay on the point: the geometry reads them.
            V_Annule_Carac_Notch(v);
            Set_Vecteur_Direction_Notch(v, dx, dy);
            std::unique_ptr<Groupe_Objet> const temoin(new Groupe_Objet(piece, true, 1));
            KivSystem::Construct_V_Ou_U_Notch(piece, gabarit, v, false, nid);
            // Rebuilt whatever the geometry answered: a refused notch still lost its mark.
            t_Recalculeur_Groupe_Avec_Coutures recalculeur(piece, true, nid);
            recalculeur.Temoin = t_Temoin_Groupe(*temoin);
            recalculeur.Refais_Les_Objets();
            return true;
        }
        return false;
    });
}

} // namespace

bool Est_Refus_Crans_Coupes()
{
    try {
        throw;
    } catch (CutNotchBoundError const&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// The V and U notches that the walks of construireUnCran will cut into the outline.
int cransACouper(Gabarit_Objet const* gabarit)
{
    int compte = 0;
    for (t_Point_KIV const* v : Vecteurs_Contour_En_Ordre(gabarit)) {
        if (v->Caracteristique >= 10 && estDroit(v) && !Egal_Zero_KIV(v->Inside_Notch.Reel_2))
            ++compte;
    }
    return compte;
}

// Each V or U notch is cut by itself and the piece is rebuilt after it, so a notch
// costs about the whole piece's points, and an outline's notches its points times
// their number. Real pieces carry a few dozen: a piece of 3,000 points with 40 V
// notches reads in about 43 ms, while an outline whose every point was one took 1.56 s
// at 1,000 points and 179 s at 8,000. The bound, k_Max_Crans_Coupes_Par_Contour (500),
// is more than twelve times the real piece's count, and keeps the worst outline a
// pattern can hold within seconds: 500 V notches on 30,000 points (with their sides,
// near the most points an outline takes) read in about 4.5 s, on 3,750 points in about
// 0.3 s (bench/pattern, KivUserNotchReadBench --bound). The cuts stay one by one,
// each followed by the rebuild, because each cut reads the contour, curves and seams
// the rebuild before it left: cut together, the piece would have to come out the same
// to the byte, which nothing here shows.
void refuserAuDelaDeLaBorne(CDbPieceObject* piece)
{
    int compte = 0;
    bool const au_dela = Chaine_Jusqu_A(piece->Premier_Gabarit, &Gabarit_Objet::Gabarit_Suivant,
                                        [&compte](Gabarit_Objet* gabarit) {
                                            compte = cransACouper(gabarit);
                                            return compte > k_Max_Crans_Coupes_Par_Contour;
                                        });
    if (!au_dela)
        return;
    KIV_THROW(CutNotchBoundError(
        appText("The piece \"%1\" is not read: one of its outlines carries %2 V and U notches, more than the %3 an "
                "outline may carry.")
            // In one pass: a "%2" in the name stays as it is.
            .arg(cite(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom)), QString::number(compte),
                 QString::number(k_Max_Crans_Coupes_Par_Contour))));
}

} // namespace

void CDbPieceObject::Construct_User_Notch_Sur_Groupe(t_Gradation const* nest)
{
    KIV_ASSERT(nest != nullptr);
    // Refused before any notch is built: the piece stays as it was read.
    refuserAuDelaDeLaBorne(this);
    // Each pass clears the mark of the notch it cuts, so the passes end.
    while (construireUnCran(this, nest)) {
    }
}

} // namespace KivSystem
