// A plotted piece's information written along the path of its first text instead
// of as a straight block. The texts are those of the plotter's copies of the placed
// groups, so giving them new lines leaves the marker as it was.

#include "Laybook/jobs/PlotSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QFileInfo>

namespace KivSystem {

namespace {

// An item joins the line after one blank.
QString courbePlus(QString const& line, QString const& item)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a piece name or
    // title stays plain text; chained calls would expand it. An empty line gets the blank too: ""
    // and "M" give " M".
    return QStringLiteral("%1%2%3").arg(line, QStringLiteral(" "), item);
}

// A null style gives an empty string. The callers test for that before they append, so that no
// lone blank ends up on the line.
QString courbeFichierStyle(CDbStyleObject const* style)
{
    return style != nullptr ? QFileInfo(style->Nom_Fichier_Original_Link_Info()).fileName() : QString();
}

} // namespace

// Returns true when the text was not written along its path, and false once it was. Each test that
// fails leaves the text as it was; past the last one its lines are replaced and drawn at once.
bool CDbPlotSvgGenerator::exportCurvePieceInfo(QDomElement& object, CDbPolygone* polygon, SvgOptions const& options,
                                               CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, double start,
                                               double end, bool ignoreBlock, bool withMessage, short position,
                                               bool anyText)
{
    KIV_ASSERT(polygon != nullptr);
    if (polygon->Textes == nullptr)
        return true;
    CDbTextPolyTableIter texts(*polygon);
    CDbTextObject* text = nullptr;
    // Just the first text of the polygon is considered, the one that iteration yields first.
    if (!texts.Suivant(&text) || text == nullptr)
        return true;
    if (!anyText && text->getWorkSection() != 1)
        return true;
    // The room is tested with the rectangle the text has before it gets its new lines. With start
    // 10, a right edge of 25 and end 30, 35 > 30 gives up.
    if (start + text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc).Droite > end)
        return true;
    if (text->path().size() < 2)
        return true;
    // The lines must be in place before textToSvg draws the text. A failed lookup comes back as an
    // empty list, which is set all the same, and the result is still false.
    text->Set_Les_Lignes(addCurveTextToList(polygon, drawing, fabric, ignoreBlock, withMessage, position));
    textToSvg(object, options, text, true, false);
    return false;
}

