#pragma once

// Fusion and blocking of placed groups: the contour drawn around a group and the checks
// around it. (Blocking one group and fusing it are members of the group.)

#include <QVector>

namespace KivSystem {

class CDbGrPolysObject;
class CDbVecteursObjectTable;

void Retirer_Vecteurs_Dupliques(CDbVecteursObjectTable* list);
bool Contour_Fusing_Entoure_GrPolys(CDbGrPolysObject* group);
void Liste_Pieces_Dans_Contour_Fusion(CDbGrPolysObject* group, short* error, QVector<short>* pieceIndexes);

} // namespace KivSystem
