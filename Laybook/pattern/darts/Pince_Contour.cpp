/*
 * Manages the life, vectors, reference copies, outline list and stored record of a contour dart.
 * Apex, folds and punches are held by the dart and the base and cap vectors by its cap, so access
 * by code goes through emplacement, which hides the split. Constructors build the cap first, then
 * look up vectors, and link the dart into its outline last. The record code reads and checks a
 * whole record before it assigns any field. Removal from the outline's list has to come before
 * destruction, because the list links darts by raw pointers.
 */
#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QDataStream>

#include <initializer_list>
#include <utility>

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PIC g_Prefs_PIC;

using namespace Pinces;

namespace {

// Record versions at which the dart record changed. From the next version on the
// dart is stored in its external state.
constexpr int k_Version_Contour = 310;
// The last version without the side punch distance.
constexpr int k_Version_Avant_Dist_Poincon_Cote = 269;

// The neighbour links are cleared before the destroy call, so it sees a vector standing alone and
// cannot follow them into a contour. A null copy is accepted, which lets the destructor and the
// failure path of the copy constructor call this without testing first.
void Detruire_Copie(t_Point_KIV*& copie)
{
    if (copie == nullptr)
        return;
    copie->Vecteur_Suivant = nullptr;
    copie->Vecteur_Precedent = nullptr;
    Detruire_Vecteur_Objet(&copie);
}

// The field of a code, or null for a code the dart does not have.
t_Point_KIV* const* emplacement(t_Pince_Contour const* pince, short code)
{
    // Punch codes map straight to array slots: code 6 gives slot 0 and code 12 gives slot 6. The
    // test comes first so that the subtraction never leaves the array.
    if (estPoincon(code))
        return &pince->Poincons[code - k_Premier_Poincon];
    // A null result means an unknown code. An empty vector still gives the address of its field,
    // so callers must test the two levels separately.
    switch (code) {
    case 1:
        return &pince->V_Pivot;
    case 2:
        return &pince->Avoir_Capucin()->V_Ferme;
    case 3:
        return &pince->Avoir_Capucin()->V_Autre;
    case 4:
        return &pince->V_Pli_Ferme;
    case 5:
        return &pince->V_Pli_Autre;
    case 13:
        return &pince->Avoir_Capucin()->V_Capucin;
    default:
        return nullptr;
    }
}

t_Point_KIV** emplacement(t_Pince_Contour* pince, short code)
{
    // Casting const away is sound here because the dart came in as non-const; the const overload
    // stays the one place where codes are mapped.
    return const_cast<t_Point_KIV**>(emplacement(static_cast<t_Pince_Contour const*>(pince), code));
}

bool estListeeAuGabarit(Gabarit_Objet const* gabarit, t_Pince_Contour const* pince)
{
    // The match is by address, so two darts with the same identifier count as different. An empty
    // list gives false.
    for (t_Pince_Contour* p = gabarit->Premiere_Pince; p != nullptr; p = p->Pince_Suivante) {
        if (p == pince)
            return true;
    }
    return false;
}

// The present vector of a reference copy, with the copy.
struct t_Copie_Reference
{
    t_Point_KIV* present;
    // The address of the dart's own field, so that a newly made copy can be stored through it.
    t_Point_KIV** copie;
};

t_Point_KIV* lireIndexContour(QDataStream& stream, Gabarit_Objet* gabarit)
{
    qint16 const index = Lire_Entier_Exige(stream);
    return G_Avoir_Vecteur_Contour_Lecture(gabarit, index);
}

// Before the external state a cap reference is one contour index.
t_Point_KIV* readIndexAndLocateCapPoint(QDataStream& stream, int version, Gabarit_Objet* gabarit, bool facultatif)
{
    // The optional flag plays no part in this older form; whether the vector is required is
    // decided by the caller.
    if (version <= k_Version_Contour)
        return lireIndexContour(stream, gabarit);
    t_Point_KIV* vecteur = Lire_Vecteur_PIC_PLI(stream, gabarit, facultatif);
    Exiger_Flux(stream);
    return vecteur;
}

// 0 and below name no vector; a group index in the external state, a contour index
// before. An index past the point list raises from the lookup.
t_Point_KIV* readIndexAndLocatePointOfVersion(QDataStream& stream, int version, Groupe_Objet const* groupe,
                                              Gabarit_Objet* gabarit)
{
    // The index is consumed even when it names nothing, which keeps the stream in step for the
    // field that follows.
    qint16 const index = Lire_Entier_Exige(stream);
    if (index <= 0)
        return nullptr;
    return version > k_Version_Contour ? G_Avoir_Vecteur_Groupe(groupe, index)
                                       : G_Avoir_Vecteur_Contour_Lecture(gabarit, index);
}

} // namespace

