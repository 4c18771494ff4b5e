/*
 * Implements the graded point: its storage in a pool, its copies, its file record for each
 * version, and its position and bounding rectangle at the sizes of a nest. A position comes from
 * one of two gradings: when Gradation_Irreguliere is present its offset for the size is added to
 * the point, otherwise the regular Gradation is applied with the break counts of the size. The
 * point owns its punch record and its irregular grading, and copies duplicate both, but it does
 * not own its neighbours in a list. write and read must keep the same field order and version
 * limits.
 */
#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Sections.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/AllocVecteurs.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <memory>

t_Point_KIV* g_V1 = nullptr;
t_Point_KIV* g_V2 = nullptr;
t_Point_KIV* Vecteur_Accumulation_1 = nullptr;

namespace {

// What a punch of characteristic 6 adds to its widest object as the margin of its
// rectangle, once that object is clearly wider than the usual margin.
constexpr double k_Marge_Au_Dela_Du_Punch = 0.3;
constexpr short k_Caract_Punch_Utilisateur = 6;

[[noreturn]] void echecCoordonnee()
{
    KIV_FAIL("Get coordinate fail.");
}

// The offset of a 1-based size, refused when the point's irregular grading holds
// fewer sizes (a point graded in another nest): nothing is read past its offsets.
t_Point2D decalageDeTaille(Irregul_Gradation_Data const& irreguliere, short grandeur)
{
    const t_1_Based index(grandeur);
    if (index > irreguliere.Get_Nb_Grandeurs())
        echecCoordonnee();
    return irreguliere.Get_Gradation(t_0_Based(short(index - 1)));
}

t_Point2D positionReguliere(t_Point_KIV const& point, t_Nb_Break_Pour_Index const& comptes)
{
    t_Point2D position;
    // The point is passed in and the result is returned as the position itself; unlike an
    // irregular offset, it is not added to the point again.
    Get_Offset_Grade(point, comptes, &position);
    return position;
}

// The one body of Get_Vecteur_x_y_Index and t_Positions_Par_Grandeur::Position, which
// differ only in where the break counts of the size come from; comptes is asked only
// for a regular grading in a defined nest.
template <class Comptes>
t_Point2D positionSelonIndex(t_Point_KIV const& point, t_Gradation const& nid, short grandeur, Comptes&& comptes)
{
    // Tested before the range check, so in an undefined nest no size is refused: 0 gives the
    // medium position from the regular grading and any other the point's own place.
    if (!nid.Nid_De_Gradation_Defini())
        return grandeur == 0 ? Get_Vecteur_Grade_Medium_Regulier(point) : t_Point2D(point);
    if (grandeur < 0 || grandeur > nid.Nid_Nb_Grandeurs())
        echecCoordonnee();
    if (point.Gradation_Irreguliere)
        return point + decalageDeTaille(*point.Gradation_Irreguliere, grandeur);
    return positionReguliere(point, comptes());
}

// Only a rectangle that holds a point grows.
void elargir(Rect_Reel& rect, double marge)
{
    if (rect.Vide)
        return;
    // y grows upwards, so Haut is the larger value: (2, 3) with a margin of 0.5 becomes 1.5 to 2.5
    // across and 2.5 to 3.5 up.
    rect.Gauche -= marge;
    rect.Haut += marge;
    rect.Droite += marge;
    rect.Bas -= marge;
}

// Record layouts, by the file version that first holds the field.
constexpr int k_Version_Coordonnees_Paires = 149;
// These limits are tested with >, so a field is present from the next version on: the identifier
// is read from 371. k_Version_Etat_Compact is the exception, matched by equality.
constexpr int k_Version_Lib = 169;
constexpr int k_Version_Drapeau_Gradation = 179;
constexpr int k_Version_Drapeau = 189;
constexpr int k_Version_Valeur_Notch = 194;
constexpr int k_Version_Punch = 269;
constexpr int k_Version_ID = 370;
constexpr int k_Version_Match = 389;
constexpr int k_Version_Etat_Compact = 4150;
constexpr int k_Version_Monte_Descend = 4589;
constexpr int k_Version_Sections = 4590;
constexpr int k_Version_Debut_Interne = 4999;
constexpr short k_Caract_Slit = 10;
constexpr short k_Caract_Punch_Standard = 5;
constexpr short k_Pas_De_Librairie = -1;

short lireCourt(QDataStream& stream)
{
    return KivSystem::readValue<short>(stream);
}

float lireFlottant(QDataStream& stream)
{
    float valeur = 0.0f;
    stream >> valeur;
    return valeur;
}

void ecrireFlottant(QDataStream& stream, double valeur)
{
    stream << static_cast<float>(valeur);
}

// The coordinate stays stored when refused, as it always has; NaN and the
// infinities would slip through the range comparisons, so they are refused too.
void verifierCoordonnee(double valeur)
{
    if (!Coordonnee_Admise(valeur))
        throw t_Exception_IO_Semantique(0);
}

// The state packed into one int16 by the files of version 4150.
void lireEtatCompact(t_Point_KIV& point, short k)
{
    // Bits 1 and 2 are the match state, 4 is Monte_Descend, 8 and 16 the symmetric end, with 8
    // winning if both are set. For example 13 (1 + 4 + 8) gives state 1, Monte_Descend true and
    // e_Bout_Sym_1.
    point.Etat_Match = static_cast<unsigned short>(k % 4);
    point.Monte_Descend = (k & 4) != 0;
    point.Bout_Symetrique = (k & 8) ? e_Bout_Sym_1 : (k & 16) ? e_Bout_Sym_2 : e_Bout_Sym_Aucun;
}

} // namespace

