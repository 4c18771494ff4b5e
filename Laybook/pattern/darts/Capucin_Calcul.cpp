// The shape of a cap for one size: the contour beyond the closing vector is folded
// across the fold axis and walked until the folded contour crosses the bisector of
// the base; that folded stretch, completed by its mirror image, becomes the cap. Also
// the cut of a cap at its cut distance and the flattening of a cap that cannot form.
//
// The walk builds everything aside (accepted vectors, folded curves, the new cap
// vector) and the outline changes only once the cap is known to close and every
// curve end is known to find its vector: a cap that fails, or a walk that meets a
// broken contour, leaves the outline as it was and frees what it built.

#include "Laybook/pattern/darts/Capucin.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

using namespace Pinces;

namespace {

// Half the length of the crossing segment and of the cut line, and the deepest cap.
constexpr double k_Demi_Segment = 99.0;
constexpr double k_Profondeur_Max = 99.0;
// Curve ends find their contour vector within this distance on both axes.
constexpr double k_Tolerance_Extremite = 0.00001;
constexpr int k_Dernier_Vecteur_Courbe = 9;

// The image of a point turned a quarter turn anticlockwise about a centre, with the
// exact sine 1 and cosine 0.
t_Point2D quartDeTour(t_Point2D const& point, t_Point2D const& centre)
{
    return t_Point2D(centre.x - (point.y - centre.y), centre.y + (point.x - centre.x));
}

t_Point2D miroir(t_Point2D const& point, t_Point2D const& a, t_Point2D const& b)
{
    t_Point2D image;
    Symetrie_Selon_Axe(point, a, b, &image);
    return image;
}

t_Point_KIV* nouveauVecteur(t_Point2D const& position, short type)
{
    t_Point_KIV* v = Nouveau_Vecteur_Objet();
    *v = position;
    v->Type_Vecteur = type;
    return v;
}

// A vector built here that no contour holds yet: only its builder frees it. The
// cap's own three are never freed here, whether or not they are on a contour.
bool estLibre(t_Capucin const& capucin, t_Point_KIV const* v)
{
    return v != nullptr && v->Vecteur_Suivant == nullptr && v->Vecteur_Precedent == nullptr && v != capucin.V_Ferme
        && v != capucin.V_Autre && v != capucin.V_Capucin;
}

// Frees a curve built here and those of its ends that only it holds.
void detruireCourbeConstruite(t_Capucin const& capucin, Courbe_Objet* courbe) noexcept
{
    if (courbe == nullptr)
        return;
    t_Point_KIV* debut = courbe->Vecteurs[0];
    t_Point_KIV* fin = courbe->Vecteurs[k_Dernier_Vecteur_Courbe];
    courbe->Vecteurs[0] = nullptr;
    courbe->Vecteurs[k_Dernier_Vecteur_Courbe] = nullptr;
    courbe->Courbe_Suivante = nullptr;
    if (estLibre(capucin, debut))
        Detruire_Vecteur_Objet(&debut);
    if (fin != debut && estLibre(capucin, fin))
        Detruire_Vecteur_Objet(&fin);
    delete courbe;
}

// A curve under construction, freed with its own ends unless it is handed over.
class t_Courbe_Construite
{
public:
    t_Courbe_Construite(t_Capucin const& capucin, Courbe_Objet* courbe) : Capucin(capucin), Courbe(courbe) {}
    t_Courbe_Construite(t_Courbe_Construite const&) = delete;
    t_Courbe_Construite& operator=(t_Courbe_Construite const&) = delete;
    ~t_Courbe_Construite() { detruireCourbeConstruite(Capucin, Courbe); }

    Courbe_Objet* get() const { return Courbe; }
    Courbe_Objet* release()
    {
        Courbe_Objet* c = Courbe;
        Courbe = nullptr;
        return c;
    }

private:
    t_Capucin const& Capucin;
    Courbe_Objet* Courbe;
};

// What one calculation has built and the outline has not taken: the accepted
// vectors, the folded curves with their own end vectors, and the candidate cap
// vector. At the end, by return or by exception, every vector that no contour holds
// and every curve that no outline lists is freed, each once.
class t_Construction
{
public:
    explicit t_Construction(t_Capucin const& capucin) : Capucin(capucin) {}
    t_Construction(t_Construction const&) = delete;
    t_Construction& operator=(t_Construction const&) = delete;
    ~t_Construction()
    {
        std::set<t_Point_KIV*> libres;
        auto retenir = [&](t_Point_KIV* v) {
            if (estLibre(Capucin, v))
                libres.insert(v);
        };
        for (t_Elem<t_Point_KIV*>* c = Vecteurs.Get_Premier_Elem(); c != nullptr; c = Vecteurs.Get_Suivant(c))
            retenir(c->Valeur);
        std::vector<Courbe_Objet*> listees;
        if (Capucin.Gabarit != nullptr)
            listees = Courbes_En_Ordre(Capucin.Gabarit);
        for (t_Elem<Courbe_Objet*>* c = Courbes.Get_Premier_Elem(); c != nullptr; c = Courbes.Get_Suivant(c)) {
            Courbe_Objet* courbe = c->Valeur;
            bool listee = false;
            for (Courbe_Objet* l : listees)
                listee = listee || l == courbe;
            if (listee)
                continue;
            retenir(courbe->Vecteurs[0]);
            retenir(courbe->Vecteurs[k_Dernier_Vecteur_Courbe]);
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[k_Dernier_Vecteur_Courbe] = nullptr;
            courbe->Courbe_Suivante = nullptr;
            delete courbe;
        }
        retenir(Candidat);
        for (t_Point_KIV* v : libres)
            Detruire_Vecteur_Objet(&v);
    }

