#pragma once

// The displacement of a group in each of its two views, and the check of a rotation
// setting. The sides of a mirror axis, which the group also uses, are in
// Laybook/pattern/mirrors/Miro_Base.h.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/mirrors/Miro_Base.h"

#include <QVector>

class QDataStream;

class t_Gestion_Vues
{
public:
    // Both views at (0, 0).
    t_Gestion_Vues() : Vues(new QVector<t_Point2D>(2)) {}
    // The two share the data until one writes.
    t_Gestion_Vues(t_Gestion_Vues const& autre);
    t_Gestion_Vues& operator=(t_Gestion_Vues const& autre);
    ~t_Gestion_Vues() { delete Vues; }

    // View index 0 or 1; not checked.
    t_Point2D Get_Vect_Vue(short vue) const;
    // Adds to the view's displacement.
    void Set_Deplacement(short vue, t_Point2D deplacement);
    // The move from view a to view b.
    t_Point2D Get_Deplacement(short a, short b) const;

    // int16 count 2, then x and y of each view as doubles.
    void write(QDataStream& stream) const;
    // Pairs past the second are read and dropped.
    void read(QDataStream& stream);
    static void skip(QDataStream& stream);

private:
    QVector<t_Point2D>* Vues;
};

// Clears the flag and the step unless the flag is set with a step of 45, 90 or 180.
// AssertionError for a null pointer.
void Valider_Degre_Rotation(bool* actif, short* degres);