void* t_Point_KIV::operator new(std::size_t)
{
    // The requested size is ignored, as the pool deals in slots for a t_Point_KIV; a larger
    // derived class would need operators of its own.
    t_Point_KIV* const slot = t_AllocVecteurs::Alloue_Vecteur_Objet();
    KIV_ASSERT(slot);
    return slot;
}

void t_Point_KIV::operator delete(void* slot)
{
    // The language also calls this when a constructor throws inside new, which returns the slot to
    // the pool.
    if (slot)
        t_AllocVecteurs::Libere_Vecteur_Objet(static_cast<t_Point_KIV*>(slot));
}

t_Point_KIV::t_Point_KIV(t_Point_KIV const* source, CDbCopie mode)
    : t_Point_Caract(source, mode)
{
    // The base constructor has already refused a null source. Vecteur_Suivant and
    // Vecteur_Precedent are not taken over, since the copy is in no list until it is inserted.
    Selection = source->Selection;
    Gradation = source->Gradation;
    Paire_Secondaire_X = source->Paire_Secondaire_X;
    Paire_Secondaire_Y = source->Paire_Secondaire_Y;
    Parametre_Courbe = source->Parametre_Courbe;
    Reel_Reserve = source->Reel_Reserve;
    Index_Librairie = source->Index_Librairie;
    Lib_m11 = source->Lib_m11;
    Lib_m12 = source->Lib_m12;
    Lib_m21 = source->Lib_m21;
    Lib_m22 = source->Lib_m22;
    if (source->Gradation_Irreguliere) {
        try {
            Gradation_Irreguliere = Duplique_Gradation_Irregul(*source->Gradation_Irreguliere);
        } catch (...) {
            // The base part does not release the punch record, and this destructor
            // will not run.
            LIB_Detruire_Punch_Carac(&Punch);
            throw;
        }
    }
}

t_Point_KIV::~t_Point_KIV()
{
    // Both records are owned here, the punch included, because the base destructor leaves it. The
    // neighbours' links are not touched, so a point must be taken out of its list before it is
    // destroyed.
    delete Gradation_Irreguliere;
    delete Punch;
}

void t_Point_KIV::Initialise_Point_KIV()
{
    Initialise_Point_Caract();
    Selection = false;
    Vecteur_Suivant = nullptr;
    Vecteur_Precedent = nullptr;
    Paire_Secondaire_X = 0.0f;
    Paire_Secondaire_Y = 0.0f;
    Parametre_Courbe = 0.0f;
    Reel_Reserve = 0.0f;
    Index_Librairie = -1;
    Lib_m11 = 1.0f;
    Lib_m12 = 0.0f;
    Lib_m21 = 0.0f;
    Lib_m22 = 1.0f;
    // Dropped without release, as the punch is in the base part: a point that still owns one must
    // purge it first.
    Gradation_Irreguliere = nullptr;
}

