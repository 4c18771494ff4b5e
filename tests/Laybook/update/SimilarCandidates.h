#pragma once

// Markers for the search of a similar marker: the open document and candidate marker
// files written by the marker writer. Both are built the same way, so a candidate of
// the same spec resembles the document exactly: one document layer, one style of sizes
// 36 (one garment ordered unless the spec says more) and 38 (none) on every fabric, and per fabric the same
// rectangles, each placed once in size 36 when the spec places them.

#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace SimilarTest {

struct Spec
{
    double width = 150.0;
    signed char fold = 0;
    short fabrics = 1;
    // Width and height of each piece of every fabric.
    std::vector<std::pair<double, double>> pieces = {{40, 20}, {30, 10}, {10, 5}};
    bool placed = true;
    // Ordered of size 36, and placed of each piece.
    short garments = 1;
};

inline std::unique_ptr<LaybookTest::MarkerFixture> marker(Spec const& spec)
{
    auto made = std::make_unique<LaybookTest::MarkerFixture>(std::initializer_list<bool>{true}, spec.fabrics);
    made->drawing().setVersions(5000, 5000);
    std::vector<short> fabrics;
    for (short f = 1; f <= spec.fabrics; ++f)
        fabrics.push_back(f);
    short const style = made->addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {spec.garments}}, {38, QStringLiteral("M"), {0}}},
                                       fabrics);
    for (short f = 1; f <= spec.fabrics; ++f) {
        made->fabric(f)->Set_Largeur_Layer_Tissu(1, spec.width);
        made->fabric(f)->Mode_Pli = spec.fold;
        double x = 0.0;
        for (auto const& size : spec.pieces) {
            KivSystem::CDbPieceObject* piece = made->addPiece(f, style, size.first, size.second);
            for (short g = 0; spec.placed && g < spec.garments; ++g) {
                made->place(f, 1, piece, 1, LaybookTest::placedAt(x, 0.0));
                x += size.first + 1.0;
            }
        }
    }
    LaybookTest::settleForSaving(*made);
    return made;
}

// The pieces of a fabric in chain order, which is decreasing area.
inline KivSystem::CDbPiecesObjectTable piecesOf(LaybookTest::MarkerFixture const& m, short fabric = 1)
{
    KivSystem::CDbPiecesObjectTable pieces;
    for (KivSystem::CDbPieceObject* piece = m.fabric(fabric)->Premiere_Piece; piece != nullptr;
         piece = piece->Get_Piece_Suivante())
        pieces.append(piece);
    return pieces;
}

// The body the writer writes for a marker of the spec.
inline QByteArray body(Spec const& spec)
{
    std::unique_ptr<LaybookTest::MarkerFixture> m = marker(spec);
    return KivSystem::CMarkerDirectWriter(&m->drawing()).writeBody(0);
}

} // namespace SimilarTest
