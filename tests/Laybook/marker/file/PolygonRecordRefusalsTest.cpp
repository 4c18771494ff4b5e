// Placed-polygon records the reader must refuse with "Read error." and nothing
// leaked (cut, hostile, beyond the coordinate bound), and values the writer refuses
// before its first byte.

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
#include <vector>
#include <string>
#include <utility>

using namespace PolygonRecordTest;

TEST_F(PolygonRecord, EveryCutOfTheGoldensIsARefusal)
{
    for (QByteArray const& whole : {fromHexText(kHybridHex.c_str()), fromHexText(kPlainHex)}) {
        CDbTissusObject* fabric = whole.size() == 240 ? hybrid() : pieces();
        for (int size = 8; size < whole.size(); ++size)
            EXPECT_EQ(refusal(whole.left(size), fabric), "Read error.") << size << " of " << whole.size();
    }
}

TEST_F(PolygonRecord, HostileRecordsAreRefused)
{
    QByteArray const hybridBytes = fromHexText(kHybridHex.c_str());
    auto with = [](QByteArray bytes, int offset, char const* hex) {
        QByteArray const part = fromHexText(hex);
        bytes.replace(offset, part.size(), part);
        return bytes;
    };
    // A companion record: the triangle again, nested in field 20.
    auto p = triangle();
    p->Remplace_Contour(1, triangleList(1));
    p->Sorte_liste_vect_poly[1] = 2;
    p->Index_Transfo = 1;
    p->Poly_Cut_Down = triangle().release();
    p->Pos_Cut_Down = new CDbCutDownObject();
    QByteArray const couple = write(*p, hybrid());
    // Fields 1 to 19 of the outer record, then the companion's.
    int const companion = kBlockingOffset + 2 + 2 + 12;
    int const companionField20 = companion + 58;

    struct Row
    {
        char const* name;
        QByteArray bytes;
    };
    Row const rows[] = {
        {"top index 4", with(hybridBytes, 8, "0004")},
        {"top index -1", with(hybridBytes, 8, "FFFF")},
        {"a companion's top index 4", with(couple, companion + 8, "0004")},
        {"a companion with a companion", with(couple, companionField20, "0000 0000 0000 0000")},
        {"a companion's negative count", with(couple, companion + 2, "FFFE")},
        {"a companion's counts beyond the bytes left", with(couple, companion, "7FFF 7FFF")},
        {"a level kind of 5", with(couple, couple.size() - 10 - 2, "0005")},
        {"a piece index on a hybrid fabric", with(hybridBytes, 36, "0001")},
        {"a non-finite area", with(hybridBytes, 70, "7FC00000")},
    };
    for (Row const& row : rows)
        EXPECT_EQ(refusal(row.bytes, hybrid()), "Read error.") << row.name;

    // Link ends beyond the contour or the internal points. The writer refuses such a
    // link, so the end of a written one is changed in its bytes: its index is the byte
    // where two records that differ only in it hold 2 and 3 (the link's identifiers
    // may differ too), and its side flag (a link stores both flags, then both indexes,
    // each in 16 bits) lies four bytes before.
    auto linkedBytes = [&](short end) {
        auto linked = triangle();
        CDbLienObject link;
        link.V1_Sur_Contour = true;
        link.Index_V1 = 1;
        link.V2_Sur_Contour = true;
        link.Index_V2 = end;
        linked->Liens->getLienObjectTable().append(link);
        return write(*linked, hybrid());
    };
    QByteArray const valid = linkedBytes(2);
    QByteArray const other = linkedBytes(3);
    std::vector<int> endAt;
    for (int i = 0; i < valid.size(); ++i) {
        if (valid[i] == char(2) && other[i] == char(3) && valid[i - 1] == char(0))
            endAt.push_back(i);
    }
    ASSERT_EQ(endAt.size(), 1u);
    ASSERT_EQ(valid[endAt.front() - 4], char(1));
    for (auto const& ends : {std::pair<bool, short>{true, 6}, {true, 0}, {false, 1}}) {
        QByteArray hostile = valid;
        hostile[endAt.front()] = char(ends.second);
        hostile[endAt.front() - 4] = char(ends.first ? 1 : 0);
        EXPECT_EQ(refusal(hostile, hybrid()), "Read error.") << ends.second;
    }

    // A piece that is not there.
    OldPlain old;
    QByteArray const plain = old.bytes();
    EXPECT_EQ(refusal(with(plain, 36, "0000"), pieces()), "Read error.");
    EXPECT_EQ(refusal(with(plain, 36, "0002"), pieces()), "Unexpected error:invalid index according to the index.");
}

