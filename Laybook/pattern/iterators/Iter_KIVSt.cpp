/*
 * Walks the pattern model's linked chains one element at a time. The simple walkers load a chain's
 * head and follow its next links, and the inherited Suivant hands out the current element, having
 * first stepped through the overridden Get_Suivant. The outline and group walkers join several
 * such walks into one sequence with a Phase counter: Pas hands out one point per call and moves to
 * the next phase once the current one runs dry. They remember their last point in Dernier, so
 * their Debut has to run before Get_Suivant is called directly. The last walker crosses each curve
 * by its ends and control point, tracking its place in Courbe, Meme_Sens and Etat.
 */
#include "Laybook/pattern/iterators/Iter_KIVSt.h"

#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>

// The chains of groups, outlines, links, curves and features are singly linked: a
// backward step has nothing to follow. The macro keeps the signature of the refusing
// step in the error.
#define KIV_REFUSER_MARCHE_ARRIERE() KIV_THROW(KivSystem::AssertionError(KivSystem::invalidOperationText()))

namespace {

// The text is looked up on each call, so it follows the translators installed when the error is
// raised. Without a translation the English source text comes back.
QString erreurInattendue()
{
    return QCoreApplication::translate("QCoreApplication", "Unexpected error.");
}

// The resume rule of the composite point walks. A null point (or a walk not started)
// starts over; the point handed out last resumes; any other point replays the walk
// from the start up to it, so the answer is the point after it, or null when the walk
// never meets it. `pas` steps from the current phase and records what it hands out.
template <class Pas>
t_Point_KIV* reprendreApres(std::int32_t& phase, t_Point_KIV const* dernier, t_Point_KIV const* point, Pas pas)
{
    if (point == nullptr || phase == 0) {
        phase = 0;
    } else if (point != dernier) {
        // The phase is the caller's own member, taken by reference, so zeroing it makes the next
        // pas() run the start case. With a walk A, B, C, D standing at D, asking for what follows
        // A replays to A and returns B. A replay costs a walk from the start, and a point met
        // twice resumes after its first occurrence.
        phase = 0;
        t_Point_KIV* rencontre = pas();
        while (rencontre != nullptr && rencontre != point)
            rencontre = pas();
        // The walk has run to its end here. A later call with null starts it over.
        if (rencontre == nullptr)
            return nullptr;
    }
    return pas();
}

} // namespace

// Defined here because the header only forward-declares the walker type; deleting it there would
// act on an incomplete type and could skip its destructor.
t_Iter_Gab_Points_Internes::~t_Iter_Gab_Points_Internes()
{
    delete Iter;
}

// ---------------------------------------------------------------------------------
// Groups of a plan

t_Iter_Groupe::t_Iter_Groupe(CDbPlan const* plan, e_Iter_Groupe filtre)
{
    // First and stop stay the unfiltered head: only the current group is filtered.
    Partir_De(Groupes_Du_Plan(plan));
    // Partir_De has just made the unfiltered head current, so the filter has to be applied
    // afterwards. Stop still equals first, so the end comes from the null link.
    Debut(plan, filtre);
}

Groupe_Objet* t_Iter_Groupe::Debut(CDbPlan const* plan, e_Iter_Groupe filtre)
{
    KIV_ASSERT(plan != nullptr);
    Filtre = filtre;
    Courant = plan->Premier_Groupe;
    // A plan in which no group passes leaves Courant null and the walk finished at once.
    while (Courant != nullptr && !Passe_Filtre(Courant))
        Courant = Courant->Groupe_Suivant;
    Fini = Courant == nullptr;
    return Courant;
}

bool t_Iter_Groupe::Passe_Filtre(Groupe_Objet const* groupe) const
{
    switch (Filtre) {
    case e_Iter_Pieces:
        return groupe->Est_Piece;
    case e_Iter_Non_Pieces:
        return !groupe->Est_Piece;
    case e_Iter_Etat_Affichage_1:
        return groupe->Etat_Affichage == e_Etat_Affiche;
    default:
        return true;
    }
}

