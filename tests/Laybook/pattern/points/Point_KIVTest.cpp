// The graded point: making, copying and destroying points, copying data between
// points, selection, the position in a size and the rectangles over sizes.

#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::nestOfBreaks;
using LaybookTest::thrownText;

namespace {

using PointPtr = std::unique_ptr<t_Point_KIV>;

// What a call to a position gives: the bits of both coordinates, or the class and text
// of what it threw, so that two ways of grading compare to the last bit.
std::string positionOutcome(std::function<t_Point2D()> const& call)
{
    // Comparing copied bits tells 0.0 from -0.0, which == does not. A throw becomes text as well:
    // typeid on the caught reference names the class actually thrown, so two calls agree only if
    // both class and message match.
    try {
        const t_Point2D p = call();
        std::uint64_t bits[2];
        std::memcpy(&bits[0], &p.x, sizeof(double));
        std::memcpy(&bits[1], &p.y, sizeof(double));
        return std::to_string(bits[0]) + " " + std::to_string(bits[1]);
    } catch (std::exception const& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    }
}

void gradeIrregularly(t_Point_KIV& p, int sizes)
{
    // The pointer is simply overwritten, so the point must not hold an irregular grading
    // beforehand; purge it first. The offsets run (10, 0), (20, 0) and so on, which makes the size
    // readable from a position: size 3 moves x by 30.
    p.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(short(sizes));
    for (int i = 0; i < sizes; ++i)
        p.Gradation_Irreguliere->Set_Gradation(t_0_Based(short(i)), t_Point2D(10 * (i + 1), 0));
}

// A point with something in every field a copy has to carry.
PointPtr loadedPoint()
{
    // The values differ from the defaults so that a copy missing one of them fails. Characteristic
    // and punch record are set together, because Copie_Vecteur throws on a punch record held under
    // a code that is no punch.
    PointPtr p(Nouveau_Vecteur_Objet());
    *p = t_Point2D(1, 2);
    p->Type_Vecteur = 2;
    p->Caracteristique = 6;
    Set_Carac_Punch(6, p.get());
    p->Punch->Taille_3 = 2.5f;
    p->Flag = true;
    p->Etat_Match = 3;
    p->Direction_Notch_X = 0.5f;
    p->Valeur_Notch = 0.75f;
    p->Bout_Symetrique = e_Bout_Sym_1;
    p->Internal_Start_Point = 4;
    p->Monte_Descend = true;
    p->Inside_Notch.Reel_3 = 1.5;
    p->Selection = true;
    p->Gradation.Evolutions[3] = t_Point2D(0.5, 0.25);
    p->Paire_Secondaire_X = 7.0f;
    p->Parametre_Courbe = 0.5f;
    p->Reel_Reserve = 9.0f;
    p->Index_Librairie = 12;
    p->Lib_m12 = 0.5f;
    gradeIrregularly(*p, 3);
    p->Sections.insert(0x1234u, QByteArray("kept"));
    return p;
}

// Owned objects must be equal in content but at different addresses, so that neither point depends
// on the other's. Type, identifier, list links and sections are left out because the kinds of copy
// treat them differently; the tests check those themselves.
void expectSameData(t_Point_KIV const& copy, t_Point_KIV const& source)
{
    EXPECT_EQ(static_cast<t_Point2D const&>(copy), static_cast<t_Point2D const&>(source));
    EXPECT_EQ(copy.Caracteristique, source.Caracteristique);
    EXPECT_EQ(copy.Flag, source.Flag);
    EXPECT_EQ(copy.Etat_Match, source.Etat_Match);
    EXPECT_EQ(copy.Direction_Notch_X, source.Direction_Notch_X);
    EXPECT_EQ(copy.Valeur_Notch, source.Valeur_Notch);
    EXPECT_EQ(copy.Bout_Symetrique, source.Bout_Symetrique);
    EXPECT_EQ(copy.Internal_Start_Point, source.Internal_Start_Point);
    EXPECT_EQ(copy.Monte_Descend, source.Monte_Descend);
    EXPECT_EQ(copy.Inside_Notch.Reel_3, source.Inside_Notch.Reel_3);
    EXPECT_EQ(copy.Selection, source.Selection);
    EXPECT_TRUE(copy.Gradation == source.Gradation);
    EXPECT_EQ(copy.Paire_Secondaire_X, source.Paire_Secondaire_X);
    EXPECT_EQ(copy.Parametre_Courbe, source.Parametre_Courbe);
    EXPECT_EQ(copy.Reel_Reserve, source.Reel_Reserve);
    EXPECT_EQ(copy.Index_Librairie, source.Index_Librairie);
    EXPECT_EQ(copy.Lib_m12, source.Lib_m12);
    ASSERT_NE(copy.Punch, nullptr);
    EXPECT_NE(copy.Punch, source.Punch);
    EXPECT_TRUE(*copy.Punch == *source.Punch);
    ASSERT_NE(copy.Gradation_Irreguliere, nullptr);
    EXPECT_NE(copy.Gradation_Irreguliere, source.Gradation_Irreguliere);
    EXPECT_TRUE(*copy.Gradation_Irreguliere == *source.Gradation_Irreguliere);
}

} // namespace

