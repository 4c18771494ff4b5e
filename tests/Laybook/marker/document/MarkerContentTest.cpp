// The content of a marker: its queries on layers, fabrics, styles, views and
// selections, its undo stacks, and what it frees whatever state it is in.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <QSettings>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using KivTest::thrownText;

namespace {

std::string const kUnexpected = "Unexpected error.";
std::string const kInvalid = "Invalid Operation";

// A drawing with a number of document layers (the given ones active) and fabrics
// that carry one fabric layer per document layer.
struct Drawing
{
    explicit Drawing(std::initializer_list<bool> active = {}, short fabrics = 0)
    {
        CDbMarkerShareGlobales::instance();
        short number = 0;
        for (bool on : active) {
            CDbLayerObject* layer = new CDbLayerObject(QStringLiteral("Layer #%1").arg(++number));
            // A rank other than 0 marks the layer as in use, and an active layer takes its own
            // number as rank. For {false, true, true} the ranks are 0, 2 and 3.
            layer->Rang_Stocke = on ? number : 0;
            drawing.getLayerObjectTable().append(layer);
        }
        for (short f = 0; f < fabrics; ++f) {
            short err = -1;
            // The fabric is built with as many layers as the document, since the measures and
            // queries match the two by number.
            CDbTissusObject* fabric = Nouveau_Tissus(static_cast<short>(active.size()), false, &err);
            EXPECT_EQ(err, 0);
            drawing.getTissusTable().append(fabric);
        }
    }

    // Both numbers count from 1, as in the document's own calls, while Avoir_Tissu and the layer
    // list count from 0; hence the two subtractions.
    CDbLayerTissuObject* layer(short fabric, short number)
    {
        return drawing.Avoir_Tissu(static_cast<short>(fabric - 1))->Layers->at(number - 1);
    }

    CDbMarkerDrawing drawing;
};

// Groups hung on a fabric layer through their chain links; the layer frees them.
CDbGrPolysObject* hangGroup(CDbLayerTissuObject* layer, bool selected)
{
    CDbGrPolysObject* group = new CDbGrPolysObject();
    group->Set_Selection(selected);
    // The slot is the address of the link to fill, so an empty chain and the end of a longer one
    // are handled alike. Adding at the tail keeps the groups in the order in which the test hangs
    // them, which the first-selected checks rely on.
    CDbGrPolysObject** slot = &layer->Groupes_Places;
    while (*slot != nullptr)
        slot = &(*slot)->Suivant;
    *slot = group;
    return group;
}

// Adds at the tail of the group's polygon chain, in the same way as for groups. The polygon then
// belongs to that chain and the test must not delete it.
CDbPolygone* hangPolygon(CDbGrPolysObject* group)
{
    CDbPolygone* polygon = new CDbPolygone();
    CDbPolygone** slot = &group->Premier_Poly;
    while (*slot != nullptr)
        slot = &(*slot)->Poly_Suivant;
    *slot = polygon;
    return polygon;
}

// Counts beeps through the global hook. The hook holds the address of this object, so the
// destructor must put the previous hook back before the object goes, or a later beep would write
// to a dead counter.
struct BeepCounter
{
    BeepCounter()
    {
        previous = setBeepHook([this] { ++count; });
    }
    ~BeepCounter() { setBeepHook(previous); }
    int count = 0;
    BeepHook previous;
};

// Sets the link flag directly, so no link file is needed to have a style that counts as linked.
CDbStyleObject* linkedStyle(bool linked)
{
    CDbStyleObject* style = new CDbStyleObject(1);
    style->Link_Info->Actif = linked;
    return style;
}

} // namespace

TEST(MarkerContent, SingleLayerTestFollowsTheActiveLayers)
{
    struct Row
    {
        char const* name;
        std::initializer_list<bool> active;
        bool single;
        short layer;
        short err;
    };
    // The layer number means something only when the answer is true. With several active layers it
    // is 1, even when layer 1 is out of use, as in "second and third"; with none active it comes
    // out as 3 here. Without layers it is not written and the error is 3054.
    Row const rows[] = {
        {"only the second", {false, true, false}, true, 2, 0},
        {"only the first", {true, false, false}, true, 1, 0},
        {"only the last", {false, false, true}, true, 3, 0},
        {"first and third", {true, false, true}, false, 1, 0},
        {"second and third", {false, true, true}, false, 1, 0},
        {"none", {false, false, false}, false, 3, 0},
        {"no layer", {}, false, -7, 3054},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Drawing d(row.active);
        short err = -1;
        // A number that no layer can have, so the "no layer" row can show that the output was left
        // alone.
        short layer = -7;
        EXPECT_EQ(d.drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer), row.single);
        EXPECT_EQ(layer, row.layer);
        EXPECT_EQ(err, row.err);
        // Set back to -1 so that the count has to report its own error code; an empty table gives
        // a count of 0 together with 3054.
        err = -1;
        EXPECT_EQ(d.drawing.Nombre_De_Layers_Du_Document(&err), static_cast<short>(row.active.size()));
        EXPECT_EQ(err, row.err);
    }
    Drawing d({true});
    short err = 0;
    // A missing layer output is refused even though the document has a single active layer and the
    // answer would be known.
    expectThrow<AssertionError>([&] { d.drawing.Document_Est_En_Mode_Mono_Layer(&err, nullptr); }, kInvalid);

    // The print layers are a separate table: empty until shared.
    short layer = 0;
    EXPECT_FALSE(d.drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer, d.drawing.getPrintLayerObjectTable()));
    EXPECT_EQ(err, 3054);
    // After sharing, the same query on the print table finds layer 1 and no longer reports an
    // empty table.
    d.drawing.setPrintLayerObjectTable(d.drawing.getLayerObjectTable());
    EXPECT_TRUE(d.drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer, d.drawing.getPrintLayerObjectTable()));
    EXPECT_EQ(layer, 1);
}

TEST(MarkerContent, FirstLayerBecomesTheOnlyActiveOne)
{
    Drawing d({false, true, true});
    // Non-zero processing ranks on all three layers, so the zeros checked below must come from the
    // call. It resets the first layer's rank as well, although that layer becomes the active one.
    for (short i = 0; i < 3; ++i)
        d.drawing.Avoir_Layer(i)->Rang_Traitement = 5;
    short err = -1;
    d.drawing.Mettre_Premier_Layer_Comme_Layer_Courant(&err);
    EXPECT_EQ(err, 0);
    short layer = 0;
    EXPECT_TRUE(d.drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer));
    EXPECT_EQ(layer, 1);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(d.drawing.Avoir_Layer(i)->Rang_Traitement, 0);

    // Without a layer to activate, the call reports 3054 through its error code and does not
    // throw.
    Drawing empty;
    empty.drawing.Mettre_Premier_Layer_Comme_Layer_Courant(&err);
    EXPECT_EQ(err, 3054);
}

