// The cut label of a piece: its number and the items the marker plot preferences
// choose, a twin's after "/", and where the generator stores it.

#include "tests/Laybook/jobs/JobDocumentSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/jobs/CutSvgGenerator.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace KivSystem;

namespace {

// Asks for the cut label of polygons set up by hand and compares it with exact text. SetUp builds
// a marker with one style and the pieces FRONT and BACK; polygon() makes a polygon of a piece, and
// label() asks for its text and checks that no error came back. The tests change the polygon, its
// twin, its piece or the plot preferences in between. Those preferences live outside the fixture,
// so rows that switch them have to start from a reset. The last test has the generator store the
// label on an XML element and tries null arguments.
class CutLabel : public JobTest::FreshJobState
{
protected:
    void SetUp() override
    {
        FreshJobState::SetUp();
        marker.reset(new LaybookTest::MarkerFixture());
        style = marker->addStyle(QStringLiteral("S"), {{3, QStringLiteral("M"), {1}}});
        front = piece(QStringLiteral("FRONT"));
        back = piece(QStringLiteral("BACK"));
    }
    void TearDown() override
    {
        // The polygons were made through the marker, so they are released before it, and both go
        // before the base class tears down its own state.
        polygons.clear();
        marker.reset();
        FreshJobState::TearDown();
    }

    CDbPieceObject* piece(QString const& name)
    {
        CDbPieceObject* made = marker->addPiece(1, style, 10, 10);
        made->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, name);
        return made;
    }
    // Size 3 of the piece, bundle B.
    CDbPolygone* polygon(CDbPieceObject* of)
    {
        LaybookTest::Placement at;
        at.bundle = 'B';
        // The fixture keeps ownership. The plain pointer returned stays valid when the vector
        // grows, because the polygons sit behind unique_ptr, and it ends with TearDown.
        polygons.push_back(marker->polygonOf(1, LaybookTest::Chosen{of, 1, at}));
        return polygons.back().get();
    }
    QString label(CDbPolygone* p, QString const& separator = QStringLiteral(" "))
    {
        QString text;
        // Starts at a value other than 0, so the check below passes only if the call itself
        // reports success.
        short error = -1;
        // The label number is fixed at 7, which is why the expected texts begin with it.
        Get_String_Cut_Label_Poly(&marker->drawing(), marker->fabric(1), p, 7, separator, &error, text);
        EXPECT_EQ(error, 0);
        return text;
    }

    std::unique_ptr<LaybookTest::MarkerFixture> marker;
    std::vector<std::unique_ptr<CDbPolygone>> polygons;
    short style = 0;
    CDbPieceObject* front = nullptr;
    CDbPieceObject* back = nullptr;
};

} // namespace

TEST_F(CutLabel, ItemsPerFlagAndState)
{
    struct Row
    {
        char const* what;
        // Runs after the reset and before the label is asked for; it may change the polygon, the
        // preferences or the piece.
        std::function<void(CDbPolygone*)> set;
        char const* separator;
        QString expected;
    };
    auto flag = [](e_Option_Marker option, bool on) { Pref_Plot_Options_Marker().Set_Option(option, on); };
    // An empty state still takes its place between two separators, hence "FRONT  3". With the
    // state switched off that place disappears, as in "Single 3 B". A missing bundle at the end
    // leaves no trailing separator.
    const Row rows[] = {
        {"default flags: the empty state shows as two blanks", [](CDbPolygone*) {}, " ", "7 FRONT  3 B"},
        {"folded", [](CDbPolygone* p) { p->Sur_Pli = true; }, " ", "7 FRONT  Fold 3 B"},
        {"blocked and folded",
         [](CDbPolygone* p) {
             p->Sur_Pli = true;
             LaybookTest::blocked(p->Blocking, 1, 0, 1);
         },
         " ", "7 FRONT  Block Fold 3 B"},
        {"paired, with tabs",
         [](CDbPolygone* p) {
             p->Paire = true;
             p->Bundle_Lettre = 'A';
         },
         "\t", "7\tFRONT\t\t3\tA/A"},
        {"no bundle", [](CDbPolygone* p) { p->Bundle_Lettre = 0; }, " ", "7 FRONT  3"},
        {"style file, quantity and no state",
         [&](CDbPolygone*) {
             flag(e_Info_Fichier_Style, true);
             flag(e_Info_Quantite, true);
             flag(e_Info_Etat, false);
         },
         " ", "7 S FRONT 1 Single 3 B"},
        {"another piece string after the state",
         [&](CDbPolygone*) {
             // The piece is shared by the rows and not made anew, so this string is still on it
             // when the later rows run.
             front->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Description, QStringLiteral("D"));
             flag(e_Info_Piece_2, true);
         },
         " ", "7 FRONT  D 3 B"},
        {"hybrid: the number alone",
         [](CDbPolygone* p) {
             p->Index_Piece = 0;
             p->Index_Grandeur = 0;
             p->Bundle_Lettre = 0;
             p->No_Grandeur = 0;
         },
         " ", "7"},
        {"a piece not found: the number alone", [](CDbPolygone* p) { p->Index_Piece = 9; }, " ", "7"},
    };
    for (Row const& row : rows) {
        // Without the reset, the style and quantity flags of one row would show up in the label of
        // the next.
        Reset_Plot_Options_Marker();
        CDbPolygone* p = polygon(front);
        row.set(p);
        EXPECT_EQ(label(p, QLatin1String(row.separator)), row.expected) << row.what;
    }
}

