// Free punch holes: the point record every punch writes through the one shared punch
// record, which punches a layer keeps, which the user's click removes, and which a
// cut export takes from the layers laid one after the other.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/contours/ContourTestShapes.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// The point record of a punch at (10, 5) at version 5000 with doubles: type and
// characteristic 6, the shared record (value five 0.5, value ten 1.0, the identity
// shape matrix), flag, match, internal start, x, y, lift and end.
char const kPunchRecord[] = "0000 0006"
                            " 00000000 00000000 00000000 00000000 3F000000 00000000 00000000"
                            " 00000000 00000000 3F800000 3F800000 00000000 00000000 3F800000"
                            " 0000 0000 0000 4024000000000000 4014000000000000 0000 0000";

QByteArray pointRecord(CDbPoinconsLibres const& punch)
{
    return recordBytes([&](QDataStream& s) { punch.Get_Point()->write(s, 5000, true); });
}

std::vector<t_Point2D> positions(CDbConteneurPoinconsLibres const& punches)
{
    std::vector<t_Point2D> out;
    for (int i = 1; i <= punches.Get_Nb_Poincons(); ++i)
        out.push_back(punches.Avoir_Poincon(t_1_Based(static_cast<short>(i))).Avoir_Position());
    return out;
}

void expectPositions(CDbConteneurPoinconsLibres const& punches, std::vector<t_Point2D> const& expected)
{
    std::vector<t_Point2D> const got = positions(punches);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << "punch " << i + 1;
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y) << "punch " << i + 1;
    }
}

} // namespace

TEST(FreePunchRecord, PointRecordThroughTheSharedPunchRecord)
{
    CDbMarkerShareGlobales::instance();
    QByteArray const golden = fromHexText(kPunchRecord);
    ASSERT_EQ(golden.size(), 86);
    std::unique_ptr<CDbPoinconsLibres> punch(new CDbPoinconsLibres(t_Point2D(10.0, 5.0)));
    EXPECT_EQ(hexText(pointRecord(*punch)), hexText(golden));

    // A copy is a plain punch at the same place: the same bytes, the same record.
    CDbPoinconsLibres copie(*punch);
    EXPECT_EQ(hexText(pointRecord(copie)), hexText(golden));
    // The record outlives every punch that pointed to it.
    punch.reset();
    EXPECT_EQ(hexText(pointRecord(copie)), hexText(golden));
    CDbPoinconsLibres assignee(t_Point2D(1.0, 1.0));
    assignee = copie;
    EXPECT_EQ(hexText(pointRecord(assignee)), hexText(golden));
}

TEST(FreePunchRecord, ReadBackAndCopiedPointsKeepOnlyIdentifierAndPosition)
{
    CDbMarkerShareGlobales::instance();
    Reading lecture(fromHexText(kPunchRecord));
    CDbMarkPointObject point;
    point.read(lecture.stream, 5000, true);
    ASSERT_EQ(lecture.stream.status(), QDataStream::Ok);
    // The reader gives the point a record of its own; everything else of the point but
    // identifier and place is dropped by the punch made from it.
    point.Flag = true;
    point.Monte_Descend = true;
    CDbPoinconsLibres punch(point);
    EXPECT_EQ(punch.Get_Point()->Get_Num_ID(), point.Get_Num_ID());
    EXPECT_EQ(punch.Get_Point()->Punch, &CDbPoinconsLibres::s_poincon_carac());
    EXPECT_EQ(hexText(pointRecord(punch)), hexText(fromHexText(kPunchRecord)));
    delete point.Punch;
    point.Punch = nullptr;
}

