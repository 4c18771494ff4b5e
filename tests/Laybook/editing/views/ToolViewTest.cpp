// The chart tool view and the link view: the views' fabrics, the click tests on point
// lists and seam links, the tool view's pairs of fabric and style, its selection, and
// the cutting attributes edited on a piece's polygons and on its pair.

#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/links/LienObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

CDbLienObject seamOrPlain(std::int32_t kind, short first, bool firstOnOutline, short second, bool secondOnOutline)
{
    CDbLienObject link;
    link.Sorte = kind;
    link.Index_V1 = first;
    link.V1_Sur_Contour = firstOnOutline;
    link.Index_V2 = second;
    link.V2_Sur_Contour = secondOnOutline;
    return link;
}

} // namespace

// Only a seam line's end on an internal point refuses the point; an end on the outline
// with the same number names another list.
TEST(SeamLinks, AnInternalEndOfASeamLineIsRefused)
{
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(1, nullptr));
    CDbLiensObjectTable links;
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(1, &links));

    struct Row
    {
        char const* name;
        CDbLienObject link;
        short index;
        bool refused;
    };
    Row const rows[] = {
        {"seam, first end internal", seamOrPlain(1, 3, false, 7, true), 3, true},
        {"seam, second end internal", seamOrPlain(1, 7, true, 3, false), 3, true},
        {"seam, first end on the outline", seamOrPlain(1, 3, true, 7, true), 3, false},
        {"seam, second end on the outline", seamOrPlain(1, 7, false, 3, true), 3, false},
        {"seam naming other points", seamOrPlain(1, 2, false, 4, false), 3, false},
        {"plain link, internal end", seamOrPlain(0, 3, false, 3, false), 3, false},
        // The kind is compared on its low 16 bits, as everywhere else.
        {"seam with high bits", seamOrPlain(0x10001, 3, false, 7, true), 3, true},
    };
    for (Row const& row : rows) {
        CDbLiensObjectTable one;
        one.getLienObjectTable().append(row.link);
        EXPECT_EQ(Vecteur_Groupe_Est_Lien_Couture(row.index, &one), row.refused) << row.name;
    }

    // Any link of the list may refuse it, not only the first.
    CDbLiensObjectTable several;
    several.getLienObjectTable().append(seamOrPlain(0, 5, false, 5, false));
    several.getLienObjectTable().append(seamOrPlain(1, 9, true, 5, false));
    EXPECT_TRUE(Vecteur_Groupe_Est_Lien_Couture(5, &several));
    EXPECT_FALSE(Vecteur_Groupe_Est_Lien_Couture(9, &several));
}

// The link view shows the fabric its document names, 1-based; without a document, or
// with an index outside the fabrics, none.
TEST(LinkView, ItsFabricIsTheLinkDocumentsFabric)
{
    MarkerFixture m({true}, 2);
    t_Vue_Link view(&m.drawing());
    EXPECT_EQ(view.Avoir_Tissu_Courant(), nullptr);

    CDbLinkDocumentObject document;
    m.drawing().getLinkDoc() = &document;
    struct Row
    {
        short index;
        CDbTissusObject* expected;
    };
    Row const rows[] = {{1, m.fabric(1)}, {2, m.fabric(2)}, {0, nullptr}, {3, nullptr}, {-1, nullptr}};
    for (Row const& row : rows) {
        document.Tissu_Courant = row.index;
        EXPECT_EQ(view.Avoir_Tissu_Courant(), row.expected) << row.index;
    }
    // The drawing's own current fabric plays no part.
    document.Tissu_Courant = 2;
    m.drawing().Set_Tissu_Courant(1);
    EXPECT_EQ(view.Avoir_Tissu_Courant(), m.fabric(2));
    m.drawing().getLinkDoc() = nullptr;
}
