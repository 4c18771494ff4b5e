// The cut label of a piece: its number and the items the marker plot preferences
// choose, stored with the piece's centre on its "object".

#include "Laybook/jobs/CutSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/StyleObject.h"


namespace KivSystem {

namespace {

// Nothing but the joiner stands between the label and the item.
void joindreEtiquette(QString& label, QString const& joiner, QString const& item)
{
    // The three-argument arg fills all markers in one pass, so a "%1" typed in a piece name stays
    // as text. Chained arg calls would treat it as a marker and put the next value there.
    label = QStringLiteral("%1%2%3").arg(label, joiner, item);
}

// The piece's style, null when its number names none.
CDbStyleObject* styleEtiquette(CDbMarkerDrawing* drawing, CDbPieceObject* piece)
{
    // Style numbers count from 1 and positions from 0: number 1 gives position 0, while number 0
    // gives -1 and is refused below.
    short const position = short(piece->Get_No_Style_Piece() - 1);
    if (drawing->Styles == nullptr || position < 0 || position >= drawing->Styles->size())
        return nullptr;
    return drawing->Avoir_Style(position);
}

// The stored letter is taken as a UTF-16 code, so 65 gives "A", or "A/A" when the polygon is a
// pair. Callers test for 0 first, because 0 would put a null character in the label.
QString lettreBundle(CDbPolygone const* polygon)
{
    QString const lettre(QChar(char16_t(polygon->Bundle_Lettre)));
    return polygon->Paire ? QStringLiteral("%1/%2").arg(lettre, lettre) : lettre;
}

// Adds one optional text item, and the twin's after a slash: label "3" with a tab, "Front" and
// "Back" becomes "3", tab, "Front/Back". The twin's piece is read whenever twin is not null, so
// the caller must have found it beforehand.
void Concatene_Infos_Cut_Label(QString& label, CDbPolygone* twin, CDbPieceObject* piece, CDbPieceObject* twinPiece,
                               QString const& separator, bool flag, CDbPieceInfo::e_Piece_Info_String kind)
{
    if (!flag)
        return;
    joindreEtiquette(label, separator, piece->Get_KIV_Piece_String(kind));
    if (twin != nullptr)
        joindreEtiquette(label, QStringLiteral("/"), twinPiece->Get_KIV_Piece_String(kind));
}

// The piece composes the text itself. On an error the label stays as it came in and the code is
// left in error for the caller to pass on.
void Obtiens_Appellation_Dans_Liste(CDbPolygone* polygon, CDbPieceObject* piece, CDbStyleObject* style,
                                    short fabricIndex, QString separator, QString& label, short* error)
{
    if (polygon == nullptr || piece == nullptr || style == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    QString appellation;
    piece->Avoir_Appellation_Poly(polygon, style, fabricIndex, appellation, error);
    if (*error == 0)
        joindreEtiquette(label, separator, appellation);
}

} // namespace

// Writes on the last "object" of the parent, so it must run straight after that piece's "object"
// is appended and before the next one, or the label lands on another piece.
void CDbCutSvgGenerator::Cut_Label_Infos_Poly(QDomElement& parent, CDbMarkerDrawing* drawing,
                                              CDbTissusObject* fabric, CDbPolygone* polygon, short number,
                                              QString const& separator)
{
    if (polygon == nullptr)
        Parametre_Nul();
    QDomElement object = parent.lastChildElement(QStringLiteral("object"));
    if (object.isNull())
        return;
    CDbMarkPointObject const& centre = polygon->Get_Centre();
    // Sixteen significant digits keep the centre precise; the default of six would turn 1234.5678
    // into 1234.57.
    object.setAttribute(QStringLiteral("centreX"), QString::number(centre.x, 'g', 16));
    object.setAttribute(QStringLiteral("centreY"), QString::number(centre.y, 'g', 16));
    QString label;
    short erreur = 0;
    Get_String_Cut_Label_Poly(drawing, fabric, polygon, number, separator, &erreur, label);
    // Only a failed designation can set this code. It raises the null-parameter error before the
    // label is stored, when the centre attributes are already on the element.
    if (erreur != 0)
        Parametre_Nul();
    object.setAttribute(QStringLiteral("label"), label);
}

// Two error variables play different parts. A failed lookup goes to the local one and ends quietly
// with the number alone and *error at 0; only the designation item at the end reports through
// *error. The order of the blocks below is the order of the items in the label.
void Get_String_Cut_Label_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                               short number, QString const& separator, short* error, QString& label)
{
    if (drawing == nullptr || fabric == nullptr || polygon == nullptr || error == nullptr)
        KIV_PARAMETRE_NUL();
    *error = 0;
    // Set before any lookup, so each early return below still leaves a usable label.
    label = QString::number(number);
    short erreur = 0;
    // The call on the left runs first and fills erreur, which the right side then tests; swapping
    // the two would test a stale value.
    if (polygon->Est_Polygone_Hybride(&erreur) || erreur != 0)
        return;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &erreur);
    if (piece == nullptr || erreur != 0)
        return;
    // A style that cannot be found also gives the number alone, just like a missing piece.
    CDbStyleObject* style = styleEtiquette(drawing, piece);
    if (style == nullptr)
        return;
    CDbPolygone* jumeau = polygon->Poly_Cut_Down;
    CDbPieceObject* pieceJumeau = nullptr;
    CDbStyleObject* styleJumeau = nullptr;
    // The twin's piece and style are settled before the first item is added, so a failure here
    // cannot leave a half-built label. From here on, a non-null jumeau means that pieceJumeau and
    // styleJumeau are non-null too, and the code below relies on it without testing again.
    if (jumeau != nullptr) {
        pieceJumeau = fabric->Trouve_Piece_Selon_Index(jumeau->Index_Piece, &erreur);
        if (pieceJumeau == nullptr || erreur != 0)
            return;
        styleJumeau = styleEtiquette(drawing, pieceJumeau);
        if (styleJumeau == nullptr)
            return;
    }

