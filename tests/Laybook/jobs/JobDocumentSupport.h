#pragma once

// Job documents as tests compare them. Qt writes attributes in an order that
// changes from process to process, so documents are compared in a canonical form:
// each element as start tag, content and end tag, its attributes sorted by name,
// values and text escaped, nothing added. A test generator names the tool "yes" and
// shows its state, and a structural check holds every document to the rules all
// job documents share.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/plugins/PlotManager.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace JobTest {

// Lines of a summary as one text, so that a failure shows them all.
inline std::string joined(QStringList const& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

inline QString escaped(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

// The canonical form of a node and everything under it; a null node gives "".
inline QString canonical(QDomNode const& node)
{
    if (node.isNull())
        return QString();
    if (node.isText())
        return escaped(node.nodeValue());
    if (node.isDocument()) {
        QString all;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            all += canonical(child);
        return all;
    }
    if (!node.isElement())
        return QStringLiteral("<?unexpected node?>");
    QDomElement const element = node.toElement();
    std::vector<std::pair<QString, QString>> attributes;
    QDomNamedNodeMap const map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.emplace_back(map.item(i).nodeName(), map.item(i).nodeValue());
    std::sort(attributes.begin(), attributes.end());
    QString text = QLatin1Char('<') + element.tagName();
    for (auto const& attribute : attributes)
        text += QStringLiteral(" %1=\"%2\"").arg(attribute.first, escaped(attribute.second));
    text += QLatin1Char('>');
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += canonical(child);
    return text + QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

// The elements a cutter adds: its fabric on "plotJob"; "M69" of three paths that
// carry only "PenTo" (1, 0, 1) and at most one text; "scrap" of "s" with at most two
// texts (pen move and cut); "external" with an optional tool "M43" or "M44" holding
// "circle" at (cx, cy); and the cut attributes and label of an "object".
inline void expectCutterElements(QDomElement const& job)
{
    auto attributesWithin = [](QDomElement const& element, QStringList const& allowed) {
        QDomNamedNodeMap const map = element.attributes();
        for (int i = 0; i < map.count(); ++i)
            EXPECT_TRUE(allowed.contains(map.item(i).nodeName()))
                << element.tagName().toStdString() << " carries " << map.item(i).nodeName().toStdString();
    };
    auto textsOnly = [](QDomElement const& element, int most) {
        int texts = 0;
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            EXPECT_TRUE(child.isText()) << element.tagName().toStdString();
            ++texts;
        }
        EXPECT_LE(texts, most) << element.tagName().toStdString();
    };
    auto each = [&job](char const* tag, auto check) {
        QDomNodeList const elements = job.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < elements.count(); ++i)
            check(elements.item(i).toElement());
    };
    if (job.hasAttribute(QStringLiteral("tissuL")))
        attributesWithin(job, {QStringLiteral("tissuL"), QStringLiteral("tissuW"), QStringLiteral("block_index")});
    each("M69", [&](QDomElement const& frame) {
        QDomNodeList const paths = frame.childNodes();
        ASSERT_EQ(paths.count(), 3);
        char const* const pen[3] = {"1", "0", "1"};
        for (int i = 0; i < 3; ++i) {
            QDomElement const path = paths.item(i).toElement();
            EXPECT_EQ(path.tagName(), QStringLiteral("path"));
            attributesWithin(path, {QStringLiteral("PenTo")});
            EXPECT_EQ(path.attribute(QStringLiteral("PenTo")), QLatin1String(pen[i]));
            textsOnly(path, 1);
        }
    });
    each("scrap", [&](QDomElement const& scrap) {
        EXPECT_TRUE(scrap.attributes().isEmpty());
        for (QDomNode child = scrap.firstChild(); !child.isNull(); child = child.nextSibling()) {
            EXPECT_EQ(child.nodeName(), QStringLiteral("s"));
            textsOnly(child.toElement(), 2);
        }
    });
    each("external", [&](QDomElement const& external) {
        attributesWithin(external, {QStringLiteral("outil")});
        if (external.hasAttribute(QStringLiteral("outil"))) {
            EXPECT_TRUE(QStringList({QStringLiteral("M43"), QStringLiteral("M44")})
                            .contains(external.attribute(QStringLiteral("outil"))));
        }
        for (QDomNode child = external.firstChild(); !child.isNull(); child = child.nextSibling()) {
            EXPECT_EQ(child.nodeName(), QStringLiteral("circle"));
            attributesWithin(child.toElement(), {QStringLiteral("cx"), QStringLiteral("cy")});
            EXPECT_EQ(child.toElement().attributes().count(), 2);
        }
    });
    each("object", [&](QDomElement const& object) {
        attributesWithin(object, {QStringLiteral("matchPointX"), QStringLiteral("matchPointY"),
                                  QStringLiteral("velocity"), QStringLiteral("centreX"), QStringLiteral("centreY"),
                                  QStringLiteral("label")});
    });
}

// The rules every job document keeps: no declaration or document type, one root
// "plotJob" whose first child is a "jobHeader" with its four attributes, and every
// drawing element naming a tool; a path carries a colour and one text node.
inline void expectWellFormedJob(QDomDocument const& document)
{
    EXPECT_TRUE(document.doctype().isNull() || document.doctype().name().isEmpty());
    ASSERT_EQ(document.childNodes().count(), 1);
    QDomElement const job = document.documentElement();
    ASSERT_EQ(job.tagName(), QStringLiteral("plotJob"));
    QDomElement const header = job.firstChildElement();
    ASSERT_EQ(header.tagName(), QStringLiteral("jobHeader"));
    EXPECT_EQ(job.elementsByTagName(QStringLiteral("jobHeader")).count(), 1);
    for (char const* name : {"clientJobRID", "fitMode", "addPartMarks", "name"})
        EXPECT_TRUE(header.hasAttribute(QLatin1String(name))) << name;
    EXPECT_EQ(header.attributes().count(), 4);
    for (char const* tag : {"path", "polyline", "text"}) {
        QDomNodeList const elements = job.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < elements.count(); ++i) {
            QDomElement const element = elements.item(i).toElement();
            // A cutter's frame advance moves the machine: its paths name no tool.
            if (element.parentNode().nodeName() == QLatin1String("M69"))
                continue;
            EXPECT_FALSE(element.attribute(QStringLiteral("tool")).isEmpty()) << tag;
            if (QLatin1String(tag) == QLatin1String("path")) {
                EXPECT_TRUE(element.hasAttribute(QStringLiteral("color")));
                EXPECT_EQ(element.childNodes().count(), 1);
                EXPECT_TRUE(element.firstChild().isText());
            }
        }
    }
}

