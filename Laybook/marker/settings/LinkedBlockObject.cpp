/*
 * Duplicates a linked block record and moves it to and from a stream. Fields are stored without
 * tags, so the writer and the reader must keep the same order and types; the version matters to
 * the strings only.
 */
#include "Laybook/marker/settings/LinkedBlockObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/settings/Lecture_p.h"

#include <QDataStream>

namespace KivSystem {

void CDbLinkedBlockObject::Dupliquer_Le_Linked_Block(CDbLinkedBlockObject** out) const
{
    // The caller owns the new record and must delete it.
    KIV_ASSERT(out != nullptr);
    *out = new CDbLinkedBlockObject(*this);
}

void CDbLinkedBlockObject::write(QDataStream& stream, short version) const
{
    writeValue<short>(stream, Sorte_Block);
    writeValue<short>(stream, Layer);
    writeValue<short>(stream, No_Block);
    writeValue<short>(stream, Quantite);
    writeValue<bool>(stream, Simple);
    writeString(stream, version, Sizes_Block);
    writeString(stream, version, Nom_Block);
    writeString(stream, version, Fabric_Id);
    writeValue<bool>(stream, Sym_X);
    writeValue<bool>(stream, Sym_Y);
    writeValue<short>(stream, Nb_Rotations_45);
    // The angle is held as a double but stored as a float, so a value such as 0.1 comes back
    // slightly changed.
    writeValue<float>(stream, static_cast<float>(Angle_Fin));
}

void CDbLinkedBlockObject::read(QDataStream& stream, short version)
{
    // Read into a fresh record: a short or corrupt stream leaves this one as it was.
    CDbLinkedBlockObject lu;
    lu.Sorte_Block = readValue<short>(stream);
    lu.Layer = readValue<short>(stream);
    lu.No_Block = readValue<short>(stream);
    lu.Quantite = readValue<short>(stream);
    lu.Simple = readValue<bool>(stream);
    lu.Sizes_Block = readString(stream, version);
    lu.Nom_Block = readString(stream, version);
    lu.Fabric_Id = readString(stream, version);
    lu.Sym_X = readValue<bool>(stream);
    lu.Sym_Y = readValue<bool>(stream);
    lu.Nb_Rotations_45 = readValue<short>(stream);
    lu.Angle_Fin = readValue<float>(stream);
    // A failed read is not returned to the caller, who has to look at the stream's status.
    if (Private::Lecture_Complete(stream, {lu.Angle_Fin}))
        *this = lu;
}

} // namespace KivSystem
