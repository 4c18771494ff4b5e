// The records of the reference search: candidate records with their best fabric-file
// and similar pieces, the retained list and its sort, the fusion lists of master and
// slave sizes, and the bundle census of a block size.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/Fusion_Styles_Data.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;

namespace {

// A fabric-file with a mean coefficient and, unless -1, a resemblance list of that many
// entries.
CDbTissuFileObject* fabricFile(double mean, short resemblances)
{
    // The caller receives a bare pointer; in these tests a table given to a record takes it over.
    auto* file = new CDbTissuFileObject();
    file->Coefficient_Moyen = mean;
    // A count of 0 still creates a list, an empty one, which the search for the best fabric-file
    // treats differently from no list.
    if (resemblances >= 0)
        file->Nouvelle_Liste_Ressemblances_Pieces(resemblances);
    return file;
}

// A record whose table holds these fabric-files (null for nullptr).
std::unique_ptr<Criteres_File_Data> recordOf(std::vector<CDbTissuFileObject*> const& files)
{
    auto record = std::make_unique<Criteres_File_Data>();
    auto* table = new CDbTissuFileObjectTable();
    for (CDbTissuFileObject* file : files)
        table->push_back(file);
    // The record takes the table over, so nothing here deletes it or its fabric-files.
    record->Set_Liste_De_Tissu_File(table);
    return record;
}

// The caller owns the result; the tests put it into a retained list, which frees it. Each call
// also raises the count of allocated records by one.
Criteres_File_Data* withMean(double mean)
{
    auto* record = new Criteres_File_Data();
    record->Coefficient_Moyen = mean;
    return record;
}

// The count of allocated records is global and outlives a test, so each test starts by setting it
// to zero.
class ReferenceSearchRecords : public testing::Test
{
protected:
    ReferenceSearchRecords() { Fixe_Nb_Criteres_Alloues_A_Zero(); }
};

} // namespace

TEST_F(ReferenceSearchRecords, ANewRecordStartsEmptyAndCountsOnce)
{
    {
        // The inner block destroys the record before the count is read again below.
        Criteres_File_Data record;
        EXPECT_EQ(record.Position, -1);
        EXPECT_EQ(record.Version, 0);
        EXPECT_EQ(record.Coefficient_Moyen, 0.0);
        EXPECT_EQ(record.Meilleur_Tissu_File, 0);
        EXPECT_EQ(record.Resultat_Jumelage, 0);
        EXPECT_EQ(record.Tissus_File, nullptr);
        EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);
        EXPECT_EQ(Get_Moyenne_Du_Critere(&record), 0.0);
        // A null record has the mean 0.0 and raises no error, unlike the null arguments of the
        // exchange.
        EXPECT_EQ(Get_Moyenne_Du_Critere(nullptr), 0.0);
        EXPECT_TRUE(record.Retourne_Liste_Pieces_Similaire().isEmpty());

        // A record without a table cannot answer for one.
        KivTest::expectThrow<AssertionError>([&] { record.Get_Nb_Tissu_File(); }, "Invalid Operation");
        KivTest::expectThrow<AssertionError>([&] { record.Calculer_Le_Coefficient_Moyen(); }, "Invalid Operation");
        KivTest::expectThrow<AssertionError>([&] { record.Get_Tissu_File(0); }, "Invalid Operation");
        // While the best index was 0 the list of similar pieces came back empty without needing a
        // table. An index of 1 has to be looked up, and that fails without one.
        record.Meilleur_Tissu_File = 1;
        KivTest::expectThrow<AssertionError>([&] { record.Retourne_Liste_Pieces_Similaire(); }, "Invalid Operation");
    }
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
}

