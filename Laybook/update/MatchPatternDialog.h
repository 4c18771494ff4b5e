#pragma once

// Asks which style of the marker a pattern file opened during a refresh stands for,
// offering only styles whose sizes for the current fabric are the pattern's.

#include <QDialog>

#include <memory>

namespace Ui {
class MatchPattern;
}

namespace KivSystem {

class CDbMarkerDrawing;
class CDbNewStyleObject;
class CDbStyleObject;

class MatchPatternDialog : public QDialog
{
    Q_OBJECT

public:
    // The style may be null: the first entry then offers a new style.
    MatchPatternDialog(CDbMarkerDrawing* drawing, CDbStyleObject* style, CDbNewStyleObject const& patternStyle,
                       QWidget* parent = nullptr);
    ~MatchPatternDialog() override;

    // The style number the chosen entry carries: 0 the first entry (a new style, or
    // the given style), n the drawing's style n; -1 until accepted or with no entry.
    short chosenStyle() const { return mChosen; }

public Q_SLOTS:
    void accept() override;

private:
    void initWidget(CDbMarkerDrawing* drawing, CDbStyleObject* style, CDbNewStyleObject const& patternStyle);

    std::unique_ptr<Ui::MatchPattern> mUi;
    short mChosen = -1;
};

} // namespace KivSystem