t_Point_KIV& t_Point_KIV::operator=(t_Point2D const& position)
{
    x = position.x;
    y = position.y;
    return *this;
}

t_Point_KIV& t_Point_KIV::operator+=(t_Point2D const& deplacement)
{
    t_Point2D::operator+=(deplacement);
    return *this;
}

void t_Point_KIV::Selectionner(bool selection)
{
    Selection = selection;
}

void t_Point_KIV::Set_Selection(bool selection)
{
    // An OFF point ignores both values here, so it cannot be deselected this way either;
    // Set_Selection_Vecteur does allow that, and Selectionner sets the flag unconditionally.
    if (!Est_Type_OFF())
        Selection = selection;
}

void t_Point_KIV::Purge_Grad_Irreg()
{
    Detruire_Gradation_Irregul(&Gradation_Irreguliere);
}

void t_Point_KIV::write(QDataStream& stream, int version) const
{
    // Checked before the first byte: a record cut after its characteristic would
    // leave the stream unreadable.
    const bool poincon = Caract_Est_Punch(Caracteristique);
    KIV_ASSERT(!poincon || Punch);

    // read decides from the characteristic alone whether a punch record follows, so the code must
    // come before it.
    stream << qint16(Type_Vecteur) << qint16(Caracteristique);
    if (poincon)
        Punch->write(stream);
    stream << qint16(Flag ? 1 : 0) << qint16(Etat_Match);
    if (version > k_Version_Debut_Interne)
        writeInternalStartPoint(stream);
    ecrireFlottant(stream, x);
    ecrireFlottant(stream, y);
    stream << qint16(Gradation_Irreguliere ? 1 : 0);
    if (Gradation_Irreguliere)
        Gradation_Irreguliere->write(stream);
    else
        Gradation.write(stream);
    stream << Paire_Secondaire_X << Paire_Secondaire_Y << Direction_Notch_X << Direction_Notch_Y << Valeur_Notch
           << Parametre_Courbe << Reel_Reserve;
    // The library transform is never stored, so neither is the reference.
    stream << qint16(k_Pas_De_Librairie);
    Write_ID(stream);
    if (version > k_Version_Monte_Descend) {
        writeMonteDescend(stream);
        writeBoutSymetrique(stream);
    }
    if (version > k_Version_Sections) {
        QMap<std::string, KivSystem::SectionHandler> ecrivains;
        ecrivains.insert(KivSystem::kSection_InsideNotch, [this](QDataStream& section) { writeInsideNoth(section); });
        KivSystem::writeSections(stream, ecrivains, Sections);
    }
}

