#pragma once

// What a contour point is besides its position: the kind of vector, the mark it
// carries on the piece (notch, punch hole, nothing), where a notch points, whether it
// is matched or linked to another piece, and a few cutting attributes. The common
// base of the graded point and of the marker's contour point, so both carry the same
// codes and records.
//
// Vector types: 0 plain ON point, 1 and 2 ON points, 3 curve point, 4 no ON/OFF
// partner, 5 temporary point, 6 to 9 the OFF forms of 1, 2, 3 and 0.
// Characteristics: 1 plain, 2 to 4 notches of the notch table's shapes, 5 the
// standard punch, 6 a user punch, 10 the slit or T notch.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/objects/Objet_KIV.h"

#include <cstdint>

class QDataStream;

// The shape of a punch hole: arm lengths and figure sizes in the punch's local frame,
// and the matrix that turns that frame into the piece's.
class t_Punch_Carac
{
public:
    // Extents and sizes 0, identity matrix.
    t_Punch_Carac() = default;

    void write(QDataStream& stream) const;
    void read(QDataStream& stream);
    // 14 single-precision reals: 56 bytes on a record stream.
    static void skip(QDataStream& stream);

    // Every field within the library tolerance.
    bool operator==(t_Punch_Carac const& other) const;

    // Arms from the centre towards -x, +x, +y and -y.
    float Etendue_1 = 0.0f;
    float Etendue_2 = 0.0f;
    float Etendue_3 = 0.0f;
    float Etendue_4 = 0.0f;
    // Sizes of six figures centred on the punch. A job document writes one above 0.0001;
    // the painter draws one from 0.00006 in magnitude.
    float Taille_1 = 0.0f;
    float Taille_2 = 0.0f;
    float Taille_3 = 0.0f;
    float Taille_4 = 0.0f;
    float Taille_5 = 0.0f;
    float Taille_6 = 0.0f;
    // Rows (m11 m12) and (m21 m22).
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
};

t_Punch_Carac* LIB_Nouveau_Punch_Carac();
// AssertionError for a null p.
void LIB_Detruire_Punch_Carac(t_Punch_Carac** p);
// M := M x (a b; c d). A null record comes back null, untouched.
t_Punch_Carac* LIB_Multiplier_Matrice_Poincon(t_Punch_Carac* punch, double a, double b, double c, double d);
// A local vector of the punch turned into the piece's frame.
void LIB_Rotation_Poincon(t_Punch_Carac const* punch, double* x, double* y);
// The widest object of the punch; kind 1, 2 or 3.
double LIB_Plus_Grande_Largeur_Objets_Punch(t_Punch_Carac* punch, short kind);

// The sizes of the ten elements of a punch symbol in the order they are drawn (the
// arms towards -x, +x, +y and -y, then the six figures), and the cross-bar lengths
// of the horizontal and of the vertical arm pair, in single precision. Each arm of a
// pair takes its pair's bar: a single arm of length L has a bar of L / 5.
struct t_Tailles_Punch
{
    float Taille[10];
    float Barre;
    float Barre_Verticale;
};
t_Tailles_Punch LIB_Tailles_Punch(t_Punch_Carac const& punch);

// The symmetric end of a point, read from the file codes 1 and 2.
enum e_Bout_Symetrique : std::int32_t {
    e_Bout_Sym_Aucun = 0,
    e_Bout_Sym_1 = 1,
    e_Bout_Sym_2 = 2
};

// The user notch data of a point; for a slit or T notch the first real is the slit
// length and the third the bar width.
struct t_Inside_Notch
{
    double Reel_1 = 0.0;
    double Reel_2 = 0.0;
    double Reel_3 = 0.0;
    bool Actif = false;
};

class t_Point_Caract : public t_Point2D, public t_Objet_KIV
{
public:
    // Position (0, 0), a fresh identifier, the defaults.
    t_Point_Caract() = default;
    // Only CDbID::ID_Inconnu is accepted.
    explicit t_Point_Caract(CDbID const& id) : t_Objet_KIV(id) {}
    // Identifier by the mode; the punch record is copied into a new one.
    t_Point_Caract(t_Point_Caract const* source, CDbCopie mode);
    // Does not release the punch record: the derived class does.
    ~t_Point_Caract() override = default;

