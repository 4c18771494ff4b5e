// Two contents trading their models: every object goes with its model and keeps its
// identity, what is not the model stays, and nothing moves while something points in.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// What the model of a content is made of, by identity.
struct ModelOf
{
    // Takes a snapshot without owning anything: the tables and links are kept as addresses, so a
    // later comparison tells whether the very same objects moved. The sections map is held by
    // value.
    explicit ModelOf(CDbMarkerDrawing& d)
        : styles(d.Get_Styles()),
          fabrics(d.getTissusTable()),
          layers(d.getLayerObjectTable()),
          printLayers(d.getPrintLayerObjectTable()),
          display(d.Display_Grandeurs),
          current(d.Get_Tissu_Courant()),
          links(d.Links),
          sections(d.Sections)
    {
    }
    // Vectors compare length, order and addresses, so a table rebuilt with equal copies would
    // count as different. Sections compare by key and bytes.
    bool operator==(ModelOf const& o) const
    {
        return styles == o.styles && fabrics == o.fabrics && layers == o.layers && printLayers == o.printLayers
            && display == o.display && current == o.current && links == o.links && sections == o.sections;
    }

    CDbStyleObjectTable* styles;
    QVector<CDbTissusObject*> fabrics;
    QVector<CDbLayerObject*> layers;
    QVector<CDbLayerObject*> printLayers;
    CDbDisplayGrandeurObjectTable* display;
    short current;
    CDbMarkGestLinks* links;
    QMap<unsigned int, QByteArray> sections;
};

} // namespace

TEST(ModelExchange, TheModelsTradePlacesAndTheRestStays)
{
    MarkerFixture a({true, false}, 2);
    a.addStyle(QStringLiteral("A"), {{1, QStringLiteral("S"), {1, 1}}});
    a.drawing().Set_Tissu_Courant(2);
    // The print table lists the same layer objects as the layer table, so the trade has to carry
    // both tables for the snapshots to match.
    a.drawing().setPrintLayerObjectTable(a.drawing().getLayerObjectTable());
    a.drawing().Sections.insert(7u, QByteArray("kept"));
    MarkerFixture b;
    CDbMarkerDrawing& first = a.drawing();
    CDbMarkerDrawing& second = b.drawing();
    // The path, the screen unit and the undo stack are set or noted on one side and must still be
    // there after its model has left.
    first.setFilePath(QStringLiteral("/tmp/first.mkr"));
    first.Index_Unite_Ecran = 9;
    QUndoStack* const stack = first.undoStack();
    ModelOf const firstModel(first);
    ModelOf const secondModel(second);

    first.Echanger_Modele(second);
    EXPECT_TRUE(ModelOf(first) == secondModel);
    EXPECT_TRUE(ModelOf(second) == firstModel);
    EXPECT_EQ(first.getFilePath(), QStringLiteral("/tmp/first.mkr"));
    EXPECT_EQ(first.Index_Unite_Ecran, 9);
    EXPECT_EQ(first.undoStack(), stack);

    // Trading back is called from the other content, which shows that the direction of the call
    // does not matter and that no object was replaced on the way.
    second.Echanger_Modele(first);
    EXPECT_TRUE(ModelOf(first) == firstModel);
    EXPECT_TRUE(ModelOf(second) == secondModel);
}

TEST(ModelExchange, EverySelectionMadeOnEitherContentIsEmptied)
{
    MarkerFixture a;
    MarkerFixture b;
    MarkerFixture c;
    CMarkerSelection onA;
    CMarkerSelection onB;
    CMarkerSelection elsewhere;
    // The third selection is the control: its content takes no part in the trade, so it must come
    // through untouched.
    std::pair<CMarkerSelection*, MarkerFixture*> const picks[] = {{&onA, &a}, {&onB, &b}, {&elsewhere, &c}};
    for (auto const& pick : picks) {
        pick.first->d->Drawing = &pick.second->drawing();
        pick.first->d->Tissu = pick.second->fabric(1);
        pick.first->d->Code = 1;
    }
    a.drawing().Echanger_Modele(b.drawing());
    EXPECT_TRUE(onA.isEmpty());
    EXPECT_EQ(onA.d->Tissu, nullptr);
    EXPECT_TRUE(onB.isEmpty());
    EXPECT_EQ(onB.d->Drawing, nullptr);
    EXPECT_FALSE(elsewhere.isEmpty());
}

TEST(ModelExchange, RefusedWhileSomethingPointsIntoEitherModel)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbMarkerDrawing&)> open;
    } const rows[] = {
        {"a refresh record", [](CDbMarkerDrawing& d) { d.Pattern_Refresh = new CDbPatternRefreshObject(); }},
        {"a link document", [](CDbMarkerDrawing& d) { d.getLinkDoc() = new CDbLinkDocumentObject(); }},
        {"the cut view", [](CDbMarkerDrawing& d) { d.Mode_Cut_View = true; }},
    };
    for (Row const& row : rows) {
        // The exchange below starts from the first content in both passes. With onOther true, the
        // refusal therefore has to come from looking at the argument too.
        for (bool onOther : {false, true}) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(onOther ? "on the other content" : "on this content");
            MarkerFixture a;
            MarkerFixture b;
            CDbMarkerDrawing& first = a.drawing();
            CDbMarkerDrawing& second = b.drawing();
            ModelOf const firstModel(first);
            row.open(onOther ? second : first);
            EXPECT_FALSE((onOther ? second : first).Modele_Echangeable());
            EXPECT_THROW(first.Echanger_Modele(second), AssertionError);
            // The refusal must come before anything is swapped: after the throw the first content
            // still holds the model noted at the start.
            EXPECT_TRUE(ModelOf(first) == firstModel);
            // The fixture's content frees what was opened.
        }
    }
    MarkerFixture a;
    EXPECT_TRUE(a.drawing().Modele_Echangeable());
    // A content that may be exchanged is still refused as its own partner.
    EXPECT_THROW(a.drawing().Echanger_Modele(a.drawing()), AssertionError);
}
