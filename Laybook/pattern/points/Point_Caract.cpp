/*
 * Holds the behaviour of a point's marks: which codes count as notch or punch, how the punch
 * record is created, copied, turned and stored, and how the match state and cutting attributes are
 * read and changed. Codes 5 and 6 go with a record in Punch: Set_Carac_Punch gives a point both,
 * and V_Annule_Carac_Notch removes both. A punch made by Set_Carac_Punch has zero sizes until a
 * shape function or a copy fills it. The record is owned through a raw pointer, so the copies made
 * here duplicate it and the derived class frees it on destruction.
 */
#include "Laybook/pattern/points/Point_Caract.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"

#include <QCoreApplication>
#include <QDataStream>

#include <cmath>
#include <memory>

namespace {

// Standard punch (code 5) and a new user punch (code 6): the figure sizes they
// start with; extents 0 and the matrix untouched.
constexpr float k_Tailles_Punch_KIV[6] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
constexpr float k_Tailles_Punch_User[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// Pi as the angle conversion has always used it, rounded to single precision.
constexpr float k_Pi_Simple = static_cast<float>(3.141592653589793);

// Match state bits.
constexpr unsigned short k_Match_Cote_Vrai = 1;
constexpr unsigned short k_Match_Cote_Faux = 2;

// Codes and types are compared as unsigned 16-bit, so a negative value is in no set.
unsigned short nonSigne(short valeur)
{
    return static_cast<unsigned short>(valeur);
}

t_Point_Caract const& sourceExigee(t_Point_Caract const* source)
{
    // Called from the initializer list of the copy constructor, so a null source is refused before
    // any base class reads through it.
    KIV_ASSERT(source);
    return *source;
}

void fixerForme(t_Punch_Carac& punch, float const (&tailles)[6])
{
    punch.Etendue_1 = punch.Etendue_2 = punch.Etendue_3 = punch.Etendue_4 = 0.0f;
    punch.Taille_1 = tailles[0];
    punch.Taille_2 = tailles[1];
    punch.Taille_3 = tailles[2];
    punch.Taille_4 = tailles[3];
    punch.Taille_5 = tailles[4];
    punch.Taille_6 = tailles[5];
}

// A copy of the record, or none for none.
t_Punch_Carac* copiePunch(t_Punch_Carac const* source)
{
    // Each point needs a record of its own: t_Point_KIV deletes its Punch when destroyed, and two
    // points sharing one would free it twice.
    if (!source)
        return nullptr;
    std::unique_ptr<t_Punch_Carac> copie(LIB_Nouveau_Punch_Carac());
    *copie = *source;
    return copie.release();
}

// The fields the copy constructor and Deep_Copy take over, identifier and punch
// record aside.
void copierCaracteristiques(t_Point_Caract const& source, t_Point_Caract& cible)
{
    // The cast limits the assignment to the coordinates; a whole-object assignment would also
    // carry over the identifier and the raw Punch pointer.
    static_cast<t_Point2D&>(cible) = source;
    cible.Type_Vecteur = source.Type_Vecteur;
    cible.Caracteristique = source.Caracteristique;
    cible.Flag = source.Flag;
    cible.Etat_Match = source.Etat_Match;
    cible.Direction_Notch_X = source.Direction_Notch_X;
    cible.Direction_Notch_Y = source.Direction_Notch_Y;
    cible.Valeur_Notch = source.Valeur_Notch;
    cible.Monte_Descend = source.Monte_Descend;
    cible.Bout_Symetrique = source.Bout_Symetrique;
    cible.Inside_Notch = source.Inside_Notch;
    cible.Internal_Start_Point = source.Internal_Start_Point;
}

// A 16-bit attribute read only when the stream delivered it.
template <class Affecter>
void lireAttribut(QDataStream& stream, Affecter affecter)
{
    qint16 valeur = 0;
    stream >> valeur;
    if (stream.status() == QDataStream::Ok)
        affecter(valeur);
}

} // namespace

void t_Punch_Carac::write(QDataStream& stream) const
{
    // The order is the record layout and read must follow it: ten lengths, then the matrix by
    // rows. The matrix is narrowed to single precision, so a turned punch comes back rounded.
    for (float valeur : {Etendue_1, Etendue_2, Etendue_3, Etendue_4, Taille_1, Taille_2, Taille_3, Taille_4,
                         Taille_5, Taille_6})
        stream << valeur;
    for (double valeur : {m11, m12, m21, m22})
        stream << static_cast<float>(valeur);
}

void t_Punch_Carac::read(QDataStream& stream)
{
    t_Punch_Carac lu;
    for (float* valeur : {&lu.Etendue_1, &lu.Etendue_2, &lu.Etendue_3, &lu.Etendue_4, &lu.Taille_1, &lu.Taille_2,
                          &lu.Taille_3, &lu.Taille_4, &lu.Taille_5, &lu.Taille_6})
        stream >> *valeur;
    for (double* valeur : {&lu.m11, &lu.m12, &lu.m21, &lu.m22}) {
        float matrice = 0.0f;
        stream >> matrice;
        *valeur = matrice;
    }
    // A record cut short leaves the punch as it was.
    if (stream.status() == QDataStream::Ok)
        *this = lu;
}

void t_Punch_Carac::skip(QDataStream& stream)
{
    // Ten lengths and four matrix terms at 4 bytes each. This holds on a stream set to single
    // precision; QDataStream otherwise writes a float as 8 bytes by default.
    constexpr int k_Octets_Punch = 14 * 4;
    stream.skipRawData(k_Octets_Punch);
}

bool t_Punch_Carac::operator==(t_Punch_Carac const& other) const
{
    // Both arrays and the bound 14 must grow with the record, or a new field would be left out of
    // the comparison. Because of the tolerance, two records equal to a third may still differ from
    // each other.
    double const a[] = {Etendue_1, Etendue_2, Etendue_3, Etendue_4, Taille_1, Taille_2, Taille_3,
                        Taille_4,  Taille_5,  Taille_6,  m11,       m12,      m21,      m22};
    double const b[] = {other.Etendue_1, other.Etendue_2, other.Etendue_3, other.Etendue_4, other.Taille_1,
                        other.Taille_2,  other.Taille_3,  other.Taille_4,  other.Taille_5,  other.Taille_6,
                        other.m11,       other.m12,       other.m21,       other.m22};
    for (int i = 0; i < 14; ++i) {
        if (!Egal_Zero_KIV(a[i] - b[i]))
            return false;
    }
    return true;
}

t_Punch_Carac* LIB_Nouveau_Punch_Carac()
{
    return new t_Punch_Carac();
}

void LIB_Detruire_Punch_Carac(t_Punch_Carac** p)
{
    KIV_ASSERT(p);
    delete *p;
    *p = nullptr;
}

t_Punch_Carac* LIB_Multiplier_Matrice_Poincon(t_Punch_Carac* punch, double a, double b, double c, double d)
{
    if (!punch)
        return nullptr;
    // The four products are formed before any is stored, because each one needs two old terms.
    // Identity times (1 0; 0 -1) gives m11 = 1 and m22 = -1 with the others zero.
    const double m11 = a * punch->m11 + c * punch->m12;
    const double m12 = b * punch->m11 + d * punch->m12;
    const double m21 = a * punch->m21 + c * punch->m22;
    const double m22 = b * punch->m21 + d * punch->m22;
    punch->m11 = m11;
    punch->m12 = m12;
    punch->m21 = m21;
    punch->m22 = m22;
    return punch;
}

void LIB_Rotation_Poincon(t_Punch_Carac const* punch, double* x, double* y)
{
    KIV_ASSERT(punch && x && y);
    // The vector is a row on the left of the matrix, and both inputs are saved because *x is
    // overwritten before *y is computed. With rows (0 1) and (-1 0), the vector (1, 0) becomes (0,
    // 1).
    const double local_x = *x;
    const double local_y = *y;
    *x = local_x * punch->m11 + local_y * punch->m21;
    *y = local_x * punch->m12 + local_y * punch->m22;
}

double LIB_Plus_Grande_Largeur_Objets_Punch(t_Punch_Carac* punch, short kind)
{
    KIV_ASSERT(punch);
    // An exact test: a matrix that was turned and turned back is no longer the identity.
    const bool identite = punch->m11 == 1.0 && punch->m12 == 0.0 && punch->m21 == 0.0 && punch->m22 == 1.0;
    // Kind 1 on an unturned punch starts from the two horizontal arms; every other case starts
    // from the two vertical ones.
    float plus_grande =
        (identite && kind == 1) ? punch->Etendue_1 + punch->Etendue_2 : punch->Etendue_4 + punch->Etendue_3;
    for (float taille : {punch->Taille_1, punch->Taille_2, punch->Taille_3, punch->Taille_4, punch->Taille_5,
                         punch->Taille_6}) {
        // A figure is centred, so it counts for half its size. The standard shape, with no arms,
        // gives max(0.25, 0.5) = 0.5.
        const float demi = taille * 0.5f;
        if (demi > plus_grande)
            plus_grande = demi;
    }
    return plus_grande;
}

t_Tailles_Punch LIB_Tailles_Punch(t_Punch_Carac const& punch)
{
    // The bar's two constants are applied as the symbol has always been drawn: the
    // system's inch, then a factor; together a fifth to single precision.
    constexpr float pouce = static_cast<float>(KivSystem::kSystemInchCm);
    constexpr float facteur_barre = 0.50793654f;
    t_Tailles_Punch tailles{{punch.Etendue_1, punch.Etendue_2, punch.Etendue_3, punch.Etendue_4, punch.Taille_1,
                             punch.Taille_2, punch.Taille_3, punch.Taille_4, punch.Taille_5, punch.Taille_6},
                            0.0f,
                            0.0f};
    tailles.Barre = (punch.Etendue_1 + punch.Etendue_2) / pouce * facteur_barre;
    tailles.Barre_Verticale = (punch.Etendue_3 + punch.Etendue_4) / pouce * facteur_barre;
    return tailles;
}

t_Point_Caract::t_Point_Caract(t_Point_Caract const* source, CDbCopie mode)
    : t_Point2D(sourceExigee(source))
    , t_Objet_KIV(source, mode)
{
    copierCaracteristiques(*source, *this);
    Punch = copiePunch(source->Punch);
}

void t_Point_Caract::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    // A point has no sub-objects.
}

