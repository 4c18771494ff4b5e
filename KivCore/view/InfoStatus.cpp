/*
 * Formats values into translated label texts for a status strip, and draws a framed text box in
 * the scene. A number is converted to the user's unit and turned into text, then stored by the bit
 * number of its item, which also selects the template and the label. mActive records which items
 * hold a value, so that clearing one can bring back another that shares its label. Progress goes
 * to the bar and the lock to a style sheet, both outside this text path.
 */
#include "KivCore/view/InfoStatus.h"

#include "KivCore/core/Utility.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "KivCore/view/DocumentScene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSpacerItem>
#include <QStringList>

namespace KivSystem {

namespace {

constexpr int kItemCount = 20;
// Bits 0 to 19, or 0xFFFFF. Masking with it keeps a foreign bit from indexing past the 20-entry
// tables.
constexpr unsigned int kKnownItems = (1u << kItemCount) - 1;
constexpr int kLabelCount = 10;

// Which label shows each item, in bit order.
constexpr int kLabelOfItem[kItemCount] = {5, 6, 7, 8, 9, 7, 8, 9, 7, 8, 7, 9, 0, 1, 3, 4, 7, 8, 2, 9};

char const* const kLockStyle = "background: url(:/images/actions/lock_filled.png) center no-repeat;";

// One template per item, in bit order like kLabelOfItem, so both must change together when an item
// is added. The last two are empty because the lock and progress items have no caption.
QStringList buildLabelTexts()
{
    auto tr = [](char const* text) { return QCoreApplication::translate("KivSystem::InfoStatus", text); };
    return QStringList{tr("X: %1"),       tr("Y: %1"),      tr("dX: %1"),     tr("dY: %1"),      tr("Dist.: %1"),
                       tr("Angle: %1"),   tr("Angle X: %1"), tr("Open.: %1"),  tr("Length: %1"),  tr("Depth: %1"),
                       tr("Radius: %1"),  tr("Size: %1"),   tr("Unit: %1"),   tr("Grid: %1"),    tr("Medium: %1"),
                       tr("Sizes: %1"),   tr("Width: %1"),  tr("Height: %1"), QString(),         QString()};
}

QStringList& labelTexts()
{
    // Built on first use with the translators installed at that time, and shared by every
    // InfoStatus. The reference lets changeEvent replace the list.
    static QStringList texts = buildLabelTexts();
    return texts;
}

} // namespace

InfoStatus::InfoStatus(QWidget* parent) : QWidget(parent), mTexts(kItemCount)
{
    labelTexts();
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mProgressBar = new QProgressBar(this);
    mProgressBar->setRange(0, 100);
    mProgressBar->setMaximumHeight(14);
    mProgressBar->setMinimumWidth(160);
    mProgressBar->setMaximumWidth(160);
    mProgressBar->setAlignment(Qt::AlignCenter);
    mProgressBar->hide();
    layout->addWidget(mProgressBar);
    layout->addItem(new QSpacerItem(6, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // Indexed by label number. Label 2 is narrow because it carries only the lock icon.
    static constexpr int kMinimumWidth[kLabelCount] = {70, 70, 12, 70, 70, 80, 80, 100, 100, 100};
    for (int number = 0; number < kLabelCount; ++number) {
        auto* label = new QLabel(this);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        label->setMinimumWidth(kMinimumWidth[number]);
        layout->addWidget(label);
        mLabels.append(label);
    }
}

QLabel* InfoStatus::label(int number) const
{
    return number >= 0 && number < mLabels.size() ? mLabels[number] : nullptr;
}

void InfoStatus::setMousePos(Point2D const& position)
{
    showItem(ItemX, position.x(), true);
    showItem(ItemY, position.y(), true);
}

void InfoStatus::showItem(ItemFlag item, double value, bool isLength)
{
    const KivLocale locale;
    const int precision = locale.precision();
    // Significant digits: the user's decimals plus room for the integer part, six at most.
    const int digits = precision > 2 ? 6 : precision + 3;
    if (isLength)
        value = locale.lengthUnit().fromCentimeter(value);
    showItem(item, locale.toString(value, 'g', digits));
}

void InfoStatus::showItem(ItemFlag item, int value)
{
    if (item == ItemProgress) {
        mProgressBar->setVisible(true);
        mProgressBar->setValue(value);
    } else if (item == ItemLock) {
        // The icon is the label's background, so an empty style sheet removes it.
        mLabels[2]->setStyleSheet(value != 0 ? QString::fromLatin1(kLockStyle) : QString());
        mActive |= ItemLock;
    } else {
        showItem(item, QString::number(value));
    }
}

void InfoStatus::showItem(ItemFlag item, QString const& text)
{
    // For the progress item the text is the bar's format ("%p" is the percentage).
    if (item == ItemProgress) {
        mProgressBar->setFormat(text);
        return;
    }
    // Only the lowest set bit picks the template and the label, so pass one flag at a time.
    const unsigned int bits = static_cast<unsigned int>(item) & kKnownItems;
    if (bits == 0)
        return;
    mActive |= ItemFlags::fromInt(static_cast<int>(bits));
    const int bit = Utility::lowestBitSet(bits);
    // The text is stored even when a higher item hides it, because clearItem may need it later.
    // With Length (bit 8) active, a new Angle (bit 5) is kept here while label 7 goes on showing
    // the length.
    mTexts[bit] = labelTexts().at(bit).arg(text);
    const int number = kLabelOfItem[bit];
    for (int higher = bit + 1; higher < kItemCount; ++higher)
        if (kLabelOfItem[higher] == number && (mActive.toInt() & (1 << higher)))
            return;
    QLabel* target = mLabels[number];
    target->setText(mTexts[bit]);
    if (target->isHidden())
        target->show();
}

void InfoStatus::clearItem(ItemFlag item)
{
    if (item == ItemProgress) {
        mProgressBar->hide();
        return;
    }
    if (item == ItemLock) {
        mLabels[2]->setStyleSheet(QString());
        mActive &= ~ItemFlags(ItemLock);
        return;
    }
    const unsigned int bits = static_cast<unsigned int>(item) & kKnownItems;
    if ((static_cast<unsigned int>(mActive.toInt()) & bits) == 0)
        return;
    mActive &= ~ItemFlags::fromInt(static_cast<int>(bits));
    const int bit = Utility::lowestBitSet(bits);
    const int number = kLabelOfItem[bit];
    // A higher item that shares the label is the one showing in it: leave it.
    for (int higher = bit + 1; higher < kItemCount; ++higher)
        if (kLabelOfItem[higher] == number && (mActive.toInt() & (1 << higher)))
            return;
    // Searching downwards finds the highest remaining item first. If Length is cleared while Angle
    // (bit 5) and dX (bit 2) are active, label 7 returns to the angle; with neither active it goes
    // blank.
    for (int lower = bit - 1; lower >= 0; --lower) {
        if (kLabelOfItem[lower] == number && (mActive.toInt() & (1 << lower))) {
            mLabels[number]->setText(mTexts[lower]);
            return;
        }
    }
    mLabels[number]->setText(QString());
}

void InfoStatus::clearItems(QFlags<ItemFlag> items)
{
    const unsigned int bits = static_cast<unsigned int>(items.toInt());
    // Goes through clearItem bit by bit because each item has its own fallback. Unknown bits match
    // nothing there and have no effect.
    for (int bit = 0; bit < 32; ++bit)
        if (bits & (1u << bit))
            clearItem(static_cast<ItemFlag>(1u << bit));
}

void InfoStatus::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        labelTexts() = buildLabelTexts();
}

InfoTextBoxItem::InfoTextBoxItem(QString const& text, QFlags<Qt::AlignmentFlag> alignment, QGraphicsItem* parent)
    : QGraphicsItem(parent), mAlignment(alignment), mText(text)
{
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setZValue(DocumentScene::kTopMostZValue);
}

void InfoTextBoxItem::setText(QString const& text)
{
    // Must come before the text changes, since boundingRect is computed from mText and the scene
    // has to know the old area first.
    prepareGeometryChange();
    mText = text;
}

void InfoTextBoxItem::setOffset(QPointF const& offset)
{
    mOffset = offset;
}

// As wide as the widest line and one line spacing high per line. An empty text still counts as one
// line, so the box keeps its height.
QRectF InfoTextBoxItem::rect() const
{
    const QFontMetrics metrics(QGuiApplication::font());
    const QStringList lines = mText.split(QLatin1Char('\n'));
    int width = 0;
    for (QString const& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QRectF(0, 0, width, metrics.lineSpacing() * lines.size());
}

QRectF InfoTextBoxItem::boundingRect() const
{
    // Units are screen pixels with y downwards, as the item ignores the view's transformation. A
    // text of 40 by 15 at offset (0, 0) gives a box from (-24, -26) to (23, -8), with the text
    // itself from (-20, -25) to (20, -10).
    const QRectF text = rect();
    // The text centred above the offset with a few pixels of frame around it, and one
    // more on the right and the bottom for the shadow lines that paint draws.
    return QRectF(mOffset.x() - text.width() / 2 - 4, mOffset.y() - text.height() - 11, text.width() + 7,
                  text.height() + 3);
}

void InfoTextBoxItem::paint(QPainter* painter, QStyleOptionGraphicsItem const*, QWidget*)
{
    // Without antialiasing the one-pixel frame lines stay sharp.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF box = boundingRect();
    painter->eraseRect(box);
    painter->drawRect(QRectF(box.x(), box.y(), box.width() - 1, box.height() - 1));
    // The faint right and bottom lines form the shadow; full opacity must return before the text
    // is drawn.
    painter->setOpacity(0.2);
    painter->drawLine(QPointF(box.x() + 1, box.y() + box.height()), QPointF(box.x() + box.width(), box.y() + box.height()));
    painter->drawLine(QPointF(box.x() + box.width(), box.y() + 1), QPointF(box.x() + box.width(), box.y() + box.height()));
    painter->setOpacity(1.0);
    const QRectF text = rect();
    // The same centring as in boundingRect: change the two together, or the text leaves its frame.
    painter->translate(mOffset.x() - text.width() / 2, mOffset.y() - text.height() - 10);
    painter->drawText(QRectF(0, 0, text.width(), text.height()), static_cast<int>(mAlignment), mText);
}

} // namespace KivSystem
