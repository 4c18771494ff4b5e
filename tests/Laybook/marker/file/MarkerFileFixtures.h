#pragma once

// What the marker file tests and the marker file fuzz target share: the empty marker
// of the golden bytes and those bytes, the key of the whole-file form used in tests,
// and a process set up so that old strings have a codec and notices never block.

#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace MarkerFileTest {

// The empty marker ("File A"), as writeDiskFile(path, 0, "") writes it: 153 bytes.
inline constexpr char kFileA[] = "1388 1388 0000 00000000 0049 0000 0000 009C 0007 0000"
                                 " 0001 00000004 004C0031 0001 0000 0000"
                                 " 0000 0001 0000"
                                 " 8AD0 0000 0000 0000"
                                 " FFFFFFFF 00240786 00000000 FF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"
                                 " 4000"
                                 " D1135BB1 00000012 0000001E 0001 000C 0012 0001 3FF0000000000000 0000"
                                 " BC209E4C 00000000 0000000C"
                                 " 0003 00000038 00000034 00000016 0000 0000 0000 0000 0000 0000007D";

// A whole-file key of the stored form's length, for tests only.
inline constexpr char kTestKey[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";

// Old strings in ISO 8859-1; errors and warnings as inline help, never a modal box.
inline void prepareProcess()
{
    KivSystem::CDbMarkerShareGlobales::instance();
    LaybookTest::useLatin1CompatCodec();
    QSettings settings;
    settings.setValue(QStringLiteral("notice/error/aggressive"), false);
    settings.setValue(QStringLiteral("notice/warning/aggressive"), false);
}

// One document layer "L1" of stored rank 1, no style, no fabric, links as the settings
// make them, the default summary.
inline std::unique_ptr<KivSystem::CDbMarkerDrawing> emptyMarker()
{
    auto drawing = std::make_unique<KivSystem::CDbMarkerDrawing>();
    auto* layer = new KivSystem::CDbLayerObject(QStringLiteral("L1"));
    layer->Rang_Stocke = 1;
    drawing->getLayerObjectTable().append(layer);
    return drawing;
}

} // namespace MarkerFileTest
