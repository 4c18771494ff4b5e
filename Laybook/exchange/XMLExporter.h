#pragma once

// The marker written as one UTF-8 XML document with root "marker": the marker file's
// identity, the document summary, the grading nest of every style and, per fabric and
// document layer, the fabric's settings and figures, the breakdown of every style by
// size with its bundles, and the outlines and plain internal lines of the placed
// pieces as coloured line shapes. Nothing in the system reads it back.

#include "KivCore/plugins/IOModuleLoader.h"

#include <boost/shared_ptr.hpp>

class QIODevice;
class QString;
class QWidget;

namespace KivSystem {

class Document;

class XMLExporter : public Exporter
{
public:
    // None.
    QWidget* optionsPanel() override;
    // To the device when there is one. Otherwise the text holds the dialog's filters
    // separated by tabs and a save dialog asks for the file; a cancelled dialog writes
    // nothing. The file is put in place only once it is complete. IOError when the
    // file cannot be opened or a write fails.
    void exportDocument(Document const& doc, QIODevice* device, QString const& filters) override;

    // The whole document to an open device; IOError when a write fails.
    void exportXml(Document const& doc, QIODevice* device);

    // The registry's factory.
    static boost::shared_ptr<Exporter> create();
};

} // namespace KivSystem
