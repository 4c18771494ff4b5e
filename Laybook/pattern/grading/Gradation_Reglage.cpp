// Setting a point's grading in either form, generating the irregular form from five
// evolutions, recognising irregular offsets that follow five evolutions, the same
// changes on a stretch of an outline's contour, and copies of a grading with options.

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Troncon_Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Two steps of one break are the same evolution only within this, in each coordinate.
constexpr double k_Tolerance_Evolution = 0.00001;

// Vector type of the inner points of a curve.
constexpr short k_Type_Interne_Courbe = 3;

// Breaks are numbered from 1 to 5 while the table is indexed from 0, so break 3 is Evolutions[2].
// The reference is writable: callers fill the table through it as well as read it.
t_Point2D& evolution(t_Grad_Reguliere& table, short cassure)
{
    return table.Evolutions[cassure - 1];
}

// Takes a 1-based size and shifts it to the 0-based position of the offsets, so size 1 reads
// position 0. The range is not tested here; callers bound their walks first.
t_Point2D const& decalage(Irregul_Gradation_Data const& gradation, short taille)
{
    return gradation.Get_Gradation(t_0_Based(short(taille - 1)));
}

// Gives the break number of a 1-based size, in the 1 to 5 numbering that evolution() expects.
short cassureDe(t_Gradation const& nid, short taille)
{
    return t_1_Based(nid.Get_Cassure(t_0_Based(short(taille - 1))));
}

// Starts from the point's own evolutions, so that breaks the nest does not use keep their values.
// Working on a copy leaves the point untouched while the offsets are examined.
void Initialise_Table_Reguliere(t_Point_KIV const& point, t_Grad_Reguliere* table)
{
    KIV_ASSERT(point.Gradation_Irreguliere && table);
    *table = point.Gradation;
}

// The first step met for a break is stored as that break's evolution; each later step is compared
// with the stored one. Comparing with the first step, not the previous one, stops small
// differences from adding up along the walk. On a first step the result is left as it was.
void Verifie_Evolutions(t_Point2D const& vecteur, t_Grad_Reguliere* table, short cassure, bool* vue, bool* resultat)
{
    t_Point2D& entree = evolution(*table, cassure);
    if (!*vue) {
        entree = vecteur;
        *vue = true;
        return;
    }
    *resultat = std::abs(entree.x - vecteur.x) < k_Tolerance_Evolution
        && std::abs(entree.y - vecteur.y) < k_Tolerance_Evolution;
}

// The generation into an offset count already checked against the nest.
void genererSansVerifier(t_Grad_Reguliere const& gradation, t_Gradation const& nid, Irregul_Gradation_Data* sortie)
{
    // The copy is needed because evolution() hands out a writable reference and the table received
    // is const.
    t_Grad_Reguliere table = gradation;
    short const base = nid.Index_Grandeur_Base;
    short const n = nid.Nid_Nb_Grandeurs();
    sortie->Index_Grandeur_Base = t_1_Based(base);
    // Break 3 holds the offset of the base size itself. The two walks start from it, so it must be
    // written before them.
    sortie->Set_Gradation(t_0_Based(short(base - 1)), evolution(table, 3));
    // Going up, each size builds on the one below it. Breaks 1 and 2 are subtracted and 4 and 5
    // added: with base 3, evolution 3 at (0,0), evolution 4 at (2,0) and sizes 4 and 5 both in
    // break 4, size 4 gets (2,0) and size 5 gets (4,0).
    for (short i = base + 1; i <= n; ++i) {
        short const k = cassureDe(nid, i);
        if (k == 1 || k == 2)
            sortie->Set_Gradation(t_0_Based(short(i - 1)), decalage(*sortie, i - 1) - evolution(table, k));
        else if (k == 4 || k == 5)
            sortie->Set_Gradation(t_0_Based(short(i - 1)), decalage(*sortie, i - 1) + evolution(table, k));
        else
            KIV_FAIL("No need medium.");
    }
    // Going down, the signs are reversed and each size builds on the one above it. With base 3 and
    // size 2 in break 2, size 2 gets evolution 3 plus evolution 2. A break outside 1, 2, 4 and 5
    // is refused in both walks.
    for (short i = base - 1; i >= 1; --i) {
        short const k = cassureDe(nid, i);
        if (k == 1 || k == 2)
            sortie->Set_Gradation(t_0_Based(short(i - 1)), decalage(*sortie, i + 1) + evolution(table, k));
        else if (k == 4 || k == 5)
            sortie->Set_Gradation(t_0_Based(short(i - 1)), decalage(*sortie, i + 1) - evolution(table, k));
        else
            KIV_FAIL("No need medium.");
    }
}