// ---------------------------------------------------------------------------------
// Life of a dart

t_Pince_Contour::t_Pince_Contour()
{
    Initialiser_Pince();
}

t_Pince_Contour::t_Pince_Contour(t_Pince_Contour* source, Gabarit_Objet* gabarit, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    // Refused before the cap is allocated, so this failure has nothing to release.
    if (mode != 1)
        KIV_FAIL("Unexpected error.");
    KIV_ASSERT(gabarit != nullptr);
    // Kept outside the try block: the cap is the only thing allocated here, and if that allocation
    // throws there is nothing to delete.
    Initialiser_Pince();
    try {
        PIC_Gab_Ajouter_Pince(gabarit, this);
    } catch (...) {
        // The destructor does not run for a half-built dart.
        delete Capucin;
        throw;
    }
}

// Builds the copy in three stages: plain values, then vectors translated into the target, then the
// links that make it visible. Vectors are never shared with the source by plain assignment; each
// is looked up as its equivalent or newly copied.
t_Pince_Contour::t_Pince_Contour(t_Pince_Contour* source, Groupe_Objet const* groupe_source, Gabarit_Objet* gabarit,
                                 Groupe_Objet* groupe, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    KIV_ASSERT(gabarit != nullptr);
    Gabarit_Objet const* const gabarit_source = source->Gabarit();
    Initialiser_Pince();
    // Every vector is found before the dart shows itself to anyone (the target's
    // mirror, the outline's list): a lookup that fails leaves no trace of the copy.
    try {
        Dist_Poincon = source->Dist_Poincon;
        Dist_Poincon_Cote = source->Dist_Poincon_Cote;
        Capucin->Dist_Cut = source->Avoir_Capucin()->Dist_Cut;
        Longueur_Pli = source->Longueur_Pli;
        Longueur_Finie = source->Longueur_Finie;
        Avec_Cran_Capucin = source->Avec_Cran_Capucin;

        // True for modes other than 1 and 2; it is passed unchanged to each equivalence lookup.
        bool const par_place = !(mode == 1 || mode == 2);
        // Apex, folds and punches are looked up between groups. If either group is missing they
        // stay null, while the cap's vectors are still found through the two outlines.
        bool const deux_groupes = groupe_source != nullptr && groupe != nullptr;
        auto equivalentGroupe
            = [&](t_Point_KIV const* vecteur) { return Vecteur_Equivalent(groupe_source, groupe, vecteur, par_place); };
        auto equivalentContour = [&](t_Point_KIV const* vecteur) {
            return Vecteur_Equivalent(gabarit_source, gabarit, vecteur, par_place);
        };
        if (deux_groupes)
            V_Pivot = equivalentGroupe(source->V_Pivot);
        Capucin->V_Ferme = equivalentContour(source->Avoir_Capucin()->V_Ferme);
        Capucin->V_Autre = equivalentContour(source->Avoir_Capucin()->V_Autre);
        // Each copy is stored in its field as soon as it is made, so if a later one throws, the
        // handler below can find and release the earlier ones.
        for (auto [de, vers] :
             {std::pair{source->V_Copie_Pivot, &V_Copie_Pivot}, std::pair{source->V_Copie_Ferme, &V_Copie_Ferme},
              std::pair{source->V_Copie_Autre, &V_Copie_Autre}}) {
            if (de != nullptr)
                *vers = new t_Point_KIV(de, mode);
        }
        if (deux_groupes && source->V_Pli_Ferme != nullptr)
            V_Pli_Ferme = equivalentGroupe(source->V_Pli_Ferme);
        if (deux_groupes && source->V_Pli_Autre != nullptr)
            V_Pli_Autre = equivalentGroupe(source->V_Pli_Autre);
        Capucin->V_Capucin = equivalentContour(source->Avoir_Capucin()->V_Capucin);
        if (deux_groupes) {
            for (int k = 0; k < 7; ++k) {
                if (source->Poincons[k] != nullptr)
                    Poincons[k] = equivalentGroupe(source->Poincons[k]);
            }
        }
        // Set by hand because PIC_Gab_Ajouter_Pince_Fin links the dart without touching the cap's
        // outline, unlike PIC_Gab_Ajouter_Pince.
        Capucin->Gabarit = gabarit;

        // Only mode 0 redirects the target group's mirror from the source's identifier to the one
        // of this copy.
        if (groupe != nullptr && groupe->Miroir != nullptr && mode == 0)
            groupe->Miroir->Remplacer(t_Miro_ID(source->Get_Num_ID()), t_Miro_ID(Get_Num_ID()));
        PIC_Gab_Ajouter_Pince_Fin(gabarit, this);
    } catch (...) {
        // Releases the same four owned objects as the destructor. Depending on where the failure
        // came, some of the copies are still null.
        Detruire_Copie(V_Copie_Pivot);
        Detruire_Copie(V_Copie_Ferme);
        Detruire_Copie(V_Copie_Autre);
        delete Capucin;
        throw;
    }
}

