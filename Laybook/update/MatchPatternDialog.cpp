/*
 * Fills a combo box with the styles that a pattern style matches for the drawing's current fabric,
 * and keeps the number attached to the entry the user accepts. The constructor runs the filling
 * once: the given style, or a new-style entry, comes first with number 0, then the matching styles
 * of the drawing follow in table order.
 */
#include "Laybook/update/MatchPatternDialog.h"

#include "ui_MatchPatternDialog.h"

#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace KivSystem {

namespace {

// A failing test ends the filling: the entries so far stay, nothing is shown.
enum class MatchAnswer { Matches, Differs, Failed };

MatchAnswer matchPatternStyle(CDbStyleObject* style, CDbNewStyleObject const& patternStyle, short fabric)
{
    short code = 0;
    const bool matches = style->NS_Match_Ce_Style(patternStyle, fabric, &code);
    // The code is tested before the result, so a true returned together with an error still counts
    // as Failed.
    if (code != 0)
        return MatchAnswer::Failed;
    return matches ? MatchAnswer::Matches : MatchAnswer::Differs;
}

QString linkedFileName(CDbStyleObject const* style)
{
    return QFileInfo(style->Nom_Fichier_Original_Link_Info()).fileName();
}

} // namespace

MatchPatternDialog::MatchPatternDialog(CDbMarkerDrawing* drawing, CDbStyleObject* style,
                                       CDbNewStyleObject const& patternStyle, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mUi(new Ui::MatchPattern)
{
    mUi->setupUi(this);
    initWidget(drawing, style, patternStyle);
}

MatchPatternDialog::~MatchPatternDialog() = default;

void MatchPatternDialog::initWidget(CDbMarkerDrawing* drawing, CDbStyleObject* style,
                                    CDbNewStyleObject const& patternStyle)
{
    const short fabric = drawing->Get_Tissu_Courant();
    if (style != nullptr) {
        const MatchAnswer answer = matchPatternStyle(style, patternStyle, fabric);
        if (answer == MatchAnswer::Failed)
            return;
        if (answer == MatchAnswer::Matches)
            mUi->comboMatchPattern->addItem(linkedFileName(style), 0);
    } else {
        mUi->comboMatchPattern->addItem(QCoreApplication::translate("QCoreApplication", "New Style"), 0);
    }
    CDbStyleObjectTable const* styles = drawing->Styles;
    if (styles == nullptr)
        return;
    for (int i = 0; i < styles->size(); ++i) {
        CDbStyleObject* candidate = styles->at(i);
        const MatchAnswer answer = matchPatternStyle(candidate, patternStyle, fabric);
        if (answer == MatchAnswer::Failed)
            return;
        // The index plus one keeps 0 free for the first entry: the style at index 2 carries 3. A
        // given style that is also in the table is listed twice, under 0 and under its number.
        if (answer == MatchAnswer::Matches)
            mUi->comboMatchPattern->addItem(linkedFileName(candidate), i + 1);
    }
}

void MatchPatternDialog::accept()
{
    QDialog::accept();
    const int current = mUi->comboMatchPattern->currentIndex();
    // The entry's data gives the number, not its row, because styles that differ leave gaps: if
    // only the style at index 3 follows the first entry, row 1 yields 4.
    mChosen = current < 0 ? short(-1) : short(mUi->comboMatchPattern->itemData(current).toInt());
}

} // namespace KivSystem
