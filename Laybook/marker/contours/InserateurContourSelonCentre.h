#pragma once

// Keeps a group's fusion chain ordered by the distance of the contours' centres
// from the origin, nearest first.

#include "Laybook/marker/contours/Inserateur.h"

namespace KivSystem {

class CDbContourObject;

class CDbInserateurContourSelonCentre : public CDbInserateur<CDbContourObject>
{
public:
    explicit CDbInserateurContourSelonCentre(CDbContourObject** head) : CDbInserateur<CDbContourObject>(head) {}

    void Insertion_Ordonnee(CDbContourObject* c);
    // candidate.x^2 + candidate.y^2 >= current.x^2 + current.y^2, on the centres.
    bool Courant_Est_Inferieur(CDbContourObject const* current, CDbContourObject const* candidate) const override;
    CDbContourObject*& Champ_Suivant(CDbContourObject* node) override;
};

} // namespace KivSystem
