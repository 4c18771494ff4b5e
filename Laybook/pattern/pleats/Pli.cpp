/*
 * Builds, copies, edits, chains and reads the pleats of an outline. A pleat has two sides, and a
 * pair (side, position) names a vector: 1 and 2 are the bases, 6 the centre, 3 to 5 the punches;
 * one function maps the pair to storage and the accessors go through it. The vectors are shared
 * with the outline and the group, while a side owns its cap and its two base copies. Pleats hang
 * on their outline in a singly linked list. Reading gathers a record aside and then commits it,
 * and missing centres can be placed afterwards, once the bases are known.
 */
#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Plis_p.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QDataStream>

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PLI g_Prefs_PLI;

using namespace Plis;

namespace {

// Record versions at which the pleat record gained its fields.
constexpr int k_Version_Sans_Reserve = 391;
// The tests on these versions are strict, so each names the last version without its field.
// Version 392 has neither the two bytes skipped up to 391 nor a fixed side; 393 is the first to
// carry the fixed side.
constexpr int k_Version_Cote_Fixe = 392;
// Up to 310 the bases are contour indices and the record has neither centre nor punches; from 311
// they are references, followed by an optional centre and three punch indices.
constexpr int k_Version_References = 310;
// A record of version 269 gets the constant below; one of version 270 reads its own value.
constexpr int k_Version_Dist_Poincon_Cote = 269;
// What records older than the side punch inset stand for.
constexpr double k_Dist_Poincon_Cote_Ancienne = 0.2;

// The notch position each punch position of a side is rebuilt from in old files, in
// the order of k_Positions_Poincons.
constexpr short k_Positions_Crans_Anciens[] = {1, 6, 2};

// Releases what the side owns. The punches are not destroyed here, so a punch that was never added
// to a group has to be released by whoever made it.
void Liberer_Cote(t_Pli::t_Cote_Pli& cote)
{
    // The cap may be null when a constructor failed part way; delete accepts that.
    delete cote.Capucin;
    cote.Capucin = nullptr;
    if (cote.Copie_Base_1 != nullptr)
        Detruire_Vecteur_Objet(&cote.Copie_Base_1);
    if (cote.Copie_Base_2 != nullptr)
        Detruire_Vecteur_Objet(&cote.Copie_Base_2);
}

// Null for a side other than 1 or 2.
t_Pli::t_Cote_Pli* coteDe(t_Pli* pli, short cote)
{
    // The result points into the pleat and is valid only as long as the pleat lives.
    return cote == 1 ? &pli->Cote_1 : cote == 2 ? &pli->Cote_2 : nullptr;
}

// Casting const away is harmless here: the other overload only takes an address, and the result is
// const again.
t_Pli::t_Cote_Pli const* coteDe(t_Pli const* pli, short cote)
{
    return coteDe(const_cast<t_Pli*>(pli), cote);
}

// Where a position of a side is kept; null outside the scheme.
t_Point_KIV** emplacement(t_Pli* pli, short cote, short position)
{
    // Returning the address of the slot lets the getter and the setter share one mapping. Side 2,
    // position 4 gives the address of Cote_2.Poincon_4; side 3 or position 0 gives null.
    t_Pli::t_Cote_Pli* c = coteDe(pli, cote);
    if (c == nullptr)
        return nullptr;
    // The bases and the centre are kept in the cap, the punches in the side itself. The cap is
    // dereferenced without a test, which holds because every constructor gives both sides one.
    switch (position) {
    case 1:
        return &c->Capucin->V_Ferme;
    case 2:
        return &c->Capucin->V_Autre;
    case 3:
        return &c->Poincon_3;
    case 4:
        return &c->Poincon_4;
    case 5:
        return &c->Poincon_5;
    case 6:
        return &c->Capucin->V_Capucin;
    default:
        return nullptr;
    }
}

// Both base vectors of the side; a side without them has no width, centre or kind.
void basesDe(t_Pli const* pli, short cote, t_Point_KIV** base_1, t_Point_KIV** base_2)
{
    *base_1 = PLI_Get_Vecteur(pli, cote, 1);
    *base_2 = PLI_Get_Vecteur(pli, cote, 2);
    KIV_ASSERT(*base_1 != nullptr && *base_2 != nullptr);
}

// Midpoint of the two bases, found by going half their distance from base 1 towards base 2: for
// (0,0) and (4,0), 2 along the line, so (2,0). It is computed from the bases and does not look at
// the vector in position 6.
t_Point2D centreDe(t_Pli const* pli, short cote)
{
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    basesDe(pli, cote, &base_1, &base_2);
    if (Egal_Vecteur(*base_1, *base_2))
        return *base_1;
    t_Point2D centre;
    V_D_U(base_1, t_Point2D::Distance(*base_1, *base_2) / 2.0, base_2, base_1, &centre);
    return centre;
}

// The characteristic is overwritten whatever it was, so any other value it held is lost.
void mettreCran(t_Point_KIV* vecteur, bool cran)
{
    vecteur->Caracteristique = cran ? 2 : 1;
}

// Compares addresses, unlike Appartient_Au, which compares identifiers: a different object with
// the same identifier is not found here.
bool pliEstListe(Gabarit_Objet const* gabarit, t_Pli const* pli)
{
    t_Iter_Pli iter(gabarit);
    t_Pli* p = nullptr;
    while (iter.Suivant(p)) {
        if (p == pli)
            return true;
    }
    return false;
}

// A pleat already in the list, or still chained to a successor, would turn the
// list into a ring or cut another list.
void exigerPliLibre(Gabarit_Objet const* gabarit, t_Pli const* pli)
{
    // The null successor alone proves nothing, since the last pleat of this list has one too; the
    // walk catches that case.
    KIV_ASSERT(pli->Pli_Suivant == nullptr && !pliEstListe(gabarit, pli));
}

// Both caps must name the same outline as the list the pleat is in, so this follows each change of
// outline.
void rattacherCapucins(t_Pli* pli, Gabarit_Objet* gabarit)
{
    pli->Cote_1.Capucin->Gabarit = gabarit;
    pli->Cote_2.Capucin->Gabarit = gabarit;
}

// The stream status is checked before the result is used, so a truncated stream is refused even
// for an optional reference; a null is let through only when the reference is optional.
t_Point_KIV* lireReference(QDataStream& stream, Gabarit_Objet* gabarit, bool facultatif)
{
    t_Point_KIV* vecteur = Lire_Vecteur_PIC_PLI(stream, gabarit, facultatif);
    Exiger_Flux(stream);
    return facultatif ? vecteur : Exiger_Trouve(vecteur);
}

// The contour index of records up to version 310.
t_Point_KIV* lireIndexContour(QDataStream& stream, Gabarit_Objet* gabarit)
{
    // An index that matches no contour vector refuses the record rather than leaving a base null.
    qint16 const index = Lire_Entier_Exige(stream);
    return Exiger_Trouve(G_Avoir_Vecteur_Contour_Lecture(gabarit, index));
}

// A short skip is turned into a stream status, so that it is refused by the same check as a failed
// read.
void sauter(QDataStream& stream, int octets)
{
    if (stream.skipRawData(octets) != octets)
        stream.setStatus(QDataStream::ReadPastEnd);
    Exiger_Flux(stream);
}

// One side as read, kept aside until the whole record is read.
struct t_Cote_Lu
{
    t_Point_KIV* Base_1 = nullptr;
    t_Point_KIV* Base_2 = nullptr;
    // Stays null when the record names no centre, and for records that have no such field.
    t_Point_KIV* Centre = nullptr;
    // In the order of k_Positions_Poincons; null means no punch.
    t_Point_KIV* Poincons[3] = {};
    double Dist_Poincon = 0.0;
    bool Cran = false;
};

// Commits one side through the setters. It raises nothing for a missing centre or punch: their
// slots simply become null.
void poserCoteLu(t_Pli* pli, short cote, t_Cote_Lu const& lu)
{
    PLI_Set_Vecteur(pli, cote, 1, lu.Base_1);
    PLI_Set_Vecteur(pli, cote, 2, lu.Base_2);
    PLI_Set_Vecteur(pli, cote, 6, lu.Centre);
    // Nulls are written too, which empties the slots. For old records all three are null, and the
    // later rebuilding needs that, since PLI_Ajouter_Un_Poincon refuses an occupied slot.
    for (int k = 0; k < 3; ++k)
        PLI_Set_Vecteur(pli, cote, k_Positions_Poincons[k], lu.Poincons[k]);
    PLI_Set_Dist_Poincon(pli, cote, lu.Dist_Poincon);
    // After the centre: the notch flag sets the centre's characteristic too.
    PLI_Set_Avec_Cran(pli, cote, 6, lu.Cran);
}

// The caller owns the copy; a null source gives a null copy.
t_Point_KIV* copieDeselectionnee(t_Point_KIV const* source, CDbCopie mode)
{
    if (source == nullptr)
        return nullptr;
    t_Point_KIV* copie = new t_Point_KIV(source, mode);
    copie->Set_Selection(false);
    return copie;
}

} // namespace