    t_Capucin const& Capucin;
    t_NIntListe<t_Point_KIV*> Vecteurs;
    t_NIntListe_Indicee<Courbe_Objet*> Courbes;
    t_Point_KIV* Candidat = nullptr;
};

bool estPointDeCourbe(t_Point_KIV const* v)
{
    return v->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe;
}

// The part of a divided folded curve beyond the crossing: it goes, with the end that
// is not the crossing itself.
void detruireReste(t_Capucin const& capucin, Courbe_Objet* reste, t_Point_KIV const* croisement) noexcept
{
    t_Point_KIV* loin
        = reste->Vecteurs[0] == croisement ? reste->Vecteurs[k_Dernier_Vecteur_Courbe] : reste->Vecteurs[0];
    reste->Vecteurs[0] = nullptr;
    reste->Vecteurs[k_Dernier_Vecteur_Courbe] = nullptr;
    reste->Courbe_Suivante = nullptr;
    delete reste;
    if (loin != croisement && estLibre(capucin, loin))
        Detruire_Vecteur_Objet(&loin);
}

// The closing of a cap the walk has formed. Every end of every folded curve must
// find its vector among those the cap will hold (V_Ferme, the new cap vector, the
// accepted vectors; the mirrored curves follow these): that is checked before the
// outline changes, so a curve end that would find nothing is refused with the
// outline as it was, not after the stretch is emptied.
void fermer(t_Capucin& capucin, Groupe_Objet* groupe, t_Construction& construction)
{
    t_Point_KIV* const candidat = construction.Candidat;
    auto trouveSaPlace = [&](t_Point_KIV const* extremite) {
        // The old cap vector is destroyed below: a curve must not keep it.
        if (extremite == nullptr || extremite == capucin.V_Capucin)
            return false;
        if (Egal_Vecteur(*extremite, *capucin.V_Ferme) || Egal_Vecteur(*extremite, *candidat))
            return true;
        for (t_Elem<t_Point_KIV*>* c = construction.Vecteurs.Get_Premier_Elem(); c != nullptr;
             c = construction.Vecteurs.Get_Suivant(c)) {
            if (Egal_Vecteur(*extremite, *c->Valeur))
                return true;
        }
        return false;
    };
    for (t_Elem<Courbe_Objet*>* c = construction.Courbes.Get_Premier_Elem(); c != nullptr;
         c = construction.Courbes.Get_Suivant(c)) {
        KIV_ASSERT(trouveSaPlace(c->Valeur->Vecteurs[0]));
        KIV_ASSERT(trouveSaPlace(c->Valeur->Vecteurs[k_Dernier_Vecteur_Courbe]));
    }

    bool const sens = capucin.Get_Sens_Contour();
    G_Retirer_Et_Detruire_Courbes_Entre(capucin.Gabarit, capucin.V_Autre, capucin.V_Ferme, sens);
    capucin.Retirer_Vecteurs_Internes_Du_Capucin(groupe, capucin.V_Autre, capucin.V_Ferme);
    construction.Vecteurs.Ajouter_Fin(candidat);
    t_Point_KIV* ancien = capucin.V_Capucin;
    G_Retirer_Un_Vecteur_Contour(groupe, capucin.Gabarit, ancien);
    candidat->Caracteristique = ancien->Caracteristique;
    candidat->Inside_Notch = ancien->Inside_Notch;
    capucin.V_Capucin = candidat;
    Detruire_Vecteur_Objet(&ancien);
    if (construction.Vecteurs.Get_Nb_Elements() > 1)
        capucin.Calcul_Des_Vecteurs_Symetriques(construction.Vecteurs);
    if (construction.Courbes.Get_Nb_Elements() > 0)
        capucin.Calcul_Des_Courbes_Symetriques(&construction.Courbes);
    capucin.Reconstruire_Le_Nouveau_Capucin(construction.Vecteurs, construction.Courbes, groupe);
}

// The vectors strictly between two contour vectors, walking from the first, taken
// whole before anyone acts on them: a last vector off the ring raises "Unexpected
// error." and so changes nothing.
std::vector<t_Point_KIV*> vecteursEntre(t_Point_KIV const* premier, t_Point_KIV const* dernier, bool sens)
{
    std::vector<t_Point_KIV*> entre;
    Contour_Premier_Vecteur_Tel_Que(premier, sens, [&](t_Point_KIV const* v) {
        if (v == dernier)
            return true;
        // The walk only reads; the vectors are handed out to be removed.
        entre.push_back(const_cast<t_Point_KIV*>(v));
        return false;
    });
    return entre;
}

// The first vector after a given one that is not a curve point, within one turn.
t_Point_KIV* durSuivant(t_Point_KIV const* v, bool sens)
{
    return Contour_Premier_Vecteur_Tel_Que(v, sens, [](t_Point_KIV const* w) { return !estPointDeCourbe(w); });
}

// A jump over the caps of other darts and pleats must move on; meeting again a
// vector already met means the caps ring the contour.
class t_Sauts
{
public:
    void Noter(t_Point_KIV const* v)
    {
        if (!Vus.insert(v).second || int(Vus.size()) > k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
    }

private:
    std::unordered_set<t_Point_KIV const*> Vus;
};

// One crossing of the cut line with the contour, found before the contour changes.
struct t_Coupure
{
    t_Point_KIV* A = nullptr;
    t_Point_KIV* B = nullptr;
    // The curve crossed, or null for a straight segment from A to B.
    Courbe_Objet* Courbe = nullptr;
    t_Point2D X;
};

} // namespace

// ---------------------------------------------------------------------------------
// Tests

bool t_Capucin::Tester_Profondeur_Capucin(t_Point2D const& a, t_Point2D const& b) const
{
    double const profondeur = t_Point2D::Distance(a, b);
    return !Egal_Zero_KIV(profondeur) && profondeur <= k_Profondeur_Max;
}

bool t_Capucin::Tester_Ouverture_Capucin(t_Point2D const& point) const
{
    KIV_ASSERT(V_Ferme != nullptr && V_Autre != nullptr);
    if (Egal_Vecteur(point, *V_Ferme))
        return false;
    return std::fabs(Angle_Vect(V_Ferme, V_Autre, V_Ferme, &point)) < k_Demi_Pi;
}

bool t_Capucin::Tester_Ouverture_Capucin(Courbe_Objet const& courbe) const
{
    KIV_ASSERT(V_Ferme != nullptr && V_Autre != nullptr);
    double plus_grand = 0.0;
    for (t_Point_KIV const* v : courbe.Vecteurs) {
        KIV_ASSERT(v != nullptr);
        if (v == V_Ferme)
            continue;
        double const angle = std::fabs(Angle_Vect(V_Ferme, V_Autre, V_Ferme, v));
        if (angle > plus_grand)
            plus_grand = angle;
    }
    return plus_grand < k_Demi_Pi;
}

// ---------------------------------------------------------------------------------
// The walk past other caps

t_Point_KIV* t_Capucin::V_Voisin_Dans_La_Pince(t_Point_KIV* vecteur, t_Pince_Contour* pince)
{
    KIV_ASSERT(vecteur != nullptr && pince != nullptr);
    t_Point_KIV const* const autre = PIC_Get_Vecteur(pince, 3);
    t_Point_KIV const* const ferme = PIC_Get_Vecteur(pince, 2);
    if (vecteur == autre || vecteur == ferme)
        return vecteur;
    return Contour_Premier_Vecteur_Tel_Que(vecteur, Get_Sens_Contour(),
                                           [&](t_Point_KIV const* v) { return v == autre || v == ferme; });
}

t_Point_KIV* t_Capucin::V_Voisin_Dans_Le_Pli(t_Point_KIV* vecteur, t_Pli* pli, short cote)
{
    KIV_ASSERT(vecteur != nullptr && pli != nullptr);
    t_Point_KIV const* const deux = PLI_Get_Vecteur(pli, cote, 2);
    t_Point_KIV const* const un = PLI_Get_Vecteur(pli, cote, 1);
    if (vecteur == deux || vecteur == un)
        return vecteur;
    return Contour_Premier_Vecteur_Tel_Que(vecteur, Get_Sens_Contour(),
                                           [&](t_Point_KIV const* v) { return v == deux || v == un; });
}

t_Point_KIV* t_Capucin::Calcul_De_V_Reference()
{
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr);
    bool const sens = Get_Sens_Contour();
    t_Sauts sauts;
    t_Point_KIV* v = durSuivant(V_Ferme, sens);
    t_Pli* pli = nullptr;
    short cote = 0;
    while (PLI_Gab_Est_Vecteur_Du_Capucin(Gabarit, v, &pli, &cote)) {
        sauts.Noter(v);
        v = durSuivant(V_Voisin_Dans_Le_Pli(v, pli, cote), sens);
        if (v == V_Ferme)
            KIV_FAIL("Unexpected error.");
    }
    return durSuivant(v, !sens);
}