void t_Point_KIV::read(QDataStream& stream, int version)
{
    Type_Vecteur = lireCourt(stream);
    Caracteristique = lireCourt(stream);
    Valider_Caracteristique();
    if (Caract_Est_Punch(Caracteristique)) {
        // The point may hold a record from earlier use, which is freed before being replaced. A
        // user punch from a file of version 269 or older has no stored record and keeps zero
        // sizes.
        LIB_Detruire_Punch_Carac(&Punch);
        Punch = LIB_Nouveau_Punch_Carac();
        if (version > k_Version_Punch)
            Punch->read(stream);
        // The standard punch always takes its own shape, whatever was stored.
        if (Caracteristique == k_Caract_Punch_Standard)
            Ajuste_Carac_Punch_KIV_Vecteur(this);
    }

    if (version > k_Version_Drapeau)
        Flag = lireCourt(stream) != 0;
    else {
        KivSystem::skipBytes(stream, 2);
        Flag = false;
    }

    // Files up to 389 hold no match state, so it stays 0. The equality test must come first,
    // because 4150 is also above 389 and would otherwise be taken as a plain state.
    Etat_Match = 0;
    if (version == k_Version_Etat_Compact)
        lireEtatCompact(*this, lireCourt(stream));
    else if (version > k_Version_Match)
        Etat_Match = static_cast<unsigned short>(lireCourt(stream));
    if (version > k_Version_Debut_Interne)
        readInternalStartPoint(stream);

    x = lireFlottant(stream);
    verifierCoordonnee(x);
    y = lireFlottant(stream);
    verifierCoordonnee(y);

    // Order matters in this condition: the flag is consumed from the stream only when the version
    // has one, and older files go straight to the regular grading.
    if (version > k_Version_Drapeau_Gradation && lireCourt(stream) != 0) {
        Detruire_Gradation_Irregul(&Gradation_Irreguliere);
        Gradation_Irreguliere = Nouvelle_Gradation_Irregul(0);
        Gradation_Irreguliere->read(stream);
    } else {
        // A regular grading read here leaves an irregular one already held in place.
        Gradation.read(stream);
    }

    if (version > k_Version_Coordonnees_Paires) {
        Paire_Secondaire_X = lireFlottant(stream);
        Paire_Secondaire_Y = lireFlottant(stream);
    }
    Direction_Notch_X = lireFlottant(stream);
    Direction_Notch_Y = lireFlottant(stream);
    if (version > k_Version_Valeur_Notch)
        Valeur_Notch = lireFlottant(stream);
    // For a direction of (3, 4) the slit length is 5; the casts keep the squares in double
    // precision.
    if (Caracteristique == k_Caract_Slit) {
        // The slit length and bar width follow the notch; the sections may still
        // set all four values.
        Inside_Notch.Reel_1
            = std::sqrt(double(Direction_Notch_X) * Direction_Notch_X + double(Direction_Notch_Y) * Direction_Notch_Y);
        Inside_Notch.Reel_3 = Valeur_Notch;
    }
    Parametre_Courbe = lireFlottant(stream);
    Reel_Reserve = lireFlottant(stream);

    if (version > k_Version_Lib) {
        Index_Librairie = lireCourt(stream);
        // The four matrix terms are present only when the reference is not -1. write stores -1 and
        // no terms, which keeps the two in step.
        if (Index_Librairie != k_Pas_De_Librairie) {
            Lib_m11 = lireFlottant(stream);
            Lib_m12 = lireFlottant(stream);
            Lib_m21 = lireFlottant(stream);
            Lib_m22 = lireFlottant(stream);
        }
    }
    if (version > k_Version_ID)
        Read_ID(stream);

    if (version > k_Version_Monte_Descend) {
        readMonteDescend(stream);
        readBoutSymetrique(stream);
    } else if (version != k_Version_Etat_Compact) {
        // Version 4150 is left out because lireEtatCompact has already set both values; a reset
        // here would lose them.
        Monte_Descend = false;
        Bout_Symetrique = e_Bout_Sym_Aucun;
    }

    if (version > k_Version_Sections) {
        QMap<std::string, KivSystem::SectionHandler> lecteurs;
        lecteurs.insert(KivSystem::kSection_InsideNotch, [this](QDataStream& section) { readInsideNotch(section); });
        lecteurs.insert(KivSystem::kSection_AutoGrade, [this](QDataStream& section) { readAutomaticGrading(section); });
        Sections = KivSystem::readSections(stream, lecteurs);
    }
}

void t_Point_KIV::skip(QDataStream& stream, int version)
{
    // The length of a record depends on its version, punch, grading and sections, so a scratch
    // point reads it in full. It therefore applies the same coordinate check and can raise the
    // same exception.
    std::unique_ptr<t_Point_KIV> brouillon(new t_Point_KIV());
    brouillon->read(stream, version);
}

void t_Point_KIV::writeInsideNoth(QDataStream& stream) const
{
    stream << Inside_Notch.Reel_1 << Inside_Notch.Reel_2 << Inside_Notch.Reel_3 << qint16(Inside_Notch.Actif ? 1 : 0);
}

void t_Point_KIV::readInsideNotch(QDataStream& stream)
{
    // The values go through a local copy so that a section cut short changes nothing, slit values
    // set earlier from the direction included.
    t_Inside_Notch lu;
    stream >> lu.Reel_1 >> lu.Reel_2 >> lu.Reel_3;
    lu.Actif = lireCourt(stream) != 0;
    if (stream.status() == QDataStream::Ok)
        Inside_Notch = lu;
}

