#pragma once

// The marker written as text DXF files after the AAMA layer convention for pattern
// exchange: one file per fabric that is plotted once and holds pieces, each file a
// header stating the version and code page, then a single BLOCKS section with one
// BLOCK per placed piece, named after the piece with a copy number. Nothing in the
// system reads these files back.
//
// Layers of a block: 1 the outline (BLOCK, POLYLINE, VERTEX, SEQEND) and the texts,
// 2 turn points and free internal points, 3 curve points, 4 notches, 8 internal
// points of characteristic 1, 11 internal lines, 13 punches. Coordinates are the
// placed contour's, in centimetres with Y up; every block's base point is (0, 0), so
// the pieces keep their marker positions.

#include "KivCore/plugins/IOModuleLoader.h"

#include <boost/shared_ptr.hpp>

class QIODevice;
class QString;
class QWidget;

namespace KivSystem {

class Document;

class DXFAAMAExporter : public Exporter
{
public:
    // A drawing whose current fabric exists and is not hybrid.
    bool canExport(Document const& doc) const override;
    // None.
    QWidget* optionsPanel() override;
    // The document has a drawing.
    bool prepare(Document const& doc) override;
    // True: a file name is asked per fabric.
    bool prompt() override;
    // One file per exportable fabric, each asked for by a save dialog; the device and
    // the text are not used. A cancelled dialog skips its fabric. A file is put in
    // place only once it is complete: a failure leaves an earlier file at that path as
    // it was, and the files of the fabrics before it written.
    void exportDocument(Document const& doc, QIODevice* device, QString const& path) override;

    // The registry's factory.
    static boost::shared_ptr<Exporter> create();
};

} // namespace KivSystem
