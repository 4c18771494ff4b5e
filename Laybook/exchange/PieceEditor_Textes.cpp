// The texts an import filter found on a piece: annotations of the form KEY: value
// become the piece information and its label, every other text a text of the group,
// except the one-letter codes that merely name a point of the piece.

#include "KivCore/core/Exceptions.h"
#include "Laybook/exchange/Piece.h"
#include "Laybook/exchange/PieceEditor.h"
#include "Laybook/exchange/PieceEditor_p.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// A number of the foreign file as a 16-bit count: out of range saturates, it never
// wraps into a count of the other sign.
short quantiteSaturee(QString const& text)
{
    bool ok = false;
    // Reading into 64 bits leaves room to clamp: "40000" becomes 32767 and "-40000" becomes
    // -32768. Text that is not a whole number, such as "12a", or one too large even for 64 bits,
    // reads as 0.
    qlonglong const value = text.toLongLong(&ok);
    if (!ok)
        return 0;
    return static_cast<short>(std::clamp<qlonglong>(value, -32768, 32767));
}

// For 4 and false the untranslated line is "4,Paired". The line break separates it from the next
// label line.
QString ligneQuantite(short quantity, bool single)
{
    return QStringLiteral("%1,").arg(quantity)
           + QCoreApplication::translate("PieceEditor", single ? "Single" : "Paired") + QLatin1Char('\n');
}

bool estCodePoint(QString const& text)
{
    static char const* const codes[] = {"NM", "Z", "N", "Y", "D"};
    for (char const* code : codes) {
        // The whole text has to equal a code, in either case: "z" is one, "Z1" or a "Z" with a
        // space beside it is not.
        if (text.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The outline must not be null; addPieceText refuses point codes on a piece without one before it
// gets here. Inner points, contour points and the group's free points are searched in turn.
bool surUnPoint(Groupe_Objet const* group, Gabarit_Objet const* outline, t_Point2D const& position)
{
    // The inner points are numbered from 1, so the last index is the count itself.
    for (int i = 1; i <= outline->Get_Nb_Points_Internes(); ++i) {
        if (Egal_Vecteur(*outline->Avoir_Vecteur_Interne_Selon_Index(static_cast<short>(i), false), position))
            return true;
    }
    t_Point_KIV const* const first = outline->Premier_Vecteur;
    if (first != nullptr) {
        t_Point_KIV const* p = first;
        do {
            if (Egal_Vecteur(*p, position))
                return true;
            p = p->Vecteur_Suivant;
        } while (p != nullptr && p != first);
    }
    for (t_Point_KIV const* p = group->Premier_Vecteur; p != nullptr; p = p->Vecteur_Suivant) {
        if (Egal_Vecteur(*p, position))
            return true;
    }
    return false;
}

} // namespace

bool PieceEditor::addPieceInfo(QList<KivText> const& texts)
{
    Groupe_Objet* const group = d->group();
    // A garment piece centres its label on its outline, which must be there already.
    if (group->Est_Piece) {
        Gabarit_Objet const* const outline = Premier_Gabarit_Du_Groupe(group);
        if (outline == nullptr || outline->Premier_Vecteur == nullptr) {
            logImportRefusal("Cannot add text to piece:", "no contour");
            return false;
        }
    }
    CDbPieceInfo* const info = group->Piece_Info;
    // The map sorts by key, which fixes the order of the label whatever the order of the texts: 0
    // name, 1 description or name, 2 quantity, 3 fabric. A repeated key overwrites its line, so
    // the last text wins.
    QMap<int, QString> lines;
    QString description;
    bool quantitySeen = false;
    short quantity = info->Quantite;
    bool single = info->Unique;

    for (KivText const& text : texts) {
        // Keeping empty parts guarantees at least one element, so front() is valid even for an
        // empty text.
        QStringList const parts = text.text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        QString const key = parts.front().toUpper();
        // The value is everything after the first colon, so "FABRIC: A:B" gives "A:B". Without a
        // colon it is empty.
        auto value = [&text, &key]() { return text.text.mid(key.size() + 1).trimmed(); };
        if (key == QLatin1String("PIECE NAME")) {
            info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Nom, value());
            lines[0] = value() + QLatin1Char('\n');
        } else if (key == QLatin1String("FABRIC")) {
            info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Tissu, value());
            lines[3] = value() + QLatin1Char('\n');
        } else if (key == QLatin1String("QUANTITY")) {
            // Without a colon there is no number to read: the text is ignored.
            if (parts.size() < 2)
                continue;
            QStringList const numbers = parts.at(1).split(QLatin1Char(','), Qt::KeepEmptyParts);
            short const a = quantiteSaturee(numbers.at(0));
            if (numbers.size() == 1) {
                // A single number is one count of unpaired pieces, and a negative one is taken as
                // 0.
                quantity = a < 0 ? short(0) : a;
                single = true;
            } else {
                short const b = quantiteSaturee(numbers.at(1));
                // With two numbers the larger is the quantity, and a zero on either side makes the
                // piece single: "QUANTITY:3,0" gives 3 and single, "QUANTITY:2,2" gives 2 and
                // paired.
                quantity = std::max(a, b);
                single = a == 0 || b == 0;
            }
            lines[2] = ligneQuantite(quantity, single);
            quantitySeen = true;
        } else if (key == QLatin1String("ANNOTATION") || key == QLatin1String("DESCRIPTION")
                   || key == QLatin1String("CATEGORY") || key == QLatin1String("STYLE NAME")) {
            // These four keys share one description, joined in the order of the texts: "STYLE
            // NAME: A" followed by "CATEGORY: B" gives "A B". Trimming removes the space in front
            // of the first.
            description = (description + QLatin1Char(' ') + value()).trimmed();
        }
    }
    description = description.trimmed();
    info->Set_Piece_Info_String(CDbPieceInfo::e_Info_Description, description);
    QString shown = description;
    // The description line and the quantity that was read are used only when both are there.
    // Otherwise the label shows the piece name with a single quantity of 1, which also replaces a
    // quantity read above. The name comes from the record, so one set earlier serves when no text
    // gives it.
    if (description.isEmpty() || !quantitySeen) {
        shown = info->Get_Piece_Info_String(CDbPieceInfo::e_Info_Nom);
        quantity = 1;
        single = true;
        lines[2] = ligneQuantite(1, true);
    }
    lines[1] = shown + QLatin1Char('\n');
    info->Quantite = quantity;
    info->Unique = single;

    QString label;
    for (auto line = lines.cbegin(); line != lines.cend(); ++line)
        label += line.value();
    // The smart pointer frees the text if setting its content throws; the group takes it over only
    // once it is complete.
    std::unique_ptr<t_Texte_KIV> text(new t_Texte_KIV());
    text->setContent(label.trimmed());
    // The old texts are deleted after the new list is in place, so the group at no moment lists a
    // deleted text.
    QList<t_Texte_KIV*> const old = group->Textes;
    group->Textes = QList<t_Texte_KIV*>() << text.release();
    qDeleteAll(old);
    // The label gets no position of its own above, so this call has to follow the exchange of the
    // list.
    group->Centrer_Droit_Fil_Et_Text_Piece_Info();
    return true;
}