// ---------------------------------------------------------------------------------
// Life of a pleat

t_Pli::t_Pli()
{
    try {
        Initialiser_Pli();
    } catch (...) {
        // The destructor does not run for a half-built pleat.
        Liberer_Cote(Cote_1);
        Liberer_Cote(Cote_2);
        throw;
    }
}

// Only the base class takes anything from the source. The sides start empty with new caps, and the
// vectors and distances are not copied.
t_Pli::t_Pli(t_Pli* source, CDbCopie mode) : t_Objet_KIV(source, mode)
{
    // Refused before the caps exist, so nothing is left behind.
    if (mode != 1)
        KIV_FAIL("Unexpected error.");
    try {
        Initialiser_Pli();
    } catch (...) {
        Liberer_Cote(Cote_1);
        Liberer_Cote(Cote_2);
        throw;
    }
}

// Copies a pleat into another outline. Bases and centre become the equivalent vectors of the
// target outline, punches those of the target group; no new vectors are made for them. The copy
// then appends itself to the target's list, so the caller must not add it again.
t_Pli::t_Pli(t_Pli* source, Gabarit_Objet* gabarit_source, Groupe_Objet const* groupe_source, Gabarit_Objet* gabarit,
             Groupe_Objet* groupe, CDbCopie mode)
    : t_Objet_KIV(source, mode)
{
    KIV_ASSERT(gabarit_source != nullptr && gabarit != nullptr);
    try {
        Initialiser_Pli();
        // Modes 1 and 2 look the equivalents up with false as last argument, mode 0 and the others
        // with true.
        bool const par_lieu = !(mode == 1 || mode == 2);
        // Without both groups the punch entries stay null and the copy has no punches.
        bool const avec_groupes = groupe_source != nullptr && groupe != nullptr;
        // Every lookup first: one that raises must leave neither a renamed mirror
        // nor a half-copied pleat in the outline's list.
        t_Point_KIV* trouves[2][6] = {};
        // Entries are indexed from 0: side 2, position 6 is kept in trouves[1][5].
        for (short cote = 1; cote <= 2; ++cote) {
            for (short position : {1, 2, 6}) {
                t_Point_KIV const* vecteur = PLI_Get_Vecteur(source, cote, position);
                // A side read without a centre keeps none in its copy.
                if (position != 6 || vecteur != nullptr)
                    trouves[cote - 1][position - 1] = Vecteur_Equivalent(gabarit_source, gabarit, vecteur, par_lieu);
            }
            for (short position : k_Positions_Poincons) {
                t_Point_KIV const* poincon = PLI_Get_Vecteur(source, cote, position);
                if (avec_groupes && poincon != nullptr)
                    trouves[cote - 1][position - 1] = Vecteur_Equivalent(groupe_source, groupe, poincon, par_lieu);
            }
        }
        // The base copies are cloned rather than looked up because each side destroys its own;
        // sharing them would release them twice. If a clone raises, the catch below releases those
        // already made.
        for (short cote = 1; cote <= 2; ++cote) {
            t_Cote_Pli const& de = *coteDe(source, cote);
            t_Cote_Pli& vers = *coteDe(this, cote);
            vers.Copie_Base_1 = copieDeselectionnee(de.Copie_Base_1, mode);
            vers.Copie_Base_2 = copieDeselectionnee(de.Copie_Base_2, mode);
        }

        PLI_Set_Dist_Cut_Capucin(this, PLI_Get_Dist_Cut_Capucin(source));
        Dist_Poincon_Cote = source->Dist_Poincon_Cote;
        Cote_Fixe = source->Cote_Fixe;
        for (short cote = 1; cote <= 2; ++cote) {
            // The copy has no centre yet: this sets the flag only.
            PLI_Set_Avec_Cran(this, cote, 6, PLI_Get_Avec_Cran(source, cote, 6));
            PLI_Set_Dist_Poincon(this, cote, PLI_Get_Dist_Poincon(source, cote));
            // Entries that were not looked up are null and leave their slot empty. As the flag was
            // set before, a centre found in the target outline keeps its characteristic.
            for (short position = 1; position <= 6; ++position)
                PLI_Set_Vecteur(this, cote, position, trouves[cote - 1][position - 1]);
        }
        // Only in mode 0 does the mirror of the target group switch from the source's identifier
        // to the copy's.
        if (mode == 0 && groupe != nullptr && groupe->Miroir != nullptr)
            groupe->Miroir->Remplacer(t_Miro_ID(source->Get_Num_ID()), t_Miro_ID(Get_Num_ID()));
        // Linking comes after everything that can raise; only pointer assignments follow, so the
        // catch below never runs for a pleat that is already in the list.
        PLI_Gab_Ajouter_Pli_Fin(gabarit, this);
        // Appending does not set the outline of the caps, so it is done here.
        rattacherCapucins(this, gabarit);
    } catch (...) {
        Liberer_Cote(Cote_1);
        Liberer_Cote(Cote_2);
        throw;
    }
}

