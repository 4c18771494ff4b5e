/*
 * Checks how a Piece handle shares, refuses and copies its edition and its group, and how a piece
 * becomes placed marker groups. The tests get their pieces from an ImportFixture or a Document,
 * draw on them through the PieceEditor that Piece::startEdition returns, then read the wrapped
 * group or convert it. A piece takes one live editor at a time, so helpers and tests let the
 * editor die before the piece is edited again. The conversion hands back a linked list of groups
 * through an out parameter; a test either frees that list through a holder or lays it on a
 * fabric's layer.
 */
#include "Laybook/exchange/Piece.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/Throws.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace ImportTest;

namespace HandleRows {

// The placed groups a conversion gives, freed with the holder.
struct Chain
{
    // Passed by address as the out parameter of the conversion, and null until a conversion fills
    // it.
    CDbGrPolysObject* head = nullptr;
    // Runs even when a failed ASSERT leaves the test early, so the groups are freed on that path
    // too.
    ~Chain() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head); }
};

// Twice the signed area of the placed contour: positive counter-clockwise.
double signedArea(CDbVecteursObjectTable const& list)
{
    // Shoelace sum. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 and 0 for the
    // closing edge: 200, twice its area of 100. The same points in reverse order give -200.
    double twice = 0.0;
    short const n = list.Get_Nb_Points();
    for (short i = 0; i + 1 < n; ++i)
        twice += list[i].x * list[i + 1].y - list[i + 1].x * list[i].y;
    // The edge from the last point back to the first. It adds nothing when the list already
    // repeats its first point at the end. The list must hold at least one point, as n - 1 is used
    // as an index.
    twice += list[short(n - 1)].x * list[0].y - list[0].x * list[short(n - 1)].y;
    return twice;
}

std::vector<CDbTextObject*> textsOf(CDbPolygone const* polygon)
{
    // The vector holds plain pointers into the polygon's own list, so they are good only while the
    // polygon lives. A polygon without a text list gives an empty vector.
    std::vector<CDbTextObject*> texts;
    if (polygon->Textes == nullptr)
        return texts;
    CDbTexObjectVoidPtrIter walk(*polygon->Textes);
    CDbTextObject* text = nullptr;
    while (walk.Suivant(&text))
        texts.push_back(text);
    return texts;
}

// A piece holding the square 10 x 10 at the origin.
boost::shared_ptr<Piece> squarePiece(ImportFixture& f, double x = 0.0, double size = 10.0)
{
    // The origin and the side of 10 are the defaults: x shifts the square sideways and size sets
    // both sides, so (30, 20) spans x 30 to 50 and y 0 to 20.
    boost::shared_ptr<Piece> piece = f.plainPiece();
    // The editor's last handle goes when this function returns, so a caller can start an edition
    // on the piece at once.
    boost::shared_ptr<PieceEditor> editor = Piece::startEdition(piece);
    editor->addContour(rectangle(x, 0, size, size));
    return piece;
}

} // namespace HandleRows

// A plain and a garment piece differ in two answers: isPiece, and zvalueHint with 0 against 1.
TEST(PieceHandleTest, DocumentMakesPlainGroupsBearingTheName)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece(QStringLiteral("Back yoke"));
    ASSERT_TRUE(piece != nullptr);
    EXPECT_EQ(piece->name(), QStringLiteral("Back yoke"));
    EXPECT_FALSE(piece->isPiece());
    EXPECT_EQ(piece->zvalueHint(), 0);
    EXPECT_EQ(outlineCount(piece->wrappedGroup()), 0);
    EXPECT_EQ(piece->info(), piece->wrappedGroup()->Piece_Info);

    boost::shared_ptr<Piece> const garment = f.garmentPiece();
    EXPECT_TRUE(garment->isPiece());
    EXPECT_EQ(garment->zvalueHint(), 1);

    // What the handle answers whatever the group holds.
    EXPECT_TRUE(piece->textInfos().isEmpty());
    // Vide is what tells this empty rectangle from a real one at the origin, since its coordinates
    // are zeros as well.
    Rect_Reel const none = piece->boundingRealRect();
    EXPECT_TRUE(none.Vide);
    EXPECT_EQ(none.Gauche, 0.0);
    EXPECT_EQ(none.Haut, 0.0);
    EXPECT_EQ(piece->getWorkSection(), 0);
    // The value is not kept: the section reads 0 before and after the call.
    piece->setWorkSection(3);
    EXPECT_EQ(piece->getWorkSection(), 0);
    // A new group stands at lock state 3: not locked, as the handle reads it.
    EXPECT_FALSE(piece->isLocked());
    // Set on the group and not through the handle, which shows that isLocked reads the group's
    // present state.
    piece->wrappedGroup()->Set_Lock(e_Lock_0);
    EXPECT_TRUE(piece->isLocked());
    EXPECT_FALSE(piece->hasTemplate());
    EXPECT_FALSE(piece->isClone());
    EXPECT_FALSE(piece->isTemplate());
    // Compared by address: the piece must go on wrapping the very same group after the call.
    Groupe_Objet* const before = piece->wrappedGroup();
    piece->changeDocument(*f.document);
    EXPECT_EQ(piece->wrappedGroup(), before);
}

