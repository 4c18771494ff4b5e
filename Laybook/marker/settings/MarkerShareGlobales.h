/*
 * Keeps the marker settings in memory as plain values behind inline accessors. The first
 * instance() call creates the object with its defaults, the stored record is read over them, and
 * writeSetting() puts the settings back into the store. A setter changes its own field and nothing
 * else: it neither saves nor recomputes a related value, so callers that change one of two
 * dependent fields must update the other themselves. The stream operators carry the settings
 * record, and the metatype declaration lets a whole object travel in a QVariant.
 */
#pragma once

// The marker-wide settings of the process: display, placement, compaction, paste,
// the automatic engine and cut optimisation, both cutter families, plot, print,
// autosave and warnings. One object reached through instance(); it is copied and
// assigned member by member (loading assigns a whole object to it).
//
// Getters return the value and setters store their argument unchecked: the settings
// record reader is the only place that corrects values. Fields are named after the
// stem of their accessors (FontHeight: getFontHeight, setFontHeight).

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/support/RGBColor.h"

#include <QMetaType>
#include <QString>

// A forward declaration is enough here because the stream operators below only take and return
// references to it.
class QDataStream;

namespace KivSystem {

// The fields are public, so the accessors are a convention and not a barrier. Defaults stand in
// two places: the member initialisers below, and the initialisation steps, which run after them in
// the default constructor and win where they set the same field. Change a default in both. A new
// field that no step assigns keeps its current value when Initialisations() is called on a live
// object.
class CDbMarkerShareGlobales
{
public:
    // Runs the initialisation steps in order: the library's and the pattern model's
    // shared tables, the standard seam creator and the current general plot options
    // are set again by every default construction. Copies run none of them.
    CDbMarkerShareGlobales();

    // The one object, created on the first call; that call queues the load from the
    // settings store (stage 1) and the release (stage 3), or loads at once when
    // stage 1 has begun.
    static CDbMarkerShareGlobales* instance();
    // Drops the object; the next instance() makes a fresh one (for tests).
    static void Reset_Instance();
    // The cut mode of the current cutter: the second family's when the export format is 4.
    static short Retourne_Mode_Decoupe_Cutter_Courant();
    // Stores the settings and the marker options in the settings store.
    static void writeSetting();

    // Can be called on a live object to bring back defaults, but the result differs from a new
    // object: mSymOnX and mSymOnY end as true, because only the constructor sets them to false
    // afterwards. The cancellation request is not touched either, since MA_Init() is a separate
    // call.
    void Initialisations();
    // Fills the zoom tables and direction symbols and also resets shared state of the pattern
    // model, so running it on one object affects the whole process. It sets mAfficherDialUnfold,
    // mEspaceNoOverlap and mStepDigitalCourbe too, which the preference step leaves alone.
    void Initialisation_Globales();
    // Resets most user settings but not all of them: the engine name, the three mFiltrePieces
    // fields, mPlotKnifeOn and mUsePlotOptionsFromFile keep the values they have. Values read from
    // the store are overwritten, so on a loaded object this discards the user's choices until the
    // next load.
    void Initialisation_Preferences();
    // Sets the seven compaction values and nothing else. Initialisations() runs it after the
    // preferences, within the same try, so it is skipped when that step fails.
    void Initialisation_Globales_Debug();
    // Sets mMaCancellation to 0; MA_Init() does its work by calling this.
    void Initialisation_Globales_Auto();
    // Clears the cancellation request of automatic placement.
    void MA_Init();

    // Tables, written through the returned access.
    RGBColor* getColorTable() { return mColorTable; }
    // Points at 21 entries inside the object, valid for indexes 0 to 20 and only as long as the
    // object lives.
    double* getMtcCM() { return mMtcCM; }
    // Same length and index as getMtcCM(). The two tables are computed together once, in
    // Initialisation_Globales(), so writing a new factor through one pointer leaves the other
    // table unchanged.
    double* getMtcP0() { return mMtcP0; }
    // Three entries, filled with "<", ">" and "<>" at indexes 0, 1 and 2.
    QString* getSensSymbole() { return mSensSymbole; }
    // Gives access to the member itself, so changes made through the reference take effect in the
    // settings without a call to setDisplayPrint().
    CDbPrefDisplayPrint& getDisplayPrint() { return mDisplayPrint; }
    // Copies the flags. The parameter is a non-const reference, so a temporary cannot be passed;
    // the argument itself is not changed.
    void setDisplayPrint(CDbPrefDisplayPrint& flags) { mDisplayPrint = flags; }
    // Returns a copy: changing the result does not move the stored point. To change it, edit the
    // copy and pass it to setOriginePoint().
    CDbMarkPointObject getOriginePoint() const { return mOriginePoint; }
    void setOriginePoint(CDbMarkPointObject const& point) { mOriginePoint = point; }
    // Has no matching setter; the value can be replaced through the public field or by assigning a
    // whole settings object.
    CDbMarkPointObject getGardePoint() const { return mGardePoint; }

