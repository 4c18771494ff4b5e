// Time of reading a mirror record against its number of pairs: a record of 12,500
// pairs, then twice as many from row to row. A time that doubles with the count is
// linear; each pair was once searched for along the pairs read before it, and
// 100,000 pairs took some 16 seconds.
//
// Usage: KivMirrorReadBench [largest number of pairs]   (default 100000)

#include "Laybook/io/KivIO.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QIODevice>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A piece whose outline is a square; its first two contour vectors are the axis.
struct Piece
{
    Piece() : groupe(Nouveau_Groupe(true))
    {
        gabarit = Nouveau_Gabarit();
        for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10), t_Point2D(0, 10)}) {
            t_Point_KIV* v = Nouveau_Vecteur_Objet();
            *v = p;
            v->Type_Vecteur = 1;
            G_Ajouter_Un_Vecteur_Contour(gabarit, v, groupe.get());
        }
        Ajouter_Un_Gabarit_Au_Groupe(groupe.get(), gabarit);
    }
    Piece(Piece const&) = delete;
    Piece& operator=(Piece const&) = delete;
    // The group frees none of its outlines yet: the ring and the outline are taken
    // apart here.
    ~Piece()
    {
        t_Point_KIV* v = gabarit->Premier_Vecteur;
        for (int i = 0; i < 4; ++i) {
            t_Point_KIV* suivant = v->Vecteur_Suivant;
            v->Vecteur_Suivant = nullptr;
            v->Vecteur_Precedent = nullptr;
            Detruire_Vecteur_Objet(&v);
            v = suivant;
        }
        gabarit->Premier_Vecteur = nullptr;
        gabarit->Vecteur_Courant = nullptr;
        groupe->Premier_Gabarit = nullptr;
        groupe->Gabarit_Courant = nullptr;
        delete gabarit;
    }

    std::unique_ptr<Groupe_Objet> groupe;
    Gabarit_Objet* gabarit = nullptr;
};

// Identifiers far above those of the piece, every pair a different two.
QByteArray record(Piece const& piece, qint32 pairs)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    KivSystem::setupRecordStream(out);
    out << qint32(26 + 8 * pairs) << qint32(900000000);
    t_Point_KIV const* debut = piece.gabarit->Premier_Vecteur;
    debut->Get_Num_ID().write(out);
    debut->Vecteur_Suivant->Get_Num_ID().write(out);
    out << qint16(0) << 0.5f << qint16(1) << qint16(0);
    out << pairs;
    for (qint32 i = 0; i < pairs; ++i)
        out << qint32(1000000 + 2 * i) << qint32(1000001 + 2 * i);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const long largest = argc > 1 ? std::atol(argv[1]) : 100000;
    if (largest < 12500 || largest > 10000000) {
        std::fprintf(stderr, "usage: %s [largest number of pairs, 12500..10000000]\n", argv[0]);
        return 2;
    }
    Piece piece;
    std::printf("%10s %12s %14s\n", "pairs", "milliseconds", "ns per pair");
    for (long pairs = 12500; pairs <= largest; pairs *= 2) {
        const QByteArray bytes = record(piece, qint32(pairs));
        QDataStream in(bytes);
        KivSystem::setupRecordStream(in);
        t_Miroir miroir;
        QElapsedTimer timer;
        timer.start();
        const bool lu = miroir.read(in, 5000, piece.groupe.get());
        const qint64 nanoseconds = timer.nsecsElapsed();
        if (!lu || miroir.Paires.Get_Nb_Elements() != pairs) {
            std::fprintf(stderr, "the record of %ld pairs was not read whole\n", pairs);
            return 1;
        }
        std::printf("%10ld %12.1f %14.1f\n", pairs, nanoseconds / 1e6, double(nanoseconds) / double(pairs));
    }
    return 0;
}
