// A graded pattern piece turned into the contour, internal, link and text lists of one
// size: graded positions, the irregular form of a regular grading, the copy of a
// marker point back into a pattern point, the closed contour, and the whole
// conversion with its texts and sewing lines.

#include "Laybook/marker/pieces/Conversion.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;

namespace {

struct Vecteur_Supprime
{
    void operator()(t_Point_KIV* point) const { Detruire_Vecteur_Objet(&point); }
};
using PointPtr = std::unique_ptr<t_Point_KIV, Vecteur_Supprime>;

PointPtr pointAt(double x, double y)
{
    PointPtr point(Nouveau_Vecteur_Objet());
    *point = t_Point2D(x, y);
    return point;
}

// The graded x of a point for a size of a nest (or of no nest).
double gradedX(t_Point_KIV* point, t_Gradation const* nest, short size)
{
    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, count = 0;
    Obtient_Nb_Tailles(nest, size, &k1, &k2, &k4, &k5, &count);
    CDbMarkPointObject out;
    Convert_Vecteur_KIV_A_Vecteur_Mk(point, &out, count, size, k1, k2, k4, k5);
    return out.x;
}

// The row point: (10, 0) with e2 = (-1, 0), e3 = (0.5, 0), e4 = (2, 0).
PointPtr rowPoint()
{
    PointPtr point = pointAt(10.0, 0.0);
    point->Gradation.Evolutions[1] = t_Point2D(-1.0, 0.0);
    point->Gradation.Evolutions[2] = t_Point2D(0.5, 0.0);
    point->Gradation.Evolutions[3] = t_Point2D(2.0, 0.0);
    return point;
}

std::vector<double> offsetsX(t_Point_KIV const& point)
{
    std::vector<double> xs;
    if (point.Gradation_Irreguliere != nullptr) {
        for (t_Point2D const& offset : point.Gradation_Irreguliere->Decalages)
            xs.push_back(offset.x);
    }
    return xs;
}

} // namespace

TEST(PieceConversion, APointIsGradedRegularlyOrByItsOffsets)
{
    PointPtr point = rowPoint();
    t_Gradation const nest = nestOfBreaks({2, 3, 4}, 2);
    EXPECT_DOUBLE_EQ(gradedX(point.get(), &nest, 1), 9.5);
    EXPECT_DOUBLE_EQ(gradedX(point.get(), &nest, 2), 10.5);
    EXPECT_DOUBLE_EQ(gradedX(point.get(), &nest, 3), 12.5);
    // One size, or no nest at all: the base position, without the medium evolution.
    t_Gradation const single = nestOfBreaks({3}, 1);
    EXPECT_DOUBLE_EQ(gradedX(point.get(), &single, 1), 10.0);
    EXPECT_DOUBLE_EQ(gradedX(point.get(), nullptr, 1), 10.0);

    // The irregular form gives every size the same position.
    Transforme_En_Irregulier(&nest, point.get());
    EXPECT_EQ(offsetsX(*point), (std::vector<double>{-0.5, 0.5, 2.5}));
    for (short size = 1; size <= 3; ++size)
        EXPECT_DOUBLE_EQ(gradedX(point.get(), &nest, size), (std::vector<double>{9.5, 10.5, 12.5})[size - 1]);
    // A point that has offsets keeps them.
    Transforme_En_Irregulier(&single, point.get());
    EXPECT_EQ(offsetsX(*point), (std::vector<double>{-0.5, 0.5, 2.5}));

    // A size outside the offsets is refused, below 1 as well as past the last.
    t_Gradation const four = nestOfBreaks({2, 3, 4, 5}, 2);
    for (short size : {short(4), short(0)})
        KivTest::expectThrow<FatalError>([&] { gradedX(point.get(), &four, size); }, "Invalid index.");
}

