// The shirring record with references to the internal vectors of seams.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::PleatRing;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Checks shirring records in which an end is the internal vector of a seam, and then the search
// for the vectors of a pleat's caps. A seam reference is written as a kind, the rank of the seam
// and its side, so reading needs the same outline, with its seams in place, to find the vector
// again. DeuxCoutures sets up that outline and a shirring with a fixed identifier; the tests
// compare its bytes with a golden record, read them back, then damage the reference. A failed read
// must leave the shirring unchanged.
CDbID identifiantCoutureLu(char const* octets)
{
    Reading lecture(fromHexText(octets));
    return CDbID::read(lecture.stream);
}

// Two seams on the ring; the side-1 internal vector of seam 2 is the first end of
// the shirring, contour vectors 5, 8 and 9 the others.
struct DeuxCoutures
{
    DeuxCoutures()
    {
        // Its result is not kept: this seam is there so that the next one has rank 2, which a
        // reader that always took the first seam would miss.
        r.structure.seam(r.gabarit, true, t_Point2D(5, 5));
        t_Couture* seconde = r.structure.seam(r.gabarit, true, t_Point2D(25, 5));
        interne = seconde->Segment_Interne->V1;
        s = r.shirring(interne, r.v(5), r.v(8), r.v(9));
        // A number from the counter would depend on what was created before; a fixed one keeps the
        // golden bytes the same on each run.
        s->Set_Num_ID(identifiantCoutureLu("0000001E"));
        s->Segment_1_Long_Ajout = 2.5;
        s->Segment_1_Algo_Smoothing = 1;
    }

    // The two pointers below lead into this ring and are good only as long as it lives.
    PleatRing r;
    t_Point_KIV* interne = nullptr;
    t_Shirring* s = nullptr;
};

// In order: identifier 1E; kind 1, seam 2, side 1; three contour references, 5, 8 and 9; the
// lengths 2.5 and 0; smoothing 1 and 0. The seam reference takes six bytes where a contour one
// takes four, which makes 34 in all.
char const* const k_Dore = "00 00 00 1E 00 01 00 02 00 01 00 00 00 05 00 00 00 08 00 00 00 09 40 20 00 00 00 00 00 00 "
                           "00 01 00 00";

} // namespace

TEST(ShirringSeamRecord, GoldenBytesWhateverTheVersionAndBackAtEachForm)
{
    DeuxCoutures d;
    // The writer has a single form: versions that read older layouts, and one far above them, must
    // give the same bytes.
    for (int version : {250, 310, 370, 400, 5000}) {
        QByteArray const octets = recordBytes([&](QDataStream& flux) { d.s->write(flux, version, d.r.gabarit); });
        EXPECT_EQ(hexText(octets), k_Dore) << version;
    }
    QByteArray const dore = fromHexText(k_Dore);
    struct Row
    {
        int version;
        QByteArray octets;
    };
    // Dropping the first four bytes, the identifier, turns the golden record into the form read at
    // version 370.
    for (Row const& row : {Row{400, dore}, Row{370, dore.mid(4)}}) {
        SCOPED_TRACE(row.version);
        t_Shirring* lu = d.r.shirring(nullptr, nullptr, nullptr, nullptr);
        Reading lecture(row.octets);
        lu->read(lecture.stream, row.version, d.r.gabarit);
        EXPECT_EQ(lecture.position(), row.octets.size());
        EXPECT_EQ(lu->Segment_1_Premier, d.interne);
        EXPECT_EQ(lu->Segment_1_Dernier, d.r.v(5));
        EXPECT_EQ(lu->Segment_2_Premier, d.r.v(8));
        EXPECT_EQ(lu->Segment_2_Dernier, d.r.v(9));
        EXPECT_EQ(lu->Segment_1_Long_Ajout, 2.5);
        EXPECT_EQ(lu->Segment_1_Algo_Smoothing, 1);
        // Only the newer form carries the identifier. At 370 the shirring keeps its own, so its
        // bytes would not match the golden ones.
        if (row.version > 370) {
            EXPECT_EQ(hexText(recordBytes([&](QDataStream& flux) { lu->write(flux, 400, d.r.gabarit); })), k_Dore);
        }
    }
}