// A cutter's document besides: the elements only a cutter adds, as they must be.
inline void expectWellFormedCutJob(QDomDocument const& document)
{
    expectWellFormedJob(document);
    expectCutterElements(document.documentElement());
}

// The document as a file holds it: written into a temporary folder and read back
// with Qt's own reader, which must accept it.
inline QDomDocument readBack(QDomDocument const& document)
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("job.xml")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document.toByteArray(-1));
    file.close();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument back;
    QString message;
    int line = 0;
    int column = 0;
    EXPECT_TRUE(back.setContent(&file, &message, &line, &column))
        << message.toStdString() << " at " << line << ":" << column;
    return back;
}

// A plotter document besides: "jobBody" holds one "canvas" with its size and four
// margins, which holds the "object" elements; every tool is a pen, "none", "drill"
// or "knife0".
inline void expectWellFormedPlotJob(QDomDocument const& document)
{
    expectWellFormedJob(document);
    QDomElement const job = document.documentElement();
    QDomElement const body = job.firstChildElement(QStringLiteral("jobBody"));
    if (!body.isNull()) {
        EXPECT_EQ(body.childNodes().count(), 1);
        QDomElement const canvas = body.firstChildElement();
        EXPECT_EQ(canvas.tagName(), QStringLiteral("canvas"));
        if (canvas.hasAttributes()) {
            for (char const* name : {"sizeX", "sizeY", "marginTop", "marginLeft", "marginRight", "marginBottom"})
                EXPECT_TRUE(canvas.hasAttribute(QLatin1String(name))) << name;
        }
        for (QDomElement e = canvas.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            EXPECT_EQ(e.tagName(), QStringLiteral("object"));
    }
    QDomNodeList const all = job.elementsByTagName(QStringLiteral("*"));
    for (int i = 0; i < all.count(); ++i) {
        QDomElement const element = all.item(i).toElement();
        if (!element.hasAttribute(QStringLiteral("tool")))
            continue;
        QString const tool = element.attribute(QStringLiteral("tool"));
        bool pen = tool.startsWith(QLatin1String("pen"));
        if (pen)
            tool.mid(3).toUInt(&pen);
        EXPECT_TRUE(pen || tool == QLatin1String("none") || tool == QLatin1String("drill")
                    || tool == QLatin1String("knife0"))
            << tool.toStdString();
    }
}

// A generator whose tool is "yes", with its state open to the test.
class TestGenerator : public KivSystem::CDbKivSvgGenerator
{
public:
    explicit TestGenerator(KivSystem::SvgOptions const& options = KivSystem::SvgOptions(),
                           KivSystem::PlotterInfo const& plotter = KivSystem::PlotterInfo())
        : CDbKivSvgGenerator(options, plotter)
    {
    }

    QString tool() const override { return QStringLiteral("yes"); }

    using CDbKivSvgGenerator::canvas;
    using CDbKivSvgGenerator::mColour;
    using CDbKivSvgGenerator::mCurrentPen;
    using CDbKivSvgGenerator::mDotsPerCentimetre;
    using CDbKivSvgGenerator::mHalfNotchLength;
    using CDbKivSvgGenerator::mNotchLength;
    using CDbKivSvgGenerator::mPunchShape;
    using CDbKivSvgGenerator::mPunchSize;
    using CDbKivSvgGenerator::mTextCounter;
};

// Every test starts and ends with the plot options, the marker settings and the
// general and marker plot option records as a new process has them, and measures
// with known text metrics.
class FreshJobState : public ::testing::Test
{
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }

    static void forget()
    {
        KivSystem::SvgOptions::resetGlobal();
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        KivSystem::Reset_Plot_Options_General();
        KivSystem::Reset_Plot_Options_Marker();
        QSettings().remove(QStringLiteral("plot/option"));
        // Making the marker settings sets the current general plot options again.
        KivSystem::CDbMarkerShareGlobales::instance();
    }

    LaybookTest::ScopedTextMetrics metrics;
};

} // namespace JobTest
