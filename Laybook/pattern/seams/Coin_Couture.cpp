/*
 * Keeps the seam corners of an outline: a singly linked list that starts at Premier_Coin and runs
 * through Coin_Suivant, together with the stream record, the copy and the mirroring of one corner.
 * A corner holds no coordinates; its points are read and set through its seams, after the corner
 * side has been turned into the matching side of the seam. In memory a corner names its seams by
 * pointer, in a stream by their rank in the outline's seam list, so that list must be in place
 * before corners are read or copied. A corner is unlinked before it is freed.
 */
#include "Laybook/pattern/seams/Coin_Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <QDataStream>

#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Files up to this version store no corner identifier.
constexpr int k_Version_Sans_Identifiant = 390;
// Type, cut distance, user flag and the two seam ranks.
constexpr int k_Taille_Apres_Identifiant = 12;

// Types that a mirror transform swaps; the others stay.
constexpr short k_Type_Miroir_A[] = {2, 4};
// Paired by index with the array above: 2 and 3 swap, 4 and 5 swap. Both arrays need the same
// length, because the loop in COIN_Inverser_Apres_Symetrie takes its bound from the first one.
constexpr short k_Type_Miroir_B[] = {3, 5};
// What an end of seam becomes when it is made from its seams.
constexpr short k_Type_Fin_De_Couture = 21;

// Frees the corner without looking at any list, so it must already be unlinked; a listed corner
// would leave its neighbour pointing at freed memory.
void COIN_Detruire_Coin(t_Coin_Couture** coin)
{
    KIV_ASSERT(coin != nullptr);
    delete *coin;
    *coin = nullptr;
}

// Null only for an empty list, which is how COIN_Ajouter_Coin_Fin knows that it has to set the
// head instead of a link.
t_Coin_Couture* COIN_Avoir_Coin_Dernier(Gabarit_Objet* gabarit)
{
    t_Coin_Couture* dernier = gabarit->Premier_Coin;
    while (dernier != nullptr && dernier->Coin_Suivant != nullptr)
        dernier = dernier->Coin_Suivant;
    return dernier;
}

// Compares addresses, not contents or identifiers: a copy of a listed corner is not on the list.
bool estSurLaListe(Gabarit_Objet const* gabarit, t_Coin_Couture const* coin)
{
    for (t_Coin_Couture const* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        if (c == coin)
            return true;
    }
    return false;
}

// The seam's 1-based rank in the outline's list; 0 for none.
qint16 rangDe(Gabarit_Objet const* gabarit, t_Couture* couture)
{
    // Ranks start at 1, so 0 is free to mean no seam; read() turns any rank below 1 back into
    // null.
    return couture != nullptr ? COU_Avoir_Index_Selon_Couture(gabarit, couture) : 0;
}

} // namespace

// Lets a for loop visit both sides: from the incoming side the value goes 1, 2, 3, and a test
// against e_Cote_Coin_Fin ends the loop before a further step would fail.
e_Cote_Coin operator++(e_Cote_Coin& cote, int)
{
    e_Cote_Coin const avant = cote;
    switch (cote) {
    case e_Cote_Coin_Entrant:
        cote = e_Cote_Coin_Sortant;
        break;
    case e_Cote_Coin_Sortant:
        cote = e_Cote_Coin_Fin;
        break;
    case e_Cote_Coin_Fin:
        KIV_FAIL("Unexpected error.");
    default:
        break;
    }
    return avant;
}

// The sides cross over, because a seam that comes into the corner touches it with its arrival end
// and one that leaves touches it with its departure end.
e_Cote_Couture COIN_Avoir_Cote_Couture(e_Cote_Coin cote)
{
    return cote == e_Cote_Coin_Entrant ? e_Cote_Couture_Arrivee : e_Cote_Couture_Depart;
}

// Undoes COIN_Avoir_Cote_Couture for the two real ends of a seam. The "none" and "end" values are
// not refused and come out as the incoming side.
e_Cote_Coin COIN_Avoir_Cote_Coin(e_Cote_Couture cote)
{
    return cote == e_Cote_Couture_Depart ? e_Cote_Coin_Sortant : e_Cote_Coin_Entrant;
}

t_Coin_Couture::t_Coin_Couture()
{
    Initialiser_Coin();
}