TEST(GradedPoint, NewPointsComeFromThePoolWithTheirDefaults)
{
    PointPtr a(Nouveau_Vecteur_Objet());
    PointPtr b(Nouveau_Vecteur_Objet());
    EXPECT_NE(a->Get_Num_ID(), b->Get_Num_ID());
    EXPECT_NE(a->Get_Num_ID(), CDbID::ID_Inconnu);
    EXPECT_EQ(static_cast<t_Point2D const&>(*a), t_Point2D(0, 0));
    EXPECT_EQ(a->Type_Vecteur, 0);
    EXPECT_EQ(a->Caracteristique, 1);

    PointPtr work(Nouveau_Vecteur_Temporaire());
    EXPECT_EQ(work->Get_Num_ID(), CDbID::ID_Inconnu);

    // The function takes the address of the pointer so that it can clear it, and the second call
    // then meets the null left by the first. A null address and a null point are refused alike.
    t_Point_KIV* p = Nouveau_Vecteur_Objet();
    Set_Carac_Punch(5, p);
    gradeIrregularly(*p, 2);
    Detruire_Vecteur_Objet(&p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(thrownText<AssertionError>([&] { Detruire_Vecteur_Objet(&p); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Detruire_Vecteur_Objet(nullptr); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Copie_Le_Vecteur(nullptr); }), "Invalid Operation");

    // The defaults can be put back on a point's fields.
    PointPtr loaded = loadedPoint();
    // Initialise_Point_KIV only overwrites these fields: the pointers already dangle when it runs,
    // so it must not free what they name. Anyone reusing a point this way has to delete the owned
    // objects first or lose them.
    delete loaded->Punch;
    delete loaded->Gradation_Irreguliere;
    loaded->Vecteur_Suivant = a.get();
    loaded->Initialise_Point_KIV();
    EXPECT_EQ(loaded->Punch, nullptr);
    EXPECT_EQ(loaded->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(loaded->Vecteur_Suivant, nullptr);
    EXPECT_EQ(loaded->Caracteristique, 1);
    EXPECT_EQ(loaded->Index_Librairie, -1);
    EXPECT_EQ(loaded->Lib_m12, 0.0f);
    EXPECT_FALSE(loaded->Selection);
    EXPECT_EQ(static_cast<t_Point2D const&>(*loaded), t_Point2D(0, 0));
}

TEST(GradedPoint, CopiesDuplicateWhatThePointOwnsButNotItsPlaceInAList)
{
    PointPtr source = loadedPoint();
    PointPtr neighbour(Nouveau_Vecteur_Objet());
    source->Vecteur_Suivant = neighbour.get();
    source->Vecteur_Precedent = neighbour.get();

    struct Row
    {
        CDbCopie mode;
        bool same_identifier;
    };
    // Mode 0 gives the copy a new identifier, while 1 and 2 take over the source's. The unknown
    // mode 7 below is no error but yields the unknown identifier. In these three modes the links
    // are null and the section held by the source is not carried over.
    for (Row const& row : {Row{0, false}, Row{1, true}, Row{2, true}}) {
        SCOPED_TRACE(row.mode);
        PointPtr copy(new t_Point_KIV(source.get(), row.mode));
        expectSameData(*copy, *source);
        EXPECT_EQ(copy->Type_Vecteur, source->Type_Vecteur);
        EXPECT_EQ(copy->Get_Num_ID() == source->Get_Num_ID(), row.same_identifier);
        EXPECT_EQ(copy->Vecteur_Suivant, nullptr);
        EXPECT_EQ(copy->Vecteur_Precedent, nullptr);
        EXPECT_TRUE(copy->Sections.isEmpty());
    }
    PointPtr unknown(new t_Point_KIV(source.get(), 7));
    EXPECT_EQ(unknown->Get_Num_ID(), CDbID::ID_Inconnu);

    PointPtr fresh(Copie_Le_Vecteur(source.get()));
    EXPECT_NE(fresh->Get_Num_ID(), source->Get_Num_ID());
    expectSameData(*fresh, *source);
    EXPECT_EQ(thrownText<AssertionError>([] { t_Point_KIV copy(nullptr, 0); }), "Invalid Operation");
}

TEST(GradedPoint, DataCopyKeepsTheTargetsIdentityAndPlace)
{
    PointPtr source = loadedPoint();
    PointPtr target(Nouveau_Vecteur_Objet());
    PointPtr neighbour(Nouveau_Vecteur_Objet());
    const CDbID identifier = target->Get_Num_ID();
    // The target gets a type, link, section and irregular grading of its own, so the checks can
    // tell kept from copied: type 8 stays although the source has 2, and section 0x1234 does not
    // arrive.
    target->Type_Vecteur = 8;
    target->Vecteur_Suivant = neighbour.get();
    target->Sections.insert(7u, QByteArray("own"));
    gradeIrregularly(*target, 3);
    // Kept to compare addresses after the copy. With three sizes on both sides the values go into
    // the existing object, so pointers to it held elsewhere stay valid; five sizes against two,
    // below, do not fit and replace it.
    Irregul_Gradation_Data* const own_irregular = target->Gradation_Irreguliere;

    Copie_Vecteur(source.get(), target.get());
    expectSameData(*target, *source);
    EXPECT_EQ(target->Get_Num_ID(), identifier);
    EXPECT_EQ(target->Type_Vecteur, 8);
    EXPECT_EQ(target->Vecteur_Suivant, neighbour.get());
    EXPECT_EQ(target->Sections.value(7u), QByteArray("own"));
    EXPECT_FALSE(target->Sections.contains(0x1234u));
    // Same number of sizes: the target keeps its own irregular object.
    EXPECT_EQ(target->Gradation_Irreguliere, own_irregular);

    // Another number of sizes replaces it; a regular source removes it.
    source->Purge_Grad_Irreg();
    gradeIrregularly(*source, 5);
    target->Purge_Grad_Irreg();
    gradeIrregularly(*target, 2);
    Copie_Vecteur(source.get(), target.get());
    EXPECT_EQ(target->Gradation_Irreguliere->Get_Nb_Grandeurs(), 5);
    EXPECT_TRUE(*target->Gradation_Irreguliere == *source->Gradation_Irreguliere);
    source->Purge_Grad_Irreg();
    // The record and the code go together: leaving code 6 without a punch record would make the
    // source inconsistent.
    LIB_Detruire_Punch_Carac(&source->Punch);
    source->Caracteristique = 1;
    Copie_Vecteur(source.get(), target.get());
    EXPECT_EQ(target->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(target->Punch, nullptr);

    // Source and target may be the same point; here the call only has to return without throwing.
    Copie_Vecteur(target.get(), target.get());
    EXPECT_EQ(thrownText<FatalError>([&] { Copie_Vecteur(nullptr, target.get()); }), "Copy vector fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { Copie_Vecteur(source.get(), nullptr); }), "Copy vector fail.");
}

TEST(GradedPoint, ADataCopyThatCannotGiveThePunchChangesNothing)
{
    // The punch has to be checked before the first field is assigned. Had position or
    // characteristic been copied earlier, the throw would leave the target half changed, which the
    // untouched (-5, -5) and code 1 rule out.
    PointPtr source = loadedPoint();
    // A punch record under a code that is no punch.
    source->Caracteristique = 2;
    PointPtr target(Nouveau_Vecteur_Objet());
    *target = t_Point2D(-5, -5);
    EXPECT_EQ(thrownText<FatalError>([&] { Copie_Vecteur(source.get(), target.get()); }), "Unexpected error.");
    EXPECT_EQ(static_cast<t_Point2D const&>(*target), t_Point2D(-5, -5));
    EXPECT_EQ(target->Caracteristique, 1);
    EXPECT_EQ(target->Punch, nullptr);
    EXPECT_EQ(target->Gradation_Irreguliere, nullptr);
}

// The three ways to set the selection differ on OFF points: the free function ends with false
// whatever was asked, the member leaves the old state alone, and Selectionner sets it regardless.
// The start states tell these apart.
TEST(GradedPoint, SelectionOfOffPoints)
{
    struct Row
    {
        char const* name;
        short type;
        bool start;
        std::function<void(t_Point_KIV&)> change;
        bool selected;
    };
    Row const rows[] = {
        {"free function deselects an OFF point", 7, true, [](t_Point_KIV& p) { Set_Selection_Vecteur(&p, false); },
         false},
        {"free function does not select an OFF point", 7, false,
         [](t_Point_KIV& p) { Set_Selection_Vecteur(&p, true); }, false},
        {"member leaves an OFF point selected", 7, true, [](t_Point_KIV& p) { p.Set_Selection(false); }, true},
        {"member leaves an OFF point unselected", 9, false, [](t_Point_KIV& p) { p.Set_Selection(true); }, false},
        {"member selects an ON point", 3, false, [](t_Point_KIV& p) { p.Set_Selection(true); }, true},
        {"Selectionner ignores the type", 6, false, [](t_Point_KIV& p) { p.Selectionner(true); }, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV p;
        p.Type_Vecteur = row.type;
        p.Selection = row.start;
        row.change(p);
        EXPECT_EQ(Get_Selection_Vecteur(&p), row.selected);
    }
    EXPECT_EQ(thrownText<AssertionError>([] { Set_Selection_Vecteur(nullptr, true); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([] { Get_Selection_Vecteur(nullptr); }), "Invalid Operation");

    // Type 5 is turned into 1 and type 3 passes unchanged, so a point of type 3 can go through the
    // call without harm.
    t_Point_KIV temporary;
    temporary.Type_Vecteur = 5;
    Change_Type_Vecteur_Temporaire_Pour_Point(&temporary);
    EXPECT_EQ(temporary.Type_Vecteur, 1);
    temporary.Type_Vecteur = 3;
    Change_Type_Vecteur_Temporaire_Pour_Point(&temporary);
    EXPECT_EQ(temporary.Type_Vecteur, 3);
}

TEST(GradedPoint, PositionInASizeByEitherFunction)
{
    // Base (1, 1); medium evolution (1, 0); break 4 steps (0.5, 0).
    t_Point_KIV p;
    p = t_Point2D(1, 1);
    p.Gradation.Evolutions[2] = t_Point2D(1, 0);
    p.Gradation.Evolutions[3] = t_Point2D(0.5, 0);
    // The list gives the break of each size, counted from 1, and the last argument is the base
    // size. From size 2 to size 4 the walk passes two breaks of 4, so x is 1 + 1 + 2 * 0.5 = 3.
    const t_Gradation five = nestOfBreaks({2, 3, 4, 4, 5}, 2);
    const t_Gradation undefined = nestOfBreaks({2, 3, 4}, 0);

    struct Row
    {
        char const* name;
        t_Gradation const* nest;
        short size;
        // Two expected columns are needed because the functions part where the nest has no base:
        // at size 2 this one adds the medium evolution and the other returns the bare base
        // position. Callers cannot swap one for the other there.
        t_Point2D by_size;
        t_Point2D by_index;
    };
    Row const rows[] = {
        {"two steps of break 4", &five, 4, t_Point2D(3, 1), t_Point2D(3, 1)},
        {"the base size", &five, 2, t_Point2D(2, 1), t_Point2D(2, 1)},
        {"undefined nest, size 2", &undefined, 2, t_Point2D(2, 1), t_Point2D(1, 1)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        double x = 0;
        double y = 0;
        EXPECT_EQ(V_Avoir_Pos_X_Y_Selon_Grandeur(&p, row.nest, row.size, &x, &y), row.by_size);
        EXPECT_EQ(t_Point2D(x, y), row.by_size);
        EXPECT_EQ(Get_Vecteur_x_y_Index(&p, row.nest, row.size), row.by_index);
    }

    // Size 0: the bare base position for the one, base + medium for the other when
    // the nest is undefined.
    double x = 0;
    double y = 0;
    EXPECT_EQ(V_Avoir_Pos_X_Y_Selon_Grandeur(&p, &five, 0, &x, &y), t_Point2D(1, 1));
    EXPECT_EQ(Get_Vecteur_x_y_Index(&p, &undefined, 0), t_Point2D(2, 1));
    // An undefined nest sets no upper limit for this regular point, so size 7 gives the base
    // position, whereas size 6 of the defined nest of five throws below.
    EXPECT_EQ(Get_Vecteur_x_y_Index(&p, &undefined, 7), t_Point2D(1, 1));

    EXPECT_EQ(thrownText<FatalError>([&] { V_Avoir_Pos_X_Y_Selon_Grandeur(&p, &five, 6, &x, &y); }),
              "Get coordinate fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { V_Avoir_Pos_X_Y_Selon_Grandeur(&p, &five, -1, &x, &y); }),
              "Get coordinate fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { V_Avoir_Pos_X_Y_Selon_Grandeur(nullptr, &five, 1, &x, &y); }),
              "Get coordinate fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { V_Avoir_Pos_X_Y_Selon_Grandeur(&p, nullptr, 1, &x, &y); }),
              "Get coordinate fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteur_x_y_Index(&p, &five, 6); }), "Get coordinate fail.");
    // Null arguments end differently: FatalError from the first function, AssertionError from this
    // one. A handler written for one does not serve the other.
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Vecteur_x_y_Index(nullptr, &five, 1); }), "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Vecteur_x_y_Index(&p, nullptr, 1); }), "Invalid Operation");
}

TEST(GradedPoint, IrregularPositionsStayWithinThePointsOwnOffsets)
{
    t_Point_KIV p;
    p = t_Point2D(1, 1);
    // The point has offsets for three sizes and the nest has five, so a check against the nest
    // alone would let sizes 4 and 5 read past the offsets. For size 3 the offset is added straight
    // to the base position: 1 + 30 = 31.
    gradeIrregularly(p, 3);
    const t_Gradation five = nestOfBreaks({2, 3, 4, 4, 5}, 2);
    double x = 0;
    double y = 0;
    EXPECT_EQ(V_Avoir_Pos_X_Y_Selon_Grandeur(&p, &five, 3, &x, &y), t_Point2D(31, 1));
    EXPECT_EQ(Get_Vecteur_x_y_Index(&p, &five, 3), t_Point2D(31, 1));
    // Graded over three sizes, asked for the fourth of five.
    EXPECT_EQ(thrownText<FatalError>([&] { V_Avoir_Pos_X_Y_Selon_Grandeur(&p, &five, 4, &x, &y); }),
              "Get coordinate fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteur_x_y_Index(&p, &five, 4); }), "Get coordinate fail.");
    // Size 0 is no size of an irregular grading.
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteur_x_y_Index(&p, &five, 0); }), "Invalid index.");
}

// Positions through the one walk of a nest are those Get_Vecteur_x_y_Index gives size by
// size, to the bit, and fail where it fails: regular gradings with every break
// evolution, irregular ones over as many or fewer sizes than the nest, in nests with
// the base anywhere, undefined, or too far outside the sizes to count from. One object
// serves every point of its nest, as in a reader, the irregular points first so that
// the counts are not made before a regular point asks.
TEST(GradedPoint, PositionsOfEverySizeAreThoseOfEachSize)
{
    std::vector<PointPtr> points;
    // The vector holds pointers, so the references returned here stay good when it grows.
    auto add = [&points](t_Point2D const& at) -> t_Point_KIV& {
        points.emplace_back(Nouveau_Vecteur_Objet());
        *points.back() = at;
        return *points.back();
    };
    LaybookTest::makeIrregular(
        add({4.1, -2.3}),
        {{0.1, -0.7}, {1.0 / 3, 0.2}, {0, 0}, {-0.45, 2.0 / 7}, {1e-9, 3.3}, {-5.5, 0.1}, {7.25, -1.0 / 9}}, 3);
    LaybookTest::makeIrregular(add({-8, 0.5}), {{-0.3, 0.3}, {0, 0}, {0.6, 1.0 / 3}}, 2);
    t_Point_KIV& regular = add({12.7, -3.1});
    // Thirds and sevenths have no exact binary form, so the last bits of a sum depend on how its
    // terms are grouped. The single walk must therefore add them in a way that rounds like the
    // size-by-size function, not merely come close.
    t_Point2D const evolutions[5] = {{0.1, 1.0 / 3}, {-0.7, 0.05}, {1.25, -2}, {1.0 / 7, 0.3}, {-0.01, 2.2}};
    for (int k = 0; k < 5; ++k)
        regular.Gradation.Evolutions[k] = evolutions[k];
    add({1, 1});

    // Three hundred sizes with the base in the middle give long walks on both sides of it, where
    // differences in rounding would have room to build up.
    t_Gradation wide;
    wide.Remplis_Avec_Grandeurs_Defaut(300);
    wide.Index_Grandeur_Base = 150;
    Repartir_Les_Cassures(&wide);
    struct Row
    {
        char const* name;
        t_Gradation nest;
    };
    Row const rows[] = {
        {"breaks spread, base in the middle", nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4)},
        {"base first, breaks of both sides", nestOfBreaks({3, 4, 5, 1, 4, 2, 5}, 1)},
        {"base last", nestOfBreaks({2, 1, 2, 1, 3}, 5)},
        {"three hundred sizes", wide},
        {"no base: not defined", nestOfBreaks({1, 3, 5}, 0)},
        {"base two past the last size", nestOfBreaks({1, 2, 4}, 5)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const short n = row.nest.Nid_Nb_Grandeurs();
        t_Positions_Par_Grandeur positions(row.nest);
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(i);
            t_Point_KIV const& p = *points[i];
            // The range goes below the first size and one past the last, so that refusals are
            // compared as well as positions.
            for (short size = -1; size <= n + 1; ++size) {
                SCOPED_TRACE(size);
                EXPECT_EQ(positionOutcome([&] { return positions.Position(p, size); }),
                          positionOutcome([&] { return Get_Vecteur_x_y_Index(&p, &row.nest, size); }));
            }
            // Every size up to the point's last has a position; the one after it is refused.
            const short last = positions.Derniere_Grandeur(p);
            for (short size = 1; size <= last; ++size) {
                EXPECT_EQ(positionOutcome([&] { return positions.Position(p, size); }).find("Get coordinate fail."),
                          std::string::npos);
            }
            // Refusal is asked for only in a nest with a base, since an undefined one can give a
            // position past its sizes, as size 7 did in an earlier test. Points that reach the
            // nest's last size have no next size within it and are passed over.
            if (row.nest.Nid_De_Gradation_Defini() && last < n) {
                EXPECT_EQ(thrownText<FatalError>([&] { positions.Position(p, short(last + 1)); }),
                          "Get coordinate fail.");
            }
        }
    }
}

TEST(GradedPoint, RectangleMarginsAndPunchWidths)
{
    // With figure 4.0 the user punch is 2.0 wide on the halved scale, more than the plain 1.3, and
    // the margin becomes 2.3. At 2.6000001 the half exceeds 1.3 by a hair and the margin stays
    // 1.3, so it is not simply the half plus 0.3, which would give 1.6. Code 5 keeps 1.3 even with
    // the larger figure.
    struct Row
    {
        char const* name;
        short characteristic;
        float figure;
        double margin;
    };
    // The figure size is halved: 4.0 gives a widest object of 2.0.
    Row const rows[] = {
        {"plain point", 1, 0.0f, 1.3},
        {"user punch wider than the margin", 6, 4.0f, 2.3},
        {"user punch barely wider", 6, 2.6000001f, 1.3},
        {"standard punch is never widened", 5, 4.0f, 1.3},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV p;
        p = t_Point2D(10, 20);
        if (row.characteristic != 1) {
            Set_Carac_Punch(row.characteristic, &p);
            p.Punch->Taille_5 = row.figure;
        }
        const Rect_Reel r = Get_Vecteur_Rect_Englobant(&p);
        EXPECT_FALSE(r.Vide);
        EXPECT_DOUBLE_EQ(r.Gauche, 10 - row.margin);
        EXPECT_DOUBLE_EQ(r.Droite, 10 + row.margin);
        EXPECT_DOUBLE_EQ(r.Haut, 20 + row.margin);
        EXPECT_DOUBLE_EQ(r.Bas, 20 - row.margin);
    }

    t_Point_KIV a;
    t_Point_KIV b;
    a = t_Point2D(0, 0);
    b = t_Point2D(5, -5);
    // The result covers both points with their margins. Left comes from a, 0 - 1.3, and right from
    // b, 5 + 1.3; as y grows upwards, the top is the 1.3 of a and the bottom is -5 - 1.3 from b.
    const Rect_Reel both = Get_Vecteurs_Rect_Englobant(&a, &b);
    EXPECT_DOUBLE_EQ(both.Gauche, -1.3);
    EXPECT_DOUBLE_EQ(both.Droite, 6.3);
    EXPECT_DOUBLE_EQ(both.Haut, 1.3);
    EXPECT_DOUBLE_EQ(both.Bas, -6.3);
    EXPECT_EQ(thrownText<AssertionError>([] { Get_Vecteurs_Rect_Englobant(nullptr, nullptr); }), "Invalid Operation");
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteurs_Rect_Englobant(&a, nullptr); }), "Get coordinate fail.");
}

TEST(GradedPoint, RectanglesOverSizes)
{
    // Offsets (10, 0), (20, 0), (30, 0) for sizes 1 to 3 of a nest of five.
    t_Point_KIV p;
    gradeIrregularly(p, 3);
    const t_Gradation five = nestOfBreaks({2, 3, 4, 4, 5}, 2);
    // This function stops at the point's own three sizes, so a nest of five does not make it
    // throw: x runs from 10 to 30 and is widened by 1.3 on either side.
    const Rect_Reel every = Get_Rect_Englobant_Vecteur_En_Gradation(&p, &five);
    EXPECT_DOUBLE_EQ(every.Gauche, 10 - 1.3);
    EXPECT_DOUBLE_EQ(every.Droite, 30 + 1.3);

    // Largest size and size 1 only: the largest lies past the offsets.
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteur_Rect_Englobant_En_Gradation(&five, &p); }),
              "Get coordinate fail.");
    // In a nest of three the largest size is also the point's last, so the call succeeds. Its two
    // ends match the full walk only because these offsets grow steadily; an offset swinging out at
    // size 2 would not be covered. Its arguments come in the opposite order to the other
    // function's.
    const t_Gradation three = nestOfBreaks({3, 4, 5}, 1);
    const Rect_Reel ends = Get_Vecteur_Rect_Englobant_En_Gradation(&three, &p);
    EXPECT_DOUBLE_EQ(ends.Gauche, 10 - 1.3);
    EXPECT_DOUBLE_EQ(ends.Droite, 30 + 1.3);

    // A nest without sizes: the base position with the medium evolution.
    t_Point_KIV regular;
    regular.Gradation.Evolutions[2] = t_Point2D(2, 0);
    const t_Gradation none;
    const Rect_Reel medium = Get_Rect_Englobant_Vecteur_En_Gradation(&regular, &none);
    EXPECT_DOUBLE_EQ(medium.Gauche, 2 - 1.3);
    const Rect_Reel medium_too = Get_Vecteur_Rect_Englobant_En_Gradation(&none, &regular);
    EXPECT_DOUBLE_EQ(medium_too.Droite, 2 + 1.3);

    // Irregular offsets for no size leave the rectangle empty and unwidened.
    t_Point_KIV bare;
    bare.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(0);
    const Rect_Reel empty = Get_Rect_Englobant_Vecteur_En_Gradation(&bare, &five);
    EXPECT_TRUE(empty.Vide);
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Rect_Englobant_Vecteur_En_Gradation(nullptr, &five); }),
              "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Vecteur_Rect_Englobant_En_Gradation(nullptr, &p); }),
              "Invalid Operation");
}

