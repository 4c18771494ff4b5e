/*
 * Copies a contour point, keeps its notch conversion state, projects it on a line, and writes and
 * reads its record. The record does not describe its own layout: read follows the version and
 * precision it is given, in the order write uses, and changes the point only once the whole record
 * has proved sound. Punch records are held by plain pointer and shared by ordinary assignment, so
 * the copying functions differ mainly in whether the identifier, the conversion fields and the
 * punch pointer are carried, kept or renewed.
 */
#include "Laybook/marker/contours/MarkPointObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDataStream>

#include <cmath>
#include <initializer_list>

namespace KivSystem {

namespace {

// File versions at which the point record gained its fields.
constexpr short k_Version_Direction_Toujours = 179;
// This bound and the next three are exclusive in read: a file of version 189 has no usable flag,
// one of version 190 has.
constexpr short k_Version_Flag = 189;
constexpr short k_Version_Largeur_Notch = 194;
constexpr short k_Version_Punch_Propre = 269;
constexpr short k_Version_Match = 309;
// Files of this one version packed other bits above the match state.
constexpr short k_Version_Match_Compacte = 4150;
// Inclusive, unlike its neighbours: version 4590 itself holds these fields.
constexpr short k_Version_Monte_Descend = 4590;
constexpr short k_Version_Inside_Notch = 4999;

constexpr short k_Caract_Punch_Standard = 5;
constexpr short k_Caract_Punch_Propre = 6;

// The punch a characteristic-5 point stands for; the file stores nothing for it.
t_Punch_Carac* nouveauPunchStandard()
{
    // Each call makes a new record, so two points read from a file do not share one.
    t_Punch_Carac* punch = LIB_Nouveau_Punch_Carac();
    punch->Etendue_1 = 0.0f;
    punch->Etendue_2 = 0.0f;
    punch->Etendue_3 = 0.0f;
    punch->Etendue_4 = 0.0f;
    punch->Taille_1 = 0.5f;
    punch->Taille_2 = 0.0f;
    punch->Taille_3 = 0.0f;
    punch->Taille_4 = 0.0f;
    punch->Taille_5 = 0.0f;
    punch->Taille_6 = 1.0f;
    return punch;
}

bool tousFinis(std::initializer_list<double> valeurs)
{
    for (double v : valeurs) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

CDbMarkPointObject::CDbMarkPointObject() = default;

CDbMarkPointObject::CDbMarkPointObject(CDbMarkPointObject const& other) = default;

CDbMarkPointObject& CDbMarkPointObject::operator=(CDbMarkPointObject const& other) = default;

CDbMarkPointObject::~CDbMarkPointObject() = default;

CDbMarkPointObject& CDbMarkPointObject::Deep_Copy(CDbMarkPointObject const& other)
{
    if (this == &other)
        return *this;
    // The base class does not hold the two conversion fields, so they are copied here by name. A
    // field added to this class needs its own line.
    t_Point_Caract::Deep_Copy(other);
    Notch_A_Convertir = other.Notch_A_Convertir;
    Conversion_Notch = other.Conversion_Notch;
    return *this;
}

void CDbMarkPointObject::Set_Conversion_Notch(e_Conversion_Notch kind)
{
    Conversion_Notch = kind;
    // An impossible conversion leaves the mark on, which is what Set_Notch_A_Convertir later takes
    // off to make the point undecided.
    if (kind == e_Conversion_Notch_Convertie)
        Notch_A_Convertir = false;
}

void CDbMarkPointObject::Set_Notch_A_Convertir(bool convert)
{
    Notch_A_Convertir = convert;
    // Only the impossible state is undone. A converted notch stays converted when its mark is
    // cleared.
    if (!convert && Conversion_Notch == e_Conversion_Notch_Impossible)
        Conversion_Notch = e_Conversion_Notch_Non_Decidee;
}

void CDbMarkPointObject::Set_Statut_Notch(CDbMarkerDrawing* drawing, bool convert)
{
    KIV_ASSERT(drawing != nullptr);
    // An unchanged mark does nothing, so the notch is not redrawn for it, and an impossible notch
    // whose mark is already off stays impossible.
    if (Est_Une_Notch_Orientee() && convert != Notch_A_Convertir) {
        Set_Notch_A_Convertir(convert);
        Redessine_Notch(drawing);
    }
}

void CDbMarkPointObject::Redessine_Notch(CDbMarkerDrawing* drawing)
{
    // The views redraw the notch from the model; nothing is cached on the point.
    KIV_ASSERT(drawing != nullptr);
}

void CDbMarkPointObject::Projection_Vecteur_Sur_Segment(CDbMarkPointObject const& a, CDbMarkPointObject const& b,
                                                        CDbMarkPointObject* out) const
{
    KIV_ASSERT(out != nullptr);
    double const longueur = t_Point2D::Distance(*this, a);
    // A point lying on a has no direction from it to make a unit vector of, and its projection is
    // a itself.
    if (Egal_Zero_KIV(longueur)) {
        out->x = a.x;
        out->y = a.y;
        return;
    }
    // a and b must differ, since the line's direction comes from b - a. The scalar product of the
    // unit vectors is a cosine; times the length it gives the signed distance from a. For a = (0,
    // 0), b = (10, 0) and the point (3, 4), that is 0.6 * 5 = 3, so out is (3, 0).
    t_Point2D const u = Calculer_Unitaire(b - a);
    t_Point2D const v = Calculer_Unitaire(*this - a);
    double const s = t_Point2D::ProdScal(u, v) * longueur;
    *out = Add_Vect(a, s * u);
}

void CDbMarkPointObject::write(QDataStream& stream, short version, bool doubles) const
{
    stream << qint16(Type_Vecteur) << qint16(Caracteristique);
    if (Caracteristique == k_Caract_Punch_Propre) {
        // An old file read without its record leaves none: the default one stands in.
        if (Punch != nullptr)
            Punch->write(stream);
        else
            t_Punch_Carac().write(stream);
    }
    // The match state goes out whatever the version, but read expects it only above 309, so a
    // lower version would put the two out of step.
    stream << qint16(Flag ? 1 : 0) << qint16(Etat_Match);
    if (version > k_Version_Inside_Notch)
        writeInternalStartPoint(stream);
    // Neither this choice nor the version is stored in the record: read must be given the same
    // ones. Single precision keeps about seven significant digits.
    if (doubles)
        stream << x << y;
    else
        stream << static_cast<float>(x) << static_cast<float>(y);
    if (Est_Une_Notch_Orientee()) {
        stream << Direction_Notch_X << Direction_Notch_Y << Valeur_Notch;
        if (version > k_Version_Inside_Notch) {
            stream << Inside_Notch.Reel_1 << Inside_Notch.Reel_2 << Inside_Notch.Reel_3;
            stream << qint16(Inside_Notch.Actif ? 1 : 0);
        }
    }
    if (version >= k_Version_Monte_Descend) {
        writeMonteDescend(stream);
        writeBoutSymetrique(stream);
    }
}

void CDbMarkPointObject::read(QDataStream& stream, short version, bool doubles)
{
    // Read into a copy and commit only a whole, sound record: a short or corrupt one
    // leaves the point as it was. The copy keeps the identifier and the conversion
    // fields, which the record does not hold.
    CDbMarkPointObject lu(*this);
    // Held apart from lu.Punch, which still points at this point's present record. Only a record
    // made here may be deleted on failure.
    t_Punch_Carac* nouveauPunch = nullptr;

    qint16 type = 0;
    qint16 caract = 0;
    stream >> type >> caract;
    lu.Type_Vecteur = type;
    lu.Caracteristique = caract;

    if (caract == k_Caract_Punch_Propre && version > k_Version_Punch_Propre) {
        nouveauPunch = LIB_Nouveau_Punch_Carac();
        nouveauPunch->read(stream);
    } else if (caract == k_Caract_Punch_Standard) {
        nouveauPunch = nouveauPunchStandard();
    }
    // With no new record, lu keeps the pointer it copied from this point.
    if (nouveauPunch != nullptr)
        lu.Punch = nouveauPunch;

    qint16 valeur = 0;
    // The value is consumed for every version, even where it is ignored, to keep the stream in
    // step.
    stream >> valeur;
    lu.Flag = version > k_Version_Flag && valeur != 0;

    // Tested first because 4150 is also above k_Version_Match. Only the two low bits are the
    // state: 13 gives 1.
    if (version == k_Version_Match_Compacte) {
        stream >> valeur;
        lu.Etat_Match = static_cast<unsigned short>(valeur & 3);
    } else if (version > k_Version_Match) {
        stream >> valeur;
        lu.Etat_Match = static_cast<unsigned short>(valeur);
    } else {
        lu.Etat_Match = 0;
    }

    if (version > k_Version_Inside_Notch)
        lu.readInternalStartPoint(stream);

    if (doubles) {
        stream >> lu.x >> lu.y;
    } else {
        // The temporaries make the stream extract floats, as write stored them; lu.x and lu.y are
        // doubles.
        float fx = 0.0f;
        float fy = 0.0f;
        stream >> fx >> fy;
        lu.x = fx;
        lu.y = fy;
    }

    bool const notch = Caract_Est_Notch_Orientee(caract);
    // Up to version 179 every point carries a direction, notch or not, and it must be consumed.
    // From 180 only oriented notches do.
    if (version <= k_Version_Direction_Toujours || notch)
        stream >> lu.Direction_Notch_X >> lu.Direction_Notch_Y;
    if (notch && version > k_Version_Largeur_Notch)
        stream >> lu.Valeur_Notch;
    if (notch && version > k_Version_Inside_Notch) {
        stream >> lu.Inside_Notch.Reel_1 >> lu.Inside_Notch.Reel_2 >> lu.Inside_Notch.Reel_3 >> valeur;
        lu.Inside_Notch.Actif = valeur != 0;
    }

    if (version >= k_Version_Monte_Descend) {
        lu.readMonteDescend(stream);
        lu.readBoutSymetrique(stream);
    } else {
        // These are reset for older files, or a reused point would keep its former values.
        lu.Monte_Descend = false;
        lu.Bout_Symetrique = e_Bout_Sym_Aucun;
    }

    // A position beyond the coordinate bound is damage as much as a non-finite real:
    // areas computed from it would leave the float range the records narrow them to.
    // (The marker file's list writer refuses the same fields: requireWritablePoints.)
    if (stream.status() == QDataStream::Ok
        && (!Coordonnee_Admise(lu.x) || !Coordonnee_Admise(lu.y)
            || !tousFinis({lu.Direction_Notch_X, lu.Direction_Notch_Y, lu.Valeur_Notch, lu.Inside_Notch.Reel_1,
                           lu.Inside_Notch.Reel_2, lu.Inside_Notch.Reel_3})))
        stream.setStatus(QDataStream::ReadCorruptData);
    // Catches both a short record and the damage flagged just above. The failed status stays on
    // the stream for the caller to see. lu may still point at the deleted record, but its
    // destructor does not touch it.
    if (stream.status() != QDataStream::Ok) {
        delete nouveauPunch;
        return;
    }
    // The previous record is not freed: it may be shared with another point.
    *this = lu;
}

void Liste_Vect_Set_Convert_Notch(CDbMarkerDrawing* drawing, CDbVecteursObjectTable* list, bool convert)
{
    KIV_ASSERT(list != nullptr);
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*list)[i];
        // The drawing is checked in Set_Statut_Notch, so a null one is noticed only if the list
        // holds an oriented notch.
        if (Caract_Est_Notch_Orientee(point.Caracteristique))
            point.Set_Statut_Notch(drawing, convert);
    }
}

void Aux_Copie_Vecteur(CDbMarkPointObject const& src, CDbMarkPointObject* dst)
{
    KIV_ASSERT(dst != nullptr);
    // Copied field by field because an assignment would also carry the identifier and conversion
    // fields and share the punch record.
    dst->Type_Vecteur = src.Type_Vecteur;
    dst->Caracteristique = src.Caracteristique;
    dst->Inside_Notch = src.Inside_Notch;
    dst->x = src.x;
    dst->y = src.y;
    dst->Flag = src.Flag;
    dst->Etat_Match = src.Etat_Match;
    dst->Direction_Notch_X = src.Direction_Notch_X;
    dst->Direction_Notch_Y = src.Direction_Notch_Y;
    dst->Valeur_Notch = src.Valeur_Notch;
    dst->Monte_Descend = src.Monte_Descend;
    dst->Bout_Symetrique = src.Bout_Symetrique;
    dst->Internal_Start_Point = src.Internal_Start_Point;
    // The target's previous record is not freed: it may belong to another point.
    if (src.Punch != nullptr)
        dst->Punch = Retourne_Copie_Nouveau_User_Punch_Hole(src.Punch);
}

void Copie_Vecteur_Objet(CDbMarkPointObject const& src, CDbMarkPointObject* dst)
{
    KIV_ASSERT(dst != nullptr);
    // Without this test the next assignment would overwrite the source before it was copied.
    if (&src == dst)
        return;
    *dst = CDbMarkerShareGlobales::instance()->getOriginePoint();
    // If the source has no punch, dst keeps the pointer it has just taken from the origin point.
    Aux_Copie_Vecteur(src, dst);
}

t_Punch_Carac* Retourne_Copie_Nouveau_User_Punch_Hole(t_Punch_Carac* punch)
{
    // Callers test for a punch first. The new record belongs to the caller.
    KIV_ASSERT(punch != nullptr);
    return new t_Punch_Carac(*punch);
}

void Duplique_Poincons_Dans_Liste(CDbVecteursObjectTable* list)
{
    KIV_ASSERT(list != nullptr);
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*list)[i];
        // Points that shared a record, such as a first point and its closing copy, each get their
        // own. Epurer_Liste_Vecteur relies on this before it destroys the old list along with its
        // records.
        if (point.Punch != nullptr)
            point.Punch = Retourne_Copie_Nouveau_User_Punch_Hole(point.Punch);
    }
}

} // namespace KivSystem
