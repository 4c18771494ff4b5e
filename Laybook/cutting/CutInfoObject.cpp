/*
 * Holds what cutting one contour needs (start index, direction, speed, rank, corners and
 * common-line sections) and works out from it the pairs of contour indices between which the
 * cutter runs. The cut information object hands all section work to its table, which owns a heap
 * copy of both points of each section, and the corner list owns its points in the same way.
 * Reversing the direction must also reverse the sections, because their order and their start and
 * stop follow the cut. Off the fold, the stretch finder is called repeatedly, each call taking the
 * section number that the previous one returned.
 */
#include "Laybook/cutting/CutInfoObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QDataStream>
#include <QList>

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// Two section ends closer than this in both coordinates make no section.
constexpr double kEgaliteMorceau = 0.00006;

// The section at a 0-based position; AssertionError outside the table.
CDbMorceauxTableObject::t_Morceau const& Morceau_A(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau> const* liste,
                                                   short i)
{
    KIV_ASSERT(liste != nullptr && i >= 0 && i < liste->Get_Nb_Elements());
    return liste->SeekIth(i)->Valeur;
}

// A section is a plain pair of raw pointers, so taking one out of a list frees nothing. Each pair
// that leaves a table for good has to pass through here once.
void Liberer_Morceau(CDbMorceauxTableObject::t_Morceau const& morceau)
{
    delete morceau.first;
    delete morceau.second;
}

// Appends to the target without emptying it, so callers clear or assert an empty target first.
// Each section gets two new points, which keeps two tables from ever freeing the same one.
void Copier_Morceaux(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau> const& source,
                     t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau>* cible)
{
    t_IterNIntListe<CDbMorceauxTableObject::t_Morceau> iter(&source);
    CDbMorceauxTableObject::t_Morceau morceau;
    while (iter.Suivant(&morceau)) {
        cible->Ajouter_Fin(CDbMorceauxTableObject::t_Morceau(new CDbMarkPointObject(*morceau.first),
                                                             new CDbMarkPointObject(*morceau.second)));
    }
}

// The points are freed pair by pair as they are popped; the list object itself stays usable and
// empty.
void Vider_Liste_Morceaux(t_NIntListe_Indicee<CDbMorceauxTableObject::t_Morceau>* liste)
{
    CDbMorceauxTableObject::t_Morceau morceau;
    while (liste->Pop(morceau))
        Liberer_Morceau(morceau);
}

void Copier_Coins(QList<CDbMarkPointObject*> const& source, QList<CDbMarkPointObject*>* cible)
{
    for (CDbMarkPointObject* coin : source)
        cible->append(new CDbMarkPointObject(*coin));
}

void Vider_Coins(QList<CDbMarkPointObject*>* coins)
{
    qDeleteAll(*coins);
    coins->clear();
}

} // namespace

CDbMorceauxTableObject::CDbMorceauxTableObject() : Morceaux(new t_NIntListe_Indicee<t_Morceau>()) {}

// A source whose list is null, as after Destruction_Explicite, gives an empty table with a real
// list, not a null one.
CDbMorceauxTableObject::CDbMorceauxTableObject(CDbMorceauxTableObject const& source)
    : Morceaux(new t_NIntListe_Indicee<t_Morceau>())
{
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
}

CDbMorceauxTableObject& CDbMorceauxTableObject::operator=(CDbMorceauxTableObject const& source)
{
    // Without this test, self-assignment would free the points below before they could be copied.
    if (this == &source)
        return *this;
    if (Morceaux == nullptr)
        Morceaux = new t_NIntListe_Indicee<t_Morceau>();
    Vider_Liste_Morceaux(Morceaux);
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
    return *this;
}

CDbMorceauxTableObject::~CDbMorceauxTableObject()
{
    // The list is already gone when Destruction_Explicite ran first.
    if (Morceaux == nullptr)
        return;
    Vider_Liste_Morceaux(Morceaux);
    delete Morceaux;
}

CDbMorceauxTableIter::CDbMorceauxTableIter(CDbMorceauxTableObject const& table)
    : Iter(new t_IterNIntListe<CDbMorceauxTableObject::t_Morceau>(table.Morceaux))
{
}

CDbMorceauxTableIter::~CDbMorceauxTableIter()
{
    delete Iter;
}

