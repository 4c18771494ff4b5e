#pragma once

// How the second part of a cut-down couple is laid on the first: an alignment code
// and an offset per axis. X codes: 0 the least-X edges, 1 the centres, 2 the
// greatest-X edges. Y codes: 0 the greatest-Y edges, 1 the centres, 2 the least-Y
// edges. Any other code aligns nothing on that axis; the offset is added after.
//
// Each record has exactly one holder (a cut-down piece, a cut-down size or a placed
// polygon), which destroys it with itself; copies of holders copy it deeply.

class QDataStream;

namespace KivSystem {

class CDbCutDownObject
{
public:
    // Centres aligned, no offsets.
    CDbCutDownObject() = default;

    // 12 bytes: int16, float32, int16, float32.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);

    short Alignement_X = 1;
    double Offset_X = 0.0;
    short Alignement_Y = 1;
    double Offset_Y = 0.0;
};

// Exchanges the four fields; nothing when either is null.
void Echanger_Pos_Cut_Down(CDbCutDownObject* a, CDbCutDownObject* b);
// A new record with the source's values. AssertionError for a null argument.
void Dupliquer_Le_Cut_Down(CDbCutDownObject* source, CDbCutDownObject** out);
// Destroys the record, if any, and clears the handle. AssertionError for a null handle.
void Detruire_Le_Cut_Down_Hdl(CDbCutDownObject** handle);

} // namespace KivSystem