    QString getUserName() const { return mUserName; }
    void setUserName(QString name) { mUserName = name; }
    QString getAutoSavePath() const { return mAutoSavePath; }
    void setAutoSavePath(QString path) { mAutoSavePath = path; }
    QString getAutomaticMarkerEngine() const { return mAutomaticMarkerEngine; }
    // An empty name is stored as it is. The replacement by the default name happens in the
    // constructor alone, so it does not come back here.
    void setAutomaticMarkerEngine(QString name) { mAutomaticMarkerEngine = name; }

    // Display.
    short getFontHeight() const { return mFontHeight; }
    void setFontHeight(short value) { mFontHeight = value; }
    short getSmallFontPts() const { return mSmallFontPts; }
    void setSmallFontPts(short value) { mSmallFontPts = value; }
    float getEchelleX() const { return mEchelleX; }
    void setEchelleX(float value) { mEchelleX = value; }
    float getEchelleY() const { return mEchelleY; }
    void setEchelleY(float value) { mEchelleY = value; }
    bool getAfficherDialUnfold() const { return mAfficherDialUnfold; }
    void setAfficherDialUnfold(bool value) { mAfficherDialUnfold = value; }

    // Placement.
    bool getSymOnX() const { return mSymOnX; }
    void setSymOnX(bool value) { mSymOnX = value; }
    bool getSymOnY() const { return mSymOnY; }
    void setSymOnY(bool value) { mSymOnY = value; }
    bool getRotFineOn() const { return mRotFineOn; }
    // Switches this option without touching mRotFinePas or mRotFineMax: after a change to false
    // and back to true, the step 0.1 and maximum 1.0 are still there. The mChevauche and mEloign
    // groups work the same way.
    void setRotFineOn(bool value) { mRotFineOn = value; }
    double getRotFinePas() const { return mRotFinePas; }
    void setRotFinePas(double value) { mRotFinePas = value; }
    double getRotFineMax() const { return mRotFineMax; }
    void setRotFineMax(double value) { mRotFineMax = value; }
    bool getRotFineFillHoleOn() const { return mRotFineFillHoleOn; }
    void setRotFineFillHoleOn(bool value) { mRotFineFillHoleOn = value; }
    bool getGLMKRotationOn() const { return mGLMKRotationOn; }
    void setGLMKRotationOn(bool value) { mGLMKRotationOn = value; }
    short getGLMKRotationDegre() const { return mGLMKRotationDegre; }
    void setGLMKRotationDegre(short value) { mGLMKRotationDegre = value; }
    float getTissuSpacing() const { return mTissuSpacing; }
    // Takes a float, so a double argument is rounded to single precision before it is stored;
    // comparing it later with the original double can fail.
    void setTissuSpacing(float value) { mTissuSpacing = value; }
    bool getChevaucheOn() const { return mChevaucheOn; }
    void setChevaucheOn(bool value) { mChevaucheOn = value; }
    double getChevauchePas() const { return mChevauchePas; }
    void setChevauchePas(double value) { mChevauchePas = value; }
    double getChevaucheMax() const { return mChevaucheMax; }
    void setChevaucheMax(double value) { mChevaucheMax = value; }
    bool getEloignOn() const { return mEloignOn; }
    void setEloignOn(bool value) { mEloignOn = value; }
    double getEloignPas() const { return mEloignPas; }
    void setEloignPas(double value) { mEloignPas = value; }
    double getEloignMax() const { return mEloignMax; }
    void setEloignMax(double value) { mEloignMax = value; }
    bool getInternalBlockOn() const { return mInternalBlockOn; }
    void setInternalBlockOn(bool value) { mInternalBlockOn = value; }
    bool getNonNegative() const { return mNonNegative; }
    void setNonNegative(bool value) { mNonNegative = value; }
    double getEspaceNoOverlap() const { return mEspaceNoOverlap; }
    // Returned to 0.0 by Initialisation_Globales() and not by the preference step, as is
    // mStepDigitalCourbe. Calling Initialisation_Preferences() alone therefore keeps a value set
    // here.
    void setEspaceNoOverlap(double value) { mEspaceNoOverlap = value; }
    double getStepDigitalCourbe() const { return mStepDigitalCourbe; }
    void setStepDigitalCourbe(double value) { mStepDigitalCourbe = value; }
    // This filter and the next two start at 0 from their member initialisers. No initialisation
    // step assigns them, so Initialisations() on a live object keeps the values set before.
    short getFiltrePiecesTrous() const { return mFiltrePiecesTrous; }
    void setFiltrePiecesTrous(short value) { mFiltrePiecesTrous = value; }
    short getFiltrePiecesStrips() const { return mFiltrePiecesStrips; }
    void setFiltrePiecesStrips(short value) { mFiltrePiecesStrips = value; }
    short getFiltrePiecesStripsGardee() const { return mFiltrePiecesStripsGardee; }
    void setFiltrePiecesStripsGardee(short value) { mFiltrePiecesStripsGardee = value; }

