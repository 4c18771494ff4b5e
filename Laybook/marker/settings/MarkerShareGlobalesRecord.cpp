/*
 * Turns the marker settings table into one flat binary record and back, and keeps it in QSettings
 * next to the marker plot options. Saving wraps both objects in QVariants; loading checks the
 * stored type first and falls back to default-built objects when it does not match. The record
 * carries no field tags, so the writer and the reader must handle the same fields in the same
 * order. While reading, small helpers replace non-finite and out-of-bounds numbers before they
 * reach the setters. Qt must know the table's type by name before a stored record can be loaded.
 */
#include "KivCore/core/KivInit.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/SettingsStore_p.h"

#include <QColor>
#include <QDataStream>
#include <QSettings>
#include <QVariant>

#include <cmath>

namespace KivSystem {

namespace {

// Saving and loading share these two keys. After a change of key the stored value is no longer
// found, and loading gives defaults.
char const* const kCleReglages = "options/Globales Setting";
char const* const kCleOptions = "options/Marker Options";

// Every non-finite real takes the field's construction default; the bounds below
// only judge finite values (a NaN would pass every "at most" test).
double Fini(double v, double defaut)
{
    // Infinities are caught along with NaN; a finite value of any size or sign passes unchanged.
    return std::isfinite(v) ? v : defaut;
}

// v at most the bound: the replacement.
double AuPlus(double v, double borne, double remplacant, double defaut)
{
    if (!std::isfinite(v))
        return defaut;
    // The bound itself is replaced too. With bound 0.0 and replacement 1.0, both 0.0 and -2.0 give
    // 1.0 but 0.001 stays; with bound and replacement both 0.1 this is a plain minimum of 0.1.
    return v <= borne ? remplacant : v;
}

// v below the bound: the replacement.
double Sous(double v, double borne, double remplacant, double defaut)
{
    if (!std::isfinite(v))
        return defaut;
    // The bound itself is kept, which is the difference from AuPlus.
    return v < borne ? remplacant : v;
}

// v above the bound: the replacement.
double Dessus(double v, double borne, double remplacant, double defaut)
{
    if (!std::isfinite(v))
        return defaut;
    // With bound and replacement both 5000.0 this is a ceiling: 6200.0 gives 5000.0, while
    // negative values stay.
    return v > borne ? remplacant : v;
}

// Integers have no NaN, so this overload takes no default. The argument count picks the overload:
// three arguments judge a short, four a real.
short AuPlus(short v, short borne, short remplacant)
{
    return v <= borne ? remplacant : v;
}

short Sous(short v, short borne, short remplacant)
{
    return v < borne ? remplacant : v;
}

// Reads one value as an expression, so that it can go straight into a rule. The caller must name
// the type the writer put at that place, since another integer width would shift every later
// field.
template <class T>
T Lire(QDataStream& stream)
{
    T v{};
    stream >> v;
    return v;
}

} // namespace

// Position alone gives a stored value its meaning: there is no version, count or tag. Inserting,
// dropping, moving or retyping a field here needs the same change in operator>>, and records
// stored before the change would then be read out of step.
QDataStream& operator<<(QDataStream& stream, CDbMarkerShareGlobales const& settings)
{
    // The getters of the tables are not const; the record only reads them.
    CDbMarkerShareGlobales& s = const_cast<CDbMarkerShareGlobales&>(settings);
    stream << s.getDisplayPrint();
    stream << s.getAutomaticMarkerEngine();
    // The small font size goes out here and again after getNonNegative. The reader consumes both
    // places, so neither can be removed on one side only.
    stream << s.getSmallFontPts();
    RGBColor const* couleurs = s.getColorTable();
    // Only the high byte of each 16-bit channel is kept, because QColor takes 0 to 255: 0xABCD is
    // written as 0xAB. Alpha is a constant 255 that the reader ignores.
    for (int i = 0; i < 8; ++i)
        stream << QColor(couleurs[i].red >> 8, couleurs[i].green >> 8, couleurs[i].blue >> 8, 255);
    stream << s.getFontHeight() << s.getEchelleX() << s.getEchelleY();
    stream << s.getExpandCompactLink() << s.getLinkAvecAlerte() << s.getSymOnX() << s.getSymOnY();
    stream << s.getRotFineOn() << s.getRotFinePas() << s.getRotFineMax() << s.getRotFineFillHoleOn();
    stream << s.getGLMKRotationOn() << s.getGLMKRotationDegre() << s.getTissuSpacing();
    stream << s.getCutBlocking() << s.getParvexActif() << s.getParvexDistMax() << s.getParvexAngleMax()
           << s.getParvexMinLength() << s.getParvexClockWise();
    stream << s.getChevaucheOn() << s.getChevauchePas() << s.getChevaucheMax();
    stream << s.getEloignOn() << s.getEloignPas() << s.getEloignMax();
    stream << s.getEastCutBlocking() << s.getInternalBlockOn() << s.getMaCancellation();
    stream << s.getFiltrePiecesTrous() << s.getFiltrePiecesStrips() << s.getFiltrePiecesStripsGardee();
    stream << s.getEspaceNoOverlap() << s.getStepDigitalCourbe() << s.getNonNegative() << s.getSmallFontPts();
    stream << s.getFormatExport() << s.getFormatImport() << s.getCutFusing() << s.getMiniCutFileBlock()
           << s.getEastCutFusing() << s.getEastMiniCutFileBlock();
    stream << s.getMoveMinConsidere() << s.getMoveMaxCoupDroite() << s.getMoveMaxCoupGauche() << s.getMoveStepDegage()
           << s.getIterationsAvantPousser() << s.getOrdreCompaction() << s.getLimiteGaucheRegion();
    stream << s.getWarnClose() << s.getWarnOverlap() << s.getWarnMatch() << s.getUserName();
    stream << s.getAutoSaveOn() << s.getAutoSaveFrequency() << s.getAutoSavePath();
    stream << s.getAfficherDialUnfold() << s.getPrintHeader() << s.getImprimeCouleur() << s.getImprimeLiens()
           << s.getImprimePlaid();
    stream << s.getExpandCompactPasteEntreLayers() << s.getExpandCompactPasteEntreTissus()
           << s.getExpandCompactSimilar() << s.getExpandCompactByRefer() << s.getExpandCompactRefresh();
    stream << s.getPlotLargeur() << s.getPlotGap() << s.getPlotHeadersOn() << s.getPlotBreaksOn()
           << s.getPlotBreaksOnSplit() << s.getPlotMarge() << s.getUsePlotOptionsFromFile();
    stream << s.getCutLongueur() << s.getCutEchelleX() << s.getCutEchelleY() << s.getCutSeuilAvance()
           << s.getCutNotchSize() << s.getCutCmdM20() << s.getCutCmdM69() << s.getReducePoints()
           << s.getReducePointsTolerance() << s.getCutInterPoints() << s.getCutLabelM31() << s.getPenCutInfos()
           << s.getCutPenUpSynchro() << s.getCutInterPointsFreq() << s.getCutOrdreInternal() << s.getCutOrdreCrans()
           << s.getCutCuttingEdge() << s.getPunchUserTool() << s.getCutExternalPunchHoles()
           << s.getCutExternalPunchHoleTool();
    stream << s.getRegleX() << s.getRegleY();
    stream << s.getEastCutNotchSize() << s.getEastCutEchelleX() << s.getEastCutEchelleY() << s.getEastCutAnglePoincon()
           << s.getEastCutOrdreCrans() << s.getEastCutTypePerforateur() << s.getEastCutOrdreInternal();
    stream << s.getCutFabricEdge() << s.getCutFabricEdgeSpacing() << s.getCutFabricEdgeLength();
    return stream;
}

// Past the end of a short record every value reads as 0, false or empty and then
// passes the same rules; the reader reports nothing.
QDataStream& operator>>(QDataStream& stream, CDbMarkerShareGlobales& s)
{
    CDbPrefDisplayPrint drapeaux;
    stream >> drapeaux;
    s.setDisplayPrint(drapeaux);
    QString moteur = Lire<QString>(stream);
    s.setAutomaticMarkerEngine(moteur.isEmpty() ? QStringLiteral("KIV Nestora") : moteur);
    // Kept in a local because the font height below falls back on it. In the table this value is
    // provisional: the second small font field overwrites it.
    short const petite = AuPlus(Lire<short>(stream), 0, 9);
    s.setSmallFontPts(petite);
    RGBColor* couleurs = s.getColorTable();
    for (int i = 0; i < 8; ++i) {
        QColor const c = Lire<QColor>(stream);
        // The byte returns to the high half and the low half becomes 0, so 0xABCD comes back as
        // 0xAB00 and further round trips change nothing more. A colour missing from a short record
        // comes out black.
        couleurs[i].red = static_cast<unsigned short>(c.red() << 8);
        couleurs[i].green = static_cast<unsigned short>(c.green() << 8);
        couleurs[i].blue = static_cast<unsigned short>(c.blue() << 8);
    }
    // A height of 0 or less takes the small font size just read: a stored 7 there gives a height
    // of 7, even though the table's small font size ends up as at least 9.
    s.setFontHeight(AuPlus(Lire<short>(stream), 0, petite));
    // The rules work in double, hence the cast back to float. A scale of 0 or less becomes 1.0,
    // while a tiny positive one is kept.
    s.setEchelleX(static_cast<float>(AuPlus(Lire<float>(stream), 0.0, 1.0, 1.0)));
    s.setEchelleY(static_cast<float>(AuPlus(Lire<float>(stream), 0.0, 1.0, 1.0)));
    s.setExpandCompactLink(Lire<bool>(stream));
    s.setLinkAvecAlerte(Lire<bool>(stream));
    s.setSymOnX(Lire<bool>(stream));
    s.setSymOnY(Lire<bool>(stream));
    s.setRotFineOn(Lire<bool>(stream));
    s.setRotFinePas(AuPlus(Lire<double>(stream), 0.0, 0.1, 0.1));
    s.setRotFineMax(AuPlus(Lire<double>(stream), 0.0, 1.0, 1.0));
    s.setRotFineFillHoleOn(Lire<bool>(stream));
    s.setGLMKRotationOn(Lire<bool>(stream));
    s.setGLMKRotationDegre(AuPlus(Lire<short>(stream), 0, 180));
    // There is no bound here: a negative spacing passes, and only a non-finite one becomes 0.0.
    s.setTissuSpacing(static_cast<float>(Fini(Lire<float>(stream), 0.0)));
    s.setCutBlocking(Lire<bool>(stream));
    s.setParvexActif(Lire<bool>(stream));
    s.setParvexDistMax(AuPlus(Lire<double>(stream), 0.0, 0.4, 0.4));
    s.setParvexAngleMax(AuPlus(Lire<double>(stream), 0.0, 6.0, 6.0));
    s.setParvexMinLength(AuPlus(Lire<double>(stream), 0.0, 5.0, 5.0));
    // Read only to step over the field; the setting ends up false whatever was stored.
    Lire<bool>(stream);
    s.setParvexClockWise(false);
    s.setChevaucheOn(Lire<bool>(stream));
    s.setChevauchePas(AuPlus(Lire<double>(stream), 0.1, 0.1, 0.1));
    s.setChevaucheMax(AuPlus(Lire<double>(stream), 1.0, 1.0, 1.0));
    s.setEloignOn(Lire<bool>(stream));
    s.setEloignPas(AuPlus(Lire<double>(stream), 0.1, 0.1, 0.1));
    // Replacement and default differ here: 0.05 becomes 0.1, but NaN becomes 1.0.
    s.setEloignMax(AuPlus(Lire<double>(stream), 0.1, 0.1, 1.0));
    s.setEastCutBlocking(Lire<bool>(stream));
    s.setInternalBlockOn(Lire<bool>(stream));
    // Read and dropped to keep the position in the record; the setting becomes 0.
    Lire<short>(stream);
    s.setMaCancellation(0);
    s.setFiltrePiecesTrous(Sous(Lire<short>(stream), 0, 0));
    s.setFiltrePiecesStrips(Sous(Lire<short>(stream), 0, 0));
    s.setFiltrePiecesStripsGardee(Sous(Lire<short>(stream), 0, 0));
    s.setEspaceNoOverlap(Fini(Lire<double>(stream), 0.0));
    s.setStepDigitalCourbe(Fini(Lire<double>(stream), 0.0));
    s.setNonNegative(Lire<bool>(stream));
    // Overwrites the size taken from the first small font field, now with a minimum of 9: 7 gives
    // 9 and 12 stays 12.
    s.setSmallFontPts(Sous(Lire<short>(stream), 9, 9));
    s.setFormatExport(Sous(Lire<short>(stream), 3, 3));
    s.setFormatImport(AuPlus(Lire<short>(stream), 0, 1));
    s.setCutFusing(Sous(Lire<short>(stream), 0, 0));
    s.setMiniCutFileBlock(Lire<bool>(stream));
    s.setEastCutFusing(Sous(Lire<short>(stream), 0, 0));
    s.setEastMiniCutFileBlock(Lire<bool>(stream));
    s.setMoveMinConsidere(AuPlus(Lire<double>(stream), 0.0, 0.1, 0.1));
    s.setMoveMaxCoupDroite(AuPlus(Lire<double>(stream), 0.25, 0.25, 0.25));
    s.setMoveMaxCoupGauche(AuPlus(Lire<double>(stream), 1.0, 1.0, 1.0));
    s.setMoveStepDegage(AuPlus(Lire<double>(stream), 0.1, 0.1, 0.1));
    s.setIterationsAvantPousser(AuPlus(Lire<double>(stream), 10.0, 10.0, 10.0));
    s.setOrdreCompaction(AuPlus(Lire<short>(stream), 0, 1));
    // A minimum even though it is negative: -25.0 gives -10.0 and -3.0 stays.
    s.setLimiteGaucheRegion(AuPlus(Lire<double>(stream), -10.0, -10.0, -10.0));
    s.setWarnClose(Lire<bool>(stream));
    s.setWarnOverlap(Lire<bool>(stream));
    s.setWarnMatch(Lire<bool>(stream));
    s.setUserName(Lire<QString>(stream));
    s.setAutoSaveOn(Lire<bool>(stream));
    s.setAutoSaveFrequency(AuPlus(Lire<short>(stream), 0, 25));
    s.setAutoSavePath(Lire<QString>(stream));
    s.setAfficherDialUnfold(Lire<bool>(stream));
    s.setPrintHeader(Lire<bool>(stream));
    s.setImprimeCouleur(Lire<bool>(stream));
    s.setImprimeLiens(Lire<bool>(stream));
    s.setImprimePlaid(Lire<bool>(stream));
    s.setExpandCompactPasteEntreLayers(Lire<bool>(stream));
    s.setExpandCompactPasteEntreTissus(Lire<bool>(stream));
    s.setExpandCompactSimilar(Lire<bool>(stream));
    s.setExpandCompactByRefer(Lire<bool>(stream));
    s.setExpandCompactRefresh(Lire<bool>(stream));
    s.setPlotLargeur(static_cast<float>(AuPlus(Lire<float>(stream), 182.0, 182.0, 182.0)));
    s.setPlotGap(static_cast<float>(AuPlus(Lire<float>(stream), 5.0, 5.0, 5.0)));
    s.setPlotHeadersOn(Lire<bool>(stream));
    s.setPlotBreaksOn(Lire<bool>(stream));
    s.setPlotBreaksOnSplit(Lire<bool>(stream));
    // Bound and replacement are separate constants, so changing kSystemInchCm moves the test but
    // not the value put in its place.
    s.setPlotMarge(static_cast<float>(AuPlus(Lire<float>(stream), kSystemInchCm, 2.5396826f, 2.5396826f)));
    s.setUsePlotOptionsFromFile(Lire<bool>(stream));
    // An upper limit, unlike the scales below, which have a minimum of 100.0. A 0 from a short
    // record therefore stays 0 here.
    s.setCutLongueur(Dessus(Lire<double>(stream), 5000.0, 5000.0, 5000.0));
    s.setCutEchelleX(AuPlus(Lire<double>(stream), 100.0, 100.0, 100.0));
    s.setCutEchelleY(AuPlus(Lire<double>(stream), 100.0, 100.0, 100.0));
    s.setCutSeuilAvance(Dessus(Lire<double>(stream), 5000.0, 5000.0, 5000.0));
    // Negative sizes become 0.0 and 0.0 itself is allowed, but a non-finite size takes 1.0.
    s.setCutNotchSize(Sous(Lire<double>(stream), 0.0, 0.0, 1.0));
    s.setCutCmdM20(Lire<bool>(stream));
    s.setCutCmdM69(Lire<bool>(stream));
    s.setReducePoints(Lire<bool>(stream));
    s.setReducePointsTolerance(AuPlus(Lire<double>(stream), 0.01, 0.01, 0.01));
    s.setCutInterPoints(Lire<bool>(stream));
    s.setCutLabelM31(Lire<bool>(stream));
    s.setPenCutInfos(Lire<bool>(stream));
    s.setCutPenUpSynchro(Lire<bool>(stream));
    s.setCutInterPointsFreq(AuPlus(Lire<double>(stream), 38.0, 38.0, 38.0));
    s.setCutOrdreInternal(Sous(Lire<short>(stream), 0, 0));
    s.setCutOrdreCrans(Sous(Lire<short>(stream), 0, 0));
    s.setCutCuttingEdge(Lire<bool>(stream));
    s.setPunchUserTool(Lire<bool>(stream));
    s.setCutExternalPunchHoles(Lire<bool>(stream));
    s.setCutExternalPunchHoleTool(Sous(Lire<short>(stream), 0, 0));
    // Only negative values take 23; a stored 0 stays 0.
    s.setRegleX(Sous(Lire<short>(stream), 0, 23));
    s.setRegleY(Sous(Lire<short>(stream), 0, 23));
    s.setEastCutNotchSize(AuPlus(Lire<double>(stream), 1.0, 1.0, 1.0));
    s.setEastCutEchelleX(AuPlus(Lire<double>(stream), 100.0, 100.0, 100.0));
    s.setEastCutEchelleY(AuPlus(Lire<double>(stream), 100.0, 100.0, 100.0));
    s.setEastCutAnglePoincon(AuPlus(Lire<double>(stream), 0.0, 0.0, 0.0));
    s.setEastCutOrdreCrans(Sous(Lire<short>(stream), 0, 0));
    s.setEastCutTypePerforateur(Sous(Lire<short>(stream), 0, 0));
    s.setEastCutOrdreInternal(Sous(Lire<short>(stream), 0, 0));
    s.setCutFabricEdge(Lire<bool>(stream));
    // The defaults 100.0 and 10.0 serve non-finite values only; a field missing from a short
    // record stays 0.
    s.setCutFabricEdgeSpacing(Fini(Lire<double>(stream), 100.0));
    s.setCutFabricEdgeLength(Fini(Lire<double>(stream), 10.0));
    return stream;
}

// Saves the shared instance, whatever object it is called through, together with the preferred
// marker options.
void CDbMarkerShareGlobales::writeSetting()
{
    QSettings reglages;
    reglages.setValue(QLatin1String(kCleReglages), QVariant::fromValue(*instance()));
    reglages.setValue(QLatin1String(kCleOptions), QVariant::fromValue(Pref_Plot_Options_Marker()));
}

// Fills cible but also replaces the global marker options, both preferred and current, so a call
// with a temporary table still changes shared state.
void Lire_Reglages_Dans(CDbMarkerShareGlobales& cible)
{
    QSettings reglages;
    QVariant const valeur = reglages.value(QLatin1String(kCleReglages));
    // A missing key gives an invalid QVariant, which fails this test like a value of another type,
    // so both cases lead to defaults.
    if (valeur.metaType() == QMetaType::fromType<CDbMarkerShareGlobales>())
        cible = valeur.value<CDbMarkerShareGlobales>();
    else
        cible = CDbMarkerShareGlobales();
    QVariant const options = reglages.value(QLatin1String(kCleOptions));
    if (options.metaType() == QMetaType::fromType<CDbMarkerOptions>())
        Pref_Plot_Options_Marker() = options.value<CDbMarkerOptions>();
    else
        Pref_Plot_Options_Marker() = CDbMarkerOptions();
    // Must come last, so that the current options take what was just loaded or defaulted.
    Current_Plotting_Options_Marker() = Pref_Plot_Options_Marker();
}

} // namespace KivSystem

// QVariant finds a custom type by its name when it loads a stored value. The registration must
// come before the first reading of the settings, or Lire_Reglages_Dans would see no matching type
// and take defaults.
KIV_RUN_ONCE(KivSystem::KivInit::Stage0, 0)
{
    qRegisterMetaType<KivSystem::CDbMarkerShareGlobales>("KivSystem::CDbMarkerShareGlobales");
}
