// The counts of the group record that its reader weighs against the bytes left,
// written large in a record that ends its stream: a check counting more than the
// record stores would refuse it.

#include "tests/Laybook/pattern/groups/GroupRecordSupport.h"

#include "Laybook/pattern/groups/Groupe_Liens.h"

#include <functional>

using namespace LaybookTest;
using namespace GroupRecordTest;

TEST(GroupRecord, LargeCountsAtTheEndOfTheStreamComeBack)
{
    struct Row
    {
        char const* name;
        std::function<void(Groupe_Objet*)> fill;
        // Clones are passed over: the group read has none to write.
        bool sameBytes = true;
    };
    Row const rows[] = {
        {"1000 free points joined by 999 links",
         [](Groupe_Objet* g) {
             t_Point_KIV* previous = nullptr;
             for (int k = 0; k < 1000; ++k) {
                 t_Point_KIV* point = pointAt(k, 0);
                 G_Ajouter_Un_Vecteur_Groupe(g, point);
                 // The first point has no predecessor, hence 999 links for 1000 points. Each link
                 // is made only once both of its ends are in the group.
                 if (previous != nullptr) {
                     Lien_Objet* lien = Nouveau_Lien();
                     L_Set_V1_V2(lien, previous, point);
                     G_Ajouter_Un_Lien_Fin(g, lien);
                 }
                 previous = point;
             }
         }},
        {"300 outlines",
         [](Groupe_Objet* g) {
             for (int k = 0; k < 300; ++k) {
                 Gabarit_Objet* outline = Nouveau_Gabarit();
                 // Each outline is a small triangle; for k = 2 its corners are (2, 0), (2, 1) and
                 // (3, 1).
                 for (t_Point2D const& corner : {t_Point2D(k, 0), t_Point2D(k, 1), t_Point2D(k + 1, 1)})
                     G_Ajouter_Un_Vecteur_Contour(outline, pointAt(corner.x, corner.y), nullptr);
                 Ajouter_Un_Gabarit_Au_Groupe(g, outline);
             }
         }},
        {"300 internal darts",
         [](Groupe_Objet* g) {
             for (int k = 0; k < 300; ++k) {
                 t_Pince_Interne* pince = PII_Nouvelle_Pince_Interne();
                 // The ends lie ten units apart and the sides a quarter unit either way at
                 // mid-height: for k = 2, x is 1.75 and 2.25 at y = 5. All four points join the
                 // group and are in place before the dart is adjusted and added.
                 pince->Extremite_1 = pointAt(k, 0);
                 pince->Extremite_2 = pointAt(k, 10);
                 pince->Cote_2.Point_Cote = pointAt(k - 0.25, 5);
                 pince->Cote_3.Point_Cote = pointAt(k + 0.25, 5);
                 for (t_Point_KIV* p :
                      {pince->Extremite_1, pince->Extremite_2, pince->Cote_2.Point_Cote, pince->Cote_3.Point_Cote})
                     G_Ajouter_Un_Vecteur_Groupe(g, p);
                 PII_Ajuster_V_Copie(pince);
                 PII_Gr_Ajouter_Pince_Fin(g, pince);
             }
         }},
        {"1000 texts",
         [](Groupe_Objet* g) {
             for (int k = 0; k < 1000; ++k)
                 g->Textes.append(new t_Texte_KIV());
         }},
        {"1000 clones",
         [](Groupe_Objet* g) {
             for (int k = 0; k < 1000; ++k)
                 g->Ajouter_Clone(idOf(1000 + k), PosInsertion_Fin);
         },
         false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GroupPtr g = plainGroup();
        row.fill(g.get());
        QByteArray const octets = written(g.get(), 5000);

        GroupPtr lu(Nouveau_Groupe(false));
        Outcome const o = readInto(lu.get(), octets, 5000);
        // A failed read ends the test here, since the comparisons below would mean nothing on a
        // half-filled group.
        ASSERT_EQ(o.failure, "none");
        // The record is the whole stream, so the reader has to stop exactly at its last byte.
        EXPECT_EQ(o.consumed, octets.size());
        if (row.sameBytes) {
            // Writing the read group again checks the stored content without walking through its
            // objects. Comparing inside EXPECT_TRUE keeps a failure from printing both large
            // arrays.
            EXPECT_TRUE(written(lu.get(), 5000) == octets);
        }
        // Skipping a record must advance by as many bytes as reading it; this holds for the clones
        // row too, where the rewritten bytes are not compared.
        EXPECT_EQ(skipFresh(octets, 5000).consumed, octets.size());
    }
}
