/*
 * Checks the value rules of two small types: t_EtatDePlacement, an angle with two mirrors and an
 * edge mode, and t_ContraintesDePlacement, the limits on rotation and mirroring. States are
 * composed with operator*, where the order of the operands matters, and constraints are merged
 * with Cumuler, which folds a group one member at a time. Both types compare field by field on the
 * raw values. The helpers etat and contraintes build the operands, and the last test covers the
 * default constraints shared between threads.
 */
#include "estimator/engine/EtatDePlacement.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace n_Placeur;
using etats::contraintes;
using etats::etat;

namespace {

using KivTest::kPi;

} // namespace

TEST(EtatDePlacement, Defaults)
{
    const t_EtatDePlacement e;
    EXPECT_EQ(e.angle, 0.0);
    EXPECT_EQ(e.modeBord, 1);
    EXPECT_FALSE(e.estSymetriqueX);
    EXPECT_FALSE(e.estSymetriqueY);

    // These defaults are not neutral in Cumuler: a step of 0 and forbidden mirrors win over the
    // other operand. A fold should therefore start from a real member of the group.
    const t_ContraintesDePlacement c;
    EXPECT_EQ(c.valeurTransportee1, 1);
    EXPECT_FALSE(c.optionTransportee2);
    EXPECT_EQ(c.valeurTransportee3, 0);
    EXPECT_FALSE(c.optionTransportee4);
    EXPECT_FALSE(c.symetrieXPermise);
    EXPECT_FALSE(c.symetrieYPermise);
    EXPECT_FALSE(c.optionTransportee7);
    EXPECT_EQ(c.pasRotation, 0.0f);
    EXPECT_EQ(c.indicateurCumule, 1);
}

TEST(EtatDePlacement, RotationKeepsTheSignOfTheAngle)
{
    struct Cas
    {
        double angle;
        double attendu;
    };
    // The reduction keeps the remainder's sign, as std::fmod does: -5 pi / 2 becomes -pi / 2 and
    // not 3 pi / 2, and 7.0 becomes about 0.717.
    const std::vector<Cas> cas = {
        {-kPi / 2, -kPi / 2},     {5 * kPi / 2, kPi / 2}, {2 * kPi, 0.0},
        {-5 * kPi / 2, -kPi / 2}, {-2 * kPi, 0.0},        {7.0, 7.0 - 2 * kPi},
    };
    for (Cas const& c : cas)
        EXPECT_NEAR(etat(c.angle).avoirRotation(), c.attendu, 1e-14) << c.angle;
    // A whole number of negative turns gives -0.0, which the comparison with 0.0 above cannot tell
    // from +0.0.
    EXPECT_TRUE(std::signbit(etat(-4 * kPi).avoirRotation()));
}

TEST(EtatDePlacement, CompositionIsNotCommutative)
{
    const t_EtatDePlacement a = etat(0.1, true, false, 2);
    const t_EtatDePlacement b = etat(3 * kPi, false, false, 3);

    // b after a: b's angle reduced, a's edge mode.
    const t_EtatDePlacement ab = a * b;
    // The right operand is reduced before the sum, so 3 pi adds pi and the angle is about 3.24.
    // The exact comparison needs the same operations in the same order as operator*.
    EXPECT_EQ(ab.angle, 0.1 + std::fmod(3 * kPi, 2 * kPi));
    EXPECT_NEAR(ab.angle, 0.1 + kPi, 1e-14);
    EXPECT_TRUE(ab.estSymetriqueX);
    EXPECT_FALSE(ab.estSymetriqueY);
    EXPECT_EQ(ab.modeBord, 2);

    // a after b: b's own angle is not reduced.
    const t_EtatDePlacement ba = b * a;
    // About 9.52, one full turn more than a * b: the left angle is taken as it stands, and the
    // edge mode also comes from the left.
    EXPECT_EQ(ba.angle, 3 * kPi + 0.1);
    EXPECT_TRUE(ba.estSymetriqueX);
    EXPECT_EQ(ba.modeBord, 3);

    // A mirror composed with itself cancels.
    const t_EtatDePlacement y = etat(0.0, false, true);
    // Mirrors combine as an exclusive or on each axis, so the second mirror about Y undoes the
    // first, while the one about X in the next line is untouched.
    EXPECT_FALSE((y * y).estSymetriqueY);
    EXPECT_TRUE((etat(0.0, true, true) * y).estSymetriqueX);
}

