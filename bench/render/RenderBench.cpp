// Milliseconds per frame of drawing a marker group by group, as a view redraws it:
// pieces of 40 points with four notches, two punch holes and an identification
// label, laid in a grid about four times as long as it is wide, drawn into an image
// 4000 pixels wide. One row per marker size, from 125 pieces doubling to the size
// asked for (default 2000), and one row of the largest marker with a tenth of its
// length in view.

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/document/MarkerFilter.h"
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
    }
}

// Best and median milliseconds per frame, the visible area running to visibleLength.
void run(Marker& marker, double visibleLength, char const* label)
{
    Rect_Reel const visible(0, marker.width, visibleLength, 0);
    KivSystem::t_Lecteur_Zone_Visible const previous =
        KivSystem::setLecteurZoneVisible([visible](short, double) { return visible; });
    double const scale = kImageWidth / marker.length;
    QImage image(kImageWidth, std::max(1, int(std::ceil(marker.width * scale))), QImage::Format_ARGB32);
    KivSystem::CDbTissusObject* fabric = marker.m.fabric(1);
    KivSystem::MarkerFilter const filter(1);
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
        if (pieces * 2 > largest)
            run(marker, marker.length / 10, "tenth");
    }
    return 0;
}