TEST(FreePunchRecord, StoredPunchValuesNeverReachTheSharedRecord)
{
    CDbMarkerShareGlobales::instance();
    // Values five and ten of the stored record changed to 9 and 0, the matrix to zeros.
    QByteArray hostile = fromHexText(kPunchRecord);
    hostile.replace(4 + 4 * 4, 4, fromHexText("41100000"));
    hostile.replace(4 + 9 * 4, 4, fromHexText("00000000"));
    hostile.replace(4 + 10 * 4, 16, QByteArray(16, '\0'));
    Reading lecture(hostile);
    CDbMarkPointObject point;
    point.read(lecture.stream, 5000, true);
    ASSERT_EQ(lecture.stream.status(), QDataStream::Ok);
    ASSERT_NE(point.Punch, nullptr);
    EXPECT_EQ(point.Punch->Taille_1, 9.0f);
    CDbPoinconsLibres punch(point);
    EXPECT_EQ(CDbPoinconsLibres::s_poincon_carac().Taille_1, 0.5f);
    EXPECT_EQ(hexText(pointRecord(punch)), hexText(fromHexText(kPunchRecord)));
    delete point.Punch;
    point.Punch = nullptr;

    // A position that is no number is refused whole, its record with it.
    QByteArray pasUnNombre = fromHexText(kPunchRecord);
    pasUnNombre.replace(66, 8, fromHexText("7FF8000000000000"));
    Reading corrompue(pasUnNombre);
    CDbMarkPointObject intact;
    intact.read(corrompue.stream, 5000, true);
    EXPECT_EQ(corrompue.stream.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(intact.Punch, nullptr);
    EXPECT_EQ(intact.x, 0.0);
}

TEST(FreePunchRecord, TruncatedRecordLeavesThePointAsItWas)
{
    CDbMarkerShareGlobales::instance();
    QByteArray const golden = fromHexText(kPunchRecord);
    for (int longueur : {0, 3, 4, 20, 59, 60, 66, 84, 85}) {
        SCOPED_TRACE(longueur);
        Reading lecture(golden.left(longueur));
        CDbMarkPointObject point;
        point.x = 7.0;
        point.Caracteristique = 1;
        point.read(lecture.stream, 5000, true);
        EXPECT_NE(lecture.stream.status(), QDataStream::Ok);
        EXPECT_EQ(point.x, 7.0);
        EXPECT_EQ(point.Caracteristique, 1);
        // Nothing was kept that the leak checker would find.
        EXPECT_EQ(point.Punch, nullptr);
    }
}

TEST(FreePunch, SquaresMovesAndClicks)
{
    CDbMarkerShareGlobales::instance();
    CDbPoinconsLibres punch(t_Point2D(3.0, 4.0));
    Rect_Reel const grand = punch.Calculer_Rectangle_Englobant(true);
    Rect_Reel const petit = punch.Calculer_Rectangle_Englobant(false);
    EXPECT_EQ(grand.Gauche, 2.0);
    EXPECT_EQ(grand.Droite, 4.0);
    EXPECT_EQ(grand.Bas, 3.0);
    EXPECT_EQ(grand.Haut, 5.0);
    EXPECT_EQ(petit.Gauche, 2.5);
    EXPECT_EQ(petit.Haut, 4.5);
    punch.Deplacer(t_Point2D(1.0, -1.0));
    EXPECT_EQ(punch.Avoir_Position().x, 4.0);
    EXPECT_EQ(punch.Avoir_Position().y, 3.0);

    CDbGestPoinconsLibres gestion(nullptr);
    gestion.Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(10.0, 10.0)));
    gestion.Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(10.0, 10.0)));
    gestion.Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(20.0, 10.0)));
    EXPECT_FALSE(gestion.Supprimer_Poincons_Clics(t_Point2D(20.6, 10.0)));
    EXPECT_EQ(gestion.Get_Nb_Poincons(), 3);
    EXPECT_TRUE(gestion.Supprimer_Poincons_Clics(t_Point2D(10.4, 10.0)));
    expectPositions(gestion, {{20.0, 10.0}});
}

namespace {

// Fabric 1 with two layers, each 100 long and 50 wide; a 10 by 4 piece placed on
// layer 1 from (40, 20).
class PunchLayers : public ::testing::Test
{
protected:
    PunchLayers() : m({true, true})
    {
        short const style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1, 1}}});
        piece = m.addPiece(1, style, 10, 4);
        groupe = m.place(1, 1, piece, 1, LaybookTest::Placement{40.0, 20.0});
        for (short l = 1; l <= 2; ++l) {
            m.layer(1, l)->Largeur = 50.0;
            m.layer(1, l)->Longueur_Occupee = 100.0;
        }
        m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    }
    ~PunchLayers() override { Reset_Plot_Options_Marker(); }

    CDbGestPoinconsLibres& gestion(short layer) const { return *m.layer(1, layer)->Poincons_Libres; }

    LaybookTest::MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* groupe = nullptr;
};

} // namespace

TEST_F(PunchLayers, ValidOnlyInTheOccupiedPartAndAwayFromPieces)
{
    struct Row
    {
        char const* name;
        double x;
        double y;
        bool valide;
    } const rows[] = {
        {"open fabric", 70.0, 10.0, true},
        {"square reaches past the layer's start", 0.5, 5.0, false},
        {"square on the layer's start", 1.0, 5.0, true},
        {"square on the occupied length", 99.0, 49.0, true},
        {"square past the occupied length", 99.5, 10.0, false},
        {"inside the piece", 45.0, 22.0, false},
        {"0.8 above the piece", 45.0, 24.8, false},
        {"1.2 above the piece", 45.0, 25.2, true},
        {"1.2 off a corner along x", 51.2, 20.0, true},
    };
    for (Row const& r : rows)
        EXPECT_EQ(gestion(1).Est_Poincon_Valide(CDbPoinconsLibres(t_Point2D(r.x, r.y))), r.valide) << r.name;
    // Nothing placed on the layer: no punch belongs there.
    EXPECT_FALSE(gestion(2).Est_Poincon_Valide(CDbPoinconsLibres(t_Point2D(70.0, 10.0))));
    CDbGestPoinconsLibres perdu(nullptr);
    EXPECT_THROW(perdu.Est_Poincon_Valide(CDbPoinconsLibres(t_Point2D(70.0, 10.0))), AssertionError);
}

