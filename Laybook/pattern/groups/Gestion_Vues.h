#pragma once

// The displacement of a group in each of its two views, and two small rules the group
// and the mirror rely on: the check of a rotation setting and the sides of a mirror
// axis.

#include "Laybook/geo/Point2D.h"

#include <QVector>

#include <cstdint>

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

// 0: no side (on the axis, or undecided).
enum e_Cote_Miroir : std::int32_t {
    e_Cote_Miroir_Aucun = 0,
    e_Cote_Miroir_Un = 1,
    e_Cote_Miroir_Deux = 2
};

class t_Miro_Base
{
public:
    // AssertionError for a side other than 1 or 2.
    static e_Cote_Miroir Cote_Oppose_A(e_Cote_Miroir cote);
    // False when either is 0.
    static bool Sont_Cotes_Opposes(e_Cote_Miroir a, e_Cote_Miroir b);
};