// Reading a layer slot outside the table was unchecked.
TEST(MarkerContent, LayerSlotsOutsideTheTableAreRefused)
{
    Drawing d({true, false});
    EXPECT_EQ(d.drawing.Avoir_Layer(1)->Nom, QStringLiteral("Layer #2"));
    // The two positions just outside the valid range of 0 to 1. The drawing's accessor and the
    // table's own operator both have to check, since code may reach the table directly.
    for (short position : {short(-1), short(2)}) {
        SCOPED_TRACE(position);
        expectThrow<AssertionError>([&] { d.drawing.Avoir_Layer(position); }, kInvalid);
        expectThrow<AssertionError>([&] { d.drawing.getLayerObjectTable()[position]; }, kInvalid);
    }
}

TEST(MarkerContent, ManualFuseBeepsOnlyWhenAChangedStateGoesBackToOn)
{
    struct Row
    {
        short from;
        short to;
        int beeps;
    };
    // The setter beeps for one transition out of these six, 2 to 1. Leaving state 2 for 0 is
    // silent, and so is writing the same state again.
    Row const rows[] = {{2, 1, 1}, {1, 2, 0}, {0, 1, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
        CDbMarkerDrawing drawing;
        BeepCounter beeps;
        // Written to the field and not through the setter, so preparing the starting state cannot
        // add a beep to the count.
        drawing.Etat_Manuel_Fuse = row.from;
        Set_Etat_Manuel_Fuse_Document(&drawing, row.to);
        EXPECT_EQ(beeps.count, row.beeps);
        EXPECT_EQ(drawing.Etat_Manuel_Fuse, row.to);
        // Any state other than 0 counts as manual fuse, and 2 alone counts as modified; so state 2
        // answers true to both questions.
        EXPECT_EQ(drawing.Document_Est_En_Manuel_Fuse(), row.to != 0);
        EXPECT_EQ(Document_Est_En_Manuel_Fuse_Modifie(&drawing), row.to == 2);
    }
    // The free function accepts a null drawing and answers false, so callers may ask before a
    // document is open.
    EXPECT_FALSE(Document_Est_En_Manuel_Fuse_Modifie(nullptr));
}

TEST(MarkerContent, PlacementEstimateIsTheLengthPerCount)
{
    struct Row
    {
        double length;
        short count;
        double result;
    };
    // 12.5 over 5 gives 2.5. A count of 0 gives 0 in place of a division by zero, and a negative
    // length keeps its sign: -3 over 2 is -1.5.
    Row const rows[] = {{12.5, 0, 0.0}, {12.5, 5, 2.5}, {-3.0, 2, -1.5}, {0.0, 0, 0.0}};
    for (Row const& row : rows) {
        // Starts at a value that no row expects, so the rows with result 0 prove that 0 was
        // written.
        double result = 99.0;
        Retourne_Estimation_Placement(row.length, row.count, &result);
        EXPECT_EQ(result, row.result) << row.length << " / " << row.count;
    }
    expectThrow<AssertionError>([] { Retourne_Estimation_Placement(1.0, 1, nullptr); }, kInvalid);
    expectThrow<AssertionError>([] { Largeur_Disponible_Stand(nullptr); }, kInvalid);
    expectThrow<AssertionError>([] { Largeur_Disponible_Plan(nullptr); }, kInvalid);
}

// An index of 0 divided by the table's empty first entry; the setter keeps 1 to 15.
TEST(MarkerContent, ScreenUnitIndexStaysInTheTable)
{
    CDbMarkerDrawing drawing;
    double* table = CDbMarkerShareGlobales::instance()->getMtcCM();
    // A new drawing uses entry 7 of the table, and pixels are divided by the entry to get
    // centimetres.
    EXPECT_EQ(drawing.Pixel_A_CM_En_X(100.0), 100.0 / table[7]);
    struct Row
    {
        int index;
        unsigned char kept;
    };
    // The two ends are treated differently. Below 1 the index falls back to the default 7, not to
    // the nearest valid 1; above 15 it is cut to 15. So -4 gives 7 and 255 gives 15.
    Row const rows[] = {{0, 7}, {-4, 7}, {1, 1}, {9, 9}, {15, 15}, {16, 15}, {255, 15}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.index);
        drawing.Set_Index_Unite_Ecran(row.index);
        EXPECT_EQ(drawing.Index_Unite_Ecran, row.kept);
        // Stops the test before the division if the kept entry is not positive, since comparing
        // with an infinite quotient would prove nothing.
        ASSERT_GT(table[row.kept], 0.0);
        EXPECT_EQ(drawing.Pixel_A_CM_En_X(50.0), 50.0 / table[row.kept]);
    }
}

TEST(MarkerContent, StylesAnswerLinksAndRefuseIndexesOutsideTheTable)
{
    CDbMarkerDrawing drawing;
    // The style table is still null at this point. The link question has to cope with that and
    // answer that there are no links, while asking for a style by position is refused.
    EXPECT_TRUE(drawing.Est_Sans_Link());
    expectThrow<FatalError>([&] { drawing.Avoir_Style(0); }, kUnexpected);
    short err = 0;
    expectThrow<FatalError>([&] { drawing.Trouver_Liste_Grandeurs_Layer(0, 1, &err); }, kUnexpected);

    drawing.Styles = new CDbStyleObjectTable();
    EXPECT_TRUE(drawing.Est_Sans_Link());
    // One style without a link and two with one. A single linked style is enough for the document
    // to have links, yet this mix does not make it hybrid.
    drawing.Styles->append(linkedStyle(false));
    drawing.Styles->append(linkedStyle(true));
    drawing.Styles->append(linkedStyle(true));
    EXPECT_FALSE(drawing.Est_Document_Hybride());
    EXPECT_FALSE(drawing.Est_Sans_Link());
    EXPECT_EQ(drawing.Avoir_Style(2), drawing.Styles->at(2));
    // Positions count from 0, so 0 to 2 are valid. Through the drawing a bad position raises
    // FatalError, while the table itself raises std::out_of_range; a caller has to catch the one
    // that belongs to the level it uses.
    for (short position : {short(-1), short(3)}) {
        SCOPED_TRACE(position);
        expectThrow<FatalError>([&] { drawing.Avoir_Style(position); }, kUnexpected);
        expectThrow<FatalError>([&] { drawing.Trouver_Liste_Grandeurs_Layer(position, 1, &err); }, kUnexpected);
        EXPECT_THROW(drawing.Styles->Get_Style(position), std::out_of_range);
    }

    // Sets the flag on the drawing and also turns the link off in each style, so code that asks a
    // style directly gets the same answer as code that asks the drawing.
    drawing.Desactiver_Les_Links();
    EXPECT_TRUE(drawing.Links_Desactives);
    EXPECT_TRUE(drawing.Est_Sans_Link());
    for (CDbStyleObject* style : *drawing.Styles)
        EXPECT_FALSE(style->Est_Linked());
}