TEST_F(PolygonRecord, ABundleCodeNoWriterMakesLeavesNoBundleAndTheFileIsRead)
{
    // Two per garment: 64 decodes to bundle 0, 64 + 26 * 2 + 1 to the letter after Z.
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(1);
    for (int code : {64, 64 + 26 * 2 + 1, -3}) {
        OldPlain old;
        old.bundleCode = code;
        auto back = read(old.bytes(), pieces());
        EXPECT_EQ(back->Bundle_Lettre, 0) << code;
        EXPECT_EQ(back->No_Bundle, 0) << code;
        for (short letter = 1; letter <= 91 && size->Bundles != nullptr; ++letter) {
            for (short index = 0; index <= 2; ++index)
                EXPECT_FALSE(size->Bundle_Recense_Index(1, false, index, letter)) << code;
        }
    }
}

TEST_F(PolygonRecord, TheWriterRefusesBeforeItsFirstByte)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    auto p = triangle();
    p->Index_Transfo = 1;
    EXPECT_THROW(p->write(s, &marker.drawing(), hybrid(), 5000), AssertionError);

    auto q = triangle();
    q->Remplace_Contour(1, triangleList(1));
    q->Index_Transfo = 1;
    q->Poly_Cut_Down = triangle().release();
    q->Poly_Cut_Down->Index_Transfo = 2;
    EXPECT_THROW(q->write(s, &marker.drawing(), hybrid(), 5000), AssertionError);

    auto lost = plainPolygon();
    lost->Index_Piece = 3;
    EXPECT_EQ(thrownText<FatalError>([&] { lost->write(s, &marker.drawing(), pieces(), 5000); }),
              "Unexpected error:invalid index according to the search.");
    EXPECT_TRUE(bytes.isEmpty());
}

