#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include "tests/support/WarningCatcher.h"

#include <QDomDocument>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace KivSystem;

// This test program has no configuration beside it: the empty bytes do not parse,
// which is logged once, and readers find an empty document.
TEST(KivApplicationConfig, WithoutFileTheConfigurationIsEmpty)
{
    KivApplication const* app = KivApplication::instance();
    ASSERT_FALSE(QFileInfo::exists(app->libDir().absoluteFilePath(QStringLiteral("KivCoreAppTests.xml"))));

    const KivTest::WarningCatcher catcher;
    const RuntimeConfig config = app->runtimeConfig();
    EXPECT_TRUE(config.content()->documentElement().isNull());
    ASSERT_EQ(catcher.lines().size(), 1);
    EXPECT_TRUE(catcher.lines().at(0).contains(QStringLiteral("Parseing  failed at line")))
        << catcher.lines().at(0).toStdString();
}