// The pleat does not unlink itself. It must leave its list through PLI_Gab_Retirer_Pli first, or
// the previous link would point to freed memory.
t_Pli::~t_Pli()
{
    Liberer_Cote(Cote_1);
    Liberer_Cote(Cote_2);
}

void t_Pli::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const {}

// Looks at the two bases of each side only; a vector used as centre or punch is not reported.
bool t_Pli::Refere_A_Pt_Interne(t_Point_KIV const* interne) const
{
    for (short cote = 1; cote <= 2; ++cote) {
        if (PLI_Get_Vecteur(this, cote, 1) == interne || PLI_Get_Vecteur(this, cote, 2) == interne)
            return true;
    }
    return false;
}

void t_Pli::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour)
{
    PLI_Remplacer_Vecteur(this, interne, contour);
}

// Does not release what the sides held, so calling it on a finished pleat would leak both caps and
// the base copies.
void t_Pli::Initialiser_Pli()
{
    // The side punch inset is set here too, so that a new pleat holds no undefined value.
    Dist_Poincon_Cote = 0.0;
    Est_Deja_Calcule = false;
    Pli_Suivant = nullptr;
    Cote_Fixe = 1;
    // Each side starts with a new cap: no vectors, no cut. Only constructors call
    // this, so no cap is replaced.
    Cote_1 = t_Cote_Pli();
    Cote_1.Capucin = new t_Capucin();
    Cote_2 = t_Cote_Pli();
    // If this allocation raises, side 2 has no cap yet and the constructor's catch releases the
    // cap of side 1.
    Cote_2.Capucin = new t_Capucin();
}

