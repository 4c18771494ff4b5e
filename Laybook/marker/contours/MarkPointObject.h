#pragma once

// The point of every marker contour, link end, text anchor and punch position. It
// is a pattern-layer characteristic point (position, vector type, notch and punch
// data, identifier) with the two fields the notch conversion works on.
//
// A point never frees its punch record: copies share it. The list that is destroyed
// with Detruire_Liste_De_Vecteurs frees the records of its points, and Deep_Copy
// replaces the target's record by a copy of the source's.

#include "Laybook/pattern/points/Point_Caract.h"

#include <cstdint>

class QDataStream;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbVecteursObjectTable;

// Where the notch of a point stands in a conversion pass.
enum e_Conversion_Notch : std::int32_t {
    e_Conversion_Notch_Non_Decidee = 0,
    e_Conversion_Notch_Convertie = 1,
    e_Conversion_Notch_Impossible = 2
};

class CDbMarkPointObject : public t_Point_Caract
{
public:
    // The characteristic point's defaults (characteristic 1, a fresh identifier),
    // nothing to convert.
    CDbMarkPointObject();
    // Every field, the identifier and the punch record pointer included.
    CDbMarkPointObject(CDbMarkPointObject const& other);
    CDbMarkPointObject& operator=(CDbMarkPointObject const& other);
    // Leaves the punch record alone.
    ~CDbMarkPointObject() override;

    // Everything but the identifier; the punch record becomes a copy of the source's.
    CDbMarkPointObject& Deep_Copy(CDbMarkPointObject const& other);

    e_Conversion_Notch Get_Conversion_Notch() const { return Conversion_Notch; }
    // Converted also clears the mark.
    void Set_Conversion_Notch(e_Conversion_Notch kind);
    bool Get_Notch_A_Convertir() const { return Notch_A_Convertir; }
    // Taking the mark off a point that could not be converted makes it undecided again.
    void Set_Notch_A_Convertir(bool convert);
    // Oriented notches only.
    void Set_Statut_Notch(CDbMarkerDrawing* drawing, bool convert);
    void Redessine_Notch(CDbMarkerDrawing* drawing);

    // On the whole line through a and b, not clamped to the segment.
    void Projection_Vecteur_Sur_Segment(CDbMarkPointObject const& a, CDbMarkPointObject const& b,
                                        CDbMarkPointObject* out) const;

    // The point record; doubles chooses double or single precision positions.
    void write(QDataStream& stream, short version, bool doubles) const;
    void read(QDataStream& stream, short version, bool doubles);

    bool Notch_A_Convertir = false;
    e_Conversion_Notch Conversion_Notch = e_Conversion_Notch_Non_Decidee;
};

// Notch points (characteristics 2, 3, 4 and 10) only, in list order.
void Liste_Vect_Set_Convert_Notch(CDbMarkerDrawing* drawing, CDbVecteursObjectTable* list, bool convert);
// The target ends with the source's position and characteristics and the marker
// origin point's identifier and conversion fields.
void Copie_Vecteur_Objet(CDbMarkPointObject const& src, CDbMarkPointObject* dst);
// Position and characteristics onto dst, which keeps its identifier and conversion
// fields. A source punch record is copied into a new one and dst's previous pointer is
// overwritten unfreed; without one dst's pointer stays.
void Aux_Copie_Vecteur(CDbMarkPointObject const& src, CDbMarkPointObject* dst);
t_Punch_Carac* Retourne_Copie_Nouveau_User_Punch_Hole(t_Punch_Carac* punch);
// Gives every punch point of the list a record of its own; the old records stay
// with their other owner.
void Duplique_Poincons_Dans_Liste(CDbVecteursObjectTable* list);

} // namespace KivSystem