// Builds the information in a fixed order: size and bundle, designation, block or piece details,
// style file, quantity, message, the cut-down twin, then the state words. The string in progress
// is handed to pushBack after each group. A piece that can't be found drops the whole list,
// including what was gathered before it.
QStringList CDbPlotSvgGenerator::addCurveTextToList(CDbPolygone* polygon, CDbMarkerDrawing const* drawing,
                                                    CDbTissusObject* fabric, bool ignoreBlock, bool withMessage,
                                                    short position)
{
    KIV_ASSERT(polygon != nullptr && drawing != nullptr && fabric != nullptr);
    CDbMarkerOptions const& shown = Current_Plotting_Options_Marker();
    QStringList lines;
    QString line;

    // These stay 0 when the block is ignored, so the polygon is then described as an ordinary
    // piece and the state words get no block number.
    short kind = 0;
    short relation = 0;
    short blockNumber = 0;
    if (!ignoreBlock)
        Get_Info_Block_GrPolys_Dans_Poly(polygon, &kind, &relation, &blockNumber);
    bool const member = blockNumber != 0 && kind == 2;
    // On a hybrid fabric no piece is looked up, which leaves the message, the size and bundle of
    // the twin, and the state.
    bool const hybrid = fabric->Est_Tissu_Hybride();
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);

    // The display name of a polygon of a found piece, after one blank; false when
    // the lookup fails.
    auto displayName = [&](CDbPieceObject* piece, CDbStyleObject* style, CDbPolygone* placed, QString& into) {
        // An empty name is no failure: the string is left as it was and the result is true.
        QString name;
        short error = 0;
        piece->Avoir_Appellation_Poly(placed, style, fabricNumber, name, &error);
        if (error != 0)
            return false;
        if (!name.isEmpty())
            into = courbePlus(into, name);
        return true;
    };
    // Works on the shared line: a count of 2 for a simple piece adds " 2 Single", before
    // translation.
    auto quantity = [&](CDbPieceObject* piece, short count) {
        line = courbePlus(line, QString::number(count));
        line = courbePlus(line, piece->Get_KIV_Piece_Simple() ? tr("Single") : tr("Paired"));
    };

    if (!hybrid) {
        short error = 0;
        CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &error);
        if (error != 0 || piece == nullptr)
            return QStringList();
        // The piece's style number is one more than the index asked for, so number 3 reads index
        // 2.
        CDbStyleObject* style = drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1));
        CDbLinkedBlockObject* block = member ? piece->Get_Linked_Block_Piece() : nullptr;
        // A block member whose piece lost its block record has nothing to show.
        if (member && block == nullptr)
            return QStringList();

        // A block member shows the sizes of its block, unless the relation is 3; then it shows its
        // own, like an ordinary piece.
        if (shown.Option(e_Info_Taille)) {
            if (member && relation != 3)
                block->Get_Sizes_Block(line);
            else
                line = QString::number(polygon->No_Grandeur);
        }
        // A letter of 0 means no bundle. Size 12 with letter A reads "12A", and "12A/A" when
        // paired.
        if (shown.Option(e_Info_Bundle) && polygon->Bundle_Lettre != 0) {
            QString const letter(QChar(polygon->Bundle_Lettre));
            line += letter;
            if (polygon->Paire)
                line = QStringLiteral("%1%2%3").arg(line, QStringLiteral("/"), letter);
        }
        pushBack(lines, line);

        if (shown.Option(e_Info_Designation)) {
            if (!displayName(piece, style, polygon, line))
                return QStringList();
        }
        pushBack(lines, line);

        if (member) {
            // The line goes on with the style file.
            line = withBlockInformation(line, *block, relation);
        } else {
            // The piece name first, then the other kinds in order.
            static std::pair<e_Option_Marker, CDbPieceInfo::e_Piece_Info_String> const kinds[] = {
                {e_Info_Nom_Piece, CDbPieceInfo::e_Info_Nom},
                {e_Info_Piece_0, CDbPieceInfo::e_Info_Libre_0},
                {e_Info_Piece_2, CDbPieceInfo::e_Info_Description},
                {e_Info_Piece_3, CDbPieceInfo::e_Info_Libre_3},
                {e_Info_Piece_4, CDbPieceInfo::e_Info_Comparaison},
                {e_Info_Piece_5, CDbPieceInfo::e_Info_Identifiant},
                {e_Info_Piece_6, CDbPieceInfo::e_Info_Tissu},
            };
            // The option is passed on as a flag, so the call is made for each kind whether it is
            // shown or not. The order of the table is the order of the text.
            for (auto const& entry : kinds) {
                piece->Concatene_Piece_Info_String(line, shown.Option(entry.first), entry.second, false);
                pushBack(lines, line);
            }
        }
        if (shown.Option(e_Info_Fichier_Style)) {
            QString const file = courbeFichierStyle(style);
            if (!file.isEmpty())
                line = courbePlus(line, file);
        }
        pushBack(lines, line);

        if (shown.Option(e_Info_Quantite)) {
            // A block member gives the quantity of the block, not that of its piece.
            quantity(piece, member ? block->Quantite : piece->Get_KIV_Piece_Quantite());
            pushBack(lines, line);
        }
    }

    // With 3 first pieces, positions 1 to 3 carry the title while 0 and 4 do not. The test stands
    // outside the piece lookup, so hybrid fabrics get the message too.
    if (shown.Option(e_Message) && withMessage
        && (shown.Option(e_Message_Toutes_Pieces)
            || (shown.Option(e_Message_Premieres_Pieces) && position > 0
                && position <= shown.Get_Nb_Premieres_Pieces()))) {
        line = courbePlus(line, drawing->Titre);
        pushBack(lines, line);
    }

    // The twin of a block member is not described here, though it still brings the "Cut Down" word
    // below.
    CDbPolygone* const twin = polygon->Poly_Cut_Down;
    if (twin != nullptr && !member) {
        if (shown.Option(e_Info_Taille))
            line = QString::number(twin->No_Grandeur);
        if (shown.Option(e_Info_Bundle) && twin->Bundle_Lettre != 0) {
            // The blank belongs to the item and is repeated with it: size 14 with letter B reads
            // "14 B", and "14 B/ B" when paired.
            QString const item = QStringLiteral(" ") + QChar(twin->Bundle_Lettre);
            line = QStringLiteral("%1%2").arg(line, item);
            if (twin->Paire)
                line = QStringLiteral("%1%2%3").arg(line, QStringLiteral("/"), item);
        }
        pushBack(lines, line);
        if (!hybrid) {
            short error = 0;
            CDbPieceObject* twinPiece = fabric->Trouve_Piece_Selon_Index(twin->Index_Piece, &error);
            if (error != 0 || twinPiece == nullptr)
                return QStringList();
            CDbStyleObject* twinStyle
                = drawing->Avoir_Style(static_cast<short>(twinPiece->Get_No_Style_Piece() - 1));
            if (shown.Option(e_Info_Designation)) {
                if (!displayName(twinPiece, twinStyle, twin, line))
                    return QStringList();
            }
            pushBack(lines, line);
            // The twin's piece information comes from one call instead of kind by kind as above.
            twinPiece->Concat_Piece_Info_String(line, false);
            if (shown.Option(e_Info_Fichier_Style)) {
                QString const file = courbeFichierStyle(twinStyle);
                if (!file.isEmpty())
                    line = courbePlus(line, file);
            }
            // The piece's own quantity is right here, since block members do not reach this
            // branch.
            if (shown.Option(e_Info_Quantite))
                quantity(twinPiece, twinPiece->Get_KIV_Piece_Quantite());
            pushBack(lines, line);
        }
    }

    // The state starts a new string, so nothing from the groups above runs into it.
    if (shown.Option(e_Info_Etat)) {
        line = twin != nullptr ? tr("Cut Down") : QString();
        line = withStateWords(line, polygon, kind, blockNumber, tr("Block"), tr("Fold"), tr("Scale"));
        pushBack(lines, line);
    }
    return lines;
}

} // namespace KivSystem