TEST(PieceConversion, TheIrregularFormFollowsTheBreaksOfTheNest)
{
    struct Row
    {
        std::vector<short> breaks;
        short base;
        std::vector<double> offsets;
    };
    // A break of 3 is a step of zero; without base every size sits at the medium.
    for (Row const& row : {Row{{2, 3, 3}, 2, {-0.5, 0.5, 0.5}}, Row{{1, 2, 3, 4, 5}, 3, {-0.5, -0.5, 0.5, 2.5, 2.5}},
                           Row{{2, 3, 4}, 0, {0.5, 0.5, 0.5}}}) {
        t_Gradation nest;
        for (short cassure : row.breaks)
            nest.Ajoute_Grandeur_Info(t_Grandeur_Info(1, cassure, QString(), true));
        nest.Index_Grandeur_Base = row.base;
        PointPtr point = rowPoint();
        Transforme_En_Irregulier(&nest, point.get());
        EXPECT_EQ(offsetsX(*point), row.offsets);
        // Where the regular formula applies, the two forms agree.
        if (row.base != 0) {
            PointPtr regular = rowPoint();
            for (short size = 1; size <= nest.Nid_Nb_Grandeurs(); ++size)
                EXPECT_DOUBLE_EQ(gradedX(point.get(), &nest, size), gradedX(regular.get(), &nest, size)) << size;
        }
    }

    PointPtr none = rowPoint();
    Transforme_En_Irregulier(nullptr, none.get());
    EXPECT_EQ(offsetsX(*none), (std::vector<double>{0.0}));

    // A break of 0 or a base past the sizes is refused, and the point stays regular.
    t_Gradation broken = nestOfBreaks({2, 3, 4}, 2);
    broken.Set_Cassure(t_0_Based(0), 0);
    t_Gradation beyond = nestOfBreaks({2, 3}, 3);
    for (t_Gradation const* nest : {&broken, &beyond}) {
        PointPtr point = rowPoint();
        KivTest::expectThrow<FatalError>([&] { Transforme_En_Irregulier(nest, point.get()); }, "Invalid index.");
        EXPECT_EQ(point->Gradation_Irreguliere, nullptr);
    }
    KivTest::expectThrow<AssertionError>([] { Transforme_En_Irregulier(nullptr, nullptr); }, "Invalid Operation");
}

TEST(PieceConversion, CharacteristicsAndPunchesCrossInBothDirections)
{
    PointPtr pattern = pointAt(3.0, 4.0);
    pattern->Type_Vecteur = 2;
    pattern->Caracteristique = 5;
    pattern->Punch = new t_Punch_Carac();
    pattern->Valeur_Notch = 1.5f;
    pattern->Monte_Descend = true;
    CDbMarkPointObject marker;
    CDbID const id = marker.Get_Num_ID();
    Convert_Vecteur_KIV_A_Vecteur_Mk(pattern.get(), &marker, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(marker.x, 3.0);
    EXPECT_EQ(marker.Type_Vecteur, 2);
    EXPECT_EQ(marker.Caracteristique, 5);
    EXPECT_EQ(marker.Valeur_Notch, 1.5f);
    EXPECT_TRUE(marker.Monte_Descend);
    EXPECT_EQ(marker.Get_Num_ID(), id);
    ASSERT_NE(marker.Punch, nullptr);
    EXPECT_NE(marker.Punch, pattern->Punch);
    t_Punch_Carac* const markerPunch = marker.Punch;

    // Back: the pattern point's own record is freed (the leak checker watches), its
    // grading becomes none.
    PointPtr back = pointAt(0.0, 0.0);
    back->Punch = new t_Punch_Carac();
    back->Gradation.Evolutions[4] = t_Point2D(1.0, 1.0);
    makeIrregular(*back, {{1.0, 0.0}});
    marker.x = 7.0;
    KIV_Copie_Infos_Vecteur_Mk(marker, back.get());
    EXPECT_EQ(back->x, 7.0);
    EXPECT_EQ(back->Caracteristique, 5);
    ASSERT_NE(back->Punch, nullptr);
    EXPECT_NE(back->Punch, markerPunch);
    EXPECT_EQ(back->Gradation.Evolutions[4], t_Point2D(0.0, 0.0));
    EXPECT_EQ(back->Gradation_Irreguliere, nullptr);

    // A pattern point without punch leaves the marker point's reference alone.
    PointPtr plain = pointAt(1.0, 1.0);
    Convert_Vecteur_KIV_A_Vecteur_Mk(plain.get(), &marker, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(marker.Punch, markerPunch);
    delete markerPunch;
    KivTest::expectThrow<AssertionError>([&] { KIV_Copie_Infos_Vecteur_Mk(marker, nullptr); }, "Invalid Operation");
}

namespace {

// The lists of one conversion, freed with the object.
struct Lists
{
    Lists() = default;
    Lists(Lists const&) = delete;
    Lists& operator=(Lists const&) = delete;
    ~Lists()
    {
        Detruire_Liste_De_Vecteurs(&contour);
        Detruire_Liste_De_Vecteurs(&internal);
        delete links;
        CDbTextObject::Detruire_Liste_De_Textes(&texts);
    }

    void convert(Groupe_Objet const& group, t_Gradation const* nest, short size, bool withInfo)
    {
        short err = -1;
        Get_Listes_Convrties_Piece_Grandeur(group, nest, size, withInfo, &err, &contour, &internal, &links, &texts);
        EXPECT_EQ(err, 0);
    }

    std::vector<CDbTextObject*> textObjects() const
    {
        std::vector<CDbTextObject*> all;
        for (t_Elem<void*>* e = texts->Get_Premier_Elem(); e != nullptr; e = e->Suivant)
            all.push_back(static_cast<CDbTextObject*>(e->Valeur));
        return all;
    }

    CDbVecteursObjectTable* contour = nullptr;
    CDbVecteursObjectTable* internal = nullptr;
    CDbLiensObjectTable* links = nullptr;
    t_NIntListe_Indicee<void*>* texts = nullptr;
};

void expectSamePoints(CDbVecteursObjectTable const& a, CDbVecteursObjectTable const& b)
{
    ASSERT_EQ(a.Get_Nb_Points(), b.Get_Nb_Points());
    for (short i = 0; i < a.Get_Nb_Points(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].x, b[i].x) << i;
        EXPECT_DOUBLE_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].Caracteristique, b[i].Caracteristique) << i;
    }
}

