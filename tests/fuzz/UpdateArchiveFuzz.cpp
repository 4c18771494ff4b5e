// The package archive the server sends, unpacked as the updater unpacks it, into a
// fresh folder each time.
//
// Input: bytes 0-3 the announced size (big-endian); the rest is the archive.
#include "tests/fuzz/FuzzSupport.h"

#include "tests/updater/kivupdater/UpdaterTestSupport.h"
#include "updater/kivupdater/AutoUpdate.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

using namespace KivSystem;
using UpdaterTest::makeZip;

namespace {

QByteArray withSize(quint32 size, QByteArray const& archive)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(size, bytes.data());
    return bytes + archive;
}

QList<QByteArray> seeds()
{
    const QByteArray package = QByteArray("package bytes ").repeated(20);
    return {withSize(quint32(package.size()), makeZip({{QStringLiteral("kivfoo.deb"), package}})),
            withSize(10, makeZip({{QStringLiteral("dir/"), QByteArray()},
                                  {QStringLiteral("dir/file"), "0123456789"},
                                  {QStringLiteral("empty"), QByteArray()}})),
            withSize(3, makeZip({{QStringLiteral("../escape"), "abc"}, {QStringLiteral("PatchInfo.xml"), "x"}})),
            withSize(5, makeZip({{QStringLiteral("\u041f\u0430\u043a\u0435\u0442"), "12345"}}))};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return KivFuzz::start(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 4)
        return 0;
    QTemporaryDir folder;
    const QString archivePath = folder.filePath(QStringLiteral("kivfoo.deb.zip"));
    {
        QFile archive(archivePath);
        if (!archive.open(QIODevice::WriteOnly))
            return 0;
        archive.write(KivFuzz::bytes(data + 4, size - 4));
    }
    const qint64 announced = qFromBigEndian<quint32>(data);
    unpackPackageArchive(archivePath, announced);

    // What the archive may never do: write the update information, or put more
    // bytes on disk than it announced.
    qint64 written = 0;
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName() == QLatin1String("PatchInfo.xml"))
            __builtin_trap();
        if (file.absoluteFilePath() != QFileInfo(archivePath).absoluteFilePath())
            written += file.size();
    }
    if (written > announced)
        __builtin_trap();
    return 0;
}
