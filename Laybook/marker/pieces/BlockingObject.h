#pragma once

// How a piece is blocked: how far its outline, or the rectangle around it, grows into
// the contour the cutter goes round, and which block of pieces it belongs to. Marker
// files store these codes as they are, so each field says what its values mean.

class QDataStream;

namespace KivSystem {

class CDbBlockingObject
{
public:
    CDbBlockingObject() = default;

    // Every field back to its default, membership included.
    void Initialiser_Un_Blocking();
    // Out of its block, the piece keeps its own blocking shape.
    void Set_Aucun_Blocking();
    // The shape goes; the block membership is another matter and stays.
    void Effacer_Forme();
    // A uniform blocking reads only its first margin; the others are leftovers then.
    bool Un_Blocking_Existe() const;
    // Compares the shape only: two pieces with the same margins block alike whatever
    // block they belong to.
    bool operator==(CDbBlockingObject const& other) const;

    // Negative: no blocking contour. 0: the outline itself grows. 1 to 5: the bounding
    // rectangle grows, with one corner cut off from 2 to 5.
    short Sorte = 0;
    bool Uniforme = true;
    // Towards larger x, or all around when uniform.
    double Marge_1 = 0.0;
    // Towards larger y.
    double Marge_2 = 0.0;
    // Towards smaller x.
    double Marge_3 = 0.0;
    // Towards smaller y.
    double Marge_4 = 0.0;
    // Stored files carry it, so it is kept and written back unchanged.
    bool Flag_Reserve = false;
    // Off: the grown contour is made without the piece's notches.
    bool Garder_Crans = false;
    short Index_Block = 0;
    // 0 in no block; 1 blocked; 2 a piece of the block fabric, whose index is kept in
    // its linked-block record instead; 3 blocked with an index of its own.
    short Relation = 0;
    // On placed groups and polygons, where the blocking belongs: 1 the group, 2 or 3
    // the group's first polygon.
    short Code_Placement = 0;
};

} // namespace KivSystem
