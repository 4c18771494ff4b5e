#pragma once

// The record of a linked block: a block piece made from a group or a piece, the
// layer and document block number it belongs to, and the orientation the block
// piece had when it was made.

#include <QString>

class QDataStream;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

class CDbLinkedBlockObject
{
public:
    CDbLinkedBlockObject() = default;

    void Set_Fabric_Id_Block(QString id) { Fabric_Id = id; }
    void Get_Fabric_Id_Block(QString& id) const { id = Fabric_Id; }
    void Set_Nom_Block(QString name) { Nom_Block = name; }
    void Get_Nom_Block(QString& name) const { name = Nom_Block; }
    void Set_Sizes_Block(QString sizes) { Sizes_Block = sizes; }
    void Get_Sizes_Block(QString& sizes) const { sizes = Sizes_Block; }

    // A new record with every field of this one.
    void Dupliquer_Le_Linked_Block(CDbLinkedBlockObject** out) const;

    void write(QDataStream& stream, short version) const;
    void read(QDataStream& stream, short version);

    // The record of an existing slave for the index, or a new record.
    static void Retourne_Linked_Block_Existant_Ou_Nouveau(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                          short layer, CDbPieceObject* piece, CDbGrPolysObject* group,
                                                          short index, short* code, short* code2,
                                                          CDbPieceObject** slave, CDbLinkedBlockObject** record);
    // Applies an edited record.
    static void Traitement_Apres_Modifier_Linked_Block(CDbMarkerDrawing* drawing, CDbLinkedBlockObject* previous,
                                                       CDbLinkedBlockObject* edited, bool linked, bool regenerate,
                                                       short index, CDbPieceObject* slave, short slaveFabric,
                                                       CDbTissusObject* masterFabric, short masterLayer,
                                                       CDbPieceObject* masterPiece, CDbGrPolysObject* masterGroup,
                                                       short* code);

    // 1 from a group of several polygons, 2 from a group of one polygon, 3 from a piece.
    short Sorte_Block = 0;
    // 1-based document layer.
    short Layer = 0;
    short No_Block = 0;
    // Copies per garment of the block piece.
    short Quantite = 0;
    bool Simple = true;
    QString Sizes_Block;
    QString Nom_Block;
    QString Fabric_Id;
    // The block piece's orientation when it was made: mirror flags, a signed count of
    // 45-degree turns and a fine angle in degrees (stored as float32).
    bool Sym_X = false;
    bool Sym_Y = false;
    short Nb_Rotations_45 = 0;
    double Angle_Fin = 0.0;
};

} // namespace KivSystem
