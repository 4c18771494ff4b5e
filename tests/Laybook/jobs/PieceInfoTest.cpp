/*
 * Tests two free functions that prepare a piece's information text: formatPieceInfo moves the
 * identifier and fabric lines to the end of a string in place, and getPieceInfoTextProperty reads
 * size, angle and alignment from a polygon's texts into its output arguments. Both refuse a null
 * object with an AssertionError. The first depends on the global marker options, which its test
 * resets when done.
 */
#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(JobPieceInfo, IdentifierAndFabricItemsMoveToTheEnd)
{
    CDbPieceObject piece(false);
    // The values echo the options that govern them: the identifier goes with e_Info_Piece_5 and
    // the fabric with e_Info_Piece_6.
    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant, QStringLiteral("FIVE"));
    piece.Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("SIX"));
    struct Row
    {
        bool five;
        bool six;
        char const* before;
        char const* after;
    };
    // An item is cut as a whole line with its leading blank, then appended. In the first row both
    // lines leave the middle, and SIX is put back before FIVE whatever their earlier order. An
    // item whose option is off stays where it is, like SIX in the fifth row.
    const Row rows[] = {
        {true, true, "X\n FIVE\n SIX\n 2 Paired\n", "X\n 2 Paired\n SIX\n FIVE\n"},
        {true, true, "X\n", "X\n SIX\n FIVE\n"}, // not in the text: only appended, nothing cut
        {true, true, "", " SIX\n FIVE\n"},
        {true, true, " FIVE\n A\n FIVE\n", " FIVE\n A\n SIX\n FIVE\n"}, // the last occurrence moves
        {true, false, "X\n SIX\n", "X\n SIX\n FIVE\n"},
        {false, false, "X\n FIVE\n", "X\n FIVE\n"},
    };
    for (auto const& row : rows) {
        Current_Plotting_Options_Marker().Set_Option(e_Info_Piece_5, row.five);
        Current_Plotting_Options_Marker().Set_Option(e_Info_Piece_6, row.six);
        QString info = QLatin1String(row.before);
        formatPieceInfo(&piece, info);
        EXPECT_EQ(info, QLatin1String(row.after)) << row.before;
    }
    Reset_Plot_Options_Marker();
    QString info;
    EXPECT_THROW(formatPieceInfo(nullptr, info), AssertionError);
}

TEST(JobPieceInfo, TextPropertiesComeFromTheFirstTextWithLines)
{
    struct Row
    {
        QStringList lines;
        short textSize;
        short size;
        double angle;
        int alignment;
    };
    // In the third row the text has two lines but both are empty, so it does not count: size and
    // angle keep what the caller passed in, 9 and -1, and the alignment falls back to centre and
    // bottom.
    const Row rows[] = {
        {{QStringLiteral("A")}, 18, 9, 30.0, Qt::AlignLeft | Qt::AlignTop}, // 18 keeps the size
        {{QStringLiteral("A")}, 12, 12, 30.0, Qt::AlignLeft | Qt::AlignTop},
        {{QString(), QString()}, 12, 9, -1.0, Qt::AlignHCenter | Qt::AlignBottom},
    };
    for (auto const& row : rows) {
        CDbPolygone polygon(0, 0, 0, 1);
        auto* text = new CDbTextObject;
        text->Lignes = row.lines;
        text->Taille_Lettre = row.textSize;
        text->Angle = 30.0;
        text->Alignement = Qt::AlignLeft | Qt::AlignTop;
        Mk_Ajouter_Texte_A_Liste_De_Texte(polygon.Textes, text, true);
        short size = 9;
        double angle = -1.0;
        QFlags<Qt::AlignmentFlag> alignment;
        getPieceInfoTextProperty(&polygon, size, angle, alignment);
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(angle, row.angle);
        EXPECT_EQ(int(alignment), row.alignment);
    }
    CDbPolygone empty;
    short size = 9;
    double angle = -1.0;
    QFlags<Qt::AlignmentFlag> alignment;
    getPieceInfoTextProperty(&empty, size, angle, alignment);
    // 68 is Qt::AlignHCenter (4) plus Qt::AlignBottom (64), the same fallback for a polygon
    // without texts. The alignment started at 0, so the function has set it.
    EXPECT_EQ(int(alignment), 68);
    EXPECT_EQ(size, 9);
    EXPECT_THROW(getPieceInfoTextProperty(nullptr, size, angle, alignment), AssertionError);
}