// The cap stays owned by the pleat. An unknown side raises here, whereas the vector accessors
// answer it with null.
t_Capucin* t_Pli::Get_Capucin(short cote)
{
    t_Cote_Pli* c = coteDe(this, cote);
    if (c == nullptr)
        KIV_FAIL("Unexpected error.");
    return c->Capucin;
}

// Compares identifiers, so another object with the same identifier counts as this pleat.
bool t_Pli::Appartient_Au(Gabarit_Objet const* gabarit) const
{
    KIV_ASSERT(gabarit != nullptr);
    t_Iter_Pli iter(gabarit);
    t_Pli* pli = nullptr;
    while (iter.Suivant(pli)) {
        if (pli->Get_Num_ID() == Get_Num_ID())
            return true;
    }
    return false;
}

// Walks the outlines in order and returns the first whose list holds this pleat's identifier, or
// null when there is none.
Gabarit_Objet* t_Pli::Avoir_Gabarit(Groupe_Objet const* groupe) const
{
    KIV_ASSERT(groupe != nullptr);
    // A group without an outline list is answered before an iterator is made on it.
    if (Gabarits_Du_Groupe(groupe) == nullptr)
        return nullptr;
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(gabarit)) {
        if (Appartient_Au(gabarit))
            return gabarit;
    }
    return nullptr;
}

t_Pli* PLI_Nouveau_Pli()
{
    return new t_Pli();
}

void PLI_Detruire_Pli(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    // Checked here rather than in the destructor, which must not throw.
    KIV_ASSERT(pli->Pli_Suivant == nullptr);
    delete pli;
}

// ---------------------------------------------------------------------------------
// Accessors

t_Point_KIV* PLI_Get_Vecteur(t_Pli const* pli, short cote, short position)
{
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV* const* place = emplacement(const_cast<t_Pli*>(pli), cote, position);
    // Null means either an empty slot or a side or position outside the scheme; the caller cannot
    // tell which.
    return place != nullptr ? *place : nullptr;
}

// A side or position outside the scheme is ignored without an error, and the vector replaced is
// not destroyed.
void PLI_Set_Vecteur(t_Pli* pli, short cote, short position, t_Point_KIV* vecteur)
{
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV** place = emplacement(pli, cote, position);
    if (place != nullptr)
        *place = vecteur;
}

// An unknown side gives 0.0, the same value as a side with no punch distance.
double PLI_Get_Dist_Poincon(t_Pli const* pli, short cote)
{
    KIV_ASSERT(pli != nullptr);
    t_Pli::t_Cote_Pli const* c = coteDe(pli, cote);
    return c != nullptr ? c->Dist_Poincon : 0.0;
}

void PLI_Set_Dist_Poincon(t_Pli* pli, short cote, double distance)
{
    KIV_ASSERT(pli != nullptr);
    t_Pli::t_Cote_Pli* c = coteDe(pli, cote);
    if (c != nullptr)
        c->Dist_Poincon = distance;
}

double PLI_Get_Dist_Poincon_Cote(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    return pli->Dist_Poincon_Cote;
}

void PLI_Set_Dist_Poincon_Cote(t_Pli* pli, double distance)
{
    KIV_ASSERT(pli != nullptr);
    pli->Dist_Poincon_Cote = distance;
}

// Side 1 answers for both, because the setter writes the same distance to the two caps.
double PLI_Get_Dist_Cut_Capucin(t_Pli const* pli)
{
    KIV_ASSERT(pli != nullptr);
    return pli->Cote_1.Capucin->Dist_Cut;
}