void t_Point_KIV::readAutomaticGrading(QDataStream& stream)
{
    // Nothing of the automatic grading is kept: its section is read to pass over it.
    constexpr short k_Gradation_Auto_Etendue = 2;
    constexpr int k_Octets_Gradation_Auto = 16;
    if (lireCourt(stream) == k_Gradation_Auto_Etendue)
        KivSystem::skipBytes(stream, k_Octets_Gradation_Auto);
}

t_Point_KIV* Nouveau_Vecteur_Objet()
{
    return new t_Point_KIV();
}

t_Point_KIV* Nouveau_Vecteur_Temporaire()
{
    return new t_Point_KIV(CDbID::ID_Inconnu);
}

t_Point_KIV* Copie_Le_Vecteur(t_Point_KIV const* source)
{
    KIV_ASSERT(source);
    return new t_Point_KIV(source, 0);
}

void Detruire_Vecteur_Objet(t_Point_KIV** p)
{
    // Unlike delete, this refuses a null point. Only the caller's pointer is cleared; links in
    // neighbouring points are not.
    KIV_ASSERT(p && *p);
    delete *p;
    *p = nullptr;
}

void Initialiser_Globales_Vecteurs()
{
    // Made once: a second call keeps the points callers may already hold.
    for (t_Point_KIV** globale : {&g_V1, &g_V2, &Vecteur_Accumulation_1}) {
        if (!*globale)
            *globale = Nouveau_Vecteur_Objet();
    }
}

void Copie_Vecteur(t_Point_KIV const* source, t_Point_KIV* cible)
{
    // Overwrites an existing point: the target keeps its identifier, Type_Vecteur and list links.
    // Copie_Le_Vecteur is the way to a new point.
    if (!source || !cible)
        KIV_FAIL("Copy vector fail.");
    if (source == cible)
        return;
    // A punch record under a code that is no punch cannot be given to the target;
    // refused before the target changes at all.
    if (source->Punch && !Caract_Est_Punch(source->Caracteristique))
        KIV_FAIL("Unexpected error.");

    // All allocation happens before the target changes, so a failure here leaves it whole and the
    // smart pointers free what was made.
    std::unique_ptr<t_Punch_Carac> punch;
    if (source->Punch) {
        punch.reset(LIB_Nouveau_Punch_Carac());
        Copie_Carac_Punch(source->Punch, punch.get());
    }
    Irregul_Gradation_Data const* const irreguliere = source->Gradation_Irreguliere;
    std::unique_ptr<Irregul_Gradation_Data> nouvelle_irreguliere;
    // The target's own record is reused when it has the same number of sizes; from 3 sizes to 5 a
    // new one is needed.
    if (irreguliere && (!cible->Gradation_Irreguliere ||
                        cible->Gradation_Irreguliere->Get_Nb_Grandeurs() != irreguliere->Get_Nb_Grandeurs()))
        nouvelle_irreguliere.reset(Nouvelle_Gradation_Irregul(irreguliere->Get_Nb_Grandeurs()));

    static_cast<t_Point2D&>(*cible) = *source;
    cible->Selection = source->Selection;
    cible->Caracteristique = source->Caracteristique;
    cible->Flag = source->Flag;
    cible->Etat_Match = source->Etat_Match;
    cible->Paire_Secondaire_X = source->Paire_Secondaire_X;
    cible->Paire_Secondaire_Y = source->Paire_Secondaire_Y;
    cible->Direction_Notch_X = source->Direction_Notch_X;
    cible->Direction_Notch_Y = source->Direction_Notch_Y;
    cible->Valeur_Notch = source->Valeur_Notch;
    cible->Monte_Descend = source->Monte_Descend;
    cible->Bout_Symetrique = source->Bout_Symetrique;
    cible->Internal_Start_Point = source->Internal_Start_Point;
    cible->Parametre_Courbe = source->Parametre_Courbe;
    cible->Reel_Reserve = source->Reel_Reserve;
    cible->Index_Librairie = source->Index_Librairie;
    cible->Lib_m11 = source->Lib_m11;
    cible->Lib_m12 = source->Lib_m12;
    cible->Lib_m21 = source->Lib_m21;
    cible->Lib_m22 = source->Lib_m22;
    cible->Inside_Notch = source->Inside_Notch;
    cible->Gradation = source->Gradation;

    // A source without a punch leaves the local pointer null, so the target loses its old record
    // too.
    delete cible->Punch;
    cible->Punch = punch.release();

    if (!irreguliere) {
        // A source with regular grading must also remove the target's irregular one, which would
        // otherwise go on overriding the Gradation just copied.
        Detruire_Gradation_Irregul(&cible->Gradation_Irreguliere);
        return;
    }
    if (nouvelle_irreguliere) {
        delete cible->Gradation_Irreguliere;
        cible->Gradation_Irreguliere = nouvelle_irreguliere.release();
    }
    Copie_Gradation_Irregul(*irreguliere, cible->Gradation_Irreguliere);
}

