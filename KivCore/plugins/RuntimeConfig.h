#pragma once

// The run-time configuration: an XML document beside the program that names the
// plug-in libraries (modules) to load and shapes parts of the user interface.
//
//   <module id="shapes" path="%PLUGIN%/tools/libshapes.so"/>
//   <plugins>
//     <importer format="..." filter="..." xlink:href="#shapes"/>
//   </plugins>
//
// A module path may hold "%LIBRARY%" (the program's folder) and "%PLUGIN%" (its
// plug-in folder). Failures are logged at level 2 and yield an empty document or
// a null path; nothing throws.

#include <QDomElement>
#include <QString>

#include <boost/scoped_ptr.hpp>

class QByteArray;
class QDomDocument;

namespace KivSystem {

// Visits the child elements of one element that carry a tag name, in document
// order; an empty tag visits every child element.
//
//     for (DomElementIteratorT<QDomElement> it(parent, "module"); !it.atEnd(); ++it)
//         use(*it);
template <class Element>
class DomElementIteratorT
{
public:
    DomElementIteratorT(Element const& parent, QString const& tagName)
        : mTagName(tagName), mCurrent(parent.firstChildElement(tagName))
    {
    }

    bool atEnd() const { return mCurrent.isNull(); }

    DomElementIteratorT& operator++()
    {
        mCurrent = mCurrent.nextSiblingElement(mTagName);
        return *this;
    }

    Element const& operator*() const { return mCurrent; }
    Element const* operator->() const { return &mCurrent; }

private:
    QString mTagName;
    Element mCurrent;
};

// One parsed copy of the configuration. Copies share the document tree (DOM
// handles share on copy); the configuration never changes after construction.
class RuntimeConfig
{
public:
    // The most a configuration file may hold. It is read anew and parsed whole by every
    // reader (tool boxes, key pads, tool bars, the plug-in loader), and names a few dozen
    // modules and entries of some hundred bytes each: a few kilobytes. 1 MiB leaves room
    // for some ten thousand such entries; with the count of nodes the XML bounds keep
    // (KivCore/core/XmlBounds.h), a file within both reads in under half a second and
    // some 115 MB whatever its shape (bench/xmlbounds).
    static constexpr qint64 kMaxFileBytes = qint64(1024) * 1024;

    // Empty, as a configuration that could not be read.
    RuntimeConfig();
    // Parses the bytes, whatever their DOCTYPE. On failure the document stays
    // empty and the parse error is logged.
    explicit RuntimeConfig(QByteArray const& data);
    // Reads and parses the file (through readFile), and keeps it only with the DOCTYPE
    // "kivconfig".
    explicit RuntimeConfig(QString const& fileName);
    RuntimeConfig(RuntimeConfig const& other);
    RuntimeConfig& operator=(RuntimeConfig const& other);
    ~RuntimeConfig();

    // The bytes of a configuration file: every reader of one reads it here. A file that
    // is no regular file or holds more than kMaxFileBytes is refused before a byte of it
    // is read, with one line of the log that names it and says why; `refused` is then
    // true. A file that does not open gives false with `refused` false, and no line.
    static bool readFile(QString const& fileName, QByteArray* data, bool* refused);

    // Never null; valid while the configuration lives. Readers start at its
    // document element.
    QDomDocument* content() const;

    // The library path named by the element's "xlink:href" ("#" + a module id),
    // with its placeholders replaced; a null text (logged) when none is found.
    // The nearest declaration wins: modules beside the element first, then beside
    // its parent, up to the children of the root. A module with an empty path is
    // passed over.
    QString locateModule(QDomElement const& element) const;

private:
    boost::scoped_ptr<QDomDocument> mContent;
};

} // namespace KivSystem