t_Pince_Contour::~t_Pince_Contour()
{
    Detruire_Copie(V_Copie_Pivot);
    Detruire_Copie(V_Copie_Ferme);
    Detruire_Copie(V_Copie_Autre);
    delete Capucin;
}

// Overwrites every owning pointer without releasing it, so calling it on a dart in use would leak
// its cap and its copies. The cap is created last, once the other fields are in a defined state.
void t_Pince_Contour::Initialiser_Pince()
{
    V_Pivot = nullptr;
    V_Pli_Ferme = nullptr;
    V_Pli_Autre = nullptr;
    // Cleared, not destroyed: only constructors call this.
    V_Copie_Pivot = nullptr;
    V_Copie_Ferme = nullptr;
    V_Copie_Autre = nullptr;
    for (t_Point_KIV*& poincon : Poincons)
        poincon = nullptr;
    Dist_Poincon = 0.0;
    Dist_Poincon_Cote = 0.0;
    Longueur_Pli = 0.0;
    Longueur_Finie = 0.0;
    Avec_Cran_Capucin = false;
    Pince_Suivante = nullptr;
    // A new cap has no vectors and no cut.
    Capucin = new t_Capucin();
}

t_Pince_Contour* PIC_Nouvelle_Pince_Contour()
{
    // The new dart is in no outline yet and belongs to the caller until it is added to one.
    return new t_Pince_Contour();
}

void PIC_Detruire_Pince_Contour(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    // Checked here rather than in the destructor, which must not throw: a dart with
    // a successor would leave its list on freed memory.
    KIV_ASSERT(pince->Pince_Suivante == nullptr);
    // The successor check cannot notice the last dart of a list, which has none. The caller must
    // therefore take the dart out with PIC_Gab_Retirer_Pince first, or the previous link would
    // point at freed memory.
    delete pince;
}

// ---------------------------------------------------------------------------------
// Sub-objects and internal points

void t_Pince_Contour::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const
{
    // Every vector of a dart belongs to its outline or its group, which list them.
    KIV_ASSERT(liste != nullptr);
}

// Walks codes 1 to 5 and then 13, so a punch is not counted as a reference. The walk skips empty
// fields, so a null argument gives false.
bool t_Pince_Contour::Refere_A_Pt_Interne(t_Point_KIV const* interne) const
{
    t_Iter_Pince_Contour_Points iter;
    iter.Type_Iter = t_Iter_Pince_Contour_Points::e_Iter_PIC_Sans_Poincons;
    // The iterator holds a non-const dart, but this walk only reads from it.
    iter.Pince = const_cast<t_Pince_Contour*>(this);
    t_Point_KIV* vecteur = nullptr;
    while (iter.Suivant(&vecteur)) {
        if (vecteur == interne)
            return true;
    }
    return false;
}

void t_Pince_Contour::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour)
{
    // The cap vector needs its own branch because PIC_Remplacer_Vecteur stops at code 5. The null
    // test keeps an empty cap vector from matching a null argument and being filled.
    if (interne != nullptr && interne == Avoir_Capucin()->V_Capucin)
        Capucin->V_Capucin = contour;
    else
        PIC_Remplacer_Vecteur(this, interne, contour);
}

// ---------------------------------------------------------------------------------
// Vectors by code

t_Point_KIV* PIC_Get_Vecteur(t_Pince_Contour const* pince, short code)
{
    KIV_ASSERT(pince != nullptr);
    t_Point_KIV* const* champ = emplacement(pince, code);
    // Only an unknown code such as 0 or 14 fails; a known code with an empty field returns null.
    if (champ == nullptr)
        KIV_FAIL("Get vector fail.");
    return *champ;
}

