/*
 * Checks how a job generator writes marker texts into an XML job. Most tests build a document with
 * createDomDocument, write texts through textToSvg, exportTexts or exportLayersTexts, and compare
 * the resulting elements with literal XML or with a short list of text and position. The generator
 * carries its offset and its text counter from one call to the next, so the numbers expected late
 * in a test depend on the calls before them. The two functions that split a string at a blank are
 * tested without a generator.
 */
#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using JobTest::canonical;

TEST(JobTexts, StraightTextFromAString)
{
    // The share globals are one instance for the whole process, so settings changed by an earlier
    // test would reach this one without the reset.
    CDbMarkerShareGlobales::Reset_Instance();
    LaybookTest::ScopedTextMetrics metrics;
    JobTest::TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    SvgOptions options;
    options.setScaleX(2);
    options.setScaleY(3);
    struct Row
    {
        QPointF at;
        bool offset;
        int flags;
        bool scale;
        char const* expected;
    };
    // The second row scales alone: x = 10 * 2 = 20 and y = 20 * 3 = 60. The third adds the offset
    // (1, 2) before scaling: (10 + 1) * 2 = 22 and (20 + 2) * 3 = 66. In the last row no alignment
    // flag is given and the text comes out centred; 1234.5678 is written with six significant
    // digits as 1234.57.
    const Row rows[] = {
        {{10, 20},
         false,
         Qt::AlignLeft,
         false,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"left\" tool=\"yes\" x=\"10\" "
         "y=\"20\">A\nB</text>"},
        {{10, 20},
         false,
         Qt::AlignRight | Qt::AlignTop,
         true,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"right\" tool=\"yes\" x=\"20\" "
         "y=\"60\">A\nB</text>"},
        {{10, 20},
         true,
         Qt::AlignHCenter,
         true,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"center\" tool=\"yes\" x=\"22\" "
         "y=\"66\">A\nB</text>"},
        {{1234.5678, 0.5},
         false,
         0,
         false,
         "<text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"center\" tool=\"yes\" x=\"1234.57\" "
         "y=\"0.5\">A\nB</text>"},
    };
    generator.setOffset({1, 2});
    for (auto const& row : rows) {
        QDomElement const text
            = generator.textToSvg(options, QStringLiteral("A\nB"), QStringLiteral("unused"), 18, row.at, 0, row.offset,
                                  QFlags<Qt::AlignmentFlag>(row.flags), row.scale);
        EXPECT_EQ(canonical(text), QLatin1String(row.expected));
        // Appended after its own check so that the closing test of the whole job covers all four
        // texts together.
        job.appendChild(text);
    }
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

TEST(JobTexts, SplittingAtABlank)
{
    struct Row
    {
        // On a cut the first argument keeps the rest and the second receives the head; the result
        // tells whether a cut was made.
        bool (*split)(QString&, QString&);
        char const* text;
        bool cut;
        char const* head;
        char const* rest;
    };
    // The blank at the cut stays at the start of the rest, so head and rest joined give the text
    // again: "FRONT" and " PANEL". Having a blank is not enough for a cut: "AB CD" and "A
    // xxxxxxxxxxxxxxxxxxx" stay whole. With several blanks Decouper_texte may pass over the first,
    // as "LEFT SLEEVE" shows. Without a cut both strings hold the full text.
    const Row rows[] = {
        {Split_texte, "The quick brown fox jumps over", true, "The quick", " brown fox jumps over"},
        {Split_texte, "short text here", false, "short text here", "short text here"},
        {Split_texte, "A xxxxxxxxxxxxxxxxxxx", false, "A xxxxxxxxxxxxxxxxxxx", "A xxxxxxxxxxxxxxxxxxx"},
        {Split_texte, "ABxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false, "ABxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         "ABxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {Decouper_texte, "FRONT PANEL", true, "FRONT", " PANEL"},
        {Decouper_texte, "LEFT SLEEVE LINING", true, "LEFT SLEEVE", " LINING"},
        {Decouper_texte, "AB CD", false, "AB CD", "AB CD"},
        {Decouper_texte, "", false, "", ""},
    };
    for (auto const& row : rows) {
        QString text = QLatin1String(row.text);
        // A value that no row expects, which shows that the head is overwritten even when nothing
        // is cut.
        QString head = QStringLiteral("old");
        EXPECT_EQ(row.split(text, head), row.cut) << row.text;
        EXPECT_EQ(head, QLatin1String(row.head)) << row.text;
        EXPECT_EQ(text, QLatin1String(row.rest)) << row.text;
    }
}

namespace {

// Gives the text a path through the points (the text keeps copies).
void followPath(CDbTextObject& text, QVector<QPointF> const& points)
{
    QList<t_Objet_KIV*> objects;
    // Keeps the points alive while objects holds bare pointers to them; they are freed when the
    // function returns, after setPath has taken its copies.
    std::vector<std::unique_ptr<t_Point_KIV>> owned;
    for (QPointF const& point : points) {
        owned.push_back(std::make_unique<t_Point_KIV>());
        *owned.back() = t_Point2D(point.x(), point.y());
        objects << owned.back().get();
    }
    text.setPath(objects);
}

} // namespace

TEST(JobTexts, MarkerTextsStraightAndAlongPaths)
{
    CDbMarkerShareGlobales::Reset_Instance();
    LaybookTest::ScopedTextMetrics metrics;
    JobTest::TestGenerator generator;
    QDomElement job = generator.createDomDocument(QStringLiteral("J"));
    SvgOptions const options;
    generator.setOffset({100, 200});
    // A value other than the initial 0, so that the check after the write can tell an untouched
    // pen from a reset one.
    generator.mCurrentPen = 4;

    CDbTextObject path;
    path.Lignes = QStringList{QStringLiteral("AB")};
    path.Taille_Lettre = 12;
    path.Alignement = Qt::AlignLeft | Qt::AlignTop;
    // The points run from right to left. The generator turns them round, giving M 0 0 L 5 0, and
    // swaps the left alignment for right to match. The offset (100, 200) does not show in the
    // path's coordinates.
    followPath(path, {{5, 0}, {0, 0}});
    QDomElement parent = generator.curDomDoc().createElement(QStringLiteral("g"));
    generator.textToSvg(parent, options, &path, false, true);
    EXPECT_EQ(canonical(parent),
              "<g><text fontFamily=\"Courier\" fontSize=\"12\" horzAlign=\"right\" path=\"1\" tool=\"yes\" "
              "vertAlign=\"above\">AB</text><path color=\"#000000\" id=\"1\" tool=\"yes\">M 0 0 L 5 0 </path></g>");
    EXPECT_EQ(generator.mCurrentPen, 4);

    // Straight texts count too; the job size replaces only 18; the lines are joined
    // without a trailing line feed; the offset applies unless suppressed.
    CDbTextObject straight;
    straight.Lignes = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    straight.Centre = CDbMarkPointObject();
    straight.Centre.x = 1;
    straight.Centre.y = 2;
    QDomElement straightParent = generator.curDomDoc().createElement(QStringLiteral("g"));
    generator.textToSvg(straightParent, options, &straight, false, true);
    generator.textToSvg(straightParent, options, &straight, true, false);
    // With the offset the anchor (1, 2) becomes (101, 202); the second call, with both flags
    // turned round, leaves it at (1, 2).
    EXPECT_EQ(canonical(straightParent),
              "<g><text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"center\" tool=\"yes\" "
              "x=\"101\" y=\"202\">A\nB</text><text angle=\"0\" fontFamily=\"Courier\" fontSize=\"18\" "
              "horzAlign=\"center\" tool=\"yes\" x=\"1\" y=\"2\">A\nB</text></g>");

    // A left-to-right path keeps its order and alignment, moved by anchor minus origin.
    CDbTextObject second;
    second.Lignes = QStringList{QStringLiteral("C")};
    second.Alignement = Qt::AlignRight | Qt::AlignBottom;
    second.Centre.x = 10;
    second.Origine_Chemin.x = 1;
    followPath(second, {{0, 0}, {2, 1}});
    QDomElement secondParent = generator.curDomDoc().createElement(QStringLiteral("g"));
    generator.textToSvg(secondParent, options, &second, false, true);
    // The shift in x is 10 - 1 = 9, so (0, 0) and (2, 1) become (9, 0) and (11, 1). The id is 4
    // because the path text took 1 and the two straight texts took 2 and 3, though those write no
    // id. Adding a text above changes this number.
    EXPECT_EQ(canonical(secondParent),
              "<g><text fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"right\" path=\"4\" tool=\"yes\" "
              "vertAlign=\"above\">C</text><path color=\"#000000\" id=\"4\" tool=\"yes\">M 9 0 L 11 1 </path></g>");
    job.appendChild(parent);
    job.appendChild(straightParent);
    job.appendChild(secondParent);
    JobTest::expectWellFormedJob(generator.curDomDoc());
    EXPECT_THROW(generator.textToSvg(parent, options, nullptr, false, false), AssertionError);
}

namespace {

// A polygon owning straight texts "T1", "T2", ... at x = 0, 10, 20, ... in the given
// work sections.
std::unique_ptr<CDbPolygone> polygonWithTexts(std::vector<short> const& sections)
{
    auto polygon = std::make_unique<CDbPolygone>(0, 0, 0, 0);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        auto* text = new CDbTextObject;
        text->Lignes = QStringList{QStringLiteral("T%1").arg(i + 1)};
        text->Centre.x = 10.0 * double(i);
        text->setWorkSection(sections[i]);
        // With false the texts stay in the order they are added, which the tests rely on when they
        // expect T1 to T4 in sequence.
        Mk_Ajouter_Texte_A_Liste_De_Texte(polygon->Textes, text, false);
    }
    return polygon;
}

// Gives one entry per child element, such as "T1@1005", so that a row can check which texts were
// written, their order and their x in one comparison.
QStringList writtenTexts(QDomElement const& parent)
{
    QStringList texts;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        texts << e.text() + QLatin1Char('@') + e.attribute(QStringLiteral("x"));
    return texts;
}

// Makes a write fail midway: the exception comes when the generator asks for the tool attribute,
// by which time exportTexts has already cloned the text.
class FailingGenerator : public JobTest::TestGenerator
{
public:
    QString tool() const override { throw AssertionError(QStringLiteral("no tool")); }
};

} // namespace

TEST(JobTexts, TextsOfAnIterator)
{
    CDbMarkerShareGlobales::Reset_Instance();
    LaybookTest::ScopedTextMetrics metrics;
    JobTest::TestGenerator generator;
    generator.createDomDocument(QStringLiteral("J"));
    generator.setOffset({1000, 0});
    SvgOptions const options;
    auto const polygon = polygonWithTexts({1, 2, 1, 1});
    // Right edge of the last text the iterator yields, T4, which also stands furthest right. It is
    // measured rather than written as a number, so the limits in the rows follow the metrics in
    // use.
    double const lastRight = [&] {
        CDbTextPolyTableIter texts(*polygon);
        CDbTextObject* text = nullptr;
        double right = 0;
        while (texts.Suivant(&text))
            right = text->boundingRealRect().Droite;
        return right;
    }();

    struct Row
    {
        double start;
        double end;
        bool all;
        bool skipFirst;
        QStringList expected;
    };
    // The start is added to the text's own x, then the offset: T3 is at 20 + 5 + 1000 = 1025. A
    // text ending exactly at the end still counts, as T4 does in the first row. T2 lies in work
    // section 2 and appears only when all texts are asked for. Skipping the first text also leaves
    // the offset out, so T2 is then at 10 + 5 = 15.
    const Row rows[] = {
        {5, 5 + lastRight, false, false, {"T1@1005", "T3@1025", "T4@1035"}},
        {5, 5 + lastRight - 0.001, false, false, {"T1@1005", "T3@1025"}}, // T4 ends beyond the layer
        {5, 5 + lastRight, true, false, {"T1@1005", "T2@1015", "T3@1025", "T4@1035"}},
        {5, 5 + lastRight, true, true, {"T2@15", "T3@25", "T4@35"}},
    };
    for (auto const& row : rows) {
        QDomElement parent = generator.curDomDoc().createElement(QStringLiteral("g"));
        // A new iterator for each row, so that the export starts again at T1.
        CDbTextPolyTableIter texts(*polygon);
        generator.exportTexts(parent, options, &texts, row.start, row.end, row.all, row.skipFirst);
        EXPECT_EQ(writtenTexts(parent), row.expected) << row.end << row.all << row.skipFirst;
    }
    // The marker's texts stay where they were.
    CDbTextPolyTableIter texts(*polygon);
    CDbTextObject* first = nullptr;
    ASSERT_TRUE(texts.Suivant(&first));
    EXPECT_EQ(first->Centre.x, 0.0);

    QDomElement parent;
    EXPECT_THROW(generator.exportTexts(parent, options, nullptr, 0, 0, true, false), AssertionError);

    // A failing write frees the clone (the sanitizer's leak check sees it).
    FailingGenerator failing;
    failing.createDomDocument(QStringLiteral("J"));
    CDbTextPolyTableIter again(*polygon);
    // Asking for all texts within a range up to 1e9 keeps the filters from dropping them, so the
    // write that throws is reached.
    EXPECT_THROW(failing.exportTexts(parent, options, &again, 0, 1e9, true, false), AssertionError);
}

TEST(JobTexts, LayerTextsNeedTheDocumentAndTheFabricToCountTheSameLayers)
{
    CDbMarkerShareGlobales::Reset_Instance();
    LaybookTest::ScopedTextMetrics metrics;
    struct Row
    {
        char const* what;
        int documentLayers;
        int fabricLayers;
        short error;
    };
    // Equal counts are not sufficient: in the first row both are 0 and the error is still 3054.
    const Row rows[] = {
        {"the document's count cannot be read", 0, 0, 3054},
        {"the counts differ", 2, 1, 3054},
        {"the counts differ the other way", 1, 2, 3054},
    };
    for (auto const& row : rows) {
        CDbMarkerDrawing drawing;
        for (int i = 0; i < row.documentLayers; ++i)
            drawing.getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("L")));
        CDbTissusObject fabric;
        fabric.Layers = new CDbLayerTissuObjectsTable();
        for (int i = 0; i < row.fabricLayers; ++i)
            fabric.Layers->push_back(Nouveau_Layer_Tissu());
        JobTest::TestGenerator generator;
        QDomElement job = generator.createDomDocument(QStringLiteral("J"));
        // Differs from any expected code, so a call that leaves the error unset fails the check.
        short error = -1;
        generator.exportLayersTexts(job, SvgOptions(), &drawing, &fabric, &error);
        EXPECT_EQ(error, row.error) << row.what;
        // The one child is the jobHeader that createDomDocument puts there; on an error no text is
        // added to the job.
        EXPECT_EQ(job.childNodes().count(), 1) << row.what;
        JobTest::expectWellFormedJob(generator.curDomDoc());
    }
}