TEST(MarkerContent, NoStyleIsActiveWhileARefreshIsOpenOrWithoutStyles)
{
    CDbMarkerDrawing drawing;
    // Asked before a style table exists, the question must answer false and not follow the null
    // pointer.
    EXPECT_FALSE(drawing.Au_Moins_Un_Style_Actif());
    drawing.Styles = new CDbStyleObjectTable();
    drawing.Styles->append(new CDbStyleObject(1));
    // A non-null record is what marks a refresh as open. The drawing takes it over and frees it on
    // destruction, so the test does not delete it.
    drawing.Pattern_Refresh = new CDbPatternRefreshObject();
    EXPECT_FALSE(drawing.Au_Moins_Un_Style_Actif());
}

// Fabrics: plot copies, splice marks of the fabrics not shown, linked blocks.
TEST(MarkerContent, FabricQueriesWalkTheFabricsInOrder)
{
    Drawing d({true}, 3);
    CDbMarkerDrawing& drawing = d.drawing;
    EXPECT_EQ(drawing.Trouver_Tissu_Selectionne(), nullptr);
    EXPECT_EQ(drawing.Avoir_Nb_Total_Tissus_A_Tracer(), 0);
    // Positions 1 and 2 are the second and third fabrics. The selected fabric is the first one
    // with plot copies, and the total is 2 + 3 = 5; before this, with no copies set, the answers
    // were null and 0.
    drawing.Avoir_Tissu(1)->setPlotCopies(2);
    drawing.Avoir_Tissu(2)->setPlotCopies(3);
    EXPECT_EQ(drawing.Trouver_Tissu_Selectionne(), drawing.Avoir_Tissu(1));
    EXPECT_EQ(drawing.Avoir_Nb_Total_Tissus_A_Tracer(), 5);

    // Each fabric covers one case. The first has a mode and is not shown, so its marks become
    // invalid; the second has mode 0 and keeps them; the third has a mode but is the current
    // fabric, so it keeps them as well.
    short const modes[] = {1, 0, 3};
    for (short i = 0; i < 3; ++i) {
        drawing.Avoir_Tissu(i)->Mode_Marques_Reprise = modes[i];
        drawing.Avoir_Tissu(i)->Marques_Reprise_Valides = true;
    }
    drawing.Set_Tissu_Courant(3);
    drawing.Invalider_Marques_Reprises_Tissus_Doc_Modifie();
    EXPECT_FALSE(drawing.Avoir_Tissu(0)->Marques_Reprise_Valides);
    EXPECT_TRUE(drawing.Avoir_Tissu(1)->Marques_Reprise_Valides);
    EXPECT_TRUE(drawing.Avoir_Tissu(2)->Marques_Reprise_Valides);

    // Block 4 is on the second piece of fabric 2 and on fabric 3: the first wins.
    CDbLinkedBlockObject blocks[3];
    blocks[0].No_Block = 7;
    blocks[1].No_Block = 4;
    blocks[2].No_Block = 4;
    CDbPieceObject* pieces[4];
    for (CDbPieceObject*& piece : pieces)
        piece = new CDbPieceObject(false);
    // Hanging the pieces on the fabrics hands them to the drawing, which frees them with each
    // fabric. The second piece of each pair is reached through the chain alone.
    drawing.Avoir_Tissu(1)->Premiere_Piece = pieces[0];
    pieces[0]->Set_Piece_Suivante(pieces[1]);
    pieces[0]->Set_Linked_Block_Piece(&blocks[0]);
    pieces[1]->Set_Linked_Block_Piece(&blocks[1]);
    drawing.Avoir_Tissu(2)->Premiere_Piece = pieces[2];
    pieces[2]->Set_Piece_Suivante(pieces[3]);
    pieces[3]->Set_Linked_Block_Piece(&blocks[2]);
    struct Row
    {
        short block;
        short fabric;
        CDbPieceObject* piece;
    };
    // The fabric is reported by its number counted from 1, so the second fabric gives 2. A block
    // found nowhere gives fabric 0 and a null piece.
    Row const rows[] = {{4, 2, pieces[1]}, {7, 2, pieces[0]}, {5, 0, nullptr}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.block);
        short fabric = -1;
        // Starts at a piece that no row expects, so a null result has to be written by the call.
        CDbPieceObject* piece = pieces[2];
        drawing.Retourne_Linked_Block_Correspondant_Index(row.block, &fabric, &piece);
        EXPECT_EQ(fabric, row.fabric);
        EXPECT_EQ(piece, row.piece);
    }
    // The blocks are locals declared after the drawing and so are destroyed before it. The pieces
    // must let go of them first, or they would still point at dead blocks while the drawing frees
    // them.
    for (CDbPieceObject* piece : pieces)
        piece->Set_Linked_Block_Piece(nullptr);
}

TEST(MarkerContent, PieceLinksOfAStyleComeFromTheFabricStyleTable)
{
    Drawing d({true}, 2);
    // Any non-null address will do here; it is not followed, it just shows that the call writes
    // null. Fabric 1 has no style table yet, which gives null and no exception.
    CDbLiensPiecesTableObject* result = reinterpret_cast<CDbLiensPiecesTableObject*>(&d);
    d.drawing.Get_Liste_Liens_Pieces_Style_Tissu(1, 1, &result);
    EXPECT_EQ(result, nullptr);
    // Two fabrics and a table for two styles make 2, 2 the last valid pair. It answers null
    // because no piece links were set, whereas the 3 below is out of range and is refused.
    d.drawing.Avoir_Tissu(1)->Styles_Tissu = new CDbTissuStylesObjectTable(2);
    result = reinterpret_cast<CDbLiensPiecesTableObject*>(&d);
    d.drawing.Get_Liste_Liens_Pieces_Style_Tissu(2, 2, &result);
    EXPECT_EQ(result, nullptr);
    expectThrow<AssertionError>([&] { d.drawing.Get_Liste_Liens_Pieces_Style_Tissu(2, 3, &result); }, kInvalid);
}