CDbCutInfoObject::CDbCutInfoObject()
{
    Aux_Construction();
}

// The internal contour is duplicated rather than shared, since each object destroys its own. The
// corner list is created even when the source has none.
CDbCutInfoObject::CDbCutInfoObject(CDbCutInfoObject const& source)
    : Depart_Utilisateur(source.Depart_Utilisateur),
      Rang_Cut(source.Rang_Cut),
      Velocite(source.Velocite),
      Sens_Horaire(source.Sens_Horaire),
      Initialise_Fait(source.Initialise_Fait),
      Index_Depart(source.Index_Depart),
      Contour_Interne(source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr),
      Tolerance_Pli(source.Tolerance_Pli),
      Index_Layer(source.Index_Layer),
      Morceaux(source.Morceaux),
      Coins(new QList<CDbMarkPointObject*>())
{
    if (source.Coins != nullptr)
        Copier_Coins(*source.Coins, Coins);
}

CDbCutInfoObject& CDbCutInfoObject::operator=(CDbCutInfoObject const& source)
{
    if (this == &source)
        return *this;
    // Everything that can fail is built before anything is freed.
    CDbVecteursObjectTable* contour
        = source.Contour_Interne != nullptr ? new CDbVecteursObjectTable(source.Contour_Interne) : nullptr;
    CDbMorceauxTableObject morceaux(source.Morceaux);
    Depart_Utilisateur = source.Depart_Utilisateur;
    Rang_Cut = source.Rang_Cut;
    Velocite = source.Velocite;
    Sens_Horaire = source.Sens_Horaire;
    Initialise_Fait = source.Initialise_Fait;
    Index_Depart = source.Index_Depart;
    Tolerance_Pli = source.Tolerance_Pli;
    Index_Layer = source.Index_Layer;
    Detruire_Liste_De_Vecteurs(&Contour_Interne);
    Contour_Interne = contour;
    // The swap leaves the old sections in the local table, whose destructor frees them on return.
    Morceaux.Echange_Contenu(&morceaux);
    if (Coins == nullptr)
        Coins = new QList<CDbMarkPointObject*>();
    Vider_Coins(Coins);
    if (source.Coins != nullptr)
        Copier_Coins(*source.Coins, Coins);
    return *this;
}

CDbCutInfoObject::~CDbCutInfoObject()
{
    Aux_Destruction();
}

// Pointers are overwritten without being read or freed. This suits a new object or raw storage; on
// a live object the previous corner list and contour copy would leak.
void CDbCutInfoObject::Aux_Construction()
{
    Rang_Cut = 0;
    Index_Depart = 1;
    Depart_Utilisateur = false;
    Coins = new QList<CDbMarkPointObject*>();
    Velocite = 100;
    // The direction comes from the shared cutter setting and replaces the false given in the class
    // declaration.
    Sens_Horaire = CDbMarkerShareGlobales::instance()->getParvexClockWise();
    Initialise_Fait = false;
    Contour_Interne = nullptr;
    Index_Layer = 0;
}

// The corners must be freed before their list is deleted. Setting the list to null lets the
// destructor run later on the same object, since the purge tests for it.
void CDbCutInfoObject::Aux_Destruction()
{
    Purger_Listes_PointsMK();
    delete Coins;
    Coins = nullptr;
}

// Leaves an object that can be filled again: the corner and section lists are emptied but kept.
// The null tests let it run after an explicit destruction.
void CDbCutInfoObject::Purger_Listes_PointsMK()
{
    Detruire_Liste_De_Vecteurs(&Contour_Interne);
    if (Morceaux.Morceaux != nullptr)
        Morceaux.Vider_Morceaux();
    if (Coins != nullptr)
        Vider_Coins(Coins);
}

void CDbCutInfoObject::Construction_Explicite()
{
    Aux_Construction();
    Morceaux.Construction_Explicite();
}

// The order matters: Aux_Destruction empties the sections, and the table's own
// Destruction_Explicite asserts that they are gone.
void CDbCutInfoObject::Destruction_Explicite()
{
    Aux_Destruction();
    Morceaux.Destruction_Explicite();
}