TEST_F(PunchLayers, BlockingAndFusionContoursCountAsThePiece)
{
    CDbPoinconsLibres const punch(t_Point2D(45.0, 26.0));
    ASSERT_TRUE(gestion(1).Est_Poincon_Valide(punch));

    // A blocking contour 3 around the piece holds the punch while blocking contours are
    // cut; when they are not, the piece under it decides.
    CDbPolygone* p = groupe->Premier_Poly;
    p->Remplace_Contour(1, PolygoneTest::rectangle(37.0, 17.0, 16.0, 10.0));
    p->Sorte_liste_vect_poly[1] = 1;
    p->Index_Transfo = 1;
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    groupe->Calcul_Rect_Englobant_Groupe();
    CDbMarkerShareGlobales* globales = CDbMarkerShareGlobales::instance();
    globales->setCutBlocking(true);
    EXPECT_FALSE(gestion(1).Est_Poincon_Valide(punch));
    globales->setCutBlocking(false);
    EXPECT_TRUE(gestion(1).Est_Poincon_Valide(punch));

    // A fused group is judged by its first fusion contour alone.
    groupe->Contours_Fusion = ContourTest::contourOf(ContourTest::square(44.0, 25.0, 3.0));
    EXPECT_FALSE(gestion(1).Est_Poincon_Valide(punch));
    EXPECT_TRUE(gestion(1).Est_Poincon_Valide(CDbPoinconsLibres(t_Point2D(45.0, 22.0))));
    globales->setCutBlocking(true);
}

TEST_F(PunchLayers, InvalidPunchesRemovedLayerByLayer)
{
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(70.0, 10.0)));
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(45.0, 22.0)));
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(80.0, 10.0)));
    gestion(2).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(70.0, 10.0)));

    // A document layer that disagrees with the fabric's: nothing goes.
    m.drawing().getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("extra")));
    KivTest::expectThrow<FatalError>([&] { CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(&m.drawing()); },
                                     "Unexpected error:invalid layers.");
    EXPECT_EQ(gestion(1).Get_Nb_Poincons(), 3);
    EXPECT_EQ(gestion(2).Get_Nb_Poincons(), 1);
    m.drawing().getLayerObjectTable().clearContents();
    KivTest::expectThrow<FatalError>([&] { CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(&m.drawing()); },
                                     "Unexpected error:invalid layers.");
    m.drawing().getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("Layer #1")));
    m.drawing().getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("Layer #2")));

    // Only layers in use are cleaned: layer 2 has no stored rank and keeps its punch.
    m.drawing().getLayerObjectTable()[0]->Rang_Stocke = 1;
    CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(&m.drawing());
    expectPositions(gestion(1), {{70.0, 10.0}, {80.0, 10.0}});
    EXPECT_EQ(gestion(2).Get_Nb_Poincons(), 1);

    // A layer without groups loses them all.
    m.drawing().getLayerObjectTable()[1]->Rang_Stocke = 2;
    CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(&m.drawing());
    EXPECT_EQ(gestion(2).Get_Nb_Poincons(), 0);
    EXPECT_EQ(gestion(1).Get_Nb_Poincons(), 2);

    EXPECT_THROW(CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(nullptr), AssertionError);
    m.drawing().Set_Tissu_Courant(3);
    EXPECT_THROW(CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(&m.drawing()), AssertionError);
}