// Exactly one offset per size of the nest.
void verifierNombreExact(t_Gradation const& nid, Irregul_Gradation_Data const& sortie)
{
    if (sortie.Get_Nb_Grandeurs() != nid.Nid_Nb_Grandeurs())
        KIV_FAIL("Invalid size.");
}

// Each coordinate is handled on its own, and one that is not selected keeps the target's value.
// With target (1,2), source (3,4) and x alone selected, replacing gives (3,2) and adding gives
// (4,2).
void appliquer(t_Point2D const& source, t_Point2D* cible, bool copie_x, bool copie_y, bool ajoute)
{
    if (copie_x)
        cible->x = ajoute ? cible->x + source.x : source.x;
    if (copie_y)
        cible->y = ajoute ? source.y + cible->y : source.y;
}

// Walks the source's offsets and indexes the target with the same positions, so the target must
// hold at least as many. The copy with options settles this before calling.
void appliquer(Irregul_Gradation_Data const& source, Irregul_Gradation_Data* cible, bool copie_x, bool copie_y,
               bool ajoute)
{
    for (int i = 0; i < source.Decalages.size(); ++i)
        appliquer(source.Decalages[i], &cible->Decalages[i], copie_x, copie_y, ajoute);
}

} // namespace

// The points a stretch changes, in walking order: a curve's inner points hand the
// change to the curve's control point. The whole walk is made before anything
// changes, so that a last point the walk never meets changes nothing.
std::vector<t_Point_KIV*> Points_Du_Troncon(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                            t_Point_KIV const* dernier, bool sens)
{
    // The walk leaves out the first point and takes in the last: it starts at the neighbour of
    // premier and stops at the neighbour of dernier. For A, B, C, D walked from A to C, the
    // targets are B and C. When both ends are the same point, the list is empty.
    std::vector<t_Point_KIV*> cibles;
    t_Point_KIV const* const arret = G_Vecteur_Voisin_Contour(dernier, sens);
    t_Point_KIV* point = G_Vecteur_Voisin_Contour(premier, sens);
    int const limite = G_Nb_De_Vecteurs_Contour(gabarit);
    int pas = 0;
    // The stop is tested before the null check, so a walk whose stop is itself null ends normally
    // there. A null met earlier, or more steps than the contour has points, means the last point
    // cannot be reached; without the step limit a closed contour would loop forever.
    while (point != arret) {
        if (point == nullptr || ++pas > limite)
            KIV_FAIL("Unexpected error.");
        Courbe_Objet* courbe = nullptr;
        if (point->Type_Vecteur == k_Type_Interne_Courbe && G_Est_Intermediaire_Dans_Courbe(gabarit, point, &courbe)) {
            cibles.push_back(Get_Courbe_Vecteur_Ctl(courbe));
            // The step is taken from the inner point, not from the control point just stored, so
            // the walk stays on the contour.
            point = G_Vecteur_Voisin_Contour_Dur(point, sens);
        } else {
            cibles.push_back(point);
            point = G_Vecteur_Voisin_Contour(point, sens);
        }
    }
    return cibles;
}