std::vector<short> ends(CDbLiensObjectTable const& links)
{
    std::vector<short> all;
    for (CDbLienObject const& link : links.getLienObjectTable()) {
        all.push_back(short(link.V1_Sur_Contour ? 100 + link.Index_V1 : link.Index_V1));
        all.push_back(short(link.V2_Sur_Contour ? 100 + link.Index_V2 : link.Index_V2));
    }
    return all;
}

// A square piece with a free point, a point inside its outline, links of every kind,
// a straight and a curved sewing line and two texts.
class GradedPiece
{
public:
    GradedPiece()
    {
        LaybookTest::PatternFixture& pattern = fixture.pattern();
        outline = pattern.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        corners[0] = outline->Premier_Vecteur;
        for (int i = 1; i < 4; ++i)
            corners[i] = corners[i - 1]->Vecteur_Suivant;
        corners[1]->Gradation.Evolutions[3] = t_Point2D(1.0, 0.0);
        free = pattern.freePoint(5, 5);
        free->Caracteristique = 2;
        inside = fixture.internalPoint(outline, 2, 2);
        straight = fixture.link(corners[0], corners[2]);
        contourLink = fixture.link(corners[0], corners[1]);
        contourLink->Type = 10;
        internalLine = fixture.link(free, corners[1]);
        internalLine->Type = 20;
        toSeamPoint = fixture.link(free, inside);
        t_Point2D const control(3.0, 0.0);
        curved = fixture.link(corners[0], free, &control);

        // Sewing lines run between internal points of the outline.
        sewingLine(t_Point2D(1, 1), t_Point2D(9, 1), nullptr)->V1->Caracteristique = 5;
        t_Point2D const bend(5, 8);
        sewingLine(t_Point2D(2, 6), t_Point2D(8, 6), &bend);

        fixture.text()->setContent(QStringLiteral("Info"));
        t_Texte_KIV* second = fixture.text();
        second->setContent(QStringLiteral("Front\nSize\n"));
        second->setCenter(t_Point2D(4, 4));
        second->setAngle(30.0);
    }

    Groupe_Objet const& group() const { return *fixture.group(); }

    Lien_Objet* sewingLine(t_Point2D const& a, t_Point2D const& b, t_Point2D const* control)
    {
        t_Couture* seam = fixture.seam(outline, false);
        auto* segment = new Lien_Objet();
        seam->Segment_Interne = segment;
        segment->V1 = fixture.internalPoint(outline, a.x, a.y);
        segment->V2 = fixture.internalPoint(outline, b.x, b.y);
        if (control != nullptr) {
            segment->Courbe = new Courbe_Objet(segment->V1, *control, segment->V2);
            Calcule_Courbe(segment->Courbe);
        }
        return segment;
    }

