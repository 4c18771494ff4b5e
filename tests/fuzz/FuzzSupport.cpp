/*
 * Prepares a fuzz process before its first input: start() redirects the environment, creates the
 * application object, then builds the seeds, so seed code runs with both in place. The temporary
 * home and the application's arguments are function-local statics, made on first use and shared by
 * later calls.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace KivFuzz {

void isolate()
{
    // Lives as long as the process: settings written while fuzzing land here.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kivfuzz-XXXXXX"));
    for (char const* sub : {"config", "runtime", "data", "cache"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    // The XDG specification wants the runtime folder open to its owner alone (0700), which
    // mkpath() under a usual umask does not give.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int& appArgc()
{
    // QCoreApplication keeps a reference to this count, so a plain local would dangle.
    static int count = 1;
    return count;
}

char** appArgv(char* program)
{
    static char* arguments[] = {program, nullptr};
    return arguments;
}

void writeSeeds(int argc, char** argv, QList<QByteArray> const& seeds)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        QDir corpus(QFile::decodeName(argv[i]));
        // Returning, not continuing, leaves any later folder untouched.
        if (corpus.exists() && !corpus.isEmpty())
            return;
        corpus.mkpath(QStringLiteral("."));
        for (int n = 0; n < seeds.size(); ++n) {
            // Zero-padded to three digits: n = 7 gives seed-007.
            QFile seed(corpus.filePath(QStringLiteral("seed-%1").arg(n, 3, 10, QLatin1Char('0'))));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(seeds.at(n));
        }
        return;
    }
}

int start(int* argc, char*** argv, QList<QByteArray> (*seeds)())
{
    isolate();
    new QCoreApplication(appArgc(), appArgv(**argv));
    writeSeeds(*argc, *argv, seeds());
    return 0;
}

} // namespace KivFuzz