// Pattern links of types 1 and 4 on kind-0 links of the single active layer; a kind-1
// link and a link without pattern link add nothing.
TEST(MarkerContent, LineTypesInUseComeFromTheSingleActiveLayer)
{
    Drawing d({false, true}, 1);
    // The query reads the layers of the current fabric, so one must be chosen before it runs.
    d.drawing.Set_Tissu_Courant(1);
    Lien_Objet dashed;
    dashed.Trait->Type = e_Trait_Discontinu;
    Lien_Objet zigzag;
    zigzag.Trait->Type = e_Trait_Zigzag;
    Lien_Objet wave;
    wave.Trait->Type = e_Trait_Sinusoidal;

    // Two groups, the first with two polygons, so the search has to follow both chains. The zigzag
    // link sits in the last group and would be missed if the walk stopped early.
    CDbGrPolysObject* first = hangGroup(d.layer(1, 2), false);
    CDbGrPolysObject* second = hangGroup(d.layer(1, 2), false);
    CDbPolygone* a = hangPolygon(first);
    // This polygon keeps a null link list, which the walk has to pass over.
    hangPolygon(first);
    CDbPolygone* c = hangPolygon(second);
    a->Liens = Nouvelle_Liste_De_Liens();
    c->Liens = Nouvelle_Liste_De_Liens();
    short code = 0;
    Ajoute_Sur_Liste_De_Liens(a->Liens, CDbLienObject(&dashed), &code);
    Ajoute_Sur_Liste_De_Liens(a->Liens, CDbLienObject(), &code);
    // The wave line is used on a link of kind 1 here and on the inactive layer below. Its flag
    // must therefore stay false, which shows that both filters work.
    CDbLienObject seam(&wave);
    seam.Sorte = 1;
    Ajoute_Sur_Liste_De_Liens(c->Liens, seam, &code);
    Ajoute_Sur_Liste_De_Liens(c->Liens, CDbLienObject(&zigzag), &code);
    // The other layer is not looked at.
    CDbPolygone* other = hangPolygon(hangGroup(d.layer(1, 1), false));
    other->Liens = Nouvelle_Liste_De_Liens();
    Ajoute_Sur_Liste_De_Liens(other->Liens, CDbLienObject(&wave), &code);

    CDbPrefDisplayPrint flags;
    // Set beforehand to show that the line flags are cleared before the types found are entered.
    // Without that, flags from an earlier call would stay on.
    flags.Traits.Trait_Plein = true;
    EXPECT_TRUE(d.drawing.Est_Type_De_Lien_Present(&flags));
    EXPECT_FALSE(flags.Traits.Trait_Plein);
    EXPECT_TRUE(flags.Traits.Trait_Discontinu);
    EXPECT_FALSE(flags.Traits.Trait_Mixte);
    EXPECT_FALSE(flags.Traits.Trait_Double_Discontinu);
    EXPECT_TRUE(flags.Traits.Trait_Zigzag);
    EXPECT_FALSE(flags.Traits.Trait_Sinusoidal);
    // Lies outside the line flags and must keep its value: the query resets the line types, not
    // the whole set of preferences.
    EXPECT_TRUE(flags.Id_Numero);

    // Two active layers: every flag cleared.
    d.drawing.Avoir_Layer(0)->Rang_Stocke = 1;
    EXPECT_FALSE(d.drawing.Est_Type_De_Lien_Present(&flags));
    EXPECT_FALSE(flags.Traits.Trait_Discontinu);
    EXPECT_FALSE(flags.Traits.Trait_Zigzag);
}

TEST(MarkerContent, LineTypesNeedFlagsACurrentFabricAndLayers)
{
    Drawing d({true}, 1);
    CDbPrefDisplayPrint flags;
    expectThrow<AssertionError>([&] { d.drawing.Est_Type_De_Lien_Present(nullptr); }, kInvalid);
    // The flags are valid now, but no fabric is current yet, which is refused in the same way as
    // null flags.
    expectThrow<AssertionError>([&] { d.drawing.Est_Type_De_Lien_Present(&flags); }, kInvalid);
    d.drawing.Set_Tissu_Courant(1);
    // Emptied after the current fabric is set, so that check passes and the missing layers are
    // what the query stumbles on. This case raises FatalError with its own text.
    d.drawing.getLayerObjectTable().clearContents();
    expectThrow<FatalError>([&] { d.drawing.Est_Type_De_Lien_Present(&flags); },
                            "Unexpected error:single-layer fashion file.");
}

// Case 4: the groups and guide lines of the single active layer.
TEST(MarkerContent, SelectionStateReportsTheSelectedGroupsOfTheActiveLayer)
{
    // Holds the outputs of one query. Each starts at a value that the reset must change: pointers
    // at a dummy address that is not followed, flags at true, the index at 9. A field the query
    // forgets to write therefore fails.
    struct Out
    {
        short err = -1;
        CDbPieceObject* piece = reinterpret_cast<CDbPieceObject*>(1);
        CDbGrPolysObject* group = reinterpret_cast<CDbGrPolysObject*>(1);
        bool oneGroup = true;
        short linkIndex = 9;
        bool oneItem = true;
        CDbTextObject* text = reinterpret_cast<CDbTextObject*>(1);
        bool textSelected = true;
        CDbLineObject* first = reinterpret_cast<CDbLineObject*>(1);
        bool firstSelected = true;
        CDbLineObject* second = reinterpret_cast<CDbLineObject*>(1);
        bool secondSelected = true;

        void query(CDbMarkerDrawing& drawing)
        {
            drawing.Etat_Selections_Dans_Document(&err, &piece, &group, &oneGroup, &linkIndex, &oneItem, &text,
                                                  &textSelected, &first, &firstSelected, &second, &secondSelected);
        }
        // Checks the outputs that stay cleared when no guide line is selected. The error, the
        // group and the one-group flag differ from case to case and are checked by the callers.
        void expectReset() const
        {
            EXPECT_EQ(piece, nullptr);
            EXPECT_EQ(linkIndex, 0);
            EXPECT_FALSE(oneItem);
            EXPECT_EQ(text, nullptr);
            EXPECT_FALSE(textSelected);
            EXPECT_EQ(first, nullptr);
            EXPECT_FALSE(firstSelected);
            EXPECT_EQ(second, nullptr);
            EXPECT_FALSE(secondSelected);
        }
    };

    {
        Drawing none;
        Out out;
        out.query(none.drawing);
        EXPECT_EQ(out.err, 3054);
    }
    // Layer 2 is the single active one, but no fabric is current yet. The query reports 3015 and
    // still clears its outputs, so a caller that ignores the error does not see old pointers.
    Drawing d({false, true}, 1);
    {
        Out out;
        out.query(d.drawing);
        EXPECT_EQ(out.err, 3015);
        out.expectReset();
    }
    d.drawing.Set_Tissu_Courant(1);
    // The selected group stands between two others, so neither the first nor the last group of the
    // chain is the right answer. The selected group on inactive layer 1 must not be counted.
    hangGroup(d.layer(1, 2), false);
    CDbGrPolysObject* chosen = hangGroup(d.layer(1, 2), true);
    hangGroup(d.layer(1, 2), false);
    hangGroup(d.layer(1, 1), true);
    struct Row
    {
        char const* name;
        bool selectLast;
        bool oneGroup;
    };
    for (Row const& row : {Row{"one selected", false, true}, Row{"two selected", true, false}}) {
        SCOPED_TRACE(row.name);
        // The group after the chosen one is the last of the layer. Selecting it makes two selected
        // groups: the first is still reported, but the one-group flag turns false.
        chosen->Suivant->Set_Selection(row.selectLast);
        Out out;
        out.query(d.drawing);
        EXPECT_EQ(out.err, 0);
        EXPECT_EQ(out.group, chosen);
        EXPECT_EQ(out.oneGroup, row.oneGroup);
        out.expectReset();
    }

    // Guide lines of the layer: the first selected line of each direction, and whether
    // it is the only one. Lines of the inactive layer are not looked at.
    auto line = [](CDbLineTableObject* table, bool horizontal, double position, bool selected) {
        auto* l = new CDbLineObject(horizontal, position);
        l->Set_Selection(selected);
        table->Inserer(l);
        return l;
    };
    CDbLayerTissuObject* active = d.layer(1, 2);
    // The horizontal table has one selected line, at 2, so it is reported with its flag true. The
    // vertical table has two, at 3 and 4, so the line at 3 is reported with its flag false. The
    // line at 0.5 on the inactive layer would come first if that layer were read.
    line(active->Lignes_Horizontales, true, 1.0, false);
    CDbLineObject* horizontal = line(active->Lignes_Horizontales, true, 2.0, true);
    CDbLineObject* vertical = line(active->Lignes_Verticales, false, 3.0, true);
    line(active->Lignes_Verticales, false, 4.0, true);
    line(d.layer(1, 1)->Lignes_Verticales, false, 0.5, true);
    Out lines;
    lines.query(d.drawing);
    EXPECT_EQ(lines.err, 0);
    EXPECT_EQ(lines.first, horizontal);
    EXPECT_TRUE(lines.firstSelected);
    EXPECT_EQ(lines.second, vertical);
    EXPECT_FALSE(lines.secondSelected);

    // Two active layers: only the reset.
    d.drawing.Avoir_Layer(0)->Rang_Stocke = 1;
    Out out;
    out.query(d.drawing);
    EXPECT_EQ(out.err, 0);
    EXPECT_EQ(out.group, nullptr);
    EXPECT_FALSE(out.oneGroup);
    out.expectReset();
}