TEST(PieceHandleTest, OneEditorAtATimeSharedByCopies)
{
    ImportFixture f;
    KivTest::WarningCatcher log;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    boost::shared_ptr<PieceEditor> first = Piece::startEdition(piece);
    ASSERT_TRUE(first != nullptr);
    // A second handle on the same editor, so that dropping the first one does not end its life.
    boost::shared_ptr<PieceEditor> held = first;
    // A refused start returns null and logs a warning; it does not throw.
    EXPECT_EQ(Piece::startEdition(piece), nullptr);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot edit piece, an editor is still active")));

    // A copy shares the slot.
    boost::shared_ptr<Piece> const copy(new Piece(*piece));
    EXPECT_EQ(copy->wrappedGroup(), piece->wrappedGroup());
    EXPECT_EQ(Piece::startEdition(copy), nullptr);

    // Ending the edition frees nothing; releasing every handle does.
    first->endEdition();
    first.reset();
    EXPECT_EQ(Piece::startEdition(piece), nullptr);
    held.reset();
    boost::shared_ptr<PieceEditor> const again = Piece::startEdition(copy);
    EXPECT_TRUE(again != nullptr);
    // Three refusals were logged: on the piece, through the copy, and after first was reset while
    // held still kept the editor. The last start succeeds and adds no line.
    EXPECT_EQ(log.lines().size(), 3);
}

TEST(PieceHandleTest, ClonesCopyTheGroupWithoutTheEditor)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = HandleRows::squarePiece(f);
    // Held open through the whole test: if a clone took over the editor slot along with the group,
    // the start on the copy below would be refused.
    boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
    ASSERT_TRUE(editor != nullptr);
    boost::shared_ptr<Piece> const copy = piece->clone();
    // Unlike the copy constructor, which shares the group, clone makes a second group with the
    // same content and the same number.
    EXPECT_NE(copy->wrappedGroup(), piece->wrappedGroup());
    EXPECT_EQ(pictureOf(copy->wrappedGroup()), pictureOf(piece->wrappedGroup()));
    EXPECT_EQ(copy->wrappedGroup()->Get_Num_ID(), piece->wrappedGroup()->Get_Num_ID());
    EXPECT_TRUE(Piece::startEdition(copy) != nullptr);

    boost::shared_ptr<Piece> const target = f.plainPiece(QStringLiteral("Other"));
    // The overload with a target overwrites an existing piece, name included: "Other" is gone
    // afterwards.
    piece->clone(target);
    EXPECT_EQ(pictureOf(target->wrappedGroup()), pictureOf(piece->wrappedGroup()));
    EXPECT_EQ(target->name(), piece->name());
}

TEST(PieceHandleTest, BoundRectSpansOutlineAndFreePointsWhateverTheFlags)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    {
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
        // With neither outline nor point there is nothing to measure, and boundRect throws instead
        // of returning an empty rectangle as boundingRealRect does.
        EXPECT_EQ(KivTest::thrownText<AssertionError>([&] { piece->boundRect(false, false); }),
                  invalidOperationText().toStdString());
        editor->addContour(rectangle(0, 0, 10, 10));
        // This point lies outside the square to the right and below, so it alone sets the right
        // edge of 20 and the bottom of -3, while the square sets left 0 and top 10.
        editor->addInternalPoint(pt(20, -3));
    }
    Rectangle const r = piece->boundRect(true, true);
    EXPECT_EQ(r.left(), 0.0);
    EXPECT_EQ(r.right(), 20.0);
    EXPECT_EQ(r.bottom(), -3.0);
    EXPECT_EQ(r.top(), 10.0);
    Rectangle const other = piece->boundRect(false, false);
    EXPECT_EQ(other.left(), r.left());
    EXPECT_EQ(other.right(), r.right());
    EXPECT_EQ(other.bottom(), r.bottom());
    EXPECT_EQ(other.top(), r.top());
}