TEST(EtatDePlacement, Equality)
{
    const t_EtatDePlacement e = etat(1.5, true, false, 2);
    EXPECT_TRUE(e == etat(1.5, true, false, 2));
    EXPECT_FALSE(e == etat(1.5, true, true, 2));
    EXPECT_FALSE(e == etat(1.5, false, false, 2));
    EXPECT_FALSE(e == etat(1.5, true, false, 1));
    // Equality looks at the stored angle and not at avoirRotation, so two states a full turn apart
    // differ although they turn a piece the same way.
    EXPECT_FALSE(e == etat(1.5 + 2 * kPi, true, false, 2));
    const t_EtatDePlacement nan = etat(std::nan(""));
    // The angles are compared as floating-point numbers, so a state holding NaN differs even from
    // itself.
    EXPECT_FALSE(nan == nan);
}

TEST(ContraintesDePlacement, EveryFieldTakesPartInEquality)
{
    // Each entry moves one field away from its default, so a field left out of operator== would
    // fail under its own name. A new field needs an entry here.
    const std::vector<std::pair<std::string, std::function<void(t_ContraintesDePlacement&)>>> changements = {
        {"field 1", [](t_ContraintesDePlacement& c) { c.valeurTransportee1 = 5; }},
        {"field 2", [](t_ContraintesDePlacement& c) { c.optionTransportee2 = true; }},
        {"field 3", [](t_ContraintesDePlacement& c) { c.valeurTransportee3 = 2; }},
        {"field 4", [](t_ContraintesDePlacement& c) { c.optionTransportee4 = true; }},
        {"mirror about X", [](t_ContraintesDePlacement& c) { c.symetrieXPermise = true; }},
        {"mirror about Y", [](t_ContraintesDePlacement& c) { c.symetrieYPermise = true; }},
        {"field 7", [](t_ContraintesDePlacement& c) { c.optionTransportee7 = true; }},
        {"rotation step", [](t_ContraintesDePlacement& c) { c.pasRotation = 90.0f; }},
        {"field 9", [](t_ContraintesDePlacement& c) { c.indicateurCumule = 0; }},
    };
    const t_ContraintesDePlacement defaut;
    for (auto const& [nom, changer] : changements) {
        t_ContraintesDePlacement c;
        changer(c);
        EXPECT_FALSE(c == defaut) << nom;
        EXPECT_TRUE(c != defaut) << nom;
        const t_ContraintesDePlacement copie(c);
        // As equality has just been shown to see the changed field, this also proves that the copy
        // carries it.
        EXPECT_TRUE(copie == c) << nom;
    }
    t_ContraintesDePlacement nan;
    nan.pasRotation = std::nanf("");
    EXPECT_TRUE(nan != nan);
}

