// xmlboundsbench: what the readers of XML documents from outside cost at their byte
// bound, or at the count of nodes the XML bounds let through where that comes first,
// whatever the document's shape (see bench/README.md). Each document is read in
// a process of its own, so that its peak memory is its own. The updater compiles in
// the messenger that the framework's library holds too, so its reader is measured by
// a program of its own, this source built with KIV_XMLBOUNDS_UPDATE.
#if defined(KIV_XMLBOUNDS_UPDATE)
#include "updater/kivupdater/AutoUpdate.h"

#include <QCoreApplication>
#else
#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/RuntimeConfig.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/PlacementAutomatique.h"

#include <QFile>
#include <QTemporaryDir>
#endif

#include "KivCore/core/XmlBounds.h"

#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Where a reader's documents go: the bytes around the innermost element that holds
// what a shape repeats.
struct Reader
{
    char const* name;
    qint64 bound;
    QByteArray head;
    QByteArray tail;
    // True when the bytes are read.
    std::function<bool(QByteArray const&)> read;
};

#if defined(KIV_XMLBOUNDS_UPDATE)
const std::vector<Reader> kReaders = {
    {"update", KivSystem::kMaxPatchInfoBytes, "<patch buildno=\"2\" name=\"kivfoo.deb\" size=\"5\">", "</patch>",
     [](QByteArray const& bytes) {
         KivSystem::PatchInfo info;
         QString message;
         int line = 0;
         int column = 0;
         return KivSystem::readPatchInfo(bytes, &info, &message, &line, &column);
     }},
};
#else
bool readJob(QByteArray const& bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    n_Placeur::ParvexEngine engine(path);
    n_Placeur::t_PlacementAutomatique bridge(&engine, n_Placeur::t_PlacementAutomatique::t_ParEtapes{});
    return bridge.lireTache();
}

const std::vector<Reader> kReaders = {
    {"job", n_Placeur::k_OctetsMaxTache, "<!DOCTYPE kivaex>\n<Content><Preferences>", "</Preferences></Content>\n",
     readJob},
    {"configuration", KivSystem::RuntimeConfig::kMaxFileBytes, "<!DOCTYPE kivconfig>\n<kivconfig><toolbox>",
     "</toolbox></kivconfig>\n",
     [](QByteArray const& bytes) { return !KivSystem::RuntimeConfig(bytes).content()->documentElement().isNull(); }},
};
#endif

QByteArray numbered(char const* form, int i)
{
    return QByteArray(form).replace("%1", QByteArray::number(i));
}

// `count` attributes, each as the form writes the one numbered %1, a space before each.
QByteArray attributes(int count, char const* form)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += ' ' + numbered(form, i);
    return out;
}

// A shape: what opens the innermost element's content, what is repeated there until
// the document has its size (then spaces), and what closes it. A generator makes the
// repeated part when it is no repetition of one unit.
struct Shape
{
    char const* name;
    QByteArray open;
    QByteArray unit;
    QByteArray close;
    std::function<QByteArray(qint64 room)> generate = nullptr;
    // Put before the reader's head (a document type).
    QByteArray prolog = QByteArray();
    // In the place of the reader's head and tail, when not empty.
    QByteArray head = QByteArray();
    QByteArray tail = QByteArray();
};

// The document of the shape `size` bytes long: the shape's content filled into as
// much of the room as the XML bounds let through by their count of nodes, then spaces.
// A shape the bounds refuse for another reason is filled to the size and refused.
QByteArray document(Reader const& reader, Shape const& shape, qint64 size)
{
    const QByteArray head = shape.prolog + (shape.head.isEmpty() ? reader.head : shape.head) + shape.open;
    const QByteArray tail = shape.close + (shape.tail.isEmpty() ? reader.tail : shape.tail);
    const qint64 room = size - head.size() - tail.size();
    const auto filled = [&](qint64 used) {
        const QByteArray body
            = shape.generate ? shape.generate(used) : shape.unit.repeated(int(used / shape.unit.size()));
        return head + body + QByteArray(int(room - body.size()), ' ') + tail;
    };
    const auto tooManyNodes = [](QByteArray const& bytes) {
        QString message;
        int line = 0;
        int column = 0;
        return !KivSystem::xmlWithinBounds(bytes, &message, &line, &column)
            && message.startsWith(QLatin1String("The document holds more than"));
    };
    QByteArray whole = filled(room);
    if (!tooManyNodes(whole))
        return whole;
    // The most room whose content the count of nodes lets through.
    qint64 within = 0;
    qint64 past = room;
    while (past - within > 1) {
        const qint64 middle = within + (past - within) / 2;
        (tooManyNodes(filled(middle)) ? past : within) = middle;
    }
    return filled(within);
}

// As many attributes numbered by the form as fit in the room.
std::function<QByteArray(qint64)> crowding(char const* form)
{
    return [form](qint64 room) {
        QByteArray out;
        for (int i = 0;; ++i) {
            const QByteArray one = ' ' + numbered(form, i);
            if (out.size() + one.size() > room)
                return out;
            out += one;
        }
    };
}

