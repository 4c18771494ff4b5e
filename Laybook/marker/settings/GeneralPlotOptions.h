#pragma once

// The general options the plot and cut job generators take: punch symbols, text
// size and notch length. The user's preference and the options of the job being
// produced are process-wide; a drawing may carry its own record read from its file.

// The name of the marker file section that holds the record, kSection_PlotOptions,
// lives with the sections.
#include "Laybook/io/Sections.h"

class QDataStream;

namespace KivSystem {

class CDbGeneralPlotOptions
{
public:
    CDbGeneralPlotOptions() = default;

    // Every field but the read-from-file flag.
    void Get_General_Options(CDbGeneralPlotOptions* into) const;
    void Set_General_Options(CDbGeneralPlotOptions from);

    // The 18-byte payload of its section; read sets the read-from-file flag.
    void write(QDataStream& stream) const;
    void read(QDataStream& stream);

    // Not stored, not copied.
    bool Lu_Dans_Fichier = false;
    bool Premier_Flag_Trace = true;
    short Taille_Poincon = 12;
    short Taille_Texte = 18;
    short Sorte_Poincon = 1;
    double Longueur_Cran = 1.0;
    bool Second_Flag_Trace = false;
};

// The user's preference, and the options of the job being produced. Both start with
// the defaults; the reset hooks give them back their defaults (for tests).
CDbGeneralPlotOptions& Pref_Plot_Options_General();
CDbGeneralPlotOptions& Current_Plotting_Options_General();
void Reset_Plot_Options_General();

} // namespace KivSystem