void Set_Selection_Vecteur(t_Point_KIV* point, bool selection)
{
    KIV_ASSERT(point);
    // Deselecting always works; an OFF point is never selected.
    if (selection && point->Est_Type_OFF())
        return;
    point->Selection = selection;
}

bool Get_Selection_Vecteur(t_Point_KIV const* point)
{
    KIV_ASSERT(point);
    return point->Selection;
}

void Change_Type_Vecteur_Temporaire_Pour_Point(t_Point_KIV* point)
{
    KIV_ASSERT(point);
    if (point->Type_Vecteur == 5)
        point->Type_Vecteur = 1;
}

bool V_Existe_Meme_Position(t_Point_KIV const& point, t_Liste_Possedante<t_Point_KIV> const& liste)
{
    for (t_Elem<t_Point_KIV*>* cellule = liste.Get_Premier_Elem(); cellule; cellule = liste.Get_Suivant(cellule)) {
        if (cellule->Valeur && Egal_Vecteur(point, *cellule->Valeur))
            return true;
    }
    return false;
}

t_Point2D V_Avoir_Pos_X_Y_Selon_Grandeur(t_Point_KIV* point, t_Gradation const* nid, short grandeur, double* x,
                                         double* y)
{
    if (!point || !nid)
        echecCoordonnee();
    KIV_ASSERT(x && y);
    if (grandeur < 0 || grandeur > nid->Nid_Nb_Grandeurs())
        echecCoordonnee();

    // Here size 0 always gives the point's own place, while Get_Vecteur_x_y_Index gives the medium
    // position for it in an undefined nest. *x and *y are written only when no failure was raised.
    t_Point2D position;
    if (grandeur == 0)
        position = *point;
    else if (point->Gradation_Irreguliere)
        position = *point + decalageDeTaille(*point->Gradation_Irreguliere, grandeur);
    else
        position = positionReguliere(*point, Avoir_Nb_Par_Break_Fonction_Index(nid, grandeur));
    *x = position.x;
    *y = position.y;
    return position;
}

t_Point2D Get_Vecteur_x_y_Index(t_Point_KIV const* point, t_Gradation const* nid, short grandeur)
{
    KIV_ASSERT(nid && point);
    return positionSelonIndex(*point, *nid, grandeur, [&] { return Avoir_Nb_Par_Break_Fonction_Index(nid, grandeur); });
}

t_Positions_Par_Grandeur::t_Positions_Par_Grandeur(t_Gradation const& nid) : Nid(nid), Comptes(&nid) {}

t_Positions_Par_Grandeur::~t_Positions_Par_Grandeur() = default;

t_Point2D t_Positions_Par_Grandeur::Position(t_Point_KIV const& point, short grandeur)
{
    return positionSelonIndex(point, Nid, grandeur, [&] { return Comptes.Selon_Index(grandeur); });
}

short t_Positions_Par_Grandeur::Derniere_Grandeur(t_Point_KIV const& point) const
{
    const short n = Nid.Nid_Nb_Grandeurs();
    // A point graded in another nest may hold fewer offsets: with 6 sizes in the nest and 4 in the
    // point, 4 is the last size Position accepts.
    if (point.Gradation_Irreguliere)
        return std::min(n, point.Gradation_Irreguliere->Get_Nb_Grandeurs());
    return n;
}