    // Compaction.
    double getMoveMinConsidere() const { return mMoveMinConsidere; }
    // Like the other compaction values, what is set here lasts until
    // Initialisation_Globales_Debug() runs again, directly or through Initialisations().
    void setMoveMinConsidere(double value) { mMoveMinConsidere = value; }
    double getMoveMaxCoupDroite() const { return mMoveMaxCoupDroite; }
    void setMoveMaxCoupDroite(double value) { mMoveMaxCoupDroite = value; }
    double getMoveMaxCoupGauche() const { return mMoveMaxCoupGauche; }
    void setMoveMaxCoupGauche(double value) { mMoveMaxCoupGauche = value; }
    double getMoveStepDegage() const { return mMoveStepDegage; }
    void setMoveStepDegage(double value) { mMoveStepDegage = value; }
    double getIterationsAvantPousser() const { return mIterationsAvantPousser; }
    // Kept as a double, so a fractional value is stored without being rounded to a whole number.
    void setIterationsAvantPousser(double value) { mIterationsAvantPousser = value; }
    short getOrdreCompaction() const { return mOrdreCompaction; }
    void setOrdreCompaction(short value) { mOrdreCompaction = value; }
    double getLimiteGaucheRegion() const { return mLimiteGaucheRegion; }
    void setLimiteGaucheRegion(double value) { mLimiteGaucheRegion = value; }

    // Expand, compact and paste.
    bool getExpandCompactLink() const { return mExpandCompactLink; }
    void setExpandCompactLink(bool value) { mExpandCompactLink = value; }
    bool getLinkAvecAlerte() const { return mLinkAvecAlerte; }
    void setLinkAvecAlerte(bool value) { mLinkAvecAlerte = value; }
    bool getExpandCompactPasteEntreLayers() const { return mExpandCompactPasteEntreLayers; }
    void setExpandCompactPasteEntreLayers(bool value) { mExpandCompactPasteEntreLayers = value; }
    bool getExpandCompactPasteEntreTissus() const { return mExpandCompactPasteEntreTissus; }
    void setExpandCompactPasteEntreTissus(bool value) { mExpandCompactPasteEntreTissus = value; }
    bool getExpandCompactSimilar() const { return mExpandCompactSimilar; }
    void setExpandCompactSimilar(bool value) { mExpandCompactSimilar = value; }
    bool getExpandCompactByRefer() const { return mExpandCompactByRefer; }
    void setExpandCompactByRefer(bool value) { mExpandCompactByRefer = value; }
    bool getExpandCompactRefresh() const { return mExpandCompactRefresh; }
    void setExpandCompactRefresh(bool value) { mExpandCompactRefresh = value; }

