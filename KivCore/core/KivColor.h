#pragma once

// Colour rules shared by the views, and the clipboard wrapper for texts and for
// tables exchanged with spreadsheets.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QColor;

// The order of the colour-name table: higher saturation first, then lower value,
// lower hue, lower alpha (all in HSV). Colours equal in all four count as one, so
// a colour that differs from a named one only where HSV cannot see finds its name.
bool operator<(QColor const& a, QColor const& b);

namespace KivSystem {

class KivColor
{
    Q_DECLARE_TR_FUNCTIONS(KivColor)

public:
    // Set while the drawing background is dark: lighter() then darkens.
    static void setInverted(bool inverted);

    // White on dark backgrounds (luminance at most 150), black otherwise and for
    // an invalid background.
    static QColor chooseForegroundColor(QColor const& background);
    // Percent above 100 moves the HSV value towards 255, below 100 towards 0;
    // reversed while inverted. 100 gives the colour unchanged.
    static QColor lighter(QColor const& color, int percent);
    // The same on the saturation, above 100 towards grey; the inverted flag plays no part.
    static QColor moreGray(QColor const& color, int percent);

    // One name per distinct named colour, in the table's colour order.
    static QStringList colorNames();
    // "<Default>" (translated) for an invalid colour, a null text for an unnamed one.
    static QString colorName(QColor const& color);
};

// The system clipboard, for plain text and for tables whose cells are separated
// by tabs and rows by line breaks.
class KivClipboard
{
public:
    KivClipboard() = default;
    virtual ~KivClipboard();

    void setText(QString const& text);
    QString text() const;

    // The empty table leaves the clipboard as it is; shorter rows are completed
    // with empty cells.
    void setStringMatrix(QList<QList<QString>> const& table);
    // Rows at any line break, cells at tabs; a text whose rows differ in cell
    // count reads as the empty table.
    QList<QList<QString>> getStringMatrix() const;
};

} // namespace KivSystem