t_Point_KIV* t_Capucin::Calcul_Du_Vecteur_Voisin(t_Point_KIV const* vecteur, bool sens, t_Point2D* translation)
{
    KIV_ASSERT(vecteur != nullptr && translation != nullptr && Gabarit != nullptr);
    *translation = t_Point2D(0.0, 0.0);
    t_Point_KIV* n = G_Vecteur_Voisin_Contour(vecteur, sens);
    t_Sauts sauts;
    sauts.Noter(vecteur);
    for (;;) {
        t_Pli* pli = nullptr;
        short cote = 0;
        t_Pince_Contour* pince = nullptr;
        // The pleats are asked first.
        if (PLI_Gab_Est_Vecteur_Du_Capucin(Gabarit, n, &pli, &cote))
            n = V_Voisin_Dans_Le_Pli(n, pli, cote);
        else if (PIC_Gab_Est_Vecteur_Du_Capucin(Gabarit, n, &pince))
            n = V_Voisin_Dans_La_Pince(n, pince);
        else
            break;
        n = G_Vecteur_Voisin_Contour(n, sens);
        sauts.Noter(n);
    }
    // Moved by w - h, the vector where the jumped caps end lands on w.
    t_Point_KIV const* const h = durSuivant(n, !sens);
    if (G_Vecteur_Voisin_Contour(n, !sens) != vecteur)
        *translation = *vecteur - *h;
    return n;
}