    QString const barre = QStringLiteral("/");
    CDbMarkerOptions const& choix = Pref_Plot_Options_Marker();
    if (choix.Option(e_Info_Fichier_Style)) {
        joindreEtiquette(label, separator, style->Nom_Fichier_Original_Link_Info());
        if (jumeau != nullptr)
            joindreEtiquette(label, barre, styleJumeau->Nom_Fichier_Original_Link_Info());
    }
    Concatene_Infos_Cut_Label(label, jumeau, piece, pieceJumeau, separator, choix.Option(e_Info_Piece_0),
                              CDbPieceInfo::e_Info_Libre_0);
    Concatene_Infos_Cut_Label(label, jumeau, piece, pieceJumeau, separator, choix.Option(e_Info_Nom_Piece),
                              CDbPieceInfo::e_Info_Nom);
    if (choix.Option(e_Info_Etat)) {
        // Every word but the first keeps its blank, even when "Cut Down" is absent.
        QString mots = jumeau != nullptr ? CDbCutSvgGenerator::tr("Cut Down") : QString();
        QString const blanc = QStringLiteral(" ");
        // One blocking polygon of the two is enough, and the word appears once. Fold and Scale
        // below look at the polygon alone, not at its twin.
        if (CDbPolygone::A_Blocking_Poly(polygon) || CDbPolygone::A_Blocking_Poly(jumeau))
            mots += blanc + CDbCutSvgGenerator::tr("Block");
        if (polygon->Sur_Pli)
            mots += blanc + CDbCutSvgGenerator::tr("Fold");
        if (polygon->Poly_Est_En_Scale())
            mots += blanc + CDbCutSvgGenerator::tr("Scale");
        // Added even when no word applies: the separator then stands with nothing after it, so the
        // state keeps its place among the items.
        joindreEtiquette(label, separator, mots);
    }
    // The two arrays are read in step: entry i of the first is the option that switches on entry i
    // of the second, so they must be reordered or extended together.
    e_Option_Marker const drapeaux[4] = {e_Info_Piece_2, e_Info_Piece_3, e_Info_Piece_4, e_Info_Piece_5};
    CDbPieceInfo::e_Piece_Info_String const sortes[4]
        = {CDbPieceInfo::e_Info_Description, CDbPieceInfo::e_Info_Libre_3, CDbPieceInfo::e_Info_Comparaison,
           CDbPieceInfo::e_Info_Identifiant};
    for (int i = 0; i < 4; ++i)
        Concatene_Infos_Cut_Label(label, jumeau, piece, pieceJumeau, separator, choix.Option(drapeaux[i]), sortes[i]);
    // One option adds two items, the quantity and then the single or paired word. With a twin and
    // a tab separator this can read "2/4", tab, "Single/Paired".
    if (choix.Option(e_Info_Quantite)) {
        joindreEtiquette(label, separator, QString::number(piece->Get_KIV_Piece_Quantite()));
        if (jumeau != nullptr)
            joindreEtiquette(label, barre, QString::number(pieceJumeau->Get_KIV_Piece_Quantite()));
        auto seule = [](CDbPieceObject const* p) {
            return p->Get_KIV_Piece_Simple() ? CDbCutSvgGenerator::tr("Single") : CDbCutSvgGenerator::tr("Paired");
        };
        joindreEtiquette(label, separator, seule(piece));
        if (jumeau != nullptr)
            joindreEtiquette(label, barre, seule(pieceJumeau));
    }
    Concatene_Infos_Cut_Label(label, jumeau, piece, pieceJumeau, separator, choix.Option(e_Info_Piece_6),
                              CDbPieceInfo::e_Info_Tissu);
    if (choix.Option(e_Info_Taille)) {
        joindreEtiquette(label, separator, QString::number(polygon->No_Grandeur));
        if (jumeau != nullptr)
            joindreEtiquette(label, barre, QString::number(jumeau->No_Grandeur));
    }
    if (choix.Option(e_Info_Bundle)) {
        // A letter of 0 means no bundle and adds neither joiner nor text. A paired polygon "A"
        // with an unpaired twin "B" gives "A/A/B".
        if (polygon->Bundle_Lettre != 0)
            joindreEtiquette(label, separator, lettreBundle(polygon));
        if (jumeau != nullptr && jumeau->Bundle_Lettre != 0)
            joindreEtiquette(label, barre, lettreBundle(jumeau));
    }
    if (choix.Option(e_Info_Designation)) {
        // The designation depends on the fabric's index in the drawing, so it is looked up from
        // the fabric pointer and used for both polygons.
        short const indexTissu = drawing->Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
        Obtiens_Appellation_Dans_Liste(polygon, piece, style, indexTissu, separator, label, error);
        // The twin is skipped once the first designation has failed; otherwise its call would
        // reset *error to 0 and hide the failure. The items already added stay in the label.
        if (*error == 0 && jumeau != nullptr)
            Obtiens_Appellation_Dans_Liste(jumeau, pieceJumeau, styleJumeau, indexTissu, barre, label, error);
    }
}

void Cut_Labels_Ecrire_Fichier(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygoneTable* pieces)
{
    if (pieces == nullptr)
        KIV_PARAMETRE_NUL();
    // Numbers follow the table order, the first row being 1. The label and its error code start
    // afresh for each polygon, and an empty table composes nothing.
    for (int i = 0; i < pieces->size(); ++i) {
        QString label;
        short erreur = 0;
        Get_String_Cut_Label_Poly(drawing, fabric, pieces->at(i), short(i + 1), QStringLiteral("\t"), &erreur, label);
    }
}

} // namespace KivSystem