TEST_F(PunchLayers, ExportLaysTheLayersOneAfterTheOther)
{
    Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(5.0f);
    m.layer(1, 2)->Longueur_Occupee = 80.0;
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(20.0, 10.0)));
    // Outside the occupied part of its layer: never exported.
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(99.5, 10.0)));
    gestion(2).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(10.0, 10.0)));
    // Past layer 2's 80 though inside layer 1's 100.
    gestion(2).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(90.0, 10.0)));
    CDbExtracteurPoinconsLibres const extracteur;

    {
        CDbConteneurPoinconsLibres resultat;
        extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), nullptr, &resultat);
        expectPositions(resultat, {{20.0, 10.0}, {115.0, 10.0}});
        // The layer's own punches stay where they are.
        EXPECT_EQ(gestion(2).Avoir_Poincon(t_1_Based(1)).Avoir_Position().x, 10.0);
    }
    {
        // Processing rank, not layer order: layer 2 first.
        CDbLayerObjectTable& layers = m.drawing().getLayerObjectTable();
        layers[0]->Rang_Traitement = 2;
        layers[1]->Rang_Traitement = 1;
        CDbConteneurPoinconsLibres resultat;
        extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), nullptr, &resultat);
        expectPositions(resultat, {{10.0, 10.0}, {105.0, 10.0}});
        layers.Initialiser_Rang_Traitement_Layers();
    }
    {
        // A layer with nothing laid gives neither punches nor length.
        m.layer(1, 1)->Longueur_Occupee = 0.0;
        CDbConteneurPoinconsLibres resultat;
        extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), nullptr, &resultat);
        expectPositions(resultat, {{10.0, 10.0}});
        m.layer(1, 1)->Longueur_Occupee = 100.0;
    }
    {
        // A layer without a processing rank is skipped.
        m.drawing().getLayerObjectTable()[1]->Rang_Traitement = 0;
        CDbConteneurPoinconsLibres resultat;
        extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), nullptr, &resultat);
        expectPositions(resultat, {{20.0, 10.0}});
        m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
    }
    CDbConteneurPoinconsLibres resultat;
    EXPECT_THROW(extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), nullptr, nullptr), AssertionError);
    EXPECT_THROW(extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), nullptr, nullptr, &resultat), AssertionError);
}

TEST_F(PunchLayers, ExportKeepsPunchesOffThePiecesCutWhereTheyAreLaid)
{
    Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(5.0f);
    gestion(2).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(10.0, 10.0)));
    gestion(2).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(30.0, 10.0)));
    // A piece of layer 2 as the export lays it: from 113 along x, 0.8 past the first
    // punch's exported place; a piece at the punch's own layer place hides nothing.
    std::unique_ptr<CDbPolygone> exporte(PolygoneTest::polygone(115.8, 5.0, 10.0, 10.0));
    std::unique_ptr<CDbPolygone> surPlace(PolygoneTest::polygone(25.0, 5.0, 10.0, 10.0));
    CDbPolygoneTable table;
    table.Ajouter_Polygone_Liste_Polygones(exporte.get());
    table.Ajouter_Polygone_Liste_Polygones(surPlace.get());
    CDbExtracteurPoinconsLibres const extracteur;

    CDbConteneurPoinconsLibres resultat;
    extracteur.Extraire_Poincons_Export_ANSI(m.drawing(), m.fabric(1), &table, &resultat);
    expectPositions(resultat, {{135.0, 10.0}});

    // The optimised forms cut the cut information's copy, which each polygon must hold.
    QVector<CDbPolygone*> const vecteur{exporte.get()};
    CDbConteneurPoinconsLibres rien;
    EXPECT_THROW(extracteur.Extraire_Poincons_Export_ANSI_Parvex(m.drawing(), m.fabric(1), vecteur, &rien),
                 AssertionError);
    EXPECT_EQ(rien.Get_Nb_Poincons(), 0);
    // The copy, not the level, is what the punch is kept off: a copy far away frees it.
    exporte->Cut_Info.Contour_Interne = PolygoneTest::rectangle(300.0, 5.0, 10.0, 10.0);
    CDbConteneurPoinconsLibres parvex;
    extracteur.Extraire_Poincons_Export_ANSI_Parvex(m.drawing(), m.fabric(1), vecteur, &parvex);
    expectPositions(parvex, {{115.0, 10.0}, {135.0, 10.0}});
}

TEST_F(PunchLayers, DrawingCollectsTheCutViewPunches)
{
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(20.0, 10.0)));
    gestion(1).Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(45.0, 22.0)));
    CDbMarkerDrawing& d = m.drawing();
    // No cut-view polygons yet: nothing to keep the punches off.
    d.Creer_Poincons_Libres_Parvex(m.fabric(1));
    ASSERT_NE(d.Poincons_Libres_Parvex, nullptr);
    expectPositions(*d.Poincons_Libres_Parvex, {{20.0, 10.0}, {45.0, 22.0}});
    d.Detruire_Poincons_Libres_Parvex();

    // The cut view's polygons each hold their optimised copy.
    CDbPolygone* p = groupe->Premier_Poly;
    p->Cut_Info.Contour_Interne = new CDbVecteursObjectTable(p->Liste_Vect_Contour[0]);
    d.Polys_Cut = new QVector<CDbPolygone*>{p};
    d.Creer_Poincons_Libres_Parvex(m.fabric(1));
    expectPositions(*d.Poincons_Libres_Parvex, {{20.0, 10.0}});
    d.Detruire_Poincons_Libres_Parvex();
    // The drawing's cut-view list shares the placed polygon: hand it back before the end.
    d.Polys_Cut->clear();
    Detruire_Liste_De_Vecteurs(&p->Cut_Info.Contour_Interne);
}