// The target outline must already hold its seams, as they are looked up there. Coin_Suivant stays
// null, so the copy belongs to no list until it is appended.
t_Coin_Couture::t_Coin_Couture(Gabarit_Objet* gabarit_source, Gabarit_Objet* gabarit_cible, t_Coin_Couture* source,
                               CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    KIV_ASSERT(gabarit_source != nullptr);
    KIV_ASSERT(gabarit_cible != nullptr);
    Initialiser_Coin();
    COIN_Copier_Caracteristiques(source, this);
    // The seams were copied in the same order: the same rank names the copy's seam.
    if (source->Couture_Entrante != nullptr)
        Couture_Entrante
            = COU_Avoir_Couture_Equivalente_Selon_Index(gabarit_cible, gabarit_source, source->Couture_Entrante);
    if (source->Couture_Sortante != nullptr)
        Couture_Sortante
            = COU_Avoir_Couture_Equivalente_Selon_Index(gabarit_cible, gabarit_source, source->Couture_Sortante);
}

void t_Coin_Couture::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const {}

// Leaves the identifier alone but clears the link as well: on a listed corner this would drop
// every corner after it from the list.
void t_Coin_Couture::Initialiser_Coin()
{
    Type = 1;
    Distance_De_Coupe = 0.0;
    Selectionne = false;
    Coin_User = false;
    Couture_Entrante = nullptr;
    Couture_Sortante = nullptr;
    Coin_Suivant = nullptr;
}

// The reset comes first so that a corner with both seams keeps type 1 and no user flag. With (s,
// t) the type stays 1; with (s, null), (null, t) or no seam at all it becomes 21 and the corner
// counts as a user corner.
void t_Coin_Couture::Initialiser_Coin(t_Couture* entrante, t_Couture* sortante)
{
    Initialiser_Coin();
    Couture_Entrante = entrante;
    Couture_Sortante = sortante;
    if (COIN_Est_Fin_De_Couture(this)) {
        Type = k_Type_Fin_De_Couture;
        Coin_User = true;
    }
}

void t_Coin_Couture::write(QDataStream& stream, int, Gabarit_Objet const* gabarit) const
{
    KIV_ASSERT(gabarit != nullptr);
    // The identifier goes out whatever the version: files are only written new.
    Write_ID(stream);
    // The casts fix the layout that read() and skip() rely on: 2 + 4 + 2 + 2 + 2 = 12 bytes, which
    // needs a stream set to single precision so that the float takes 4. The distance is narrowed
    // from double, so digits beyond float precision do not survive a round trip.
    stream << qint16(Type) << float(Distance_De_Coupe) << qint16(Coin_User ? 1 : 0) << rangDe(gabarit, Couture_Entrante)
           << rangDe(gabarit, Couture_Sortante);
}

void t_Coin_Couture::read(QDataStream& stream, int version, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // The whole record is read and checked aside: a short or damaged record leaves
    // the corner as it was instead of a corner of zeros.
    bool const avec_identifiant = version > k_Version_Sans_Identifiant;
    // Starts from the corner's own identifier, so that a record without one passes through the
    // same check below and leaves the identifier unchanged.
    CDbID id = Get_Num_ID();
    if (avec_identifiant)
        id = CDbID::read(stream);
    qint16 type = 0;
    float distance = 0.0f;
    qint16 user = 0;
    qint16 entrante = 0;
    qint16 sortante = 0;
    // The types of these variables set how many bytes are taken, so their order and widths must
    // follow write().
    stream >> type >> distance >> user >> entrante >> sortante;
    Exiger_Flux(stream);
    // A non-finite cut distance would spread into every cut of the corner.
    if (!std::isfinite(distance) || id == CDbID::ID_Inconnu)
        throw t_Exception_IO_Semantique(0);

    // A rank beyond the end of the list gives null just as 0 does: rank 3 in an outline with two
    // seams yields a corner without that seam, not an error.
    t_Couture* couture_entrante = entrante >= 1 ? COU_Avoir_Couture_Selon_Index(gabarit, entrante) : nullptr;
    t_Couture* couture_sortante = sortante >= 1 ? COU_Avoir_Couture_Selon_Index(gabarit, sortante) : nullptr;
    if (avec_identifiant)
        Set_Num_ID(id);
    Type = type;
    Distance_De_Coupe = double(distance);
    Coin_User = user != 0;
    Couture_Entrante = couture_entrante;
    Couture_Sortante = couture_sortante;
}

