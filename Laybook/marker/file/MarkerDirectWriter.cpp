#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/app/KivApplication.h"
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
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/Librairie.h"

#include <QBuffer>
#include <QString>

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

} // namespace

CMarkerDirectWriter::CMarkerDirectWriter(CDbMarkerDrawing* drawing) : Drawing(drawing) {}

CMarkerDirectWriter::~CMarkerDirectWriter() = default;

bool CMarkerDirectWriter::writeDiskFile(QString const& path, short version, QString const& password,
                                        QString* failure)
{
    KIV_ASSERT(version == 0 || version == kCurrentVersion || version == kCopyVersion);
    KIV_ASSERT(Drawing != nullptr);
    KivApplication::instance()->beginCompatSession();
    Chemin = path;

    // Nothing replaces the old file before commit(): a failure or an exception on the
    // way drops the temporary file and leaves the old one as it was.
    SaveFile file(path);
    if (!file.open()) {
        KivApplication::instance()->displayError(appText("Cannot open %1 for writing").arg(path), QString());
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
            DefaultLogger(2) << QStringLiteral("Marker file %1 not saved: %2").arg(path, why);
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
    if (err != 0 || Drawing->Layers.size() > kCountLimit || styleCount > kCountLimit
        || Drawing->Tissus.size() > kCountLimit)
        KIV_FAIL("Unexpected error:can not write this file!");
    for (CDbLayerObject const* layer : Drawing->Layers) {
        if (layer == nullptr)
            KIV_FAIL("Unexpected error:can not write this file!");
    }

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