TEST(GradedPoint, SamePositionInAnOwningList)
{
    // The list takes over the points put into it, so they are made singly by Nouveau_Vecteur_Objet
    // and not deleted here.
    t_Liste_Possedante<t_Point_KIV> list;
    for (t_Point2D const& position : {t_Point2D(0, 0), t_Point2D(3, 4)}) {
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = position;
        list.Inserer_Fin(p);
    }
    // Both probes lie close to the stored (3, 4): a difference of 0.000009 in x still counts as
    // the same position, one of 0.00001 no longer does.
    t_Point_KIV probe;
    probe = t_Point2D(3.000009, 4);
    EXPECT_TRUE(V_Existe_Meme_Position(probe, list));
    probe = t_Point2D(3.00001, 4);
    EXPECT_FALSE(V_Existe_Meme_Position(probe, list));
    const t_Liste_Possedante<t_Point_KIV> empty;
    EXPECT_FALSE(V_Existe_Meme_Position(probe, empty));
}

TEST(GradedPoint, GlobalWorkPointsAreMadeOnce)
{
    // Whether each global is still null is noted before the call, since other code in the process
    // may have made it already. Only those made here are destroyed afterwards, and
    // Detruire_Vecteur_Objet clears each through its address, so it is null again as found.
    t_Point_KIV** const globals[] = {&g_V1, &g_V2, &Vecteur_Accumulation_1};
    bool made_here[3];
    for (int i = 0; i < 3; ++i)
        made_here[i] = *globals[i] == nullptr;

    Initialiser_Globales_Vecteurs();
    t_Point_KIV* const first = g_V1;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(g_V2, nullptr);
    EXPECT_NE(Vecteur_Accumulation_1, nullptr);
    // A second call must leave the existing point in place; a new one would orphan the first and
    // strand pointers to it.
    Initialiser_Globales_Vecteurs();
    EXPECT_EQ(g_V1, first);

    // Put back as found.
    for (int i = 0; i < 3; ++i) {
        if (made_here[i])
            Detruire_Vecteur_Objet(globals[i]);
    }
}
