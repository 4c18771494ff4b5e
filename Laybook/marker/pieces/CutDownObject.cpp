/*
 * Streams, swaps, copies and destroys the alignment and offset kept for each axis; write and read
 * must keep the same field order and widths.
 */
#include "Laybook/marker/pieces/CutDownObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/settings/Lecture_p.h"

#include <QDataStream>

#include <utility>

namespace KivSystem {

void CDbCutDownObject::write(QDataStream& stream) const
{
    writeValue<short>(stream, Alignement_X);
    // Offsets are narrowed to 32-bit floats, so 0.1 comes back as about 0.1000000015.
    writeValue<float>(stream, static_cast<float>(Offset_X));
    writeValue<short>(stream, Alignement_Y);
    writeValue<float>(stream, static_cast<float>(Offset_Y));
}

void CDbCutDownObject::read(QDataStream& stream)
{
    // Read into a fresh record: a short or corrupt stream leaves this one as it was.
    CDbCutDownObject lu;
    lu.Alignement_X = readValue<short>(stream);
    lu.Offset_X = readValue<float>(stream);
    lu.Alignement_Y = readValue<short>(stream);
    lu.Offset_Y = readValue<float>(stream);
    // Only the two offsets are handed to the check; the alignment codes are taken as read,
    // whatever their value.
    if (Private::Lecture_Complete(stream, {lu.Offset_X, lu.Offset_Y}))
        *this = lu;
}

void Echanger_Pos_Cut_Down(CDbCutDownObject* a, CDbCutDownObject* b)
{
    if (a == nullptr || b == nullptr)
        return;
    std::swap(*a, *b);
}

void Dupliquer_Le_Cut_Down(CDbCutDownObject* source, CDbCutDownObject** out)
{
    KIV_ASSERT(source != nullptr);
    KIV_ASSERT(out != nullptr);
    *out = new CDbCutDownObject(*source);
}

void Detruire_Le_Cut_Down_Hdl(CDbCutDownObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    // Deleting a null record does nothing, so an already cleared handle may be passed again.
    delete *handle;
    *handle = nullptr;
}

} // namespace KivSystem
