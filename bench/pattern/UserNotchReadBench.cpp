// Time of reading a pattern piece into a marker against the number of points of its
// outline: the steps every reader of pattern pieces takes (the group record, the
// user notches, the winding made anticlockwise) on one round outline, once with
// every point a user notch and once without notches, from row to row twice as many
// points. The exponent columns are log2 of the time's ratio to the row before: about
// 1 while the read is linear, about 2 when each notch walks the whole outline. The
// last column is the time of freeing the piece read with notches. Each time is the
// thread's processor time, the best of the rounds, so that other work on a shared
// machine weighs less on it.
//
// The notches are slits, from 4,000 points; with --cuts they are V notches, which are
// cut into the outline one by one, each cut followed by the piece's rebuild, from 250
// points. Past the bound of V and U notches an outline may carry
// (k_Max_Crans_Coupes_Par_Contour) the piece is refused before any cut: the row gives
// the time of that refusal, marked "refused". With --bound the outline carries the
// bound's number of V notches, spread evenly, from 3,750 points: the most a piece is
// let cost, its exponent about 1, as each cut costs about the piece's points.
//
// Usage: KivUserNotchReadBench [--cuts | --bound] [largest number of points] [rounds]
//        (default 32000 points and 3 rounds; with --cuts 2000 and 1; with --bound
//        30000 and 1)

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
#include "Laybook/update/Crans_Utilisateur.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr short k_Version = 5000;
constexpr int k_Borne = KivSystem::k_Max_Crans_Coupes_Par_Contour;

enum class Notches { None, Slits, Cuts, Bound };

// Whether the point of that rank carries a notch: every point does, or with Bound the
// bound's number of them, spread evenly.
bool notched(int i, int points, Notches notches)
{
    if (notches == Notches::None)
        return false;
    if (notches != Notches::Bound)
        return true;
    int const step = points / k_Borne;
    return i % step == 0 && i / step < k_Borne;
}

int notchCount(int points, Notches notches)
{
    if (notches == Notches::None)
        return 0;
    return notches == Notches::Bound ? k_Borne : points;
}

bool cutsNotches(Notches notches)
{
    return notches == Notches::Cuts || notches == Notches::Bound;
}

t_Gradation nest()
{
    t_Gradation nid;
    for (short taille = 1; taille <= 3; ++taille)
        nid.Ajoute_Grandeur_Info(t_Grandeur_Info(taille, 1, QString(), true));
    nid.Index_Grandeur_Base = 2;
    return nid;
}