// Only the value returned is corrected: a stored -3 reads as 1, while the field keeps -3 and
// Point_Depart_Bizarre still reports it.
short CDbCutInfoObject::Get_Index_Depart() const
{
    return Index_Depart <= 0 ? short(1) : Index_Depart;
}

// With 12 points, a start of 12 stays and 13 becomes 1.
void CDbCutInfoObject::Borner_Index_Depart(short n)
{
    if (Index_Depart <= 0 || Index_Depart > n)
        Index_Depart = 1;
}

bool CDbCutInfoObject::Point_Depart_Bizarre() const
{
    return Index_Depart <= 0;
}

// Both halves belong together, since a section runs from start to stop in the cutting direction.
// The start index is left as it is.
void CDbCutInfoObject::Inverser()
{
    Sens_Horaire = !Sens_Horaire;
    Morceaux.Inverser_Morceaux();
}

short CDbCutInfoObject::Nb_Coins() const
{
    return static_cast<short>(Coins->size());
}

// The position is 0-based, and the point still belongs to the corner list, so a caller must not
// delete it.
CDbMarkPointObject* CDbCutInfoObject::Point_Coin(short i) const
{
    KIV_ASSERT(i >= 0 && i < Coins->size());
    return Coins->at(i);
}

CDbMarkPointObject* CDbCutInfoObject::Point_Depart(short i) const
{
    return Morceaux.Get_Pt_Depart(i);
}

CDbMarkPointObject* CDbCutInfoObject::Point_Arret(short i) const
{
    return Morceaux.Get_Pt_Arret(i);
}

void CDbCutInfoObject::Ajouter_Morceau(CDbMarkPointObject const& start, CDbMarkPointObject const& stop)
{
    if (start.equal(stop, kEgaliteMorceau))
        return;
    Morceaux.Ajouter_Points_Depart_Arret(start, stop);
}

void CDbCutInfoObject::Retirer_Morceau_Selon_Point(CDbMarkPointObject const& point)
{
    Morceaux.Retirer_Morceaux_Selon_Point(point);
}

// The field order is the record format and must match read. An unset start is stored as 1, and the
// flags are widened to qint16 so that each field has the same size.
void CDbCutInfoObject::write(QDataStream& stream, short) const
{
    stream << Rang_Cut << Get_Index_Depart() << qint16(Depart_Utilisateur ? 1 : 0) << Velocite
           << qint16(Sens_Horaire ? 1 : 0);
}

void CDbCutInfoObject::read(QDataStream& stream, short version)
{
    // A short record changes nothing.
    qint16 rang = 0;
    qint16 depart = 0;
    qint16 utilisateur = 0;
    qint16 velocite = 0;
    qint16 horaire = 0;
    stream >> rang >> depart;
    // Records up to version 400 have four fields. The flag then stays 0, so their start counts as
    // not chosen by the user.
    if (version > 400)
        stream >> utilisateur;
    stream >> velocite >> horaire;
    if (stream.status() != QDataStream::Ok)
        return;
    Rang_Cut = rang;
    // Kept as read: the polygon reader bounds it once the contour is known.
    Index_Depart = depart;
    Depart_Utilisateur = utilisateur != 0;
    Velocite = velocite;
    Sens_Horaire = horaire != 0;
}

// Only the list pointers change hands: no point is copied or freed, and ownership follows the
// list.
void CDbMorceauxTableObject::Echange_Contenu(CDbMorceauxTableObject* other)
{
    KIV_ASSERT(other != nullptr);
    std::swap(Morceaux, other->Morceaux);
}

short CDbMorceauxTableObject::Get_Nb_Morceaux() const
{
    return static_cast<short>(Morceaux->Get_Nb_Elements());
}

CDbMarkPointObject* CDbMorceauxTableObject::Get_Pt_Depart(short i) const
{
    return Morceau_A(Morceaux, i).first;
}

CDbMarkPointObject* CDbMorceauxTableObject::Get_Pt_Arret(short i) const
{
    return Morceau_A(Morceaux, i).second;
}

// The two copies are held by smart pointers until the list has taken the pair, so a failure in the
// second copy or in the append leaks neither.
void CDbMorceauxTableObject::Ajouter_Points_Depart_Arret(CDbMarkPointObject const& start,
                                                         CDbMarkPointObject const& stop)
{
    std::unique_ptr<CDbMarkPointObject> depart(new CDbMarkPointObject(start));
    std::unique_ptr<CDbMarkPointObject> arret(new CDbMarkPointObject(stop));
    Morceaux->Ajouter_Fin(t_Morceau(depart.get(), arret.get()));
    depart.release();
    arret.release();
}

