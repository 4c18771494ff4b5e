// The record of a placed polygon: golden bytes written out by hand from the record's
// table, polygons read back (stored ones as they stand, plain ones rebuilt from their
// piece size) and written again, and records of older versions.

#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/Laybook/marker/file/PolygonRecordSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

using namespace PolygonRecordTest;

// The golden bytes are compared on the way out, then single fields on the way in, and the second
// write at the end compares the fields that have no expectation of their own. The polygon goes on
// fabric 2, which has no piece, so its contour has to travel in the record.
TEST_F(PolygonRecord, AHybridPolygonWritesItsListsAndReadsBackAsItWas)
{
    auto p = triangle();
    QByteArray const bytes = write(*p, hybrid());
    // 110 bytes stand before the points, then four points of 30 bytes (five shorts, two doubles,
    // two shorts), two floats and a short: 110 + 120 + 8 + 2 = 240. The closing point repeats the
    // first and is stored like the others.
    ASSERT_EQ(bytes.size(), 240);
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(kHybridHex.c_str())));

    auto back = read(bytes, hybrid());
    EXPECT_EQ(back->Index_Transfo, 0);
    ASSERT_EQ(back->Liste_Vect_Contour[0]->Get_Nb_Points(), 4);
    EXPECT_EQ((*back->Liste_Vect_Contour[0])[1].x, 4.0);
    EXPECT_EQ((*back->Liste_Vect_Contour[0])[2].y, 3.0);
    EXPECT_EQ(back->Aire, 6.0);
    EXPECT_EQ(back->Centre.x, 1.0);
    EXPECT_EQ(back->Centre.Direction_Notch_Y, 1.0f);
    EXPECT_EQ(back->Rect_Englobant.Droite, 4.0);
    EXPECT_EQ(back->Rect_Englobant.Haut, 3.0);
    EXPECT_EQ(back->No_Section, 1);
    // No split part is the value -1, the FFFF just after the flag word, not 0.
    EXPECT_EQ(back->Partie_Coupee, -1);
    EXPECT_FALSE(back->Cut_Info.Sens_Horaire);
    EXPECT_FALSE(CDbPolygone::A_Blocking_Poly(back.get()));
    EXPECT_EQ(hexText(write(*back, hybrid())), hexText(bytes));
}

TEST_F(PolygonRecord, TheClockwiseFlagReadIsKeptWhateverTheSettings)
{
    auto p = triangle();
    p->Cut_Info.Sens_Horaire = true;
    QByteArray const bytes = write(*p, hybrid());
    // The setting is turned against the flag after the bytes are made, so a reader that took the
    // direction from the setting instead of the record would give false here.
    CDbMarkerShareGlobales::instance()->setParvexClockWise(false);
    EXPECT_TRUE(read(bytes, hybrid())->Cut_Info.Sens_Horaire);
}

TEST_F(PolygonRecord, FileModeReadsAHybridPolygonWithoutAFabric)
{
    // An empty file object is enough: the record holds piece index 0, so no piece-file has to be
    // looked up. Passing a file makes the fixture's read() hand over a null drawing and a null
    // fabric.
    CDbTissuFileObject file;
    auto back = read(fromHexText(kHybridHex.c_str()), nullptr, 5000, &file);
    EXPECT_EQ(back->Liste_Vect_Contour[0]->Get_Nb_Points(), 4);
    EXPECT_EQ(back->Aire, 6.0);
    EXPECT_EQ(back->Centre.y, 1.0);
    EXPECT_EQ(back->Index_Piece, 0);
}

