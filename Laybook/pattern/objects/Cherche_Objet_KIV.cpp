/*
 * Finds the objects of a pattern by identifier, with linear walks over a plan, a group or an
 * outline. The simple overloads check their arguments, clear the output and let premierSelonID
 * compare identifiers; the group overloads for things held by outlines go through
 * dansChaqueGabarit, which calls the outline overload of the same kind and also reports the
 * outline. Points and curves can sit in several places, so their group searches try these in a
 * fixed order. The t_Objet_KIV overload chains the searches of every kind and keeps the first
 * answer. Results are pointers to the held objects, not copies.
 */
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>

// The checks stay in each overload, so that a failed one names the overload.

namespace {

// The first element of a walk that bears the identifier.
template <class Iter, class Proprietaire, class T>
bool premierSelonID(Proprietaire const* proprietaire, CDbID id, T** sortie)
{
    // The iterator type is named by the caller, while owner and element types are deduced. When
    // two elements bear the same identifier, the first in the iterator's order is returned. The
    // output is written only on a hit, so callers must clear it beforehand, and the iterator must
    // deliver a non-null element whenever Suivant answers true.
    Iter iter(proprietaire);
    T* element = nullptr;
    while (iter.Suivant(element)) {
        if (element->Get_Num_ID() == id) {
            *sortie = element;
            return true;
        }
    }
    return false;
}

// For each outline of the group in order, the outline search of the same kind; the
// outline that answered is reported with the element.
template <class T>
bool dansChaqueGabarit(Groupe_Objet const* groupe, CDbID id, T** sortie, Gabarit_Objet** gabarit)
{
    // The type of the output selects the outline overload, so a kind searched this way needs its
    // own Objet_Selon_ID taking an outline, an identifier and an output. That overload clears the
    // output again for each outline, which leaves it null after a complete miss; the outline
    // pointer is written only on a hit.
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* courant = nullptr;
    while (iter.Suivant(courant)) {
        if (t_Cherche_Objet_KIV::Objet_Selon_ID(courant, id, sortie)) {
            *gabarit = courant;
            return true;
        }
    }
    return false;
}

// Accepts a null point, which lets callers pass optional points such as a text centre or a control
// point without testing them first.
bool porte(t_Point_KIV const* point, CDbID id)
{
    return point != nullptr && point->Get_Num_ID() == id;
}

} // namespace

bool t_Cherche_Objet_KIV::Objet_Selon_ID(CDbPlan const* plan, CDbID id, Groupe_Objet** groupe)
{
    KIV_ASSERT(plan != nullptr);
    KIV_ASSERT(groupe != nullptr);
    *groupe = nullptr;
    // premierSelonID hands its iterator nothing but the owner; this walk also needs a mode, so the
    // loop is written out here.
    t_Iter_Groupe iter(plan, e_Iter_Tous_Groupes);
    Groupe_Objet* courant = nullptr;
    while (iter.Suivant(courant)) {
        if (courant->Get_Num_ID() == id) {
            *groupe = courant;
            return true;
        }
    }
    return false;
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *gabarit = nullptr;
    return premierSelonID<t_Iter_Gabarit>(groupe, id, gabarit);
}

// Covers only the points that t_Iter_Vecteur walks in the group, not those on outlines, links or
// texts. The group-wide point search runs it as its first step.
bool t_Cherche_Objet_KIV::Vecteur_Groupe_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(point != nullptr);
    *point = nullptr;
    return premierSelonID<t_Iter_Vecteur>(groupe, id, point);
}

// Compares the link's own identifier. To find a link through the identifier of its curve, use the
// overload that returns curve, outline and link.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Lien_Objet** lien)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(lien != nullptr);
    *lien = nullptr;
    return premierSelonID<t_Iter_Lien>(groupe, id, lien);
}

