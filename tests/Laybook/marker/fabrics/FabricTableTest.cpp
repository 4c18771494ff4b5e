// The drawing's fabric table: lookups by name (block fabrics under any language's
// name), by pointer, and the removal of fabrics with the current fabric number.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "tests/support/Throws.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// The caller receives a bare pointer and must see that the fabric is destroyed, which the tests do
// through the table it is appended to or by hand.
CDbTissusObject* namedFabric(QString const& name)
{
    short error = -1;
    CDbTissusObject* fabric = Nouveau_Tissus(1, false, &error);
    fabric->setTissusName(name);
    return fabric;
}

// Fabrics are appended in list order, so the name at index i belongs to fabric number i + 1.
void fill(CDbTissusObjectTable& table, QStringList const& names)
{
    for (QString const& name : names)
        table.append(namedFabric(name));
}

QStringList names(CDbTissusObjectTable const& table)
{
    QStringList result;
    for (CDbTissusObject* fabric : table)
        result << fabric->Get_Nom();
    return result;
}

// The table owns nothing: tests free what is left.
struct Table : CDbTissusObjectTable
{
    // The base table does not destroy its fabrics when it goes, so they are cleared here. A fabric
    // taken out of the table earlier is no longer reached and has to be destroyed separately.
    ~Table() { clearContents(); }
};

} // namespace

