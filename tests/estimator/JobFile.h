#pragma once

// An estimating job file built element by element and written into a folder:
//
//     JobFile job;
//     job.preference("TimeLimit", "30");
//     job.section("Shirt", 1, 3, 0);
//     job.markerPath("/tmp/x.kmk");
//     QString path = job.write(folder.path());

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomImplementation>
#include <QFile>
#include <QString>
#include <QTextStream>

namespace TallyraTest {

class JobFile
{
public:
    explicit JobFile(QString const& doctype = QStringLiteral("kivaex"), QString const& root = QStringLiteral("Content"))
        : mDocument(QDomImplementation().createDocumentType(doctype, QString(), QString()))
    {
        mDocument.appendChild(mDocument.createElement(root));
    }

    QDomDocument& document() { return mDocument; }
    QDomElement root() const { return mDocument.documentElement(); }

    // A child element of the parent, with the text when one is given.
    QDomElement add(QDomElement parent, QString const& tag, QString const& text = QString())
    {
        QDomElement element = mDocument.createElement(tag);
        if (!text.isNull())
            element.appendChild(mDocument.createTextNode(text));
        parent.appendChild(element);
        return element;
    }

    // The last "Preferences" element of the root, made when there is none.
    QDomElement preferences()
    {
        QDomElement last = root().lastChildElement(QStringLiteral("Preferences"));
        return last.isNull() ? add(root(), QStringLiteral("Preferences")) : last;
    }
    QDomElement preference(QString const& tag, QString const& text) { return add(preferences(), tag, text); }

    // The last "Sections" element of the root, made with the interlock when there is
    // none (a null interlock leaves the attribute out).
    QDomElement sections(QString const& interlock = QStringLiteral("0"))
    {
        QDomElement last = root().lastChildElement(QStringLiteral("Sections"));
        if (!last.isNull())
            return last;
        QDomElement made = add(root(), QStringLiteral("Sections"));
        if (!interlock.isNull())
            made.setAttribute(QStringLiteral("Interlock"), interlock);
        return made;
    }
    QDomElement section(QString const& style, int rank, short size, short bundle)
    {
        QDomElement element = add(sections(), QStringLiteral("Section"));
        add(element, QStringLiteral("StyleName"), style);
        add(element, QStringLiteral("Rang"), QString::number(rank));
        add(element, QStringLiteral("SizeNumber"), QString::number(size));
        add(element, QStringLiteral("BundleNumber"), QString::number(bundle));
        return element;
    }

    QDomElement markerPath(QString const& path)
    {
        QDomElement exportElement = add(root(), QStringLiteral("Export"));
        add(exportElement, QStringLiteral("filePath"), path);
        return exportElement;
    }

    // Writes "job.xml" into the folder; its path.
    QString write(QString const& folder, QString const& name = QStringLiteral("job.xml")) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&file);
            mDocument.save(out, 2);
        }
        return path;
    }

    // Bytes that are no job at all (a malformed one), written as a job would be.
    static QString writeBytes(QString const& folder, QByteArray const& bytes, QString const& name = QStringLiteral("job.xml"))
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return path;
    }

    // A timed job whose marker path is one declared entity of `characters` letters
    // referenced `references` times: with 4,000 and 100,000, a file of 304 KB that a
    // parser expanding every reference makes a path of 400 million characters.
    static QByteArray expandingJob(int characters, int references)
    {
        return "<!DOCTYPE kivaex [<!ENTITY p \"" + QByteArray(characters, 'p')
            + "\">]>\n<Content><Preferences><TimeLimit>10</TimeLimit><PlacementType>2</PlacementType>"
              "<MarkerPiecesInCharte>1</MarkerPiecesInCharte></Preferences>\n<Export><filePath>"
            + QByteArray("&p;").repeated(references) + "</filePath></Export></Content>\n";
    }

    // A job whose document type gives the element "x" `defaults` attributes with a
    // default each, and which holds `elements` empty "x": a parser that gives every
    // element its defaults makes defaults * elements attributes of them.
    static QByteArray defaultingJob(int defaults, int elements)
    {
        QByteArray list;
        for (int i = 0; i < defaults; ++i)
            list += " a" + QByteArray::number(i) + " CDATA \"v\"";
        return "<!DOCTYPE kivaex [<!ATTLIST x" + list + ">]>\n<Content><Preferences>"
            + QByteArray("<x/>").repeated(elements) + "</Preferences></Content>\n";
    }

    // A job whose Preferences element carries `count` attributes, each as the form
    // writes the one numbered %1 ("a%1=\"\"", "xmlns:p%1=\"urn:p\"").
    static QByteArray crowdedJob(int count, char const* form)
    {
        QByteArray attributes;
        for (int i = 0; i < count; ++i)
            attributes += ' ' + QByteArray(form).replace("%1", QByteArray::number(i));
        return "<!DOCTYPE kivaex>\n<Content><Preferences" + attributes
            + "><TimeLimit>10</TimeLimit></Preferences></Content>\n";
    }

private:
    QDomDocument mDocument;
};

} // namespace TallyraTest