    // Automatic marker engine and cut optimisation.
    short getMaCancellation() const { return mMaCancellation; }
    // Set a request after MA_Init(), not before it: that call puts the value back to 0 and an
    // earlier request is lost. Initialisations() leaves it as it is.
    void setMaCancellation(short value) { mMaCancellation = value; }
    bool getParvexActif() const { return mParvexActif; }
    void setParvexActif(bool value) { mParvexActif = value; }
    double getParvexDistMax() const { return mParvexDistMax; }
    void setParvexDistMax(double value) { mParvexDistMax = value; }
    double getParvexAngleMax() const { return mParvexAngleMax; }
    void setParvexAngleMax(double value) { mParvexAngleMax = value; }
    double getParvexMinLength() const { return mParvexMinLength; }
    void setParvexMinLength(double value) { mParvexMinLength = value; }
    bool getParvexClockWise() const { return mParvexClockWise; }
    void setParvexClockWise(bool value) { mParvexClockWise = value; }

    // First cutter family.
    bool getCutBlocking() const { return mCutBlocking; }
    void setCutBlocking(bool value) { mCutBlocking = value; }
    short getCutFusing() const { return mCutFusing; }
    // Retourne_Mode_Decoupe_Cutter_Courant() returns this value for every export format except 4.
    // While the format is 4, a change here is stored but does not alter that result.
    void setCutFusing(short value) { mCutFusing = value; }
    bool getMiniCutFileBlock() const { return mMiniCutFileBlock; }
    void setMiniCutFileBlock(bool value) { mMiniCutFileBlock = value; }
    double getCutLongueur() const { return mCutLongueur; }
    void setCutLongueur(double value) { mCutLongueur = value; }
    double getCutEchelleX() const { return mCutEchelleX; }
    void setCutEchelleX(double value) { mCutEchelleX = value; }
    double getCutEchelleY() const { return mCutEchelleY; }
    void setCutEchelleY(double value) { mCutEchelleY = value; }
    double getCutSeuilAvance() const { return mCutSeuilAvance; }
    void setCutSeuilAvance(double value) { mCutSeuilAvance = value; }
    double getCutNotchSize() const { return mCutNotchSize; }
    void setCutNotchSize(double value) { mCutNotchSize = value; }
    bool getCutCmdM20() const { return mCutCmdM20; }
    void setCutCmdM20(bool value) { mCutCmdM20 = value; }
    bool getCutCmdM69() const { return mCutCmdM69; }
    void setCutCmdM69(bool value) { mCutCmdM69 = value; }
    bool getReducePoints() const { return mReducePoints; }
    void setReducePoints(bool value) { mReducePoints = value; }
    double getReducePointsTolerance() const { return mReducePointsTolerance; }
    void setReducePointsTolerance(double value) { mReducePointsTolerance = value; }
    bool getCutInterPoints() const { return mCutInterPoints; }
    void setCutInterPoints(bool value) { mCutInterPoints = value; }
    double getCutInterPointsFreq() const { return mCutInterPointsFreq; }
    void setCutInterPointsFreq(double value) { mCutInterPointsFreq = value; }
    bool getCutLabelM31() const { return mCutLabelM31; }
    void setCutLabelM31(bool value) { mCutLabelM31 = value; }
    bool getPenCutInfos() const { return mPenCutInfos; }
    void setPenCutInfos(bool value) { mPenCutInfos = value; }
    bool getCutPenUpSynchro() const { return mCutPenUpSynchro; }
    void setCutPenUpSynchro(bool value) { mCutPenUpSynchro = value; }
    short getCutOrdreInternal() const { return mCutOrdreInternal; }
    void setCutOrdreInternal(short value) { mCutOrdreInternal = value; }
    short getCutOrdreCrans() const { return mCutOrdreCrans; }
    void setCutOrdreCrans(short value) { mCutOrdreCrans = value; }
    bool getCutCuttingEdge() const { return mCutCuttingEdge; }
    void setCutCuttingEdge(bool value) { mCutCuttingEdge = value; }
    bool getPunchUserTool() const { return mPunchUserTool; }
    void setPunchUserTool(bool value) { mPunchUserTool = value; }
    bool getCutExternalPunchHoles() const { return mCutExternalPunchHoles; }
    void setCutExternalPunchHoles(bool value) { mCutExternalPunchHoles = value; }
    short getCutExternalPunchHoleTool() const { return mCutExternalPunchHoleTool; }
    void setCutExternalPunchHoleTool(short value) { mCutExternalPunchHoleTool = value; }
    bool getCutFabricEdge() const { return mCutFabricEdge; }
    void setCutFabricEdge(bool value) { mCutFabricEdge = value; }
    double getCutFabricEdgeSpacing() const { return mCutFabricEdgeSpacing; }
    void setCutFabricEdgeSpacing(double value) { mCutFabricEdgeSpacing = value; }
    double getCutFabricEdgeLength() const { return mCutFabricEdgeLength; }
    void setCutFabricEdgeLength(double value) { mCutFabricEdgeLength = value; }