t_Point_Caract& t_Point_Caract::Deep_Copy(t_Point_Caract const& other)
{
    if (this == &other)
        return *this;
    // The new record is made before the target changes and before the old one is deleted, so a
    // failed allocation leaves this point as it was.
    t_Punch_Carac* const punch = copiePunch(other.Punch);
    copierCaracteristiques(other, *this);
    delete Punch;
    Punch = punch;
    return *this;
}

void t_Point_Caract::Initialise_Point_Caract()
{
    static_cast<t_Point2D&>(*this) = t_Point2D::Point2D_Nul;
    Type_Vecteur = 0;
    Caracteristique = 1;
    // If this point owned a record, it must have been released before this call, since its address
    // is lost here.
    Punch = nullptr;
    Flag = false;
    Etat_Match = 0;
    Direction_Notch_X = 0.0f;
    Direction_Notch_Y = 0.0f;
    Valeur_Notch = 0.0f;
    Monte_Descend = false;
    Bout_Symetrique = e_Bout_Sym_Aucun;
    Internal_Start_Point = 0;
}

bool t_Point_Caract::Est_Poincon() const
{
    return Caract_Est_Punch(Caracteristique);
}

bool t_Point_Caract::Est_Type_OFF() const
{
    const unsigned short type = nonSigne(Type_Vecteur);
    return type >= 6 && type <= 9;
}