TEST(PieceConversionTest, SquareBecomesOneHybridPolygonInOnePlacedGroup)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    {
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(piece);
        editor->addContour(rectangle(0, 0, 10, 10));
        editor->addPieceText({KivText(1.0, 2.0, 0, 0, QStringLiteral("NOTE"), QString())});
    }
    // Taken before the conversion, so that the last check can show the piece's own group
    // unchanged.
    GroupPicture const before = pictureOf(piece->wrappedGroup());
    HandleRows::Chain chain;
    piece->Convertir_Groupes_KIV_En_Groupes_Marker(&chain.head);
    ASSERT_TRUE(chain.head != nullptr);
    EXPECT_EQ(chain.head->Suivant, nullptr);
    EXPECT_EQ(chain.head->Precedent, nullptr);
    CDbPolygone* const polygon = chain.head->Premier_Poly;
    ASSERT_TRUE(polygon != nullptr);
    EXPECT_EQ(polygon->Poly_Suivant, nullptr);
    short err = 0;
    EXPECT_TRUE(polygon->Est_Polygone_Hybride(&err));
    EXPECT_TRUE(polygon->Cote);
    EXPECT_EQ(polygon->No_Section, 1);
    EXPECT_NEAR(polygon->Aire, 100.0, 1e-9);
    EXPECT_NEAR(polygon->Rect_Englobant.Gauche, 0.0, 1e-3);
    EXPECT_NEAR(polygon->Rect_Englobant.Droite, 10.0, 1e-3);
    EXPECT_NEAR(polygon->Rect_Englobant.Bas, 0.0, 1e-3);
    EXPECT_NEAR(polygon->Rect_Englobant.Haut, 10.0, 1e-3);
    EXPECT_DOUBLE_EQ(polygon->Centre.x, 5.0);
    EXPECT_DOUBLE_EQ(polygon->Centre.y, 5.0);
    EXPECT_DOUBLE_EQ(chain.head->Aire, 100.0);
    // With a single polygon the group's rectangles are the polygon's own, hence the comparison
    // without a tolerance.
    EXPECT_EQ(chain.head->Rect_Englobant.Droite, polygon->Rect_Englobant.Droite);
    EXPECT_EQ(chain.head->Rect_Polys.Haut, polygon->Rect_Englobant.Haut);
    std::vector<CDbTextObject*> const texts = HandleRows::textsOf(polygon);
    ASSERT_EQ(texts.size(), 1u);
    // The text was made with 1.0 and 2.0. Its centre comes out at the polygon's middle, x = 5,
    // while the 2.0 stays as y.
    EXPECT_DOUBLE_EQ(texts[0]->Centre.x, 5.0);
    EXPECT_DOUBLE_EQ(texts[0]->Centre.y, 2.0);
    // The piece keeps its own group as it was.
    EXPECT_EQ(pictureOf(piece->wrappedGroup()), before);
}

TEST(PieceConversionTest, ClockwiseOutlineIsPlacedCounterClockwise)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    // The points go up first and then right, which is clockwise with y pointing up. The temporary
    // editor is gone at the end of this statement.
    Piece::startEdition(piece)->addContour(contourOf({pt(0, 0), pt(0, 10), pt(10, 10), pt(10, 0)}));
    Gabarit_Objet* const own = Premier_Gabarit_Du_Groupe(piece->wrappedGroup());
    // A precondition of the test: if the editor had already turned the outline, the check on the
    // placed contour would prove nothing.
    ASSERT_TRUE(Est_Sens_Horaire(own));
    HandleRows::Chain chain;
    piece->Convertir_Groupes_KIV_En_Groupes_Marker(&chain.head);
    ASSERT_TRUE(chain.head != nullptr);
    EXPECT_GT(HandleRows::signedArea(*chain.head->Premier_Poly->Liste_Vect_Contour[0]), 0.0);
    // The turn is made on the placed copy; the piece keeps its outline as drawn.
    EXPECT_TRUE(Est_Sens_Horaire(own));
}

