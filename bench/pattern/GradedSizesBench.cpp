// Time of reading a pattern file against the number of sizes of its nest: one piece of
// 1,000 points, each graded regularly, in a nest of 400 sizes, then twice as many from
// row to row, read by the linked-file reader for a marker style of as many sizes. The
// check columns time alone what both pattern readers do with every point in every
// size. A second table reads a pattern of 100 small pieces the same way, where what a
// piece costs whatever its points weighs, then completes every piece read for the
// marker style as the pattern styles' reader does, which builds each piece's contour
// in every size. The exponents are log2 of the time ratio from the row before: 1
// while the work grows with points × sizes, 2 where each size walks the nest again.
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
constexpr int k_Small_Pieces = 100;
constexpr int k_Small_Points = 16;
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
std::unique_ptr<KivSystem::CDbPieceObject> piece(int points)
{
    std::unique_ptr<KivSystem::CDbPieceObject> p(KivSystem::CDbPieceObject::Create_Piece_Vide());
    Gabarit_Objet* outline = Nouveau_Gabarit();
    for (int i = 0; i < points; ++i) {
        double const angle = 2.0 * M_PI * i / points;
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

// The fixture's file with an empty plan and a group count of pieces, that many copies
// of the piece after it.
QByteArray patternFile(t_Gradation const& n, KivSystem::CDbPieceObject& p, int pieces)
{
    LaybookTest::PatternFileSpec spec;
    spec.outerVersion = k_Version;
    spec.nest = n;
    spec.groupCount = short(pieces);
    QByteArray bytes = LaybookTest::patternFileBody(spec);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::Append);
    QDataStream s(&buffer);
    KivSystem::setupRecordStream(s);
    for (int i = 0; i < pieces; ++i)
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

// A marker drawing with the style "coat" of that many sizes on fabric "Cotton", and
// the pattern file of that many copies of a piece of that many points in a nest of as
// many sizes, read by the linked-file reader; the seconds of the read. False when the
// file was not read whole.
class Reading
{
public:
    Reading(short sizes, int pieces, int points)
    {
        std::vector<LaybookTest::SizeRow> rows;
        for (short i = 1; i <= sizes; ++i)
            rows.push_back({i, QString::number(i), {1}});
        mStyle = mMarker.addStyle(QStringLiteral("coat"), rows);
        mMarker.fabric(1)->Nom = QStringLiteral("Cotton");
        t_Gradation const n = nest(sizes);
        std::unique_ptr<KivSystem::CDbPieceObject> p = piece(points);
        mPath = mFiles.pathOf(QStringLiteral("graded.kiv"));
        LaybookTest::PatternFileBuilder::writeBytes(mPath, patternFile(n, *p, pieces));
        mPieces = pieces;
    }
    Reading(Reading const&) = delete;
    Reading& operator=(Reading const&) = delete;
    ~Reading()
    {
        mTable.clearContents();
        if (mNest != nullptr)
            Detruire_Gradation(&mNest);
    }

    bool read(double* seconds)
    {
        bool undefinedNest = false, noPiece = false, desizing = false, otherSizeCount = false, noFabric = false,
             notConvertible = false;
        QElapsedTimer timer;
        timer.start();
        bool const result = KivSystem::Lecture_De_Pieces_Linked_Pattern(
            &mMarker.drawing(), mStyle, false, mPath, &mNest, &mTable, &undefinedNest, &noPiece, &desizing,
            &otherSizeCount, &noFabric, &notConvertible, QString());
        *seconds = timer.nsecsElapsed() / 1e9;
        return result && mTable.size() == mPieces && mNest != nullptr && !otherSizeCount && !noFabric;
    }

    // The check of every point of the first piece in every size; its seconds.
    bool check(double* seconds)
    {
        QElapsedTimer timer;
        timer.start();
        bool const admitted = KivSystem::gradedPointsAdmitted(mTable.first(), *mNest);
        *seconds = timer.nsecsElapsed() / 1e9;
        return admitted;
    }

    // Every piece read completed for the style in the file's nest, as the pattern
    // styles' reader completes them; its seconds.
    bool complete(double* seconds)
    {
        KivSystem::CDbStyleObject* const style = mMarker.drawing().Avoir_Style(short(mStyle - 1));
        QElapsedTimer timer;
        timer.start();
        bool completed = true;
        for (KivSystem::CDbPieceObject* p : qAsConst(mTable)) {
            short err = 0;
            completed = p->Completer_Info_Piece_Marker(&mMarker.drawing(), 1, style, mNest, mStyle, false, &err) == 0
                && completed;
        }
        *seconds = timer.nsecsElapsed() / 1e9;
        return completed;
    }

private:
    LaybookTest::MarkerFixture mMarker;
    LaybookTest::PatternFileBuilder mFiles;
    QString mPath;
    short mStyle = 0;
    int mPieces = 0;
    KivSystem::CDbPiecesObjectTable mTable;
    t_Gradation* mNest = nullptr;
};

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
        Reading reading(short(sizes), 1, k_Points);
        if (!reading.read(&readSeconds) || !reading.check(&checkSeconds)) {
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

    std::printf("\n%7s %7s %7s %10s %9s %12s %9s\n", "pieces", "points", "sizes", "read s", "exponent", "complete s",
                "exponent");
    readBefore = 0.0;
    double completeBefore = 0.0;
    for (long sizes = 400; sizes <= largest; sizes *= 2) {
        double readSeconds = 0.0;
        double completeSeconds = 0.0;
        Reading reading(short(sizes), k_Small_Pieces, k_Small_Points);
        if (!reading.read(&readSeconds) || !reading.complete(&completeSeconds)) {
            std::fprintf(stderr, "the file of %d pieces in %ld sizes was not read and completed whole\n",
                         k_Small_Pieces, sizes);
            return 1;
        }
        std::printf("%7d %7d %7ld %10.3f %9s %12.3f %9s\n", k_Small_Pieces, k_Small_Points, sizes, readSeconds,
                    exponent(readSeconds, readBefore).constData(), completeSeconds,
                    exponent(completeSeconds, completeBefore).constData());
        readBefore = readSeconds;
        completeBefore = completeSeconds;
    }
    return 0;
}
