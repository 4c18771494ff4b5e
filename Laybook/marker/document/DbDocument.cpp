#include "Laybook/marker/document/DbDocument.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"

#include <QDataStream>
#include <QFileInfo>
#include <QString>

namespace KivSystem {

QDateTime const& SummaryInfo::invalidStamp()
{
    static QDateTime const stamp(QDate(1752, 9, 14), QTime());
    return stamp;
}

SummaryInfo::SummaryInfo() : Version(KivApplication::instance()->version()), Date(invalidStamp())
{
}

bool SummaryInfo::operator==(SummaryInfo const& other) const
{
    return Version == other.Version && Version_Createur == other.Version_Createur && Mots_Cles == other.Mots_Cles &&
           Date == other.Date && Commentaires == other.Commentaires && Texte_3 == other.Texte_3 &&
           Texte_4 == other.Texte_4 && Texte_5 == other.Texte_5;
}

bool SummaryInfo::isValidStamped(QDateTime const& stamp)
{
    return stamp != invalidStamp();
}

CDbDocument::CDbDocument(bool construction) : Impression(new t_Impression(true)), Construction(construction)
{
}

CDbDocument::~CDbDocument()
{
    delete Options_Trace;
    delete Impression;
}

void CDbDocument::Recenser_IDs_Utilises(std::set<CDbID>&) const
{
}

void CDbDocument::setPlotOptions(CDbGeneralPlotOptions const& options)
{
    CDbGeneralPlotOptions* copy = new CDbGeneralPlotOptions(options);
    delete Options_Trace;
    Options_Trace = copy;
}

QString CDbDocument::name() const
{
    if (Chemin.isEmpty())
        return QString();
    return QFileInfo(Chemin).completeBaseName();
}

void SummaryInfo::write(QDataStream&, int, t_Table_Index*, bool) const
{
    KIV_NOT_BUILT_YET();
}

void SummaryInfo::read(QDataStream&, int)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