// Index -1 stands for no library entry, and the matrix goes back to identity. Rotations and
// mirrors test this index and then leave the matrix alone, which keeps it at identity.
void Reset_Info_Lib(t_Point_KIV* point)
{
    KIV_ASSERT(point);
    point->Index_Librairie = -1;
    point->Lib_m11 = 1.0f;
    point->Lib_m12 = 0.0f;
    point->Lib_m21 = 0.0f;
    point->Lib_m22 = 1.0f;
}

// Replaces or adds to the five evolutions, then drops any irregular offsets so that the regular
// form is the one in use. An unknown type is refused before anything is changed.
void Set_Gradation_Vecteur(t_Point_KIV* point, t_Grad_Reguliere const& gradation, e_Type_Gradation type)
{
    KIV_ASSERT(point);
    if (type == e_Gradation_Remplace)
        point->Gradation = gradation;
    else if (type == e_Gradation_Ajoute)
        point->Gradation += gradation;
    else
        KIV_FAIL("Invalid type.");
    Reset_Info_Lib(point);
    point->Purge_Grad_Irreg();
}

// Gives the point its own copy of the offsets; the caller keeps the grading it passed. The point's
// five evolutions are not touched.
void Set_Gradation_Irregul(t_Point_KIV* point, Irregul_Gradation_Data const* gradation)
{
    KIV_ASSERT(point && gradation);
    Irregul_Gradation_Data* actuelle = point->Gradation_Irreguliere;
    // With equal counts the existing object is refilled in place, so pointers to it stay valid.
    // Passing the point its own grading skips the copy.
    if (actuelle && actuelle->Get_Nb_Grandeurs() == gradation->Get_Nb_Grandeurs()) {
        if (actuelle != gradation)
            Copie_Gradation_Irregul(*gradation, actuelle);
    } else {
        // The new grading is complete before the old one is purged, so a failure while building it
        // leaves the point with its former offsets.
        std::unique_ptr<Irregul_Gradation_Data> nouvelle(Nouvelle_Gradation_Irregul(gradation->Get_Nb_Grandeurs()));
        Copie_Gradation_Irregul(*gradation, nouvelle.get());
        point->Purge_Grad_Irreg();
        point->Gradation_Irreguliere = nouvelle.release();
    }
    Reset_Info_Lib(point);
}

// Sets the offset of one 1-based size on a point that is already irregular. The size must exist
// both in the nest and in the point's offsets.
void Set_Gradation_Irreguliere_Taille(t_Gradation const* nid, t_Point_KIV* point, t_Point2D const& decalage,
                                      t_1_Based const& index)
{
    KIV_ASSERT(nid && point);
    if (index > nid->Nid_Nb_Grandeurs())
        KIV_FAIL("Unexpected error.");
    KIV_ASSERT(point->Gradation_Irreguliere);
    // A point graded in another nest may hold fewer offsets than this one.
    if (index > point->Gradation_Irreguliere->Get_Nb_Grandeurs())
        KIV_FAIL("Unexpected error.");
    point->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(index - 1)), decalage);
}

// The output may hold more offsets than the nest has sizes; those beyond the nest's last size are
// left as they were.
void Genere_Gradation_Irreguliere(t_Grad_Reguliere const& gradation, t_Gradation const* nid,
                                  Irregul_Gradation_Data* sortie)
{
    KIV_ASSERT(nid && sortie);
    // Checked before anything is written: the walks below must stay inside the offsets.
    if (sortie->Get_Nb_Grandeurs() < nid->Nid_Nb_Grandeurs())
        KIV_FAIL("Invalid size.");
    if (t_1_Based(nid->Index_Grandeur_Base) > nid->Nid_Nb_Grandeurs())
        KIV_FAIL("Invalid index.");
    genererSansVerifier(gradation, *nid, sortie);
}