// In file mode a polygon's bundle code is split with the quantity of its piece-file;
// a piece index the file's pieces do not hold is refused.
TEST_F(PolygonRecord, FileModeTakesTheQuantityOfThePieceFile)
{
    // 67 - 65 = 2 is divided by the quantity: the quotient counts letters from A and the remainder
    // counts bundles from 1. Two per garment gives 1 remainder 0, so B 1; one gives 2 remainder 0,
    // so C 1; three gives 0 remainder 2, so A 3.
    struct Row
    {
        short quantity;
        short letter;
        short number;
    };
    // The stored code is 67: bundle B 1 at two per garment.
    Row const rows[] = {{2, 66, 1}, {1, 67, 1}, {3, 65, 3}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.quantity);
        CDbTissuFileObject file;
        auto* pieceFile = new CDbPieceFileObject();
        pieceFile->Quantite = row.quantity;
        // Piece indices count from 1: this first piece-file answers to the index 1 held in
        // kPlainHex.
        file.Ajoute_Une_Piece_File(pieceFile);
        auto back = read(fromHexText(kPlainHex), nullptr, 5000, &file);
        EXPECT_EQ(back->Index_Piece, 1);
        EXPECT_EQ(back->Bundle_Lettre, row.letter);
        EXPECT_EQ(back->No_Bundle, row.number);
        // There is no piece size to rebuild from in this mode; the centre is the pair of doubles
        // stored in the record, 10 and 20.
        EXPECT_EQ(back->Centre.x, 10.0);
        EXPECT_EQ(back->Centre.y, 20.0);
    }

    // Three ways for index 1 to find nothing. Each row prepares a new file object, so the state
    // left by one refusal cannot reach the next.
    struct Refused
    {
        char const* name;
        std::function<void(CDbTissuFileObject&)> make;
    };
    std::vector<Refused> const refused = {
        {"no piece-file", [](CDbTissuFileObject&) {}},
        {"an empty table", [](CDbTissuFileObject& f) { f.Pieces = new CDbPiecesFileObjectTable(); }},
        {"a null entry", [](CDbTissuFileObject& f) { f.Ajoute_Une_Piece_File(nullptr); }},
    };
    for (Refused const& row : refused) {
        SCOPED_TRACE(row.name);
        CDbTissuFileObject file;
        row.make(file);
        EXPECT_EQ(thrownText<FatalError>([&] { read(fromHexText(kPlainHex), nullptr, 5000, &file); }),
                  "Unexpected error:invalid index according to the paper back of the files.");
    }
}

TEST_F(PolygonRecord, APlainPolygonStoresNoListAndIsRebuiltFromItsPieceSize)
{
    // The size's own contour, a closed triangle of area 6, is what the reader builds.
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(1);
    // The old list is destroyed before the pointer is overwritten, or it would be lost. The
    // fixture's piece is a four by three rectangle of area 12; with the triangle, the rebuilt area
    // of 6 can be told from the 12 stored in the record.
    Detruire_Liste_De_Vecteurs(&size->Contour);
    size->Contour = triangleList();
    auto p = plainPolygon();
    QByteArray const bytes = write(*p, pieces());
    // The hybrid record's 240 bytes without its 120 bytes of points, the three zero shorts before
    // the blocking and the two shorts of 4 before the points: 240 - 120 - 6 - 4 = 110.
    ASSERT_EQ(bytes.size(), 110);
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(kPlainHex)));

    auto back = read(bytes, pieces());
    EXPECT_EQ(back->Bundle_Lettre, 66);
    EXPECT_EQ(back->No_Bundle, 1);
    // The flag word 00E9 splits into 01 for paired, 08 for the X-mirror, 20 for a negative turn
    // count and C0, which is 3 shifted left by 6: hence -3 eighths of a turn below.
    EXPECT_TRUE(back->Paire);
    EXPECT_TRUE(back->Sym_X);
    EXPECT_FALSE(back->Sym_Y);
    EXPECT_EQ(back->Nb_Rotations_45, -3);
    EXPECT_EQ(back->Angle_Fin, 12.5);
    EXPECT_EQ(back->Centre.x, 10.0);
    EXPECT_EQ(back->Centre.y, 20.0);
    // The rectangle is the stored one, 41940000 being 18.5, and it goes back unchanged in the
    // second write although the contour was rebuilt.
    EXPECT_EQ(back->Rect_Englobant.Bas, 18.5);
    // The contour is the size's, turned: its corners left the axes. A plain polygon's
    // area is its contour's, not the one stored.
    CDbVecteursObjectTable const& contour = *back->Liste_Vect_Contour[0];
    ASSERT_EQ(contour.Get_Nb_Points(), 4);
    EXPECT_GT(std::fabs(contour[0].y - contour[1].y), 0.1);
    EXPECT_NEAR(back->Aire, 6.0, 1e-9);
    // The bundle is reserved again in the layer.
    ASSERT_NE(size->Bundles, nullptr);
    // The last two arguments are the bundle's number and its letter, B being 66.
    EXPECT_TRUE(size->Bundle_Recense_Index(1, false, 1, 66));

    QByteArray const again = write(*back, pieces());
    ASSERT_EQ(again.size(), bytes.size());
    // The two saves differ in the four bytes of the area alone: 41400000 (12) was stored first,
    // 40C00000 (6) is what the rebuilt contour measures. The bytes before and after must match.
    EXPECT_EQ(hexText(again.left(kPlainAreaOffset)), hexText(bytes.left(kPlainAreaOffset)));
    EXPECT_EQ(hexText(again.mid(kPlainAreaOffset, 4)), "40 C0 00 00");
    EXPECT_EQ(hexText(again.mid(kPlainAreaOffset + 4)), hexText(bytes.mid(kPlainAreaOffset + 4)));
}

