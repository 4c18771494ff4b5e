#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using JobTest::canonical;

TEST(JobTexts, StraightTextFromAString)
{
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
        job.appendChild(text);
    }
    JobTest::expectWellFormedJob(generator.curDomDoc());
}

TEST(JobTexts, SplittingAtABlank)
{
    struct Row
    {
        bool (*split)(QString&, QString&);
        char const* text;
        bool cut;
        char const* head;
        char const* rest;
    };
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
    generator.mCurrentPen = 4;

    CDbTextObject path;
    path.Lignes = QStringList{QStringLiteral("AB")};
    path.Taille_Lettre = 12;
    path.Alignement = Qt::AlignLeft | Qt::AlignTop;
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
    EXPECT_EQ(canonical(secondParent),
              "<g><text fontFamily=\"Courier\" fontSize=\"18\" horzAlign=\"right\" path=\"4\" tool=\"yes\" "
              "vertAlign=\"above\">C</text><path color=\"#000000\" id=\"4\" tool=\"yes\">M 9 0 L 11 1 </path></g>");
    job.appendChild(parent);
    job.appendChild(straightParent);
    job.appendChild(secondParent);
    JobTest::expectWellFormedJob(generator.curDomDoc());
    EXPECT_THROW(generator.textToSvg(parent, options, nullptr, false, false), AssertionError);
}