// A centre beyond the coordinate bound is damage: a plain polygon moved there would get
// an area its float cannot hold, and the file it is saved in would never open again.
TEST_F(PolygonRecord, ACentreBeyondTheCoordinateBoundIsRefused)
{
    struct Row
    {
        char const* name;
        short version;
        double x;
        double y;
        bool read;
    };
    Row const rows[] = {
        {"at the bound", 5000, 1000000.0, -1000000.0, true},
        {"at the bound, float centre", 300, -1000000.0, 1000000.0, true},
        {"just past in x", 5000, 1000000.5, 20, false},
        {"just past in -y", 5000, 10, -1000000.5, false},
        {"just past, float centre", 300, 1000000.5, 20, false},
        {"1e30", 5000, 1e30, 20, false},
        {"1e160", 5000, 1e160, 20, false},
        {"-1e160 in y", 5000, 10, -1e160, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        OldPlain old;
        old.version = row.version;
        old.x = row.x;
        old.y = row.y;
        if (!row.read) {
            EXPECT_EQ(refusal(old.bytes(), pieces(), row.version), "Read error.");
            continue;
        }
        auto back = read(old.bytes(), pieces(), row.version);
        EXPECT_EQ(back->Centre.x, row.x);
        EXPECT_EQ(back->Centre.y, row.y);
        // What is read at the bound writes a record that reads back and writes the same.
        QByteArray const first = write(*back, pieces());
        EXPECT_EQ(hexText(write(*read(first, pieces()), pieces())), hexText(first));
    }
}

// The writer writes no value that its reader refuses: such a polygon fails before its
// first byte, so the save fails and the old file stays, and the refusal says what was
// wrong and where the piece lies.
TEST_F(PolygonRecord, AValueItsReaderWouldRefuseIsNotWritten)
{
    struct Row
    {
        char const* name;
        bool plain;
        std::function<void(CDbPolygone&)> change;
        char const* reason;
    };
    Row const rows[] = {
        {"a centre past the bound", true, [](CDbPolygone& p) { p.Centre.x = 1000000.5; },
         "A piece placed at (1000000.5, 20) lies beyond the bound of 1000000 cm from the origin."},
        {"a centre of 1e160", true, [](CDbPolygone& p) { p.Centre.y = -1e160; },
         "A piece placed at (10, -1e+160) lies beyond the bound of 1000000 cm from the origin."},
        {"a non-finite centre", false, [](CDbPolygone& p) { p.Centre.x = std::nan(""); },
         "A piece placed at (nan, 1) lies beyond the bound of 1000000 cm from the origin."},
        {"an area past the float range", true, [](CDbPolygone& p) { p.Aire = 1e39; },
         "The piece placed at (10, 20) holds the value 1e+39, which the file cannot hold."},
        {"an infinite angle", true, [](CDbPolygone& p) { p.Angle_Fin = HUGE_VAL; },
         "The piece placed at (10, 20) holds the value inf, which the file cannot hold."},
        {"a rectangle past the float range", false, [](CDbPolygone& p) { p.Rect_Englobant.Droite = 1e40; },
         "The piece placed at (1, 1) holds the value 1e+40, which the file cannot hold."},
        {"a blocking margin past the float range", true, [](CDbPolygone& p) { p.Blocking.Marge_2 = -1e300; },
         "The piece placed at (10, 20) holds the value -1e+300, which the file cannot hold."},
        {"a stored point past the bound", false, [](CDbPolygone& p) { (*p.Liste_Vect_Contour[0])[1].x = 2000000; },
         "A point at (2000000, 0) lies beyond the bound of 1000000 cm from the origin."},
        {"a stored internal point past the bound", false,
         [](CDbPolygone& p) {
             CDbMarkPointObject point;
             point.y = 1e30;
             p.Liste_Vect_Internes->push_back(point);
         },
         "A point at (0, 1e+30) lies beyond the bound of 1000000 cm from the origin."},
        {"a stored point with a notch that is not a number", false,
         [](CDbPolygone& p) { (*p.Liste_Vect_Contour[0])[2].Valeur_Notch = std::nan(""); },
         "The notch of the point at (0, 3) is not a finite number."},
        // A fabric with pieces binds each polygon to one of them, a fabric without
        // pieces none.
        {"no piece on a fabric with pieces", true,
         [](CDbPolygone& p) {
             p.Index_Piece = 0;
             p.Bundle_Lettre = 0;
             p.No_Bundle = 0;
         },
         "The piece placed at (10, 20) does not match a piece and size of its fabric."},
        {"a piece past the fabric's chain, without bundle", true,
         [](CDbPolygone& p) {
             p.Index_Piece = 2;
             p.Bundle_Lettre = 0;
             p.No_Bundle = 0;
         },
         "The piece placed at (10, 20) does not match a piece and size of its fabric."},
        {"a size past the piece's sizes", true, [](CDbPolygone& p) { p.Index_Grandeur = 2; },
         "The piece placed at (10, 20) does not match a piece and size of its fabric."},
        {"a piece on a fabric without pieces", false, [](CDbPolygone& p) { p.Index_Piece = 1; },
         "The piece placed at (1, 1) does not match a piece and size of its fabric."},
        // The reader follows a stored link's ends to the points the record holds.
        {"a stored link to an internal point not there", false,
         [](CDbPolygone& p) {
             CDbLienObject link;
             link.V1_Sur_Contour = true;
             link.Index_V1 = 1;
             link.V2_Sur_Contour = false;
             link.Index_V2 = 1;
             p.Liens->getLienObjectTable().append(link);
         },
         "The piece placed at (1, 1) has a link whose end names a point it does not hold."},
        {"a stored link past the contour", false,
         [](CDbPolygone& p) {
             CDbLienObject link;
             link.V1_Sur_Contour = true;
             link.Index_V1 = short(p.Liste_Vect_Contour[0]->Get_Nb_Points() + 2);
             link.V2_Sur_Contour = true;
             link.Index_V2 = 1;
             p.Liens->getLienObjectTable().append(link);
         },
         "The piece placed at (1, 1) has a link whose end names a point it does not hold."},
        // A plain polygon is cut down again as it is read, by its cut-down position.
        {"a plain polygon's companion without a cut-down position", true,
         [](CDbPolygone& p) {
             p.Poly_Cut_Down = plainPolygon().release();
             Detruire_Le_Cut_Down_Hdl(&p.Pos_Cut_Down);
         },
         "The piece placed at (10, 20) has a cut-down part but no cut-down position."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbPolygone> p = row.plain ? plainPolygon() : triangle();
        row.change(*p);
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        EXPECT_EQ(
            thrownText<FatalError>([&] { p->write(s, &marker.drawing(), row.plain ? pieces() : hybrid(), 5000); }),
            std::string("Unexpected error:can not write this file! ") + row.reason);
        EXPECT_TRUE(bytes.isEmpty());
    }
    // At the bound the polygon is written.
    auto atBound = plainPolygon();
    atBound->Centre.x = -1000000.0;
    EXPECT_FALSE(write(*atBound, pieces()).isEmpty());
}