// Must advance by what read() consumes, or every later record is read out of step. For version 390
// that is 12 bytes; from 391 on the identifier comes before them.
void t_Coin_Couture::skip(QDataStream& stream, int version)
{
    if (version > k_Version_Sans_Identifiant)
        Skip_ID(stream);
    stream.skipRawData(k_Taille_Apres_Identifiant);
}

t_Coin_Couture* COIN_Nouveau_Coin()
{
    return new t_Coin_Couture();
}

// Unlinking reads the corner's own link, so it has to come before the corner is freed.
void COIN_Retirer_Et_Eliminer(Gabarit_Objet* gabarit, t_Coin_Couture** coin)
{
    KIV_ASSERT(coin != nullptr && *coin != nullptr);
    COIN_Retirer_Coin(gabarit, *coin);
    COIN_Detruire_Coin(coin);
}

short COIN_Get_Type(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    return coin->Type;
}

void COIN_Set_Type(t_Coin_Couture* coin, short type)
{
    KIV_ASSERT(coin != nullptr);
    coin->Type = type;
}

double COIN_Get_Distance_De_Coupe(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    return coin->Distance_De_Coupe;
}

void COIN_Set_Distance_De_Coupe(t_Coin_Couture* coin, double distance)
{
    KIV_ASSERT(coin != nullptr);
    coin->Distance_De_Coupe = distance;
}

bool COIN_Get_Est_Coin_User(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    return coin->Coin_User;
}

void COIN_Set_Est_Coin_User(t_Coin_Couture* coin, bool user)
{
    KIV_ASSERT(coin != nullptr);
    coin->Coin_User = user;
}

void COIN_Set_Selection(t_Coin_Couture* coin, bool selection)
{
    KIV_ASSERT(coin != nullptr);
    // Asking to select a corner that is not a user corner clears its selection silently. Taking
    // the user flag away later does not clear it, since COIN_Set_Est_Coin_User leaves the
    // selection as it is.
    coin->Selectionne = coin->Coin_User && selection;
}

t_Couture* COIN_Get_Couture(t_Coin_Couture const* coin, e_Cote_Coin cote)
{
    KIV_ASSERT(coin != nullptr);
    return cote == e_Cote_Coin_Entrant ? coin->Couture_Entrante : coin->Couture_Sortante;
}

// Any side other than 1 writes the outgoing seam. Type and user flag are not recomputed, even when
// the corner loses or gains a seam here.
void COIN_Set_Couture(t_Coin_Couture* coin, short cote, t_Couture* couture)
{
    KIV_ASSERT(coin != nullptr);
    (cote == e_Cote_Coin_Entrant ? coin->Couture_Entrante : coin->Couture_Sortante) = couture;
}

// Leaves the identifier and Coin_Suivant of the target alone, so a listed target keeps its place.
void COIN_Copier_Caracteristiques(t_Coin_Couture* source, t_Coin_Couture* cible)
{
    KIV_ASSERT(source != nullptr && cible != nullptr);
    cible->Type = source->Type;
    cible->Distance_De_Coupe = source->Distance_De_Coupe;
    cible->Selectionne = source->Selectionne;
    cible->Coin_User = source->Coin_User;
}

t_Coin_Couture* COIN_Avoir_Premier_Coin(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Coin;
}

t_Coin_Couture* COIN_Avoir_Coin_Suivant(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    return coin->Coin_Suivant;
}

// Null means either that the corner is the head or that it is not on the list; a caller that must
// tell these apart has to test membership first, as COIN_Retirer_Coin does.
t_Coin_Couture* COIN_Avoir_Coin_Precedent(Gabarit_Objet* gabarit, t_Coin_Couture* coin)
{
    KIV_ASSERT(gabarit != nullptr && coin != nullptr);
    for (t_Coin_Couture* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        if (c->Coin_Suivant == coin)
            return c;
    }
    return nullptr;
}

short COIN_Avoir_Nb_De_Coins(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    short nombre = 0;
    for (t_Coin_Couture const* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant)
        ++nombre;
    return nombre;
}