// A match at either end removes the whole section and frees both of its points.
bool CDbMorceauxTableObject::Retirer_Morceaux_Selon_Point(CDbMarkPointObject const& point)
{
    t_NIntListe_Indicee<t_Morceau> gardes;
    bool retire = false;
    t_Morceau morceau;
    while (Morceaux->Pop(morceau)) {
        if (Egal_Vecteur(*morceau.first, point) || Egal_Vecteur(*morceau.second, point)) {
            Liberer_Morceau(morceau);
            retire = true;
        } else {
            gardes.Ajouter_Fin(morceau);
        }
    }
    // Sections went through the temporary list by the same pop and append, so this second pass
    // restores their original order.
    while (gardes.Pop(morceau))
        Morceaux->Ajouter_Fin(morceau);
    return retire;
}

// Sections A to B, C to D become D to C, B to A. The points themselves are moved, not copied, so
// nothing is freed here.
void CDbMorceauxTableObject::Inverser_Morceaux()
{
    t_NIntListe_Indicee<t_Morceau> inverses;
    t_Morceau morceau;
    while (Morceaux->Pop(morceau))
        inverses.Ajouter_Debut(t_Morceau(morceau.second, morceau.first));
    while (inverses.Pop(morceau))
        Morceaux->Ajouter_Fin(morceau);
}

void CDbMorceauxTableObject::Purge_Liste_Morceaux()
{
    Vider_Liste_Morceaux(Morceaux);
}

void CDbMorceauxTableObject::Vider_Morceaux()
{
    Purge_Liste_Morceaux();
}

void CDbMorceauxTableObject::Duplique_Liste_Morceaux(CDbMorceauxTableObject const& source)
{
    // The copy appends, so sections already present would be mixed with those of the source.
    KIV_ASSERT(Morceaux->Get_Nb_Elements() == 0);
    if (source.Morceaux != nullptr)
        Copier_Morceaux(*source.Morceaux, Morceaux);
}

void CDbMorceauxTableObject::Construction_Explicite()
{
    // A table in raw storage holds garbage here, never a list to keep.
    Morceaux = new t_NIntListe_Indicee<t_Morceau>();
}

void CDbMorceauxTableObject::Destruction_Explicite()
{
    // Deleting the list does not free the points its pairs refer to, so the table must have been
    // emptied before. A null list is accepted, which makes a second call harmless.
    KIV_ASSERT(Morceaux == nullptr || Morceaux->Get_Nb_Elements() == 0);
    delete Morceaux;
    Morceaux = nullptr;
}

// The points handed out still belong to the table. At the end, false is returned and the caller's
// two pointers keep their last values.
bool CDbMorceauxTableIter::Suivants(CDbMarkPointObject** start, CDbMarkPointObject** stop)
{
    KIV_ASSERT(start != nullptr && stop != nullptr);
    CDbMorceauxTableObject::t_Morceau morceau;
    if (!Iter->Suivant(&morceau))
        return false;
    *start = morceau.first;
    *stop = morceau.second;
    return true;
}

// With n = 5, going forward takes 5 to 1, and going backward takes 1 to 5.
short Incremente_Index(short i, bool backward, short n)
{
    if (backward)
        return i - 1 <= 0 ? n : short(i - 1);
    return i + 1 > n ? short(1) : short(i + 1);
}

// With n = 5, going forward takes 4 to 1, and going backward takes 1 to 4: point 5 repeats point 1
// on a closed contour and would otherwise be visited twice.
short Incremente_Index_2(short i, bool backward, short n)
{
    if (backward)
        return i - 1 <= 0 ? short(n - 1) : short(i - 1);
    return i + 1 >= n ? short(1) : short(i + 1);
}

// One set shared by all objects and created on first use. It holds 1-based positions and keeps
// growing until it is reset; a polygon moved twice appears once.
std::set<short>& CDbCutInfoObject::s_liste_polys_modifies()
{
    static std::set<short> polys;
    return polys;
}