bool t_Point_Caract::Est_Une_Notch_Orientee() const
{
    return Caract_Est_Notch_Orientee(Caracteristique);
}

void t_Point_Caract::Valider_Caracteristique()
{
    // t_Point_KIV::read calls this before it decides whether a punch record follows, so that
    // decision rests on a known code; a stored 7 or -1 becomes 1.
    switch (nonSigne(Caracteristique)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
        break;
    default:
        Caracteristique = 1;
    }
}

float t_Point_Caract::Angle_Orientation_Versus_Axe_Des_X() const
{
    // Tested apart because atan2 can give 180 or -180 degrees, not 0, for zeros when x is a
    // negative zero. Otherwise the result lies between -180 and 180: direction (0, 1) gives 90.
    if (Direction_Notch_X == 0.0f && Direction_Notch_Y == 0.0f)
        return 0.0f;
    return std::atan2(Direction_Notch_Y, Direction_Notch_X) * 180.0f / k_Pi_Simple;
}

bool t_Point_Caract::Etat_Match_Link_Vecteur_ON(bool cote) const
{
    // Compared as a whole value, not masked: 1 and 3 answer true for side true, 2 and 3 for side
    // false, and a stored 5 answers false for both although its low bit is set.
    const unsigned short bit = cote ? k_Match_Cote_Vrai : k_Match_Cote_Faux;
    return Etat_Match == bit || Etat_Match == (k_Match_Cote_Vrai | k_Match_Cote_Faux);
}

