/*
 * Copies, saves and loads the general plot options, and holds the two process-wide records of
 * them. Get_General_Options and Set_General_Options leave the target's read-from-file flag alone,
 * while plain assignment, used by the reader and the reset, carries it along. The writer and the
 * reader must name the fields in the same order, since the stream holds bare values.
 */
#include "Laybook/marker/settings/GeneralPlotOptions.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/settings/Lecture_p.h"

#include <QDataStream>

namespace KivSystem {

void CDbGeneralPlotOptions::Get_General_Options(CDbGeneralPlotOptions* into) const
{
    KIV_ASSERT(into != nullptr);
    const bool luDansFichier = into->Lu_Dans_Fichier;
    *into = *this;
    // The assignment above copies every field, so the target's own flag is put back afterwards.
    into->Lu_Dans_Fichier = luDansFichier;
}

void CDbGeneralPlotOptions::Set_General_Options(CDbGeneralPlotOptions from)
{
    from.Get_General_Options(this);
}

void CDbGeneralPlotOptions::write(QDataStream& stream) const
{
    writeValue<bool>(stream, Premier_Flag_Trace);
    writeValue<short>(stream, Taille_Poincon);
    writeValue<short>(stream, Taille_Texte);
    writeValue<short>(stream, Sorte_Poincon);
    writeValue<double>(stream, Longueur_Cran);
    writeValue<bool>(stream, Second_Flag_Trace);
}

void CDbGeneralPlotOptions::read(QDataStream& stream)
{
    // Read into a fresh record: a short or corrupt stream leaves this one as it was.
    CDbGeneralPlotOptions lu;
    lu.Premier_Flag_Trace = readValue<bool>(stream);
    lu.Taille_Poincon = readValue<short>(stream);
    lu.Taille_Texte = readValue<short>(stream);
    lu.Sorte_Poincon = readValue<short>(stream);
    lu.Longueur_Cran = readValue<double>(stream);
    lu.Second_Flag_Trace = readValue<bool>(stream);
    if (!Private::Lecture_Complete(stream, {lu.Longueur_Cran}))
        return;
    lu.Lu_Dans_Fichier = true;
    *this = lu;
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

// Assigns into the existing objects, so references already held stay valid and see the defaults,
// with the read-from-file flag false.
void Reset_Plot_Options_General()
{
    Pref_Plot_Options_General() = CDbGeneralPlotOptions();
    Current_Plotting_Options_General() = CDbGeneralPlotOptions();
}

} // namespace KivSystem
