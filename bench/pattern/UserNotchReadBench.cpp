// Time of reading a pattern piece into a marker against the number of points of its
// outline: the steps every reader of pattern pieces takes (the group record, the
// user notches, the winding made anticlockwise), on one round outline of 4,000
// points, then twice as many from row to row, once with every point a slit user
// notch and once without notches. The exponent column is log2 of the time's ratio to
// the row before: about 1 while the read is linear, about 2 when each notch walks the
// whole outline. Each time is the thread's processor time, the best of the rounds
// (default 3), so that other work on a shared machine weighs less on it.
//
// Usage: KivUserNotchReadBench [largest number of points] [rounds]   (default 32000 3)

#include "KivCore/app/KivApplication.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr short k_Version = 5000;

t_Gradation nest()
{
    t_Gradation nid;
    for (short taille = 1; taille <= 3; ++taille)
        nid.Ajoute_Grandeur_Info(t_Grandeur_Info(taille, 1, QString(), true));
    nid.Index_Grandeur_Base = 2;
    return nid;
}

// The record of a piece whose outline is a circle of a metre's radius, walked
// anticlockwise; with notches, every point is a slit 1 cm deep.
QByteArray record(t_Gradation const& nid, int points, bool notches)
{
    std::unique_ptr<KivSystem::CDbPieceObject> piece(KivSystem::CDbPieceObject::Create_Piece_Vide());
    Gabarit_Objet* outline = Nouveau_Gabarit();
    for (int i = 0; i < points; ++i) {
        double const angle = 2 * M_PI * i / points;
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(100 * std::cos(angle), 100 * std::sin(angle));
        point->Type_Vecteur = 1;
        if (notches) {
            point->Caracteristique = 10;
            point->Inside_Notch.Reel_1 = 1.0;
            Set_Vecteur_Direction_Notch(point, 0.0f, 1.0f);
        }
        G_Ajouter_Un_Vecteur_Contour(outline, point, nullptr);
    }
    Ajouter_Un_Gabarit_Au_Groupe(piece.get(), outline);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    KivSystem::setupRecordStream(out);
    piece->Write(out, nullptr, &nid, k_Version);
    return bytes;
}

double processorMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Milliseconds of one read; -1 when the piece read is not the one written.
double readMilliseconds(t_Gradation const& nid, QByteArray const& bytes, int points, bool notches)
{
    QDataStream in(bytes);
    KivSystem::setupRecordStream(in);
    double const start = processorMilliseconds();
    std::unique_ptr<KivSystem::CDbPieceObject> piece(KivSystem::CDbPieceObject::Create_Piece_Vide());
    piece->Read(&nid, QString(), in, k_Version, nullptr, nullptr, nullptr, true, nullptr);
    piece->Construct_User_Notch_Sur_Groupe(&nid);
    piece->Inverser_KIV_Piece();
    double const milliseconds = processorMilliseconds() - start;
    if (in.status() != QDataStream::Ok || piece->Premier_Gabarit == nullptr)
        return -1;
    std::vector<t_Point_KIV*> const ring = Vecteurs_Contour_En_Ordre(piece->Premier_Gabarit);
    if (int(ring.size()) != points)
        return -1;
    // Every slit turned into the circle: its direction points at the centre.
    for (t_Point_KIV const* v : ring) {
        if (notches && !(v->Inside_Notch.Actif && v->Direction_Notch_X * v->x + v->Direction_Notch_Y * v->y < 0))
            return -1;
    }
    return milliseconds;
}

} // namespace

int main(int argc, char** argv)
{
    const long largest = argc > 1 ? std::atol(argv[1]) : 32000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (largest < 4000 || largest > k_Max_Vecteurs_Contour || rounds < 1) {
        std::fprintf(stderr, "usage: %s [largest number of points, 4000..%d] [rounds >= 1]\n", argv[0],
                     k_Max_Vecteurs_Contour);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivSystem::KivApplication application(argc, argv);
    t_Gradation const nid = nest();
    std::printf("%8s %10s %14s %9s %14s %9s\n", "points", "record MB", "no notches ms", "exponent", "notches ms",
                "exponent");
    double before[2] = {0, 0};
    for (long points = 4000; points <= largest; points *= 2) {
        double ms[2] = {0, 0};
        double megabytes = 0;
        for (int with = 0; with < 2; ++with) {
            const QByteArray bytes = record(nid, int(points), with == 1);
            megabytes = bytes.size() / 1e6;
            for (int round = 0; round < rounds; ++round) {
                double const once = readMilliseconds(nid, bytes, int(points), with == 1);
                if (once < 0) {
                    std::fprintf(stderr, "the piece of %ld points%s was not read whole\n", points,
                                 with == 1 ? " with notches" : "");
                    return 1;
                }
                ms[with] = round == 0 ? once : std::min(ms[with], once);
            }
        }
        auto exponent = [](double now, double then) { return then > 0 ? std::log2(now / then) : 0.0; };
        std::printf("%8ld %10.2f %14.1f %9.2f %14.1f %9.2f\n", points, megabytes, ms[0], exponent(ms[0], before[0]),
                    ms[1], exponent(ms[1], before[1]));
        before[0] = ms[0];
        before[1] = ms[1];
    }
    return 0;
}