// These darts are walked from the group itself, so no outline is reported, unlike t_Pince_Contour,
// which is searched outline by outline.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pince_Interne** pince)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(pince != nullptr);
    *pince = nullptr;
    return premierSelonID<t_Iter_Pince_Interne>(groupe, id, pince);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Texte_KIV** texte)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(texte != nullptr);
    *texte = nullptr;
    // Texts are found by their centre point; the unknown identifier names none.
    if (id == CDbID::ID_Inconnu)
        KIV_FAIL("Unexpected error.");
    // The list may hold null entries and texts without a centre point; both are passed over.
    for (t_Texte_KIV* courant : groupe->Textes) {
        if (courant != nullptr && porte(courant->center(), id)) {
            *texte = courant;
            return true;
        }
    }
    return false;
}

// This overload and those for t_Couture, t_Coin_Couture, t_Pince_Contour, t_Pli and t_Shirring are
// the ones dansChaqueGabarit relies on. They look in a single outline and leave the output null on
// a miss.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, Courbe_Objet** courbe)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(courbe != nullptr);
    *courbe = nullptr;
    return premierSelonID<t_Iter_Courbe>(gabarit, id, courbe);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Couture** couture)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(couture != nullptr);
    *couture = nullptr;
    return premierSelonID<t_Iter_Couture>(gabarit, id, couture);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Coin_Couture** coin)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(coin != nullptr);
    *coin = nullptr;
    return premierSelonID<t_Iter_Coin_Couture>(gabarit, id, coin);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Pince_Contour** pince)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(pince != nullptr);
    *pince = nullptr;
    return premierSelonID<t_Iter_Pince_Contour>(gabarit, id, pince);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Pli** pli)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(pli != nullptr);
    *pli = nullptr;
    return premierSelonID<t_Iter_Pli>(gabarit, id, pli);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Shirring** shirring)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(shirring != nullptr);
    *shirring = nullptr;
    return premierSelonID<t_Iter_Shirring>(gabarit, id, shirring);
}

// Works in two modes. Without a list it stops at the first bearer and returns it through the
// point; with a list it walks to the end, appends each bearer and leaves the point null. If three
// points bear the identifier, a caller with an empty list gets three entries, a null point and
// true.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Point_KIV** point,
                                         QList<t_Point_KIV*>* liste)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(point != nullptr);
    *point = nullptr;
    t_Iter_Vecteur_Gabarit iter;
    iter.Debut(gabarit, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    t_Point_KIV* courant = nullptr;
    while (iter.Suivant(courant)) {
        if (courant->Get_Num_ID() != id)
            continue;
        if (liste == nullptr) {
            *point = courant;
            return true;
        }
        // No return here, as further points of the same outline may bear the identifier too.
        liste->append(courant);
    }
    // What the caller put in the list before counts as well.
    return liste != nullptr && !liste->isEmpty();
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const* gabarit, CDbID id, t_Point_KIV** point)
{
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(point != nullptr);
    // The null list selects the mode that stops at the first bearer; the forwarded call clears the
    // output.
    return Objet_Selon_ID(gabarit, id, point, nullptr);
}

// The two owner outputs tell where the curve was found: an outline and no link for a curve of an
// outline, a link and no outline for a curve reached through a link. Outlines come first, so they
// win if both places hold the identifier.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, Courbe_Objet** courbe,
                                         Gabarit_Objet** gabarit, Lien_Objet** lien)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(courbe != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    KIV_ASSERT(lien != nullptr);
    *courbe = nullptr;
    *gabarit = nullptr;
    *lien = nullptr;
    if (dansChaqueGabarit(groupe, id, courbe, gabarit))
        return true;
    t_Iter_Lien iter(groupe);
    Lien_Objet* courant = nullptr;
    while (iter.Suivant(courant)) {
        // A link can be without a curve, hence the null test. The identifier compared is the
        // curve's, not the link's.
        Courbe_Objet* const sienne = L_Get_Courbe_Lien(courant);
        if (sienne != nullptr && sienne->Get_Num_ID() == id) {
            *courbe = sienne;
            *lien = courant;
            return true;
        }
    }
    return false;
}