// Case 3: with the tool view open, one item means exactly one polygon selected in it.
TEST(MarkerContent, SelectionStateWithTheToolViewOpen)
{
    LaybookTest::MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
    // One polygon appears in the tool view for each piece of the style, hence the two polygons
    // expected below. The group is placed as selected so that the test can tell the view's answer
    // from the layer's.
    f.addPiece(1, style, 10.0, 10.0);
    f.addPiece(1, style, 5.0, 5.0);
    CDbGrPolysObject* group = f.place(1, 1, f.fabric(1)->Premiere_Piece, 1, LaybookTest::placedAt(0, 0, true));
    CDbMarkerDrawing& d = f.drawing();
    d.Ouvrir_Tool_View();
    ASSERT_NE(d.Vue_Outils, nullptr);
    EXPECT_EQ(d.Avoir_Index_Style_Courant(), 1);
    // A copy of the list, so the two pointers stay at hand while the view is changed. They are not
    // used after the switch to the other style, which empties the view.
    std::vector<CDbPolygone*> const polygons = d.Vue_Outils->Vue_Courante->Polygones;
    ASSERT_EQ(polygons.size(), 2u);

    // Runs the query with the tool view open and checks what must hold whatever is selected in it:
    // no error, no single group, link index 0. It returns the one-item flag, the answer that
    // depends on the polygons.
    auto oneItem = [&d](CDbGrPolysObject** groupOut) {
        short err = -1;
        CDbPieceObject* piece = nullptr;
        bool oneGroup = true;
        short linkIndex = 9;
        bool one = false;
        CDbTextObject* text = nullptr;
        bool textSelected = true;
        CDbLineObject* first = nullptr;
        bool firstSelected = true;
        CDbLineObject* second = nullptr;
        bool secondSelected = true;
        d.Etat_Selections_Dans_Document(&err, &piece, groupOut, &oneGroup, &linkIndex, &one, &text, &textSelected,
                                        &first, &firstSelected, &second, &secondSelected);
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(oneGroup);
        EXPECT_EQ(linkIndex, 0);
        return one;
    };
    // Starts at the selected group, so the null found afterwards must have been written by the
    // query.
    CDbGrPolysObject* reported = group;
    EXPECT_FALSE(oneItem(&reported));
    // The selected group of the layer under the view is not reported.
    EXPECT_EQ(reported, nullptr);
    // One polygon selected gives true. Selecting the other one too leaves two, and the answer goes
    // back to false.
    d.Vue_Outils->Fixer_Selection_Polygone(polygons[1], true);
    EXPECT_TRUE(oneItem(&reported));
    d.Vue_Outils->Fixer_Selection_Polygone(polygons[0], true);
    EXPECT_FALSE(oneItem(&reported));

    // Another style of the current fabric is shown through the view.
    short const other = f.addStyle(QStringLiteral("Coat"), {{1, QStringLiteral("S"), {1}}});
    d.Fixer_Index_Style_Courant(other);
    EXPECT_EQ(d.Avoir_Index_Style_Courant(), other);
    EXPECT_TRUE(d.Vue_Outils->Vue_Courante->Polygones.empty());
    EXPECT_FALSE(oneItem(&reported));
}