Rect_Reel Get_Vecteur_Rect_Englobant(t_Point_KIV* point)
{
    if (!point)
        echecCoordonnee();
    double marge = t_Point_KIV::Agrandissement;
    if (point->Caracteristique == k_Caract_Punch_Utilisateur && point->Punch) {
        // Only a user punch can widen the margin. If its widest object measures 2 and that exceeds
        // Agrandissement, the margin is 2.3; otherwise Agrandissement stays.
        const double largeur = LIB_Plus_Grande_Largeur_Objets_Punch(point->Punch, 1);
        if (Plus_Grand_KIV(largeur, t_Point_KIV::Agrandissement))
            marge = largeur + k_Marge_Au_Dela_Du_Punch;
    }
    Rect_Reel rect(*static_cast<t_Point2D const*>(point));
    elargir(rect, marge);
    return rect;
}

Rect_Reel Get_Vecteurs_Rect_Englobant(t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(a || b);
    Rect_Reel rect;
    rect.Englobe(Get_Vecteur_Rect_Englobant(a));
    rect.Englobe(Get_Vecteur_Rect_Englobant(b));
    return rect;
}

Rect_Reel Get_Vecteur_Rect_Englobant_En_Gradation(t_Gradation const* nid, t_Point_KIV const* point)
{
    KIV_ASSERT(nid && point);
    // Only the first and last sizes are visited, not those between them;
    // Get_Rect_Englobant_Vecteur_En_Gradation goes through each one. Without sizes both calls use
    // 0.
    const short n = nid->Nid_Nb_Grandeurs();
    Rect_Reel rect;
    rect.Englobe(Get_Vecteur_x_y_Index(point, nid, n));
    rect.Englobe(Get_Vecteur_x_y_Index(point, nid, n > 0 ? short(1) : short(0)));
    elargir(rect, t_Point_KIV::Agrandissement);
    return rect;
}

Rect_Reel Get_Rect_Englobant_Vecteur_En_Gradation(t_Point_KIV* point, t_Gradation const* nid)
{
    KIV_ASSERT(point && nid);
    t_Positions_Par_Grandeur positions(*nid);
    // A nest without sizes has the base position only.
    const bool tailles = nid->Nid_Nb_Grandeurs() >= 1;
    const short premiere = tailles ? 1 : 0;
    const short derniere = tailles ? positions.Derniere_Grandeur(*point) : 0;
    Rect_Reel rect;
    // The bound comes from the point as well as the nest, so an irregular point with fewer sizes
    // is enclosed without reaching a refused index.
    for (short grandeur = premiere; grandeur <= derniere; ++grandeur)
        rect.Englobe(Rect_Reel(positions.Position(*point, grandeur)));
    elargir(rect, t_Point_KIV::Agrandissement);
    return rect;
}

bool t_Point_KIV::Est_Verrouillage_Medium_Valide(t_Gradation const* nid) const
{
    KIV_ASSERT(nid);
    if (!nid->Medium_Verrouille)
        return true;
    if (Gradation_Irreguliere) {
        Irregul_Gradation_Data const& irreguliere = *Gradation_Irreguliere;
        // A locked medium requires a zero offset at the base size. Index_Grandeur_Base counts from
        // 1, so base 3 is read at offset 2; a base beyond the count raises instead of reading past
        // the end.
        short const base = irreguliere.Index_Grandeur_Base;
        if (base > irreguliere.Get_Nb_Grandeurs())
            KIV_FAIL("Invalid index.");
        if (!(irreguliere.Get_Gradation(t_0_Based(short(base - 1))) == t_Point2D::Point2D_Nul))
            return false;
    }
    return Gradation.Evolutions[2] == t_Point2D::Point2D_Nul;
}

void t_Point_KIV::Forcer_Verrouillage_Medium(t_Gradation const* nid)
{
    // Nothing happens when the nest does not lock its medium or the point already complies; a null
    // nest is refused by this call.
    if (Est_Verrouillage_Medium_Valide(nid))
        return;
    // The evolution 3 an irregular point keeps is left as it is.
    if (Gradation_Irreguliere)
        Gradation_Irreguliere->Set_Gradation(t_0_Based(short(Gradation_Irreguliere->Index_Grandeur_Base - 1)),
                                             t_Point2D::Point2D_Nul);
    else
        Gradation.Evolutions[2] = t_Point2D::Point2D_Nul;
}
