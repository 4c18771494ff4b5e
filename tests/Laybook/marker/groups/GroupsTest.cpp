// Placed groups: what a new group is, and destroying groups and chains of groups
// whatever links they still have.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(PlacedGroup, NewGroupIsSelectedEmptyAndUntagged)
{
    CDbGrPolysObject group;
    EXPECT_TRUE(group.Get_Selection());
    EXPECT_EQ(group.objectName(), CDbGrPolysObject::mObjectName);
    ASSERT_NE(group.Textes, nullptr);
    ASSERT_NE(group.Textes_CD, nullptr);
    EXPECT_NE(group.Textes, group.Textes_CD);
    EXPECT_EQ(group.Textes->Get_Nb_Elements(), 0);
    EXPECT_EQ(group.Textes_CD->Get_Nb_Elements(), 0);
    EXPECT_EQ(group.Premier_Poly, nullptr);
    EXPECT_EQ(group.Contours_Fusion, nullptr);
    EXPECT_EQ(group.Precedent, nullptr);
    EXPECT_EQ(group.Suivant, nullptr);
    EXPECT_EQ(group.Tag, -1);
    EXPECT_FALSE(group.Plie);
    EXPECT_FALSE(group.Invalide);
    EXPECT_FALSE(group.Selection_CD);
    EXPECT_TRUE(group.Rect_Englobant.Est_Vide());
    EXPECT_TRUE(group.Rect_Polys.Est_Vide());
    EXPECT_EQ(group.Aire, 0.0);
    EXPECT_FALSE(group.Blocking.Un_Blocking_Existe());
}

// A group still linked on both sides is freed without a throw; its neighbours are not
// touched (the chain functions unlink first).
TEST(PlacedGroup, DestroyingAGroupLinkedOnBothSidesDoesNotThrow)
{
    CDbGrPolysObject before;
    CDbGrPolysObject after;
    CDbGrPolysObject* middle = new CDbGrPolysObject();
    middle->Precedent = &before;
    middle->Suivant = &after;
    before.Suivant = middle;
    after.Precedent = middle;
    middle->Premier_Poly = new CDbPolygone();
    middle->Textes->Ajouter_Fin(new CDbTextObject());
    EXPECT_NO_THROW(delete middle);
    before.Suivant = nullptr;
    after.Precedent = nullptr;
}

TEST(PlacedGroup, DestroyingAChainFreesEveryGroupAndClearsTheHead)
{
    CDbGrPolysObject* head = nullptr;
    for (int i = 0; i < 3; ++i) {
        CDbGrPolysObject* group = new CDbGrPolysObject();
        group->Premier_Poly = new CDbPolygone();
        group->Suivant = head;
        if (head != nullptr)
            head->Precedent = group;
        head = group;
    }
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head);
    EXPECT_EQ(head, nullptr);
    // An empty chain is left as it is.
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head);
    EXPECT_EQ(head, nullptr);
}