// ---------------------------------------------------------------------------------
// Curves

void t_Capucin::Translater_Courbe(Courbe_Objet& courbe, t_Point2D const& translation)
{
    KIV_ASSERT(courbe.Vecteur_Ctl != nullptr);
    for (t_Point_KIV const* v : courbe.Vecteurs)
        KIV_ASSERT(v != nullptr);
    for (t_Point_KIV* v : courbe.Vecteurs)
        *v += translation;
    *courbe.Vecteur_Ctl += translation;
}

Courbe_Objet* t_Capucin::Calculer_Une_Courbe_Ferme(t_Point_KIV const* point, t_Point2D const& translation)
{
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr && V_Axe != nullptr);
    Courbe_Objet* source = nullptr;
    // A curve point no curve holds comes from a hostile file: nothing to fold.
    if (!G_Est_Intermediaire_Dans_Courbe(Gabarit, point, &source))
        KIV_FAIL("Unexpected error.");
    t_Courbe_Construite copie(*this, new Courbe_Objet(source, true, 0));
    Translater_Courbe(*copie.get(), translation);

    t_Courbe_Construite pliee(*this, Nouvelle_Courbe());
    *pliee.get()->Vecteur_Ctl = miroir(*copie.get()->Vecteur_Ctl, *V_Axe, *V_Ferme);
    for (int k : {0, k_Dernier_Vecteur_Courbe}) {
        t_Point_KIV const* const extremite = copie.get()->Vecteurs[k];
        pliee.get()->Vecteurs[k]
            = Egal_Vecteur(*extremite, *V_Ferme) ? V_Ferme : nouveauVecteur(miroir(*extremite, *V_Axe, *V_Ferme), 0);
    }
    pliee.get()->Allouer_Points_Internes();
    Calcule_Courbe(pliee.get());
    Ajuster_Extremite_Courbe_Sur_V_Capucin(pliee.get());
    return pliee.release();
}

Courbe_Objet* t_Capucin::Diviser_Courbe_Selon_Sens_Contour(Courbe_Objet* courbe, t_Point_KIV* ancre, t_Point_KIV* point,
                                                           Courbe_Objet** autre)
{
    KIV_ASSERT(courbe != nullptr && ancre != nullptr && point != nullptr && autre != nullptr);
    Courbe_Objet* premiere = nullptr;
    Courbe_Objet* seconde = nullptr;
    Diviser_Courbe(courbe, point, &premiere, &seconde);
    bool const seconde_touche = Egal_Vecteur(*seconde->Vecteurs[0], *ancre)
        || Egal_Vecteur(*seconde->Vecteurs[k_Dernier_Vecteur_Courbe], *ancre);
    *autre = seconde_touche ? premiere : seconde;
    return seconde_touche ? seconde : premiere;
}

void t_Capucin::Ajuster_Extremite_Courbe_Sur_V_Capucin(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    KIV_ASSERT(V_Capucin != nullptr);
    for (int k : {0, k_Dernier_Vecteur_Courbe}) {
        t_Point_KIV*& extremite = courbe->Vecteurs[k];
        if (extremite == nullptr || !Egal_Vecteur(*extremite, *V_Capucin))
            continue;
        if (extremite != V_Capucin) {
            // Only a vector built for this curve is freed; one a contour holds stays.
            t_Point_KIV* remplace = extremite;
            extremite = V_Capucin;
            if (estLibre(*this, remplace) && remplace != courbe->Vecteurs[k_Dernier_Vecteur_Courbe - k])
                Detruire_Vecteur_Objet(&remplace);
        }
        return;
    }
}

void t_Capucin::Ajuster_Extremite_Courbes(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    KIV_ASSERT(Gabarit != nullptr);
    // Both ends are found before either changes.
    t_Point_KIV* trouves[2] = {nullptr, nullptr};
    int const places[2] = {0, k_Dernier_Vecteur_Courbe};
    for (int i = 0; i < 2; ++i) {
        t_Point_KIV const* const extremite = courbe->Vecteurs[places[i]];
        KIV_ASSERT(extremite != nullptr);
        t_Point2D position = *extremite;
        KIV_ASSERT(G_Vecteur_Meme_Position(Gabarit, &position, k_Tolerance_Extremite, &trouves[i]));
    }
    t_Point_KIV* anciennes[2] = {courbe->Vecteurs[0], courbe->Vecteurs[k_Dernier_Vecteur_Courbe]};
    courbe->Vecteurs[0] = trouves[0];
    courbe->Vecteurs[k_Dernier_Vecteur_Courbe] = trouves[1];
    for (int i = 0; i < 2; ++i) {
        t_Point_KIV* ancienne = anciennes[i];
        bool const encore_tenue = ancienne == trouves[0] || ancienne == trouves[1];
        if (!encore_tenue && estLibre(*this, ancienne) && (i == 0 || ancienne != anciennes[0]))
            Detruire_Vecteur_Objet(&ancienne);
    }
}