void PLI_Set_Dist_Cut_Capucin(t_Pli* pli, double distance)
{
    KIV_ASSERT(pli != nullptr);
    pli->Cote_1.Capucin->Dist_Cut = distance;
    pli->Cote_2.Capucin->Dist_Cut = distance;
}

bool PLI_Get_Est_Deja_Calcule(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    return pli->Est_Deja_Calcule;
}

void PLI_Set_Est_Deja_Calcule(t_Pli* pli, bool calcule)
{
    KIV_ASSERT(pli != nullptr);
    pli->Est_Deja_Calcule = calcule;
}

// Distance between the two bases as they stand now; it is not stored, and a side lacking a base
// raises.
double PLI_Get_Largeur(t_Pli* pli, short cote)
{
    KIV_ASSERT(pli != nullptr);
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    basesDe(pli, cote, &base_1, &base_2);
    return t_Point2D::Distance(*base_1, *base_2);
}

// Writes into a vector the caller already has, hence the test on *centre. The vector in position 6
// is not touched.
void PLI_Get_V_Centre(t_Pli* pli, short cote, t_Point_KIV** centre)
{
    KIV_ASSERT(pli != nullptr && centre != nullptr && *centre != nullptr);
    **centre = centreDe(pli, cote);
}

// Moves both bases along their own line, evenly about their midpoint. With bases at 0 and 4 and a
// width of 10, the midpoint is 2 and the bases go to -3 and 7. The vectors moved are the ones the
// pleat points to, so whatever else shares them sees the change.
void PLI_Set_Largeur(t_Pli* pli, short cote, double largeur)
{
    KIV_ASSERT(pli != nullptr);
    t_Point2D const centre = centreDe(pli, cote);
    t_Point_KIV* base_1 = nullptr;
    t_Point_KIV* base_2 = nullptr;
    basesDe(pli, cote, &base_1, &base_2);
    // Bases within the tolerance of each other give no direction to move in: one
    // would stay while the other left along the noise between them.
    if (Egal_Vecteur(*base_1, *base_2))
        return;
    // Both computed before either moves; a base on the centre stays there.
    t_Point2D nouvelle_1;
    t_Point2D nouvelle_2;
    V_D_U(&centre, largeur / 2.0, base_1, &centre, &nouvelle_1);
    V_D_U(&centre, largeur / 2.0, base_2, &centre, &nouvelle_2);
    *base_1 = nouvelle_1;
    *base_2 = nouvelle_2;
}

short PLI_Get_Type(t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    return PLI_Get_Type(PLI_Get_Largeur(pli, 1), PLI_Get_Largeur(pli, 2));
}

// Type 1 when side 2 has no width or both widths agree, else 2: (3, 0) and (3, 3) give 1, (3, 2)
// gives 2. The order matters, as (0, 3) gives 2.
short PLI_Get_Type(double largeur_1, double largeur_2)
{
    return Egal_Zero_KIV(largeur_2) || Egal_Zero_KIV(largeur_1 - largeur_2) ? 1 : 2;
}

// Any value other than 1 gives 1, so an invalid side is not detected.
short PLI_Avoir_Autre_Cote(short cote)
{
    return cote == 1 ? 2 : 1;
}

short PLI_Get_Position_Opposee(short cote)
{
    return PLI_Avoir_Autre_Cote(cote);
}

// ---------------------------------------------------------------------------------
// Punches and notches

bool PLI_Get_Avec_Poincon(t_Pli* pli, short cote, short position)
{
    return PLI_Get_Vecteur(pli, cote, position) != nullptr;
}

// With au_groupe false the punch is known only to the pleat, whose destructor does not destroy
// punches; the caller must then place it in a group or release it.
void PLI_Ajouter_Un_Poincon(Groupe_Objet* groupe, t_Pli* pli, short cote, short position, bool au_groupe)
{
    KIV_ASSERT(pli != nullptr && (!au_groupe || groupe != nullptr));
    // Refused before anything is made: a punch of another side would be dropped by
    // the setter and left in the group.
    if ((cote != 1 && cote != 2) || position < 3 || position > 5 || PLI_Get_Vecteur(pli, cote, position) != nullptr)
        KIV_FAIL("Unexpected error.");
    t_Point_KIV* poincon = Nouveau_Vecteur_Objet();
    try {
        poincon->Type_Vecteur = 1;
        Set_Carac_Punch(5, poincon);
        Ajuste_Carac_Punch_KIV_Vecteur(poincon);
        if (au_groupe)
            G_Ajouter_Un_Vecteur_Groupe(groupe, poincon);
    } catch (...) {
        Detruire_Vecteur_Objet(&poincon);
        throw;
    }
    // Filled last, so a failure above leaves the slot empty.
    PLI_Set_Vecteur(pli, cote, position, poincon);
}

// The answer comes from the vector itself, not from the Avec_Cran flag of the side.
bool PLI_Get_Avec_Cran(t_Pli const* pli, short cote, short position)
{
    return Vecteur_Est_Une_Notch_Oriente(PLI_Get_Vecteur(pli, cote, position));
}