// Levels of 63 namespace declarations each, as many as half the room holds and the
// nesting bound allows, below one that declares the prefix q, then as many empty
// elements named with q as fit: a reader that processes namespaces looks q up through
// every declaration in scope for each of them.
QByteArray namespacesInScope(qint64 room)
{
    const QByteArray level = "<e" + attributes(63, "xmlns:p%1=\"urn:p\"") + '>';
    const int levels = int(std::min<qint64>(59, room / 2 / (level.size() + 4)));
    const QByteArray open = "<e xmlns:q=\"urn:q\">" + level.repeated(levels);
    const QByteArray close = QByteArray("</e>").repeated(levels + 1);
    const qint64 fill = (room - open.size() - close.size()) / 6;
    return open + QByteArray("<q:a/>").repeated(int(fill)) + close;
}

// As many sections of the job, each of a style of its own, as fit in the room.
QByteArray sections(qint64 room)
{
    QByteArray out;
    for (int i = 0;; ++i) {
        const QByteArray one = numbered("<Section><StyleName>S%1</StyleName><Rang>%1</Rang><SizeNumber>1</SizeNumber>"
                                        "<BundleNumber>0</BundleNumber></Section>",
                                        i);
        if (out.size() + one.size() > room)
            return out;
        out += one;
    }
}

std::vector<Shape> shapes()
{
    const QByteArray levels = QByteArray("<e>").repeated(61);
    const QByteArray closing = QByteArray("</e>").repeated(61);
    QByteArray defaults;
    for (int i = 0; i < 1000; ++i)
        defaults += numbered(" a%1 CDATA \"v\"", i);
    const QByteArray longNames = "<a" + attributes(64, (QByteArray(100, 'n') + "%1=\"\"").constData()) + "/>";
    return {
        {"empty elements", "", "<a/>", ""},
        {"empty elements and text", "", "<a/>x", ""},
        {"elements of one attribute", "", "<x a=\"\"/>", ""},
        {"elements of one attribute and text", "", "<x a=\"\"/>x", ""},
        {"elements of 64 attributes", "", "<a" + attributes(64, "a%1=\"\"") + "/>", ""},
        {"elements of 64 long attribute names", "", longNames, ""},
        {"text", "", "x", ""},
        {"character references", "", "&#65;", ""},
        {"comments", "", "<!---->", ""},
        {"processing instructions", "", "<?a?>", ""},
        {"64 levels, again and again", "", levels + "<e/>" + closing, ""},
        {"namespace declarations in scope", "", "", "", namespacesInScope},
        {"names of 4,000 characters", "", "<" + QByteArray(4000, 'n') + "></" + QByteArray(4000, 'n') + ">", ""},
        {"names of 5,000 characters", "", "<" + QByteArray(5000, 'n') + "></" + QByteArray(5000, 'n') + ">", ""},
        {"sections of the job", "", "", "", sections, "", "<!DOCTYPE kivaex>\n<Content><Sections Interlock=\"0\">",
         "</Sections></Content>\n"},
        {"attributes on one element", "<a", "", "/>", crowding("a%1=\"\"")},
        {"namespace declarations on one element", "<a", "", "/>", crowding("xmlns:p%1=\"urn:p\"")},
        {"attribute-list defaults", "", "<x/>", "", nullptr, "<!DOCTYPE x [<!ATTLIST x" + defaults + ">]>\n"},
    };
}

// Reads one document in this process: the answer, the processor seconds of the read
// and the peak memory of the process, on one line.
int readOne(QString const& readerName, QString const& shapeName, qint64 size)
{
    for (Reader const& reader : kReaders) {
        for (Shape const& shape : shapes()) {
            if (readerName != QLatin1String(reader.name) || shapeName != QLatin1String(shape.name))
                continue;
            const QByteArray bytes = document(reader, shape, size);
            timespec start;
            timespec end;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
            const bool read = reader.read(bytes);
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
            rusage usage;
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%s %.3f %.0f\n", read ? "read" : "refused",
                        double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec),
                        double(usage.ru_maxrss) / 1024.0);
            return 0;
        }
    }
    return 2;
}

struct Measure
{
    QString answer;
    double seconds = NAN;
    double megabytes = NAN;
};

Measure measure(Reader const& reader, Shape const& shape, qint64 size)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--one"), QString::fromLatin1(reader.name), QString::fromLatin1(shape.name),
                 QString::number(size)});
    Measure m;
    if (!child.waitForFinished(-1))
        return m;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 3) {
        m.answer = QString::fromLatin1(fields.at(0));
        m.seconds = fields.at(1).toDouble();
        m.megabytes = fields.at(2).toDouble();
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(KIV_XMLBOUNDS_UPDATE)
    QCoreApplication application(argc, argv);
#else
    KivSystem::KivApplication application(argc, argv);
#endif
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--one"))
        return readOne(arguments.at(2), arguments.at(3), arguments.at(4).toLongLong());
    const QString only = arguments.size() == 2 ? arguments.at(1) : QString();

    std::printf("%-14s %-40s %-8s %9s %9s %8s\n", "reader", "shape", "answer", "seconds", "MB", "growth");
    for (Reader const& reader : kReaders) {
        if (!only.isEmpty() && only != QLatin1String(reader.name))
            continue;
        for (Shape const& shape : shapes()) {
            const Measure half = measure(reader, shape, reader.bound / 2);
            const Measure full = measure(reader, shape, reader.bound);
            // log2 of the time's ratio from half the bound to the bound: 1 where it grows
            // linearly; noise below some hundredths of a second.
            const double growth = std::log2(full.seconds / half.seconds);
            std::printf("%-14s %-40s %-8s %9.3f %9.0f %8.2f\n", reader.name, shape.name,
                        full.answer.toLatin1().constData(), full.seconds, full.megabytes, growth);
            std::fflush(stdout);
        }
    }
    return 0;
}
