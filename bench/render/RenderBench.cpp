// Milliseconds per frame of drawing a marker group by group, as a view redraws it:
// pieces of 40 points with four notches, two punch holes and an identification
// label, laid in a grid about four times as long as it is wide, drawn into an image
// 4000 pixels wide. One row per marker size, from 125 pieces doubling to the size
// asked for (default 2000), and one row of the largest marker with a tenth of its
// length in view. The "full" rows add a text on every piece, plaid lines in both
// directions over the layer and a guide line every 10 cm; the largest marker also
// gets one row for each of the three alone.

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kImageWidth = 4000;
constexpr int kFrames = 9;
constexpr double kRadius = 5.0;
constexpr double kPitch = 11.0;

struct Marker
{
    LaybookTest::MarkerFixture m;
    double length = 0.0;
    double width = 0.0;
    int pieces = 0;
};

// What a frame draws besides the pieces.
struct Extras
{
    bool texts = false;
    bool stripes = false;
    bool guides = false;
};

void addPunch(KivSystem::CDbMarkPointObject& point, double x, double y)
{
    point.x = x;
    point.y = y;
    point.Caracteristique = 5;
    point.Punch = LIB_Nouveau_Punch_Carac();
    // The standard punch: a plus inside an octagon.
    point.Punch->Taille_1 = 0.5f;
    point.Punch->Taille_6 = 1.0f;
}

void build(Marker& marker, int pieces)
{
    marker.pieces = pieces;
    marker.m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
    std::vector<t_Point2D> corners;
    for (int i = 0; i < 40; ++i) {
        double const a = 2 * M_PI * i / 40;
        corners.emplace_back(kRadius + kRadius * std::cos(a), kRadius + kRadius * std::sin(a));
    }
    KivSystem::CDbPieceObject* piece = marker.m.addOutlinePiece(1, 1, corners);
    int const rows = std::max(1, int(std::ceil(std::sqrt(pieces / 4.0))));
    int const columns = (pieces + rows - 1) / rows;
    marker.length = columns * kPitch;
    marker.width = rows * kPitch;
    for (int n = 0; n < pieces; ++n) {
        double const x = (n / rows) * kPitch;
        double const y = (n % rows) * kPitch;
        KivSystem::CDbGrPolysObject* group = marker.m.place(1, 1, piece, 1, LaybookTest::placedAt(x, y));
        KivSystem::CDbPolygone* polygon = group->Premier_Poly;
        polygon->Set_ID_txt(QStringLiteral("P%1").arg(n + 1));
        KivSystem::CDbVecteursObjectTable* contour = polygon->Liste_Vect_Contour[polygon->Index_Transfo];
        short const count = contour->Get_Nb_Points();
        for (short k = 0; k < 4; ++k) {
            KivSystem::CDbMarkPointObject& p = (*contour)[short(1 + k * count / 4)];
            p.Caracteristique = 2;
            // Into the piece, towards its centre, half a centimetre long.
            double const dx = x + kRadius - p.x;
            double const dy = y + kRadius - p.y;
            double const d = std::hypot(dx, dy);
            p.Direction_Notch_X = float(0.5 * dx / d);
            p.Direction_Notch_Y = float(0.5 * dy / d);
        }
        KivSystem::Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Internes);
        polygon->Liste_Vect_Internes = KivSystem::Nouvelle_Liste_De_N_Vecteurs(2);
        addPunch((*polygon->Liste_Vect_Internes)[0], x + 3, y + 5);
        addPunch((*polygon->Liste_Vect_Internes)[1], x + 7, y + 5);
        // A piece's first text is its own name, never drawn in a group: the second is.
        LaybookTest::textOn(polygon->Textes, QStringLiteral("P%1").arg(n + 1), x + kRadius, y + kRadius);
        LaybookTest::textOn(polygon->Textes, QStringLiteral("T%1").arg(n + 1), x + kRadius, y + kRadius - 2);
    }
    marker.m.layer(1, 1)->Largeur = marker.width;
    marker.m.layer(1, 1)->Longueur_Occupee = marker.length;
    // A check of two lines each way every 5 cm.
    LaybookTest::Stripes swatch;
    swatch.repeatX = 5.0;
    swatch.repeatY = 5.0;
    swatch.vertical = {1.0, 3.0};
    swatch.horizontal = {2.0, 4.0};
    LaybookTest::stripes(marker.m, 1, swatch);
    for (double x = 10.0; x < marker.length; x += 10.0)
        marker.m.guideLine(1, 1, false, x);
}

// Best and median milliseconds per frame, the visible area running to visibleLength.
void run(Marker& marker, double visibleLength, char const* label, Extras extras = {})
{
    // Piece texts are drawn with display flag 5; the guide lines show with 0x10000.
    KivSystem::CDbMarkerShareGlobales::instance()->getDisplayPrint().Set_Flag(5, extras.texts);
    Rect_Reel const visible(0, marker.width, visibleLength, 0);
    KivSystem::t_Lecteur_Zone_Visible const previous =
        KivSystem::setLecteurZoneVisible([visible](short, double) { return visible; });
    double const scale = kImageWidth / marker.length;
    QImage image(kImageWidth, std::max(1, int(std::ceil(marker.width * scale))), QImage::Format_ARGB32);
    KivSystem::CDbTissusObject* fabric = marker.m.fabric(1);
    KivSystem::MarkerFilter const filter(extras.guides ? 0x10001 : 1);
    KivSystem::CDbLineTableObject* const guides = marker.m.layer(1, 1)->Lignes_Verticales;
    std::vector<double> frames;
    for (int f = 0; f < kFrames; ++f) {
        image.fill(Qt::white);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        painter.translate(0, image.height());
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
        KivSystem::DrawContext context(&painter, filter, nullptr, true, nullptr, nullptr);
        for (KivSystem::CDbGrPolysObject* g = marker.m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant) {
            KivSystem::CMarkerRender render(context);
            render.drawGrPolysObject(&marker.m.drawing(), fabric, 1, g, 1, false);
        }
        if (extras.stripes) {
            KivSystem::CMarkerRender render(context);
            short code = 0;
            render.drawPlaidStripes(&marker.m.drawing(), fabric, &code);
        }
        if (extras.guides) {
            KivSystem::CDbLineTableObjectIter lines(guides);
            KivSystem::CDbLineObject* line = nullptr;
            while (lines.Suivant(&line))
                line->draw(&marker.m.drawing(), context, 0, 1);
        }
        painter.end();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    double const median = frames[frames.size() / 2];
    std::printf("%-8s %7d %10.2f %10.2f %10.2f\n", label, marker.pieces, frames.front(), median,
                median * 1000.0 / marker.pieces);
    KivSystem::setLecteurZoneVisible(previous);
}

} // namespace

int main(int argc, char** argv)
{
    KivSystem::KivApplication application(argc, argv);
    int const largest = argc > 1 ? std::max(125, std::atoi(argv[1])) : 2000;
    std::printf("%-8s %7s %10s %10s %10s\n", "view", "pieces", "best ms", "median ms", "us/piece");
    for (int pieces = 125; pieces <= largest; pieces *= 2) {
        Marker marker;
        build(marker, pieces);
        run(marker, marker.length, "whole");
        run(marker, marker.length, "full", Extras{true, true, true});
        if (pieces * 2 > largest) {
            run(marker, marker.length / 10, "tenth");
            run(marker, marker.length, "texts", Extras{true, false, false});
            run(marker, marker.length, "stripes", Extras{false, true, false});
            run(marker, marker.length, "guides", Extras{false, false, true});
        }
    }
    return 0;
}
