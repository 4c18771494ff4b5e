// Whether a piece may be turned or mirrored on a fabric: the marker-wide settings, the
// fabric (a one-way fabric forbids every turn and flip) and the piece's own flags
// together. The piece members sit with the fabrics because every one of them reads
// the fabric.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/MarkSensVetement.h"

namespace KivSystem {

namespace {

CDbMarkerShareGlobales const& Reglages()
{
    return *CDbMarkerShareGlobales::instance();
}

// Bit 1: automatic placement may apply the move; bit 0: the move changes the outline.
short Code_Auto(bool permis, bool symetrique)
{
    return static_cast<short>((permis ? 2 : 0) + (symetrique ? 0 : 1));
}

} // namespace

short CDbPieceObject::Valeur_Rotation_Permise(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    CDbMarkerShareGlobales const& reglages = Reglages();
    if (!reglages.getGLMKRotationOn() || !Get_KIV_Piece_Rotation_On() || fabric->Sens_Unique)
        return 0;
    short const global = reglages.getGLMKRotationDegre();
    short const propre = Get_KIV_Rotation_Degre();
    // The coarser step wins; 45 needs both sides at 45.
    if (global == 45 && propre == 45)
        return 45;
    if (global == 180 || propre == 180)
        return 180;
    if (global == 90 || propre == 90)
        return 90;
    return 0;
}

bool CDbPieceObject::Symetrie_X_Permise(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    return Reglages().getSymOnX() && Get_KIV_Piece_Sym_X_On() && !fabric->Sens_Unique;
}

bool CDbPieceObject::Symetrie_Y_Permise(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    return Reglages().getSymOnY() && Get_KIV_Piece_Sym_Y_On() && !fabric->Sens_Unique;
}

double CDbPieceObject::Valeur_Rotation_Fine_Permise()
{
    CDbMarkerShareGlobales const& reglages = Reglages();
    double const maximum = reglages.getRotFineMax();
    if (reglages.getRotFineOn() && Get_KIV_Piece_Rot_Fine_On() && maximum > 0.0 && reglages.getRotFinePas() > 0.0)
        return maximum;
    return 0.0;
}

double CDbPieceObject::Get_Rotation_Selon_Sens(CDbTissusObject* fabric, t_1_Based layer, bool keepUpright,
                                               t_1_Based const& sizeIndex, short garment)
{
    KIV_ASSERT(fabric != nullptr);
    if (fabric->Sens_Unique) {
        short error = 0;
        short const sens = Avoir_Sens_Piece(fabric, layer, this, sizeIndex, garment, &error);
        if (error != 0)
            KIV_FAIL("Unexpected error:no sense piece.");
        return sens == 0 ? 180.0 : 0.0;
    }
    return keepUpright || Get_KIV_Double_Sym_X_On() ? 0.0 : 180.0;
}

bool Le_Cote_Gauche_Symetrie_X(CDbPieceObject* piece)
{
    KIV_ASSERT(piece != nullptr);
    return piece->Get_KIV_Double_Sym_X_On();
}

void CDbTissusObject::Info_Piece_Auto(bool rotationOn, bool flipXOn, bool flipYOn, short rotationStep)
{
    bool const quartPossible = rotationStep == 90 && Sont_Egaux(Gap_X, Gap_Y);
    for (CDbPieceObject* piece = Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        bool const libre = !piece->Get_KIV_Suivi_Du_Double_On() && !Sens_Unique;
        bool const rotation = rotationOn && piece->Get_KIV_Piece_Rotation_On() && libre;
        short const pas = piece->Get_KIV_Rotation_Degre();
        bool const symX = piece->Get_Est_Symetrique_X();
        bool const symY = piece->Get_Est_Symetrique_Y();
        piece->Set_Auto_Piece_Rot_90(rotation && quartPossible && (pas == 90 || pas == 45));
        // A piece symmetric about both axes looks the same after a half turn.
        piece->Set_Auto_Piece_Rot_180(Code_Auto(rotation, symX && symY));
        piece->Set_Auto_Piece_Sym_X(Code_Auto(flipXOn && piece->Get_KIV_Piece_Sym_X_On() && libre, symX));
        piece->Set_Auto_Piece_Sym_Y(Code_Auto(flipYOn && piece->Get_KIV_Piece_Sym_Y_On() && libre, symY));
    }
}

} // namespace KivSystem