TEST(PieceConversionTest, PiecesWithoutOneOutlineOfThreePointsPlaceNothing)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const empty = f.plainPiece();
    boost::shared_ptr<Piece> const twoOutlines = f.plainPiece();
    {
        boost::shared_ptr<PieceEditor> const editor = Piece::startEdition(twoOutlines);
        // A refused contour would leave fewer than two outlines, and the piece would then test
        // another case.
        ASSERT_TRUE(editor->addContour(rectangle(0, 0, 10, 10)));
        ASSERT_TRUE(editor->addContour(rectangle(20, 0, 10, 10)));
    }
    // The editor refuses an outline of two points: it is laid in by hand.
    boost::shared_ptr<Piece> const twoPoints = f.plainPiece();
    Gabarit_Objet* const outline = Nouveau_Gabarit();
    G_Ajouter_Un_Vecteur_Contour(outline, Nouveau_Vecteur_Objet(), twoPoints->wrappedGroup());
    t_Point_KIV* const second = Nouveau_Vecteur_Objet();
    second->x = 5.0;
    G_Ajouter_Un_Vecteur_Contour(outline, second, twoPoints->wrappedGroup());
    Ajouter_Un_Gabarit_Au_Groupe(twoPoints->wrappedGroup(), outline);
    for (boost::shared_ptr<Piece> const& piece : {empty, twoOutlines, twoPoints}) {
        // Starts as a non-null address that is no group, so a null afterwards proves that the
        // conversion itself cleared the out parameter. It must not be dereferenced.
        CDbGrPolysObject* chain = reinterpret_cast<CDbGrPolysObject*>(&f);
        piece->Convertir_Groupes_KIV_En_Groupes_Marker(&chain);
        EXPECT_EQ(chain, nullptr);
    }
}