    // Second cutter family.
    bool getEastCutBlocking() const { return mEastCutBlocking; }
    void setEastCutBlocking(bool value) { mEastCutBlocking = value; }
    short getEastCutFusing() const { return mEastCutFusing; }
    // Counterpart of setCutFusing(), returned by Retourne_Mode_Decoupe_Cutter_Courant() only while
    // the export format is 4. The two values are independent, so changing the format can change
    // the cut mode with no fusing setter called.
    void setEastCutFusing(short value) { mEastCutFusing = value; }
    bool getEastMiniCutFileBlock() const { return mEastMiniCutFileBlock; }
    void setEastMiniCutFileBlock(bool value) { mEastMiniCutFileBlock = value; }
    double getEastCutEchelleX() const { return mEastCutEchelleX; }
    void setEastCutEchelleX(double value) { mEastCutEchelleX = value; }
    double getEastCutEchelleY() const { return mEastCutEchelleY; }
    void setEastCutEchelleY(double value) { mEastCutEchelleY = value; }
    double getEastCutNotchSize() const { return mEastCutNotchSize; }
    void setEastCutNotchSize(double value) { mEastCutNotchSize = value; }
    short getEastCutOrdreCrans() const { return mEastCutOrdreCrans; }
    void setEastCutOrdreCrans(short value) { mEastCutOrdreCrans = value; }
    short getEastCutTypePerforateur() const { return mEastCutTypePerforateur; }
    void setEastCutTypePerforateur(short value) { mEastCutTypePerforateur = value; }
    double getEastCutAnglePoincon() const { return mEastCutAnglePoincon; }
    void setEastCutAnglePoincon(double value) { mEastCutAnglePoincon = value; }
    short getEastCutOrdreInternal() const { return mEastCutOrdreInternal; }
    void setEastCutOrdreInternal(short value) { mEastCutOrdreInternal = value; }