// An irregular point is copied whole, pending medium swap included, and the output then takes the
// point's offset count instead of the nest's. A regular point is generated from its evolutions
// into an output of exactly the nest's count. An empty nest writes nothing.
void Genere_Gradation_Irreguliere(t_Point_KIV const& point, t_Gradation const& nid, Irregul_Gradation_Data* sortie)
{
    KIV_ASSERT(sortie);
    if (Irregul_Gradation_Data const* irreguliere = point.Gradation_Irreguliere) {
        if (irreguliere == sortie)
            return;
        sortie->Decalages = irreguliere->Decalages;
        sortie->Index_Grandeur_Base = irreguliere->Index_Grandeur_Base;
        sortie->Retour_Au_Regulier = irreguliere->Retour_Au_Regulier;
        sortie->Position_Base_Sauvee = irreguliere->Position_Base_Sauvee;
        sortie->Index_Grandeur_Intervertie = irreguliere->Index_Grandeur_Intervertie;
        return;
    }
    verifierNombreExact(nid, *sortie);
    if (nid.Nid_Nb_Grandeurs() > 0)
        Genere_Gradation_Irreguliere(point.Gradation, &nid, sortie);
}

// Unlike the overload taking references, this one works from the five evolutions even when the
// point has irregular offsets.
void Genere_Gradation_Irreguliere(t_Point_KIV const* point, t_Gradation const* nid, Irregul_Gradation_Data* sortie)
{
    KIV_ASSERT(point && sortie && nid);
    verifierNombreExact(*nid, *sortie);
    if (nid->Nid_Nb_Grandeurs() > 0)
        Genere_Gradation_Irreguliere(point->Gradation, nid, sortie);
}

// Does nothing on a null point or one already irregular. The evolutions stay in the point beside
// the new offsets.
void Mettre_Vecteur_En_Irregulier(t_Point_KIV* point, t_Gradation const* nid)
{
    KIV_ASSERT(nid);
    if (point == nullptr || point->Gradation_Irreguliere)
        return;
    std::unique_ptr<Irregul_Gradation_Data> nouvelle(Nouvelle_Gradation_Irregul(nid->Nid_Nb_Grandeurs()));
    Genere_Gradation_Irreguliere(static_cast<t_Point_KIV const*>(point), nid, nouvelle.get());
    // Marks the offsets as derived from evolutions, which later lets
    // Essayer_Remettre_Gradation_En_Regulier try the way back. The object is attached only once
    // filled, so a failed generation leaves the point regular.
    nouvelle->Retour_Au_Regulier = true;
    point->Gradation_Irreguliere = nouvelle.release();
}

// Turns each step between neighbouring sizes back into an evolution and checks that steps of one
// break agree. Offsets of 0, 2 and 4 above the base in break 4 give an evolution of 2; 0, 2 and 5
// fail. The table is filled along the way, even when the answer is false, so callers pass a copy.
// Evolution 3 is not set here.
bool Gradation_Irreg_Est_En_Fait_Reg(t_Gradation const* nid, Irregul_Gradation_Data const& irreguliere,
                                     t_Grad_Reguliere* reguliere)
{
    KIV_ASSERT(nid && reguliere);
    short const m = irreguliere.Index_Grandeur_Base;
    short const n = irreguliere.Get_Nb_Grandeurs();
    // Every size read must be one of the offsets and one of the nest's sizes; a walk
    // that would leave either cannot show five evolutions.
    short const limite = std::min(n, nid->Nid_Nb_Grandeurs());
    bool ok = true;
    // Indexed directly by break number, so slot 0 is unused.
    bool vues[6] = {};
    // Undoes the signs of the generation: a step up through break 1 or 2 subtracted the evolution,
    // so it is negated to recover it.
    auto verifier = [&](t_Point2D const& d, short k) {
        if (k == 1 || k == 2)
            Verifie_Evolutions(t_Point2D(-d.x, -d.y), reguliere, k, &vues[k], &ok);
        else if (k == 4 || k == 5)
            Verifie_Evolutions(d, reguliere, k, &vues[k], &ok);
    };
    // Stopping as soon as a step disagrees matters: a later comparison that succeeds would
    // overwrite the failed result with true.
    for (short i = m + 1; i <= n && ok; ++i) {
        if (i > limite)
            return false;
        verifier(decalage(irreguliere, i) - decalage(irreguliere, i - 1), cassureDe(*nid, i));
    }
    for (short i = m - 1; i >= 1 && ok; --i) {
        // A base beyond the last offset would make the first step down read past the end.
        if (m > n || i > limite)
            return false;
        t_Point2D const d = decalage(irreguliere, i) - decalage(irreguliere, i + 1);
        // Negated so that the step reads as one going up, the direction the check above expects.
        verifier(t_Point2D(-d.x, -d.y), cassureDe(*nid, i));
    }
    return ok;
}