    // The copies of seams are made by the standard creator.
    SeamTest::ScopedCreator creator{&g_Createur_Coutures_Std};
    LaybookTest::StructureFixture fixture;
    Gabarit_Objet* outline;
    t_Point_KIV* corners[4];
    t_Point_KIV* free;
    t_Point_KIV* inside;
    Lien_Objet* straight;
    Lien_Objet* contourLink;
    Lien_Objet* internalLine;
    Lien_Objet* toSeamPoint;
    Lien_Objet* curved;
};

} // namespace

TEST(PieceConversion, APieceGivesTheFourListsOfASize)
{
    GradedPiece piece;
    t_Gradation const nest = nestOfBreaks({3, 4}, 1);
    Lists lists;
    lists.convert(piece.group(), &nest, 2, true);

    // The closed contour: four corners and the first again; corner 2 graded for size 2.
    ASSERT_EQ(lists.contour->Get_Nb_Points(), 5);
    EXPECT_DOUBLE_EQ((*lists.contour)[1].x, 11.0);
    EXPECT_DOUBLE_EQ((*lists.contour)[4].x, (*lists.contour)[0].x);
    EXPECT_DOUBLE_EQ((*lists.contour)[4].y, (*lists.contour)[0].y);

    // The free point, the freed point inside the outline, eight curve points, then the
    // two ends of the straight sewing line and the ten points of the curved one.
    CDbVecteursObjectTable const& internal = *lists.internal;
    ASSERT_EQ(internal.Get_Nb_Points(), 2 + 8 + 2 + 10);
    EXPECT_EQ(internal[0].Caracteristique, 2);
    EXPECT_DOUBLE_EQ(internal[1].x, 2.0);
    EXPECT_EQ(internal[2].Caracteristique, 0);
    EXPECT_DOUBLE_EQ(internal[10].x, 1.0);
    EXPECT_EQ(internal[10].Type_Vecteur, 1);
    EXPECT_EQ(internal[10].Caracteristique, 5);

    // Straight, internal line, the link to the freed point, nine curve pieces (the
    // contour-dart link gives none), then the sewing lines.
    CDbLiensObjectTable const& links = *lists.links;
    ASSERT_EQ(links.Get_Nb_Liens(), 3 + 9 + 1 + 9);
    std::vector<short> const all = ends(links);
    EXPECT_EQ(std::vector<short>(all.begin(), all.begin() + 6), (std::vector<short>{101, 103, 1, 102, 1, 2}));
    // The curve from contour point 1 to free point 1 through internal points 3 to 10.
    EXPECT_EQ(std::vector<short>(all.begin() + 6, all.begin() + 10), (std::vector<short>{101, 3, 3, 4}));
    EXPECT_EQ(std::vector<short>(all.begin() + 22, all.begin() + 24), (std::vector<short>{10, 1}));
    // The sewing lines end on the moved seam points.
    EXPECT_EQ(std::vector<short>(all.begin() + 24, all.begin() + 28), (std::vector<short>{11, 12, 13, 15}));
    for (short i = 0; i < links.Get_Nb_Liens(); ++i) {
        CDbLienObject const& link = links[i];
        EXPECT_EQ(link.Sorte, i < 12 ? 0 : 1) << i;
        if (i >= 12) {
            EXPECT_EQ(link.Trait_Info.Lien_KIV, nullptr) << i;
        }
    }
    // Line descriptions name the links of the group given, which outlive the conversion.
    EXPECT_EQ(links[0].Trait_Info.Lien_KIV, piece.straight);
    EXPECT_EQ(links[0].Trait_Info.Rang_Segment, 0);
    EXPECT_EQ(links[3].Trait_Info.Lien_KIV, piece.curved);
    EXPECT_EQ(links[11].Trait_Info.Rang_Segment, 9);

    std::vector<CDbTextObject*> const texts = lists.textObjects();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Lignes, QStringList{QStringLiteral("Info")});
    EXPECT_EQ(texts[1]->Lignes, (QStringList{QStringLiteral("Front"), QStringLiteral("Size"), QString()}));
    EXPECT_DOUBLE_EQ(texts[1]->Centre.x, 4.0);
    EXPECT_DOUBLE_EQ(texts[1]->Origine_Chemin.y, 4.0);
    EXPECT_EQ(texts[1]->Angle, 30.0);
    EXPECT_GE(texts[1]->Hauteur_Bloc, 0.0);
}

