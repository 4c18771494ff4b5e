#include "Laybook/marker/settings/GeneralPlotOptions.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

char const* const kSection_PlotOptions = "General Plot Options";

void CDbGeneralPlotOptions::Get_General_Options(CDbGeneralPlotOptions*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGeneralPlotOptions::Set_General_Options(CDbGeneralPlotOptions)
{
    KIV_NOT_BUILT_YET();
}

void CDbGeneralPlotOptions::write(QDataStream&) const
{
    KIV_NOT_BUILT_YET();
}

void CDbGeneralPlotOptions::read(QDataStream&)
{
    KIV_NOT_BUILT_YET();
}

CDbGeneralPlotOptions& Pref_Plot_Options_General()
{
    static CDbGeneralPlotOptions options;
    return options;
}

CDbGeneralPlotOptions& Current_Plotting_Options_General()
{
    static CDbGeneralPlotOptions options;
    return options;
}

void Reset_Plot_Options_General()
{
    Pref_Plot_Options_General() = CDbGeneralPlotOptions();
    Current_Plotting_Options_General() = CDbGeneralPlotOptions();
}

} // namespace KivSystem