    // Formats, plot, print, autosave, warnings.
    short getFormatExport() const { return mFormatExport; }
    // Also chooses between the cutter families for the cut mode. For example, with mCutFusing 0
    // and mEastCutFusing 1, going from format 3 to 4 changes the result of
    // Retourne_Mode_Decoupe_Cutter_Courant() from 0 to 1.
    void setFormatExport(short value) { mFormatExport = value; }
    short getFormatImport() const { return mFormatImport; }
    // Independent of the export format; it plays no part in choosing the current cutter's mode.
    void setFormatImport(short value) { mFormatImport = value; }
    float getPlotLargeur() const { return mPlotLargeur; }
    void setPlotLargeur(float value) { mPlotLargeur = value; }
    float getPlotGap() const { return mPlotGap; }
    void setPlotGap(float value) { mPlotGap = value; }
    bool getPlotKnifeOn() const { return mPlotKnifeOn; }
    // Not covered by Initialisation_Preferences(): a value set here survives a return to the
    // defaults on a live object, unlike the other mPlot fields.
    void setPlotKnifeOn(bool value) { mPlotKnifeOn = value; }
    bool getPlotHeadersOn() const { return mPlotHeadersOn; }
    void setPlotHeadersOn(bool value) { mPlotHeadersOn = value; }
    bool getPlotBreaksOn() const { return mPlotBreaksOn; }
    void setPlotBreaksOn(bool value) { mPlotBreaksOn = value; }
    bool getPlotBreaksOnSplit() const { return mPlotBreaksOnSplit; }
    void setPlotBreaksOnSplit(bool value) { mPlotBreaksOnSplit = value; }
    float getPlotMarge() const { return mPlotMarge; }
    void setPlotMarge(float value) { mPlotMarge = value; }
    bool getUsePlotOptionsFromFile() const { return mUsePlotOptionsFromFile; }
    void setUsePlotOptionsFromFile(bool value) { mUsePlotOptionsFromFile = value; }
    bool getPrintHeader() const { return mPrintHeader; }
    void setPrintHeader(bool value) { mPrintHeader = value; }
    bool getImprimeCouleur() const { return mImprimeCouleur; }
    void setImprimeCouleur(bool value) { mImprimeCouleur = value; }
    bool getImprimeLiens() const { return mImprimeLiens; }
    void setImprimeLiens(bool value) { mImprimeLiens = value; }
    bool getImprimePlaid() const { return mImprimePlaid; }
    void setImprimePlaid(bool value) { mImprimePlaid = value; }
    bool getAutoSaveOn() const { return mAutoSaveOn; }
    void setAutoSaveOn(bool value) { mAutoSaveOn = value; }
    short getAutoSaveFrequency() const { return mAutoSaveFrequency; }
    // Callers must keep the value within a short. An int argument is converted silently before the
    // call: with a 16-bit short, 70000 arrives as 4464.
    void setAutoSaveFrequency(short value) { mAutoSaveFrequency = value; }
    bool getWarnClose() const { return mWarnClose; }
    void setWarnClose(bool value) { mWarnClose = value; }
    bool getWarnOverlap() const { return mWarnOverlap; }
    void setWarnOverlap(bool value) { mWarnOverlap = value; }
    bool getWarnMatch() const { return mWarnMatch; }
    void setWarnMatch(bool value) { mWarnMatch = value; }
    short getRegleX() const { return mRegleX; }
    void setRegleX(short value) { mRegleX = value; }
    short getRegleY() const { return mRegleY; }
    void setRegleY(short value) { mRegleY = value; }
    // Display colours, 16 bits per component.
    RGBColor mColorTable[8] = {};
    // Replaced by a default-constructed CDbPrefDisplayPrint in the preference step, so the
    // defaults of its flags belong in that type and not here.
    CDbPrefDisplayPrint mDisplayPrint;
    // Screen scale factors per centimetre by zoom level 0 to 20, and the same times
    // 2.5396825396825.
    double mMtcCM[21] = {};
    // Derived from mMtcCM and stored, not computed on reading. Level 11 shows the relation: 2.835
    // there gives about 7.2 here. Level 0 is 0.0 in both tables, so code that divides by a factor
    // must exclude it.
    double mMtcP0[21] = {};
    // Empty until Initialisation_Globales() fills the three entries; the default constructor does
    // this through Initialisations().
    QString mSensSymbole[3];
    // Initialisation_Globales() clears its Punch pointer and leaves the rest of the point as it
    // is.
    CDbMarkPointObject mOriginePoint;
    // Left as its own constructor made it: none of the initialisation steps assigns it.
    CDbMarkPointObject mGardePoint;
    // Empty only until the end of the default constructor, which puts in the default name.
    // Initialisations() does not reset it, so a chosen engine stays.
    QString mAutomaticMarkerEngine;
    QString mAutoSavePath;
    QString mUserName;

    // Display.
    short mFontHeight = 9;
    short mSmallFontPts = 9;
    float mEchelleX = 1.0f;
    float mEchelleY = 1.0f;
    bool mAfficherDialUnfold = true;

    // Placement.
    bool mSymOnX = false;
    bool mSymOnY = false;
    bool mRotFineOn = true;
    double mRotFinePas = 0.1;
    double mRotFineMax = 1.0;
    bool mRotFineFillHoleOn = false;
    bool mGLMKRotationOn = true;
    short mGLMKRotationDegre = 180;
    float mTissuSpacing = 0.0f;
    bool mChevaucheOn = true;
    double mChevauchePas = 0.1;
    double mChevaucheMax = 1.0;
    bool mEloignOn = true;
    double mEloignPas = 0.1;
    double mEloignMax = 1.0;
    bool mInternalBlockOn = true;
    bool mNonNegative = false;
    double mEspaceNoOverlap = 0.0;
    double mStepDigitalCourbe = 0.0;
    short mFiltrePiecesTrous = 0;
    short mFiltrePiecesStrips = 0;
    short mFiltrePiecesStripsGardee = 0;

    // Compaction.
    double mMoveMinConsidere = 0.1;
    double mMoveMaxCoupDroite = 0.25;
    double mMoveMaxCoupGauche = 1.0;
    double mMoveStepDegage = 0.1;
    double mIterationsAvantPousser = 10.0;
    short mOrdreCompaction = 1;
    double mLimiteGaucheRegion = -10.0;

    // Expand, compact and paste.
    bool mExpandCompactLink = false;
    bool mLinkAvecAlerte = true;
    bool mExpandCompactPasteEntreLayers = true;
    bool mExpandCompactPasteEntreTissus = false;
    bool mExpandCompactSimilar = false;
    bool mExpandCompactByRefer = true;
    bool mExpandCompactRefresh = false;