void PIC_Set_Vecteur(t_Pince_Contour* pince, short code, t_Point_KIV* vecteur)
{
    KIV_ASSERT(pince != nullptr);
    t_Point_KIV** champ = emplacement(pince, code);
    if (champ == nullptr)
        KIV_FAIL("Vector set fail.");
    *champ = vecteur;
}

t_Point_KIV* t_Pince_Contour::Avoir_Vecteur(short code)
{
    // The cap's vectors are not handed out here.
    if (code == 2 || code == 3 || code == 13 || emplacement(this, code) == nullptr)
        KIV_FAIL("Send vector");
    // Null here means the fold or punch is absent, not that the code was wrong.
    return *emplacement(this, code);
}

t_Point_KIV* t_Pince_Contour::Avoir_Poincon(short code)
{
    if (!estPoincon(code))
        KIV_FAIL("Send punch");
    return Poincons[code - k_Premier_Poincon];
}

bool PIC_Get_Avec_Poincon(t_Pince_Contour* pince, short code)
{
    KIV_ASSERT(pince != nullptr);
    if (!estPoincon(code))
        KIV_FAIL("Get punch fail.");
    return pince->Poincons[code - k_Premier_Poincon] != nullptr;
}

bool PIC_Est_Pince_Avec_Pli(t_Pince_Contour const* pince)
{
    KIV_ASSERT(pince != nullptr);
    // The closing fold point alone decides; the other one is not consulted.
    return pince->V_Pli_Ferme != nullptr;
}