// Two passes: the first checks every text, the second adds them, so a bad text at the end of the
// list cannot leave the earlier ones in the group. A KEY: value text given here is kept as a plain
// text.
bool PieceEditor::addPieceText(QList<KivText> const& texts)
{
    char const* const refused = "Cannot add text to piece:";
    Groupe_Objet* const group = d->group();
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(group);
    int added = 0;
    for (KivText const& text : texts) {
        if (!Import_Coordonnee_Valide(text.x) || !Import_Coordonnee_Valide(text.y)) {
            logImportRefusal(refused, "invalid coordinate");
            return false;
        }
        if (estCodePoint(text.text) && outline == nullptr) {
            logImportRefusal(refused, "no contour");
            return false;
        }
        // Point codes are counted too, although the second pass may drop them, so the limit is
        // tested against the largest possible number.
        ++added;
    }
    if (group->Textes.size() + added > k_Import_Max_Count) {
        logImportRefusal(refused, "too many texts");
        return false;
    }
    for (KivText const& text : texts) {
        t_Point2D const position(text.x, text.y);
        // A point code names the point it lies on; the point is the piece's already.
        if (estCodePoint(text.text) && surUnPoint(group, outline, position))
            continue;
        std::unique_ptr<t_Texte_KIV> made(new t_Texte_KIV());
        made->setContent(text.text);
        made->setCenter(position);
        group->Textes.append(made.release());
    }
    return true;
}

} // namespace KivSystem