// For position 6 the flag is kept even without a centre, so that PLI_Gab_Placer_Centres_Lus can
// apply it once it makes one. Positions other than 1, 2 and 6 are ignored.
void PLI_Set_Avec_Cran(t_Pli* pli, short cote, short position, bool cran)
{
    KIV_ASSERT(pli != nullptr);
    if (position == 6) {
        // Any side but 1 stands for side 2 here.
        short const c = cote == 1 ? 1 : 2;
        coteDe(pli, c)->Avec_Cran = cran;
        t_Point_KIV* centre = PLI_Get_Vecteur(pli, c, 6);
        if (centre != nullptr)
            mettreCran(centre, cran);
    } else if (position == 1 || position == 2) {
        t_Point_KIV* base = PLI_Get_Vecteur(pli, cote, position);
        KIV_ASSERT(base != nullptr);
        // A base already in the wanted state is left alone, which preserves a characteristic other
        // than 1 or 2.
        if (Vecteur_Est_Une_Notch_Oriente(base) != cran)
            mettreCran(base, cran);
    }
}

// Covers the bases only. All four slots are tested without stopping at the first match, because
// the same vector can serve more than one of them.
void PLI_Remplacer_Vecteur(t_Pli* pli, t_Point_KIV const* ancien, t_Point_KIV* nouveau)
{
    KIV_ASSERT(pli != nullptr && ancien != nullptr && nouveau != nullptr);
    for (short cote = 1; cote <= 2; ++cote) {
        for (short position = 1; position <= 2; ++position) {
            if (PLI_Get_Vecteur(pli, cote, position) == ancien)
                PLI_Set_Vecteur(pli, cote, position, nouveau);
        }
    }
}

// Makes punches for old records from the notches. With a distance of 0.5, base 1 notched and base
// 2 not, the side gets one punch, at k_Positions_Poincons[0]. The vectors and distances must be
// set and the punch slots empty beforehand, and the group must not be null, since each punch is
// added to it.
void PLI_Construire_Poincons_Ancienne_Version(Groupe_Objet* groupe, t_Pli* pli)
{
    KIV_ASSERT(pli != nullptr);
    for (short cote = 1; cote <= 2; ++cote) {
        // A distance of zero, within tolerance, means the side has no punches, whatever its
        // notches.
        if (Egal_Zero_KIV(PLI_Get_Dist_Poincon(pli, cote)))
            continue;
        // Old records have no centre, so the middle punch is never rebuilt.
        for (int k = 0; k < 3; ++k) {
            if (PLI_Get_Avec_Cran(pli, cote, k_Positions_Crans_Anciens[k]))
                PLI_Ajouter_Un_Poincon(groupe, pli, cote, k_Positions_Poincons[k], true);
        }
    }
}

// ---------------------------------------------------------------------------------
// The chain of an outline

t_Pli* PLI_Gab_Avoir_Premier_Pli(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Pli;
}

// The outline is only tested for null; the successor comes from the pleat alone.
t_Pli* PLI_Gab_Avoir_Pli_Suivant(Gabarit_Objet const* gabarit, t_Pli const* pli)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    return pli->Pli_Suivant;
}

// Walks the whole list; null when it is empty.
t_Pli* PLI_Gab_Avoir_Dernier_Pli(Gabarit_Objet* gabarit)
{
    t_Iter_Pli iter(gabarit);
    t_Pli* pli = nullptr;
    t_Pli* dernier = nullptr;
    while (iter.Suivant(pli))
        dernier = pli;
    return dernier;
}

short PLI_Gab_Avoir_Nombre_Plis(Gabarit_Objet const* gabarit)
{
    t_Iter_Pli iter(gabarit);
    t_Pli* pli = nullptr;
    short nombre = 0;
    while (iter.Suivant(pli))
        ++nombre;
    return nombre;
}

bool PLI_Gab_Contient_Pli(Gabarit_Objet* gabarit, t_Pli* pli)
{
    return pliEstListe(gabarit, pli);
}

void PLI_Gab_Ajouter_Pli(Gabarit_Objet* gabarit, t_Pli* pli)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    // Checked before any link changes, so a refusal leaves the list as it was.
    exigerPliLibre(gabarit, pli);
    pli->Pli_Suivant = gabarit->Premier_Pli;
    gabarit->Premier_Pli = pli;
    rattacherCapucins(pli, gabarit);
}

// Appending keeps the order of the list, where PLI_Gab_Ajouter_Pli puts the new pleat first.
void PLI_Gab_Ajouter_Pli_Fin(Gabarit_Objet* gabarit, t_Pli* pli)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    exigerPliLibre(gabarit, pli);
    // With no last pleat the list is empty and the head is the link to fill; otherwise it is the
    // successor of the last one.
    t_Pli* dernier = PLI_Gab_Avoir_Dernier_Pli(gabarit);
    (dernier != nullptr ? dernier->Pli_Suivant : gabarit->Premier_Pli) = pli;
}

