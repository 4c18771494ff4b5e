/*
 * Fills a marker drawing from the descriptions of pattern styles. Generer_Doc_Data drives the work
 * in a fixed order: layers, styles, fabrics, the fabric indexes of the breakdown lists, and last
 * the pieces, which need their style and fabric in place. Descriptions, fabric lists and styles
 * are matched by position alone, so the three tables must keep the same order. An exception raised
 * while the pieces of one pattern file are read is shown, and the next style still gets its turn.
 */
#include "Laybook/update/PatternStyles.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/update/MarkerUpdate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>

#include <exception>
#include <memory>
#include <stdexcept>

namespace KivSystem {

namespace {

// One below 0xFFFFFFFF, the value DateToSeconds returns when no date can be expressed, so a real
// date can't be mistaken for it.
constexpr qint64 kLatestLinkDate = 4294967294LL;

// The legacy language of the application comes back on every way out of a reading.
class CompatLanguageScope
{
public:
    // Members initialise in declaration order: the current language index is saved before the
    // session begins and before the body switches to the new one.
    CompatLanguageScope(KivApplication* app, int index)
        : mApp(app), mSaved(app->langForCompat().first), mBaton(app->beginCompatSession())
    {
        mApp->setLocaleForCompat(index);
    }
    // The destructor body runs before the members are destroyed, so the language is put back while
    // mBaton is still held.
    ~CompatLanguageScope() { mApp->setLocaleForCompat(mSaved); }
    CompatLanguageScope(CompatLanguageScope const&) = delete;
    CompatLanguageScope& operator=(CompatLanguageScope const&) = delete;

private:
    KivApplication* mApp;
    int mSaved;
    RelayBaton mBaton;
};

} // namespace

void showPatternStylesError(std::exception const* error)
{
    const QString text = error != nullptr
                             ? QString::fromLocal8Bit(error->what())
                             : QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error");
    KivApplication::instance()->displayError(text, QString());
}

namespace {

// Reads the pieces of one pattern style into the drawing; every error raises.
void readPatternStylePieces(CDbMarkerDrawing* drawing, CDbStyleObject* style, CDbNewStyleObject const& description,
                            short styleNumber, QByteArray const& data)
{
    QDataStream stream(data);
    setupRecordStream(stream);
    // A position equal to the data size passes here; the read of the count then fails and ends in
    // the FormatError below.
    KIV_ASSERT(description.Position_Groupes >= 0 && description.Position_Groupes <= data.size());
    stream.device()->seek(description.Position_Groupes);
    qint16 count = 0;
    stream >> count;
    // The recorded position may no longer point at a count: the file may have changed.
    if (stream.status() != QDataStream::Ok || count < 0 || !streamCanHold(stream, count, 2))
        KIV_THROW(FormatError(QCoreApplication::translate("QCoreApplication",
                                                          "Cannot open, the document has an invalid format.")));
    for (qint16 i = 0; i < count; ++i) {
        // The piece is ours until a fabric's chain takes it.
        std::unique_ptr<CDbPieceObject> piece(CDbPieceObject::Create_Piece_Vide());
        piece->Read(description.Gradation, description.Nom, stream, description.Version_Patron, nullptr, nullptr,
                    nullptr, true, nullptr);
        if (description.Version_Patron > 4799)
            piece->Construct_User_Notch_Sur_Groupe(description.Gradation);
        piece->Inverser_KIV_Piece();
        piece->Mettre_Strings_KIV_Piece_Info();
        // The fabric name is the piece's only tie to the drawing: it gives first the index, then
        // the fabric itself. A name the drawing lacks raises and ends the reading of this file.
        const QString fabricName = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu);
        short code = 0;
        const short fabricIndex = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(fabricName, &code);
        KIV_ASSERT(code == 0);
        short err = 0;
        piece->Completer_Info_Piece_Marker(drawing, fabricIndex, style, description.Gradation, styleNumber, false,
                                           &err);
        KIV_ASSERT(err == 0);
        CDbTissusObject* fabric = Trouve_Tissus_Par_Nom(drawing->getTissusTable(), fabricName, &code);
        KIV_ASSERT(code == 0 && fabric != nullptr);
        short position = 0;
        Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, piece.get(), &position, &err);
        KIV_ASSERT(err == 0);
        // Given up only once the insertion has reported success; a raise before this point frees
        // the piece.
        piece.release();
    }
}

} // namespace

// Only the group's first outline is tested. A group without outline, or one already
// counter-clockwise, is left as it is.
void Inverser_KIV_Piece(Groupe_Objet* group)
{
    KIV_ASSERT(group != nullptr);
    Gabarit_Objet* outline = Premier_Gabarit_Du_Groupe(group);
    if (outline != nullptr && Est_Sens_Horaire(outline))
        Inverser_Sens_Contour(outline);
}

void CDbPieceObject::Inverser_KIV_Piece()
{
    // The qualification is required: inside the member the bare name would find the member itself,
    // which takes no argument.
    KivSystem::Inverser_KIV_Piece(this);
}

quint32 DateToSeconds(QDateTime const& date)
{
    const QDateTime utc = date.toUTC();
    // Counted from 1903-12-31: 1904-01-01 is day 1.
    const qint64 days = QDate(1904, 1, 1).daysTo(utc.date()) + 1;
    // The validity test is needed beside the day test: daysTo gives 0 for an invalid date, which
    // would pass as day 1. 1903-12-31 gives day 0 and is refused.
    if (!utc.isValid() || days < 1)
        return 0xFFFFFFFFu;
    // Computed in 64 bits so that the limit is tested before narrowing; milliseconds are cut off.
    // 1904-01-01 00:00 UTC gives 86400, and 1970-01-01 gives 24108 * 86400 = 2082931200.
    const qint64 seconds = days * 86400 + utc.time().msecsSinceStartOfDay() / 1000;
    if (seconds > kLatestLinkDate)
        return 0xFFFFFFFFu;
    return quint32(seconds);
}