void t_Point_Caract::Set_Match_Link_Vecteur_ON(bool cote)
{
    // Only the four known states change; any other value stays as stored.
    if (Etat_Match > 3)
        return;
    Etat_Match = static_cast<unsigned short>(Etat_Match | (cote ? k_Match_Cote_Vrai : k_Match_Cote_Faux));
}

void t_Point_Caract::Set_Match_Link_Vecteur_OFF(bool cote)
{
    if (Etat_Match > 3)
        return;
    Etat_Match = static_cast<unsigned short>(Etat_Match & ~(cote ? k_Match_Cote_Vrai : k_Match_Cote_Faux));
}

void t_Point_Caract::Set_Match_Link_Vecteur(bool on, bool cote)
{
    if (on)
        Set_Match_Link_Vecteur_ON(cote);
    else
        Set_Match_Link_Vecteur_OFF(cote);
}

void t_Point_Caract::Copie_Carac_Notch(t_Point_Caract* cible) const
{
    KIV_ASSERT(cible);
    if (!Est_Une_Notch_Orientee())
        return;
    cible->Caracteristique = Caracteristique;
    cible->Direction_Notch_X = Direction_Notch_X;
    cible->Direction_Notch_Y = Direction_Notch_Y;
    cible->Valeur_Notch = Valeur_Notch;
    cible->Bout_Symetrique = Bout_Symetrique;
    cible->Inside_Notch = Inside_Notch;
}

void t_Point_Caract::writeMonteDescend(QDataStream& stream) const
{
    stream << qint16(Monte_Descend ? 1 : 0);
}

void t_Point_Caract::writeBoutSymetrique(QDataStream& stream) const
{
    stream << qint16(Bout_Symetrique);
}

void t_Point_Caract::writeInternalStartPoint(QDataStream& stream) const
{
    stream << qint16(Internal_Start_Point);
}

void t_Point_Caract::readMonteDescend(QDataStream& stream)
{
    lireAttribut(stream, [this](qint16 valeur) { Monte_Descend = valeur != 0; });
}

void t_Point_Caract::readBoutSymetrique(QDataStream& stream)
{
    lireAttribut(stream, [this](qint16 valeur) {
        // Any code other than 1 or 2 becomes e_Bout_Sym_Aucun, so a stray file value never enters
        // the enum.
        Bout_Symetrique = valeur == 1 ? e_Bout_Sym_1 : valeur == 2 ? e_Bout_Sym_2 : e_Bout_Sym_Aucun;
    });
}

void t_Point_Caract::readInternalStartPoint(QDataStream& stream)
{
    lireAttribut(stream, [this](qint16 valeur) { Internal_Start_Point = valeur; });
}

bool Caract_Est_Notch_Orientee(short code)
{
    const unsigned short c = nonSigne(code);
    return c == 2 || c == 3 || c == 4 || c == 10;
}

bool Caract_Est_Punch(short code)
{
    const unsigned short c = nonSigne(code);
    return c == 5 || c == 6;
}

