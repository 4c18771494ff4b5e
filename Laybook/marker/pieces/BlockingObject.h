#pragma once

// The margins by which a piece's contour, or the rectangle around it, is grown into
// its blocking contour, and the piece's membership in a block.
//
// Kind: below 0 no blocking contour; 0 the contour itself is grown; above 0 its
// bounding rectangle is, with one corner cut for kinds 2 to 5. Relation: 0 no block,
// 1 a blocked piece, 2 a block piece of the block fabric (its index lives in its
// linked-block record), 3 a blocked piece with a block index of its own. Placement
// code, on placed groups and polygons: 1 the blocking lies on the group, 2 or 3 on
// the group's first polygon.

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
    short Relation = 0;
    short Code_Placement = 0;
};

} // namespace KivSystem
