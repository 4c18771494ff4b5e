#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Cite.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/SaveFile.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/Gest_Num_Vers.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/Librairie.h"

#include <QBuffer>
#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace KivSystem {

namespace {

constexpr short kCurrentVersion = 5000;
// The one older version a caller may ask for.
constexpr short kCopyVersion = 4800;
using MarkerRecords::kQtStringsVersion;
constexpr short kSectionsAfterVersion = 4590;
// A count above this wraps on its 16-bit field.
constexpr int kCountLimit = 32767;
// Field 17 of the layout: a value no reader uses, then three zeros.
constexpr qint16 kReservedMarker = -30000;
// The data-window bottom is moved at least this far below its default.
constexpr int kBottomMargin = 63;
// A fabric layer no wider than this shows no size.
constexpr double kLargeurNulle = 0.00006;

// The stream's device is the writer's buffer only while one body is written.
class WritingScope
{
public:
    WritingScope(QDataStream& stream, QBuffer* buffer) : mStream(stream)
    {
        mStream.setDevice(buffer);
        mStream.resetStatus();
        setupRecordStream(mStream);
    }
    ~WritingScope() { mStream.setDevice(nullptr); }
    WritingScope(WritingScope const&) = delete;
    WritingScope& operator=(WritingScope const&) = delete;

private:
    QDataStream& mStream;
};

short dataWindowBottom(CDbMarkerDrawing const& drawing)
{
    const int standard = Get_Par_Defaut_Coord_Bas_Data_Window();
    if (drawing.Bas_Data_Window_Courant == drawing.Bas_Data_Window_Initial)
        return short(standard);
    if (drawing.Bas_Data_Window_Courant > standard + kBottomMargin)
        return drawing.Bas_Data_Window_Courant;
    return short(standard + kBottomMargin + 1);
}

// Reading a marker made from styles rebuilds the size list of the current fabric and
// looks up the piece of each polygon on the layers it shows: the one layer of a
// single-layer marker when that layer has a width, every active layer otherwise. On a
// fabric without pieces no polygon has a piece, and the file would never open again.
bool Polygone_Sans_Piece_Montre(CDbMarkerDrawing const& drawing)
{
    CDbTissusObject* const fabric = drawing.Avoir_Tissu_Courant();
    if (drawing.Est_Document_Hybride() || fabric == nullptr || !fabric->Est_Tissu_Hybride()
        || fabric->Layers == nullptr)
        return false;
    auto const holds = [fabric](short layer) {
        CDbLayerTissuObject const* const record
            = layer >= 1 && layer <= fabric->Layers->size() ? fabric->Layers->at(layer - 1) : nullptr;
        for (CDbGrPolysObject const* g = record != nullptr ? record->Groupes_Places : nullptr; g != nullptr;
             g = g->Suivant) {
            if (g->Premier_Poly != nullptr)
                return true;
        }
        return false;
    };
    short err = 0;
    short single = 0;
    if (drawing.Document_Est_En_Mode_Mono_Layer(&err, &single))
        return holds(single) && fabric->Get_Largeur_Layer_Tissu(single) > kLargeurNulle;
    for (short layer = 1; layer <= drawing.Layers.size(); ++layer) {
        CDbLayerObject const* const shown = drawing.Layers.at(layer - 1);
        if (shown != nullptr && shown->Rang_Stocke != 0 && holds(layer))
            return true;
    }
    return false;
}

} // namespace

CMarkerDirectWriter::CMarkerDirectWriter(CDbMarkerDrawing* drawing) : Drawing(drawing) {}

CMarkerDirectWriter::~CMarkerDirectWriter() = default;

