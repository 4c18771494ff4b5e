/*
 * Builds a status strip that shows nothing but a progress bar, which stays hidden until an integer
 * value arrives for ItemProgress. Mouse positions, floating-point values and all other items are
 * accepted and dropped. GetInfoBox hands out the box that the application object holds.
 */
#include "KivCore/view/InfoBox.h"

#include "KivCore/app/KivApplication.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QSpacerItem>

namespace KivSystem {

InfoStatus::InfoStatus(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes up the spare width and so pushes the bar to the right.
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
}

void InfoStatus::setMousePos(Point2D const&) {}

void InfoStatus::showItem(ItemFlag, double, bool) {}

void InfoStatus::showItem(ItemFlag item, int value)
{
    if (item == ItemProgress) {
        mProgressBar->setVisible(true);
        // QProgressBar ignores a value outside 0 to 100, so the bar then appears with its previous
        // value.
        mProgressBar->setValue(value);
    }
}

void InfoStatus::showItem(ItemFlag item, QString const& text)
{
    // For the progress item the text is the bar's format ("%p" is the percentage).
    if (item == ItemProgress)
        mProgressBar->setFormat(text);
}

void InfoStatus::clearItems(QFlags<ItemFlag> items)
{
    if (items.testFlag(ItemProgress))
        mProgressBar->hide();
}

InfoBox* GetInfoBox()
{
    return KivApplication::instance()->infobox();
}

} // namespace KivSystem