TEST(ShirringSeamRecord, HostileSeamReferencesChangeNothing)
{
    DeuxCoutures d;
    // Seam 1 has lost the internal vector of its side 2.
    d.r.gabarit->Premiere_Couture->Segment_Interne->V2 = nullptr;
    struct Row
    {
        char const* nom;
        char const* reference;
        // Receives the read as a callable and checks how it fails, since the rows expect different
        // exceptions.
        std::function<void(std::function<void()> const&)> attendu;
    };
    auto assertion = [](std::function<void()> const& lire) { EXPECT_THROW(lire(), AssertionError); };
    // The outline has two seams, so rank 0063, which is 99, finds none, and FFFF is -1 as a signed
    // 16-bit number. Side 5 fails in the vector lookup itself. In the last row the seam exists but
    // its vector is null, which the record reports as a semantic error.
    for (Row const& row : {
             Row{"a seam rank with no seam", "0001 0063 0001", assertion},
             Row{"a negative seam rank", "0001 FFFF 0001", assertion},
             Row{"a side that is no seam side", "0001 0001 0005",
                 [](std::function<void()> const& lire) {
                     KivTest::expectThrow<FatalError>(lire, "Get vector error.");
                 }},
             Row{"a seam side without its internal vector", "0007 0001 0002",
                 [](std::function<void()> const& lire) {
                     try {
                         lire();
                         ADD_FAILURE() << "read without error";
                     } catch (t_Exception_IO_Semantique const& e) {
                         EXPECT_EQ(e.Code, 0);
                     }
                 }},
         }) {
        SCOPED_TRACE(row.nom);
        QByteArray octets = fromHexText("0000001F");
        octets += fromHexText(row.reference);
        // The rest of the record is valid and complete, so the seam reference alone can cause the
        // failure.
        octets += fromHexText("0000 0005 0000 0008 0000 0009 40200000 00000000 0001 0000");
        t_Shirring* lu = d.r.shirring(d.r.v(1), d.r.v(2), d.r.v(3), d.r.v(4));
        CDbID const id = lu->Get_Num_ID();
        Reading lecture(octets);
        row.attendu([&] { lu->read(lecture.stream, 400, d.r.gabarit); });
        // The identifier comes before the reference in the stream, so it has been read by the time
        // the failure occurs, yet it must not be stored.
        EXPECT_EQ(lu->Get_Num_ID(), id);
        EXPECT_EQ(lu->Segment_1_Premier, d.r.v(1));
        EXPECT_EQ(lu->Segment_1_Long_Ajout, 0.0);
    }
}

TEST(PleatCaps, BaseAndCentreVectorsOfTheCaps)
{
    PleatRing r;
    // The first three vectors belong to side 1 and the next ones to side 2, whose third is left
    // null.
    t_Pli* p = r.pleat(r.v(4), r.v(2), r.v(3), r.v(9), r.v(7), nullptr);
    struct Row
    {
        int vecteur;
        short cote;
    };
    // Side 0 stands for no match. Vector 8 lies between 7 and 9 on the ring but is not one of the
    // pleat's vectors, so being near is not enough.
    for (Row const& row : {Row{4, 1}, Row{2, 1}, Row{3, 1}, Row{9, 2}, Row{7, 2}, Row{8, 0}, Row{1, 0}}) {
        SCOPED_TRACE(row.vecteur);
        // Starts at 5, which is no expected result, so the call must write the side even when it
        // answers false.
        short cote = 5;
        EXPECT_EQ(p->Est_Un_Point_De_Base_De_Capucin(r.v(row.vecteur), &cote), row.cote != 0);
        EXPECT_EQ(cote, row.cote);
    }
    // The side pointer is required, even for a vector that matches nothing.
    EXPECT_THROW(p->Est_Un_Point_De_Base_De_Capucin(r.v(1), nullptr), AssertionError);
}
