#pragma once

// Descriptions of fabrics to create (from pattern styles or a style file) and the lists
// of them, and the generation of a drawing's fabrics from them. Names are compared
// without regard to case.

#include <QList>
#include <QString>
#include <QVector>

namespace KivSystem {

class CDbTissusObject;
class CDbTissusObjectTable;

class CDbNewTissusObject
{
public:
    // One width 0 per layer; AssertionError for a negative count.
    CDbNewTissusObject(short layerCount, QString name, QString description);
    ~CDbNewTissusObject();
    CDbNewTissusObject(CDbNewTissusObject const&) = delete;
    CDbNewTissusObject& operator=(CDbNewTissusObject const&) = delete;

    void Set_Description_Tissu(QString description) { Description = description; }
    short Get_Nb_Largeurs() const { return static_cast<short>(Largeurs->size()); }
    void Ajoute_Largeur(double width) { Largeurs->append(width); }
    void Retire_Largeur_A_Position(long position);
    void Set_Largeur(long position, double width);
    // 1-based.
    void Set_Largeur_Layer_New_Tissu(short layer, double width);
    double Get_Largeur_Layer_New_Tissu(short layer) const;
    bool Largeur_New_Tissu_Est_Unique() const;
    void Unifier_Largeurs_Layer_Du_New_Tissu();

    QString Nom;
    QString Description;
    // The fabric's single width; -1 when its layers differ.
    float Largeur = 0.0f;
    // Copied with the description; nothing reads it.
    short Valeur = 0;
    // Owned.
    QList<double>* Largeurs;
};

// Does not own its descriptions.
class CDbNewTissusObjectTable : public QVector<CDbNewTissusObject*>
{
public:
    explicit CDbNewTissusObjectTable(short n = 0) : QVector<CDbNewTissusObject*>(n, nullptr) {}

    bool Est_Dans_L_Tissus_New_Actuelle(QString name) const;
};

// Owns its lists and, once each, the descriptions they hold.
class CDbNewTissusObjectTableTable : public QVector<CDbNewTissusObjectTable*>
{
public:
    explicit CDbNewTissusObjectTableTable(short n = 0);
    // Deep.
    CDbNewTissusObjectTableTable(CDbNewTissusObjectTableTable const& other);
    CDbNewTissusObjectTableTable& operator=(CDbNewTissusObjectTableTable const&) = delete;
    ~CDbNewTissusObjectTableTable();

    bool Est_Dans_New_Tissus_Ouverts(QString name, CDbNewTissusObject** found);
    void Set_A_Null_Les_Tissus_Identiques_A_New_Tissu_Ref(CDbNewTissusObject* reference);
    void Parcours_Liste_De_Liste_Pour_Detruire_Une_Fois_Un_N_Tissu();
};

void Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(CDbNewTissusObject* description, CDbTissusObject* fabric);
void Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(CDbTissusObject* fabric, CDbNewTissusObject* description);
void Copier_Largeurs_Layer_Du_New_Tissu_A_Tissu(CDbNewTissusObject* description, CDbTissusObject* fabric);
void Generation_Tissus(short layerCount, bool withSpacing, CDbNewTissusObjectTableTable* lists,
                       CDbTissusObjectTable& fabrics);

} // namespace KivSystem