// ---------------------------------------------------------------------------------
// The symmetric half

void t_Capucin::Calcul_Des_Vecteurs_Symetriques(t_NIntListe<t_Point_KIV*>& vecteurs)
{
    KIV_ASSERT(V_Ferme != nullptr && V_Autre != nullptr);
    t_Point2D centre;
    Avoir_V_Centre(&centre);
    t_Point2D const axe = quartDeTour(*V_Ferme, centre);
    std::vector<t_Point_KIV*> elements;
    for (t_Elem<t_Point_KIV*>* c = vecteurs.Get_Premier_Elem(); c != nullptr; c = vecteurs.Get_Suivant(c))
        elements.push_back(c->Valeur);
    for (std::size_t i = elements.size(); i-- > 1;) {
        t_Point_KIV const* const source = elements[i - 1];
        vecteurs.Ajouter_Fin(nouveauVecteur(miroir(*source, centre, axe), source->Type_Vecteur));
    }
}

void t_Capucin::Calcul_Des_Courbes_Symetriques(t_NIntListe_Indicee<Courbe_Objet*>* courbes)
{
    KIV_ASSERT(courbes != nullptr);
    long const n = courbes->Get_Nb_Elements();
    for (long i = 0; i < n; ++i) {
        Courbe_Objet* courbe = (*courbes)[i];
        Ajuster_Extremite_Courbe_Sur_V_Capucin(courbe);
        t_Courbe_Construite symetrique(*this, Calculer_Une_Courbe_Symetrique(courbe));
        courbes->Ajouter_Fin(symetrique.get());
        symetrique.release();
    }
}

Courbe_Objet* t_Capucin::Calculer_Une_Courbe_Symetrique(Courbe_Objet* courbe)
{
    KIV_ASSERT(courbe != nullptr);
    KIV_ASSERT(V_Ferme != nullptr && V_Autre != nullptr && courbe->Vecteur_Ctl != nullptr);
    t_Point2D centre;
    Avoir_V_Centre(&centre);
    t_Point2D axe = quartDeTour(*V_Ferme, centre);
    t_Courbe_Construite symetrique(*this, Nouvelle_Courbe());
    *symetrique.get()->Vecteur_Ctl = miroir(*courbe->Vecteur_Ctl, centre, axe);
    Calculer_Extermite_Courbe(symetrique.get(), courbe, &centre, &axe);
    symetrique.get()->Allouer_Points_Internes();
    Calcule_Courbe(symetrique.get());
    Ajuster_Extremite_Courbe_Sur_V_Capucin(symetrique.get());
    return symetrique.release();
}

void t_Capucin::Calculer_Extermite_Courbe(Courbe_Objet* nouvelle, Courbe_Objet* source, t_Point2D* a, t_Point2D* b)
{
    KIV_ASSERT(source != nullptr);
    KIV_ASSERT(nouvelle != nullptr);
    KIV_ASSERT(a != nullptr);
    KIV_ASSERT(b != nullptr);
    for (int k : {0, k_Dernier_Vecteur_Courbe}) {
        t_Point_KIV* const extremite = source->Vecteurs[k];
        KIV_ASSERT(extremite != nullptr);
        if (extremite == V_Capucin)
            nouvelle->Vecteurs[k] = V_Capucin;
        else if (extremite == V_Ferme)
            nouvelle->Vecteurs[k] = V_Autre;
        else
            nouvelle->Vecteurs[k] = nouveauVecteur(miroir(*extremite, *a, *b), 0);
    }
}

// ---------------------------------------------------------------------------------
// Installation

void t_Capucin::Reconstruire_Le_Nouveau_Capucin(t_NIntListe<t_Point_KIV*>& vecteurs,
                                                t_NIntListe_Indicee<Courbe_Objet*> const& courbes, Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Inserer_Vecteurs_Durs_Dans_Capucin(vecteurs, groupe);
    Set_Selection_Vecteur(V_Capucin, true);
    Set_Type_Vecteur(V_Capucin, k_Type_Vecteur_Capucin);
    Inserer_Vecteurs_Courbes_Dans_Capucin(courbes, groupe);
}

void t_Capucin::Inserer_Vecteurs_Durs_Dans_Capucin(t_NIntListe<t_Point_KIV*>& vecteurs, Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr && V_Autre != nullptr);
    t_Point_KIV* precedent = V_Ferme;
    for (t_Elem<t_Point_KIV*>* c = vecteurs.Get_Premier_Elem(); c != nullptr; c = vecteurs.Get_Suivant(c)) {
        G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit, c->Valeur, precedent, V_Autre, groupe);
        precedent = c->Valeur;
    }
}