// The record of a piece whose outline is a circle of a metre's radius, walked
// anticlockwise, every notch pointing at the centre. A slit is 1 cm deep (its
// direction is taken again from its neighbours); a V notch, 0.04 mm wide and 0.02 mm
// deep, stays
// within the edges on either side of its point (0.57 mm long at 10,922 points, the
// most a contour takes once every point has two sides), so no cut reaches the next
// notch.
QByteArray record(t_Gradation const& nid, int points, Notches notches)
{
    std::unique_ptr<KivSystem::CDbPieceObject> piece(KivSystem::CDbPieceObject::Create_Piece_Vide());
    Gabarit_Objet* outline = Nouveau_Gabarit();
    for (int i = 0; i < points; ++i) {
        double const angle = 2 * M_PI * i / points;
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(100 * std::cos(angle), 100 * std::sin(angle));
        point->Type_Vecteur = 1;
        if (notched(i, points, notches)) {
            point->Caracteristique = 10;
            point->Inside_Notch.Reel_1 = notches == Notches::Slits ? 1.0 : 0.002;
            point->Inside_Notch.Reel_2 = notches == Notches::Slits ? 0.0 : 0.004;
            Set_Vecteur_Direction_Notch(point, float(-std::cos(angle)), float(-std::sin(angle)));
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

struct Timing
{
    double read = -1;
    double freed = -1;
    bool refused = false;
};

// The milliseconds of one read and of freeing the piece read; a read of -1 when the
// piece read is not the one written. A piece past the bound is refused, and the read
// is the time of the refusal.
Timing measure(t_Gradation const& nid, QByteArray const& bytes, int points, Notches notches)
{
    QDataStream in(bytes);
    KivSystem::setupRecordStream(in);
    Timing timing;
    double const start = processorMilliseconds();
    std::unique_ptr<KivSystem::CDbPieceObject> piece(KivSystem::CDbPieceObject::Create_Piece_Vide());
    piece->Read(&nid, QString(), in, k_Version, nullptr, nullptr, nullptr, true, nullptr);
    try {
        piece->Construct_User_Notch_Sur_Groupe(&nid);
        piece->Inverser_KIV_Piece();
    } catch (KivSystem::CutNotchBoundError const&) {
        timing.refused = true;
    }
    double const read = processorMilliseconds() - start;
    bool whole = in.status() == QDataStream::Ok && piece->Premier_Gabarit != nullptr;
    if (whole) {
        std::vector<t_Point_KIV*> const ring = Vecteurs_Contour_En_Ordre(piece->Premier_Gabarit);
        // Every V notch adds its two sides; a refused piece is as it was read.
        int const sides = cutsNotches(notches) && !timing.refused ? 2 * notchCount(points, notches) : 0;
        whole = int(ring.size()) == points + sides;
        // Every slit turned into the circle: its direction points at the centre.
        for (t_Point_KIV const* v : ring) {
            if (notches == Notches::Slits
                && !(v->Inside_Notch.Actif && v->Direction_Notch_X * v->x + v->Direction_Notch_Y * v->y < 0))
                whole = false;
        }
        // Refused exactly past the bound.
        if (timing.refused != (cutsNotches(notches) && notchCount(points, notches) > k_Borne))
            whole = false;
    }
    double const freeing = processorMilliseconds();
    piece.reset();
    timing.freed = processorMilliseconds() - freeing;
    if (whole)
        timing.read = read;
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    Notches with = Notches::Slits;
    if (argc > 1 && std::strcmp(argv[1], "--cuts") == 0)
        with = Notches::Cuts;
    else if (argc > 1 && std::strcmp(argv[1], "--bound") == 0)
        with = Notches::Bound;
    int const shift = with == Notches::Slits ? 0 : 1;
    long const first = with == Notches::Slits ? 4000 : (with == Notches::Cuts ? 250 : 3750);
    long const byDefault = with == Notches::Slits ? 32000 : (with == Notches::Cuts ? 2000 : 30000);
    long const largest = argc > 1 + shift ? std::atol(argv[1 + shift]) : byDefault;
    int const rounds = argc > 2 + shift ? std::atoi(argv[2 + shift]) : (with == Notches::Slits ? 3 : 1);
    // Every V notch adds two points to its outline.
    long const most = with == Notches::Cuts ? k_Max_Vecteurs_Contour / 3
                                            : (with == Notches::Bound ? k_Max_Vecteurs_Contour - 2 * k_Borne
                                                                      : k_Max_Vecteurs_Contour);
    if (largest < first || largest > most || rounds < 1) {
        std::fprintf(stderr, "usage: %s [--cuts | --bound] [largest number of points, %ld..%ld] [rounds >= 1]\n",
                     argv[0], first, most);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivSystem::KivApplication application(argc, argv);
    t_Gradation const nid = nest();
    // The first read fills the point pool and the allocator: it is left out.
    measure(nid, record(nid, int(first), Notches::None), int(first), Notches::None);
    std::printf("%8s %10s %14s %9s %14s %9s %10s\n", "points", "record MB", "no notches ms", "exponent",
                with == Notches::Slits ? "slits ms" : "V notches ms", "exponent", "free ms");
    double before[2] = {0, 0};
    for (long points = first; points <= largest; points *= 2) {
        Timing timings[2];
        double megabytes = 0;
        for (int i = 0; i < 2; ++i) {
            Notches const notches = i == 0 ? Notches::None : with;
            const QByteArray bytes = record(nid, int(points), notches);
            megabytes = bytes.size() / 1e6;
            for (int round = 0; round < rounds; ++round) {
                Timing const once = measure(nid, bytes, int(points), notches);
                if (once.read < 0) {
                    std::fprintf(stderr, "the piece of %ld points%s was not read whole\n", points,
                                 i == 1 ? " with notches" : "");
                    return 1;
                }
                if (round == 0 || once.read < timings[i].read)
                    timings[i].read = once.read;
                if (round == 0 || once.freed < timings[i].freed)
                    timings[i].freed = once.freed;
                timings[i].refused = once.refused;
            }
        }
        auto exponent = [](double now, double then) { return then > 0 ? std::log2(now / then) : 0.0; };
        std::printf("%8ld %10.2f %14.1f %9.2f %14.1f %9.2f %10.1f%s\n", points, megabytes, timings[0].read,
                    exponent(timings[0].read, before[0]), timings[1].read, exponent(timings[1].read, before[1]),
                    timings[1].freed, timings[1].refused ? " refused" : "");
        std::fflush(stdout);
        before[0] = timings[0].read;
        before[1] = timings[1].read;
    }
    return 0;
}