TEST(ContraintesDePlacement, Cumuler)
{
    struct Cas
    {
        std::string nom;
        t_ContraintesDePlacement a;
        t_ContraintesDePlacement b;
        float pas;
        bool x;
        bool y;
    };
    // Of two non-zero steps the larger is kept, so 45 and 90 give 90 in either order, while a step
    // of 0 on either side gives 0. A mirror stays allowed only if both operands allow it.
    const std::vector<Cas> cas = {
        {"steps 45 and 90", contraintes(45, true, true), contraintes(90, true, true), 90, true, true},
        {"steps 90 and 45", contraintes(90, true, true), contraintes(45, true, true), 90, true, true},
        {"steps 45 and 0", contraintes(45, true, true), contraintes(0, true, true), 0, true, true},
        {"steps 0 and 90", contraintes(0, true, true), contraintes(90, true, true), 0, true, true},
        {"mirrors (true, false) and (true, true)", contraintes(45, true, false), contraintes(45, true, true), 45, true,
         false},
        {"mirrors (true, true) and (false, true)", contraintes(45, true, true), contraintes(45, false, true), 45, false,
         true},
    };
    for (Cas const& c : cas) {
        const t_ContraintesDePlacement r = t_ContraintesDePlacement::Cumuler(c.a, c.b);
        EXPECT_EQ(r.pasRotation, c.pas) << c.nom;
        EXPECT_EQ(r.symetrieXPermise, c.x) << c.nom;
        EXPECT_EQ(r.symetrieYPermise, c.y) << c.nom;
    }

    // The carried fields come from the second operand.
    t_ContraintesDePlacement b;
    b.valeurTransportee1 = 5;
    b.optionTransportee2 = true;
    b.valeurTransportee3 = -3;
    b.optionTransportee7 = true;
    t_ContraintesDePlacement a;
    // Set in the first operand alone: the false result below shows that the carried options are
    // taken from b and not combined with an or.
    a.optionTransportee4 = true;
    const t_ContraintesDePlacement r = t_ContraintesDePlacement::Cumuler(a, b);
    EXPECT_EQ(r.valeurTransportee1, 5);
    EXPECT_TRUE(r.optionTransportee2);
    EXPECT_EQ(r.valeurTransportee3, -3);
    EXPECT_FALSE(r.optionTransportee4);
    EXPECT_TRUE(r.optionTransportee7);
}

TEST(ContraintesDePlacement, CumulerAndsTheFlag)
{
    const auto cumul = [](int a, int b) {
        t_ContraintesDePlacement ca;
        ca.indicateurCumule = a;
        t_ContraintesDePlacement cb;
        cb.indicateurCumule = b;
        return t_ContraintesDePlacement::Cumuler(ca, cb).indicateurCumule;
    };
    EXPECT_EQ(cumul(1, 1), 1);
    // The and is logical and yields 0 or 1; a bitwise and of 2 and 7 would give 2.
    EXPECT_EQ(cumul(2, 7), 1);
    EXPECT_EQ(cumul(0, 1), 0);
    EXPECT_EQ(cumul(1, 0), 0);
}

TEST(ContraintesDePlacement, FoldingAGroupKeepsTheCoarsestStep)
{
    t_ContraintesDePlacement groupe = contraintes(45, true, true);
    // The step goes from 45 to 90, stays at 90 against 45, then becomes 180. The mirror about Y is
    // lost at the first member and cannot come back.
    for (const float pas : {90.0f, 45.0f, 180.0f})
        groupe = t_ContraintesDePlacement::Cumuler(groupe, contraintes(pas, true, false));
    EXPECT_EQ(groupe.pasRotation, 180.0f);
    EXPECT_TRUE(groupe.symetrieXPermise);
    EXPECT_FALSE(groupe.symetrieYPermise);
}

TEST(ContraintesDePlacement, OneSharedDefaultFromEveryThread)
{
    t_ContraintesDePlacement const* premier = nullptr;
    t_ContraintesDePlacement const* second = nullptr;
    // Both threads may make the first call at the same time. The pointers are read after the
    // joins, which make the writes visible to this thread.
    std::thread a([&premier] { premier = &t_ContraintesDePlacement::AvoirProprieteDefaut(); });
    std::thread b([&second] { second = &t_ContraintesDePlacement::AvoirProprieteDefaut(); });
    a.join();
    b.join();
    EXPECT_EQ(premier, second);
    // Also rules out two null pointers, which the previous comparison would accept, and a separate
    // instance for each thread.
    EXPECT_EQ(premier, &t_ContraintesDePlacement::AvoirProprieteDefaut());
    EXPECT_TRUE(*premier == t_ContraintesDePlacement());
}