void t_Capucin::Inserer_Vecteurs_Courbes_Dans_Capucin(t_NIntListe_Indicee<Courbe_Objet*> const& courbes,
                                                      Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(Gabarit != nullptr);
    bool const sens = Get_Sens_Contour();
    for (t_Elem<Courbe_Objet*>* c = courbes.Get_Premier_Elem(); c != nullptr; c = courbes.Get_Suivant(c)) {
        Courbe_Objet* courbe = c->Valeur;
        Ajuster_Extremite_Courbes(courbe);
        G_Ajouter_Une_Courbe(Gabarit, courbe);
        t_Point_KIV* const debut = courbe->Vecteurs[0];
        t_Point_KIV* const fin = courbe->Vecteurs[k_Dernier_Vecteur_Courbe];
        bool const depuis_debut = G_Vecteur_Voisin_Contour(debut, !sens) == fin;
        t_Point_KIV* precedent = depuis_debut ? debut : fin;
        for (int i = 1; i <= 8; ++i) {
            t_Point_KIV* point = courbe->Vecteurs[depuis_debut ? i : k_Dernier_Vecteur_Courbe - i];
            if (sens)
                G_Ajouter_Un_Vecteur_Contour_Avant(Gabarit, point, precedent, groupe);
            else
                G_Ajouter_Un_Vecteur_Contour_Apres(Gabarit, point, precedent, groupe);
            precedent = point;
        }
    }
}

void t_Capucin::Retirer_Vecteurs_Internes_Du_Capucin(Groupe_Objet* groupe, t_Point_KIV const* premier,
                                                     t_Point_KIV const* dernier)
{
    KIV_ASSERT(groupe != nullptr && premier != nullptr && dernier != nullptr);
    KIV_ASSERT(Gabarit != nullptr);
    for (t_Point_KIV* v : vecteursEntre(premier, dernier, Get_Sens_Contour())) {
        if (v == V_Capucin)
            continue;
        G_Retirer_Un_Vecteur_Contour(groupe, Gabarit, v);
        Detruire_Vecteur_Objet(&v);
    }
}

void t_Capucin::Ajuster_Le_Gabarit_Apres_Retrait_Courbe(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    KIV_ASSERT(Gabarit != nullptr);
    bool const sens = Get_Sens_Contour();
    for (t_Point_KIV* v : vecteursEntre(vecteur, durSuivant(vecteur, sens), sens))
        G_Retirer_Un_Vecteur_Contour(groupe, Gabarit, v);
}

void t_Capucin::Ajouter_Vecteur_De_La_Courbe_Au_Gabarit_Entre(Groupe_Objet* groupe, t_Point_KIV* a, t_Point_KIV* b,
                                                              Courbe_Objet* courbe)
{
    KIV_ASSERT(groupe != nullptr && a != nullptr && b != nullptr && courbe != nullptr);
    KIV_ASSERT(Gabarit != nullptr && courbe->Vecteurs[0] != nullptr);
    bool const a_au_debut = Egal_Vecteur(*a, *courbe->Vecteurs[0]);
    courbe->Vecteurs[0] = a_au_debut ? a : b;
    courbe->Vecteurs[k_Dernier_Vecteur_Courbe] = a_au_debut ? b : a;
    t_Courbe_Manip::Insere_Points_Interieurs(courbe, Gabarit);
}

// ---------------------------------------------------------------------------------
// Calculation

