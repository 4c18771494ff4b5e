// The point pool behind the allocation operators of the graded point.

#include "Laybook/pattern/points/AllocVecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KIV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_TEST_ASAN 1
#endif
#endif

namespace {

bool bienAligne(void const* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignof(t_Point_KIV) == 0;
}

// The counter's advance caused by one allocation.
std::int32_t avance(std::vector<t_Point_KIV*>& points)
{
    const std::int32_t avant = CDbID::s_prochain_disponible;
    points.push_back(new t_Point_KIV());
    return CDbID::s_prochain_disponible - avant;
}

} // namespace

// The pool is process-wide: only a process that has taken no point yet sees the first
// block.
TEST(PointPoolFreshProcess, BlocksOfAThousandAndTheLastFreedSlotFirst)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();

    std::vector<t_Point_KIV*> points;
    // A new block takes the 1000 numbers its points have always taken, then the point
    // takes its own.
    EXPECT_EQ(avance(points), 1001);
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ(avance(points), 1) << "allocation " << i + 1;
    EXPECT_EQ(avance(points), 1001);
    EXPECT_EQ(avance(points), 1);

    std::set<t_Point_KIV*> distincts(points.begin(), points.end());
    EXPECT_EQ(distincts.size(), points.size());
    for (t_Point_KIV* p : points)
        ASSERT_TRUE(bienAligne(p));

    // Freed a then b: b's slot comes back first, then a's.
    t_Point_KIV* const a = points[10];
    t_Point_KIV* const b = points[500];
    b->Selection = true;
    b->Vecteur_Suivant = a;
    b->Type_Vecteur = 7;
    delete a;
    delete b;
    t_Point_KIV* const premier = new t_Point_KIV();
    t_Point_KIV* const second = new t_Point_KIV();
    EXPECT_EQ(premier, b);
    EXPECT_EQ(second, a);
    // Nothing carries over from the slot's previous point.
    EXPECT_FALSE(premier->Selection);
    EXPECT_EQ(premier->Vecteur_Suivant, nullptr);
    EXPECT_EQ(premier->Type_Vecteur, 0);
    points[10] = second;
    points[500] = premier;

    for (t_Point_KIV* p : points)
        delete p;
}

TEST(PointPool, APointWhoseConstructionFailsGivesItsSlotBack)
{
    t_Point_KIV* const point = new t_Point_KIV();
    delete point;
    // Only the unknown identifier makes a point without a number.
    const CDbID pris;
    EXPECT_THROW(new t_Point_KIV(pris), KivSystem::FatalError);
    t_Point_KIV* const suivant = new t_Point_KIV(CDbID::ID_Inconnu);
    EXPECT_EQ(suivant, point);
    EXPECT_EQ(suivant->Get_Num_ID(), CDbID::ID_Inconnu);
    delete suivant;
}

TEST(PointPool, NullIsIgnoredOnReleaseButRefusedByThePool)
{
    t_Point_KIV* const point = new t_Point_KIV();
    delete point;
    EXPECT_NO_THROW(t_Point_KIV::operator delete(nullptr));
    EXPECT_THROW(t_AllocVecteurs::Libere_Vecteur_Objet(nullptr), KivSystem::AssertionError);
    // The free list is intact: the slot just freed is still the next one.
    t_Point_KIV* const encore = new t_Point_KIV();
    EXPECT_EQ(encore, point);
    delete encore;
}

// A point read after its deletion is reported where it happens, not served from
// the free-list link that now fills its slot.
TEST(PointPoolDeathTest, TouchingADeletedPointIsReported)
{
#ifndef KIV_TEST_ASAN
    GTEST_SKIP() << "the pool marks free slots only for AddressSanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            t_Point_KIV* const point = new t_Point_KIV();
            t_Point_KIV* volatile gone = point;
            delete point;
            static_cast<void>(*static_cast<bool volatile*>(&gone->Selection));
        },
        "use-after-poison");
#endif
}