TEST_F(ReferenceSearchRecords, TheBestFabricFileHasTheGreatestMeanAmongThoseWithResemblances)
{
    struct Row
    {
        char const* name;
        // (mean, resemblance entries or -1 for no list, or a mean of -9 for a null entry)
        std::vector<std::pair<double, short>> files;
        double mean;
        short best;
    };
    std::vector<Row> const rows = {
        {"greatest", {{0.4, 1}, {0.8, 1}, {0.6, 1}}, 0.8, 2},
        {"a tie keeps the first", {{0.7, 1}, {0.7, 1}}, 0.7, 1},
        {"all zero", {{0, 1}, {0, 2}}, 0, 0},
        {"none with a list", {{0.9, -1}, {0.8, -1}}, 0, 0},
        {"a greater one without a list", {{0.5, 1}, {0.9, -1}}, 0.5, 1},
        {"a null fabric-file", {{-9, 0}, {0.3, 0}}, 0.3, 2},
        {"empty table", {}, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<CDbTissuFileObject*> files;
        for (auto const& f : row.files)
            files.push_back(f.first == -9 ? nullptr : fabricFile(f.first, f.second));
        auto record = recordOf(files);
        // Both results start at a wrong 5, so the rows where nothing qualifies prove that they are
        // reset to 0 and not merely left alone.
        record->Coefficient_Moyen = 5;
        record->Meilleur_Tissu_File = 5;
        record->Calculer_Le_Coefficient_Moyen();
        EXPECT_EQ(record->Coefficient_Moyen, row.mean);
        EXPECT_EQ(record->Meilleur_Tissu_File, row.best);
        // Null entries count too: this is the length of the table, not the number of usable
        // fabric-files.
        EXPECT_EQ(record->Get_Nb_Tissu_File(), static_cast<short>(row.files.size()));
    }
}

TEST_F(ReferenceSearchRecords, SimilarPiecesNeedACoefficientAboveOneHalf)
{
    CDbTissuFileObject* best = fabricFile(0.9, 4);
    double const coefficients[] = {0.5, 0.51, 0.2, 1.0};
    short const pieces[] = {3, 4, 5, 6};
    for (short i = 0; i < 4; ++i) {
        (*best->Ressemblances)[i].Coefficient = coefficients[i];
        (*best->Ressemblances)[i].Piece_Associee = pieces[i];
    }
    // The best file stands second, between a weaker one and one without a list, so the pieces
    // below can only come from following the best index.
    auto record = recordOf({fabricFile(0.2, 1), best, fabricFile(0.3, -1)});
    record->Calculer_Le_Coefficient_Moyen();
    ASSERT_EQ(record->Meilleur_Tissu_File, 2);
    // The result keeps one slot per resemblance entry, with 0 where the coefficient is not above
    // 0.5. So 0.5 gives 0, 0.51 gives piece 4, 0.2 gives 0 and 1.0 gives piece 6; positions still
    // match the marker's pieces.
    EXPECT_EQ(record->Retourne_Liste_Pieces_Similaire(), (QVector<int>{0, 4, 0, 6}));
    // Get_Tissu_File counts from 0 while Meilleur_Tissu_File counts from 1, so the best file 2 is
    // read at index 1.
    EXPECT_EQ(record->Get_Tissu_File(1), best);
    EXPECT_THROW(record->Get_Tissu_File(3), std::out_of_range);

    struct Row
    {
        char const* name;
        short bestFile;
    };
    // The best index is set by hand below, because the calculation would not choose the files
    // without a list or the null one.
    auto other = recordOf({fabricFile(0.9, 0), fabricFile(0.9, -1), nullptr});
    Row const rows[] = {{"no best", 0}, {"an empty list", 1}, {"no list", 2}, {"a null fabric-file", 3}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        other->Meilleur_Tissu_File = row.bestFile;
        EXPECT_TRUE(other->Retourne_Liste_Pieces_Similaire().isEmpty());
    }
    // An index past the three entries throws, whereas a null entry inside the table only gives an
    // empty result.
    other->Meilleur_Tissu_File = 4;
    EXPECT_THROW(other->Retourne_Liste_Pieces_Similaire(), std::out_of_range);
}

TEST_F(ReferenceSearchRecords, CopiesExchangesAndTheCount)
{
    auto source = recordOf({fabricFile(0.6, 2), nullptr});
    source->Position = 4;
    source->Version = 12;
    source->Coefficient_Moyen = 0.6;
    source->Meilleur_Tissu_File = 1;
    source->Resultat_Jumelage = 1;
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);
    {
        // The copy constructor leaves the count at 1 although two records now exist; the copy's
        // destructor still lowers it, which gives the 0 after the block.
        Criteres_File_Data copy(*source);
        EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);
        EXPECT_EQ(copy.Position, 4);
        EXPECT_EQ(copy.Version, 12);
        EXPECT_EQ(copy.Coefficient_Moyen, 0.6);
        EXPECT_EQ(copy.Meilleur_Tissu_File, 1);
        EXPECT_EQ(copy.Resultat_Jumelage, 1);
        ASSERT_NE(copy.Tissus_File, nullptr);
        // The copy is deep: it has its own table and its own fabric-files, and a null entry stays
        // null.
        EXPECT_NE(copy.Tissus_File, source->Tissus_File);
        EXPECT_EQ(copy.Get_Nb_Tissu_File(), 2);
        EXPECT_NE(copy.Get_Tissu_File(0), source->Get_Tissu_File(0));
        EXPECT_EQ(copy.Get_Tissu_File(1), nullptr);
    }
    // Every destruction takes one away, the copy's included.
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);

    // Source is still alive but no longer counted from here on; the numbers below cover only what
    // the following lines do.
    Fixe_Nb_Criteres_Alloues_A_Zero();
    Criteres_File_Data empty;
    Criteres_File_Data fromEmpty(empty);
    EXPECT_EQ(fromEmpty.Tissus_File, nullptr);
    Criteres_File_Data assigned;
    assigned = *source;
    EXPECT_EQ(assigned.Get_Nb_Tissu_File(), 2);
    // The records empty and assigned raised the count to 2 and the copy fromEmpty did not; the
    // assignment then took one away. Assigning empty below takes another, down to 0.
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 1);
    // Assigning a record without fabric-files leaves none: the assignment destroyed them.
    assigned = empty;
    EXPECT_EQ(assigned.Tissus_File, nullptr);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
    Criteres_File_Data const& same = assigned;
    // Through the alias this is a self-assignment, which leaves the count alone where the two
    // assignments before it each took one away.
    assigned = same;
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);

    // Copying over a record directly keeps its table when the source has none.
    auto kept = recordOf({fabricFile(0.1, 0)});
    CDbTissuFileObjectTable* table = kept->Tissus_File;
    // This differs from the assignment above, which left the target without a table when the
    // source had none.
    kept->Copier_Criteres_File_Data(empty);
    EXPECT_EQ(kept->Tissus_File, table);

    Fixe_Nb_Criteres_Alloues_A_Zero();
    short error = -1;
    CDbTissuFileObjectTable* sourceTable = source->Tissus_File;
    // The exchange swaps the table pointers themselves, so each record takes over the other's
    // table and no fabric-file is copied. The plain fields change sides with them.
    Echanger_Criteres_File_Infos(kept.get(), source.get(), &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(kept->Tissus_File, sourceTable);
    EXPECT_EQ(source->Tissus_File, table);
    EXPECT_EQ(kept->Position, 4);
    EXPECT_EQ(kept->Version, 12);
    EXPECT_EQ(kept->Coefficient_Moyen, 0.6);
    EXPECT_EQ(kept->Meilleur_Tissu_File, 1);
    EXPECT_EQ(kept->Resultat_Jumelage, 1);
    // Kept had taken the -1 of an empty record in the direct copy above, and that value now
    // arrives in source.
    EXPECT_EQ(source->Position, -1);
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
    // A null on either side reports 3000 before anything moves; the checks after both calls find
    // the remaining record unchanged.
    Echanger_Criteres_File_Infos(kept.get(), nullptr, &error);
    EXPECT_EQ(error, 3000);
    Echanger_Criteres_File_Infos(nullptr, kept.get(), &error);
    EXPECT_EQ(error, 3000);
    EXPECT_EQ(kept->Tissus_File, sourceTable);
    EXPECT_EQ(kept->Position, 4);
}

