/*
 * Reorders a link list in place so that links meeting end to end follow one another, and prepares
 * such lists by turning contour ends into internal points or by dropping seam lines. The
 * reordering works on a duplicate: links without a neighbour are split off first, the rest grows
 * into chains by the smallest turn, and the chains are then strung together by distance. The
 * caller's list is written only once the chains are found to hold as many links as it does.
 */
#include "Laybook/marker/links/Liens_Continus.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_p.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace KivSystem {

namespace {

const short k_Liste_Manquante = 3000;
const short k_Liens_Perdus = 3041;
using LiensMarker::k_Tol_Contact;
// Both limits are the starting best of a search that accepts only smaller values, so a chain
// exactly 5000 away is not picked, nor is a link whose turn comes to 360 degrees.
const double k_Distance_Max_Enchainement = 5000.0;
const double k_Virage_Max = 360.0;
const double k_Degres_Par_Radian = 180.0 / M_PI;

// Holds bare pointers: reordering the list moves no link, and the chains have to be freed by its
// owner, t_Ramasse during a run.
typedef QList<CDbLiensObjectTable*> t_Sous_Listes;

// The chains and the working copy die with the run, whatever ends it.
struct t_Ramasse
{
    // Also right when no duplicate was made, since deleting null does nothing. On success the
    // links have already been copied by value into the caller's list.
    ~t_Ramasse()
    {
        qDeleteAll(Chaines);
        delete Copie;
    }
    t_Sous_Listes Chaines;
    CDbLiensObjectTable* Copie = nullptr;
};

// A is the first end and B the second; a chain is travelled from A to B of each link.
struct t_Extremites
{
    t_Point2D A;
    t_Point2D B;
};

t_Extremites Extremites(CDbLienObject const& link, t_Acces_Liste_Vecteurs const& contour,
                        t_Acces_Liste_Vecteurs const& internal)
{
    return {Position_Extremite_Lien(link, true, contour, internal),
            Position_Extremite_Lien(link, false, contour, internal)};
}

// The isolation test, the search for a start and the search for a continuation share this
// tolerance, so they agree on what a neighbour is.
bool Touche(t_Point2D const& p, t_Point2D const& q)
{
    return p.equal(q, k_Tol_Contact);
}

// Whether the point touches an end of any link of the list but the one at `except` (0-based).
bool Touche_Autre_Lien(t_Point2D const& p, CDbLiensObjectTable const& list, short except,
                       t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal)
{
    // Only links still in the list are scanned: one that has moved to a chain no longer counts as
    // a neighbour. Skipping `except` keeps a link from meeting its own end.
    for (short j = 0; j < list.Get_Nb_Liens(); ++j) {
        if (j == except)
            continue;
        t_Extremites const e = Extremites(list[j], contour, internal);
        if (Touche(p, e.A) || Touche(p, e.B))
            return true;
    }
    return false;
}

// A new chain holding one link, appended to the chains; false when a list operation refused.
bool Nouvelle_Chaine(t_Sous_Listes& chains, CDbLienObject const& first, short* code)
{
    CDbLiensObjectTable* chain = Nouvelle_Liste_De_Liens();
    // Appended before the link is added, so that a chain whose first add is refused still has an
    // owner to free it.
    chains.append(chain);
    Ajoute_Sur_Liste_De_Liens(chain, first, code);
    return *code == 0;
}

// Moves the link at the 1-based position from the list to the end of the chain.
bool Transferer(CDbLiensObjectTable* list, short position, CDbLiensObjectTable* chain, short* code)
{
    // A copy, because the removal changes what this position holds. When a step fails the caller
    // gives up the whole run, and the original list is still untouched.
    CDbLienObject const link = (*list)[static_cast<short>(position - 1)];
    Retirer_De_Liste_De_Liens(list, position, code);
    if (*code != 0)
        return false;
    Ajoute_Sur_Liste_De_Liens(chain, link, code);
    return *code == 0;
}

// Links that touch no other link become chains of their own, in the order found.
bool Extraire_Liens_Isoles(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                           CDbLiensObjectTable* list, t_Sous_Listes& chains, short* code)
{
    bool retire = true;
    while (retire) {
        retire = false;
        for (short i = 0; i < list->Get_Nb_Liens(); ++i) {
            t_Extremites const e = Extremites((*list)[i], contour, internal);
            // One touching end is enough to stay: of A-B, B-C and X-Y only X-Y leaves. Each
            // removal shifts the later links down by one, hence the new scan from the start.
            if (Touche_Autre_Lien(e.A, *list, i, contour, internal)
                || Touche_Autre_Lien(e.B, *list, i, contour, internal))
                continue;
            CDbLienObject const link = (*list)[i];
            Retirer_De_Liste_De_Liens(list, static_cast<short>(i + 1), code);
            if (*code != 0 || !Nouvelle_Chaine(chains, link, code))
                return false;
            retire = true;
            break;
        }
    }
    return true;
}

// The 1-based position of the first link with a free end, turned so that the free end
// comes first; 1 when every end is shared (closed loops).
short Choisir_Depart(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                     CDbLiensObjectTable* list)
{
    // A chain grows only at its tail, so it has to begin at a free end. With A-B, B-C and C-D,
    // starting at B-C would reach D and leave A-B behind as a second chain.
    for (short i = 0; i < list->Get_Nb_Liens(); ++i) {
        t_Extremites const e = Extremites((*list)[i], contour, internal);
        if (!Touche_Autre_Lien(e.A, *list, i, contour, internal))
            return static_cast<short>(i + 1);
        if (!Touche_Autre_Lien(e.B, *list, i, contour, internal)) {
            (*list)[i].Echanger_V1_V2();
            return static_cast<short>(i + 1);
        }
    }
    // The caller asks only while the list holds a link, so position 1 exists. In a loop such as
    // A-B, B-C, C-A the first link leads round as well as another.
    return 1;
}

// The straightest continuation of the chain's last link, 0 when none. Every link met
// by its second end is turned on the way, chosen or not.
short Choisir_Suivant(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                      CDbLiensObjectTable* list, CDbLienObject const& last)
{
    t_Extremites const courant = Extremites(last, contour, internal);
    double meilleur = k_Virage_Max;
    short choisi = 0;
    for (short i = 0; i < list->Get_Nb_Liens(); ++i) {
        t_Extremites e = Extremites((*list)[i], contour, internal);
        bool const par_a = Touche(e.A, courant.B);
        bool const par_b = Touche(e.B, courant.B);
        if (!par_a && !par_b)
            continue;
        // The local ends are swapped along with the stored ones, so that the turn below is
        // measured in the direction of travel. A link touching with both ends is turned too.
        if (par_b) {
            (*list)[i].Echanger_V1_V2();
            std::swap(e.A, e.B);
        }
        // The sign is dropped, so left and right turns weigh the same. At a junction offering
        // turns of 90 and 10 degrees the second wins; on a tie the earlier link stays, because the
        // comparison is strict.
        double const virage = std::fabs(Angle_Vect_Mk(courant.A, courant.B, e.A, e.B)) * k_Degres_Par_Radian;
        if (virage < meilleur) {
            meilleur = virage;
            choisi = static_cast<short>(i + 1);
        }
    }
    return choisi;
}

// Empties the list into chains of links that meet end to end. On a code the chains
// made so far stay in `chains`.
void Construire_Liste_De_Liens_Continus(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                        short* code, CDbLiensObjectTable* list, t_Sous_Listes& chains)
{
    *code = 0;
    chains.clear();
    if (!Extraire_Liens_Isoles(contour, internal, list, chains, code))
        return;
    // Each round takes at least one link out, so the loop ends. Where a line forks, the branch not
    // followed stays in the list and is picked up by a later round.
    while (list->Get_Nb_Liens() > 0) {
        short const depart = Choisir_Depart(contour, internal, list);
        CDbLienObject const first = (*list)[static_cast<short>(depart - 1)];
        Retirer_De_Liste_De_Liens(list, depart, code);
        if (*code != 0 || !Nouvelle_Chaine(chains, first, code))
            return;
        CDbLiensObjectTable* chain = chains.last();
        for (;;) {
            CDbLienObject const last = (*chain)[static_cast<short>(chain->Get_Nb_Liens() - 1)];
            short const suivant = Choisir_Suivant(contour, internal, list, last);
            if (suivant == 0)
                break;
            if (!Transferer(list, suivant, chain, code))
                return;
        }
    }
}

void Inverser_Chaine(CDbLiensObjectTable* chain)
{
    // Order and ends must both be reversed for the links to keep meeting: A-B, B-C becomes C-B,
    // B-A.
    QVector<CDbLienObject>& links = chain->getLienObjectTable();
    std::reverse(links.begin(), links.end());
    for (CDbLienObject& link : links)
        link.Echanger_V1_V2();
}

// Each chain is followed by the nearest of the later ones, turned round when its end
// lies nearer than its start. With none within reach the next chain stays as it is.
void Rearranger_Sous_Listes_De_Liens(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                     t_Sous_Listes& chains)
{
    // Chains up to s are settled and only later ones compete. Each chain was created with a link
    // in it, so its first and last links can be read without a count check.
    for (int s = 0; s + 1 < chains.size(); ++s) {
        CDbLiensObjectTable const& courante = *chains[s];
        t_Point2D const fin = Position_Extremite_Lien(courante[static_cast<short>(courante.Get_Nb_Liens() - 1)], false,
                                                      contour, internal);
        double meilleur = k_Distance_Max_Enchainement;
        int choisi = -1;
        bool inverser = false;
        for (int t = s + 1; t < chains.size(); ++t) {
            CDbLiensObjectTable const& autre = *chains[t];
            double const debut_autre
                = t_Point2D::Distance(fin, Position_Extremite_Lien(autre[0], true, contour, internal));
            double const fin_autre = t_Point2D::Distance(
                fin,
                Position_Extremite_Lien(autre[static_cast<short>(autre.Get_Nb_Liens() - 1)], false, contour, internal));
            // With the start of a later chain 10 away and its end 3 away, the chain competes with
            // 3 and would be turned. Equal distances leave its direction alone.
            double const proche = std::min(debut_autre, fin_autre);
            if (proche < meilleur) {
                meilleur = proche;
                choisi = t;
                inverser = fin_autre < debut_autre;
            }
        }
        if (choisi < 0)
            continue;
        // The displaced chain takes the slot of the chosen one, so none is lost. The turning comes
        // after the swap because it addresses the chain by its new place, whose end the next round
        // measures from.
        chains.swapItemsAt(choisi, s + 1);
        if (inverser)
            Inverser_Chaine(chains[s + 1]);
    }
}

} // namespace