// On success both outputs are set; after a miss both are null, since the helper writes the outline
// only together with a hit.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Couture** couture,
                                         Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(couture != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *couture = nullptr;
    *gabarit = nullptr;
    return dansChaqueGabarit(groupe, id, couture, gabarit);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Coin_Couture** coin,
                                         Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(coin != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *coin = nullptr;
    *gabarit = nullptr;
    return dansChaqueGabarit(groupe, id, coin, gabarit);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pince_Contour** pince,
                                         Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(pince != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *pince = nullptr;
    *gabarit = nullptr;
    // The dart's type selects the outline overload inside the helper; inner darts are never
    // reached from here.
    return dansChaqueGabarit(groupe, id, pince, gabarit);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Pli** pli, Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(pli != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *pli = nullptr;
    *gabarit = nullptr;
    return dansChaqueGabarit(groupe, id, pli, gabarit);
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Shirring** shirring,
                                         Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(shirring != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *shirring = nullptr;
    *gabarit = nullptr;
    return dansChaqueGabarit(groupe, id, shirring, gabarit);
}

// Tries four places in turn: the group's own points, the outlines, the curves of the links, then
// text centres and the grain-line centre. The outline output is set only when the second place
// answers, so a point found with a null outline comes from one of the others.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point,
                                         QList<t_Point_KIV*>* liste, Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    *point = nullptr;
    *gabarit = nullptr;

    // Each step runs only while no earlier one found anything. The free points, the
    // text centres and the grain-line centre answer through the point even when a list
    // is given, and add nothing to it.
    bool trouve = Vecteur_Groupe_Selon_ID(groupe, id, point);

    if (!trouve) {
        t_Iter_Gabarit iter(groupe);
        Gabarit_Objet* courant = nullptr;
        // Stops at the first outline that answers, even with a list, so the entries gathered here
        // belong to the single outline reported. With an empty list and two bearers on the second
        // outline, the first outline answers false, the second appends both and becomes the
        // outline returned.
        while (!trouve && iter.Suivant(courant)) {
            if (Objet_Selon_ID(courant, id, point, liste)) {
                *gabarit = courant;
                trouve = true;
            }
        }
    }

    if (!trouve) {
        t_Iter_Lien iter(groupe);
        Lien_Objet* lien = nullptr;
        // The point test ends the walk over links after a hit without a list, because the break
        // below leaves only the inner loop. With a list the point stays null, so the curves of all
        // links are searched.
        while (*point == nullptr && iter.Suivant(lien)) {
            Courbe_Objet const* courbe = L_Get_Courbe_Lien(lien);
            if (courbe == nullptr)
                continue;
            // The control point is tested first and the iterator then supplies the internal
            // points, which is why the loop tests before it advances. The control point may be
            // null; porte answers false for it.
            t_Point_KIV* candidat = courbe->Vecteur_Ctl;
            t_Iter_Courbe_Points points(*courbe, e_Points_Internes, e_Sens_Direct, nullptr);
            do {
                // In a do-while, continue jumps to the condition, so Suivant still moves on to the
                // next point.
                if (!porte(candidat, id))
                    continue;
                if (liste == nullptr) {
                    *point = candidat;
                    break;
                }
                liste->append(candidat);
                trouve = true;
            } while (points.Suivant(candidat));
        }
        // Without a list a hit shows only in the point, so it is folded into the flag here;
        // otherwise the last step would run and could replace it.
        trouve = trouve || *point != nullptr;
    }

    if (!trouve) {
        // A null text or a missing centre is skipped. The loop compares directly instead of
        // calling the text overload, which raises for ID_Inconnu.
        for (t_Texte_KIV* texte : groupe->Textes) {
            if (texte != nullptr && porte(texte->center(), id)) {
                *point = texte->center();
                break;
            }
        }
        // Runs only if no text centre matched. Piece_Info is read without a null test, so a group
        // with Est_Piece set must have it.
        if (*point == nullptr && groupe->Est_Piece && porte(groupe->Piece_Info->Vecteur_Centre_Droit_Fil, id))
            *point = groupe->Piece_Info->Vecteur_Centre_Droit_Fil;
    }

    return liste != nullptr ? !liste->isEmpty() : *point != nullptr;
}

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Point_KIV** point,
                                         Gabarit_Objet** gabarit)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    return Objet_Selon_ID(groupe, id, point, nullptr, gabarit);
}

// Answers with whatever object of the group bears the identifier, the group itself included. The
// order of the searches matters only when several kinds share an identifier: the earliest one
// wins.
bool t_Cherche_Objet_KIV::Objet_Selon_ID(Groupe_Objet const* groupe, CDbID id, t_Objet_KIV** objet)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(objet != nullptr);
    *objet = nullptr;

    // The searches below hand out what the group holds, not a copy: the const of the
    // owner only says that searching changes nothing.
    if (groupe->Get_Num_ID() == id) {
        *objet = const_cast<Groupe_Objet*>(groupe);
        return true;
    }

    // Each kind in turn; the first that answers gives the object. The output is read
    // through its address, after the search that fills it has run.
    auto trouve = [objet](bool present, auto* const* element) {
        // The assignment converts each kind's pointer to the common t_Objet_KIV base, so one
        // generic lambda serves them all. On a miss the result stays null.
        if (present)
            *objet = *element;
        return present;
    };
    // The outline and the link serve twice: as results of their own searches and as by-products of
    // later ones, which clear and refill them. That is harmless, because a hit has already been
    // copied to the result and has ended the chain.
    Gabarit_Objet* gabarit = nullptr;
    t_Point_KIV* point = nullptr;
    Lien_Objet* lien = nullptr;
    Courbe_Objet* courbe = nullptr;
    t_Pince_Contour* pince_contour = nullptr;
    t_Pince_Interne* pince_interne = nullptr;
    t_Pli* pli = nullptr;
    t_Shirring* shirring = nullptr;
    t_Coin_Couture* coin = nullptr;
    t_Couture* couture = nullptr;
    // The || operators stop at the first hit. For a pleat's identifier, the outline, point, link,
    // curve, contour dart and inner dart searches fail, the seventh answers, and shirrings,
    // corners and seams are not searched.
    if (trouve(Objet_Selon_ID(groupe, id, &gabarit), &gabarit)
        || trouve(Objet_Selon_ID(groupe, id, &point, &gabarit), &point)
        || trouve(Objet_Selon_ID(groupe, id, &lien), &lien)
        || trouve(Objet_Selon_ID(groupe, id, &courbe, &gabarit, &lien), &courbe)
        || trouve(Objet_Selon_ID(groupe, id, &pince_contour, &gabarit), &pince_contour)
        || trouve(Objet_Selon_ID(groupe, id, &pince_interne), &pince_interne)
        || trouve(Objet_Selon_ID(groupe, id, &pli, &gabarit), &pli)
        || trouve(Objet_Selon_ID(groupe, id, &shirring, &gabarit), &shirring)
        || trouve(Objet_Selon_ID(groupe, id, &coin, &gabarit), &coin)
        || trouve(Objet_Selon_ID(groupe, id, &couture, &gabarit), &couture))
        return true;

    // The grain-line centre of any group that holds piece information, piece or not.
    if (groupe->Piece_Info != nullptr && porte(groupe->Piece_Info->Vecteur_Centre_Droit_Fil, id)) {
        *objet = groupe->Piece_Info->Vecteur_Centre_Droit_Fil;
        // Reached only when Est_Piece is false, since the point search above already tests this
        // centre for a piece.
        return true;
    }

    // A text answers with its centre point.
    t_Texte_KIV* texte = nullptr;
    // The text overload raises for ID_Inconnu, so asking for that identifier ends in an error, not
    // in false, when nothing earlier bears it.
    if (Objet_Selon_ID(groupe, id, &texte)) {
        *objet = texte->center();
        return true;
    }
    return false;
}