bool Vecteur_Est_Poincon(t_Point_Caract const* point)
{
    return point && point->Est_Poincon();
}

bool Vecteur_Est_Une_Notch_Oriente(t_Point_Caract const* point)
{
    return point && point->Est_Une_Notch_Orientee();
}

bool Vecteur_Est_Type_OFF(t_Point_Caract const* point)
{
    KIV_ASSERT(point);
    return point->Est_Type_OFF();
}

short Get_Type_Vecteur(t_Point_Caract const* point)
{
    KIV_ASSERT(point);
    return point->Type_Vecteur;
}

void Set_Type_Vecteur(t_Point_Caract* point, short type)
{
    KIV_ASSERT(point);
    point->Type_Vecteur = type;
}

void Set_Type_Vecteur_ON_OFF(t_Point_Caract* point, bool on)
{
    KIV_ASSERT(point);
    // The ON form and its OFF partner, pair by pair.
    static constexpr short k_Paires[4][2] = {{0, 9}, {1, 6}, {2, 7}, {3, 8}};
    // Types 4 and 5 are in no pair and stay as they are. Turning 6 on gives 1, and turning 0 off
    // gives 9; asking for the state already held changes nothing.
    for (auto const& paire : k_Paires) {
        if (point->Type_Vecteur == paire[0] || point->Type_Vecteur == paire[1]) {
            point->Type_Vecteur = on ? paire[0] : paire[1];
            return;
        }
    }
}

void Set_Vecteur_Direction_Notch(t_Point_Caract* point, float x, float y)
{
    KIV_ASSERT(point);
    point->Direction_Notch_X = x;
    point->Direction_Notch_Y = y;
}

void Set_Carac_Punch(short code, t_Point_Caract* point)
{
    KIV_ASSERT(point);
    if (!Caract_Est_Punch(code))
        KIV_FAIL("Unexpected error.");
    // The allocation comes first, so if it throws the point still has its old code and record
    // together. The new record has zero sizes and the identity matrix.
    t_Punch_Carac* const nouveau = LIB_Nouveau_Punch_Carac();
    point->Caracteristique = code;
    delete point->Punch;
    point->Punch = nouveau;
}

void Initialise_Carac_Punch_User_Vecteur(t_Point_Caract* point)
{
    KIV_ASSERT(point && point->Punch);
    fixerForme(*point->Punch, k_Tailles_Punch_User);
}

void Ajuste_Carac_Punch_KIV_Vecteur(t_Point_Caract* point)
{
    KIV_ASSERT(point && point->Punch);
    fixerForme(*point->Punch, k_Tailles_Punch_KIV);
}

void Copie_Carac_Punch(t_Punch_Carac* source, t_Punch_Carac* cible)
{
    KIV_ASSERT(source && cible);
    *cible = *source;
}

void Copie_Carac_Et_Punch(t_Point_Caract* source, t_Point_Caract* cible)
{
    KIV_ASSERT(source && cible && source->Punch);
    // This must come first: it replaces the target's record by a fresh one, which the next call
    // then fills.
    Set_Carac_Punch(source->Caracteristique, cible);
    Copie_Carac_Punch(source->Punch, cible->Punch);
}

void V_Annule_Carac_Notch(t_Point_Caract* point)
{
    KIV_ASSERT(point);
    // The record is released while the code still says punch; once the code is 1, Est_Poincon
    // would answer false and the record would stay attached.
    if (point->Est_Poincon())
        LIB_Detruire_Punch_Carac(&point->Punch);
    point->Caracteristique = 1;
    point->Direction_Notch_X = 0.0f;
    point->Direction_Notch_Y = 0.0f;
    point->Valeur_Notch = 0.0f;
}

void Symetrie_X(t_Point_Caract* point)
{
    KIV_ASSERT(point);
    point->Direction_Notch_Y = -point->Direction_Notch_Y;
    // The product changes the sign of m12 and m22, the terms that make up y in
    // LIB_Rotation_Poincon, so a second mirror restores the punch.
    if (point->Est_Poincon())
        LIB_Multiplier_Matrice_Poincon(point->Punch, 1.0, 0.0, 0.0, -1.0);
}
