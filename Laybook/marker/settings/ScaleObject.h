#pragma once

// The shrinkage applied to a placed piece or asked of a fabric: mode 1 one overall
// percentage, 2 separate X and Y percentages, 3 a measured growth of the outline.
// Mode -10 marks a fusion polygon and carries no scale.

class QDataStream;

namespace KivSystem {

class CDbScaleObject
{
public:
    // Mode 1, percentages 100, measure 0: no scale applied.
    CDbScaleObject() = default;

    // False when the three percentages are 100 and the measure 0.
    bool Est_En_Scale() const;
    // False when a percentage is 0, infinite or not a number: no outline can be scaled
    // to it, nor back from it.
    bool Pourcentages_Valides() const;

    // int16 mode, float32 value of the mode, float32 Y percentage; the version is not read.
    void write(QDataStream& stream, short version) const;
    void read(QDataStream& stream);

    int Mode = 1;
    float Pourcentage = 100.0f;
    float Pourcentage_X = 100.0f;
    float Pourcentage_Y = 100.0f;
    float Mesure = 0.0f;
};

// Modes equal and the four reals within the library tolerance.
bool operator==(CDbScaleObject const& a, CDbScaleObject const& b);

} // namespace KivSystem
