#pragma once

// The start-up picture with the program's name and build. Shown, it closes itself
// after five seconds.

#include <QSplashScreen>

class QPainter;

namespace KivSystem {

class KivSplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    // The framework's picture, kept above other windows.
    explicit KivSplashScreen(QWidget* parent = nullptr);
    KivSplashScreen(QWidget* parent, QPixmap const& pixmap, Qt::WindowFlags flags);
    ~KivSplashScreen() override;

    // The application font, bold, 1.5 points larger, in the family "CENTURY GOTHIC".
    static QFont splashFont();
    // Where line 1 (the full name) or line 2 (the build) is drawn in a splash of
    // the width, for a font of the point size f: from x 150 to the right edge,
    // rows f + 25 to 2f + 30 and 2f + 30 to 3f + 35.
    static QRect lineRect(int line, int f, int width);

public Q_SLOTS:
    // Shows the splash and closes it 5000 ms later.
    void show();

protected:
    void drawContents(QPainter* painter) override;
};

} // namespace KivSystem