// Case 2: with the link view open, the current polygon list of the link document
// answers (its selection mark is the fold mark); the layer's groups are not looked at.
TEST(MarkerContent, SelectionStateInTheLinkView)
{
    LaybookTest::MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
    LaybookTest::PieceOptions paired;
    // A piece that is not single appears twice in the link document, which is why one piece gives
    // a list of two polygons.
    paired.single = false;
    f.addPiece(1, style, 10.0, 15.0, paired);
    f.place(1, 1, f.fabric(1)->Premiere_Piece, 1, LaybookTest::placedAt(0.0, 0.0, true));
    short err = -1;
    // The drawing takes the new document over and frees it later, so the pointer is not kept here.
    f.drawing().setLinkDoc(Nouveau_Link_Document_Hdl(&f.drawing(), &err));
    ASSERT_EQ(err, 0);
    CDbPolygoneTable* list = nullptr;
    f.drawing().getLinkDoc()->Get_Liste_Polys_Courante_Document_Link(&list);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2);

    struct Row
    {
        char const* what;
        bool first;
        bool second;
        short fabric;
        short index;
        bool oneItem;
    } const rows[] = {
        {"none marked", false, false, 1, 0, false},
        {"the left copy marked", false, true, 1, 2, true},
        {"both marked", true, true, 1, 1, false},
        {"no current list", true, false, 0, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        list->at(0)->Sur_Pli = row.first;
        list->at(1)->Sur_Pli = row.second;
        // The link document has its own current fabric, apart from the drawing's. Setting it here
        // selects the list that the query reads.
        f.drawing().getLinkDoc()->Tissu_Courant = row.fabric;
        CDbPieceObject* piece = reinterpret_cast<CDbPieceObject*>(1);
        CDbGrPolysObject* group = reinterpret_cast<CDbGrPolysObject*>(1);
        CDbTextObject* text = reinterpret_cast<CDbTextObject*>(1);
        CDbLineObject* first = reinterpret_cast<CDbLineObject*>(1);
        CDbLineObject* second = reinterpret_cast<CDbLineObject*>(1);
        bool oneGroup = true;
        // Starts at the opposite of the expected flag, so both true and false rows prove that it
        // was written.
        bool oneItem = !row.oneItem;
        bool textSelected = true;
        bool firstSelected = true;
        bool secondSelected = true;
        short linkIndex = -1;
        err = -1;
        f.drawing().Etat_Selections_Dans_Document(&err, &piece, &group, &oneGroup, &linkIndex, &oneItem, &text,
                                                  &textSelected, &first, &firstSelected, &second, &secondSelected);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(linkIndex, row.index);
        EXPECT_EQ(oneItem, row.oneItem);
        // The selected group of the layer is not reported in the link view.
        EXPECT_EQ(group, nullptr);
        EXPECT_FALSE(oneGroup);
        EXPECT_EQ(piece, nullptr);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
    }
}

// A link document built from the marker, with its tables and polygons, is destroyed
// once whether it is replaced, closed or still open when the content goes (the leak
// checker sees each).
TEST(MarkerContent, AnOpenLinkDocumentGoesWhenReplacedClosedOrWithTheContent)
{
    enum class Way { Replaced, Closed, WithTheContent };
    for (Way way : {Way::Replaced, Way::Closed, Way::WithTheContent}) {
        SCOPED_TRACE(int(way));
        // Each way starts from a fresh fixture. It is held by pointer so that its destruction can
        // be run inside the check at the end of the loop.
        std::unique_ptr<LaybookTest::MarkerFixture> f(new LaybookTest::MarkerFixture({true}, 2));
        short const style = f->addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}}, {1, 2});
        LaybookTest::PieceOptions paired;
        paired.single = false;
        f->addPiece(1, style, 20.0, 30.0, paired);
        f->addPiece(2, style, 10.0, 15.0);
        // Links and pieces on both fabrics fill the link document's tables, so there is real
        // content to free and not just an empty document.
        f->links(2, style, {LaybookTest::MarkerFixture::link(1, 1, 1, 2)});
        short err = -1;
        f->drawing().setLinkDoc(Nouveau_Link_Document_Hdl(&f->drawing(), &err));
        ASSERT_EQ(err, 0);
        ASSERT_NE(f->drawing().getLinkDoc(), nullptr);
        switch (way) {
        case Way::Replaced: {
            // The new document is built while the old one is still open, then handed over. The
            // drawing must free the old one and answer with the new one's undo stack, since the
            // old stack goes with its document.
            CDbLinkDocumentObject* next = Nouveau_Link_Document_Hdl(&f->drawing(), &err);
            ASSERT_EQ(err, 0);
            f->drawing().setLinkDoc(next);
            EXPECT_EQ(f->drawing().getLinkDoc(), next);
            EXPECT_EQ(f->drawing().undoStack(), next->Undo_Stack.get());
            break;
        }
        case Way::Closed:
            // Null closes the link document. The undo stack must fall back to the drawing's own,
            // or callers would go on using a stack that has been freed.
            f->drawing().setLinkDoc(nullptr);
            EXPECT_EQ(f->drawing().getLinkDoc(), nullptr);
            EXPECT_EQ(f->drawing().undoStack(), f->drawing().Undo_Stack.get());
            break;
        case Way::WithTheContent:
            break;
        }
        // In the last way the link document is still open here and goes with the drawing.
        // Destruction must not throw in any of the three.
        EXPECT_NO_THROW(f.reset());
    }
}

TEST(MarkerContent, CutListIsInvertedOnlyOnceBuilt)
{
    CDbMarkerDrawing drawing;
    // The cut list is still null here. The question answers false, and the inversion and the
    // option change must do nothing rather than follow it.
    EXPECT_FALSE(drawing.Au_Moins_Une_Ligne_Commune());
    drawing.Inverser_Polygones();
    drawing.Options_Cutter_Changees();

    drawing.Polys_Cut = new QVector<CDbPolygone*>{new CDbPolygone(), new CDbPolygone()};
    // Hung as a chain too: deleting the list must not follow it.
    drawing.Polys_Cut->at(0)->Poly_Suivant = drawing.Polys_Cut->at(1);
    EXPECT_FALSE(drawing.Au_Moins_Une_Ligne_Commune());
    CDbMarkPointObject start;
    CDbMarkPointObject stop;
    stop.x = 1.0;
    // One cut piece on one polygon of the list is enough for the drawing to report a common line;
    // before it, two polygons without pieces gave false.
    drawing.Polys_Cut->at(1)->Cut_Info.Ajouter_Morceau(start, stop);
    EXPECT_TRUE(drawing.Au_Moins_Une_Ligne_Commune());

    bool const before = drawing.Polys_Cut->at(0)->Cut_Info.Sens_Horaire;
    drawing.Inverser_Polygones();
    // The polygons are in the list, but it is not marked as built, so the first inversion leaves
    // their direction alone.
    EXPECT_EQ(drawing.Polys_Cut->at(0)->Cut_Info.Sens_Horaire, before);
    // Once this flag is set the inversion turns each polygon of the list round and marks the list
    // as ready. The polygons are created alike, so the direction saved from the first serves to
    // check both.
    drawing.Polys_Cut_Construits = true;
    drawing.Inverser_Polygones();
    EXPECT_TRUE(drawing.Polys_Cut_Prets);
    EXPECT_NE(drawing.Polys_Cut->at(0)->Cut_Info.Sens_Horaire, before);
    EXPECT_NE(drawing.Polys_Cut->at(1)->Cut_Info.Sens_Horaire, before);
    // Inverting must keep the cut pieces, so the common line is still found afterwards.
    EXPECT_TRUE(drawing.Au_Moins_Une_Ligne_Commune());
}