TEST_F(ReferenceSearchRecords, TheRetainedListSortsByMean)
{
    struct Row
    {
        char const* name;
        bool ascending;
        // A mean per slot; negative for an empty slot.
        std::vector<double> in;
        std::vector<double> out;
    };
    // An empty slot ranks below any record: it comes last in descending order and first in
    // ascending order. The six-slot row needs moves over longer distances than the three-slot
    // ones.
    std::vector<Row> const rows = {
        {"descending", false, {0.7, -1, 0.9}, {0.9, 0.7, -1}},
        {"ascending", true, {0.7, -1, 0.9}, {-1, 0.7, 0.9}},
        {"one slot", false, {0.4}, {0.4}},
        {"no slot", true, {}, {}},
        {"longer, descending", false, {0.1, 0.5, -1, 0.3, 0.9, 0.2}, {0.9, 0.5, 0.3, 0.2, 0.1, -1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Liste_De_Criteres_Fichiers_Data list(static_cast<short>(row.in.size()));
        // The list owns what is put into its slots, so the records made here are freed at the end
        // of each row.
        for (std::size_t i = 0; i < row.in.size(); ++i)
            list[i] = row.in[i] < 0 ? nullptr : withMean(row.in[i]);
        list.ShellSort_File_Selon_Parametre(row.ascending);
        std::vector<double> out;
        for (Criteres_File_Data* record : list)
            out.push_back(record == nullptr ? -1 : record->Coefficient_Moyen);
        EXPECT_EQ(out, row.out);
    }

    // Descending exchanges equal means; ascending keeps them.
    Liste_De_Criteres_Fichiers_Data two(2);
    Criteres_File_Data* first = withMean(0.5);
    Criteres_File_Data* second = withMean(0.5);
    two[0] = first;
    two[1] = second;
    // The ascending sort runs first because it leaves the equal pair in place, so the descending
    // sort below starts from the known order first, second. Callers cannot rely on a stable order
    // of equal means.
    two.ShellSort_File_Selon_Parametre(true);
    EXPECT_EQ(two[0], first);
    two.ShellSort_File_Selon_Parametre(false);
    EXPECT_EQ(two[0], second);
}

TEST_F(ReferenceSearchRecords, TheRetainedListOwnsItsRecords)
{
    {
        Liste_De_Criteres_Fichiers_Data list(3);
        EXPECT_EQ(list.size(), 3u);
        // size() counts slots, while this counts only the filled ones: 0 of 3 now, and 2 of 3 once
        // slots 0 and 2 are set.
        EXPECT_EQ(list.Get_Nombre_Fichiers_Retenus(), 0);
        list[0] = withMean(0.2);
        // release() gives up the record so that the list is its only owner; keeping the unique_ptr
        // would free it twice.
        list[2] = recordOf({fabricFile(0.1, 1)}).release();
        EXPECT_EQ(list.Get_Nombre_Fichiers_Retenus(), 2);
        EXPECT_EQ(Get_Nb_Criteres_Alloues(), 2);
    }
    EXPECT_EQ(Get_Nb_Criteres_Alloues(), 0);
    // The negative size is refused with the exception of a standard container, before any slot
    // exists.
    EXPECT_THROW(Liste_De_Criteres_Fichiers_Data(-1), std::length_error);
}

namespace {

// Builds a master size and the slave size fused with it. A master bundle of 0 stands for every
// bundle of the size, and a slave size of -32000 with slave style 0 marks a master without a
// slave.
Deux_Grandeurs pair(short masterSize, short masterBundle, short slaveSize, short slaveStyle)
{
    Deux_Grandeurs p;
    p.Numero_Grandeur_Maitre = masterSize;
    p.Bundle_Maitre = masterBundle;
    p.Numero_Grandeur_Esclave = slaveSize;
    p.Style_Esclave = slaveStyle;
    return p;
}

// Reduces a list to its slave styles in order, so that one comparison checks the renumbering and
// the length together.
std::vector<short> slaveStyles(Liste_Fusion_2_Grandeurs_Data const& pairs)
{
    std::vector<short> out;
    for (Deux_Grandeurs const& p : pairs)
        out.push_back(p.Style_Esclave);
    return out;
}

} // namespace

TEST(FusionLists, RemovingASlaveStyleRenumbersTheLaterOnes)
{
    Liste_Fusion_2_Grandeurs_Data pairs;
    pairs.push_back(pair(1, 0, 10, 1));
    pairs.push_back(pair(2, 0, 20, 2));
    pairs.push_back(pair(3, 0, 30, 3));
    pairs.push_back(pair(4, 0, -32000, 0));
    // Removing style 2 leaves 1 as it is, clears the pair that pointed to 2, and moves 3 down to
    // 2. The last pair had no slave and keeps its 0. No pair is erased, so positions in the list
    // stay valid.
    pairs.Corriger_Index_L_Listes_Fusion(2);
    EXPECT_EQ(slaveStyles(pairs), (std::vector<short>{1, 0, 2, 0}));
    EXPECT_EQ(pairs[0].Numero_Grandeur_Esclave, 10);
    EXPECT_EQ(pairs[1].Numero_Grandeur_Esclave, -32000);
    EXPECT_EQ(pairs[2].Numero_Grandeur_Esclave, 30);

    // Through every style, break-down list and layer.
    Liste_Data_Fusion_Styles_Data styles(2);
    // The first number is the count of break-downs, the second the layers in each. The outer list
    // takes over the object given to it.
    styles.Set_Liste_Break_Downs_Du_Style(1, new L_BreakDowns_Tissu_Data(2, 1));
    styles.Set_Liste_Break_Downs_Du_Style(2, new L_BreakDowns_Tissu_Data(1, 2));
    Liste_Fusion_2_Grandeurs_Data three;
    three.push_back(pair(1, 0, 10, 1));
    three.push_back(pair(2, 0, 20, 2));
    three.push_back(pair(3, 0, 30, 3));
    // Styles is indexed from 0, while the break-down and layer numbers count from 1. This fills
    // break-down 2, layer 1 of style 1, read back below as (1, 2, 1).
    styles.Styles[0]->Set_Liste_Fusion_Grandeurs_Du_Layer(2, 1, three);
    styles.Styles[1]->Set_Liste_Fusion_Grandeurs_Du_Layer(1, 2, three);
    styles.Corriger_Index_L_Listes_Fusion(1);
    EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(1, 2, 1)), (std::vector<short>{0, 1, 2}));
    EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(2, 1, 2)), (std::vector<short>{0, 1, 2}));
    // A list that was not filled stays empty; the correction adds no pairs.
    EXPECT_TRUE(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(2, 1, 1).empty());
}

