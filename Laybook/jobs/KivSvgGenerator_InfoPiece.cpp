// A placed piece's information text, made of the items the plot options switch on,
// written inside its polygon in a job document.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <QFileInfo>

namespace KivSystem {

namespace {

QLatin1Char const kNewLine('\n');

// Items are set apart by a blank; the first gets one too, so a text built item by
// item never depends on whether anything came before.
QString plus(QString const& text, QString const& item)
{
    // The three-argument form of arg fills every place in one pass, so a text that itself holds
    // "%1" or "%2" is kept as it is; chained calls would replace those too.
    return QStringLiteral("%1%2%3").arg(text, QStringLiteral(" "), item);
}

// A final line break would count as an empty last line that the plot never shows;
// empty lines inside the text do take their height.
int dropLastBreakAndCountLines(QString& text)
{
    // This trims the caller's text as well, so it has to run before the text is written. One break
    // at most goes: "A\nB\n" becomes "A\nB" and counts 2, and an empty text still counts 1.
    if (!text.isEmpty() && text.endsWith(kNewLine))
        text.chop(1);
    return text.count(kNewLine) + 1;
}

double lineHeight(short size)
{
    return CDbTextObject::charHeight(size) + CDbTextObject::interline(size);
}

QString styleFileName(CDbStyleObject const* style)
{
    return QFileInfo(style->Nom_Fichier_Original_Link_Info()).fileName();
}

} // namespace

QString CDbKivSvgGenerator::withBlockInformation(QString text, CDbLinkedBlockObject const& block, short relation)
{
    CDbMarkerOptions const& shown = Current_Plotting_Options_Marker();
    QString item;
    block.Get_Nom_Block(item);
    if (shown.Option(e_Info_Nom_Piece) && !item.isEmpty())
        text = plus(text, item);
    block.Get_Sizes_Block(item);
    // Sizes wait for relation 3 because, with the size option on, the caller opens the text with
    // them for the other relations; for 3 it opens with the polygon's own size number instead.
    if (relation == 3 && shown.Option(e_Info_Piece_2) && !item.isEmpty())
        text = plus(text, item);
    block.Get_Fabric_Id_Block(item);
    if (shown.Option(e_Info_Piece_6) && !item.isEmpty())
        text = plus(text, item);
    return text;
}

QString CDbKivSvgGenerator::withStateWords(QString text, CDbPolygone* polygon, short kind, short blockNumber,
                                           QString const& block, QString const& fold, QString const& scale)
{
    CDbPolygone const* const twin = polygon->Poly_Cut_Down;
    QString word;
    if (CDbPolygone::A_Blocking_Poly(polygon) || blockNumber != 0) {
        word = block;
        // With "Block" and number 4, kind 2 gives "##Block 4", kind 1 gives "Block 4##" and
        // another kind plain "Block 4". Number 0 leaves the word alone.
        if (blockNumber != 0) {
            word = plus(word, QString::number(blockNumber));
            if (kind == 2)
                word.prepend(QStringLiteral("##"));
            else if (kind == 1)
                word += QStringLiteral("##");
        }
    } else if (twin != nullptr && CDbPolygone::A_Blocking_Poly(twin)) {
        // Reached only when the polygon itself neither blocks nor has a number; its twin then
        // brings the word without a number.
        word = block;
    }
    if (!word.isEmpty())
        text = plus(text, word);
    if (polygon->Sur_Pli)
        text = plus(text, fold);
    if (polygon->Poly_Est_En_Scale())
        text = plus(text, scale);
    return text;
}

// Builds and places the main text first, then adds up to two more elements: the text of the
// attached polygon and the state words. A piece that cannot be found, a member without its block
// record or a failed display name ends the method before anything is written. A failed lookup or
// name on the attached piece comes later, so the main text stays but neither of the other two
// follows. On a hybrid fabric no piece is looked up, and the main text holds at most the message.
void CDbKivSvgGenerator::exportPolyInfoText(QDomElement& object, SvgOptions const& options,
                                            CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                            CDbPolygone* polygon, short textSize, bool ignoreBlock, bool withMessage,
                                            short position)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr);
    CDbMarkerOptions const& shown = Current_Plotting_Options_Marker();

    short size = textSize;
    double angle = 0.0;
    QFlags<Qt::AlignmentFlag> alignment;
    getPieceInfoTextProperty(polygon, size, angle, alignment);
    CDbPolygone* const attached = polygon->Poly_Cut_Down;
    short attachedSize = 0;
    double attachedAngle = 0.0;
    QFlags<Qt::AlignmentFlag> attachedAlignment;
    if (attached != nullptr)
        getPieceInfoTextProperty(attached, attachedSize, attachedAngle, attachedAlignment);

    // With ignoreBlock all three stay 0, so the polygon is not treated as a block member and its
    // state words carry no block number.
    short kind = 0;
    short second = 0;
    short blockNumber = 0;
    if (!ignoreBlock)
        Get_Info_Block_GrPolys_Dans_Poly(polygon, &kind, &second, &blockNumber);
    // A member takes its information and quantity from the linked block, its sizes too unless
    // second is 3, and its attached polygon gets no text of its own.
    bool const member = blockNumber != 0 && kind == 2;

    bool const hybrid = fabric->Est_Tissu_Hybride();
    CDbPieceObject* piece = nullptr;
    CDbStyleObject* style = nullptr;
    // On a hybrid fabric piece, style and block stay null, and block does so for a non-member too,
    // so their uses below must remain behind the tests of hybrid and member.
    CDbLinkedBlockObject* block = nullptr;
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    // The display name of a polygon of a found piece; false when it cannot be had.
    auto appendDisplayName
        = [&](CDbPieceObject* owner, CDbStyleObject* ownerStyle, CDbPolygone* placed, QString& text) {
              // Index 0 is treated as no fabric, so the name fails and the caller returns. An
              // empty name without an error is no failure and just adds no line.
              if (fabricNumber == 0)
                  return false;
              QString name;
              short error = 0;
              owner->Avoir_Appellation_Poly(placed, ownerStyle, fabricNumber, name, &error);
              if (error != 0)
                  return false;
              if (!name.isEmpty())
                  text = plus(text, name) + kNewLine;
              return true;
          };
    auto appendQuantity = [&](CDbPieceObject* owner, short quantity, QString& text) {
        // A quantity of 2 on a paired piece adds " 2 Paired" and a break before formatPieceInfo
        // receives the whole text built so far.
        text = plus(text, QString::number(quantity));
        text = plus(text, owner->Get_KIV_Piece_Simple() ? tr("Single") : tr("Paired"));
        text += kNewLine;
        formatPieceInfo(owner, text);
    };

    QString text;
    if (!hybrid) {
        short error = 0;
        piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &error);
        if (error != 0 || piece == nullptr)
            return;
        style = drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1));
        if (member) {
            block = piece->Get_Linked_Block_Piece();
            // A block member whose piece lost its block record has nothing to show.
            if (block == nullptr)
                return;
        }

        if (shown.Option(e_Info_Taille)) {
            if (member && second != 3)
                block->Get_Sizes_Block(text);
            else
                text = QString::number(polygon->No_Grandeur);
        }
        // The letter follows the size without a blank and is doubled for a pair: size 38 with
        // letter A gives "38A", or "38A/A" when Paire is set.
        if (shown.Option(e_Info_Bundle) && polygon->Bundle_Lettre != 0) {
            QChar const letter(polygon->Bundle_Lettre);
            text += letter;
            if (polygon->Paire)
                text += QLatin1Char('/') + QString(letter);
        }
        if (!text.isEmpty())
            text += kNewLine;
        if (shown.Option(e_Info_Designation) && !appendDisplayName(piece, style, polygon, text))
            return;
        if (!member) {
            piece->Concat_Piece_Info_String(text, true);
        } else {
            text = withBlockInformation(text, *block, second);
        }
        if (shown.Option(e_Info_Quantite))
            appendQuantity(piece, member ? block->Quantite : piece->Get_KIV_Piece_Quantite(), text);
        if (shown.Option(e_Info_Fichier_Style)) {
            QString const file = styleFileName(style);
            if (!file.isEmpty())
                text += QLatin1Char(' ') + file + kNewLine;
        }
    }

    // With Get_Nb_Premieres_Pieces at 3, positions 1 to 3 get the title and positions 0 and 4 do
    // not; the option for all pieces ignores the position. A false withMessage stops both.
    if (shown.Option(e_Message) && withMessage
        && (shown.Option(e_Message_Toutes_Pieces)
            || (shown.Option(e_Message_Premieres_Pieces) && position >= 1
                && position <= shown.Get_Nb_Premieres_Pieces())))
        text = plus(text, drawing->Titre) + kNewLine;

    CDbMarkPointObject const& centre = polygon->Get_Centre();
    QPointF const textCentre(centre.Direction_Notch_X, centre.Direction_Notch_Y);
    QPointF anchor = textCentre;
    // The polygon's centre, shifted only along y, replaces the text centre when it lies in the
    // last contour. Without a contour, or with the shifted point outside, the text centre stands.
    if (!hybrid) {
        CDbMarkPointObject move;
        Get_Deplacement_Centre_Texte_Info_Dans_Piece(piece, style->Gradation, polygon, &move);
        t_Point2D const inside(centre.x, centre.y + move.y);
        CDbVecteursObjectTable const* contour = polygon->Get_Liste_Dernier_Contour();
        if (contour != nullptr && contour->Est_Dans_Liste_Vect(inside))
            anchor = QPointF(inside.x, inside.y);
    }

    double const lh = lineHeight(size);
    int const lines = dropLastBreakAndCountLines(text);
    // An attached text shares the anchor, so the main text moves by half its height to one side
    // and the attached one by half its own to the opposite side. With line height 2, three lines
    // and the anchor at 50, y is 49 alone and 52 with an attached polygon; three attached lines of
    // that height go to 47.
    double y = anchor.y() - lh / 2;
    bool const withAttached = attached != nullptr && !member;
    if (withAttached)
        y += lines * lh / 2;
    object.appendChild(
        textToSvg(options, text, fontType(), size, QPointF(anchor.x(), y), angle, false, alignment, true));

    if (withAttached) {
        QString attachedText;
        if (shown.Option(e_Info_Taille))
            attachedText += QString::number(attached->No_Grandeur);
        if (shown.Option(e_Info_Bundle) && polygon->Bundle_Lettre != 0) {
            QString const word = QStringLiteral(" ") + QChar(attached->Bundle_Lettre);
            QString const bundle = tr(word.toUtf8().constData());
            attachedText += bundle;
            if (attached->Paire)
                attachedText += QLatin1Char('/') + bundle;
        }
        attachedText += kNewLine;
        if (!hybrid) {
            short error = 0;
            CDbPieceObject* attachedPiece = fabric->Trouve_Piece_Selon_Index(attached->Index_Piece, &error);
            if (error != 0 || attachedPiece == nullptr)
                return;
            CDbStyleObject* attachedStyle
                = drawing->Avoir_Style(static_cast<short>(attachedPiece->Get_No_Style_Piece() - 1));
            if (shown.Option(e_Info_Designation)
                && !appendDisplayName(attachedPiece, attachedStyle, attached, attachedText))
                return;
            attachedPiece->Concat_Piece_Info_String(attachedText, true);
            if (shown.Option(e_Info_Quantite))
                appendQuantity(attachedPiece, attachedPiece->Get_KIV_Piece_Quantite(), attachedText);
            if (shown.Option(e_Info_Fichier_Style)) {
                QString const file = styleFileName(attachedStyle);
                if (!file.isEmpty())
                    attachedText = plus(attachedText, file) + kNewLine;
            }
        }
        int const attachedLines = dropLastBreakAndCountLines(attachedText);
        object.appendChild(textToSvg(options, attachedText, fontType(), attachedSize,
                                     QPointF(anchor.x(), anchor.y() - attachedLines * lineHeight(attachedSize) / 2),
                                     attachedAngle, false, attachedAlignment, true));
    }

    if (!shown.Option(e_Info_Etat))
        return;
    QString state = attached != nullptr ? tr("Cut Down") : QString();
    state = withStateWords(state, polygon, kind, blockNumber, tr("Block"), tr("Fold"), tr("Scale"));
    // The state stands half the main text's height past y: with the same numbers, at 52 without an
    // attached polygon and 55 with one. So y, lines and lh must still be those of the main text
    // here.
    if (!state.isEmpty())
        object.appendChild(textToSvg(options, state, fontType(), size, QPointF(anchor.x(), y + lines * lh / 2), angle,
                                     false, alignment, true));
}

} // namespace KivSystem