// Also counts user corners without an outgoing seam, so the result can be larger than the highest
// i that COIN_Avoir_Coin_User_i_Non_Fin_Couture answers.
short COIN_Avoir_Nb_De_Coins_User(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    short nombre = 0;
    for (t_Coin_Couture const* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        if (c->Coin_User)
            ++nombre;
    }
    return nombre;
}

void COIN_Ajouter_Coin_Fin(Gabarit_Objet* gabarit, t_Coin_Couture* coin)
{
    KIV_ASSERT(gabarit != nullptr && coin != nullptr);
    // Appending a listed corner again would ring the list or cut its tail off.
    KIV_ASSERT(!estSurLaListe(gabarit, coin));
    // A corner taken off a list still holds its old link; without this line its former successors
    // would be appended along with it.
    coin->Coin_Suivant = nullptr;
    if (t_Coin_Couture* dernier = COIN_Avoir_Coin_Dernier(gabarit))
        dernier->Coin_Suivant = coin;
    else
        gabarit->Premier_Coin = coin;
}

void COIN_Retirer_Coin(Gabarit_Objet* gabarit, t_Coin_Couture* coin)
{
    KIV_ASSERT(gabarit != nullptr && coin != nullptr);
    // Unlinking a stranger would hand the head its successor and lose the list.
    KIV_ASSERT(estSurLaListe(gabarit, coin));
    if (t_Coin_Couture* precedent = COIN_Avoir_Coin_Precedent(gabarit, coin))
        precedent->Coin_Suivant = coin->Coin_Suivant;
    else
        gabarit->Premier_Coin = coin->Coin_Suivant;
}

// For user corners A (no outgoing seam), B and C (both with one), 1 gives B, 2 gives C and 3 gives
// null.
t_Coin_Couture* COIN_Avoir_Coin_User_i_Non_Fin_Couture(Gabarit_Objet* gabarit, short i)
{
    KIV_ASSERT(gabarit != nullptr);
    if (i <= 0)
        KIV_FAIL("Unexpected error.");
    short compte = 0;
    for (t_Coin_Couture* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        // The count goes up only when the first two tests pass, so the increment must stay last in
        // the condition.
        if (c->Coin_User && c->Couture_Sortante != nullptr && ++compte == i)
            return c;
    }
    return nullptr;
}

bool COIN_Est_Fin_De_Couture(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    return coin->Couture_Entrante == nullptr || coin->Couture_Sortante == nullptr;
}

// With neither seam set the result is true and the seam null, so a caller must test the pointer
// before using it.
bool COIN_Est_Fin_De_Quelle_Couture(t_Coin_Couture const& coin, t_Couture** couture)
{
    KIV_ASSERT(couture != nullptr);
    if (coin.Couture_Entrante != nullptr && coin.Couture_Sortante != nullptr) {
        *couture = nullptr;
        return false;
    }
    *couture = coin.Couture_Entrante != nullptr ? coin.Couture_Entrante : coin.Couture_Sortante;
    return true;
}

// The incoming seam is asked first, the outgoing one only in its absence. At least one must be
// set: with neither, the null seam fails the assertion in COU_Get_Vecteur.
t_Point_KIV* COIN_Avoir_Vecteur(t_Coin_Couture const* coin, e_Position_Couture position)
{
    KIV_ASSERT(coin != nullptr);
    if (coin->Couture_Entrante != nullptr)
        return COU_Get_Vecteur(coin->Couture_Entrante, COIN_Avoir_Cote_Couture(e_Cote_Coin_Entrant), position);
    return COU_Get_Vecteur(coin->Couture_Sortante, COIN_Avoir_Cote_Couture(e_Cote_Coin_Sortant), position);
}

// Matches by address and returns the first corner found. Each corner is judged by the one seam
// that COIN_Avoir_Vecteur picks, so each listed corner up to the match needs a seam.
bool COIN_Est_Vecteur_Frontiere(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Coin_Couture** coin)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(vecteur != nullptr);
    KIV_ASSERT(coin != nullptr);
    for (t_Coin_Couture* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        if (COIN_Avoir_Vecteur(c, e_Position_Couture_Frontiere) == vecteur) {
            *coin = c;
            return true;
        }
    }
    *coin = nullptr;
    return false;
}