TEST(PieceConversion, ConvertingTwiceGivesEqualListsAndLeavesTheGroupAsItWas)
{
    GradedPiece piece;
    t_Gradation const nest = nestOfBreaks({3, 4}, 1);
    Lists first;
    first.convert(piece.group(), &nest, 2, false);
    Lists second;
    second.convert(piece.group(), &nest, 2, false);
    expectSamePoints(*first.contour, *second.contour);
    expectSamePoints(*first.internal, *second.internal);
    EXPECT_EQ(ends(*first.links), ends(*second.links));
    // Without the information text only the second text is there.
    ASSERT_EQ(first.textObjects().size(), 1u);
    EXPECT_EQ(first.textObjects()[0]->Lignes, second.textObjects()[0]->Lignes);

    Groupe_Objet const& group = piece.group();
    EXPECT_EQ(group.Premier_Vecteur, piece.free);
    EXPECT_EQ(piece.free->Vecteur_Suivant, nullptr);
    EXPECT_EQ(piece.toSeamPoint->V2, piece.inside);
    EXPECT_EQ(piece.curved->Lien_Suivant, nullptr);
    EXPECT_EQ(piece.free->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(piece.corners[0]->Gradation_Irreguliere, nullptr);
}

TEST(PieceConversion, WithoutNestEveryPointIsAtItsBasePosition)
{
    GradedPiece piece;
    Lists lists;
    lists.convert(piece.group(), nullptr, 1, true);
    EXPECT_DOUBLE_EQ((*lists.contour)[1].x, 10.0);
    // The curve points lie on the curve itself: (1-t)^2 P0 + 2t(1-t) C + t^2 P9.
    double const t = 1.0 / 9.0;
    EXPECT_NEAR((*lists.internal)[2].x, 2 * t * (1 - t) * 3.0 + t * t * 5.0, 1e-9);
    EXPECT_NEAR((*lists.internal)[2].y, t * t * 5.0, 1e-9);
}

TEST(PieceConversion, SeamLinkEndsMoveOnceThoughTheirNewIndexMatchesALaterSeamPoint)
{
    SeamTest::ScopedCreator creator(&g_Createur_Coutures_Std);
    LaybookTest::StructureFixture fixture;
    Gabarit_Objet* outline = fixture.pattern().outline({{0, 0}, {4, 0}, {4, 4}});
    fixture.pattern().freePoint(1, 1);
    t_Couture* seam = fixture.seam(outline, false);
    seam->Segment_Interne = new Lien_Objet();
    seam->Segment_Interne->V1 = fixture.internalPoint(outline, 0.5, 0.5);
    seam->Segment_Interne->V2 = fixture.internalPoint(outline, 3.5, 0.5);
    Lists lists;
    lists.convert(*fixture.group(), nullptr, 1, false);
    // Seam point 1 becomes internal point 2, seam point 2 internal point 3.
    EXPECT_EQ(ends(*lists.links), (std::vector<short>{2, 3}));
    EXPECT_EQ(lists.internal->Get_Nb_Points(), 3);
    EXPECT_EQ(lists.texts->Get_Nb_Elements(), 0);
}

TEST(PieceConversion, AFailedConversionLeavesTheOutputsAndTheGroupAlone)
{
    CDbVecteursObjectTable* const kept = reinterpret_cast<CDbVecteursObjectTable*>(0x10);
    CDbVecteursObjectTable* contour = kept;
    CDbVecteursObjectTable* internal = kept;
    CDbLiensObjectTable* links = nullptr;
    t_NIntListe_Indicee<void*>* texts = nullptr;
    short err = -1;

    // No outline: refused before anything is built.
    LaybookTest::StructureFixture bare;
    bare.pattern().freePoint(1, 1);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Get_Listes_Convrties_Piece_Grandeur(*bare.group(), nullptr, 1, true, &err, &contour, &internal, &links,
                                                &texts);
        },
        "Invalid Operation");
    EXPECT_EQ(contour, kept);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Get_Listes_Convrties_Piece_Grandeur(*bare.group(), nullptr, 1, true, &err, &contour, nullptr, &links,
                                                &texts);
        },
        "Invalid Operation");

    // A free point whose offsets stop short of the size: the conversion raises once
    // the contour is built, and what was built so far is freed (the leak checker watches).
    GradedPiece piece;
    makeIrregular(*piece.free, {{0, 0}});
    t_Gradation const nest = nestOfBreaks({3, 4}, 1);
    KivTest::expectThrow<FatalError>(
        [&] {
            Get_Listes_Convrties_Piece_Grandeur(piece.group(), &nest, 2, true, &err, &contour, &internal, &links,
                                                &texts);
        },
        "Invalid index.");
    EXPECT_EQ(contour, kept);
    EXPECT_EQ(internal, kept);
    EXPECT_EQ(links, nullptr);
    EXPECT_EQ(texts, nullptr);
    EXPECT_EQ(piece.free->Vecteur_Suivant, nullptr);

    // A size the irregular offsets do not hold.
    makeIrregular(*piece.corners[0], {{0, 0}});
    KivTest::expectThrow<FatalError>([&] { Contour_Piece_Grandeur_Du_Gabarit(piece.outline, &nest, 2, &err); },
                                     "Invalid index.");
    KivTest::expectThrow<AssertionError>([&] { Contour_Piece_Grandeur_Du_Gabarit(nullptr, &nest, 1, &err); },
                                         "Invalid Operation");
}