void Generation_Styles(short layerCount, CDbStyleObjectTable* styles, CDbNewStyleObjectTable* descriptions,
                       CDbNewTissusObjectTableTable* fabrics)
{
    KIV_ASSERT(styles != nullptr && descriptions != nullptr && fabrics != nullptr);
    for (std::size_t i = 0; i < descriptions->size(); ++i) {
        CDbNewStyleObject* description = descriptions->at(i);
        // Each description needs an entry in the fabric table, but that entry may be null and then
        // counts as no fabrics.
        KIV_ASSERT(description != nullptr && int(i) < fabrics->size());
        CDbNewTissusObjectTable const* list = fabrics->at(int(i));
        const short fabricCount = list != nullptr ? short(list->size()) : short(0);
        CDbStyleObject* style = nullptr;
        description->Genere_Un_Style(fabricCount, layerCount, &style);
        // Holds the new style until the table has taken it, so a raise in the append doesn't leak
        // it.
        std::unique_ptr<CDbStyleObject> owned(style);
        styles->Ajoute_Un_Style(owned.get());
        owned.release();
    }
}

void Ajuster_Index_Tissu_Dans_L_Grand_Layer(CDbStyleObjectTable* styles, CDbNewStyleObjectTable* descriptions,
                                            CDbNewTissusObjectTableTable* fabrics, CDbTissusObjectTable& table,
                                            short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    // Without fabrics there is nothing to index, so null style tables are accepted in this case.
    if (fabrics == nullptr || fabrics->isEmpty())
        return;
    KIV_ASSERT(styles != nullptr && descriptions != nullptr);
    for (int k = 0; k < fabrics->size(); ++k) {
        CDbNewTissusObjectTable const* list = fabrics->at(k);
        if (list == nullptr)
            continue;
        if (k >= styles->size() || std::size_t(k) >= descriptions->size())
            throw std::out_of_range("Ajuster_Index_Tissu_Dans_L_Grand_Layer");
        for (int j = 0; j < list->size(); ++j) {
            CDbNewTissusObject const* fabric = list->at(j);
            KIV_ASSERT(fabric != nullptr);
            // The first failed lookup stops everything with its code in error; indexes set before
            // it stay set.
            const short index = table.Trouve_Index_Tissus_Par_Nom(fabric->Nom, error);
            if (*error != 0)
                return;
            // j is the fabric's place in its own style's list, index its place in the drawing.
            // Description and style must receive the same pair.
            descriptions->at(std::size_t(k))->Set_Index_Tissu(short(j), index);
            styles->at(k)->Set_Index_Tissu_L_BreakDowns(short(j), index);
        }
    }
}

void Creation_Pieces_Style_Marker_A_Partir_Style_KIV(CDbMarkerDrawing* drawing, CDbNewStyleObject const& description,
                                                     short styleNumber)
{
    KIV_ASSERT(drawing != nullptr);
    CDbStyleObject* style = drawing->Avoir_Style(short(styleNumber - 1));
    KIV_ASSERT(style != nullptr);
    // The alternative path, when there is one, supplies the data and the date, while the link set
    // at the end records Nom.
    const QString fileRead = description.Chemin_Alternatif.isEmpty() ? description.Nom : description.Chemin_Alternatif;
    QByteArray data;
    if (!Document::getDecryptedFileData(data, fileRead, description.Mot_De_Passe))
        return;
    {
        // The block ends the legacy language before the style is linked; it still holds while a
        // reading error is shown.
        CompatLanguageScope language(KivApplication::instance(), description.textCodecIndex());
        try {
            readPatternStylePieces(drawing, style, description, styleNumber, data);
        } catch (std::exception const& e) {
            showPatternStylesError(&e);
        } catch (...) {
            showPatternStylesError(nullptr);
        }
    }
    style->Set_FileLink_Info(description.Nom);
    // A file that no longer exists yields an invalid time, which DateToSeconds turns into all bits
    // set.
    style->Set_Date_Modif_Link_Info(DateToSeconds(QFileInfo(fileRead).fileTime(QFileDevice::FileModificationTime)));
}

void CDbMarkerDrawing::Generer_Doc_Data(CDbLayerObjectTable& layers, CDbNewStyleObjectTable* styles,
                                        CDbNewTissusObjectTableTable* fabrics, bool flag)
{
    KIV_ASSERT(styles != nullptr && fabrics != nullptr);
    layers.Generation_Layers(Layers);
    short err = 0;
    const short layerCount = Nombre_De_Layers_Du_Document(&err);
    KIV_ASSERT(err == 0);
    delete Styles;
    // Cleared before the allocation so that a failing new doesn't leave the member pointing at the
    // deleted table.
    Styles = nullptr;
    Styles = new CDbStyleObjectTable();
    Generation_Styles(layerCount, Styles, styles, fabrics);
    Generation_Tissus(layerCount, flag, fabrics, Tissus);
    // Needs both the styles and the fabrics generated just above, since it looks up names in one
    // and writes indexes into the other.
    Ajuster_Index_Tissu_Dans_L_Grand_Layer(Styles, styles, fabrics, Tissus, &err);
    KIV_ASSERT(err == 0);
    // Style numbers start at 1 and descriptions at 0: style 1 is read from description 0.
    for (short i = 1; i <= Styles->size(); ++i)
        Creation_Pieces_Style_Marker_A_Partir_Style_KIV(this, *styles->at(std::size_t(i - 1)), i);
}

} // namespace KivSystem
