#pragma once

// Font measures of the texts of pieces and markers, in centimetres: Qt's font
// measures (device pixels of metrics built without a paint device) divided by the
// screen's dots per centimetre. Every text measure of the library goes through one
// replaceable provider, so that layouts can be computed with known numbers where no
// real font is wanted (tests, headless programs).

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace KivSystem {

class TextMetrics
{
public:
    virtual ~TextMetrics() = default;

    // The height of the real-valued metrics of the family at a point size, in pixels.
    virtual double height(QString const& family, double pointSize) const = 0;
    // The horizontal advance of one character, and of a whole line, in pixels.
    virtual double advance(QChar c, QString const& family, double pointSize) const = 0;
    virtual double lineAdvance(QString const& line, QString const& family, double pointSize) const = 0;
    // Ascent divided by height of the integer metrics of the family at a whole point
    // size: where a line of text stands within its pitch.
    virtual double spacingFactor(QString const& family, int pointSize) const = 0;
    virtual double dotsPerCentimetre() const = 0;
};

// The provider in force; the one that asks Qt until another is installed.
TextMetrics const& textMetrics();
// Installs a provider (null: the Qt one again) and hands back the previous one.
std::unique_ptr<TextMetrics> setTextMetrics(std::unique_ptr<TextMetrics> metrics);

// The family every piece and marker text is measured in.
inline QString courierFamily()
{
    return QStringLiteral("Courier");
}

// The screen's dots per centimetre. The Qt provider takes it once, at the first call
// of the process, and keeps it.
double resXDPCM();
// In centimetres.
double charWidth(QChar c, QString const& family, double size);
double textLineWidth(QString const& line, QString const& family, double size);
double textLineHeight(QString const& family, double size);
// The spacing factor of path texts. The Qt provider computes it once, with the
// letter size of the first layout of the process, and keeps it for every later one,
// whatever its size: pattern and marker texts share that one value.
double pathSpacingFactor(int size);

// The Courier cell of a point size, in centimetres: as high as the font, as wide as
// it is high whatever the glyph, and lines a fifth of that height apart.
double courierCharHeight(short size);
double courierCharWidth(short size);
double courierInterline(short size);

// Rows: the number of lines; columns: the longest line in characters (0 for none).
void getDimensions(QStringList const& lines, int& rows, int& columns);
// The same for a text split on "\n", empty parts kept: a trailing newline is a row.
void getDimensions(QString const& text, int& rows, int& columns);
// The block a text of these lines takes at a point size: the longest line's cells
// wide, every line's cell and interline high, each at least 1.0.
void textBlockSize(QStringList const& lines, short size, double* width, double* height);

// Old letter-size codes of the records to point sizes: 3 10, 6 18, 8 24, 10 27,
// 12 30, 14 36.
QMap<int, int> letterSizeMap();
// The code of the first size, in code order, with this point size; 0 for none.
short letterSizeCode(short size);
// The point size of a code; 0 for a code not in the table.
short letterSizeOfCode(short code);
// Old records knew only horizontal justification: -2 for exactly left (1), -1 for
// exactly right (2), 1 for any other alignment; reading gives left, right or
// horizontal centre (4).
short oldAlignmentCode(int alignment);
int alignmentOfOldCode(short code);

} // namespace KivSystem