    // Automatic marker engine and cut optimisation.
    short mMaCancellation = 0;
    // Set to true by the preference step and once more by the constructor, so it is true in a new
    // object even when the preference step failed early.
    bool mParvexActif = true;
    double mParvexDistMax = 0.4;
    double mParvexAngleMax = 6.0;
    double mParvexMinLength = 5.0;
    bool mParvexClockWise = false;

    // First cutter family.
    bool mCutBlocking = true;
    short mCutFusing = 0;
    bool mMiniCutFileBlock = false;
    double mCutLongueur = 5000.0;
    double mCutEchelleX = 100.0;
    double mCutEchelleY = 100.0;
    double mCutSeuilAvance = 5000.0;
    double mCutNotchSize = 1.0;
    bool mCutCmdM20 = true;
    bool mCutCmdM69 = false;
    bool mReducePoints = false;
    double mReducePointsTolerance = 0.01;
    bool mCutInterPoints = false;
    double mCutInterPointsFreq = 38.0;
    bool mCutLabelM31 = false;
    bool mPenCutInfos = false;
    bool mCutPenUpSynchro = true;
    // The two cutter families have opposite defaults for this pair: 2 here and 1 for
    // mCutOrdreCrans, against 1 for mEastCutOrdreInternal and 2 for mEastCutOrdreCrans. Do not
    // copy one family's defaults to the other.
    short mCutOrdreInternal = 2;
    short mCutOrdreCrans = 1;
    bool mCutCuttingEdge = false;
    bool mPunchUserTool = false;
    bool mCutExternalPunchHoles = false;
    short mCutExternalPunchHoleTool = 0;
    bool mCutFabricEdge = false;
    double mCutFabricEdgeSpacing = 100.0;
    double mCutFabricEdgeLength = 10.0;

    // Second cutter family.
    bool mEastCutBlocking = true;
    // Separate from mCutFusing and never synchronised with it by this class.
    short mEastCutFusing = 0;
    bool mEastMiniCutFileBlock = false;
    double mEastCutEchelleX = 100.0;
    double mEastCutEchelleY = 100.0;
    double mEastCutNotchSize = 1.0;
    short mEastCutOrdreCrans = 2;
    short mEastCutTypePerforateur = 1;
    double mEastCutAnglePoincon = 0.0;
    short mEastCutOrdreInternal = 1;

    // Formats, plot, print, autosave, warnings.
    short mFormatExport = 3;
    short mFormatImport = 1;
    float mPlotLargeur = 182.0f;
    float mPlotGap = 5.0f;
    // This initialiser is its only default, as no initialisation step assigns it.
    bool mPlotKnifeOn = false;
    bool mPlotHeadersOn = false;
    bool mPlotBreaksOn = false;
    bool mPlotBreaksOnSplit = false;
    float mPlotMarge = 2.5396826f;
    // As with mPlotKnifeOn, the default stands here alone; calling Initialisations() on a live
    // object does not bring it back.
    bool mUsePlotOptionsFromFile = false;
    bool mPrintHeader = true;
    bool mImprimeCouleur = false;
    bool mImprimeLiens = false;
    bool mImprimePlaid = false;
    bool mAutoSaveOn = false;
    short mAutoSaveFrequency = 25;
    bool mWarnClose = false;
    bool mWarnOverlap = false;
    bool mWarnMatch = false;
    short mRegleX = 23;
    short mRegleY = 23;
};

// The settings record: 116 items, no version and no length.
QDataStream& operator<<(QDataStream& stream, CDbMarkerShareGlobales const& settings);
// Must take the items in exactly the order and types the writer puts them. With no version or
// length in the record, an item added, removed or resized on one side shifts everything read after
// it, so change both operators together and remember that records already stored have the old
// layout.
QDataStream& operator>>(QDataStream& stream, CDbMarkerShareGlobales& settings);

} // namespace KivSystem

// Stands outside the namespace and after the complete class, as the macro requires, and relies on
// the public default constructor and copying. Qt may default-construct the type, for example when
// QVariant::value() cannot convert, and that runs the initialisation steps with their effects on
// shared state.
Q_DECLARE_METATYPE(KivSystem::CDbMarkerShareGlobales)