void t_Capucin::Calculer_Capucin(Groupe_Objet* groupe, bool, bool* reussi, t_Point_KIV** dernier)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr && V_Autre != nullptr && V_Capucin != nullptr
               && V_Axe != nullptr);
    bool const coupe = Dist_Cut != 0.0;
    bool const selection = Get_Selection_Vecteur(V_Capucin);
    bool const sens = Get_Sens_Contour();
    bool ok = true;

    t_Point2D centre;
    Avoir_V_Centre(&centre);
    t_Point2D const t = quartDeTour(*V_Ferme, centre);
    // The crossing segment, 198 long about T, on the bisector when the cap vector
    // stands on the base centre.
    t_Point2D h1;
    t_Point2D h2;
    V_D_U(&t, k_Demi_Segment, V_Capucin, &t, &h1);
    V_D_U(&t, -k_Demi_Segment, V_Capucin, &t, &h2);

    t_Point_KIV* const reference = Calcul_De_V_Reference();
    t_Point_KIV* w = reference;
    {
        // What the walk builds is freed, or installed, before the cut reshapes the cap.
        t_Construction construction(*this);
        // Keeps the cap vector's identifier: it takes the cap vector's place if the cap closes.
        construction.Candidat = new t_Point_KIV(V_Capucin, 1);
        t_Point_KIV* const n = construction.Candidat;
        t_NIntListe<t_Point_KIV*>& acceptes = construction.Vecteurs;
        t_NIntListe_Indicee<Courbe_Objet*>& courbes = construction.Courbes;

        t_Point_KIV* dernier_accepte = V_Ferme;
        t_Point2D cumul(0.0, 0.0);
        // R is brought onto V_Ferme: the pleats beside V_Ferme are folded away.
        t_Point2D const recalage = *V_Ferme - *reference;
        for (int pas = 0;; ++pas) {
            // The walk ends at V_Autre; a ring that never brings it ends here.
            if (pas >= k_Max_Vecteurs_Contour)
                KIV_FAIL("Unexpected error.");
            t_Point2D saut;
            w = Calcul_Du_Vecteur_Voisin(w, sens, &saut);
            cumul += saut;
            if (w == V_Autre) {
                ok = false;
                break;
            }
            if (w == V_Ferme || w == reference)
                KIV_FAIL("Unexpected error.");
            t_Point_KIV const* point_de_courbe = nullptr;
            if (estPointDeCourbe(w)) {
                point_de_courbe = w;
                w = durSuivant(point_de_courbe, sens);
                // A curve that ends on V_Autre brings the walk there as a step would.
                if (w == V_Autre) {
                    ok = false;
                    break;
                }
            }
            t_Point2D const p = *w + recalage + cumul;
            if (!Egal_Vecteur(p, *V_Ferme)
                && Egal_Zero_KIV(Distance_Vecteur_A_Projection_Sur_Segment(&p, V_Axe, V_Ferme))) {
                ok = false;
                break;
            }
            std::unique_ptr<t_Point_KIV> e(nouveauVecteur(miroir(p, *V_Axe, *V_Ferme), k_Type_Vecteur_Capucin));
            bool croise = false;
            if (point_de_courbe != nullptr) {
                {
                    t_Courbe_Construite pliee(*this, Calculer_Une_Courbe_Ferme(point_de_courbe, recalage + cumul));
                    courbes.Ajouter_Fin(pliee.get());
                    pliee.release();
                }
                long const dernier_indice = courbes.Get_Nb_Elements() - 1;
                croise = Inter_Courbe_Axe(courbes[dernier_indice], h2, h1, n);
                if (croise) {
                    Courbe_Objet* reste = nullptr;
                    courbes[dernier_indice]
                        = Diviser_Courbe_Selon_Sens_Contour(courbes[dernier_indice], dernier_accepte, n, &reste);
                    detruireReste(*this, reste, n);
                } else {
                    dernier_accepte = e.get();
                    acceptes.Ajouter_Fin(e.get());
                    e.release();
                }
                ok = Tester_Ouverture_Capucin(*courbes[dernier_indice]);
            } else {
                // The crossing of the lines goes into N even when the segments miss;
                // the opening test reads it all the same.
                croise = Inter_Segments(dernier_accepte, e.get(), &h2, &h1, n);
                if (!croise) {
                    dernier_accepte = e.get();
                    acceptes.Ajouter_Fin(e.get());
                    e.release();
                }
                ok = Tester_Ouverture_Capucin(*n);
            }
            if (!ok)
                break;
            if (croise) {
                ok = Tester_Profondeur_Capucin(*n, centre);
                break;
            }
        }

        if (ok)
            fermer(*this, groupe, construction);
    }
    if (reussi != nullptr)
        *reussi = ok;
    if (dernier != nullptr)
        *dernier = w;

    Avoir_V_Centre(&centre);
    if (coupe && t_Point2D::Distance(*V_Capucin, centre) > Dist_Cut)
        Couper_Le_Capucin(groupe);
    Set_Selection(selection);
}

// ---------------------------------------------------------------------------------
// Cut and flattening

bool t_Capucin::Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    KIV_ASSERT(V_Autre != nullptr && V_Capucin != nullptr);
    if (V_Autre == V_Capucin)
        return false;
    int croisements = 0;
    t_Point_KIV const* precedent = V_Autre;
    Contour_Premier_Vecteur_Tel_Que(V_Autre, Get_Sens_Contour(), [&](t_Point_KIV const* v) {
        t_Point2D croisement;
        if (Inter_Segments(precedent, v, a, b, &croisement) && !Egal_Vecteur(croisement, *V_Capucin))
            ++croisements;
        precedent = v;
        return v == V_Capucin || croisements > 1;
    });
    return croisements == 1;
}

