#pragma once

// The reader's helpers for older files: style records, grading nests made from
// breakdown lists, breakdown lists per fabric, new pieces and fabric layers for the
// reader, and the orientation tables of a style.

#include "Laybook/base/IndexTypes.h"

#include <QStringList>

class QDataStream;
class t_Gradation;

namespace KivSystem {

class CDbLayerTissuObjectsTable;
class CDbPieceObject;
class CDbSensStyleObject;
class CDbStyleObject;
class CDbStyleObjectTable;
class CDbTissusObject;
class CDbTissusObjectTable;

class CDbMarkerDirectServices
{
public:
    CDbMarkerDirectServices() = default;
    ~CDbMarkerDirectServices() = default;

    static void readStyleObject(CDbStyleObject** style, QDataStream& stream, short fabricCount, short layerCount,
                                short version);
    // The flag is not used.
    static t_Gradation* readNidGradation(QDataStream& stream, short version, bool flag);
    static void readSpecStyle(CDbStyleObject* style, QDataStream& stream, short version);
    // The fabric-side builder under its reader's name.
    static t_Gradation* GenerateNidGradation(CDbStyleObject* style, short fabric, short* err);
    static void AdjustListesBreakDownOldVersion(CDbTissusObjectTable fabrics, CDbStyleObjectTable* styles,
                                                short* err);
    // 3002 and null for no size.
    static CDbPieceObject* CreateNewPieceObject(short layerCount, short sizeCount, bool oldFile, short* err);
    // 3002 and null for a negative count; otherwise n new empty fabric layers.
    static CDbLayerTissuObjectsTable* Nouvelle_Liste_De_N_Layers_Tissu(short n, short* err);
    static bool Tissu_Implique_par_Style(CDbTissusObject* fabric, short style);
    static bool Val_Style_actif_Dans_Sens_Du_Style(bool active) { return active; }
    static CDbSensStyleObject* Nouveau_Sens_Du_Style(short layerCount, CDbStyleObject* style, short styleNumber,
                                                    short fabricNumber, CDbTissusObject* fabric);
    static CDbSensStyleObject* Nouveau_Sens_Du_Style_Vieilles_Versions(short layerCount, CDbStyleObject* style,
                                                                      short styleNumber, short fabricNumber,
                                                                      CDbTissusObject* fabric);
};

// Sets one size of a nest.
void Fixe_Valeurs_Nid(t_Gradation* nest, QStringList names, t_1_Based size, short number, short sizeBreak);

} // namespace KivSystem
