// A plain main for a fuzz target's source, linked in every test build instead of
// libFuzzer: it lets the target write its seeds as libFuzzer would, then hands each
// seed and each kept find to the target once, the way libFuzzer hands out an input
// (a heap copy of exactly its size, so a read past the end is caught by the
// sanitizers). A target that no longer compiles, writes no seed or falls over on a
// seed or on a find that once broke it fails the suite.
//
//     fuzz_<name> [folder of kept finds]...
//
// Every file of the folders is an input, except notes (*.md).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

namespace {

// The files of a folder in name order, so every run replays the same sequence.
QStringList inputsOf(QString const& folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (QString const& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".md")))
            paths << dir.filePath(name);
    }
    return paths;
}

bool replay(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The target fills an empty corpus folder with its seeds while it initialises.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QByteArray corpus = QFile::encodeName(work.filePath(QStringLiteral("seeds")));
    std::vector<char*> arguments = {argv[0], const_cast<char*>(corpus.constData()), nullptr};
    int count = 2;
    char** initialiseArguments = arguments.data();
    LLVMFuzzerInitialize(&count, &initialiseArguments);

    const QStringList seeds = inputsOf(QFile::decodeName(corpus));
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "the target wrote no seed\n");
        return 1;
    }
    // A target that has never had a find has no folder yet.
    QStringList finds;
    for (int i = 1; i < argc; ++i)
        finds << inputsOf(QFile::decodeName(argv[i]));
    for (QString const& path : seeds + finds) {
        if (!replay(path))
            return 1;
    }
    std::printf("%lld seeds and %lld kept finds replayed\n", static_cast<long long>(seeds.size()),
                static_cast<long long>(finds.size()));
    return 0;
}