TEST(MarkerContent, UndoStackFollowsTheOpenView)
{
    CDbMarkerDrawing drawing;
    EXPECT_EQ(drawing.undoStack(), drawing.Undo_Stack.get());
    // The stacks have an order of precedence, built up step by step in this test: the drawing's
    // own, then the cut view's, then the link document's, then the tool view's. A later one wins
    // even while an earlier view is still open.
    drawing.Mode_Cut_View = true;
    EXPECT_EQ(drawing.undoStack(), drawing.Undo_Stack_Cut_View.get());
    CDbLinkDocumentObject* link = new CDbLinkDocumentObject();
    drawing.setLinkDoc(link);
    EXPECT_EQ(drawing.getLinkDoc(), link);
    // Cut view mode is still on, yet the link document's stack is the one returned.
    EXPECT_EQ(drawing.undoStack(), link->Undo_Stack.get());

    // The limit goes to each stack, not just to the one in use, so switching views does not bring
    // an old limit back.
    drawing.setUndoLimit(12);
    EXPECT_EQ(link->Undo_Stack->undoLimit(), 12);
    EXPECT_EQ(drawing.Undo_Stack->undoLimit(), 12);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 12);
    // Qt keeps the limit of a stack that holds commands.
    drawing.Undo_Stack->push(new QUndoCommand(QStringLiteral("move")));
    // The main stack now holds a command and stays at 12, while the empty cut view stack takes 30.
    // A new limit therefore reaches a stack only while it is empty.
    drawing.setUndoLimit(30);
    EXPECT_EQ(drawing.Undo_Stack->undoLimit(), 12);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 30);

    // The current style lives in the link document while it is open.
    EXPECT_EQ(drawing.Avoir_Index_Style_Courant(), 0);
    // Goes through the drawing but is stored in the link document, so that document's own field
    // has to change too.
    drawing.Fixer_Index_Style_Courant(3);
    EXPECT_EQ(link->Style_Courant, 3);
    EXPECT_EQ(drawing.Avoir_Index_Style_Courant(), 3);

    // Given again, the open link document stays.
    drawing.setLinkDoc(link);
    EXPECT_EQ(drawing.getLinkDoc(), link);
    EXPECT_EQ(link->Style_Courant, 3);
    // Replaced, it is destroyed (the leak checker sees it go) and the new one answers.
    CDbLinkDocumentObject* other = new CDbLinkDocumentObject();
    drawing.setLinkDoc(other);
    EXPECT_EQ(drawing.getLinkDoc(), other);
    EXPECT_EQ(drawing.undoStack(), other->Undo_Stack.get());
    // With the link view open too, the tool view's stack is the one in use.
    drawing.Ouvrir_Tool_View();
    ASSERT_NE(drawing.Vue_Outils, nullptr);
    EXPECT_EQ(drawing.undoStack(), drawing.Vue_Outils->undoStack());
    // The tool view's stack must get the limit too; it did not exist when the earlier limits were
    // set.
    drawing.setUndoLimit(40);
    EXPECT_EQ(drawing.Vue_Outils->undoStack()->undoLimit(), 40);
}

TEST(MarkerContent, UndoLimitComesFromTheSetting)
{
    // Stored before the drawing is built, because the constructor reads the setting for both of
    // its stacks.
    QSettings().setValue(QStringLiteral("undo_limit"), 7);
    CDbMarkerDrawing drawing;
    EXPECT_EQ(drawing.Undo_Stack->undoLimit(), 7);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 7);

    drawing.Undo_Stack_Cut_View->push(new QUndoCommand(QStringLiteral("cut")));
    QSettings().setValue(QStringLiteral("undo_limit"), 9);
    // Empties the cut view stack and then reads the setting again. The order matters: Qt ignores a
    // new limit while the stack holds commands, so without the clearing it would stay at 7.
    drawing.setCutviewUndo();
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->count(), 0);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 9);
    // Settings outlive the test, so the key is removed to keep the 9 out of other tests. It also
    // lets the next step show the default of 100.
    QSettings().remove(QStringLiteral("undo_limit"));

    // With the stack gone, the same call has to create a new one and not use the null pointer.
    drawing.Undo_Stack_Cut_View.reset();
    drawing.setCutviewUndo();
    ASSERT_NE(drawing.Undo_Stack_Cut_View, nullptr);
    EXPECT_EQ(drawing.Undo_Stack_Cut_View->undoLimit(), 100);
}

TEST(MarkerContent, SectionAndFlagSettersStoreTheirValues)
{
    CDbMarkerDrawing drawing;
    short err = -1;
    drawing.Set_Doc_Section_Active(2, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(drawing.Get_Doc_Section_Active(), 2);
    drawing.setShowGuidesLine(false);
    drawing.setShowLinkPieces(false);
    EXPECT_FALSE(drawing.getShowGuidesLine());
    EXPECT_FALSE(drawing.getShowLinkPieces());
    // A drawing without layers has no guide line to deselect: the flag is stored all the same.
    drawing.setLockGuidesLine(true);
    EXPECT_TRUE(drawing.getLockGuidesLine());

    // The free punch container is stored before it is filled, so it is freed with the
    // drawing even when the extraction fails.
    EXPECT_THROW(drawing.Creer_Poincons_Libres_Parvex(nullptr), AssertionError);
    EXPECT_NE(drawing.Poincons_Libres_Parvex, nullptr);
    drawing.Detruire_Poincons_Libres_Parvex();
    EXPECT_EQ(drawing.Poincons_Libres_Parvex, nullptr);
}

// A style is active when some list of it orders a garment in some layer; a style
// without lists and a refresh in progress make none active.
TEST(MarkerContent, AStyleIsActiveWhenItOrdersAGarment)
{
    LaybookTest::MarkerFixture f({true, true}, 2);
    CDbMarkerDrawing& d = f.drawing();
    EXPECT_FALSE(d.Au_Moins_Un_Style_Actif());
    // A style without lists, which the search has to step over both here and when a later style
    // does order something.
    d.Styles->Ajoute_Un_Style(new CDbStyleObject(2));
    // Quantities of 0 and below order nothing: the -3 must not count as a garment just because it
    // differs from 0.
    f.addStyle(QStringLiteral("Zero"), {{1, QStringLiteral("S"), {0, 0}}, {2, QStringLiteral("M"), {0, -3}}});
    EXPECT_FALSE(d.Au_Moins_Un_Style_Actif());
    short const style = f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {0, 0}}}, {2, 1});
    EXPECT_FALSE(d.Au_Moins_Un_Style_Actif());
    // The second list, second layer.
    d.Avoir_Style(short(style - 1))->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 1, 1);
    EXPECT_TRUE(d.Au_Moins_Un_Style_Actif());
    d.Pattern_Refresh = new CDbPatternRefreshObject();
    EXPECT_FALSE(d.Au_Moins_Un_Style_Actif());
    // The drawing would free the record itself, so after this delete the pointer must be null or
    // it would be freed twice.
    delete d.Pattern_Refresh;
    d.Pattern_Refresh = nullptr;
}