TEST_F(CutLabel, TwinItemsFollowAfterASlash)
{
    CDbPolygone* p = polygon(front);
    CDbPolygone* twin = LaybookTest::attachSecondPart(*marker, 1, p, back, 1);
    twin->Bundle_Lettre = 'C';
    // Name, size and bundle are given for both parts, but the state "Cut Down" stands once.
    EXPECT_EQ(label(p), QStringLiteral("7 FRONT/BACK Cut Down 3/3 B/C"));
    Pref_Plot_Options_Marker().Set_Option(e_Info_Quantite, true);
    back->Set_KIV_Piece_Simple(false);
    EXPECT_EQ(label(p), QStringLiteral("7 FRONT/BACK Cut Down 1/1 Single/Paired 3/3 B/C"));
    // A twin whose piece cannot be found leaves the number alone.
    twin->Index_Piece = 9;
    EXPECT_EQ(label(p), QStringLiteral("7"));
}

TEST_F(CutLabel, StoredOnTheLastObjectWithTheCentre)
{
    CDbPolygone* p = polygon(front);
    CDbCutSvgGenerator generator{SvgOptions(), PlotterInfo()};
    QDomElement job = generator.createDomDocument(QStringLiteral("x"));
    generator.Cut_Label_Infos_Poly(job, &marker->drawing(), marker->fabric(1), p, 7, QStringLiteral(" "));
    // With no object in the job there is nowhere to store the label, and the call must not create
    // one.
    EXPECT_TRUE(job.lastChildElement(QStringLiteral("object")).isNull());

    // Two objects are needed to tell the last from the others: the first must end up without
    // attributes.
    job.appendChild(generator.curDomDoc().createElement(QStringLiteral("object")));
    job.appendChild(generator.curDomDoc().createElement(QStringLiteral("object")));
    generator.Cut_Label_Infos_Poly(job, &marker->drawing(), marker->fabric(1), p, 7, QStringLiteral(" "));
    QDomDocument const file = JobTest::readBack(generator.curDomDoc());
    JobTest::expectWellFormedCutJob(file);
    QDomElement const last = file.documentElement().lastChildElement(QStringLiteral("object"));
    EXPECT_EQ(last.attribute(QStringLiteral("label")), QStringLiteral("7 FRONT  3 B"));
    // The centre is compared as text, so the expected value has to be formatted with the same 16
    // significant digits.
    EXPECT_EQ(last.attribute(QStringLiteral("centreX")), QString::number(p->Get_Centre().x, 'g', 16));
    EXPECT_EQ(last.attribute(QStringLiteral("centreY")), QString::number(p->Get_Centre().y, 'g', 16));
    EXPECT_TRUE(last.previousSiblingElement().attributes().isEmpty());

    // EXPECT_THROW would check the type alone; catching the exception here lets the message be
    // compared too.
    try {
        generator.Cut_Label_Infos_Poly(job, &marker->drawing(), marker->fabric(1), nullptr, 7, QStringLiteral(" "));
        ADD_FAILURE() << "a null polygon was accepted";
    } catch (AssertionError const& e) {
        EXPECT_STREQ(e.what(), "Parameter is NULL.");
    }
    QString text;
    short error = 0;
    EXPECT_THROW(Get_String_Cut_Label_Poly(&marker->drawing(), nullptr, p, 7, QStringLiteral(" "), &error, text),
                 AssertionError);
    CDbPolygoneTable table;
    table << p << polygon(this->back);
    EXPECT_NO_THROW(Cut_Labels_Ecrire_Fichier(&marker->drawing(), marker->fabric(1), &table));
}
