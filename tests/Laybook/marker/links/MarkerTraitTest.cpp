// Drawing a piece's links: which links are shown, the order stretches are chained in,
// the line-pattern tree walk that sets where each link's pattern starts, and the
// screen and sink forms of the drawing.

#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/links/MarkerTrait.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using namespace LinkTest;

namespace {

CDbMarkPointObject at(double x, double y)
{
    CDbMarkPointObject point;
    point.x = x;
    point.y = y;
    return point;
}

// No pattern link is attached, so the ordering rows that use this are judged by the coordinates of
// the ends alone.
LinkToDraw stretch(double ax, double ay, double bx, double by)
{
    return LinkToDraw(nullptr, at(ax, ay), at(bx, by));
}

QString pointText(t_Point2D const& p)
{
    // QString::arg prints a double with six significant digits in the shorter of fixed and
    // exponent form. That is why 0.00005 is expected as 5e-05 while 0.0001 stays 0.0001.
    return QStringLiteral("%1,%2").arg(p.x).arg(p.y);
}

QString stretchText(LinkToDraw const& s)
{
    // The sign points from start to end, so a reversed stretch gives a different text: 0,0>1,0
    // becomes 1,0>0,0.
    return pointText(s.Depart) + QLatin1Char('>') + pointText(s.Arrivee);
}

// Chains separated by " | ", stretches by blanks.
QString chainsText(std::vector<std::list<LinkToDraw>> const& chains)
{
    QStringList parts;
    for (auto const& chain : chains) {
        QStringList stretches;
        for (LinkToDraw const& s : chain)
            stretches << stretchText(s);
        parts << stretches.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

// Same form as chainsText but with no chain marks, so an expected chain text can be compared with
// the flat vector once its separators are turned into blanks.
QString vectorText(std::vector<LinkToDraw> const& stretches)
{
    QStringList parts;
    for (LinkToDraw const& s : stretches)
        parts << stretchText(s);
    return parts.join(QLatin1Char(' '));
}

// Records every straight stroke a line style ends in.
class RecordingSink : public t_Trait_Params
{
public:
    // The preference reported by the sink selects which set of line type flags applies: a display
    // sink follows the shared display options, a plot sink the marker's plot options.
    explicit RecordingSink(e_Type_Preference preference = e_Preference_Affichage) : preference(preference) {}
    e_Type_Preference Get_Preference_Output() const override { return preference; }
    void Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to) override
    {
        // Coordinates are noted as they arrive, with any scale already applied: at scale 2 the
        // edge from 0,0 to 1,0 is recorded as 0,0>2,0.
        strokes << pointText(from) + QLatin1Char('>') + pointText(to);
    }

    e_Type_Preference preference;
    QStringList strokes;
};

// Pattern links with a line style, owned by the test.
struct PatternLinks
{
    Lien_Objet* make(e_Type_Trait type, std::int32_t direction = 0)
    {
        // Held through unique_ptr so that the raw pointers given out stay valid when the vector
        // grows. The marker links and tree nodes built on them must not be used after this object
        // has gone.
        links.push_back(std::make_unique<Lien_Objet>());
        Lien_Objet* l = links.back().get();
        l->Trait->Type = type;
        l->Trait->Reel_1 = 0.25;
        l->Trait->Reel_3 = 0.25;
        l->Trait->Sens = direction;
        return l;
    }
    std::vector<std::unique_ptr<Lien_Objet>> links;
};

CDbLienObject styled(short from, short to, Lien_Objet* pattern, short rank = 0, std::int32_t kind = 0)
{
    // Both ends are 1-based indexes of internal points, so the contour table can stay empty in the
    // tests that use this. The pattern pointer is set directly and is not owned by the marker
    // link.
    CDbLienObject l = inner(from, to);
    l.Trait_Info.Lien_KIV = pattern;
    l.Trait_Info.Rang_Segment = rank;
    l.Sorte = kind;
    return l;
}

// Trees of pattern-link nodes hung by hand; the nodes go with the test.
struct Trees
{
    // Without a trunk the node is a root. With one it becomes a branch that receives the distance
    // and direction its trunk hands on, so a trunk has to be made before its branches.
    t_Trait_Arbre* node(Lien_Objet* link, t_Trait_Arbre* trunk = nullptr)
    {
        nodes.push_back(std::make_unique<t_Trait_Arbre>(link));
        if (trunk != nullptr)
            nodes.back()->Set_Trait_Tronc(trunk);
        return nodes.back().get();
    }
    std::vector<std::unique_ptr<t_Trait_Arbre>> nodes;
};

QString stateOf(CDbLienObject const& l)
{
    // Distance first, then direction: "7 (0,1)" means the line pattern starts 7 along and the
    // piece before it ran up the y axis.
    return QStringLiteral("%1 (%2)").arg(l.Trait_Info.Distance).arg(pointText(l.Trait_Info.Direction));
}

} // namespace

TEST(LinkOrdering, ChainsStretchesIntoPolylines)
{
    // The chains text serves two checks, the returned chains and the rewritten vector. An empty
    // text means no chain at all.
    struct Row
    {
        char const* what;
        std::vector<LinkToDraw> given;
        char const* chains;
    };
    // A (0,0), B (1,0), C (2,0), D (3,0).
    const Row rows[] = {
        {"nothing", {}, ""},
        {"one stretch", {stretch(0, 0, 1, 0)}, "0,0>1,0"},
        {"A>B, C>B: the second reversed behind", {stretch(0, 0, 1, 0), stretch(2, 0, 1, 0)}, "0,0>1,0 1,0>2,0"},
        {"B>C, A>B: the second in front", {stretch(1, 0, 2, 0), stretch(0, 0, 1, 0)}, "0,0>1,0 1,0>2,0"},
        {"B>A, A>C... start meets start: reversed in front",
         {stretch(1, 0, 0, 0), stretch(1, 0, 2, 0)},
         "2,0>1,0 1,0>0,0"},
        {"A>B, C>D, B>C: joined by last end meeting first start",
         {stretch(0, 0, 1, 0), stretch(2, 0, 3, 0), stretch(1, 0, 2, 0)},
         "0,0>1,0 1,0>2,0 2,0>3,0"},
        {"B>A, C>D, C>B: joined first start to first start",
         {stretch(1, 0, 0, 0), stretch(2, 0, 3, 0), stretch(2, 0, 1, 0)},
         "0,0>1,0 1,0>2,0 2,0>3,0"},
        {"C>D, A>B, B>C: joined first start to last end",
         {stretch(2, 0, 3, 0), stretch(0, 0, 1, 0), stretch(1, 0, 2, 0)},
         "0,0>1,0 1,0>2,0 2,0>3,0"},
        {"A>B, D>C, B>C: joined last end to last end",
         {stretch(0, 0, 1, 0), stretch(3, 0, 2, 0), stretch(1, 0, 2, 0)},
         "3,0>2,0 2,0>1,0 1,0>0,0"},
        {"a stretch meeting none keeps its own chain, chains in start order",
         {stretch(0, 0, 1, 0), stretch(5, 5, 6, 6), stretch(1, 0, 2, 0)},
         "0,0>1,0 1,0>2,0 | 5,5>6,6"},
        {"a closed loop is one chain",
         {stretch(0, 0, 1, 0), stretch(1, 0, 1, 1), stretch(1, 1, 0, 0)},
         "1,1>0,0 0,0>1,0 1,0>1,1"},
        // Ends meet within 0.0001 on each axis, measured from 0 where the difference is exact.
        {"ends 0.00005 apart meet", {stretch(1, 0, 0, 0), stretch(0.00005, 0.00005, 0, 1)}, "1,0>0,0 5e-05,5e-05>0,1"},
        {"ends 0.0001 apart do not",
         {stretch(1, 0, 0, 0), stretch(0.0001, 0.0001, 0, 1)},
         "1,0>0,0 | 0.0001,0.0001>0,1"},
    };
    for (auto const& row : rows) {
        // Worked on as a copy, because reOrderLinks rewrites the vector it is given and the rows
        // are const.
        std::vector<LinkToDraw> stretches = row.given;
        auto const chains = reOrderLinks(stretches);
        // In the closed loop the third stretch fits both ends of the chain, its end meeting the
        // first start and its start meeting the last end. The expected text puts it in front, so
        // the front wins. In the near-miss row the two ends count as meeting but keep their own
        // coordinates; they are not merged into one point.
        EXPECT_EQ(chainsText(chains), QLatin1String(row.chains)) << row.what;
        // The vector holds the same stretches, chain by chain, reversed ones swapped.
        EXPECT_EQ(vectorText(stretches), QString(QLatin1String(row.chains)).replace(QStringLiteral(" | "), " "))
            << row.what;
    }
}

TEST(LinkOrdering, ReversingAChainSwapsEveryStretchAndTheirOrder)
{
    Lien_Objet first;
    Lien_Objet second;
    std::list<LinkToDraw> chain{LinkToDraw(&first, at(0, 0), at(1, 0)), LinkToDraw(&second, at(1, 0), at(2, 0))};
    reversePath(chain);
    EXPECT_EQ(chainsText({chain}), QStringLiteral("2,0>1,0 1,0>0,0"));
    // The pattern link has to travel with its stretch. After the reversal the second link leads;
    // swapping only the coordinates would pass the text check above and still draw the stretches
    // with the wrong styles.
    EXPECT_EQ(chain.front().Lien, &second);
    std::list<LinkToDraw> one{stretch(0, 0, 1, 0)};
    reversePath(one);
    EXPECT_EQ(chainsText({one}), QStringLiteral("1,0>0,0"));
    // An empty chain must come through unchanged.
    std::list<LinkToDraw> none;
    reversePath(none);
    EXPECT_TRUE(none.empty());
}

TEST(DrawnLinks, ShownByTheLineTypeFlagsOfTheSinksPreferences)
{
    CDbMarkerShareGlobales::Reset_Instance();
    // The rows write through the reference returned by Pref_Plot_Options_Marker, so the flags are
    // copied here and put back at the end. The checks in between are EXPECT ones, which let the
    // test run on to that point even when a row fails.
    t_Options_Traits const savedPlot = Pref_Plot_Options_Marker().Traits;
    PatternLinks patterns;
    Lien_Objet* plain = patterns.make(e_Trait_Plein);
    Lien_Objet* dashed = patterns.make(e_Trait_Discontinu);
    Lien_Objet* mixed = patterns.make(e_Trait_Mixte);

    struct Row
    {
        char const* what;
        bool displayPlain;
        bool plotPlain;
        Lien_Objet* pattern;
        // Cast to e_Type_Preference below: 0 is the display, 1 plotting plain lines only, 2
        // plotting by the marker's options, and 3 stands for a value outside these, for which
        // nothing is shown.
        int preference;
        bool shown;
    };
    // The display hides dashed lines, the marker's plot options mixed ones.
    const Row rows[] = {
        {"no pattern link, display", true, true, nullptr, 0, true},
        {"no pattern link, display without plain", false, true, nullptr, 0, false},
        {"plain, display", true, true, plain, 0, true},
        {"dashed, display", true, true, dashed, 0, false},
        {"mixed, display", true, true, mixed, 0, true},
        {"dashed, plot", true, true, dashed, 2, true},
        {"mixed, plot", true, true, mixed, 2, false},
        {"no pattern link, plot without plain", true, false, nullptr, 2, false},
        {"plain, plot plain only", true, true, plain, 1, true},
        {"dashed, plot plain only", true, true, dashed, 1, false},
        {"no pattern link, plot plain only", true, true, nullptr, 1, true},
        {"plain, plot plain only without plain", true, false, plain, 1, false},
        {"any other kind", true, true, nullptr, 3, false},
    };
    for (auto const& row : rows) {
        // Only the flags under test are written. The rows also expect mixed lines on the display
        // and dashed lines on the plot to be shown, which rests on the values those two flags
        // start with.
        t_Options_Traits& display = CDbMarkerShareGlobales::instance()->getDisplayPrint().Traits;
        display.Trait_Plein = row.displayPlain;
        display.Trait_Discontinu = false;
        Pref_Plot_Options_Marker().Traits.Trait_Plein = row.plotPlain;
        Pref_Plot_Options_Marker().Traits.Trait_Mixte = false;
        CDbLienObject link = inner(1, 2);
        // A link with no pattern follows the plain flag: it is hidden as soon as Trait_Plein is
        // off in the options that apply.
        link.Trait_Info.Lien_KIV = row.pattern;
        EXPECT_EQ(Est_Lien_Affiche(link, static_cast<e_Type_Preference>(row.preference)), row.shown) << row.what;
    }
    Pref_Plot_Options_Marker().Traits = savedPlot;
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(DrawnLinks, LookupsOfThePiecesOfAPatternLink)
{
    PatternLinks patterns;
    Lien_Objet* straight = patterns.make(e_Trait_Plein);
    Lien_Objet* curved = patterns.make(e_Trait_Plein);
    Lien_Objet* other = patterns.make(e_Trait_Plein);
    // Having a curve is what makes the first-piece lookup treat this pattern link as split into
    // ranked pieces; the straight one differs from it in nothing else that matters here.
    curved->Courbe = new Courbe_Objet();
    CDbLiensObjectTable links = listOf(
        {styled(1, 2, straight, 3), styled(1, 2, curved, 4), styled(1, 2, curved, 2), styled(1, 2, curved, 0)});
    // The answer is a 1-based position in the list, not a rank: the curved piece of rank 2 stands
    // third. A rank that is not there gives -1.
    EXPECT_EQ(Obtenir_Index_Liste_LienMk_Du_LienKIV(&links, curved, 2), 3);
    EXPECT_EQ(Obtenir_Index_Liste_LienMk_Du_LienKIV(&links, curved, 5), -1);

    struct Row
    {
        Lien_Objet* pattern;
        bool forward;
        short rank;
        short position;
    };
    // The list holds rank 3 of the straight link at position 1, and ranks 4, 2 and 0 of the curved
    // one at positions 2, 3 and 4. Going forward, the curved search starts at rank 1 and so passes
    // over the rank 0 piece and finds rank 2 at position 3. Going backward it meets rank 4 first,
    // at position 2.
    const Row rows[] = {
        {straight, true, 3, 1},    // a straight one tries 0 upwards
        {straight, false, -1, -1}, // and 0 alone backwards
        {curved, true, 2, 3},      // a curved one 1 upwards
        {curved, false, 4, 2},     // and 10 downwards
        {other, true, -1, -1},
    };
    for (auto const& row : rows) {
        // A value no lookup can give here, so the rows that expect -1 prove that a failed search
        // writes the position too.
        short position = 99;
        EXPECT_EQ(Obtenir_Index_Premier_LienMk_Du_LienKIV(&links, row.pattern, row.forward, &position), row.rank);
        EXPECT_EQ(position, row.position);
    }

    // Position 2 is links[1]. The call changes the entry in the table and also returns it, so both
    // are checked.
    CDbLienObject const copy = Modifie_Valeur_Trait_Info_Mk(&links, 2, 7.5, t_Point2D(0, 1));
    EXPECT_EQ(stateOf(links[1]), QStringLiteral("7.5 (0,1)"));
    EXPECT_EQ(stateOf(copy), QStringLiteral("7.5 (0,1)"));
    // With four links the valid positions are 1 to 4, so 0 and 5 are the nearest values outside. A
    // bad position raises FatalError, whereas the null arguments below raise AssertionError.
    for (short position : {short(-1), short(0), short(5)})
        EXPECT_THROW(Modifie_Valeur_Trait_Info_Mk(&links, position, 1, t_Point2D()), FatalError) << position;

    short position = 0;
    t_Point2D p;
    EXPECT_THROW(Modifie_Valeur_Trait_Info_Mk(nullptr, 1, 1, t_Point2D()), AssertionError);
    EXPECT_THROW(Obtenir_Index_Liste_LienMk_Du_LienKIV(nullptr, curved, 0), AssertionError);
    EXPECT_THROW(Obtenir_Index_Liste_LienMk_Du_LienKIV(&links, nullptr, 0), AssertionError);
    EXPECT_THROW(Obtenir_Index_Premier_LienMk_Du_LienKIV(&links, curved, true, nullptr), AssertionError);
    EXPECT_THROW(Obtenir_Index_Premier_LienMk_Du_LienKIV(&links, nullptr, true, &position), AssertionError);
    CDbVecteursObjectTable none;
    EXPECT_THROW(Obtenir_Extremites_Lien_Mk(&none, &none, links[0], &p, nullptr), AssertionError);

    // The curve was made by this test and is deleted by it. Clearing the pointer keeps the link
    // from holding a dead curve when PatternLinks destroys it.
    delete curved->Courbe;
    curved->Courbe = nullptr;
}

TEST(LinePatternTrees, HandDistanceAndDirectionDownEveryBranch)
{
    CDbMarkerShareGlobales::instance();
    PatternLinks patterns;
    std::vector<Lien_Objet*> p;
    for (int i = 0; i < 7; ++i)
        p.push_back(patterns.make(e_Trait_Discontinu));
    // A (0,0), B (3,0), C (3,4), D (3,-2), E (0,4), F (0,9), G (5,5).
    CDbVecteursObjectTable internal = points({{0, 0}, {3, 0}, {3, 4}, {3, -2}, {0, 4}, {0, 9}, {5, 5}});
    CDbVecteursObjectTable contour;
    CDbLienObject reversed = styled(3, 5, p[3]);
    // The piece is listed from C to E but runs the other way, so the direction it hands on is
    // (1,0) from E to C and not (-1,0). Its length of 3 is added as usual.
    reversed.Trait_Info.Inverse = true;
    // p[4] has no piece in the list: p[5] below it gets what p[3] hands on.
    CDbLiensObjectTable links = listOf(
        {styled(1, 2, p[0]), styled(2, 3, p[1]), styled(2, 4, p[2]), reversed, styled(5, 6, p[5]), styled(7, 1, p[6])});
    Trees trees;
    t_Trait_Arbre* root = trees.node(p[0]);
    t_Trait_Arbre* left = trees.node(p[1], root);
    trees.node(p[2], root);
    t_Trait_Arbre* below = trees.node(p[3], left);
    // The node for p[4] sits between p[3] and p[5] in the tree. It adds no length and must not
    // stop the walk.
    trees.node(p[5], trees.node(p[4], below));
    t_Trait_Arbre* other = trees.node(p[6]);

    CDbPieceObject piece(false);
    piece.Arbres_Traits->Ajouter_Fin(root);
    piece.Arbres_Traits->Ajouter_Fin(other);
    // Each root starts again from distance 0 and direction (0,0), so nothing from the first tree
    // may reach the second.
    Rafraichir_Arbres_De_Traits_Mk(&piece, &links, &contour, &internal);
    // Trees owns the nodes, so the piece's list lets go of them as soon as the walk is done.
    piece.Arbres_Traits->Vider();

    QStringList states;
    for (short i = 0; i < links.Get_Nb_Liens(); ++i)
        states << stateOf(links[i]);
    // In list order: p[0] starts at 0 and is 3 long, so p[1] and p[2] both start at 3, heading
    // (1,0). p[1] is 4 long, which gives p[3] 7 and (0,1). p[3] adds 3, which gives p[5] 10. The
    // second root p[6] keeps 0. Siblings get the same start: p[2] does not continue from p[1].
    EXPECT_EQ(states.join(QStringLiteral(", ")).toStdString(), "0 (0,0), 3 (1,0), 3 (1,0), 7 (0,1), 10 (1,0), 0 (0,0)");

    EXPECT_THROW(Rafraichir_Arbres_De_Traits_Mk(&piece, nullptr, &contour, &internal), AssertionError);
    EXPECT_THROW(Transmettre_Nouvelle_Distance_Mk(nullptr, &links, &contour, &internal, t_Point2D(), 0),
                 AssertionError);
}

TEST(LinePatternTrees, CurvedPiecesInRankOrderEitherWay)
{
    CDbMarkerShareGlobales::instance();
    // Piece k runs from x = T(k-1) to T(k): its chord is k long. Rank 5 is missing.
    CDbVecteursObjectTable internal
        = points({{0, 0}, {1, 0}, {3, 0}, {6, 0}, {10, 0}, {15, 0}, {21, 0}, {28, 0}, {36, 0}, {45, 0}});
    CDbVecteursObjectTable contour;
    struct Row
    {
        std::int32_t direction;
        // Where the pattern starts on a piece, which is the sum of the chords walked before it.
        std::vector<double> distances; // by rank 1 to 9, rank 5 left out
    };
    // Forward, ranks 1 to 4 add up to 1+2+3+4 = 10, and rank 6 starts there because the gap adds
    // nothing. Backward, rank 9 starts at 0, rank 8 at 9, rank 7 at 17, rank 6 at 24, and rank 4
    // at 24+6 = 30.
    const Row rows[] = {
        {0, {0, 1, 3, 6, 10, 16, 23, 31}},
        {1, {39, 37, 34, 30, 24, 17, 9, 0}},
    };
    for (auto const& row : rows) {
        PatternLinks patterns;
        Lien_Objet* curved = patterns.make(e_Trait_Sinusoidal, row.direction);
        curved->Courbe = new Courbe_Objet();
        CDbLiensObjectTable links;
        // Listed from the last rank down, so that only the ranks give the order.
        for (short rank = 9; rank >= 1; --rank) {
            if (rank != 5)
                links.getLienObjectTable().append(styled(rank, static_cast<short>(rank + 1), curved, rank));
        }
        Trees trees;
        // A single node is enough: the walk goes through all the ranked pieces of one pattern link
        // before it would hand on to any branch.
        Transmettre_Nouvelle_Distance_Mk(trees.node(curved), &links, &contour, &internal, t_Point2D(), 0);
        std::vector<double> distances;
        // The list was filled from rank 9 down, so reading it from the back gives the distances by
        // rising rank.
        for (short i = links.Get_Nb_Liens() - 1; i >= 0; --i)
            distances.push_back(links[i].Trait_Info.Distance);
        EXPECT_EQ(distances, row.distances) << row.direction;
        delete curved->Courbe;
        curved->Courbe = nullptr;
    }
}

TEST(LinePatternTrees, AChainAsLongAsAListCanHoldIsWalked)
{
    // Every link continues the one before: the tree is as deep as the chain is long,
    // and every piece hands its length on to the next.
    PatternLinks patterns;
    Trees trees;
    t_Trait_Arbre* root = nullptr;
    t_Trait_Arbre* last = nullptr;
    CDbVecteursObjectTable internal = points({{0, 0}, {1, 0}});
    CDbVecteursObjectTable contour;
    CDbLiensObjectTable links;
    // 32767 is the largest value of a 16-bit short, the type in which list positions are passed. A
    // walk that took one call per level would need as many nested calls.
    for (int i = 0; i < 32767; ++i) {
        // The node made last becomes the trunk of the next one. On the first pass it is still
        // null, which makes that node the root.
        last = trees.node(patterns.make(e_Trait_Plein), last);
        if (root == nullptr)
            root = last;
        links.getLienObjectTable().append(styled(1, 2, patterns.links.back().get()));
    }
    Transmettre_Nouvelle_Distance_Mk(root, &links, &contour, &internal, t_Point2D(), 0);
    EXPECT_EQ(stateOf(links[1]), QStringLiteral("1 (1,0)"));
    // The last link has 32766 pieces of length 1 before it, so a link dropped or counted twice
    // anywhere along the chain would show here.
    EXPECT_EQ(stateOf(links[32766]), QStringLiteral("32766 (1,0)"));
}

TEST(DrawnLinks, ScreenAndSinkFormsDrawTheShownLinks)
{
    CDbMarkerShareGlobales::Reset_Instance();
    // Hides dashed lines on the display only. The same dashed link has to reappear further down
    // for the sink that reports the plot preference.
    CDbMarkerShareGlobales::instance()->getDisplayPrint().Traits.Trait_Discontinu = false;
    PatternLinks patterns;
    Lien_Objet* dashed = patterns.make(e_Trait_Discontinu);
    // A (0,0), B (1,0), C (2,0), D (5,5), E (6,6).
    CDbVecteursObjectTable internal = points({{0, 0}, {1, 0}, {2, 0}, {5, 5}, {6, 6}});
    CDbVecteursObjectTable contour;
    CDbLiensObjectTable links
        = listOf({inner(1, 2), link(false, 2, false, 3, 1), inner(4, 5), inner(3, 2), styled(3, 4, dashed)});

    // In list order at the scale; the seam line and the hidden dashed line left out.
    RecordingSink screen;
    // No piece is passed, and the links must still be drawn from the list and the points alone.
    // The list-order form keeps each link's own direction, so the link from C to B comes out as
    // 4,0>2,0.
    Dessine_Les_Traits_Mk_Original(nullptr, &screen, &links, &contour, &internal, 2);
    EXPECT_EQ(screen.strokes.join(QLatin1Char(' ')).toStdString(),
              QStringList({"0,0>2,0", "10,10>12,12", "4,0>2,0"}).join(QLatin1Char(' ')).toStdString());

    // Chained first, at scale 1.
    RecordingSink sink;
    // Here the link from C to B meets the end of A to B, so it is reversed and placed behind it,
    // ahead of the separate stretch from D to E that stands before it in the list.
    Dessine_Les_Traits_Mk(nullptr, &sink, &links, &contour, &internal);
    EXPECT_EQ(sink.strokes.join(QLatin1Char(' ')).toStdString(),
              QStringList({"0,0>1,0", "1,0>2,0", "5,5>6,6"}).join(QLatin1Char(' ')).toStdString());

    // The marker's plot options show the dashed line: dashes from C towards D.
    RecordingSink plot(e_Preference_Trace);
    Dessine_Les_Traits_Mk_Original(nullptr, &plot, &links, &contour, &internal, 1);
    // Three plain links give one stroke each, so more than four strokes means that the dashed link
    // was broken into at least two. The exact number of dashes is left open.
    EXPECT_GT(plot.strokes.size(), 4);

    // A real piece is given from here on, so the null sink or null list is the only missing
    // argument in each call.
    CDbPieceObject piece(false);
    EXPECT_THROW(Dessine_Les_Traits_Mk_Original(&piece, nullptr, &links, &contour, &internal, 1), AssertionError);
    EXPECT_THROW(Dessine_Les_Traits_Mk_Original(&piece, &screen, nullptr, &contour, &internal, 1), AssertionError);
    EXPECT_THROW(Dessine_Les_Traits_Mk(&piece, nullptr, &links, &contour, &internal), AssertionError);
    EXPECT_THROW(Dessine_Les_Traits_Mk(&piece, &screen, nullptr, &contour, &internal), AssertionError);
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(DrawnLinks, AStyleThatCannotBeDrawnLeavesNoDrawingLinkBehind)
{
    // The sanitizer's leak check sees any drawing link left when drawing fails.
    CDbMarkerShareGlobales::Reset_Instance();
    PatternLinks patterns;
    // A value for which drawing has no line style. The cast is needed because the enumeration is
    // being given a bare number.
    Lien_Objet* broken = patterns.make(static_cast<e_Type_Trait>(7));
    CDbVecteursObjectTable internal = points({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    CDbVecteursObjectTable contour;
    // The broken link stands in the middle, so a good link comes before it and another after it.
    // The ends also meet, so the chained form puts all three in one chain.
    CDbLiensObjectTable links = listOf({inner(1, 2), styled(2, 3, broken), inner(3, 4)});
    RecordingSink sink;
    // Form 0 draws in list order and form 1 chains the links first; both must fail with the same
    // message.
    for (int form = 0; form < 2; ++form) {
        try {
            if (form == 0)
                Dessine_Les_Traits_Mk_Original(nullptr, &sink, &links, &contour, &internal, 1);
            else
                Dessine_Les_Traits_Mk(nullptr, &sink, &links, &contour, &internal);
            // Reached only if the drawing call returned without throwing.
            ADD_FAILURE() << form;
        } catch (FatalError const& error) {
            EXPECT_STREQ(error.what(), "Invalid segment type.") << form;
        }
    }
    CDbMarkerShareGlobales::Reset_Instance();
}