void PIC_Remplacer_Vecteur(t_Pince_Contour* pince, t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(pince != nullptr);
    // An empty code holds no vector: a null old vector must not fill an empty fold.
    if (ancien == nullptr)
        return;
    // Codes 1 to 5 each have a field, so the address needs no null test. Punches and the cap
    // vector are left alone. At most one field changes: a vector held under both 2 and 4 is
    // replaced under 2 only.
    for (short code = 1; code <= 5; ++code) {
        t_Point_KIV** champ = emplacement(pince, code);
        if (*champ == ancien) {
            *champ = nouveau;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------
// Cap and notch flags

t_Capucin* t_Pince_Contour::Avoir_Capucin()
{
    KIV_ASSERT(Capucin != nullptr);
    return Capucin;
}

// The const covers the dart's pointer, not the cap behind it, so a const dart still hands out a
// cap that can be modified.
t_Capucin* t_Pince_Contour::Avoir_Capucin() const
{
    KIV_ASSERT(Capucin != nullptr);
    return Capucin;
}

Gabarit_Objet* t_Pince_Contour::Gabarit()
{
    // The dart has no outline field of its own; the cap's is filled by PIC_Gab_Ajouter_Pince, by
    // the copy constructor and by read.
    return Avoir_Capucin()->Gabarit;
}

bool t_Pince_Contour::Est_Un_Point_De_Base_Du_Capucin(t_Point_KIV* vecteur) const
{
    return Avoir_Capucin()->Est_Un_Point_De_Base(vecteur);
}

t_Capucin::e_Vect_Capucin t_Pince_Contour::Position_Equivalente_Capucin(short code)
{
    switch (code) {
    case 2:
        return t_Capucin::e_V_Ferme;
    case 3:
        return t_Capucin::e_V_Autre;
    case 13:
        return t_Capucin::e_V_Capucin;
    default:
        KIV_FAIL("Unexpected error.");
    }
}

bool PIC_Get_Avec_Cran(t_Pince_Contour const* pince, short code)
{
    KIV_ASSERT(pince != nullptr);
    if (code != 2 && code != 3 && code != 13)
        return false;
    // The answer comes from the vector itself, not from Avec_Cran_Capucin, which only remembers
    // the last value set for code 13.
    return Vecteur_Est_Une_Notch_Oriente(PIC_Get_Vecteur(pince, code));
}

void t_Pince_Contour::Set_Avec_Cran(short code, bool cran)
{
    // An unsupported code fails in the conversion, before either the cap or the dart's flag has
    // changed.
    Avoir_Capucin()->Set_Avec_Cran(Position_Equivalente_Capucin(code), cran);
    if (code == 13)
        Avec_Cran_Capucin = cran;
}

// ---------------------------------------------------------------------------------
// Lengths and distances

double PIC_Get_Dist_Poincon(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Dist_Poincon;
}

void PIC_Set_Dist_Poincon(t_Pince_Contour* pince, double distance)
{
    KIV_ASSERT(pince != nullptr);
    pince->Dist_Poincon = distance;
}

double PIC_Get_Dist_Poincon_Cote(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Dist_Poincon_Cote;
}

void PIC_Set_Dist_Poincon_Cote(t_Pince_Contour* pince, double distance)
{
    KIV_ASSERT(pince != nullptr);
    pince->Dist_Poincon_Cote = distance;
}

double PIC_Get_Longueur_Pli(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Longueur_Pli;
}

void PIC_Set_Longueur_Pli(t_Pince_Contour* pince, double longueur)
{
    KIV_ASSERT(pince != nullptr);
    pince->Longueur_Pli = Egal_Zero_KIV(longueur) ? 0.0 : longueur;
}

double PIC_Get_Longueur_Finie(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Longueur_Finie;
}

void PIC_Set_Longueur_Finie(t_Pince_Contour* pince, double longueur)
{
    KIV_ASSERT(pince != nullptr);
    pince->Longueur_Finie = longueur;
}

double PIC_Get_Dist_Cut_Capucin(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Avoir_Capucin()->Dist_Cut;
}

void PIC_Set_Dist_Cut_Capucin(t_Pince_Contour* pince, double distance)
{
    KIV_ASSERT(pince != nullptr);
    pince->Avoir_Capucin()->Dist_Cut = distance;
}

// ---------------------------------------------------------------------------------
// Reference copies

namespace {

// Apex, closing vector, other base vector, in that order.
void copiesReference(t_Pince_Contour* pince, t_Copie_Reference (&copies)[3])
{
    // The present vectors are taken as they are now, while the copies are given by address. The
    // table must be rebuilt if the dart's vectors change.
    t_Capucin* capucin = pince->Avoir_Capucin();
    copies[0] = {pince->V_Pivot, &pince->V_Copie_Pivot};
    copies[1] = {capucin->V_Ferme, &pince->V_Copie_Ferme};
    copies[2] = {capucin->V_Autre, &pince->V_Copie_Autre};
}

// A copy is refreshed from a present vector only; each missing one is refused, with
// the error its copy would raise, before any copy changes.
void exigerPresents(t_Copie_Reference const (&copies)[3], bool seulement_copies_nulles)
{
    for (t_Copie_Reference const& c : copies) {
        // With the flag set, an existing copy excuses a missing present vector. If V_Autre is null
        // but V_Copie_Autre is not, the call passes with true and fails with false. If both are
        // null it fails either way.
        if (c.present != nullptr || (seulement_copies_nulles && *c.copie != nullptr))
            continue;
        if (*c.copie != nullptr)
            KIV_FAIL("Copy vector fail.");
        KIV_ASSERT(false);
    }
}

} // namespace

// Fills gaps only: a copy that exists keeps its older state, so a second call in a row changes
// nothing.
void PIC_Ajuster_Des_Vecteurs_Copie_Nuls(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    t_Copie_Reference copies[3];
    copiesReference(pince, copies);
    exigerPresents(copies, true);
    for (t_Copie_Reference const& c : copies) {
        if (*c.copie == nullptr)
            *c.copie = Copie_Le_Vecteur(c.present);
    }
}

// Brings all three copies up to the present state. An existing copy is overwritten in place, so
// its address stays the same; a missing one is created.
void PIC_Ajuster_Les_Vecteurs_Copie(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    t_Copie_Reference copies[3];
    copiesReference(pince, copies);
    exigerPresents(copies, false);
    for (t_Copie_Reference const& c : copies) {
        if (*c.copie != nullptr)
            Copie_Vecteur(c.present, *c.copie);
        else
            *c.copie = Copie_Le_Vecteur(c.present);
    }
}

// ---------------------------------------------------------------------------------
// The dart list of an outline

t_Pince_Contour* PIC_Gab_Avoir_Premiere_Pince(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Pince;
}

t_Pince_Contour* PIC_Gab_Avoir_Pince_Suivante(t_Pince_Contour* pince)
{
    KIV_ASSERT(pince != nullptr);
    return pince->Pince_Suivante;
}

t_Pince_Contour* PIC_Gab_Avoir_Derniere_Pince(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // An empty list gives null, which PIC_Gab_Ajouter_Pince_Fin uses to tell that the dart becomes
    // the head.
    t_Pince_Contour* derniere = gabarit->Premiere_Pince;
    while (derniere != nullptr && derniere->Pince_Suivante != nullptr)
        derniere = derniere->Pince_Suivante;
    return derniere;
}

int PIC_Gab_Avoir_Nombre_Pinces(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    int nombre = 0;
    for (t_Pince_Contour* p = gabarit->Premiere_Pince; p != nullptr; p = p->Pince_Suivante)
        ++nombre;
    return nombre;
}

bool PIC_Gab_Contient_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince)
{
    KIV_ASSERT(gabarit != nullptr && pince != nullptr);
    return estListeeAuGabarit(gabarit, pince);
}

void PIC_Gab_Ajouter_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince)
{
    KIV_ASSERT(gabarit != nullptr && pince != nullptr);
    // Fetched before any link is changed, so a dart without a cap is refused while the list is
    // still intact.
    t_Capucin* capucin = pince->Avoir_Capucin();
    if (estListeeAuGabarit(gabarit, pince))
        KIV_FAIL("Contains clip.");
    // The dart's own link is set before the head moves, otherwise the rest of the list would be
    // lost. Adding C to A, B gives C, A, B. Any successor the dart had is overwritten, so it must
    // not still be linked in another outline.
    pince->Pince_Suivante = gabarit->Premiere_Pince;
    gabarit->Premiere_Pince = pince;
    capucin->Gabarit = gabarit;
}

void PIC_Gab_Ajouter_Pince_Fin(Gabarit_Objet* gabarit, t_Pince_Contour* pince)
{
    KIV_ASSERT(gabarit != nullptr && pince != nullptr);
    // A listed dart or one still linked to a next would close the list into a ring
    // or cut off the darts after it.
    KIV_ASSERT(pince->Pince_Suivante == nullptr && !estListeeAuGabarit(gabarit, pince));
    // The expression below selects which pointer receives the dart: the last dart's link, or the
    // outline's head when the list is empty.
    t_Pince_Contour* derniere = PIC_Gab_Avoir_Derniere_Pince(gabarit);
    (derniere != nullptr ? derniere->Pince_Suivante : gabarit->Premiere_Pince) = pince;
}

void PIC_Gab_Retirer_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince)
{
    KIV_ASSERT(gabarit != nullptr && pince != nullptr);
    // Walks the links rather than the darts, so removing the head needs no special case: the first
    // link visited is the outline's own head pointer.
    for (t_Pince_Contour** lien = &gabarit->Premiere_Pince; *lien != nullptr; lien = &(*lien)->Pince_Suivante) {
        if (*lien == pince) {
            *lien = pince->Pince_Suivante;
            // Cleared so that the dart can later be destroyed or appended again, since both refuse
            // one that still has a successor.
            pince->Pince_Suivante = nullptr;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------
// Walk over a dart's vectors

short Get_Index_PIC_Suivant(t_Iter_Pince_Contour_Points::e_Type_Iter_PIC type, short code)
{
    if (code <= 0 || code > 13)
        KIV_FAIL("Unexpected error.");
    if (code == 13)
        return -1;
    // The kind of walk matters only after code 5. A full walk runs 1 to 13 in steps of one; a walk
    // without punches jumps from 5 to 13. An unknown kind is therefore noticed only at that step.
    if (code != 5)
        return short(code + 1);
    switch (type) {
    case t_Iter_Pince_Contour_Points::e_Iter_PIC_Tous:
        return 6;
    case t_Iter_Pince_Contour_Points::e_Iter_PIC_Sans_Poincons:
        return 13;
    default:
        KIV_FAIL("Unexpected error.");
    }
}

bool t_Iter_Pince_Contour_Points::Suivant(t_Point_KIV** sortie)
{
    KIV_ASSERT(sortie != nullptr);
    while (!Fini) {
        t_Point_KIV* vecteur = PIC_Get_Vecteur(Pince, Code_Courant);
        // The position moves on before the vector is returned, so the next call resumes after it.
        // Code 13 is still delivered when Fini becomes true in the same pass, and the -1 that
        // follows is never used for a lookup.
        Code_Courant = Get_Index_PIC_Suivant(Type_Iter, Code_Courant);
        Fini = Code_Courant == -1;
        if (vecteur != nullptr) {
            *sortie = vecteur;
            return true;
        }
    }
    // The output is left untouched when the walk has ended.
    return false;
}

// ---------------------------------------------------------------------------------
// Record

void t_Pince_Contour::write(QDataStream& stream, int, Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) const
{
    // The field order is a contract with the newer branch of read and with the byte counts in
    // PIC_Skip, so a change here must be made in all three. Apex, folds and punches go out as
    // group indices, the cap's vectors as outline references.
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    t_Capucin const* capucin = Avoir_Capucin();
    Write_ID(stream);
    writeGroupIndex(stream, groupe, V_Pivot);
    Ecrire_Vecteur_PIC_PLI_Facultatif(stream, gabarit, capucin->V_Ferme);
    Ecrire_Vecteur_PIC_PLI_Facultatif(stream, gabarit, capucin->V_Autre);
    writeGroupIndex(stream, groupe, V_Pli_Ferme);
    writeGroupIndex(stream, groupe, V_Pli_Autre);
    Ecrire_Vecteur_PIC_PLI_Facultatif(stream, gabarit, capucin->V_Capucin);
    for (t_Point_KIV const* poincon : Poincons)
        writeGroupIndex(stream, groupe, poincon);
    // The doubles are narrowed to float, so a value may come back slightly changed: 0.1 returns as
    // about 0.1000000015.
    stream << float(Dist_Poincon) << float(Dist_Poincon_Cote) << float(capucin->Dist_Cut) << float(Longueur_Pli)
           << float(Longueur_Finie);
    stream << qint16(PIC_Get_Avec_Cran(this, 13) ? 1 : 0);
}

void t_Pince_Contour::read(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // Everything is read and checked aside and committed at the end: a refused
    // record leaves the dart and its vectors as they were.
    CDbID id = Get_Num_ID();
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        id = CDbID::read(stream);
        Exiger_Flux(stream);
    }
    // Both forms begin with the apex index, so it is read before the branch; only its meaning
    // depends on the version, group index or contour index.
    qint16 const index_pivot = Lire_Entier_Exige(stream);
    t_Point_KIV* pivot = nullptr;
    t_Point_KIV* poincons[7] = {};
    t_Point_KIV* capucin = nullptr;
    bool avec_poincon = false;
    // Stands for versions up to 269, whose records do not hold this distance.
    double dist_poincon_cote = k_Dist_Poincon_Cote_Ancienne;
    if (version > k_Version_Contour) {
        // The apex is compulsory, so an index of 0 or below, which would mean an absent vector for
        // a fold or punch, is refused here.
        if (index_pivot <= 0)
            throw t_Exception_IO_Semantique(0);
        pivot = G_Avoir_Vecteur_Groupe(groupe, index_pivot);
    } else {
        pivot = Exiger_Trouve(G_Avoir_Vecteur_Contour_Lecture(gabarit, index_pivot));
    }
    t_Point_KIV* const ferme = Exiger_Trouve(readIndexAndLocateCapPoint(stream, version, gabarit, false));
    t_Point_KIV* const autre = Exiger_Trouve(readIndexAndLocateCapPoint(stream, version, gabarit, false));
    t_Point_KIV* const pli_ferme = readIndexAndLocatePointOfVersion(stream, version, groupe, gabarit);
    t_Point_KIV* const pli_autre = readIndexAndLocatePointOfVersion(stream, version, groupe, gabarit);
    double dist_poincon = 0.0;
    // The newer form holds the cap vector and seven punch references before the distances. The
    // older one has a single flag there, kept until the punches are built at the end.
    if (version > k_Version_Contour) {
        capucin = readIndexAndLocateCapPoint(stream, version, gabarit, true);
        for (t_Point_KIV*& poincon : poincons)
            poincon = readIndexAndLocatePointOfVersion(stream, version, groupe, gabarit);
        dist_poincon = Lire_Reel_Fini(stream);
        dist_poincon_cote = Lire_Reel_Fini(stream);
    } else {
        avec_poincon = Lire_Entier_Exige(stream) != 0;
        dist_poincon = Lire_Reel_Fini(stream);
        if (version > k_Version_Avant_Dist_Poincon_Cote)
            dist_poincon_cote = Lire_Reel_Fini(stream);
    }
    double const dist_cut = Lire_Reel_Fini(stream);
    double const longueur_pli = Lire_Reel_Fini(stream);
    double const longueur_finie = Lire_Reel_Fini(stream);
    bool const cran = Lire_Entier_Exige(stream) != 0;

    // The commit starts here: nothing below reads from the stream, so a truncated record has
    // already been refused.
    if (version > t_Objet_KIV::k_Version_Identifiant)
        Set_Num_ID(id);
    t_Capucin* cap = Avoir_Capucin();
    V_Pivot = pivot;
    cap->V_Ferme = ferme;
    cap->V_Autre = autre;
    V_Pli_Ferme = pli_ferme;
    V_Pli_Autre = pli_autre;
    if (version > k_Version_Contour) {
        // A dart without cap vector keeps what it held.
        if (capucin != nullptr)
            cap->V_Capucin = capucin;
        for (int k = 0; k < 7; ++k)
            Poincons[k] = poincons[k];
    }
    Dist_Poincon = dist_poincon;
    Dist_Poincon_Cote = dist_poincon_cote;
    cap->Dist_Cut = dist_cut;
    Longueur_Pli = longueur_pli;
    Longueur_Finie = longueur_finie;
    // Comes after the cap vector is assigned, so the cap receives the flag with its vector already
    // in place.
    Set_Avec_Cran(13, cran);
    // The axis is derived, not stored: the closing fold point when the dart has one, otherwise the
    // apex.
    cap->V_Axe = V_Pli_Ferme != nullptr ? V_Pli_Ferme : V_Pivot;
    cap->Gabarit = gabarit;
    // Older records carry only a yes or no for punches, so these are built last, once the apex,
    // base vectors and distances they could depend on are set.
    if (version <= k_Version_Contour)
        PIC_Construire_Poincons_Ancienne_Version(groupe, this, avec_poincon);
}

void t_Pince_Contour::readBefore250(QDataStream& stream, int, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // This integer and the one after the notch flag are read only to advance the stream; their
    // values are not used.
    Lire_Entier_Exige(stream);
    bool const avec_poincon = Lire_Entier_Exige(stream) != 0;
    double const dist_poincon = Lire_Reel_Fini(stream);
    bool const cran = Lire_Entier_Exige(stream) != 0;
    Lire_Entier_Exige(stream);
    double const longueur_finie = Lire_Reel_Fini(stream);
    qint16 const ordre = Lire_Entier_Exige(stream);
    qint16 const index_premier = Lire_Entier_Exige(stream);
    qint16 const index_pivot = Lire_Entier_Exige(stream);
    qint16 const index_second = Lire_Entier_Exige(stream);
    // Any other order would leave the dart without closing vector.
    if (ordre != 1 && ordre != 2)
        throw t_Exception_IO_Semantique(0);
    // The three lookups finish before any field is assigned, so a missing vector leaves the dart
    // unchanged.
    t_Point_KIV* const premier = Exiger_Trouve(G_Avoir_Vecteur_Contour_Lecture(gabarit, index_premier));
    t_Point_KIV* const pivot = Exiger_Trouve(G_Avoir_Vecteur_Contour_Lecture(gabarit, index_pivot));
    t_Point_KIV* const second = Exiger_Trouve(G_Avoir_Vecteur_Contour_Lecture(gabarit, index_second));

    t_Capucin* cap = Avoir_Capucin();
    Dist_Poincon = dist_poincon;
    Dist_Poincon_Cote = k_Dist_Poincon_Cote_Ancienne;
    Set_Avec_Cran(13, cran);
    Longueur_Finie = longueur_finie;
    // The order value tells which end closes the dart. With first index 4, second index 9 and
    // order 2, V_Ferme becomes vector 9 and V_Autre vector 4; with order 1 they are the other way
    // round.
    cap->V_Ferme = ordre == 1 ? premier : second;
    cap->V_Autre = ordre == 1 ? second : premier;
    V_Pivot = pivot;
    // This form holds no fold points, so the axis is simply the apex.
    cap->V_Axe = V_Pivot;
    PIC_Construire_Poincons_Ancienne_Version(groupe, this, avec_poincon);
}

void t_Pince_Contour::PIC_Skip(QDataStream& stream, int version)
{
    CDbID id = Get_Num_ID();
    if (version > t_Objet_KIV::k_Version_Identifiant)
        id = CDbID::read(stream);
    // Apex, then the vector references (and the punch flag of the contour form), the
    // punch distance.
    int a_passer = 2 + (version > k_Version_Contour ? 30 : 10) + 4;
    // Versions 270 and later have this extra real. After the identifier the total is 54 bytes for
    // version 311, 34 for 300 and 30 for 269.
    if (version > k_Version_Avant_Dist_Poincon_Cote)
        a_passer += 4;
    // Cut distance, fold length, finished length, notch.
    a_passer += 12 + 2;
    // The count takes four bytes for each real, so it matches only a stream whose floating-point
    // precision is set to single.
    stream.skipRawData(a_passer);
    Exiger_Flux(stream);
    // The identifier is assigned only after the skip has been checked, so a truncated record does
    // not change it.
    if (version > t_Objet_KIV::k_Version_Identifiant)
        Set_Num_ID(id);
}