void CDbCutInfoObject::Reset_Liste_Polys_Modifies()
{
    s_liste_polys_modifies().clear();
}

namespace {

// A point within the fold tolerance plus this is on the fold.
constexpr double kMargePli = 0.00001;
// The axis of a fold along the polygon's top stands just inside it.
constexpr double kRetraitAxeHaut = 0.00006;

void Valider_Contour(t_Acces_Liste_Vecteurs const& contour)
{
    KIV_ASSERT(contour.Get_Table() != nullptr);
}

} // namespace

// Only y counts, as the fold is horizontal. With a tolerance of 0.006 and an axis at 0, the limit
// is 0.00601: y = 0.006 is on the fold, y = 0.0061 is not.
bool CDbCutInfoObject::Est_Sur_Pli(CDbMarkPointObject const& point, double axis) const
{
    return std::fabs(point.y - axis) < Tolerance_Pli + kMargePli;
}

// The search includes the first index and does not wrap past the last point. A first index beyond
// the end simply finds nothing and leaves the result at 0.
bool CDbCutInfoObject::Trouver_Prochain_Point_Contour(t_Acces_Liste_Vecteurs const& contour, bool wanted, double axis,
                                                      short first, short* result) const
{
    KIV_ASSERT(result != nullptr);
    Valider_Contour(contour);
    *result = 0;
    int const n = contour.Get_Nb_Elements();
    // int: a walk up to 32767 would wrap a short before it ends.
    for (int i = first; i <= n; ++i) {
        if (Est_Sur_Pli(contour.Get_Element_Ref(i - 1), axis) == wanted) {
            *result = static_cast<short>(i);
            return true;
        }
    }
    return false;
}

// Mode 1 folds at y = 0 and mode 2 at the top, so a top of 50 gives 49.99994. Mode 3 takes the
// bottom when the rectangle reaches it within the fold tolerance, otherwise the top. Other modes
// raise an error.
double CDbCutInfoObject::Avoir_Axe_Du_Pli(Rect_Reel const& rect, short foldMode) const
{
    switch (foldMode) {
    case 1:
        return 0.0;
    case 2:
        return rect.Haut - kRetraitAxeHaut;
    case 3:
        return rect.Bas < Tolerance_Pli + kMargePli ? 0.0 : rect.Haut - kRetraitAxeHaut;
    default:
        KIV_FAIL("Unexpected error.");
    }
}

double CDbCutInfoObject::Evalue_OffSet_Sur_Pli(Rect_Reel const& rect, short foldMode) const
{
    switch (foldMode) {
    case 1:
        return -1.0;
    case 2:
        return 1.0;
    // With a tolerance of 0.006, a bottom of 0.006005 gives axis 0 but sign 1.
    case 3:
        // The tolerance alone, not the axis's margin: a bottom between the two gets
        // the lower-edge axis with the upward sign, as the cut jobs expect.
        return rect.Bas < Tolerance_Pli ? -1.0 : 1.0;
    default:
        KIV_FAIL("Unexpected error.");
    }
}

bool CDbCutInfoObject::Evalue_Depart_Arrivee_Sur_Pli(t_Acces_Liste_Vecteurs const& contour, double axis, short* start,
                                                     short* stop) const
{
    KIV_ASSERT(start != nullptr && stop != nullptr);
    Valider_Contour(contour);
    *start = 0;
    *stop = 0;
    short const n = contour.Get_Nb_Elements();
    if (n < 1)
        return false;
    short off = 0;
    short on = 0;
    // The side of the first point decides which crossing is sought first; the second search starts
    // just after it. If points 1, 2, 5 and 6 of six are on the fold, off is 3 and on is 5. If only
    // 3 and 4 are, on is 3 and off is 5, and the stretch runs over the closing point.
    if (Est_Sur_Pli(contour.Get_Element_Ref(0), axis)) {
        if (!Trouver_Prochain_Point_Contour(contour, false, axis, 1, &off)
            || !Trouver_Prochain_Point_Contour(contour, true, axis, static_cast<short>(off + 1), &on))
            return false;
    } else {
        if (!Trouver_Prochain_Point_Contour(contour, true, axis, 1, &on)
            || !Trouver_Prochain_Point_Contour(contour, false, axis, static_cast<short>(on + 1), &off))
            return false;
    }
    // The last point on the fold before the contour leaves it, and the first back on it.
    short const gauche = static_cast<short>(off - 1);
    short const droite = on;
    // For off = 3 and on = 5, increasing indices give 2 to 5 and decreasing ones 5 to 2. When the
    // contour leaves the fold right after point 1, the decreasing cut runs from n - 1 to 1.
    if (!Sens_Horaire) {
        *start = gauche;
        *stop = droite;
    } else if (gauche == 1) {
        *start = static_cast<short>(n - 1);
        *stop = 1;
    } else {
        *start = droite;
        *stop = gauche;
    }
    return true;
}