// With fewer than two links the list stays as it is and the code is 0. Whenever a code is
// returned, the list still has its old content and order.
void Optimiser_Liste_De_Liens(CDbVecteursObjectTable* contour, CDbVecteursObjectTable* internal,
                              CDbLiensObjectTable* links, short* code)
{
    *code = 0;
    if (contour == nullptr || internal == nullptr || links == nullptr) {
        *code = k_Liste_Manquante;
        return;
    }
    short const count = links->Get_Nb_Liens();
    if (count <= 1)
        return;
    t_Ramasse run;
    if (Dupliquer_Liste_De_Liens(links, &run.Copie, code))
        return;
    Construire_Liste_De_Liens_Continus(contour, internal, code, run.Copie, run.Chaines);
    if (*code != 0)
        return;
    Rearranger_Sous_Listes_De_Liens(contour, internal, run.Chaines);
    int total = 0;
    for (CDbLiensObjectTable const* chain : run.Chaines)
        total += chain->Get_Nb_Liens();
    // Guards the copy back: fewer links in the chains would leave old entries standing beside
    // their moved copies, and more would write past the end of the list.
    if (run.Copie->Get_Nb_Liens() != 0 || total != count) {
        *code = k_Liens_Perdus;
        return;
    }
    short position = 0;
    for (CDbLiensObjectTable const* chain : run.Chaines) {
        for (CDbLienObject const& link : chain->getLienObjectTable())
            (*links)[position++] = link;
    }
}

