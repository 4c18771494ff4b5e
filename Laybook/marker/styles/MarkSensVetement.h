#pragma once

// The garment orientations of a one-way fabric: per style, per size, per layer, one
// value per garment (bundle "A" first, at most 26): 0 the garment's pieces are turned
// by 180 degrees, anything else not turned (1 by default; the lookup answers 2 where
// nothing is recorded). Each level owns the next; a null element means no record.

#include <QVector>

#include <cstdint>

class QDataStream;
class t_1_Based;

namespace KivSystem {

class CDbPieceObject;
class CDbStyleObject;
class CDbStyleObjectTable;
class CDbTissusObject;

// The layout a table is built in: 1 the old layout of files 180 to 249; any other value
// the current one (callers pass 0).
enum e_Version : std::int32_t {
    e_Version_Courante = 0,
    e_Version_Ancienne = 1
};

class CDbSensVetementObject
{
public:
    // n values of 1.
    explicit CDbSensVetementObject(short n = 0) : Valeurs(n > 0 ? n : 0, 1) {}

    QVector<short> Valeurs;
};

class CDbSensGrandeurObject
{
public:
    // n null entries.
    explicit CDbSensGrandeurObject(short n = 0) : Layers(n > 0 ? n : 0, nullptr) {}
    CDbSensGrandeurObject(CDbSensGrandeurObject const&) = delete;
    CDbSensGrandeurObject& operator=(CDbSensGrandeurObject const&) = delete;
    ~CDbSensGrandeurObject();

    // An entry without values; its 0-based position.
    short Ajoute_Sur_Liste_Sens_Grandeur_Par_Layer();

    QVector<CDbSensVetementObject*> Layers;
};

class CDbSensStyleObject
{
public:
    explicit CDbSensStyleObject(short n = 0) : Grandeurs(n > 0 ? n : 0, nullptr) {}
    CDbSensStyleObject(CDbSensStyleObject const&) = delete;
    CDbSensStyleObject& operator=(CDbSensStyleObject const&) = delete;
    ~CDbSensStyleObject();

    bool Est_Style_actif_Dans_Sens_Du_Style() const { return Actif == 1; }

    // 1 the style takes part; only 1 counts as active.
    short Actif = 0;
    QVector<CDbSensGrandeurObject*> Grandeurs;
};

// The orientation table of one fabric, one record per style of the style table.
class CDbSensStylesDuTissuObject
{
public:
    explicit CDbSensStylesDuTissuObject(short n = 0) : Styles(n > 0 ? n : 0, nullptr) {}
    CDbSensStylesDuTissuObject(CDbSensStylesDuTissuObject const&) = delete;
    CDbSensStylesDuTissuObject& operator=(CDbSensStylesDuTissuObject const&) = delete;
    ~CDbSensStylesDuTissuObject();

    static CDbSensStylesDuTissuObject* CreateSensTissuWithVersion(short layerCount, CDbStyleObjectTable* styles,
                                                                  short fabricNumber, CDbTissusObject* fabric,
                                                                  e_Version version);
    bool Verification_Des_Nb_Elements_Des_Listes(CDbSensStylesDuTissuObject const& other);
    bool Comparer_Sens_Tissus_Deux_Versions(CDbSensStylesDuTissuObject const& other);
    void Copie_Sens_Tissu(CDbSensStylesDuTissuObject const& other);
    // Every field a 16-bit value; no counts.
    void writeSensTissu(QDataStream& stream);

    QVector<CDbSensStyleObject*> Styles;
};

void Detruire_Sens_Du_Style_Hdl(CDbSensStyleObject** handle);
void Detruire_Sens_Grandeur_Layer(CDbSensGrandeurObject** handle);
void Detruire_Sens_Vetement_Hdl(CDbSensVetementObject** handle);
CDbSensStyleObject* Nouveau_Sens_Du_Style(short layerCount, CDbStyleObject* style, short styleNumber,
                                          short fabricNumber, CDbTissusObject* fabric);
CDbSensStyleObject* Nouveau_Sens_Du_Style_Vieilles_Versions(short layerCount, CDbStyleObject* style,
                                                            short styleNumber, short fabricNumber,
                                                            CDbTissusObject* fabric);
void Lecture_Sens_Tissu(QDataStream& stream, short layerCount, CDbSensStylesDuTissuObject** table,
                        CDbStyleObjectTable* styles, short fabricNumber, CDbTissusObject* fabric);
void Lecture_Sens_Tissu_Corrigee(QDataStream& stream, short version, short layerCount, CDbStyleObjectTable* styles,
                                 short fabricNumber, CDbTissusObject* fabric, CDbSensStylesDuTissuObject** table,
                                 bool* shapesAgreed);
short Avoir_Sens_Piece(CDbTissusObject* fabric, t_1_Based layer, CDbPieceObject* piece, t_1_Based const& sizePosition,
                       short bundleCode, short* error);

} // namespace KivSystem
