/*
 * Checks how scenes are made through a process-wide registered function, what the base scene does
 * by itself, and how the selection colour and contour width travel between the settings and their
 * static copies. The registration and the preferences outlive a test, so the factory tests clear
 * the former through a guard and the preference tests write or remove their keys before they
 * reload. A changed setting counts only after reloadPreferences(), whereas a setter updates the
 * static copy and the settings together.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/core/Exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>

#include <boost/exception/get_error_info.hpp>

using namespace KivSystem;
using KivTest::FakeScene;

namespace {

// Leaves the process-wide factory as empty as the test found it.
struct FactoryGuard
{
    // Registering an empty function removes the registration. Doing so on entry too keeps a
    // function left by an earlier test from answering in this one.
    FactoryGuard() { DocumentScene::registerImplementation(DocumentScene::Implementation()); }
    ~FactoryGuard() { DocumentScene::registerImplementation(DocumentScene::Implementation()); }
};

// Answers every text of one context with a marker, to show which context a
// message is translated in.
class ContextTranslator : public QTranslator
{
public:
    explicit ContextTranslator(char const* context) : mContext(context) {}
    // No translation file is loaded, so the base class would call this translator empty although
    // it has answers to give.
    bool isEmpty() const override { return false; }
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        // The context is compared by its text, not by its address. A null string means "no
        // translation here", so texts of other contexts keep their usual wording.
        return mContext == context ? QStringLiteral("<%1>").arg(QLatin1String(sourceText)) : QString();
    }

private:
    QByteArray mContext;
};

} // namespace

TEST(DocumentSceneFactory, CreateWithoutRegistrationFails)
{
    FactoryGuard guard;
    ContextTranslator translator("KivSystem::DocumentScene");
    QCoreApplication::installTranslator(&translator);
    try {
        DocumentScene::create(nullptr);
        // Without this line a create() that returned normally would let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (FatalError const& e) {
        // The angle brackets come from the translator, so they prove that the message was looked
        // up in the context "KivSystem::DocumentScene".
        EXPECT_STREQ(e.what(), "<No DocumentScene implementation has been registered yet>");
        EXPECT_EQ(boost::get_error_info<boost::throw_file>(e), nullptr) << "no throw-site record";
        EXPECT_EQ(boost::get_error_info<boost::throw_line>(e), nullptr);
    }
    QCoreApplication::removeTranslator(&translator);
    // The overload with a rectangle fails in the same situation, and its exception can be caught
    // as a std::runtime_error.
    EXPECT_THROW(DocumentScene::create(QRectF(1, 2, 3, 4), nullptr), std::runtime_error);
}

TEST(DocumentSceneFactory, RegisteredFunctionGetsTheRectangleAndParent)
{
    FactoryGuard guard;
    QRectF seenRect;
    QObject* seenParent = nullptr;
    DocumentScene::registerImplementation([&](QRectF const& rect, QObject* parent) {
        seenRect = rect;
        seenParent = parent;
        // The parent is only recorded and not handed to the scene, which belongs to the shared
        // pointer; a QObject parent would claim ownership as well.
        return boost::make_shared<FakeScene>(rect);
    });
    QObject parent;

    // Without a rectangle the function receives the default one, 200 by 200 at the origin.
    boost::shared_ptr<DocumentScene> scene = DocumentScene::create(&parent);
    EXPECT_EQ(seenRect, QRectF(0, 0, 200, 200));
    EXPECT_EQ(seenParent, &parent);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 200, 200));

    DocumentScene::create(QRectF(-5, 1, 30, 40), nullptr);
    EXPECT_EQ(seenRect, QRectF(-5, 1, 30, 40));
    EXPECT_EQ(seenParent, nullptr);

    // A failure of the host's factory passes through unchanged.
    DocumentScene::registerImplementation([](QRectF const&, QObject*) -> boost::shared_ptr<DocumentScene> {
        throw IOError(std::string("host failure"));
    });
    EXPECT_THROW(DocumentScene::create(nullptr), IOError);

    DocumentScene::registerImplementation(DocumentScene::Implementation());
    EXPECT_THROW(DocumentScene::create(nullptr), FatalError) << "an empty function removes the registration";
}

TEST(DocumentScene, ConstructorsAndBaseBehaviour)
{
    EXPECT_EQ(DocumentScene::kTopMostZValue, 10.0);
    QObject parent;
    FakeScene byNumbers(1, 2, 30, 40, &parent);
    FakeScene byRect(QRectF(-1, -2, 3, 4));
    FakeScene byParent(&parent);
    EXPECT_EQ(byNumbers.sceneRect(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(byNumbers.parent(), &parent);
    EXPECT_EQ(byRect.sceneRect(), QRectF(-1, -2, 3, 4));
    EXPECT_EQ(byParent.parent(), &parent);

    EXPECT_TRUE(byRect.purgeSelection(false, true));
    EXPECT_FALSE(byRect.pick(QPolygonF(QRectF(0, 0, 1, 1)), 0.5));
    EXPECT_TRUE(byRect.visiblePieces().isEmpty());
    EXPECT_EQ(byRect.itemForPiece(boost::shared_ptr<Piece>()), nullptr);
    // The outputs start with values that are easy to recognise. They must come back unchanged,
    // which shows that this scene reports no grading by leaving them alone.
    bool graded = true;
    int sizes = 7;
    int medium = 8;
    bool locked = true;
    byRect.getGradingStatus(&graded, &sizes, &medium, &locked);
    // Each output is optional, so null pointers must be accepted.
    byRect.getGradingStatus(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(graded);
    EXPECT_EQ(sizes, 7);
    EXPECT_EQ(medium, 8);
    EXPECT_TRUE(locked);
}

TEST(DocumentScene, BackgroundIsNotPainted)
{
    FakeScene scene(QRectF(0, 0, 10, 10));
    // If the scene painted its background, the red would cover the white of the image.
    scene.setBackgroundBrush(Qt::red);
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        scene.render(&painter);
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(DocumentScene, SelectionChangeIsReportedOnce)
{
    FakeScene scene;
    QSignalSpy spy(&scene, &DocumentScene::stateChanged);
    scene.emitSelectionChanged();
    // Exactly one signal: a second connection to the same change would make it two.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<DocumentStateChange>(), SelectionChanged);

    // The slot is called by its name, so this fails if it is renamed or no longer known to the
    // meta-object system.
    ASSERT_TRUE(QMetaObject::invokeMethod(&scene, "onSelectionChanged"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<DocumentStateChange>(), SelectionChanged);
}

TEST(DocumentScenePreferences, SelectionColourFromTheSettings)
{
    struct Row
    {
        char const* name;
        QVariant stored; // invalid: no key
        QColor expected;
    };
    // A missing key and a text that names no colour both give an invalid colour, not a default
    // one. The name "green" follows the SVG list, 0, 128, 0, and so differs from Qt::green.
    const Row rows[] = {
        {"no key", QVariant(), QColor()},
        {"stored colour", QVariant(QColor(10, 20, 30)), QColor(10, 20, 30)},
        {"colour name", QVariant(QStringLiteral("green")), QColor(0, 128, 0)},
        {"hexadecimal text", QVariant(QStringLiteral("#102030")), QColor(0x10, 0x20, 0x30)},
        {"text that names no colour", QVariant(QStringLiteral("bright")), QColor()},
    };
    for (Row const& row : rows) {
        {
            QSettings settings;
            // Each row starts without the key, so the colour of the row before cannot remain.
            settings.remove(QStringLiteral("view/selection_color"));
            if (row.stored.isValid())
                settings.setValue(QStringLiteral("view/selection_color"), row.stored);
        }
        DocumentScene::reloadPreferences();
        EXPECT_EQ(DocumentScene::selectionColor(), row.expected) << row.name;
        EXPECT_EQ(DocumentScene::selectionColor().isValid(), row.expected.isValid()) << row.name;
    }

    DocumentScene::setSelectionColor(QColor(Qt::magenta));
    EXPECT_EQ(DocumentScene::selectionColor(), QColor(Qt::magenta));
    EXPECT_EQ(QSettings().value(QStringLiteral("view/selection_color")).value<QColor>(), QColor(Qt::magenta));
}

TEST(DocumentScenePreferences, ContourWidthIsClampedBySetterOnly)
{
    // The setter raises anything below 1 to 1, so -5 is both kept and stored as 1.
    const std::pair<int, int> rows[] = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}};
    for (auto const& row : rows) {
        DocumentScene::setContourWidth(row.first);
        EXPECT_EQ(DocumentScene::contourWidth(), row.second) << row.first;
        EXPECT_EQ(QSettings().value(QStringLiteral("view/contour_width")).toInt(), row.second) << row.first;
    }

    // Written past the setter, the value escapes the lower limit: reloading takes -4 as it stands.
    QSettings().setValue(QStringLiteral("view/contour_width"), -4);
    DocumentScene::reloadPreferences();
    EXPECT_EQ(DocumentScene::contourWidth(), -4) << "read as stored";

    // With the key gone, reloading falls back to 1, which also undoes the -4 for the tests that
    // follow.
    QSettings().remove(QStringLiteral("view/contour_width"));
    DocumentScene::reloadPreferences();
    EXPECT_EQ(DocumentScene::contourWidth(), 1);
}