void t_Capucin::Couper_Le_Capucin(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr && V_Autre != nullptr && V_Capucin != nullptr);
    t_Point2D centre;
    Avoir_V_Centre(&centre);
    t_Point2D p;
    t_Point2D q;
    V_D_U(&centre, Dist_Cut, V_Capucin, &centre, &p);
    V_D_U(V_Autre, Dist_Cut, V_Capucin, &centre, &q);
    std::unique_ptr<t_Point_KIV> k1(Nouveau_Vecteur_Temporaire());
    std::unique_ptr<t_Point_KIV> k2(Nouveau_Vecteur_Temporaire());
    t_Point2D extremite;
    V_D_U(&p, k_Demi_Segment, &q, &p, &extremite);
    *k1 = extremite;
    V_D_U(&p, -k_Demi_Segment, &q, &p, &extremite);
    *k2 = extremite;
    if (!Tester_Si_Plus_De_Deux_Vecteurs_De_Coupe(k1.get(), k2.get()))
        return;

    // Both crossings are found before the contour changes: a cut line that crosses
    // once only leaves the cap as it was.
    bool const sens = Get_Sens_Contour();
    std::vector<t_Coupure> coupures;
    t_Point_KIV* a = V_Autre;
    for (int pas = 0; coupures.size() < 2; ++pas) {
        if (pas >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        t_Coupure coupure;
        coupure.A = a;
        coupure.B = G_Vecteur_Voisin_Contour(a, sens);
        if (coupure.B == V_Autre)
            KIV_FAIL("Unexpected error.");
        bool croise = false;
        if (estPointDeCourbe(coupure.B)) {
            if (!G_Est_Intermediaire_Dans_Courbe(Gabarit, coupure.B, &coupure.Courbe))
                KIV_FAIL("Unexpected error.");
            croise = Inter_Courbe_Axe(coupure.Courbe, *k1, *k2, &coupure.X);
            if (croise)
                coupure.B = durSuivant(a, sens);
        } else {
            croise = Inter_Segments(a, coupure.B, k1.get(), k2.get(), &coupure.X);
        }
        if (croise)
            coupures.push_back(coupure);
        if (coupure.B == V_Ferme)
            break;
        a = coupure.B;
    }
    KIV_ASSERT(coupures.size() == 2);

    t_Point_KIV* extremites[2] = {nullptr, nullptr};
    for (std::size_t i = 0; i < 2; ++i) {
        t_Coupure const& c = coupures[i];
        std::unique_ptr<t_Point_KIV> x(nouveauVecteur(c.X, k_Type_Vecteur_Capucin));
        if (c.Courbe == nullptr) {
            G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit, x.get(), c.A, c.B, groupe);
        } else {
            G_Retirer_Une_Courbe(Gabarit, c.Courbe);
            Ajuster_Le_Gabarit_Apres_Retrait_Courbe(groupe, c.A);
            Courbe_Objet* seconde = nullptr;
            Courbe_Objet* premiere = Diviser_Courbe_Selon_Sens_Contour(c.Courbe, c.A, x.get(), &seconde);
            G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit, x.get(), c.A, c.B, groupe);
            G_Ajouter_Une_Courbe_Fin(Gabarit, premiere);
            G_Ajouter_Une_Courbe_Fin(Gabarit, seconde);
            Ajouter_Vecteur_De_La_Courbe_Au_Gabarit_Entre(groupe, c.A, x.get(), premiere);
            Ajouter_Vecteur_De_La_Courbe_Au_Gabarit_Entre(groupe, x.get(), c.B, seconde);
        }
        extremites[i] = x.release();
    }
    t_Point_KIV* const q1 = extremites[0];
    t_Point_KIV* const q2 = extremites[1];
    Set_Type_Vecteur(q1, k_Type_Vecteur_Capucin);
    Set_Type_Vecteur(q2, k_Type_Vecteur_Capucin);
    G_Retirer_Et_Detruire_Courbes_Entre(Gabarit, q1, q2, sens);
    Retirer_Vecteurs_Internes_Du_Capucin(groupe, q1, q2);
    G_Retirer_Un_Vecteur_Contour(groupe, Gabarit, V_Capucin);
    *V_Capucin = t_Point2D((q1->x + q2->x) / 2.0, (q1->y + q2->y) / 2.0);
    G_Ajouter_Un_Vecteur_Contour_Entre(Gabarit, V_Capucin, q2, q1, groupe);
}

void t_Capucin::Aplatir_Capucin(Groupe_Objet* groupe, t_Gradation const* nid)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(Gabarit != nullptr && V_Ferme != nullptr && V_Autre != nullptr && V_Capucin != nullptr);
    G_Retirer_Et_Detruire_Courbes_Entre(Gabarit, V_Autre, V_Ferme, Get_Sens_Contour());
    Retirer_Vecteurs_Internes_Du_Capucin(groupe, V_Autre, V_Ferme);
    Mettre_Capucin_Au_Centre();
    // A null nest is a nest without sizes: the base size only.
    if (nid == nullptr || !nid->Nid_De_Gradation_Defini())
        return;
    for (t_Point_KIV* v : {V_Ferme, V_Autre, V_Capucin})
        Mettre_Vecteur_En_Irregulier(v, nid);
    short const n = nid->Nid_Nb_Grandeurs();
    for (short grandeur = 1; grandeur <= n; ++grandeur) {
        for (e_Vect_Capucin position : {e_V_Ferme, e_V_Autre, e_V_Capucin})
            Intervertir_Evolution_Medium(position, grandeur);
        Mettre_Capucin_Au_Centre();
        for (e_Vect_Capucin position : {e_V_Ferme, e_V_Autre, e_V_Capucin})
            Recalculer_Evolution(position, grandeur);
    }
    Essayer_Remettre_Gradation_En_Regulier(V_Ferme, nid);
    Essayer_Remettre_Gradation_En_Regulier(V_Autre, nid);
    V_Transforme_Gradation_En_Regulier(V_Capucin, nid);
}