TEST(FusionLists, TheLookupTakesTheFirstFittingPair)
{
    L_BreakDowns_Tissu_Data lists(2, 2);
    Liste_Fusion_2_Grandeurs_Data pairs;
    pairs.push_back(pair(4, 1, 41, 2));
    pairs.push_back(pair(4, 2, 42, 3));
    pairs.push_back(pair(5, 0, 50, 4));
    pairs.push_back(pair(5, 2, 52, 5));
    // The pairs go to break-down 2, layer 2. The lookup below names the same list as (1, 2), since
    // its break-down counts from 0 and its layer from 1.
    lists.Set_Liste_Fusion_Grandeurs_Du_Layer(2, 2, pairs);
    struct Row
    {
        char const* name;
        short size, bundleCode;
        short style, slaveSize;
    };
    // The lookup takes a letter code, 65 for bundle 1, while a pair stores the number. Size 4 with
    // 66 means bundle 2, so the pair of bundle 1 is skipped and style 3, size 42 is found. Size 5
    // with 66 stops at the pair with bundle 0, which fits any bundle, although an exact pair
    // follows. Order in the list therefore decides.
    Row const rows[] = {
        {"bundle A", 4, 65, 2, 41},
        {"bundle B skips A", 4, 66, 3, 42},
        {"every bundle of the size", 5, 66, 4, 50},
        {"no fitting bundle", 4, 67, -7, -8},
        {"no fitting size", 6, 65, -7, -8},
        {"a bundle number is not a code", 4, 2, -7, -8},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The odd starting values show that a lookup without a match leaves both outputs
        // untouched; callers must set them beforehand.
        short style = -7;
        short slaveSize = -8;
        lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 2, row.size, row.bundleCode, &style, &slaveSize);
        EXPECT_EQ(style, row.style);
        EXPECT_EQ(slaveSize, row.slaveSize);
    }
    short style = 0;
    short slaveSize = 0;
    KivTest::expectThrow<AssertionError>(
        [&] { lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 2, 4, 65, nullptr, &slaveSize); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 2, 4, 65, &style, nullptr); }, "Invalid Operation");
    // A break-down or layer past the end throws out_of_range, but layer 0 is below the 1-based
    // range and ends in a FatalError.
    EXPECT_THROW(lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(2, 1, 4, 65, &style, &slaveSize), std::out_of_range);
    EXPECT_THROW(lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(0, 3, 4, 65, &style, &slaveSize), std::out_of_range);
    KivTest::expectThrow<FatalError>([&] { lists.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(0, 0, 4, 65, &style, &slaveSize); },
                                     "Invalid index.");

    // From the outer list: break-down, layer and style all 0-based.
    Liste_Data_Fusion_Styles_Data styles(3);
    for (short s = 1; s <= 3; ++s)
        styles.Set_Liste_Break_Downs_Du_Style(s, new L_BreakDowns_Tissu_Data(2, 2));
    styles.Styles[2]->Set_Liste_Fusion_Grandeurs_Du_Layer(2, 2, pairs);
    style = 0;
    slaveSize = 0;
    // Here the layer counts from 0 as well, so (1, 1, 2) is break-down 2, layer 2 of style 3. Code
    // 66 again selects bundle 2.
    styles.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 1, 2, 4, 66, &style, &slaveSize);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(slaveSize, 42);
    style = 0;
    // The second style has lists but no pairs, so style keeps the 0 set just above.
    styles.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 1, 1, 4, 66, &style, &slaveSize);
    EXPECT_EQ(style, 0);
    EXPECT_THROW(styles.IGrd_Et_ISt_S_Pour_IGrd_Et_ISt_M(1, 1, 3, 4, 66, &style, &slaveSize), std::out_of_range);
}

