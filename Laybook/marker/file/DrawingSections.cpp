// The marker content's run of tagged sections in the marker file: the marker's own
// general plot options, and every section a newer program stored that this one keeps
// without knowing it.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "Laybook/io/Sections.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QDataStream>

namespace KivSystem {

namespace {

// Files up to this version carry the kept sections only.
constexpr short kLastVersionWithoutPlotOptions = 4800;

} // namespace

void CDbMarkerDrawing::WriteSections(QDataStream& stream, short version) const
{
    if (version <= kLastVersionWithoutPlotOptions) {
        writeSections(stream, Sections);
        return;
    }
    CDbGeneralPlotOptions const* own = getPlotOptions();
    CDbGeneralPlotOptions const& options
        = CDbMarkerShareGlobales::instance()->getUsePlotOptionsFromFile() && own ? *own : Pref_Plot_Options_General();
    QMap<std::string, SectionHandler> writers;
    writers.insert(kSection_PlotOptions, [&options](QDataStream& s) { options.write(s); });
    writeSections(stream, writers, Sections);
}

void CDbMarkerDrawing::ReadSections(QDataStream& stream)
{
    // The document owns the fresh record from the start: whatever ends the reading,
    // it holds exactly one record or none.
    delete Options_Trace;
    Options_Trace = nullptr;
    Options_Trace = new CDbGeneralPlotOptions;
    CDbGeneralPlotOptions* fresh = Options_Trace;
    QMap<std::string, SectionHandler> readers;
    readers.insert(kSection_PlotOptions, [fresh](QDataStream& s) { fresh->read(s); });
    Sections = readSections(stream, readers);
    if (!fresh->Lu_Dans_Fichier) {
        delete Options_Trace;
        Options_Trace = nullptr;
    }
}

} // namespace KivSystem