// Removing a document layer takes its quantity out of every size of every list; the
// later layers move down.
TEST(MarkerContent, RemovingALayerFromTheStyles)
{
    LaybookTest::MarkerFixture f({true, true, true}, 2);
    CDbMarkerDrawing& d = f.drawing();
    // A style without lists comes first, to show that the removal passes over it. The style with
    // sizes is therefore at position 1.
    d.Styles->Ajoute_Un_Style(new CDbStyleObject(1));
    f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1, 2, 3}}, {2, QStringLiteral("M"), {4, 5, 6}}},
               {1, 2});
    // The layer number counts from 1. Size S goes from 1, 2, 3 to 1, 3 and size M from 4, 5, 6 to
    // 4, 6, in both lists.
    d.Retirer_Un_Layer_Dans_Les_Styles(2);
    CDbStyleObject* style = d.Avoir_Style(1);
    for (short list : {0, 1}) {
        SCOPED_TRACE(list);
        // Ends the test if the count is wrong, since the reads below rely on the two remaining
        // layers.
        ASSERT_EQ(style->Get_Nb_Layers_L_BreakDowns(list, 0), 2);
        EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(list, 0, 0), 1);
        EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(list, 0, 1), 3);
        EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(list, 1, 1), 6);
    }
    // A layer the sizes no longer have is refused, not read past.
    EXPECT_THROW(d.Retirer_Un_Layer_Dans_Les_Styles(3), std::out_of_range);
}

// The fabric of a style's list, by 1-based style and list; a list that is missing or
// names no fabric of the drawing is refused.
TEST(MarkerContent, TheFabricOfAStylesList)
{
    LaybookTest::MarkerFixture f({true}, 2);
    CDbMarkerDrawing& d = f.drawing();
    // The three lists name fabrics 2, 1 and 3, but the drawing has two fabrics. List 1 therefore
    // leads to fabric 2, list 2 to fabric 1, and list 3 to a fabric that does not exist.
    f.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}}, {2, 1, 3});
    d.Styles->Ajoute_Un_Style(new CDbStyleObject(1));
    EXPECT_EQ(Get_Tissu_Document_Pour_Tissu_Style(&d, 1, 1), 2);
    EXPECT_EQ(Get_Tissu_Document_Pour_Tissu_Style(&d, 1, 2), 1);
    // Position 1 is fabric 2, the one named by the first list, so asking for the name by style 1
    // and list 1 has to return it.
    d.Avoir_Tissu(1)->setTissusName(QStringLiteral("Lining"));
    EXPECT_EQ(d.Avoir_Nom_Tissu_Selon_Doc_Style_Index(1, 1), QStringLiteral("Lining"));
    std::string const failed = "Get document fail.";
    // A list naming no fabric, a list past the end and a style without lists share one message. A
    // style that does not exist fails earlier with the general text, and list 0 has a message of
    // its own because lists count from 1.
    expectThrow<FatalError>([&] { Get_Tissu_Document_Pour_Tissu_Style(&d, 1, 3); }, failed);
    expectThrow<FatalError>([&] { Get_Tissu_Document_Pour_Tissu_Style(&d, 1, 4); }, failed);
    expectThrow<FatalError>([&] { Get_Tissu_Document_Pour_Tissu_Style(&d, 2, 1); }, failed);
    expectThrow<FatalError>([&] { Get_Tissu_Document_Pour_Tissu_Style(&d, 3, 1); }, kUnexpected);
    expectThrow<FatalError>([&] { Get_Tissu_Document_Pour_Tissu_Style(&d, 1, 0); }, "Invalid index.");
}

// A refresh record, a link document and cut polygons chained to each other: whatever
// a destroying call reports, destruction logs it and goes on, freeing everything.
TEST(MarkerContent, DestructionGoesOnWhenADestroyingCallFails)
{
    // Created with new so that the whole destruction runs inside the check on the last line.
    Drawing* d = new Drawing({true, true}, 2);
    CDbMarkerDrawing& drawing = d->drawing;
    drawing.Pattern_Refresh = new CDbPatternRefreshObject();
    // Assigned through the returned reference, which puts the document in place without going
    // through the setter.
    drawing.getLinkDoc() = new CDbLinkDocumentObject();
    drawing.Polys_Cut = new QVector<CDbPolygone*>{new CDbPolygone(), new CDbPolygone(), nullptr};
    // The two polygons point at each other, so following the chain while freeing would never end
    // or would free one twice. The list must be freed entry by entry, and its null entry must be
    // passed over.
    drawing.Polys_Cut->at(0)->Poly_Suivant = drawing.Polys_Cut->at(1);
    drawing.Polys_Cut->at(1)->Poly_Suivant = drawing.Polys_Cut->at(0);
    hangPolygon(hangGroup(d->layer(2, 1), true));
    drawing.Avoir_Tissu(0)->Premiere_Piece = new CDbPieceObject(false);
    // The print table now refers to the same layers as the document, and destruction must still
    // free each layer once.
    drawing.setPrintLayerObjectTable(drawing.getLayerObjectTable());
    drawing.Poincons_Libres_Parvex = new CDbConteneurPoinconsLibres();
    EXPECT_NO_THROW(delete d);
}

// With a document view active, its horizontal scale converts; without one, the table.
TEST(MarkerContent, ScreenLengthsFollowTheActiveViewScale)
{
    CDbMarkerDrawing drawing;
    // The expected value without a view, from entry 7, the default unit index of a new drawing.
    double const fromTable = 100.0 / CDbMarkerShareGlobales::instance()->getMtcCM()[7];
    KivTest::FakeSceneFactory factory;
    ToolManager tools;
    KivTest::FakeMainWindow window(&tools);
    EXPECT_EQ(drawing.Pixel_A_CM_En_X(100.0), fromTable) << "no active window";
    DocumentView view;
    // The two scales differ on purpose, so using the vertical one by mistake would give another
    // length. The last check confirms that they still differ when read back.
    view.scale(4.0, 2.0);
    // Opening the window makes its view the active one, and from then on the same call converts
    // with the view's scale in place of the table.
    window.openActive(new KivTest::FakeDocumentWindow(&view));
    ASSERT_GT(view.getScale().first, 0.0);
    // The expected length uses the scale read back from the view and not the 4 passed in, so the
    // test does not depend on how the view derives its scale.
    EXPECT_DOUBLE_EQ(drawing.Pixel_A_CM_En_X(100.0), 100.0 / view.getScale().first);
    EXPECT_NE(view.getScale().first, view.getScale().second);
}