// Two rules meet here: ordinary names must match exactly, including case and trailing spaces,
// while a block name in any known language finds the first block fabric. Denim stands at 1 and 4,
// and the lower number wins.
TEST(FabricTable, LookupsByNameAreExactAndBlockNamesFindTheBlockFabric)
{
    Table table;
    fill(table,
         {QStringLiteral("Denim"), QStringLiteral("Stoff blocken"), QStringLiteral("Block Fabric"),
          QStringLiteral("Denim")});
    struct Row
    {
        // The number counts from 1, with 0 for no match. The last field is separate because the
        // existence test compares names exactly: "Tissu Block" finds fabric 2 but does not exist
        // under that name, and "Block Fabric" exists at 3 yet the lookup answers 2.
        QString name;
        short number;
        bool exists;
    };
    const Row rows[] = {
        {QStringLiteral("Denim"), 1, true},        {QStringLiteral("denim"), 0, false},
        {QStringLiteral("Denim "), 0, false},      {QStringLiteral("Tissu Block"), 2, false},
        {QStringLiteral("Block Fabric"), 2, true}, {QStringLiteral("Stoff blocken"), 2, true},
        {QStringLiteral("Lining"), 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        short error = -1;
        EXPECT_EQ(table.Trouve_Index_Tissus_Par_Nom(row.name, &error), row.number);
        EXPECT_EQ(error, 0);
        error = -1;
        CDbTissusObject* found = Trouve_Tissus_Par_Nom(table, row.name, &error);
        EXPECT_EQ(error, 0);
        // A name that is not found gives null with error 0, so callers must test the pointer as
        // well as the code. Only the null name below is reported as an error, 3014.
        EXPECT_EQ(found, row.number > 0 ? table.at(row.number - 1) : nullptr);
        EXPECT_EQ(Tissu_Deja_Existant_Liste_Tissu(table, row.name), row.exists);
    }
    short error = 0;
    EXPECT_EQ(Trouve_Tissus_Par_Nom(table, QString(), &error), nullptr);
    EXPECT_EQ(error, 3014);
}

TEST(FabricTable, TheBlockFabricByNumberAndName)
{
    Table table;
    short error = -1;
    short number = -1;
    QString name = QStringLiteral("untouched");
    EXPECT_EQ(Index_Du_Tissu_Block(table, &error), 0);
    // Without a block fabric the number is set to 0 but the name is left as it was, so the number
    // is what tells whether the name means anything.
    Index_Et_Nom_Du_Tissu_Block_Si_Existe(table, &error, &number, name);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(name, QStringLiteral("untouched"));

    fill(table, {QStringLiteral("Denim"), QStringLiteral("Tissu Block"), QStringLiteral("Block Fabric")});
    EXPECT_EQ(Index_Du_Tissu_Block(table, &error), 2);
    EXPECT_EQ(error, 0);
    Index_Et_Nom_Du_Tissu_Block_Si_Existe(table, &error, &number, name);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(name, QStringLiteral("Tissu Block"));

    EXPECT_FALSE(Est_Un_Tissu_Block(nullptr, &error));
    EXPECT_EQ(error, 3015);
    // This is the third fabric, which the lookups above passed over in favour of number 2. It
    // still counts as a block fabric, since the test looks at the fabric itself and not at its
    // place.
    EXPECT_TRUE(Est_Un_Tissu_Block(table.at(2), &error));
    EXPECT_EQ(error, 0);
}

TEST(FabricTable, ByPointerAndRemovalWithoutDestroying)
{
    Table table;
    fill(table, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    CDbTissusObject* second = table.at(1);
    EXPECT_EQ(table.Trouve_Index_Tissus_Par_Tissu_Hdl(second), 2);
    KivTest::expectThrow<AssertionError>([&] { table.Trouve_Index_Tissus_Par_Tissu_Hdl(nullptr); },
                                         "Invalid Operation");

    // Removal takes a position from 0, whereas the lookups return numbers from 1: fabric number 2
    // is at position 1.
    table.remove(1);
    EXPECT_EQ(names(table), (QStringList{"A", "C"}));
    EXPECT_EQ(table.Trouve_Index_Tissus_Par_Tissu_Hdl(second), 0);
    short error = 0;
    // The removed fabric is still alive and no longer in the table, so it must be destroyed here
    // or it would leak.
    Detruire_Tissus(second, &error);

    // Two fabrics are left, so position 2 is the first one refused.
    for (int position : {-1, 2, 50})
        KivTest::expectThrow<AssertionError>([&] { table.remove(position); }, "Invalid Operation");
    EXPECT_EQ(names(table), (QStringList{"A", "C"}));

    table.clearContents();
    EXPECT_TRUE(table.isEmpty());
}

namespace {

struct Drawing
{
    // The current number is stored even if no fabric has it; the rows with 0, or with 2 for a
    // single fabric, depend on that.
    Drawing(QStringList const& fabrics, short current)
    {
        fill(drawing.getTissusTable(), fabrics);
        drawing.Set_Tissu_Courant(current);
    }

    CDbMarkerDrawing drawing;
};

} // namespace

TEST(FabricRemoval, OneFabricByNumber)
{
    struct Row
    {
        char const* label;
        short number;
        short current;
        QStringList left;
        short currentAfter;
        short error;
    };
    // The current number follows its fabric: with C current at 3, removing A makes it 2, which is
    // still C. Removing C itself keeps 3, which now means D. A number past the table gives 3015
    // and changes nothing.
    const Row rows[] = {
        {"before the current one", 1, 3, {"B", "C", "D"}, 2, 0},
        {"the current one", 3, 3, {"A", "B", "D"}, 3, 0},
        {"after the current one", 4, 2, {"A", "B", "C"}, 2, 0},
        {"past the table", 5, 2, {"A", "B", "C", "D"}, 2, 3015},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        Drawing d({"A", "B", "C", "D"}, row.current);
        short error = -1;
        Retirer_Et_Detruire_Un_Tissu(&d.drawing, row.number, &error);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(names(d.drawing.getTissusTable()), row.left);
        EXPECT_EQ(d.drawing.Get_Tissu_Courant(), row.currentAfter);
    }
    Drawing d({"A", "B"}, 1);
    // Zero and negative numbers throw instead of setting an error code, unlike a number past the
    // end.
    for (short number : {short(0), short(-1)}) {
        short error = -1;
        KivTest::expectThrow<AssertionError>([&] { Retirer_Et_Detruire_Un_Tissu(&d.drawing, number, &error); },
                                             "Invalid Operation");
        EXPECT_EQ(names(d.drawing.getTissusTable()), (QStringList{"A", "B"}));
    }
}

TEST(FabricRemoval, TheCurrentFabric)
{
    struct Row
    {
        char const* label;
        QStringList fabrics;
        short current;
        QStringList left;
        short currentAfter;
        short error;
    };
    // The number stays when another fabric moves up into the place, so 2 goes from B to C. When
    // the last fabric goes it drops by one, from 3 to 2, but not below 1, even if the table is now
    // empty. A current number without a fabric gives 3015 and leaves both table and number alone.
    const Row rows[] = {
        {"in the middle", {"A", "B", "C"}, 2, {"A", "C"}, 2, 0},
        {"the last", {"A", "B", "C"}, 3, {"A", "B"}, 2, 0},
        {"the only one", {"A"}, 1, {}, 1, 0},
        {"no current fabric", {"A"}, 0, {"A"}, 0, 3015},
        {"a current number past the table", {"A"}, 2, {"A"}, 2, 3015},
        {"an empty table", {}, 1, {}, 1, 3015},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        Drawing d(row.fabrics, row.current);
        short error = -1;
        Retirer_Et_Detruire_T_Courant(&d.drawing, &error);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(names(d.drawing.getTissusTable()), row.left);
        EXPECT_EQ(d.drawing.Get_Tissu_Courant(), row.currentAfter);
    }
}