bool Gradation_Irreg_Est_En_Fait_Reg(t_Gradation const* nid, t_Point_KIV const& point)
{
    KIV_ASSERT(point.Gradation_Irreguliere);
    t_Grad_Reguliere table;
    Initialise_Table_Reguliere(point, &table);
    return Gradation_Irreg_Est_En_Fait_Reg(nid, *point.Gradation_Irreguliere, &table);
}

// Puts the point back to regular if its offsets follow five evolutions; otherwise it keeps its
// offsets. Breaks the nest does not use keep the evolutions the point already had.
void V_Transforme_Gradation_En_Regulier(t_Point_KIV* point, t_Gradation const* nid)
{
    KIV_ASSERT(nid && point);
    Irregul_Gradation_Data* irreguliere = point->Gradation_Irreguliere;
    if (irreguliere == nullptr)
        return;
    t_Grad_Reguliere table = point->Gradation;
    // Cleared before the test, so a point whose offsets do not fit is not tried again through
    // Essayer_Remettre_Gradation_En_Regulier until the flag is set once more.
    irreguliere->Retour_Au_Regulier = false;
    short const base = irreguliere->Index_Grandeur_Base;
    if (base > irreguliere->Get_Nb_Grandeurs())
        return;
    // The base size's offset is evolution 3, which the steps between sizes cannot reveal.
    evolution(table, 3) = decalage(*irreguliere, base);
    if (!Gradation_Irreg_Est_En_Fait_Reg(nid, *irreguliere, &table))
        return;
    point->Gradation = table;
    point->Purge_Grad_Irreg();
    if (Gradation_Vecteur_Nulle(point))
        Reset_Info_Lib(point);
}

// Converts only points whose offsets are flagged for return. The irregular grading may be gone
// after the call, so references to it must not be kept.
void Essayer_Remettre_Gradation_En_Regulier(t_Point_KIV* point, t_Gradation const* nid)
{
    KIV_ASSERT(point && point->Gradation_Irreguliere);
    KIV_ASSERT(nid && nid->Nid_De_Gradation_Defini());
    if (point->Gradation_Irreguliere->Retour_Au_Regulier)
        V_Transforme_Gradation_En_Regulier(point, nid);
}

void Mettre_Vecteurs_En_Irregulier(Gabarit_Objet* gabarit, t_Point_KIV const* premier, t_Point_KIV const* dernier,
                                   t_Gradation const* nid, bool sens)
{
    KIV_ASSERT(dernier);
    KIV_ASSERT(premier);
    KIV_ASSERT(nid);
    KIV_ASSERT(gabarit);
    for (t_Point_KIV* point : Points_Du_Troncon(gabarit, premier, dernier, sens))
        Mettre_Vecteur_En_Irregulier(point, nid);
}