// The margins stored are the placed polygon's; rebuilding the mirrored, turned piece
// must not carry them round again, or each save and load exchanges the sides.
TEST_F(PolygonRecord, APlainPolygonKeepsItsStoredMarginsThroughSaveAndLoad)
{
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(1);
    Detruire_Liste_De_Vecteurs(&size->Contour);
    size->Contour = triangleList();
    auto p = plainPolygon();
    p->Blocking.Sorte = 1;
    p->Blocking.Uniforme = false;
    // Four different margins, so that an exchange of any two sides shows in the comparison.
    p->Blocking.Marge_1 = 1.0;
    p->Blocking.Marge_2 = 0.5;
    p->Blocking.Marge_3 = 1.5;
    p->Blocking.Marge_4 = 0.25;
    CDbBlockingObject const written = p->Blocking;
    QByteArray const bytes = write(*p, pieces());

    auto back = read(bytes, pieces());
    EXPECT_TRUE(back->Blocking == written);
    // An exchange of two opposite sides would undo itself on the second trip, which is why the
    // first load is compared too. This second comparison catches a change that arises from a
    // polygon already read once.
    auto again = read(write(*back, pieces()), pieces());
    EXPECT_TRUE(again->Blocking == written);
}

TEST_F(PolygonRecord, FieldsOfTheRecord)
{
    // Flags: side, Y-mirror, two turns, intersection mark.
    auto flagged = triangle();
    flagged->Cote = true;
    flagged->Sym_Y = true;
    flagged->Nb_Rotations_45 = 2;
    flagged->Marque_Intersection = true;
    QByteArray const flaggedBytes = write(*flagged, hybrid());
    // 0286 is 0200 for the intersection mark, 0080 for the two turns (2 shifted left by 6) and
    // 0006 for the side and the Y-mirror together.
    EXPECT_EQ(hexText(flaggedBytes.mid(kFlagsOffset, 2)), "02 86");
    auto flaggedBack = read(flaggedBytes, hybrid());
    EXPECT_TRUE(flaggedBack->Cote && flaggedBack->Sym_Y && flaggedBack->Marque_Intersection);
    EXPECT_FALSE(flaggedBack->Sym_X || flaggedBack->Paire || flaggedBack->Sur_Pli);
    EXPECT_EQ(flaggedBack->Nb_Rotations_45, 2);

    struct Row
    {
        char const* name;
        std::function<void(CDbBlockingObject&)> set;
        // The bytes expected from kBlockingOffset on: 32 for a blocking, or the two of FFFF when
        // there is none. The offset holds for a polygon without internal points, links or texts,
        // whose lists before it are empty.
        char const* hex;
    };
    Row const rows[] = {
        {"uniform 0.5 on a new polygon", [](CDbBlockingObject& b) { b.Marge_1 = 0.5; },
         "0001 3F000000 0000 0001 00000000 00000000 00000000 0000 0001 0000 0000 0000"},
        {"kind 2 not uniform",
         [](CDbBlockingObject& b) {
             // Each field gets its own value so that its place shows in the hex: after the leading
             // 1 come margin 1, the kind, the uniform flag, margins 2 to 4 (3F000000, 3FC00000,
             // 3E800000 for 0.5, 1.5, 0.25), two flags, then block index 7, relation 1 and
             // placement code 2.
             b.Sorte = 2;
             b.Uniforme = false;
             b.Marge_1 = 1;
             b.Marge_2 = 0.5;
             b.Marge_3 = 1.5;
             b.Marge_4 = 0.25;
             b.Flag_Reserve = false;
             b.Garder_Crans = true;
             b.Index_Block = 7;
             b.Relation = 1;
             b.Code_Placement = 2;
         },
         "0001 3F800000 0002 0000 3F000000 3FC00000 3E800000 0000 0001 0007 0001 0002"},
        {"margins below the tolerance",
         [](CDbBlockingObject& b) {
             // One margin just above zero and one just below: neither sign may count as a
             // blocking, so the record holds the single short FFFF.
             b.Uniforme = false;
             b.Marge_1 = 0.00005;
             b.Marge_4 = -0.00005;
         },
         "FFFF"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = triangle();
        row.set(p->Blocking);
        CDbBlockingObject const written = p->Blocking;
        QByteArray const bytes = write(*p, hybrid());
        QByteArray const expected = fromHexText(row.hex);
        EXPECT_EQ(hexText(bytes.mid(kBlockingOffset, expected.size())), hexText(expected));
        auto back = read(bytes, hybrid());
        // With FFFF the tiny margins are gone, so the polygon read cannot equal the one written;
        // it must just have no blocking.
        if (expected.size() == 2) {
            EXPECT_FALSE(back->Blocking.Un_Blocking_Existe());
            continue;
        }
        EXPECT_TRUE(back->Blocking == written);
        EXPECT_EQ(back->Blocking.Sorte, written.Sorte);
        EXPECT_EQ(back->Blocking.Garder_Crans, written.Garder_Crans);
        EXPECT_EQ(back->Blocking.Index_Block, written.Index_Block);
        EXPECT_EQ(back->Blocking.Code_Placement, written.Code_Placement);
        EXPECT_EQ(hexText(write(*back, hybrid())), hexText(bytes));
    }

    // Letter A, bundle 3, four per garment: code 67, and back.
    piece->Set_KIV_Piece_Quantite(4);
    auto bundled = plainPolygon();
    bundled->Bundle_Lettre = 65;
    bundled->No_Bundle = 3;
    QByteArray const bundleBytes = write(*bundled, pieces());
    EXPECT_EQ(hexText(bundleBytes.mid(38, 2)), "00 43");
    auto bundleBack = read(bundleBytes, pieces());
    EXPECT_EQ(bundleBack->Bundle_Lettre, 65);
    EXPECT_EQ(bundleBack->No_Bundle, 3);
    // A hybrid fabric has no bundle to code (nor a piece to name).
    bundled->Index_Piece = 0;
    EXPECT_EQ(hexText(write(*bundled, hybrid()).mid(38, 2)), "00 00");
}

TEST_F(PolygonRecord, EveryKindOfStoredPolygonWritesTheSameBytesAgain)
{
    // The row with links points its lines at this pattern line, so it hangs on piece 1, the piece
    // that row names.
    Lien_Objet* patternLine = new Lien_Objet();
    piece->Premier_Lien = patternLine;

    struct Row
    {
        char const* name;
        CDbTissusObject* fabric;
        std::function<void(CDbPolygone&)> set;
        // The version of the document, given to setVersions. The record itself is written and read
        // at 5000 in each row.
        short document = 5000;
    };
    // Puts contours on top of the triangle at level 0, which stays. Kinds {1, 2, 3} fill levels 1,
    // 2 and 3 and leave Index_Transfo at 3. The kinds are the ones the reader gives rebuilt levels
    // in the tests below: 1 blocking, 2 cut-down, 3 fold, 4 split part.
    auto levels = [](CDbPolygone& p, std::initializer_list<int> kinds) {
        short level = 0;
        for (int kind : kinds) {
            ++level;
            p.Remplace_Contour(level, triangleList(level));
            p.Sorte_liste_vect_poly[level] = kind;
        }
        p.Index_Transfo = level;
    };
    Row const rows[] = {
        {"three levels over a blocking", hybrid(),
         [&](CDbPolygone& p) {
             levels(p, {1, 2, 3});
             p.Blocking.Sorte = 3;
             p.Blocking.Uniforme = false;
             p.Blocking.Marge_2 = 0.75;
             p.Blocking.Relation = 3;
         }},
        {"companion nested", hybrid(),
         [&](CDbPolygone& p) {
             levels(p, {2});
             // release() takes the companion out of its unique_ptr, which would otherwise delete
             // it at the end of this statement and leave a dangling pointer in the polygon.
             p.Poly_Cut_Down = triangle().release();
             p.Poly_Cut_Down->Cote = true;
             p.Pos_Cut_Down = new CDbCutDownObject();
             p.Pos_Cut_Down->Alignement_X = 0;
             p.Pos_Cut_Down->Offset_X = 0.5;
         }},
        {"scale applied", pieces(),
         [](CDbPolygone& p) {
             // The polygon names a size of piece 1 but keeps the triangle of area 6. Were it
             // rebuilt from that size, a rectangle of area 12, the second write would show another
             // area.
             p.Index_Piece = 1;
             p.Index_Grandeur = 1;
             p.Scale.Mode = 2;
             p.Scale.Pourcentage_X = 102;
             p.Scale.Pourcentage_Y = 98;
         }},
        {"notches converted", pieces(),
         [](CDbPolygone& p) {
             p.Index_Piece = 1;
             p.Index_Grandeur = 1;
             p.Etat_Conversion_Notch = 1;
         }},
        {"split part", hybrid(),
         [&](CDbPolygone& p) {
             levels(p, {4});
             // A split part has an empty level 0 and its contour at level 1, the shape the reader
             // also gives to split parts of old versions.
             p.Remplace_Contour(0, Nouvelle_Liste_De_N_Vecteurs(0));
             p.Partie_Coupee = 1;
         }},
        {"internal points and links", pieces(),
         [&](CDbPolygone& p) {
             p.Index_Piece = 1;
             p.Index_Grandeur = 1;
             levels(p, {1});
             // The list the polygon already has is freed before its pointer is replaced.
             Detruire_Liste_De_Vecteurs(&p.Liste_Vect_Internes);
             p.Liste_Vect_Internes = listOf({{1, 1}, {2, 1}});
             CDbLienObject link;
             // Two links, to store both values of V1_Sur_Contour: the first starts at point 2 of
             // the contour, the second at internal point 1. The indices count from 1.
             link.V1_Sur_Contour = true;
             link.Index_V1 = 2;
             link.Index_V2 = 2;
             link.Trait_Info = CDbTraitInfo(patternLine);
             p.Liens->getLienObjectTable().append(link);
             link.V1_Sur_Contour = false;
             link.Index_V1 = 1;
             p.Liens->getLienObjectTable().append(link);
         }},
        {"texts of an older document", hybrid(),
         [](CDbPolygone& p) {
             p.Textes->Ajouter_Fin(text("HEAD", 1));
             p.Textes->Ajouter_Fin(text("T", 2));
         },
         4999},
        {"texts", hybrid(),
         [](CDbPolygone& p) {
             p.Textes->Ajouter_Fin(text("HEAD", 1));
             p.Textes->Ajouter_Fin(text("T", 2));
         }},
        {"negative turns and both mirrors", hybrid(),
         [](CDbPolygone& p) {
             p.Nb_Rotations_45 = -3;
             p.Sym_X = true;
             p.Sym_Y = true;
         }},
        {"paired, folded, intersection mark", hybrid(),
         [&](CDbPolygone& p) {
             levels(p, {3});
             p.Paire = true;
             p.Sur_Pli = true;
             p.Marque_Intersection = true;
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before both the write and the read, as both are given the drawing. It is set again
        // for each row, so the 4999 of one row does not carry over to the next.
        marker.drawing().setVersions(row.document, 5000);
        auto p = triangle();
        row.set(*p);
        QByteArray const bytes = write(*p, row.fabric);
        auto back = read(bytes, row.fabric);
        // Equal bytes alone would not show a level or companion left out by both the writer and
        // the reader, so these two are compared with the original polygon.
        EXPECT_EQ(back->Index_Transfo, p->Index_Transfo);
        EXPECT_EQ(back->Poly_Cut_Down != nullptr, p->Poly_Cut_Down != nullptr);
        EXPECT_EQ(hexText(write(*back, row.fabric)), hexText(bytes));
    }
}

// The first text of a polygon (its piece information) is stored with the others, in
// a document of any version: nothing else in the file could give it back, and each
// save and load once lost one text.
TEST_F(PolygonRecord, EveryTextIsStoredTheFirstIncluded)
{
    for (short document : {short(4999), short(5000)}) {
        SCOPED_TRACE(document);
        marker.drawing().setVersions(document, 5000);
        auto p = triangle();
        p->Textes->Ajouter_Fin(text("HEAD", 1));
        p->Textes->Ajouter_Fin(text("T", 2));
        QByteArray const bytes = write(*p, hybrid());
        // Byte 6 is the fourth short of the record, the count of texts, which the fixture's read()
        // takes from version 270 on.
        EXPECT_EQ(hexText(bytes.mid(6, 2)), "00 02");
        auto back = read(bytes, hybrid());
        ASSERT_EQ(back->Textes->Get_Nb_Elements(), 2);
        EXPECT_EQ(static_cast<CDbTextObject*>((*back->Textes)[0])->Lignes, QStringList({"HEAD"}));
        EXPECT_EQ(static_cast<CDbTextObject*>((*back->Textes)[1])->Lignes, QStringList({"T"}));
        // Writing must leave the polygon's own list as it was, with its first text still there.
        EXPECT_EQ(p->Textes->Get_Nb_Elements(), 2);
        EXPECT_EQ(hexText(write(*back, hybrid())), hexText(bytes));
    }

    auto none = triangle();
    EXPECT_EQ(hexText(write(*none, hybrid()).mid(6, 2)), "00 00");
}

TEST_F(PolygonRecord, OlderRecords)
{
    // 4199: no notch state, points without the newer attributes.
    {
        auto p = triangle();
        QByteArray const bytes = write(*p, hybrid(), 4199);
        // Four shorts and two doubles, 24 bytes against 30 at version 5000. With the notch state's
        // two bytes also gone, the record takes 240 - 4 * 6 - 2 = 214.
        std::string const oldPoint = "0001 0001 0000 0000 ";
        std::string const hex = std::string("0004 0000 0000 0000 0000 0001 42C80000 42C80000 0000 0001 0000 0064 0000"
                                            " 0001 0000 0000 0000 0000 0000 0000 FFFF"
                                            " 0000 0000 0000 FFFF 0000 FFFF FFFF FFFF FFFF 00000000 40C00000"
                                            " 3FF0000000000000 3FF0000000000000 00000000 00000000 40400000 40800000"
                                            " 0004 0004 ")
            + oldPoint + kZero + " " + kZero + " " + oldPoint + "4010000000000000 " + kZero + " " + oldPoint + kZero
            + " 4008000000000000 " + oldPoint + kZero + " " + kZero + " 3F800000 3F800000 0001";
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(hex.c_str())));
        // The bytes do not say their version, so the reader must be told the one they were written
        // at.
        auto back = read(bytes, hybrid(), 4199);
        EXPECT_EQ((*back->Liste_Vect_Contour[0])[1].x, 4.0);
        EXPECT_EQ(hexText(write(*back, hybrid(), 4199)), hexText(bytes));
    }
    // 349: the centre in floats.
    {
        OldPlain old;
        old.version = 349;
        // Values other than the defaults of 10 and 20. A reader that took the centre as doubles
        // would use eight bytes too many and lose its place in the rest of the record.
        old.x = 30;
        old.y = 40;
        auto back = read(old.bytes(), pieces(), 349);
        EXPECT_EQ(back->Centre.x, 30.0);
        EXPECT_EQ(back->Centre.y, 40.0);
    }
    // 269: the intersection mark in bit 7 and one quarter turn from bit 5, rebuilt on a
    // plain polygon; a stored one takes twice its quarter turns, modulo 8.
    {
        OldPlain old;
        old.version = 269;
        old.flags = 0x80 | (1 << 5);
        auto back = read(old.bytes(), pieces(), 269);
        EXPECT_TRUE(back->Marque_Intersection);
        EXPECT_EQ(back->Nb_Rotations_45, 2);
        Rect_Reel r;
        CDbMarkPointObject c;
        Calcul_Rect_Englobant(&r, &c, false, back->Liste_Vect_Contour[0]);
        // Rectangles of contours stand 0.00006 out on each side.
        EXPECT_NEAR(r.Droite - r.Gauche, 3.0, 0.001);
        EXPECT_NEAR(r.Haut - r.Bas, 4.0, 0.001);

        for (auto const& turns : {std::pair<int, int>{3, 6}, {5, 2}}) {
            // Three counts, top index, scale, fields 9 to 15, empty lists without
            // texts, no blocking, no companion, reals in floats, an empty level 0.
            Bytes b;
            // Written out here because OldPlain makes plain records, while this polygon is on the
            // fabric without a piece and must be taken as stored.
            b.s({0, 0, 0, 0}).s({1}).f({100, 100}).s({0, 0, 0, 0, 0, 0x80 | (turns.first << 5), -1});
            b.s({0, 0}).s({-1}).s({-1, -1, -1}).f({0, 6}).f({1, 1}).f({0, 0, 3, 4}).s({0, 0}).f({1, 1}).s({1});
            auto stored = read(b.data, hybrid(), 269);
            EXPECT_TRUE(stored->Marque_Intersection);
            // Three quarter turns are 6 eighths. Five give 10, which is 2 modulo 8. Bit 7, the
            // intersection mark, adds four quarter turns or 8 eighths if read as part of the
            // count, and so drops out: 5 with the mark makes A0, the same word as one quarter turn
            // with the mark.
            EXPECT_EQ(stored->Nb_Rotations_45, turns.second) << turns.first;
            // Level 0 has no points to measure, so the area is the 6 stored in the record.
            EXPECT_EQ(stored->Aire, 6.0);
        }
    }
    // 249 adds the thousands and restores nothing; 250 restores the bundle.
    {
        OldPlain old;
        old.version = 249;
        old.bundleCode = 67;
        old.thousands = 1;
        auto back = read(old.bytes(), pieces(), 249);
        EXPECT_EQ(back->Bundle_Lettre, 66);
        // Code 67 at two per garment is B 1, and the separate field of thousands adds 1 * 1000.
        EXPECT_EQ(back->No_Bundle, 1001);
        CDbPieceGrandeurObject const* size = piece->Get_Piece_Grandeur(1);
        // Neither the full number nor the bare 1 may be reserved. The size may have no bundle
        // table at all, so the pointer is tested first.
        EXPECT_TRUE(size->Bundles == nullptr || !size->Bundle_Recense_Index(1, false, 1001, 66));
        EXPECT_TRUE(size->Bundles == nullptr || !size->Bundle_Recense_Index(1, false, 1, 66));

        // OldPlain leaves the thousands out from version 250 on, so the number is 1 although
        // old.thousands is still 1.
        old.version = 250;
        auto restored = read(old.bytes(), pieces(), 250);
        EXPECT_EQ(restored->Bundle_Lettre, 66);
        EXPECT_EQ(restored->No_Bundle, 1);
        ASSERT_NE(piece->Get_Piece_Grandeur(1)->Bundles, nullptr);
        EXPECT_TRUE(piece->Get_Piece_Grandeur(1)->Bundle_Recense_Index(1, false, 1, 66));
    }
    // 194: a split part kept without levels has its links put in order; 195 keeps them.
    for (short version : {short(194), short(195)}) {
        SCOPED_TRACE(version);
        Bytes lists;
        // A point of these versions: three shorts and the coordinates in floats.
        auto oldPoint = [&lists](double x, double y) { lists.s({1, 1, 0}).f({x, y}); };
        lists.s({5});
        for (auto const& corner : {std::pair<double, double>{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}})
            oldPoint(corner.first, corner.second);
        lists.s({3});
        oldPoint(1, 1);
        oldPoint(2, 1);
        oldPoint(3, 1);
        // From internal point 1 to 2, then from 3 to 2: the second runs backwards.
        lists.s({2}).c(0).c(0).s({1, 2}).c(0).c(0).s({3, 2});
        OldPlain old;
        old.version = version;
        old.splitPart = 1;
        old.lists = lists.data;
        auto back = read(old.bytes(), pieces(), version);
        // The record holds one contour and a top index of 0. For a split part the reader moves
        // that contour to level 1 as kind 4 and leaves level 0 empty.
        EXPECT_EQ(back->Index_Transfo, 1);
        EXPECT_EQ(back->Sorte_liste_vect_poly[1], 4);
        EXPECT_EQ(back->Liste_Vect_Contour[0]->Get_Nb_Points(), 0);
        ASSERT_EQ(back->Liens->Get_Nb_Liens(), 2);
        // The second link must start where the first ends. After 1 to 2, the stored 3 to 2 does
        // not; turned round, 2 to 3 does. At 195 it stays as stored, hence the comparison with the
        // version.
        bool const continuous = Lien_Courant_Continue_Lien_Avant(back->Liste_Vect_Contour[1], back->Liste_Vect_Internes,
                                                                 (*back->Liens)[1], (*back->Liens)[0]);
        EXPECT_EQ(continuous, version == 194);
    }
    // 170: blocking with signed margins and the kept notches; the display index is
    // read and dropped.
    {
        OldPlain old;
        old.version = 170;
        old.display = 7;
        // The sign of a margin chooses its side: -1 becomes margin 3 at 1 with margin 1 at 0, and
        // -0.5 becomes margin 4 at 0.5 with margin 2 at 0. The bytes are copied before the
        // temporary Bytes ends with the statement.
        old.blocking = Bytes().s({1}).f({-1}).s({0}).f({-0.5}).data;
        auto back = read(old.bytes(), pieces(), 170);
        EXPECT_EQ(back->Index_Grandeur_Display, 0);
        EXPECT_FALSE(back->Blocking.Uniforme);
        EXPECT_EQ(back->Blocking.Marge_1, 0.0);
        EXPECT_EQ(back->Blocking.Marge_3, 1.0);
        EXPECT_EQ(back->Blocking.Marge_2, 0.0);
        EXPECT_EQ(back->Blocking.Marge_4, 0.5);
        EXPECT_TRUE(back->Blocking.Garder_Crans);
        // The blocking contour is made again on top of the contour.
        EXPECT_EQ(back->Index_Transfo, 1);
        EXPECT_EQ(back->Sorte_liste_vect_poly[1], 1);
    }
    // 150: the first margin only; 149: the paired and folded bits mean nothing.
    {
        OldPlain old;
        old.version = 150;
        old.blocking = Bytes().s({1}).f({0.5}).data;
        auto back = read(old.bytes(), pieces(), 150);
        EXPECT_EQ(back->Blocking.Marge_1, 0.5);
        // A single stored margin stands for the four sides, so the blocking is uniform.
        EXPECT_TRUE(back->Blocking.Uniforme);
        EXPECT_EQ(back->Index_Transfo, 1);

        old.version = 149;
        // The blocking of version 150 is taken off again, since the same OldPlain is used. The
        // flags 0x11 are the paired bit 0x01 and the folded bit 0x10.
        old.blocking = fromHexText("FFFF");
        old.flags = 0x11;
        auto ignored = read(old.bytes(), pieces(), 149);
        EXPECT_FALSE(ignored->Paire);
        EXPECT_FALSE(ignored->Sur_Pli);
    }
}

TEST_F(PolygonRecord, APlainPolygonIsCutDownAgainAndFoldedAgain)
{
    // The companion, plain too, is rebuilt from the same size and laid on the first
    // part by the cut-down record: centres aligned, then 1 further in x.
    OldPlain second;
    OldPlain first;
    first.cutDown = Bytes().s({1}).f({1}).s({1}).f({0}).data;
    // The companion is a whole record, its own counts included, set where a run of -1 otherwise
    // says there is none.
    first.companion = second.bytes();
    auto back = read(first.bytes(), pieces());
    ASSERT_NE(back->Poly_Cut_Down, nullptr);
    ASSERT_NE(back->Pos_Cut_Down, nullptr);
    EXPECT_EQ(back->Pos_Cut_Down->Offset_X, 1.0);
    EXPECT_EQ(back->Index_Transfo, 1);
    EXPECT_EQ(back->Sorte_liste_vect_poly[1], 2);
    auto left = [](CDbVecteursObjectTable* list) {
        Rect_Reel r;
        CDbMarkPointObject c;
        Calcul_Rect_Englobant(&r, &c, false, list);
        return r.Gauche;
    };
    // Both parts are the same rectangle with the same turns, so their left edges stand apart by
    // exactly the offset.
    EXPECT_NEAR(left(back->Poly_Cut_Down->Liste_Vect_Contour[0]) - left(back->Liste_Vect_Contour[0]), 1.0, 1e-6);
    // The area is the cut-down contour's: two rectangles overlapping but by 1.
    EXPECT_NEAR(back->Aire, 15.0, 1e-6);

    // Files before the cut-down record give the couple a default one: centres aligned.
    OldPlain oldSecond;
    // The companion is read at the version of the record around it, so both are made at 269, where
    // OldPlain writes no cut-down flag.
    oldSecond.version = 269;
    OldPlain oldFirst;
    oldFirst.version = 269;
    oldFirst.companion = oldSecond.bytes();
    auto oldBack = read(oldFirst.bytes(), pieces(), 269);
    ASSERT_NE(oldBack->Poly_Cut_Down, nullptr);
    ASSERT_NE(oldBack->Pos_Cut_Down, nullptr);
    EXPECT_EQ(oldBack->Pos_Cut_Down->Alignement_X, 1);
    EXPECT_EQ(oldBack->Pos_Cut_Down->Offset_X, 0.0);
    // With centres aligned and no offset the two rectangles coincide and cover 12.
    EXPECT_NEAR(oldBack->Aire, 12.0, 1e-6);

    // Without a cut-down record the companion cannot be laid.
    OldPlain alone;
    // With cutDown left empty the flag before it is 0, while the companion is still there.
    alone.companion = second.bytes();
    EXPECT_THROW(read(alone.bytes(), pieces()), AssertionError);
    // A companion holding a companion of its own is refused.
    OldPlain nested;
    nested.cutDown = first.cutDown;
    // first already carries second, so this makes a companion inside a companion.
    nested.companion = first.bytes();
    EXPECT_EQ(refusal(nested.bytes(), pieces()), "Read error.");

    // Older files stored the fold of a plain polygon after its rectangle.
    OldPlain folded;
    folded.flags = 0x10;
    // A count of five points, then the points. They are the upper half of the piece, which is
    // centred on (10, 20): x from 8 to 12 and y from 20 to 21.5, so the area is 4 * 1.5 = 6.
    folded.fold = Bytes()
                      .s({5})
                      .raw(recordBytes([](QDataStream& s) {
                          // The list is needed just long enough to be written; the unique_ptr
                          // frees it when the lambda returns.
                          std::unique_ptr<CDbVecteursObjectTable> fold(
                              listOf({{8, 20}, {12, 20}, {12, 21.5}, {8, 21.5}, {8, 20}}));
                          fold->write(s, 5000, true);
                      }))
                      .data;
    auto unfolded = read(folded.bytes(), pieces());
    EXPECT_TRUE(unfolded->Sur_Pli);
    EXPECT_EQ(unfolded->Index_Transfo, 1);
    EXPECT_EQ(unfolded->Sorte_liste_vect_poly[1], 3);
    EXPECT_NEAR(unfolded->Aire, 6.0, 1e-9);
}

TEST_F(PolygonRecord, APlainPolygonsAreaIsItsContoursDoubledWhenItStandsForTwo)
{
    struct Row
    {
        int flags;
        // The area doubles when both hold, the paired bit and a folded fabric: 4 * 3 = 12 becomes
        // 24. Either one alone leaves 12.
        signed char foldMode;
        double area;
    };
    // Paired (bit 0) or not, on a fabric folded or not; the stored 12 never counts.
    for (Row const& row : {Row{0x01, 1, 24.0}, Row{0x00, 1, 12.0}, Row{0x01, 0, 12.0}}) {
        // Set on the fixture's fabric before each read, because the reader looks at the fabric's
        // mode and the record does not hold it.
        pieces()->Mode_Pli = row.foldMode;
        OldPlain old;
        old.flags = row.flags;
        // foldMode is a signed char and would print as a character, so the message casts it to
        // int.
        EXPECT_NEAR(read(old.bytes(), pieces())->Aire, row.area, 1e-9) << row.flags << " " << int(row.foldMode);
    }
}