TEST(FusionLists, ListsAreBuiltReadAndChangedByNumber)
{
    L_BreakDowns_Tissu_Data lists(2, 3);
    EXPECT_FALSE(lists.Par_Tissu);
    EXPECT_EQ(lists.Get_Nb_Layers(1), 3);
    EXPECT_EQ(lists.Get_Nb_Layers(2), 3);
    EXPECT_THROW(lists.Get_Nb_Layers(3), std::out_of_range);
    EXPECT_THROW(lists.Get_Nb_Layers(0), std::out_of_range);
    Liste_Fusion_2_Grandeurs_Data pairs;
    pairs.push_back(pair(1, 0, -32000, 0));
    pairs.push_back(pair(2, 0, -32000, 0));
    lists.Set_Liste_Fusion_Grandeurs_Du_Layer(1, 3, pairs);
    // The arguments are the layer, the 1-based position of the pair, the new slave size and style,
    // and last the break-down. Only the second pair changes; the first keeps its slave style 0.
    lists.Modifier_Jumelage_Liste_Fusion(3, 2, 38, 4, 1);
    Liste_Fusion_2_Grandeurs_Data const& changed = lists.Get_Liste_Fusion_Grandeurs_Du_Layer(1, 3);
    EXPECT_EQ(changed[1].Numero_Grandeur_Esclave, 38);
    EXPECT_EQ(changed[1].Style_Esclave, 4);
    EXPECT_EQ(changed[0].Style_Esclave, 0);
    EXPECT_THROW(lists.Modifier_Jumelage_Liste_Fusion(3, 3, 38, 4, 1), std::out_of_range);
    EXPECT_THROW(lists.Modifier_Jumelage_Liste_Fusion(3, 0, 38, 4, 1), std::out_of_range);
    EXPECT_THROW(lists.Get_Liste_Fusion_Grandeurs_Du_Layer(1, 4), std::out_of_range);
    // Layer numbers below 1 raise a FatalError, in contrast to the out_of_range for a layer above
    // the count; reading, setting and changing share this rule.
    KivTest::expectThrow<FatalError>([&] { lists.Get_Liste_Fusion_Grandeurs_Du_Layer(1, 0); }, "Invalid index.");
    KivTest::expectThrow<FatalError>([&] { lists.Set_Liste_Fusion_Grandeurs_Du_Layer(1, -1, pairs); },
                                     "Invalid index.");
    KivTest::expectThrow<FatalError>([&] { lists.Modifier_Jumelage_Liste_Fusion(0, 1, 38, 4, 1); },
                                     "Invalid index.");

    // Counts below 0 fail as a standard allocation of that size would.
    EXPECT_THROW(L_BreakDowns_Tissu_Data(-1, 2), std::length_error);
    EXPECT_THROW(L_BreakDowns_Tissu_Data(2, -1), std::length_error);
    EXPECT_THROW(Liste_Data_Fusion_Styles_Data(-3), std::length_error);
    // With no break-downs the layer count is not used, so -1 passes here although it throws as
    // soon as there is a break-down to fill.
    L_BreakDowns_Tissu_Data none(0, -1);
    EXPECT_THROW(none.Get_Nb_Layers(1), std::out_of_range);

    Liste_Data_Fusion_Styles_Data styles(2);
    auto* perFabric = new L_BreakDowns_Tissu_Data(1, 1);
    perFabric->Par_Tissu = true;
    styles.Set_Liste_Break_Downs_Du_Style(2, perFabric);
    styles.Set_Liste_Break_Downs_Du_Style(1, new L_BreakDowns_Tissu_Data(1, 4));
    // Setting an entry again frees the lists it held.
    styles.Set_Liste_Break_Downs_Du_Style(1, new L_BreakDowns_Tissu_Data(3, 2));
    EXPECT_FALSE(styles.Le_Style_Est_Par_Tissu(1));
    EXPECT_TRUE(styles.Le_Style_Est_Par_Tissu(2));
    // Break-down 3 exists only in the second list set for style 1, and its 2 layers replace the 4
    // of the first.
    EXPECT_EQ(styles.Get_Nb_Layers(1, 3), 2);
    // No pairs were put into these lists, so there is none at the given position to change.
    EXPECT_THROW(styles.Modifier_Jumelage_Liste_Fusion(2, 1, 1, 0, 0, 1), std::out_of_range);
    EXPECT_THROW(styles.Le_Style_Est_Par_Tissu(3), std::out_of_range);
    auto* kept = new L_BreakDowns_Tissu_Data(1, 1);
    // The style number is checked before ownership passes, so after the exception the object still
    // belongs to the test, which deletes it.
    EXPECT_THROW(styles.Set_Liste_Break_Downs_Du_Style(0, kept), std::out_of_range);
    delete kept;

    // A valid style number whose lists were not set fails an assertion, unlike a number outside
    // the list, which throws out_of_range.
    Liste_Data_Fusion_Styles_Data unset(1);
    KivTest::expectThrow<AssertionError>([&] { unset.Le_Style_Est_Par_Tissu(1); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { unset.Mettre_Premier_BreakDown_Pour_Tous(); }, "Invalid Operation");
}

TEST(FusionLists, TheFirstBreakDownServesForAllUnlessPairedPerFabric)
{
    Liste_Fusion_2_Grandeurs_Data first;
    first.push_back(pair(1, 0, 11, 1));
    Liste_Fusion_2_Grandeurs_Data second;
    second.push_back(pair(2, 0, 22, 2));
    Liste_Fusion_2_Grandeurs_Data other;
    other.push_back(pair(3, 0, 33, 3));

    Liste_Data_Fusion_Styles_Data styles(3);
    auto* shared = new L_BreakDowns_Tissu_Data(3, 2);
    shared->Set_Liste_Fusion_Grandeurs_Du_Layer(1, 1, first);
    shared->Set_Liste_Fusion_Grandeurs_Du_Layer(1, 2, second);
    // This pair stands in a later break-down and must disappear when the first one is copied over
    // it.
    shared->Set_Liste_Fusion_Grandeurs_Du_Layer(3, 1, other);
    styles.Set_Liste_Break_Downs_Du_Style(1, shared);
    auto* perFabric = new L_BreakDowns_Tissu_Data(2, 1);
    // This flag exempts the style from the copying, so its second break-down still holds slave
    // style 3 at the end.
    perFabric->Par_Tissu = true;
    perFabric->Set_Liste_Fusion_Grandeurs_Du_Layer(1, 1, first);
    perFabric->Set_Liste_Fusion_Grandeurs_Du_Layer(2, 1, other);
    styles.Set_Liste_Break_Downs_Du_Style(2, perFabric);
    // With a single break-down there is nothing to copy to, and its pairs stay.
    auto* single = new L_BreakDowns_Tissu_Data(1, 1);
    single->Set_Liste_Fusion_Grandeurs_Du_Layer(1, 1, other);
    styles.Set_Liste_Break_Downs_Du_Style(3, single);

    styles.Mettre_Premier_BreakDown_Pour_Tous();
    // Each layer is copied to the same layer: break-downs 2 and 3 both receive slave style 1 in
    // layer 1 and slave style 2 in layer 2.
    for (short b = 2; b <= 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(1, b, 1)), (std::vector<short>{1}));
        EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(1, b, 2)), (std::vector<short>{2}));
    }
    EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(2, 2, 1)), (std::vector<short>{3}));
    EXPECT_EQ(slaveStyles(styles.Get_Liste_Fusion_Grandeurs_Du_Layer(3, 1, 1)), (std::vector<short>{3}));

    // A later list with more layers than the first is refused before any copy.
    Liste_Data_Fusion_Styles_Data uneven(2);
    auto* fine = new L_BreakDowns_Tissu_Data(2, 1);
    fine->Set_Liste_Fusion_Grandeurs_Du_Layer(2, 1, other);
    uneven.Set_Liste_Break_Downs_Du_Style(1, fine);
    auto* longer = new L_BreakDowns_Tissu_Data(2, 1);
    // The constructor gives each break-down the same number of layers, so the second is lengthened
    // directly to 2 against 1 in the first.
    longer->BreakDowns[1]->resize(2);
    uneven.Set_Liste_Break_Downs_Du_Style(2, longer);
    KivTest::expectThrow<AssertionError>([&] { uneven.Mettre_Premier_BreakDown_Pour_Tous(); }, "Invalid Operation");
    // The first style is well formed, yet its break-down 2 keeps its pair; a copy of its empty
    // first break-down would have erased it. The layers of all styles are thus compared before the
    // first list is changed.
    EXPECT_EQ(slaveStyles(uneven.Get_Liste_Fusion_Grandeurs_Du_Layer(1, 2, 1)), (std::vector<short>{3}));
}

