#pragma once

// The clipboard operations the marker document forwards to.

#include <boost/shared_ptr.hpp>

namespace KivSystem {

class Document;

class CopyPasteCommand
{
public:
    static void Copy(boost::shared_ptr<Document> document);
    static void Cut(boost::shared_ptr<Document> document);
    static void Paste(boost::shared_ptr<Document> document, short fabric, short layer, short* error);
};

} // namespace KivSystem
