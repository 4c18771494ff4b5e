#pragma once

// The grading a point carries. Every point holds a regular grading: five
// evolutions, one per size break, from which its position in any size follows by
// the size-step counts of that size. A point may also hold an irregular grading, one
// offset per size of the nest, which then applies instead. The records carry no file
// version: the point record embeds them after its grading kind.

#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"

#include <QVector>

class QDataStream;
class t_Gradation;

class t_Grad_Reguliere
{
public:
    t_Grad_Reguliere() = default;

    // Forty bytes: x and y of evolutions 1 to 5 as float32. A record cut short leaves
    // the grading as it was; the stream's status tells.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);
    static void skip(QDataStream& stream);

    // Plane-point equality (0.0001) on each evolution.
    bool operator==(t_Grad_Reguliere const& other) const;
    t_Grad_Reguliere& operator+=(t_Grad_Reguliere const& other);
    // The evolution of that break: each coordinate below 0.00001 becomes exactly 0.
    // FatalError "Invalid index." for a break above 5.
    void Arrondir_Grad_A_Zero(t_1_Based const& cassure);

    // Evolution of break b at [b - 1]. 1 and 2: one size step towards the small
    // sizes; 3: offset of the base size, added in every size; 4 and 5: one step
    // towards the large sizes.
    t_Point2D Evolutions[5];
};

class Irregul_Gradation_Data
{
public:
    // That many zero offsets; a count below 1 gives none.
    explicit Irregul_Gradation_Data(short nb_grandeurs);

    short Get_Nb_Grandeurs() const { return static_cast<short>(Decalages.size()); }
    // Positions are below the number of offsets; they are not checked.
    t_Point2D const& Get_Gradation(t_0_Based const& position) const { return Decalages[position]; }
    void Set_Gradation(t_0_Based const& position, t_Point2D const& decalage) { Decalages[position] = decalage; }
    void Set_Gradation_X(t_0_Based const& position, double x) { Decalages[position].x = x; }
    void Set_Gradation_Y(t_0_Based const& position, double y) { Decalages[position].y = y; }
    void Scale_Grad(t_0_Based const& position, double sx, double sy);
    void Annule_Grad_Irreguliere();

    // Base index, count and every offset; the swap state and the flag are not compared.
    bool operator==(Irregul_Gradation_Data const& other) const;
    // FatalError "Invalid data." when the counts differ.
    Irregul_Gradation_Data& operator+=(Irregul_Gradation_Data const& other);

    // int16 count, int16 base index, then every x and every y as float32. Reading
    // leaves the object as it was when the record is cut short (the stream's status
    // tells), when the count is negative (t_Exception_IO_Semantique, code 0) and when
    // the base index is below 1 (FatalError "Invalid index.").
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);

    // The base size index of the nest the offsets were made for; stored.
    t_1_Based Index_Grandeur_Base{1};
    // Lets the return to a regular grading go ahead; not stored, not copied.
    bool Retour_Au_Regulier = false;
    // Base position kept while another size serves as base; not stored.
    t_Point2D Position_Base_Sauvee;
    // 1-based size made the base by a medium swap; -1 while no swap is in progress.
    short Index_Grandeur_Intervertie = -1;
    // Offset of size i + 1 at i, from the base position.
    QVector<t_Point2D> Decalages;
};

Irregul_Gradation_Data* Nouvelle_Gradation_Irregul(short nb_grandeurs);
// Nothing for a null *p; *p is cleared. AssertionError for a null p.
void Detruire_Gradation_Irregul(Irregul_Gradation_Data** p);
// The base index and the source's offsets; a target holding fewer offsets than the
// source is AssertionError.
void Copie_Gradation_Irregul(Irregul_Gradation_Data const& source, Irregul_Gradation_Data* cible);
Irregul_Gradation_Data* Duplique_Gradation_Irregul(Irregul_Gradation_Data const& source);
// 40 bytes.
void Skip_Table_Gradation(QDataStream& stream);
// An int16, then 2 and 40 bytes: 44 in all.
void Skip_Gradation_Irreg(QDataStream& stream);

// At which size of which nest a geometric computation takes point positions.
class t_Param_Taille
{
public:
    // AssertionError for a null nest.
    t_Param_Taille(t_Gradation const* nid, short index_grandeur);

    static constexpr short k_index_bidon = -1;
    // No nest: base positions, grading ignored.
    static const t_Param_Taille k_Ignore_Gradation;

    t_Gradation const* Nid;
    // 1-based size index in that nest.
    short Index_Grandeur;

private:
    // The constant above only, so that it is ready before any static initialiser runs.
    constexpr t_Param_Taille(short index_grandeur) noexcept : Nid(nullptr), Index_Grandeur(index_grandeur) {}
};