TEST(BundleCensus, EachSizeCollectsTheDistinctBundlesOfItsStyle)
{
    CDbCombinedObjectTable combinations;
    // Sets only the three fields that the census reads: the size, the bundle and the style it
    // filters by.
    auto add = [&](short size, short bundle, short style) {
        CDbCombinedObject c;
        c.Index_Grandeur = size;
        c.Bundle = bundle;
        c.Style = style;
        combinations.push_back(c);
    };
    add(1, 67, 3);
    add(1, 65, 3);
    add(2, 66, 3);
    add(1, 67, 3);
    add(1, 70, 4);
    Liste_Grand_Du_Style_Bloc_Data sizes;
    sizes.resize(3);
    sizes[0].Index_Grandeur = 1;
    sizes[1].Index_Grandeur = 2;
    sizes[2].Index_Grandeur = 9;
    sizes[1].Bundles.insert(90);
    // For style 3, size 1 meets bundles 67, 65 and 67 again, and the set keeps 65 and 67. Bundle
    // 70 belongs to style 4 and is left out, and size 9 has no combination at all.
    sizes.Recense_Index(combinations, 3);
    EXPECT_EQ(sizes[0].Bundles, (std::set<short>{65, 67}));
    // Bundle 90 was there before the census, which adds to a set without clearing it. A caller
    // that wants a fresh count must empty the sets first.
    EXPECT_EQ(sizes[1].Bundles, (std::set<short>{66, 90}));
    EXPECT_TRUE(sizes[2].Bundles.empty());
    // An empty table of combinations therefore removes nothing, and size 1 keeps its two bundles.
    sizes.Recense_Index(CDbCombinedObjectTable(), 3);
    EXPECT_EQ(sizes[0].Bundles.size(), 2u);

    // A block size counts the same way.
    CDbGrandeurStyleBlockObjectTable blockSizes;
    blockSizes.resize(1);
    blockSizes[0].Index_Grandeur = 1;
    // The same combinations counted for style 4 give only bundle 70, since the other entries of
    // size 1 belong to style 3.
    blockSizes.Recense_Index(combinations, 4);
    EXPECT_EQ(blockSizes[0].Bundles, (std::set<short>{70}));
}
