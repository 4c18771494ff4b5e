#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include "tests/support/WarningCatcher.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace KivSystem;

// This test program has no configuration beside it: the empty bytes do not parse,
// which is logged once, and readers find an empty document. A file put there that is
// no regular file or is larger than the bound is refused unread, in one line, and
// readers find an empty document too: a FIFO once blocked every reader for good.
TEST(KivApplicationConfig, WithoutFileTheConfigurationIsEmpty)
{
    KivApplication const* app = KivApplication::instance();
    ASSERT_FALSE(QFileInfo::exists(app->libDir().absoluteFilePath(QStringLiteral("KivCoreAppTests.xml"))));

    {
        const KivTest::WarningCatcher catcher;
        const RuntimeConfig config = app->runtimeConfig();
        EXPECT_TRUE(config.content()->documentElement().isNull());
        ASSERT_EQ(catcher.lines().size(), 1);
        EXPECT_TRUE(catcher.lines().at(0).contains(QStringLiteral("Parseing  failed at line")))
            << catcher.lines().at(0).toStdString();
    }

    const QString path = app->libDir().absoluteFilePath(QStringLiteral("KivCoreAppTests.xml"));
    const struct
    {
        char const* name;
        bool fifo;
        QString refusal;
    } rows[] = {
        {"a FIFO", true, QStringLiteral("it is no regular file")},
        {"a file larger than the bound", false,
         QStringLiteral("it is 1048577 bytes, more than the 1048576 bytes a configuration may hold")},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), RuntimeConfig::kMaxFileBytes + 1), 0);
        }
        const KivTest::WarningCatcher refused;
        const RuntimeConfig none = app->runtimeConfig();
        QFile::remove(path);
        EXPECT_TRUE(none.content()->documentElement().isNull());
        ASSERT_EQ(refused.lines().size(), 1) << refused.lines().join('|').toStdString();
        EXPECT_TRUE(refused.lines().at(0).contains(QStringLiteral("Failed to read %1: %2").arg(path, row.refusal)))
            << refused.lines().at(0).toStdString();
    }
}