namespace {

// A contour as text, every coordinate to the last bit, or what was thrown.
template <class Build>
std::string contourOutcome(Build&& build)
{
    CDbVecteursObjectTable* contour = nullptr;
    short err = -1;
    std::string const thrown = KivTest::thrownText<FatalError>([&] { contour = build(&err); });
    if (contour == nullptr)
        return thrown + " code " + std::to_string(err);
    std::string text = "code " + std::to_string(err) + ":";
    for (short i = 0; i < contour->Get_Nb_Points(); ++i)
        text += " " + QString::number((*contour)[i].x, 'g', 17).toStdString() + ","
            + QString::number((*contour)[i].y, 'g', 17).toStdString();
    Detruire_Liste_De_Vecteurs(&contour);
    return text;
}

} // namespace

// A loop over the sizes takes the counts of all of them from one walk of the nest:
// asked in any order, each size's contour is the one its own walk gives, to the bit,
// and a size refused is refused alike, wherever the base stands.
TEST(PieceConversion, ContoursOfManySizesAreThoseOfEachSize)
{
    GradedPiece piece;
    // Every corner steps its own way in every break.
    for (int i = 0; i < 4; ++i) {
        for (int cassure = 0; cassure < 5; ++cassure)
            piece.corners[i]->Gradation.Evolutions[cassure] = t_Point2D(0.1 * (i + 1) * (cassure + 1), 0.01 * cassure);
    }
    struct Row
    {
        char const* name;
        t_Gradation nest;
    };
    Row const rows[] = {
        {"breaks spread, base in the middle", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4)},
        {"breaks of the other side count back", nestOfBreaks({4, 5, 3, 1, 2, 1}, 3)},
        {"one size", nestOfBreaks({3}, 1)},
        {"base just past the last size", nestOfBreaks({1, 2, 4}, 4)},
        {"base two past the last size", nestOfBreaks({1, 2, 4}, 5)},
        {"base below the first size", nestOfBreaks({1, 2, 4}, -1)},
        {"no base", nestOfBreaks({1, 3, 5}, 0)},
        {"no sizes", nestOfBreaks({}, 1)},
    };
    auto check = [&](t_Gradation const* nest) {
        short const n = nest != nullptr ? nest->Nid_Nb_Grandeurs() : short(1);
        t_Tailles_Du_Nid sizes(nest);
        std::vector<short> order;
        for (short size = n; size >= 1; --size)
            order.push_back(size);
        for (short size : {short(-1), short(0), short(n + 1), short(n + 2)})
            order.push_back(size);
        for (short size = 1; size <= n; ++size)
            order.push_back(size);
        for (short size : order) {
            SCOPED_TRACE(size);
            EXPECT_EQ(contourOutcome([&](short* err) {
                          return Contour_Piece_Grandeur_Du_Gabarit(piece.outline, sizes, size, err);
                      }),
                      contourOutcome([&](short* err) {
                          return Contour_Piece_Grandeur_Du_Gabarit(piece.outline, nest, size, err);
                      }));
        }
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        check(&row.nest);
    }
    SCOPED_TRACE("no nest");
    check(nullptr);

    t_Tailles_Du_Nid sizes(nullptr);
    short err = -1;
    KivTest::expectThrow<AssertionError>([&] { Contour_Piece_Grandeur_Du_Gabarit(nullptr, sizes, 1, &err); },
                                         "Invalid Operation");
}