void Transforme_Gradation_Vecteurs_En_Regulier(Gabarit_Objet* gabarit, t_Point_KIV const* premier,
                                               t_Point_KIV const* dernier, t_Gradation const* nid, bool sens)
{
    KIV_ASSERT(dernier);
    KIV_ASSERT(premier);
    KIV_ASSERT(gabarit);
    KIV_ASSERT(nid);
    std::vector<t_Point_KIV*> const cibles = Points_Du_Troncon(gabarit, premier, dernier, sens);
    // A point left regular would stop the stretch halfway.
    KIV_ASSERT(nid->Nid_De_Gradation_Defini());
    // Every target is checked before the first is converted.
    for (t_Point_KIV* point : cibles)
        KIV_ASSERT(point && point->Gradation_Irreguliere);
    for (t_Point_KIV* point : cibles)
        Essayer_Remettre_Gradation_En_Regulier(point, nid);
}

// Copies in whichever form is needed to combine the two gradings. The nest is used only to
// generate offsets for a partial or adding copy between different forms, so it may be null for a
// complete one.
void Copie_Gradation_Avec_Options(t_Point_KIV* source, t_Point_KIV* cible, t_Gradation const* nid, bool copie_x,
                                  bool copie_y, bool ajoute)
{
    KIV_ASSERT(source && cible);
    bool const complete = copie_x && copie_y && !ajoute;
    Irregul_Gradation_Data const* const de = source->Gradation_Irreguliere;
    // Whatever may fail is done first, on gradings not yet attached: a refused copy
    // changes nothing.
    std::unique_ptr<Irregul_Gradation_Data> preparee;
    if (de && cible->Gradation_Irreguliere) {
        if (de->Get_Nb_Grandeurs() != cible->Gradation_Irreguliere->Get_Nb_Grandeurs())
            KIV_FAIL("Unexpected error.");
    } else if (de) {
        preparee.reset(Nouvelle_Gradation_Irregul(de->Get_Nb_Grandeurs()));
        // A complete copy overwrites each offset, so the base index is enough. Otherwise the
        // target's own evolutions are spread over the sizes first, giving the unselected
        // coordinate or the sum its starting value.
        if (complete)
            preparee->Index_Grandeur_Base = de->Index_Grandeur_Base;
        else
            Genere_Gradation_Irreguliere(static_cast<t_Point_KIV const*>(cible), nid, preparee.get());
    } else if (cible->Gradation_Irreguliere && !complete) {
        // The target stays irregular, so the regular source is spread into temporary offsets of
        // the same count.
        preparee.reset(Nouvelle_Gradation_Irregul(cible->Gradation_Irreguliere->Get_Nb_Grandeurs()));
        Genere_Gradation_Irreguliere(static_cast<t_Point_KIV const*>(source), nid, preparee.get());
    }

    // The library link describes the whole grading, so it follows a complete copy and is reset
    // when the result is a mixture or a sum.
    if (complete) {
        cible->Index_Librairie = source->Index_Librairie;
        cible->Lib_m11 = source->Lib_m11;
        cible->Lib_m12 = source->Lib_m12;
        cible->Lib_m21 = source->Lib_m21;
        cible->Lib_m22 = source->Lib_m22;
    } else {
        Reset_Info_Lib(cible);
    }

    if (de) {
        // Prepared only when the target had no offsets, so nothing is overwritten without being
        // freed.
        if (preparee)
            cible->Gradation_Irreguliere = preparee.release();
        appliquer(*de, cible->Gradation_Irreguliere, copie_x, copie_y, ajoute);
    } else if (cible->Gradation_Irreguliere && !complete) {
        appliquer(*preparee, cible->Gradation_Irreguliere, copie_x, copie_y, ajoute);
    } else {
        // Reached when the source is regular and the target is too, or when a complete copy
        // replaces irregular offsets.
        cible->Purge_Grad_Irreg();
        for (int i = 0; i < 5; ++i)
            appliquer(source->Gradation.Evolutions[i], &cible->Gradation.Evolutions[i], copie_x, copie_y, ajoute);
    }
}

void Copie_Toute_Gradation(t_Point_KIV* source, t_Point_KIV* cible)
{
    // A null nest is accepted because replacing both coordinates never generates offsets.
    Copie_Gradation_Avec_Options(source, cible, nullptr, true, true, false);
}