    // A point has no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    // Everything the copy constructor copies except the identifier.
    t_Point_Caract& Deep_Copy(t_Point_Caract const& other);
    // The defaults again; the punch pointer is cleared without releasing.
    void Initialise_Point_Caract();

    bool Est_Poincon() const;
    bool Est_Type_OFF() const;
    bool Est_Une_Notch_Orientee() const;
    // An invalid characteristic becomes 1.
    void Valider_Caracteristique();
    // Degrees, from the notch direction; 0 for a null direction.
    float Angle_Orientation_Versus_Axe_Des_X() const;
    bool Etat_Match_Link_Vecteur_ON(bool cote) const;
    void Set_Match_Link_Vecteur_ON(bool cote);
    void Set_Match_Link_Vecteur_OFF(bool cote);
    void Set_Match_Link_Vecteur(bool on, bool cote);
    // Only for an oriented notch: characteristic, notch direction and value,
    // symmetric end and inside notch pass to the target.
    void Copie_Carac_Notch(t_Point_Caract* cible) const;

    void writeMonteDescend(QDataStream& stream) const;
    void writeBoutSymetrique(QDataStream& stream) const;
    void writeInternalStartPoint(QDataStream& stream) const;
    void readMonteDescend(QDataStream& stream);
    void readBoutSymetrique(QDataStream& stream);
    void readInternalStartPoint(QDataStream& stream);

    // The vector type of the inner points of a curve.
    static constexpr short k_Type_Point_De_Courbe = 3;

    // Compared as unsigned 16-bit.
    short Type_Vecteur = 0;
    short Caracteristique = 1;
    // Owned; present for the punch characteristics 5 and 6.
    t_Punch_Carac* Punch = nullptr;
    bool Flag = false;
    // Bit 1: matched or linked on side "true"; bit 2: on side "false".
    unsigned short Etat_Match = 0;
    float Direction_Notch_X = 0.0f;
    float Direction_Notch_Y = 0.0f;
    float Valeur_Notch = 0.0f;
    e_Bout_Symetrique Bout_Symetrique = e_Bout_Sym_Aucun;
    short Internal_Start_Point = 0;
    bool Monte_Descend = false;
    t_Inside_Notch Inside_Notch;

protected:
    // Member by member, the identifier and the punch pointer included: for the marker's
    // contour point, whose copies share their punch record.
    t_Point_Caract(t_Point_Caract const&) = default;
    t_Point_Caract& operator=(t_Point_Caract const&) = default;
};

// Codes compared as unsigned 16-bit, so negative codes are in no set.
bool Caract_Est_Notch_Orientee(short code);
bool Caract_Est_Punch(short code);
// False for a null point.
bool Vecteur_Est_Poincon(t_Point_Caract const* point);
bool Vecteur_Est_Une_Notch_Oriente(t_Point_Caract const* point);
// The functions below raise AssertionError for a null point.
bool Vecteur_Est_Type_OFF(t_Point_Caract const* point);
short Get_Type_Vecteur(t_Point_Caract const* point);
void Set_Type_Vecteur(t_Point_Caract* point, short type);
void Set_Type_Vecteur_ON_OFF(t_Point_Caract* point, bool on);
void Set_Vecteur_Direction_Notch(t_Point_Caract* point, float x, float y);
// FatalError "Unexpected error." for a code other than 5 or 6.
void Set_Carac_Punch(short code, t_Point_Caract* point);
void Initialise_Carac_Punch_User_Vecteur(t_Point_Caract* point);
void Ajuste_Carac_Punch_KIV_Vecteur(t_Point_Caract* point);
void Copie_Carac_Punch(t_Punch_Carac* source, t_Punch_Carac* cible);
void Copie_Carac_Et_Punch(t_Point_Caract* source, t_Point_Caract* cible);
void V_Annule_Carac_Notch(t_Point_Caract* point);
// Mirrors the point's marks about the x axis; the position is not touched.
void Symetrie_X(t_Point_Caract* point);
