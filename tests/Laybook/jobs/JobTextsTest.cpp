#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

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