bool Pretraite_Liens(t_Acces_Liste_Vecteurs const& contour, CDbVecteursObjectTable* internal,
                     CDbLiensObjectTable* links, short* code, CDbVecteursObjectTable** newInternal,
                     CDbLiensObjectTable** newLinks)
{
    KIV_ASSERT(newInternal != nullptr && newLinks != nullptr);
    *newInternal = nullptr;
    *newLinks = nullptr;
    *code = 0;
    // A false result has two meanings, told apart by the code: 0 when no link has a contour end,
    // nonzero when the links could not be duplicated. Both out pointers are then null.
    if (links == nullptr || links->Get_Nb_Liens() == 0)
        return false;

    // Each contour point used as an end gets one new internal point, numbered after
    // the internal points in the order its first use is met.
    short const nb_internes = internal != nullptr ? internal->Get_Nb_Points() : 0;
    short const nb_contour = contour.Get_Table() != nullptr ? contour.Get_Nb_Elements() : 0;
    // Numbers are 1-based, so 0 marks a contour point not yet used.
    QVector<short> numeros(nb_contour, 0);
    short prochain = nb_internes;
    auto numeroter = [&](bool on_contour, short index) {
        if (!on_contour)
            return;
        // With 4 internal points, contour ends 7, 2 and 7 get the numbers 5, 6 and 5. On a contour
        // of 10 points, index 11 shares the number of index 1.
        short& numero = numeros[Index_Circulaire_Lien(index, nb_contour)];
        if (numero == 0)
            numero = ++prochain;
    };
    for (CDbLienObject const& link : links->getLienObjectTable()) {
        numeroter(link.V1_Sur_Contour, link.Index_V1);
        numeroter(link.V2_Sur_Contour, link.Index_V2);
    }
    if (prochain == nb_internes)
        return false;

    CDbLiensObjectTable* liens = nullptr;
    if (Dupliquer_Liste_De_Liens(links, &liens, code))
        return false;
    CDbVecteursObjectTable* points = nullptr;
    if (internal != nullptr)
        Dupliquer_Liste_Vect(internal, &points);
    else
        points = Nouvelle_Liste_De_N_Vecteurs(0);
    // All new slots exist before the links are rewritten, so each number can be used as a position
    // straight away.
    for (short k = nb_internes; k < prochain; ++k)
        points->push_back(CDbMarkPointObject());

    auto rendre_interne = [&](bool& on_contour, short& index) {
        if (!on_contour)
            return;
        // The old index is resolved before it is overwritten, since it means a contour position
        // only until then. A point shared by several ends is copied into the same slot again.
        short const source = Index_Circulaire_Lien(index, nb_contour);
        short const numero = numeros[source];
        // Its own punch record: the new list is freed apart from the contour.
        (*points)[static_cast<short>(numero - 1)].Deep_Copy(contour.Get_Element_Ref(source));
        index = numero;
        on_contour = false;
    };
    for (CDbLienObject& link : liens->getLienObjectTable()) {
        rendre_interne(link.V1_Sur_Contour, link.Index_V1);
        rendre_interne(link.V2_Sur_Contour, link.Index_V2);
    }
    *newInternal = points;
    *newLinks = liens;
    return true;
}

void Eliminer_Liens_Coutures_Dans_Liste_Liens(CDbLiensObjectTable* links)
{
    if (links == nullptr)
        return;
    QVector<short> positions;
    for (short i = 0; i < links->Get_Nb_Liens(); ++i) {
        if (static_cast<short>((*links)[i].Sorte) == 1)
            positions.append(static_cast<short>(i + 1));
    }
    // Removing from the back keeps the remaining positions valid: with seams at 2 and 5, taking
    // out 5 leaves 2 naming the same link, whereas the other order would shift 5 to 4.
    std::sort(positions.begin(), positions.end(), std::greater<short>());
    for (short position : positions) {
        short code = 0;
        Retirer_De_Liste_De_Liens(links, position, &code);
        if (code != 0)
            KIV_THROW(FatalError(QCoreApplication::translate(
                "QCoreApplication", "Unexpected error:fail to remove the link from the list.")));
    }
}

} // namespace KivSystem