Groupe_Objet* t_Iter_Groupe::Get_Suivant(Groupe_Objet const* groupe)
{
    // The filter is applied while stepping, so Suivant sees only groups that pass. For A, B, C
    // with B refused, the step from A lands on C.
    Groupe_Objet* suivant = groupe != nullptr ? groupe->Groupe_Suivant : nullptr;
    while (suivant != nullptr && !Passe_Filtre(suivant))
        suivant = suivant->Groupe_Suivant;
    return suivant;
}

Groupe_Objet* t_Iter_Groupe::Get_Precedent(Groupe_Objet const*)
{
    // Suivant steps before it hands out its element. With Direction set to non-zero, the first
    // call on a freshly started walk therefore throws and delivers nothing, even for a chain of
    // one.
    KIV_REFUSER_MARCHE_ARRIERE();
}

// ---------------------------------------------------------------------------------
// The chains of a group

t_Iter_Gabarit::t_Iter_Gabarit(Groupe_Objet const* groupe)
{
    Partir_De(Gabarits_Du_Groupe(groupe));
}

Gabarit_Objet* t_Iter_Gabarit::Debut(Groupe_Objet const* groupe)
{
    // Premier and Arret are left alone. A default-constructed walker has both null, so no outline
    // matches them and the walk ends at the null link.
    Courant = Gabarits_Du_Groupe(groupe);
    Fini = Courant == nullptr;
    return Courant;
}

Gabarit_Objet* t_Iter_Gabarit::Get_Suivant(Gabarit_Objet const* gabarit)
{
    return gabarit != nullptr ? gabarit->Gabarit_Suivant : nullptr;
}

