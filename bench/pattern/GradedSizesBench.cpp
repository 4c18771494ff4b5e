// Time of reading a pattern file against the number of sizes of its nest: one piece of
// 1,000 points, each graded regularly, in a nest of 400 sizes, then twice as many from
// row to row, read by the linked-file reader for a marker style of as many sizes. The
// check columns time alone what both pattern readers do with every point in every
// size. The exponents are log2 of the time ratio from the row before: 1 while
// the work grows with points × sizes, 2 where each size walks the nest again.
//
// Usage: KivGradedSizesBench [largest number of sizes]   (default 6400)

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/update/LinkedPatternReader.h"
#include "Laybook/update/LinkedPatternReader_p.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int k_Points = 1000;
constexpr short k_Version = 5000;

// Sizes numbered from 1, the base in the middle, breaks 1 and 2 below it and 4 and 5
// above, so that every break's count grows with the distance from the base.
t_Gradation nest(short sizes)
{
    t_Gradation n;
    for (short i = 1; i <= sizes; ++i)
        n.Ajoute_Grandeur_Info(t_Grandeur_Info(i, 3, QString(), true));
    n.Index_Grandeur_Base = short(sizes / 2 + 1);
    Repartir_Les_Cassures(&n);
    return n;
}

// A round piece of cotton whose points step a few hundredths per size, each its own way.
std::unique_ptr<KivSystem::CDbPieceObject> piece()
{
    std::unique_ptr<KivSystem::CDbPieceObject> p(KivSystem::CDbPieceObject::Create_Piece_Vide());
    Gabarit_Objet* outline = Nouveau_Gabarit();
    for (int i = 0; i < k_Points; ++i) {
        double const angle = 2.0 * M_PI * i / k_Points;
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(50.0 + 40.0 * std::cos(angle), 50.0 + 40.0 * std::sin(angle));
        point->Type_Vecteur = 1;
        for (int cassure = 0; cassure < 5; ++cassure)
            point->Gradation.Evolutions[cassure]
                = t_Point2D(0.01 * std::cos(angle + cassure), 0.01 * std::sin(angle + cassure));
        G_Ajouter_Un_Vecteur_Contour(outline, point, nullptr);
    }
    Ajouter_Un_Gabarit_Au_Groupe(p.get(), outline);
    p->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Cotton"));
    return p;
}

// The fixture's file with an empty plan and a group count of one, the piece after it.
QByteArray patternFile(t_Gradation const& n, KivSystem::CDbPieceObject& p)
{
    LaybookTest::PatternFileSpec spec;
    spec.outerVersion = k_Version;
    spec.nest = n;
    spec.groupCount = 1;
    QByteArray bytes = LaybookTest::patternFileBody(spec);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::Append);
    QDataStream s(&buffer);
    KivSystem::setupRecordStream(s);
    p.Write(s, nullptr, &n, k_Version);
    return bytes;
}

// log2 of the ratio to the row before, blank on the first row.
QByteArray exponent(double time, double before)
{
    if (before <= 0.0 || time <= 0.0)
        return QByteArray("-");
    return QByteArray::number(std::log2(time / before), 'f', 2);
}

// One row; false when the file was not read as one piece.
bool row(short sizes, double* readSeconds, double* checkSeconds)
{
    LaybookTest::MarkerFixture m;
    std::vector<LaybookTest::SizeRow> rows;
    for (short i = 1; i <= sizes; ++i)
        rows.push_back({i, QString::number(i), {1}});
    m.addStyle(QStringLiteral("coat"), rows);
    m.fabric(1)->Nom = QStringLiteral("Cotton");

    t_Gradation const n = nest(sizes);
    std::unique_ptr<KivSystem::CDbPieceObject> p = piece();
    LaybookTest::PatternFileBuilder files;
    QString const path = files.pathOf(QStringLiteral("graded.kiv"));
    LaybookTest::PatternFileBuilder::writeBytes(path, patternFile(n, *p));

    KivSystem::CDbPiecesObjectTable table;
    t_Gradation* read = nullptr;
    bool undefinedNest = false, noPiece = false, desizing = false, otherSizeCount = false, noFabric = false,
         notConvertible = false;
    QElapsedTimer timer;
    timer.start();
    bool const result = KivSystem::Lecture_De_Pieces_Linked_Pattern(
        &m.drawing(), 1, false, path, &read, &table, &undefinedNest, &noPiece, &desizing, &otherSizeCount, &noFabric,
        &notConvertible, QString());
    *readSeconds = timer.nsecsElapsed() / 1e9;
    bool const whole = result && table.size() == 1 && read != nullptr && !otherSizeCount && !noFabric;

    timer.restart();
    bool const admitted = whole && KivSystem::gradedPointsAdmitted(table.first(), *read);
    *checkSeconds = timer.nsecsElapsed() / 1e9;

    table.clearContents();
    if (read != nullptr)
        Detruire_Gradation(&read);
    return whole && admitted;
}

} // namespace

int main(int argc, char** argv)
{
    KivSystem::KivApplication application(argc, argv);
    long const largest = argc > 1 ? std::atol(argv[1]) : 6400;
    if (largest < 400 || largest > 32000) {
        std::fprintf(stderr, "usage: %s [largest number of sizes, 400..32000]\n", argv[0]);
        return 2;
    }
    std::printf("%7s %7s %10s %9s %10s %9s %18s\n", "points", "sizes", "read s", "exponent", "check s", "exponent",
                "ns per point-size");
    double readBefore = 0.0;
    double checkBefore = 0.0;
    for (long sizes = 400; sizes <= largest; sizes *= 2) {
        double readSeconds = 0.0;
        double checkSeconds = 0.0;
        if (!row(short(sizes), &readSeconds, &checkSeconds)) {
            std::fprintf(stderr, "the file of %ld sizes was not read as one piece admitted\n", sizes);
            return 1;
        }
        std::printf("%7d %7ld %10.3f %9s %10.3f %9s %18.1f\n", k_Points, sizes, readSeconds,
                    exponent(readSeconds, readBefore).constData(), checkSeconds,
                    exponent(checkSeconds, checkBefore).constData(),
                    checkSeconds * 1e9 / (double(k_Points) * double(sizes)));
        readBefore = readSeconds;
        checkBefore = checkSeconds;
    }
    return 0;
}
