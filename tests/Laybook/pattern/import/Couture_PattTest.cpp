// The seam kind that remembers its external frontier vectors, and its creator.

#include "Laybook/pattern/import/Couture_Patt.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/DartFixture.h"
#include "tests/Laybook/pattern/import/OwnedPiece.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using LaybookTest::failure;

namespace {

// A square outline with one seam of this kind from p0 to p1, sewn from internal
// point i0 to internal point i1.
struct PattSeam
{
    PattSeam() : s({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), p(s.p), gabarit(s.gabarit)
    {
        i0 = s.internalPoint(1, 1);
        i1 = s.internalPoint(9, 1);
        couture = s.seam(p[0], p[1], i0, i1);
    }
    Groupe_Objet* group() const { return s.group(); }

    ImportTest::OwnedPiece s;
    std::vector<t_Point_KIV*> p;
    Gabarit_Objet* gabarit;
    t_Point_KIV* i0 = nullptr;
    t_Point_KIV* i1 = nullptr;
    t_Couture_Patt* couture = nullptr;
};

// A copy of an outline hung on a group of its own, which frees it.
struct OutlineCopy
{
    OutlineCopy(Gabarit_Objet* source, Groupe_Objet* groupe_source, CDbCopie mode) : groupe(Nouveau_Groupe(false))
    {
        gabarit = new Gabarit_Objet(source, groupe_source, groupe.get(), false, mode);
        Ajouter_Un_Gabarit_Au_Groupe(groupe.get(), gabarit);
    }
    std::unique_ptr<Groupe_Objet> groupe;
    Gabarit_Objet* gabarit = nullptr;
};

} // namespace

TEST(PattSeam, TheVectorMovesRecordAndRestoreTheExternalState)
{
    PattSeam s;
    t_Couture_Patt& c = *s.couture;
    EXPECT_EQ(c.Vecteur_Externe_1, nullptr);
    EXPECT_EQ(c.Vecteur_Externe_2, nullptr);
    c.Vecteurs_Externes_Sur_Frontieres();
    EXPECT_EQ(c.Vecteur_Externe_1, s.p[0]);
    EXPECT_EQ(c.Vecteur_Externe_2, s.p[1]);
    c.Vecteurs_Frontieres_Sur_Internes();
    EXPECT_EQ(c.Vecteur_Frontiere_1, s.i0);
    EXPECT_EQ(c.Vecteur_Frontiere_2, s.i1);
    EXPECT_EQ(c.Vecteur_Externe_1, s.p[0]);
    c.Vecteurs_Frontieres_Sur_Externes();
    EXPECT_EQ(c.Vecteur_Frontiere_1, s.p[0]);
    EXPECT_EQ(c.Vecteur_Frontiere_2, s.p[1]);
}

TEST(PattSeam, CastRefusesOtherKinds)
{
    t_Couture_Patt patt;
    t_Couture_Std standard;
    EXPECT_EQ(t_Couture_Patt::Cast_t_Couture_Patt(&patt), &patt);
    EXPECT_EQ(failure([&] { t_Couture_Patt::Cast_t_Couture_Patt(&standard); }), "assert");
    EXPECT_EQ(failure([&] { t_Couture_Patt::Cast_t_Couture_Patt(nullptr); }), "assert");
}

// Copies through the creator carry the external vectors over to the copy's outline
// in every copy mode, or keep them null.
TEST(PattSeam, OutlineCopiesCarryTheExternalVectors)
{
    SeamTest::ScopedCreator const patt(&g_Createur_Coutures_Patt);
    for (CDbCopie mode : {CDbCopie(0), CDbCopie(1), CDbCopie(2)}) {
        for (bool externes : {false, true}) {
            PattSeam s;
            if (externes) {
                s.couture->Vecteur_Externe_1 = s.p[3];
                s.couture->Vecteur_Externe_2 = s.p[2];
            }
            OutlineCopy copie(s.gabarit, s.group(), mode);
            auto* c = dynamic_cast<t_Couture_Patt*>(copie.gabarit->Premiere_Couture);
            ASSERT_NE(c, nullptr) << int(mode);
            std::vector<t_Point_KIV*> const q = LaybookTest::PatternFixture::ring(copie.gabarit);
            EXPECT_EQ(c->Vecteur_Frontiere_1, q[0]) << int(mode);
            EXPECT_EQ(c->Vecteur_Externe_1, externes ? q[3] : nullptr) << int(mode);
            EXPECT_EQ(c->Vecteur_Externe_2, externes ? q[2] : nullptr) << int(mode);

            // The copy with given frontier vectors adjusts the same way.
            t_Couture_Patt directe(s.gabarit, copie.gabarit, s.couture, q[1], q[2], mode);
            EXPECT_EQ(directe.Vecteur_Frontiere_1, q[1]);
            EXPECT_EQ(directe.Vecteur_Externe_1, externes ? q[3] : nullptr) << int(mode);
        }
    }
}

// A standard model cannot become this kind: the copy is refused and leaves nothing.
TEST(PattSeam, StandardModelsAreRefused)
{
    SeamTest::SeamFixture s;
    SeamTest::ScopedCreator const patt(&g_Createur_Coutures_Patt);
    std::unique_ptr<Groupe_Objet> cible(Nouveau_Groupe(false));
    EXPECT_EQ(failure([&] { Gabarit_Objet(s.gabarit, s.pattern.group(), cible.get(), false, CDbCopie(1)); }), "assert");
    EXPECT_EQ(failure([&] { t_Couture_Patt(s.gabarit, s.gabarit, s.A, CDbCopie(0)); }), "assert");
}

TEST(PattSeam, TheCreatorMakesThisKind)
{
    PattSeam s;
    t_Createur_Couture& createur = g_Createur_Coutures_Patt;
    std::unique_ptr<t_Couture> vide(createur.Creer_Couture());
    std::unique_ptr<t_Couture> droite(createur.Creer_Couture(s.p[1], s.p[2]));
    s.couture->Vecteurs_Externes_Sur_Frontieres();
    std::unique_ptr<t_Couture> copie(createur.Creer_Couture(s.gabarit, s.gabarit, s.couture, CDbCopie(0)));
    std::unique_ptr<t_Couture> placee(
        createur.Creer_Couture(s.gabarit, s.gabarit, s.couture, s.p[2], s.p[3], CDbCopie(0)));
    for (t_Couture* c : {vide.get(), droite.get(), copie.get(), placee.get()})
        EXPECT_NE(dynamic_cast<t_Couture_Patt*>(c), nullptr);
    EXPECT_EQ(droite->Vecteur_Frontiere_2, s.p[2]);
    EXPECT_EQ(t_Couture_Patt::Cast_t_Couture_Patt(copie.get())->Vecteur_Externe_2, s.p[1]);
    EXPECT_EQ(placee->Vecteur_Frontiere_1, s.p[2]);
}

// The seam kind adds nothing to the record: an outline read back with seams of this
// kind writes the same bytes as the standard one it was read from.
TEST(PattSeam, TheRecordIsTheStandardOne)
{
    SeamTest::SeamFixture s;
    QByteArray const standard
        = LaybookTest::recordBytes([&](QDataStream& st) { s.gabarit->write(st, 5000, s.pattern.group()); });

    SeamTest::ScopedCreator const patt(&g_Createur_Coutures_Patt);
    std::unique_ptr<Groupe_Objet> groupe(Nouveau_Groupe(false));
    Gabarit_Objet* lu = Nouveau_Gabarit();
    Ajouter_Un_Gabarit_Au_Groupe(groupe.get(), lu);
    LaybookTest::Reading r(standard);
    lu->read(r.stream, 5000, groupe.get(), nullptr, nullptr, true);
    for (t_Couture* c = lu->Premiere_Couture; c != nullptr; c = c->Couture_Suivante)
        EXPECT_NE(dynamic_cast<t_Couture_Patt*>(c), nullptr);
    EXPECT_EQ(LaybookTest::recordBytes([&](QDataStream& st) { lu->write(st, 5000, groupe.get()); }).toHex(),
              standard.toHex());
}

// Loading the library registers this kind; the marker settings, once built, put the
// standard kind back.
TEST(PattSeamFreshProcess, TheCreatorAtLoadAndAfterTheMarkerSettings)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();
    EXPECT_EQ(t_Couture::s_createur, &g_Createur_Coutures_Patt);
    KivSystem::CDbMarkerShareGlobales::instance();
    EXPECT_EQ(t_Couture::s_createur, &g_Createur_Coutures_Std);
}