bool CMarkerDirectWriter::writeDiskFile(QString const& path, short version, QString const& password,
                                        QString* failure, ContentStamp* read)
{
    KIV_ASSERT(version == 0 || version == kCurrentVersion || version == kCopyVersion);
    KIV_ASSERT(Drawing != nullptr);
    KivApplication::instance()->beginCompatSession();
    Chemin = path;

    // Nothing replaces the old file before commit(): a failure or an exception on the
    // way drops the temporary file and leaves the old one as it was.
    SaveFile file(path);
    file.requireUnchanged(read);
    if (!file.open()) {
        QString text
            = appText("Cannot open %1 for writing").arg(cite(path)) + QStringLiteral(": ") + file.errorString();
        if (QFileInfo(path).isFile())
            text += QStringLiteral(". ") + appText("The file was kept as it was.");
        KivApplication::instance()->displayError(text, QString());
        return false;
    }
    // The line and the body go out one after the other: a body of many megabytes is
    // not copied once more to join them.
    const PasswordForm form = passwordForm(writeBody(version), password);
    const QString why = writeAndCommit(file, {form.line, form.body});
    if (!why.isEmpty()) {
        if (failure != nullptr)
            *failure = why;
        else
            DefaultLogger(2) << QStringLiteral("Marker file %1 not saved: %2").arg(cite(path), why);
        return false;
    }
    return true;
}

QByteArray CMarkerDirectWriter::writeBody(short requested)
{
    KIV_ASSERT(requested == 0 || requested == kCurrentVersion || requested == kCopyVersion);
    KIV_ASSERT(Drawing != nullptr && Drawing->Links != nullptr);
    const short version = requested == 0 ? kCurrentVersion : requested;
    // A count that does not fit its field would misplace every record after it.
    CDbStyleObjectTable const* styles = Drawing->Styles;
    const int styleCount = styles == nullptr ? 0 : int(styles->size());
    short err = 0;
    const short layerCount = Drawing->Nombre_De_Layers_Du_Document(&err);
    auto const tooMany = [](qsizetype count, char const* what) {
        if (count > kCountLimit)
            MarkerRecords::refuserEcriture(appText(what).arg(count).arg(kCountLimit));
    };
    tooMany(Drawing->Layers.size(), "The marker has %1 layers, more than the %2 a file can hold.");
    tooMany(styleCount, "The marker has %1 styles, more than the %2 a file can hold.");
    tooMany(Drawing->Tissus.size(), "The marker has %1 fabrics, more than the %2 a file can hold.");
    if (err != 0)
        MarkerRecords::refuserEcriture(appText("The marker has no layer."));
    if (std::count(Drawing->Layers.begin(), Drawing->Layers.end(), nullptr) != 0)
        MarkerRecords::refuserEcriture(appText("A layer of the marker is missing."));
    if (Polygone_Sans_Piece_Montre(*Drawing))
        MarkerRecords::refuserEcriture(
            appText("A piece is shown on a fabric that has no pieces: the file would not open again."));

    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    WritingScope scope(Flux, &buffer);
    t_Table_Index index;

    Flux << qint16(version);
    if (version >= kCopyVersion)
        Flux << qint16(t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement));
    writeValue<bool>(Flux, false);
    if (version >= kQtStringsVersion)
        Flux << QString(0, QChar());
    else
        Flux.writeRawData("MARA", 4);
    Flux << qint16(LIB_Avoir_Mode_Courant());
    Flux << qint16(0) << qint16(0);
    Flux << qint16(dataWindowBottom(*Drawing));
    Flux << qint16(Drawing->Index_Unite_Ecran);
    Flux << qint16(styleCount);
    index.index(3, long(buffer.pos()));
    Flux << qint16(layerCount);
    for (CDbLayerObject const* layer : Drawing->Layers) {
        writeString(Flux, version, layer->Nom);
        Flux << qint16(layer->Rang_Stocke);
    }
    Flux << qint16(Drawing->Get_Nb_Tissus()) << qint16(Drawing->Get_Tissu_Courant());
    if (styleCount > 0)
        writeStyles(&index, version);
    if (Drawing->Get_Nb_Tissus() > 0)
        writeTissus(&index, version);
    Drawing->Links->write(Flux, version);
    Flux << kReservedMarker << qint16(0) << qint16(0) << qint16(0);
    Drawing->summaryInfo()->write(Flux, version, &index, requested != 0);
    Drawing->Impression->write(Flux);
    if (version > kSectionsAfterVersion)
        Drawing->WriteSections(Flux, version);
    index.write(Flux);
    return body;
}

} // namespace KivSystem
