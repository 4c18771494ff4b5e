#include "Laybook/marker/styles/NewStyleObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <QList>
#include <QString>

namespace KivSystem {

CDbNewStyleObject::~CDbNewStyleObject()
{
    delete BreakDowns;
    delete Gradation;
}

CDbNewStyleObjectTable::~CDbNewStyleObjectTable()
{
    for (CDbNewStyleObject* description : *this)
        delete description;
}

// Building the breakdown lists from a nest or a style is the generation's own work.
CDbNewStyleObject::CDbNewStyleObject(QString, short, short, long, long, t_Gradation*, short, short)
{
    KIV_NOT_BUILT_YET();
}

CDbNewStyleObject::CDbNewStyleObject(QString, short, short, long, long, t_Gradation*, short, short,
                                     QList<CDbPieceObject*>)
{
    KIV_NOT_BUILT_YET();
}

CDbNewStyleObject::CDbNewStyleObject(short, CDbStyleObject*)
{
    KIV_NOT_BUILT_YET();
}

short CDbNewStyleObject::Get_Nb_LGL() const
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable* CDbNewStyleObject::Get_LGL(short)
{
    KIV_NOT_BUILT_YET();
}

CDbLayerGrandeursObjectTable const* CDbNewStyleObject::Get_LGL(short) const
{
    KIV_NOT_BUILT_YET();
}

void CDbNewStyleObject::Set_Index_Tissu(short, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbNewStyleObject::Genere_Un_Style(short, short, CDbStyleObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbNewStyleObject::Genere_Un_Style_Special(short, short, CDbStyleObject**, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
