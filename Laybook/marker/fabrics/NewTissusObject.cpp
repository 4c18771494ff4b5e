#include "Laybook/marker/fabrics/NewTissusObject.h"

#include "KivCore/core/Exceptions.h"

#include <QList>
#include <QString>
#include <QVector>
#include <set>

namespace KivSystem {

CDbNewTissusObject::CDbNewTissusObject(short layerCount, QString name, QString description)
    : Nom(name), Description(description), Largeurs(nullptr)
{
    KIV_ASSERT(layerCount >= 0);
    Largeurs = new QList<double>();
    for (short layer = 0; layer < layerCount; ++layer)
        Largeurs->append(0.0);
}

CDbNewTissusObject::~CDbNewTissusObject()
{
    delete Largeurs;
}

CDbNewTissusObjectTableTable::CDbNewTissusObjectTableTable(short n)
    : QVector<CDbNewTissusObjectTable*>(n > 0 ? n : 0, nullptr)
{
}

CDbNewTissusObjectTableTable::~CDbNewTissusObjectTableTable()
{
    // A description may sit in several lists: each is destroyed once.
    std::set<CDbNewTissusObject*> descriptions;
    for (CDbNewTissusObjectTable* liste : *this) {
        if (liste == nullptr)
            continue;
        for (CDbNewTissusObject* description : *liste) {
            if (description != nullptr)
                descriptions.insert(description);
        }
        delete liste;
    }
    for (CDbNewTissusObject* description : descriptions)
        delete description;
}

// The deep copy is the lists' own work.
CDbNewTissusObjectTableTable::CDbNewTissusObjectTableTable(CDbNewTissusObjectTableTable const&)
    : QVector<CDbNewTissusObjectTable*>()
{
    KIV_NOT_BUILT_YET();
}

double CDbNewTissusObject::Get_Largeur_Layer_New_Tissu(short) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbNewTissusObjectTable::Est_Dans_L_Tissus_New_Actuelle(QString) const
{
    KIV_NOT_BUILT_YET();
}

bool CDbNewTissusObjectTableTable::Est_Dans_New_Tissus_Ouverts(QString, CDbNewTissusObject**)
{
    KIV_NOT_BUILT_YET();
}

void Copier_Nom_Et_Description_Du_New_Tissu_A_Tissu(CDbNewTissusObject*, CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void Copier_Largeurs_Layer_Du_Tissu_A_New_Tissu(CDbTissusObject*, CDbNewTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void Generation_Tissus(short, bool, CDbNewTissusObjectTableTable*, CDbTissusObjectTable&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