t_Coin_Couture* COIN_Avoir_Coin_Selon_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                              e_Cote_Couture cote)
{
    KIV_ASSERT(gabarit != nullptr);
    // A null seam would match the first corner that lacks a seam on this side.
    KIV_ASSERT(couture != nullptr);
    e_Cote_Coin const cote_coin = COIN_Avoir_Cote_Coin(cote);
    for (t_Coin_Couture* c = gabarit->Premier_Coin; c != nullptr; c = c->Coin_Suivant) {
        if (COIN_Get_Couture(c, cote_coin) == couture)
            return c;
    }
    return nullptr;
}

// Matches seams by identifier where the copy constructor goes by rank, so the two outlines may
// list their seams in different orders. The corner where the incoming seam arrives wins; the
// outgoing seam is tried only when that gives nothing.
t_Coin_Couture* COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(Gabarit_Objet* cible, Gabarit_Objet* source,
                                                             t_Coin_Couture* coin)
{
    KIV_ASSERT(cible != nullptr);
    KIV_ASSERT(source != nullptr);
    KIV_ASSERT(coin != nullptr);
    t_Couture* entrante = nullptr;
    t_Couture* sortante = nullptr;
    if (coin->Couture_Entrante != nullptr)
        t_Cherche_Objet_KIV::Objet_Selon_ID(cible, coin->Couture_Entrante->Get_Num_ID(), &entrante);
    if (coin->Couture_Sortante != nullptr)
        t_Cherche_Objet_KIV::Objet_Selon_ID(cible, coin->Couture_Sortante->Get_Num_ID(), &sortante);
    t_Coin_Couture* trouve = nullptr;
    if (entrante != nullptr)
        trouve = COIN_Avoir_Coin_Selon_Couture(cible, entrante, e_Cote_Couture_Arrivee);
    if (trouve == nullptr && sortante != nullptr)
        trouve = COIN_Avoir_Coin_Selon_Couture(cible, sortante, e_Cote_Couture_Depart);
    return trouve;
}

namespace {

// Both seams at the corner take the vector at one position, each on its side.
void ajusterVecteur(t_Coin_Couture* coin, e_Position_Couture position, t_Point_KIV* vecteur)
{
    KIV_ASSERT(coin != nullptr);
    // An end of seam has one side empty, and that side is passed over. The incoming seam is
    // changed at its arrival end, the outgoing one at its departure end.
    for (e_Cote_Coin cote = e_Cote_Coin_Entrant; cote < e_Cote_Coin_Fin; cote++) {
        if (t_Couture* couture = COIN_Get_Couture(coin, cote))
            COU_Set_Vecteur(couture, COIN_Avoir_Cote_Couture(cote), position, vecteur);
    }
}

} // namespace

// Needs a non-null vector when the corner has a seam, and moves the end of the seam's inner curve
// too, where there is one.
void COIN_Ajuster_Vecteur_Interne(t_Coin_Couture* coin, t_Point_KIV* vecteur)
{
    ajusterVecteur(coin, e_Position_Couture_Interne, vecteur);
}

// Replaces only the boundary pointers of the seams; their sewing segments keep their ends.
void COIN_Ajuster_Vecteur_Frontiere(t_Coin_Couture* coin, t_Point_KIV* vecteur)
{
    ajusterVecteur(coin, e_Position_Couture_Frontiere, vecteur);
}

// Exchanges the corner's own two pointers and leaves the ends of the seams themselves untouched.
// Applied twice, it restores the corner.
void COIN_Inverser_Apres_Symetrie(t_Coin_Couture* coin)
{
    KIV_ASSERT(coin != nullptr);
    std::swap(coin->Couture_Entrante, coin->Couture_Sortante);
    // The "else" keeps a type from being swapped back at once: 2 becomes 3 and must not then meet
    // the second test. No type is in both pairs, so a later pass does not undo an earlier one.
    for (std::size_t k = 0; k < std::size(k_Type_Miroir_A); ++k) {
        if (coin->Type == k_Type_Miroir_A[k])
            coin->Type = k_Type_Miroir_B[k];
        else if (coin->Type == k_Type_Miroir_B[k])
            coin->Type = k_Type_Miroir_A[k];
    }
}
