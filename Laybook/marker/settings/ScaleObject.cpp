/*
 * Tests, compares and streams a shrinkage record. The stream holds the mode, the one real that the
 * mode selects and the Y percentage, so after a round trip the other reals are back at their
 * defaults. The switches of write and read must match.
 */
#include "Laybook/marker/settings/ScaleObject.h"

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/settings/Lecture_p.h"

#include <QDataStream>

#include <cmath>

namespace KivSystem {

bool CDbScaleObject::Est_En_Scale() const
{
    // The mode is not looked at: a measure of 5 counts as a scale even in mode 1.
    return !(Sont_Egaux(Pourcentage, 100.0) && Sont_Egaux(Pourcentage_X, 100.0) && Sont_Egaux(Pourcentage_Y, 100.0)
             && Sont_Egaux(Mesure, 0.0));
}

bool CDbScaleObject::Pourcentages_Valides() const
{
    auto const valide = [](float p) { return std::isfinite(p) && p != 0.0f; };
    return valide(Pourcentage) && valide(Pourcentage_X) && valide(Pourcentage_Y);
}

void CDbScaleObject::write(QDataStream& stream, short) const
{
    float valeur = 0.0f;
    // Mode 2 with X 95 and Y 90 stores 2, 95, 90; a mode outside 1 to 3, such as -10, stores 0 as
    // its value.
    switch (Mode) {
    case 1:
        valeur = Pourcentage;
        break;
    case 2:
        valeur = Pourcentage_X;
        break;
    case 3:
        valeur = Mesure;
        break;
    default:
        break;
    }
    writeValue<short>(stream, static_cast<short>(Mode));
    writeValue<float>(stream, valeur);
    writeValue<float>(stream, Pourcentage_Y);
}

void CDbScaleObject::read(QDataStream& stream)
{
    // Read into a fresh record: a short or corrupt stream leaves this one as it was.
    CDbScaleObject lu;
    lu.Mode = readValue<short>(stream);
    const float valeur = readValue<float>(stream);
    lu.Pourcentage_Y = readValue<float>(stream);
    switch (lu.Mode) {
    case 1:
        lu.Pourcentage = valeur;
        break;
    case 2:
        lu.Pourcentage_X = valeur;
        break;
    case 3:
        lu.Mesure = valeur;
        break;
    // The value was read all the same, to reach the Y percentage behind it, and is dropped.
    default:
        break;
    }
    if (Private::Lecture_Complete(stream, {lu.Pourcentage, lu.Pourcentage_X, lu.Pourcentage_Y, lu.Mesure}))
        *this = lu;
}

bool operator==(CDbScaleObject const& a, CDbScaleObject const& b)
{
    return a.Mode == b.Mode && Sont_Egaux(a.Pourcentage, b.Pourcentage) && Sont_Egaux(a.Pourcentage_X, b.Pourcentage_X)
        && Sont_Egaux(a.Pourcentage_Y, b.Pourcentage_Y) && Sont_Egaux(a.Mesure, b.Mesure);
}

} // namespace KivSystem