Gabarit_Objet* t_Iter_Gabarit::Get_Precedent(Gabarit_Objet const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Lien::t_Iter_Lien(Groupe_Objet const* groupe)
{
    Partir_De(G_Avoir_Premier_Lien(groupe));
}

Lien_Objet* t_Iter_Lien::Debut(Groupe_Objet const* groupe)
{
    // Replaces first and stop along with the current link, so a walker reused for another group
    // keeps no trace of the earlier chain.
    Partir_De(G_Avoir_Premier_Lien(groupe));
    return Courant;
}

Lien_Objet* t_Iter_Lien::Get_Suivant(Lien_Objet const* lien)
{
    return lien != nullptr ? lien->Lien_Suivant : nullptr;
}

Lien_Objet* t_Iter_Lien::Get_Precedent(Lien_Objet const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Pince_Interne::t_Iter_Pince_Interne(Groupe_Objet const* groupe)
{
    Partir_De(PII_Gr_Avoir_Premiere_Pince(groupe));
}

t_Pince_Interne* t_Iter_Pince_Interne::Get_Suivant(t_Pince_Interne const* pince)
{
    return pince != nullptr ? pince->Pince_Suivante : nullptr;
}

t_Pince_Interne* t_Iter_Pince_Interne::Get_Precedent(t_Pince_Interne const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

// ---------------------------------------------------------------------------------
// The chains of an outline

t_Iter_Courbe::t_Iter_Courbe(Gabarit_Objet const* gabarit)
{
    Partir_De(G_Premiere_Courbe(gabarit));
}

Courbe_Objet* t_Iter_Courbe::Get_Suivant(Courbe_Objet const* courbe)
{
    return courbe != nullptr ? courbe->Courbe_Suivante : nullptr;
}

Courbe_Objet* t_Iter_Courbe::Get_Precedent(Courbe_Objet const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Couture::t_Iter_Couture(Gabarit_Objet const* gabarit)
{
    Partir_De(COU_Avoir_Premiere_Couture(gabarit));
}

t_Couture* t_Iter_Couture::Debut(Gabarit_Objet const* gabarit)
{
    Partir_De(COU_Avoir_Premiere_Couture(gabarit));
    return Courant;
}

t_Couture* t_Iter_Couture::Get_Suivant(t_Couture const* couture)
{
    return couture != nullptr ? couture->Couture_Suivante : nullptr;
}

t_Couture* t_Iter_Couture::Get_Precedent(t_Couture const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Coin_Couture::t_Iter_Coin_Couture(Gabarit_Objet const* gabarit)
{
    Partir_De(COIN_Avoir_Premier_Coin(gabarit));
}

t_Coin_Couture* t_Iter_Coin_Couture::Get_Suivant(t_Coin_Couture const* coin)
{
    return coin != nullptr ? coin->Coin_Suivant : nullptr;
}

t_Coin_Couture* t_Iter_Coin_Couture::Get_Precedent(t_Coin_Couture const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Pince_Contour::t_Iter_Pince_Contour(Gabarit_Objet const* gabarit)
{
    Partir_De(PIC_Gab_Avoir_Premiere_Pince(gabarit));
}

t_Pince_Contour* t_Iter_Pince_Contour::Get_Suivant(t_Pince_Contour const* pince)
{
    return pince != nullptr ? pince->Pince_Suivante : nullptr;
}

t_Pince_Contour* t_Iter_Pince_Contour::Get_Precedent(t_Pince_Contour const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Pli::t_Iter_Pli(Gabarit_Objet const* gabarit)
{
    Partir_De(PLI_Gab_Avoir_Premier_Pli(gabarit));
}

t_Pli* t_Iter_Pli::Get_Suivant(t_Pli const* pli)
{
    return pli != nullptr ? pli->Pli_Suivant : nullptr;
}

t_Pli* t_Iter_Pli::Get_Precedent(t_Pli const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

t_Iter_Shirring::t_Iter_Shirring(Gabarit_Objet const* gabarit)
{
    Partir_De(SHR_Gab_Avoir_Premier_Shirring(gabarit));
}

t_Shirring* t_Iter_Shirring::Get_Suivant(t_Shirring const* shirring)
{
    return shirring != nullptr ? shirring->Shirring_Suivant : nullptr;
}

t_Shirring* t_Iter_Shirring::Get_Precedent(t_Shirring const*)
{
    KIV_REFUSER_MARCHE_ARRIERE();
}

// ---------------------------------------------------------------------------------
// Points: the free points of a group (open) or the contour of an outline (a ring)

t_Iter_Vecteur::t_Iter_Vecteur(Groupe_Objet const* groupe)
{
    Partir_De(G_Vecteurs_Groupe(groupe));
}

t_Iter_Vecteur::t_Iter_Vecteur(Gabarit_Objet const* gabarit)
{
    Partir_De(G_Vecteurs_Contour(gabarit));
}

t_Point_KIV* t_Iter_Vecteur::Debut(Groupe_Objet const* groupe)
{
    Partir_De(G_Vecteurs_Groupe(groupe));
    // A reused walker may still be in stop mode 1. Partir_De has just made stop equal to first, so
    // that mode would end the walk after a single point.
    Mode_Arret = 0;
    return Courant;
}

t_Point_KIV* t_Iter_Vecteur::Debut(Gabarit_Objet const* gabarit)
{
    Partir_De(G_Vecteurs_Contour(gabarit));
    Mode_Arret = 0;
    return Courant;
}

t_Point_KIV* t_Iter_Vecteur::Get_Suivant(t_Point_KIV const* point)
{
    return point != nullptr ? Pas_Borne(point, point->Vecteur_Suivant) : nullptr;
}

t_Point_KIV* t_Iter_Vecteur::Get_Precedent(t_Point_KIV const* point)
{
    return point != nullptr ? Pas_Borne(point, point->Vecteur_Precedent) : nullptr;
}

// Subclasses pass their own steps through here too, so the bound also covers walks that jump over
// points.
t_Point_KIV* t_Iter_Vecteur::Pas_Borne(t_Point_KIV const* depuis, t_Point_KIV* vers)
{
    // A walk passes its first point only when it starts: coming back to it ends
    // the walk.
    if (depuis == Premier)
        Pas_Faits = 0;
    // The closing step back to the first point is not counted. With a limit of N, a ring of N
    // points makes N - 1 counted steps and passes; one more distinct point reaches N and throws.
    // Open chains of free points are held to the same limit.
    if (vers != nullptr && vers != Premier && ++Pas_Faits >= k_Max_Vecteurs_Contour)
        KIV_THROW(KivSystem::FatalError(erreurInattendue()));
    return vers;
}

bool t_Iter_Vecteur::Courant_Est_A_La_Fin()
{
    // When start and stop are the same point, mode 0 goes once around the ring, while mode 1 hands
    // out that one point and ends.
    return Courant == Arret && (Courant != Premier || Mode_Arret == 1);
}

// ---------------------------------------------------------------------------------
// Every point of an outline

t_Iter_Vecteur_Gabarit::t_Iter_Vecteur_Gabarit(t_Iter_Vecteur_Gabarit const& source) : t_Iter_Vecteur_G(source)
{
    // The base took the stepping state; the rest, and a walker of our own, here.
    *this = source;
}

// The raw pointers into the model are shared with the source, but the internal-point walker is
// owned and must be duplicated: two walkers holding the same one would both delete it.
t_Iter_Vecteur_Gabarit& t_Iter_Vecteur_Gabarit::operator=(t_Iter_Vecteur_Gabarit const& source)
{
    if (this == &source)
        return *this;
    // Allocate first: a failed allocation leaves the target as it was.
    t_Iter_Gab_Points_Internes* copie = nullptr;
    // A source that was never started has no internal-point walker, and the target then ends up
    // without one as well.
    if (source.Iter_Points_Internes != nullptr && source.Iter_Points_Internes->Iter != nullptr)
        copie = new t_Iter_Gab_Points_Internes(new t_Iter_Points_Internes(*source.Iter_Points_Internes->Iter));
    // Also brings over the current, first and stop points, the stop mode, the step count and
    // Type_Iter, which the base classes hold.
    t_Iter_Vecteur_G::operator=(source);
    Dernier = source.Dernier;
    Gabarit = source.Gabarit;
    Phase = source.Phase;
    Iter_Contour = source.Iter_Contour;
    delete Iter_Points_Internes;
    Iter_Points_Internes = copie;
    Iter_Courbes = source.Iter_Courbes;
    Courbe = source.Courbe;
    Iter_Coutures = source.Iter_Coutures;
    Couture = source.Couture;
    Index = source.Index;
    return *this;
}

t_Iter_Vecteur_Gabarit::~t_Iter_Vecteur_Gabarit()
{
    delete Iter_Points_Internes;
}

t_Point_KIV* t_Iter_Vecteur_Gabarit::Debut(Gabarit_Objet const* gabarit, e_Type_Iter type)
{
    KIV_ASSERT(gabarit != nullptr);
    // Built before the old walker is deleted, so a failed allocation leaves the present walk
    // usable. Points_Internes is dereferenced and must not be null.
    auto* nouveau = new t_Iter_Gab_Points_Internes(new t_Iter_Points_Internes(*gabarit->Points_Internes));
    delete Iter_Points_Internes;
    Iter_Points_Internes = nouveau;
    Gabarit = gabarit;
    Type_Iter = type;
    Phase = 0;
    // Get_Suivant runs the first step at once, so the outline, the type and the phase have to be
    // set before this line. An outline that yields nothing gives null and a finished walk.
    Partir_De(Get_Suivant(nullptr));
    return Courant;
}

t_Point_KIV* t_Iter_Vecteur_Gabarit::Get_Suivant(t_Point_KIV const* point)
{
    // Dernier is recorded for each step, replayed ones included, so it matches the phase state
    // when the walk next resumes.
    return reprendreApres(Phase, Dernier, point, [this] { return Dernier = Pas(); });
}

// Each case either returns a point, keeping its phase, or prepares the next sub-walk and falls
// through, so an empty phase costs no extra call. With 12 contour points, one curve and nothing
// else, calls 1 to 12 give the contour, call 13 the control point, and call 14 falls through to
// null.
t_Point_KIV* t_Iter_Vecteur_Gabarit::Pas()
{
    t_Point_KIV* point = nullptr;
    switch (Phase) {
    case 0:
        Iter_Contour.Debut(Gabarit);
        Phase = 1;
        [[fallthrough]];
    case 1:
        if (Iter_Contour.Suivant(point))
            return point;
        // The curve walker has no Debut, so assigning a new one restarts it; a replay would
        // otherwise find it already finished.
        Iter_Courbes = t_Iter_Courbe(Gabarit);
        Phase = 2;
        [[fallthrough]];
    case 2:
        if (Type_Iter != e_Sans_Controle_Courbes && Iter_Courbes.Suivant(Courbe))
            return Courbe->Vecteur_Ctl;
        // An exhausted Suivant leaves its output untouched, so Courbe would still name the last
        // curve.
        Courbe = nullptr;
        Iter_Points_Internes->Iter->Debut();
        Phase = 3;
        [[fallthrough]];
    case 3:
        if (Iter_Points_Internes->Iter->Suivant(&point))
            return point;
        Iter_Coutures.Debut(Gabarit);
        Couture = nullptr;
        Index = -1;
        Phase = 4;
        [[fallthrough]];
    case 4:
        // Tested on each call. Leaving out the seam curves skips the whole phase, control points
        // included.
        if (Type_Iter != e_Sans_Courbes_Coutures) {
            if (Index == -1) {
                // A seam without an inner curve is passed over within the same call.
                t_Couture* couture = nullptr;
                while (Iter_Coutures.Suivant(couture) && !COU_A_Courbe_Interne(couture)) {
                }
                // The loop also stops when the seams run out, with the last seam passed over still
                // in the variable. The second test keeps that seam from being taken for a match.
                if (couture != nullptr && COU_A_Courbe_Interne(couture)) {
                    Couture = couture;
                    Courbe = COU_Avoir_Courbe_Interne(couture);
                    Index = 0;
                }
            }
            if (Index == 0) {
                // The position moves on before the return, so the next call goes on with slot 1.
                Index = 1;
                return Courbe->Vecteur_Ctl;
            }
            if (Index > 0) {
                // Index i hands out point i + 1 of the curve, held in slot i.
                point = Courbe->Vecteurs[Index];
                // Slots 1 to 8 are handed out and the curve's ends, slots 0 and 9, are left out.
                // With the control point that makes nine points per seam curve, after which -1
                // asks for the next seam.
                Index = Index == 8 ? -1 : short(Index + 1);
                return point;
            }
        }
        Couture = nullptr;
        Courbe = nullptr;
        Phase = 5;
        [[fallthrough]];
    default:
        return nullptr;
    }
}

t_Point_KIV* t_Iter_Vecteur_Gabarit::Get_Precedent(t_Point_KIV const*)
{
    // Unlike the simple walkers, this does not throw: with Direction non-zero, Suivant hands out
    // the current point and the walk is over.
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Every point of a group

t_Iter_Vecteur_Groupe::t_Iter_Vecteur_Groupe(t_Iter_Vecteur_Groupe const& source) : t_Iter_Vecteur_G(source)
{
    *this = source;
}

t_Iter_Vecteur_Groupe& t_Iter_Vecteur_Groupe::operator=(t_Iter_Vecteur_Groupe const& source)
{
    if (this == &source)
        return *this;
    // Carries Type_Iter over too, which the phases still to come read.
    t_Iter_Vecteur_G::operator=(source);
    Dernier = source.Dernier;
    Groupe = source.Groupe;
    Phase = source.Phase;
    // Each phase restarts the sub-walk it uses when it begins: only the current
    // phase's state matters.
    switch (Phase) {
    case 1:
        Iter_Gabarits = source.Iter_Gabarits;
        Gabarit = source.Gabarit;
        // Goes through the outline walker's own assignment, so the copy gets a separate
        // internal-point walker and the two group walks can advance independently.
        Iter_Vecteurs_Gabarit = source.Iter_Vecteurs_Gabarit;
        break;
    case 2:
        Iter_Vecteurs_Groupe = source.Iter_Vecteurs_Groupe;
        break;
    case 3:
        Iter_Liens = source.Iter_Liens;
        Lien = source.Lien;
        Index_Courbe = source.Index_Courbe;
        break;
    case 4:
        Index_Texte = source.Index_Texte;
        break;
    default:
        break;
    }
    return *this;
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Debut(Groupe_Objet* groupe)
{
    return Debut(groupe, e_Tous_Les_Vecteurs);
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Debut(Groupe_Objet* groupe, e_Type_Iter type)
{
    KIV_ASSERT(groupe != nullptr);
    Groupe = groupe;
    Type_Iter = type;
    Phase = 0;
    // Positions the walk on its first point, so the group and the type must already be stored. A
    // group without any point starts out finished.
    Partir_De(Get_Suivant(nullptr));
    return Courant;
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Get_Suivant(t_Point_KIV const* point)
{
    return reprendreApres(Phase, Dernier, point, [this] { return Dernier = Pas(); });
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Pas()
{
    t_Point_KIV* point = nullptr;
    switch (Phase) {
    case 0:
        Iter_Gabarits.Debut(Groupe);
        Gabarit = nullptr;
        Phase = 1;
        [[fallthrough]];
    case 1:
        // An outline that yields no point is passed over within the same call.
        for (;;) {
            // A null Gabarit means no outline has been started yet, so the inner walk may be asked
            // for a point only once this test passes.
            if (Gabarit != nullptr && Iter_Vecteurs_Gabarit.Suivant(point))
                return point;
            if (!Iter_Gabarits.Suivant(Gabarit)) {
                // The failed call left the last outline in Gabarit.
                Gabarit = nullptr;
                break;
            }
            // The group's type is passed down, so the same choice governs the points of the
            // outlines and of the link curves.
            Iter_Vecteurs_Gabarit.Debut(Gabarit, Type_Iter);
        }
        Iter_Vecteurs_Groupe.Debut(Groupe);
        Phase = 2;
        [[fallthrough]];
    case 2:
        if (Iter_Vecteurs_Groupe.Suivant(point))
            return point;
        Iter_Liens.Debut(Groupe);
        Lien = nullptr;
        Index_Courbe = -1;
        Phase = 3;
        [[fallthrough]];
    case 3:
        if (Index_Courbe == -1) {
            // A link without a curve is passed over within the same call.
            Lien = nullptr;
            Lien_Objet* lien = nullptr;
            // Lien is tested first, so that finding a curve link does not consume the link after
            // it.
            while (Lien == nullptr && Iter_Liens.Suivant(lien)) {
                if (L_Est_Lien_Courbe(lien)) {
                    Lien = lien;
                    // Either restricted type starts at slot 1, which leaves out the control point
                    // of the link's curve; only the full walk starts at 0.
                    Index_Courbe = Type_Iter == e_Tous_Les_Vecteurs ? 0 : 1;
                }
            }
        }
        if (Lien != nullptr) {
            Courbe_Objet const* courbe = L_Get_Courbe_Lien(Lien);
            if (Index_Courbe == 0) {
                Index_Courbe = 1;
                return courbe->Vecteur_Ctl;
            }
            point = courbe->Vecteurs[Index_Courbe];
            // Hands out slots 1 to 8, never the ends in slots 0 and 9. After slot 8 the -1 makes
            // the next call look for another link.
            Index_Courbe = Index_Courbe == 8 ? -1 : short(Index_Courbe + 1);
            return point;
        }
        // The position is 1-based: text 1 is read from entry 0. Setting it here lets a replay
        // begin again at the first text.
        Index_Texte = 1;
        Phase = 4;
        [[fallthrough]];
    case 4:
        // The list may hold null entries: they are passed over.
        while (Index_Texte <= Groupe->Textes.size()) {
            t_Texte_KIV* texte = Groupe->Textes.at(Index_Texte - 1);
            // Moved on before the centre is returned; otherwise the next call would hand out the
            // same text again.
            ++Index_Texte;
            if (texte != nullptr)
                return texte->center();
        }
        Phase = 5;
        [[fallthrough]];
    case 5:
        // The phase moves on first, so the centre is handed out once. Without a grain line the
        // null returned here already ends the walk.
        Phase = 6;
        return G_Avec_Droit_Fil(Groupe) ? Get_Centre_Droit_Fil(Groupe) : nullptr;
    default:
        return nullptr;
    }
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Get_Precedent(t_Point_KIV const*)
{
    return nullptr;
}

// ---------------------------------------------------------------------------------
// The contour with each curve stood in by its ends and control point

t_Iter_Vecteur_Sans_Cbe_Gab::t_Iter_Vecteur_Sans_Cbe_Gab(Gabarit_Objet* gabarit, t_Point_KIV* depuis)
{
    Partir_De(depuis);
    Gabarit = gabarit;
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(G_Est_Vecteur_Contour(gabarit, depuis));
    Courbe_Objet* courbe = nullptr;
    // The inner points of a curve are never handed out, so a walk begun on one could not come back
    // to its first point and would run into the step limit.
    KIV_ASSERT(!G_Est_Intermediaire_Dans_Courbe(gabarit, depuis, &courbe));
    Ajuste_Indicateurs_Selon_Vecteur(depuis);
}

t_Iter_Vecteur_Sans_Cbe_Gab::t_Iter_Vecteur_Sans_Cbe_Gab(Gabarit_Objet* gabarit, t_Point_KIV* depuis,
                                                         t_Point_KIV* jusqua)
{
    Partir_De(depuis);
    // Has to follow Partir_De, which sets stop to the starting point.
    Arret = jusqua;
    // Lets a walk whose two points are equal hand out that point alone instead of going around the
    // contour.
    Mode_Arret = 1;
    Gabarit = gabarit;
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(G_Est_Vecteur_Contour(gabarit, depuis));
    KIV_ASSERT(G_Est_Vecteur_Contour(gabarit, jusqua));
    Courbe_Objet* courbe = nullptr;
    KIV_ASSERT(!G_Est_Intermediaire_Dans_Courbe(gabarit, depuis, &courbe));
    // A stop point inside a curve would never become current, and the walk would pass it by.
    KIV_ASSERT(!G_Est_Intermediaire_Dans_Courbe(gabarit, jusqua, &courbe));
    // Comes last because it looks the point up in Gabarit, which has to be set and checked by
    // then.
    Ajuste_Indicateurs_Selon_Vecteur(depuis);
}

t_Point_KIV* t_Iter_Vecteur_Sans_Cbe_Gab::Debut(t_Point_KIV* point)
{
    Partir_De(point);
    Ajuste_Indicateurs_Selon_Vecteur(point);
    return Courant;
}

// Works out the curve state for a point the walk lands on without having followed a curve to it. A
// point that belongs to no curve by this lookup clears the curve and gives state 0.
void t_Iter_Vecteur_Sans_Cbe_Gab::Ajuste_Indicateurs_Selon_Vecteur(t_Point_KIV const* point)
{
    Courbe_Objet* courbe = nullptr;
    if (!G_Est_Vecteur_Dans_Courbe(Gabarit, point, true, false, true, &courbe) || courbe == nullptr) {
        Courbe = nullptr;
        Etat = 0;
        return;
    }
    Courbe = courbe;
    // Point 1 (slot 0) followed on the contour by point 2: the curve runs with the contour.
    Meme_Sens = Courbe->Vecteurs[0] != nullptr && Courbe->Vecteurs[0]->Vecteur_Suivant == Courbe->Vecteurs[1];
    if (Direction == 1)
        Meme_Sens = !Meme_Sens;
    // For a forward walk along a curve running with the contour, slot 0 gives state 1 and slot 9
    // state 3. If the curve runs against the contour the two swap, so slot 9 is the entry.
    if (point == Courbe->Vecteur_Ctl)
        Etat = 2;
    else if (point == (Meme_Sens ? Courbe->Vecteurs[0] : Courbe->Vecteurs[9]))
        Etat = 1;
    else
        Etat = 3;
}

t_Point_KIV* t_Iter_Vecteur_Sans_Cbe_Gab::Get_Suivant(t_Point_KIV const* point)
{
    // The step changes the curve state. In states 1 and 2 the answer comes from that state and not
    // from the argument, so pass the point handed out last. A null point is an AssertionError
    // here, not the end of the walk.
    return Pas_Borne(point, Etape_Suivante(point));
}

t_Point_KIV* t_Iter_Vecteur_Sans_Cbe_Gab::Get_Precedent(t_Point_KIV const* point)
{
    return Pas_Borne(point, Etape_Precedente(point));
}

t_Point_KIV* t_Iter_Vecteur_Sans_Cbe_Gab::Etape_Suivante(t_Point_KIV const* point)
{
    KIV_ASSERT(point != nullptr);
    if (Courbe != nullptr) {
        switch (Etat) {
        case 1:
            Etat = 2;
            return Courbe->Vecteur_Ctl;
        case 2:
            // The exit end: the inner points are never handed out.
            Etat = 3;
            // A curve running against the contour is left at slot 0, because its slot 9 was the
            // entry.
            return Meme_Sens ? Courbe->Vecteurs[9] : Courbe->Vecteurs[0];
        case 3: {
            Courbe_Objet* autre = nullptr;
            if (G_Est_Dans_Autre_Courbe_Sauf(Gabarit, point, Courbe, &autre) && autre != nullptr) {
                // A shared end: straight on into the next curve.
                Courbe = autre;
                Meme_Sens = autre->Vecteurs[0] == point;
                // State 2 rather than 1, since the shared end was already handed out as the exit
                // of the previous curve. For a plain point P and curves A and B joined at a9, the
                // walk gives P, a0, A's control point, a9, B's control point, then B's far end.
                Etat = 2;
                return autre->Vecteur_Ctl;
            }
            t_Point_KIV* suivant = point->Vecteur_Suivant;
            // The point after a curve's exit may itself be the entry of another curve that shares
            // no end with this one, so its state is looked up afresh.
            Ajuste_Indicateurs_Selon_Vecteur(suivant);
            return suivant;
        }
        default:
            KIV_THROW(KivSystem::FatalError(erreurInattendue()));
        }
    }
    t_Point_KIV* suivant = point->Vecteur_Suivant;
    Courbe_Objet* courbe = nullptr;
    if (suivant != nullptr && G_Est_Extremite_Dans_Courbe(Gabarit, suivant, &courbe) && courbe != nullptr) {
        Courbe = courbe;
        // Coming forward from a plain point, the end met first is the entry. Slot 0 there means
        // the curve runs with the contour; slot 9 means against it.
        Meme_Sens = courbe->Vecteurs[0] == suivant;
        Etat = 1;
    } else {
        Courbe = nullptr;
        Etat = 0;
    }
    return suivant;
}

t_Point_KIV* t_Iter_Vecteur_Sans_Cbe_Gab::Etape_Precedente(t_Point_KIV const* point)
{
    KIV_ASSERT(point != nullptr);
    if (Courbe != nullptr) {
        switch (Etat) {
        case 3:
            Etat = 2;
            return Courbe->Vecteur_Ctl;
        case 2:
            Etat = 1;
            // State 1 remains the contour's entry end when stepping backwards, so a curve running
            // with the contour comes back to slot 0.
            return Meme_Sens ? Courbe->Vecteurs[0] : Courbe->Vecteurs[9];
        case 1: {
            Courbe_Objet* autre = nullptr;
            if (G_Est_Dans_Autre_Courbe_Sauf(Gabarit, point, Courbe, &autre) && autre != nullptr) {
                Courbe = autre;
                // Going backwards, the neighbouring curve is met at its far end: slot 9 at the
                // shared point means that curve runs with the contour.
                Meme_Sens = autre->Vecteurs[9] == point;
                Etat = 2;
                return autre->Vecteur_Ctl;
            }
            t_Point_KIV* precedent = point->Vecteur_Precedent;
            Ajuste_Indicateurs_Selon_Vecteur(precedent);
            return precedent;
        }
        default:
            KIV_THROW(KivSystem::FatalError(erreurInattendue()));
        }
    }
    t_Point_KIV* precedent = point->Vecteur_Precedent;
    Courbe_Objet* courbe = nullptr;
    if (precedent != nullptr && G_Est_Extremite_Dans_Courbe(Gabarit, precedent, &courbe) && courbe != nullptr) {
        Courbe = courbe;
        // The end met first going backwards is the contour's exit end. Meeting slot 9 gives true,
        // and the steps then yield the control point and slot 0; meeting slot 0 gives false and
        // ends at slot 9.
        Meme_Sens = courbe->Vecteurs[0] != precedent;
        Etat = 3;
    } else {
        Courbe = nullptr;
        Etat = 0;
    }
    return precedent;
}