// A pleat that is not in the list is left alone without an error. One that is removed is not
// destroyed and becomes the caller's to add again or destroy.
void PLI_Gab_Retirer_Pli(Gabarit_Objet* gabarit, t_Pli* pli)
{
    KIV_ASSERT(gabarit != nullptr && pli != nullptr);
    if (!pliEstListe(gabarit, pli))
        return;
    // Following the links rather than the pleats spares a special case for the first one. The loop
    // needs no end test, as the pleat is known to be in the list.
    t_Pli** lien = &gabarit->Premier_Pli;
    while (*lien != pli)
        lien = &(*lien)->Pli_Suivant;
    *lien = pli->Pli_Suivant;
    // Adding the pleat again and destroying it both require a null successor.
    pli->Pli_Suivant = nullptr;
}

// ---------------------------------------------------------------------------------
// Record

void t_Pli::write(QDataStream& stream, int, Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) const
{
    // The version argument is unused: the newest layout is written, and its order must match what
    // read() expects for the latest versions.
    Write_ID(stream);
    stream << qint16(Cote_Fixe != 0 ? 1 : 0);
    // Distances are narrowed to float, so a value such as 0.2 comes back slightly different.
    stream << float(PLI_Get_Dist_Cut_Capucin(this));
    for (short cote = 1; cote <= 2; ++cote) {
        // A null base can be written, but read() accepts a missing centre only and refuses a
        // missing base.
        for (short position : {1, 2, 6})
            Ecrire_Vecteur_PIC_PLI_Facultatif(stream, gabarit, PLI_Get_Vecteur(this, cote, position));
        for (short position : k_Positions_Poincons) {
            t_Point_KIV const* poincon = PLI_Get_Vecteur(this, cote, position);
            // Index 0 stands for no punch, so read() looks up positive indices only.
            stream << qint16(poincon != nullptr ? G_Avoir_Index_Groupe(groupe, poincon) : 0);
        }
        stream << float(PLI_Get_Dist_Poincon(this, cote));
        stream << qint16(PLI_Get_Avec_Cran(this, cote, 6) ? 1 : 0);
    }
    stream << float(Dist_Poincon_Cote);
}

void t_Pli::read(QDataStream& stream, int version, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // Everything is read and checked aside and committed at the end: a refused
    // record leaves the pleat as it was.
    CDbID id = Get_Num_ID();
    // Starts from the present value, which a record without the field keeps.
    short cote_fixe = Cote_Fixe;
    if (version > t_Objet_KIV::k_Version_Identifiant) {
        id = CDbID::read(stream);
        Exiger_Flux(stream);
    }
    // These two bytes have to be passed over, or every later field would be read out of place.
    if (version <= k_Version_Sans_Reserve)
        sauter(stream, 2);
    if (version > k_Version_Cote_Fixe)
        cote_fixe = Lire_Entier_Exige(stream);
    double const dist_cut = Lire_Reel_Fini(stream);
    bool const references = version > k_Version_References;
    t_Cote_Lu lus[2];
    for (t_Cote_Lu& lu : lus) {
        lu.Base_1 = references ? lireReference(stream, gabarit, false) : lireIndexContour(stream, gabarit);
        lu.Base_2 = references ? lireReference(stream, gabarit, false) : lireIndexContour(stream, gabarit);
        if (references) {
            lu.Centre = lireReference(stream, gabarit, true);
            // The notch flag makes the centre's characteristic 1 or 2, and a vector of
            // either with a punch record is one the next copy refuses: only a damaged
            // file names a punch as the centre.
            if (lu.Centre != nullptr && lu.Centre->Punch != nullptr)
                Refuser_Lecture();
            for (t_Point_KIV*& poincon : lu.Poincons) {
                // Zero or a negative index means no punch.
                qint16 const index = Lire_Entier_Exige(stream);
                poincon = index > 0 ? G_Avoir_Vecteur_Groupe(groupe, index) : nullptr;
            }
        }
        lu.Dist_Poincon = Lire_Reel_Fini(stream);
        lu.Cran = Lire_Entier_Exige(stream) != 0;
    }
    double const dist_poincon_cote
        = version > k_Version_Dist_Poincon_Cote ? Lire_Reel_Fini(stream) : k_Dist_Poincon_Cote_Ancienne;

    // The commit starts here.
    if (version > t_Objet_KIV::k_Version_Identifiant)
        Set_Num_ID(id);
    Cote_Fixe = cote_fixe;
    PLI_Set_Dist_Cut_Capucin(this, dist_cut);
    // Both sides must be in place before the axes below, which cross from one side to the other.
    for (short cote = 1; cote <= 2; ++cote)
        poserCoteLu(this, cote, lus[cote - 1]);
    if (references) {
        // The axis of each cap is base 1 of the opposite side.
        Cote_1.Capucin->V_Axe = PLI_Get_Vecteur(this, 2, 1);
        Cote_2.Capucin->V_Axe = PLI_Get_Vecteur(this, 1, 1);
    }
    Dist_Poincon_Cote = dist_poincon_cote;
    rattacherCapucins(this, gabarit);
    // Runs last because it works from the bases and distances just committed.
    if (!references)
        PLI_Construire_Poincons_Ancienne_Version(groupe, this);
}