TEST(PieceConversionTest, ChainsLaidOnALayerCountAndMeasureIt)
{
    ImportFixture f;
    // The squares span x 0 to 10, 30 to 50 and 60 to 65, with heights 10, 20 and 5; the expected
    // lengths, widths and areas below follow from these.
    boost::shared_ptr<Piece> const narrow = HandleRows::squarePiece(f, 0.0, 10.0);
    boost::shared_ptr<Piece> const wide = HandleRows::squarePiece(f, 30.0, 20.0);
    boost::shared_ptr<Piece> const third = HandleRows::squarePiece(f, 60.0, 5.0);
    // Plain pointers and no Chain holder, since the groups end up linked into the layer's list and
    // a holder would free them there.
    CDbGrPolysObject* first = nullptr;
    CDbGrPolysObject* second = nullptr;
    CDbGrPolysObject* last = nullptr;
    narrow->Convertir_Groupes_KIV_En_Groupes_Marker(&first);
    wide->Convertir_Groupes_KIV_En_Groupes_Marker(&second);
    third->Convertir_Groupes_KIV_En_Groupes_Marker(&last);
    ASSERT_TRUE(first && second && last);
    // Joined in both directions by hand, as each conversion gives a list of its own.
    first->Suivant = second;
    second->Precedent = first;

    CDbTissusObject* const fabric = f.marker.fabric(1);
    CDbLayerTissuObject* const layer = f.marker.layer(1, 1);
    fabric->Set_Largeur_Layer_Tissu(1, 150.0);
    // Starts at a value other than 0, so the check shows that the call reported success itself.
    short error = -1;
    Mettre_Liste_GrPolys_Dans_Layer_Tissu(fabric, 1, first, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(layer->Groupes_Places, first);
    EXPECT_EQ(layer->Nb_Pieces_A_Placer, 2);
    // The right edge of the furthest piece: 30 + 20. The gap between the squares counts as used
    // length.
    EXPECT_NEAR(layer->Longueur_Occupee, 50.0, 1e-3);
    // The width is the pieces' top edge even below the fabric's width before.
    EXPECT_NEAR(fabric->Get_Largeur_Layer_Tissu(1), 20.0, 1e-3);
    // The sum of the squares' own areas, 100 + 400, without the gap.
    EXPECT_NEAR(layer->Aire_Placee, 500.0, 1e-6);

    // A later chain goes after the last group and counts on.
    Mettre_Liste_GrPolys_Dans_Layer_Tissu(fabric, 1, last, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(second->Suivant, last);
    EXPECT_EQ(last->Precedent, second);
    EXPECT_EQ(layer->Nb_Pieces_A_Placer, 3);
    // Now 60 + 5. The width stays at 20, as the third square is only 5 high, and the area grows by
    // 25 to 525.
    EXPECT_NEAR(layer->Longueur_Occupee, 65.0, 1e-3);
    EXPECT_NEAR(fabric->Get_Largeur_Layer_Tissu(1), 20.0, 1e-3);
    EXPECT_NEAR(layer->Aire_Placee, 525.0, 1e-6);
}

TEST(PieceConversionTest, PieceTooSmallForALabelKeepsItsLabelCentreOnTheCentre)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const piece = f.plainPiece();
    Piece::startEdition(piece)->addContour(rectangle(1, 2, 0.5, 0.25));
    CDbPolygone* made = nullptr;
    Convertir_Piece_KIV_En_Polygone_Marker(piece->wrappedGroup(), &made);
    // The caller owns the polygon it gets from this conversion.
    std::unique_ptr<CDbPolygone> const polygon(made);
    ASSERT_TRUE(polygon != nullptr);
    EXPECT_NEAR(polygon->Aire, 0.125, 1e-12);
    // Half the sides added to the corner: 1 + 0.25 and 2 + 0.125. The area is 0.5 x 0.25.
    EXPECT_DOUBLE_EQ(polygon->Centre.x, 1.25);
    EXPECT_DOUBLE_EQ(polygon->Centre.y, 2.125);
    // These two fields repeat the centre as floats. Both values have an exact binary form, so they
    // can be compared without a tolerance.
    EXPECT_EQ(polygon->Centre.Direction_Notch_X, 1.25f);
    EXPECT_EQ(polygon->Centre.Direction_Notch_Y, 2.125f);
}

TEST(PieceConversionTest, FailedConversionThrowsAndFreesWhatItMade)
{
    ImportFixture f;
    boost::shared_ptr<Piece> const empty = f.plainPiece();
    CDbPolygone* made = nullptr;
    // The direct conversion throws on an empty piece, where the group conversion tested above
    // quietly gives a null list.
    EXPECT_EQ(KivTest::thrownText<AssertionError>(
                  [&] { Convertir_Piece_KIV_En_Polygone_Marker(empty->wrappedGroup(), &made); }),
              invalidOperationText().toStdString());
    EXPECT_EQ(made, nullptr);
}

// A document without layers gets the smallest marker that holds a piece; every later
// piece's group goes after the last one, and a piece that cannot become a polygon
// places nothing.
TEST(PieceConversionTest, AddedPiecesGoOnTheOneLayerOfTheMarkerMadeForThem)
{
    boost::shared_ptr<Document> const document = Document::create(true);
    CDbMarkerDrawing* const drawing = document->drawing().get();
    ASSERT_EQ(drawing->Get_Nb_Layers(), 0);
    // The outline is finished and its editor gone before the piece is returned, so addPiece gets a
    // complete piece.
    auto square = [&](double x) {
        boost::shared_ptr<Piece> const piece = document->createPiece(QStringLiteral("Front"));
        Piece::startEdition(piece)->addContour(rectangle(x, 0, 10, 10));
        return piece;
    };
    int const before = drawing->Compteur_Modifications;
    document->addPiece(square(0.0));
    ASSERT_EQ(drawing->Get_Nb_Layers(), 1);
    EXPECT_EQ(drawing->Layers.front()->Nom, QStringLiteral("Layer #1"));
    ASSERT_EQ(drawing->Get_Nb_Tissus(), 1);
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    ASSERT_EQ(fabric, drawing->Avoir_Tissu(0));
    EXPECT_EQ(fabric->Get_Nom(), QStringLiteral("Fabric"));
    // Layers count from 1 here, while Avoir_Tissu counts fabrics from 0.
    CDbGrPolysObject* const first = fabric->Premier_GrPolys_Layer(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Suivant, nullptr);
    // The first piece, for which the marker is made as well, raises the counter by two; the later
    // square adds one, giving before + 3.
    EXPECT_EQ(drawing->Compteur_Modifications, before + 2);

    // A piece without an outline leaves both the chain and the counter untouched.
    document->addPiece(document->createPiece(QStringLiteral("Empty")));
    EXPECT_EQ(first->Suivant, nullptr);
    EXPECT_EQ(drawing->Compteur_Modifications, before + 2);

    document->addPiece(square(20.0));
    ASSERT_NE(first->Suivant, nullptr);
    EXPECT_EQ(first->Suivant->Suivant, nullptr);
    EXPECT_EQ(first->Suivant->Precedent, first);
    EXPECT_EQ(drawing->Get_Nb_Layers(), 1);
    EXPECT_EQ(drawing->Compteur_Modifications, before + 3);
}