// Pass -1 first, then the value returned. With two sections, -1 gives the start point up to
// section 0 and returns 0; 0 gives the gap between the sections and returns 1; 1 gives the end of
// section 1 back to the start point and returns 2, which ends the round. Without sections, the
// first call gives the start point twice, meaning the whole contour, and returns 0. The sign is
// written only on the fold.
short CDbCutInfoObject::Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const& contour, bool onFold,
                                                           short foldMode, Rect_Reel const& rect, short section,
                                                           short& start, short& stop, double& sign) const
{
    Valider_Contour(contour);
    if (onFold) {
        // Results stay in locals until both fold calls have succeeded, so an unexpected fold mode
        // raises an error with the caller's values unchanged.
        double const signe = Evalue_OffSet_Sur_Pli(rect, foldMode);
        short depart = 0;
        short arret = 0;
        // A contour that never leaves or never reaches the fold has no stretch off it:
        // index 0 would be read as a point of a 1-based contour, so the whole contour
        // is cut from its start.
        if (!Evalue_Depart_Arrivee_Sur_Pli(contour, Avoir_Axe_Du_Pli(rect, foldMode), &depart, &arret))
            depart = arret = Get_Index_Depart();
        sign = signe;
        start = depart;
        stop = arret;
        return section;
    }
    short const nb = Morceaux.Get_Nb_Morceaux();
    // A caller that goes on past the stretch back to the start would read a section
    // that is not there.
    KIV_ASSERT(section >= -1 && section < nb);
    short depart = 0;
    short suivant = 0;
    if (section == -1) {
        depart = Index_Depart;
    } else {
        // The lookup is 0-based and contour indices here are 1-based, hence the added 1.
        depart = static_cast<short>(Indice_Pt_Dans_Liste(Morceaux.Get_Pt_Arret(section), contour, Sens_Horaire) + 1);
        suivant = static_cast<short>(section + 1);
    }
    // The test for the last section comes first, because asking for the start of section nb would
    // fail the assertion.
    short const arret = suivant == nb
        ? Index_Depart
        : static_cast<short>(Indice_Pt_Dans_Liste(Morceaux.Get_Pt_Depart(suivant), contour, Sens_Horaire) + 1);
    start = depart;
    stop = arret;
    return suivant;
}

// Returns true only when a symmetrical portion supplies the stretch. The fold is tested before
// symmetry and takes precedence; away from the fold the sign is not written.
bool CDbCutInfoObject::Old_Localiser_Points_Pour_Depart_Arret(t_Acces_Liste_Vecteurs const& contour,
                                                              CDbPolygone const* polygon, short foldMode, short& start,
                                                              short& stop, double& sign) const
{
    KIV_ASSERT(polygon != nullptr);
    Valider_Contour(contour);
    if (polygon->Sur_Pli) {
        Localiser_Points_Pour_Depart_Arret(contour, true, foldMode, polygon->Get_Rectangle_Englobant(), -1, start, stop,
                                           sign);
        return false;
    }
    short debut = 0;
    short fin = 0;
    if (Est_Portion_Contour_Symetrique(contour, &debut, &fin)) {
        start = debut;
        stop = fin;
        return true;
    }
    short const n = contour.Get_Nb_Elements();
    short s = Get_Index_Depart();
    // Points 1 and n are the same place on a closed contour, so the start moves to the end from
    // which the walk can proceed. With n = 9, a start of 1 becomes 9 for decreasing indices, and 9
    // becomes 1 for increasing ones.
    if (Sens_Horaire && s == 1)
        s = n;
    else if (!Sens_Horaire && s == n)
        s = 1;
    start = stop = s;
    return false;
}

} // namespace KivSystem