// Reads the oldest layout, which has no identifier, fixed side or cap cut; those keep their
// values. The pleat is changed only once all six vectors are found and the orientation is
// accepted.
void t_Pli::readBefore250(QDataStream& stream, int, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    sauter(stream, 4);
    double const dist_poincon_1 = Lire_Reel_Fini(stream);
    double const dist_poincon_2 = Lire_Reel_Fini(stream);
    sauter(stream, 2);
    qint16 const orientation = Lire_Entier_Exige(stream);
    // A, C, B of side 1, then of side 2.
    t_Point_KIV* vecteurs[2][3] = {};
    for (auto& cote : vecteurs) {
        for (t_Point_KIV*& vecteur : cote)
            vecteur = lireIndexContour(stream, gabarit);
    }
    // Any other orientation would leave base vector 1 of both sides unset, and every
    // width and walk would dereference it.
    if (orientation != 1 && orientation != 2)
        throw t_Exception_IO_Semantique(0);

    // Orientation 2 swaps the bases of both sides: if A, C and B are contour vectors 4, 5 and 6,
    // base 1 is 6 and base 2 is 4, where orientation 1 gives 4 and 6.
    bool const inverse = orientation == 2;
    for (short cote = 1; cote <= 2; ++cote) {
        t_Point_KIV* const a = vecteurs[cote - 1][0];
        t_Point_KIV* const c = vecteurs[cote - 1][1];
        t_Point_KIV* const b = vecteurs[cote - 1][2];
        PLI_Set_Vecteur(this, cote, 1, inverse ? b : a);
        PLI_Set_Vecteur(this, cote, 2, inverse ? a : b);
        PLI_Set_Dist_Poincon(this, cote, cote == 1 ? dist_poincon_1 : dist_poincon_2);
        // The old centre point only gives the notch; it never becomes the centre.
        PLI_Set_Avec_Cran(this, cote, 6, Vecteur_Est_Une_Notch_Oriente(c));
        // The type of C changes only after its notch has been read.
        c->Type_Vecteur = 5;
    }
    Dist_Poincon_Cote = k_Dist_Poincon_Cote_Ancienne;
    rattacherCapucins(this, gabarit);
    // Needs the bases and punch distances set above.
    PLI_Construire_Poincons_Ancienne_Version(groupe, this);
}

// Gives a centre to each side that was read without one and whose bases are neighbours on the
// contour. Sides that already have a centre are passed over, so a second call adds none to them.
void PLI_Gab_Placer_Centres_Lus(Gabarit_Objet* gabarit, int version)
{
    KIV_ASSERT(gabarit != nullptr);
    // Older files get their centres from the external state once the group is read.
    if (version <= k_Version_References)
        return;
    t_Iter_Pli iter(gabarit);
    t_Pli* pli = nullptr;
    while (iter.Suivant(pli)) {
        for (short cote = 1; cote <= 2; ++cote) {
            t_Point_KIV* const base_1 = PLI_Get_Vecteur(pli, cote, 1);
            t_Point_KIV* const base_2 = PLI_Get_Vecteur(pli, cote, 2);
            // The bases may follow each other in either direction. If another vector lies between
            // them, or a base is missing, the side stays without a centre.
            if (PLI_Get_Vecteur(pli, cote, 6) != nullptr || base_1 == nullptr || base_2 == nullptr
                || (base_1->Vecteur_Suivant != base_2 && base_2->Vecteur_Suivant != base_1))
                continue;
            // The new vector is the average of the bases: (0,0) and (4,2) give (2,1). Until it is
            // inserted nothing else holds it, so a failed insertion destroys it.
            t_Point_KIV* centre = Nouveau_Vecteur_Objet();
            *centre = 0.5 * (*base_1 + *base_2);
            centre->Type_Vecteur = 2;
            try {
                G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, centre, base_1, base_2, nullptr);
            } catch (...) {
                Detruire_Vecteur_Objet(&centre);
                throw;
            }
            PLI_Set_Vecteur(pli, cote, 6, centre);
            // The flag was stored while the side had no centre; setting it again now marks the new
            // vector itself.
            PLI_Set_Avec_Cran(pli, cote, 6, coteDe(pli, cote)->Avec_Cran);
        }
    }
}
