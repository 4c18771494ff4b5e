/*
 * Derives the running program's identity from its application name, its version string and the
 * compiler's __DATE__, and holds the tables of accepted file-format versions. The name and version
 * must be set on the application before these methods are called. Document type 0 ties two parts
 * together: its tag follows from getCurrentApp(), and so from the first word of the application
 * name.
 */
#include "KivCore/app/KivApplication.h"

#include <iterator>

namespace KivSystem {

namespace {

struct VersionRange
{
    int first;
    int last;
};

// File-format versions that the pattern and marker programs accept, inclusive.
const VersionRange kPatternVersions[] = {
    {100, 101},   {150, 150},   {170, 170},   {180, 181},   {190, 190},   {195, 195},   {200, 200},
    {250, 250},   {270, 270},   {300, 300},   {310, 310},   {350, 350},   {370, 370},   {390, 404},
    {4000, 4000}, {4100, 4102}, {4200, 4200}, {4500, 4500}, {4590, 4591}, {4600, 4600}, {4700, 4700},
    {4800, 4800}, {4900, 4900}, {5000, 5000},
};

const VersionRange kMarkerVersions[] = {
    {100, 100},   {200, 200},   {250, 250},   {270, 270},   {300, 300},   {310, 310},   {350, 351},
    {370, 370},   {390, 391},   {394, 396},   {399, 404},   {4000, 4000}, {4101, 4102}, {4150, 4150},
    {4200, 4200}, {4500, 4500}, {4590, 4591}, {4600, 4600}, {4700, 4700}, {4800, 4800}, {4900, 4900},
    {5000, 5000},
};

// Both ends of a range count: {100, 101} accepts 100 and 101 but not 102. A version in a gap, such
// as 160 between the pattern entries 150 and 170, is refused.
template <std::size_t N>
bool listed(VersionRange const (&ranges)[N], int version)
{
    for (VersionRange const& range : ranges) {
        if (version >= range.first && version <= range.last)
            return true;
    }
    return false;
}

} // namespace

// An unknown month name gives today's date. With a known month, an unreadable day or year reads as
// 0, and the result is an invalid QDate, so callers that pass their own text must check isValid().
QDate compilationDate(QString const& buildDateText)
{
    // __DATE__ uses English month names whatever the user's language, so they are matched against
    // a fixed table and not through the locale.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString monthText = buildDateText.left(3);
    int month = 0;
    for (int i = 0; i < 12 && month == 0; ++i) {
        if (monthText == QLatin1String(months[i]))
            month = i + 1;
    }
    if (month == 0)
        return QDate::currentDate();

    // The compiler pads a one-digit day with a blank ("Jun  7 2014"), so the
    // blanks cannot be counted: the day stands at a fixed place and the year
    // after the last blank.
    const int day = buildDateText.mid(4, 2).trimmed().toInt();
    const int lastBlank = buildDateText.lastIndexOf(QLatin1Char(' '));
    const int year = lastBlank < 0 ? 0 : buildDateText.mid(lastBlank + 1, 4).toInt();
    return QDate(year, month, day);
}

// The date is fixed when this source is compiled; a build that does not recompile it keeps the
// earlier date.
QDate compilationDate()
{
    return compilationDate(QString::fromLatin1(__DATE__));
}

int KivApplication::version() const
{
    QStringList parts = applicationVersion().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    // A part that is no number reads as 0; each part keeps only its low byte.
    quint8 part[4];
    for (int i = 0; i < 4; ++i)
        part[i] = quint8(parts.at(i).toInt(nullptr, 10));
    return part[0] * 1000 + part[1] * 100 + part[2] * 10 + part[3];
}

// With the year first, numbers of the same century sort in the order of their dates.
QString KivApplication::buildNumber() const
{
    return compilationDate().toString(QStringLiteral("yyMMdd"));
}

QString KivApplication::fullName() const
{
    return tr("KIV %1 %2").arg(applicationVersion(), applicationName());
}

// The whole first word must match, in this exact case: "Marker Pro" gives APP_MARKER, while
// "Markers" or "KIV Marker" gives APP_OTHER.
int KivApplication::getCurrentApp()
{
    const QString name = applicationName();
    const int blank = name.indexOf(QLatin1Char(' '));
    const QString firstWord = blank < 0 ? name : name.left(blank);
    if (firstWord == QLatin1String("Marker"))
        return APP_MARKER;
    if (firstWord == QLatin1String("Pattern"))
        return APP_PATTERN;
    if (firstWord == QLatin1String("Digitizer"))
        return APP_DIGITIZER;
    if (firstWord == QLatin1String("Plot"))
        return APP_PLOT;
    return APP_OTHER;
}

// "Marker Pro" and "KIV Marker" both give "Marker"; "KIV" alone gives itself. The split keeps
// empty parts, so even an empty name leaves one entry for first() to read.
QString KivApplication::applicationShortName() const
{
    const QString name = applicationName();
    const QStringList parts = name.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.first() != QLatin1String("KIV"))
        return parts.first();
    if (parts.size() >= 2)
        return parts.at(1);
    return QString(name).remove(QLatin1Char(' '));
}

// The tables differ: 101 is valid only for the pattern program and 4150 only for the marker
// program. Programs without a table accept no version.
bool KivApplication::isValidVersion(e_Applications_KIV program, int version)
{
    switch (program) {
    case APP_PATTERN:
        return listed(kPatternVersions, version);
    case APP_MARKER:
        return listed(kMarkerVersions, version);
    default:
        return false;
    }
}

void KivApplication::getDocumentType(short type, std::string& tag)
{
    switch (type) {
    case 0:
        // The running program's own documents.
        switch (getCurrentApp()) {
        case APP_MARKER:
            tag = "MARA";
            break;
        case APP_DIGITIZER:
            tag = "DIGI";
            break;
        case APP_PATTERN:
            tag = "KIV1";
            break;
        default:
            tag = "????";
            break;
        }
        break;
    case 1:
        tag = "KIV1";
        break;
    case 2:
        tag = "KIV2";
        break;
    case 3:
        tag = "KIVL";
        break;
    case 4:
        tag = "MAR1";
        break;
    case 5:
        tag = "MARA";
        break;
    case 6:
        tag = "KI31";
        break;
    case 7:
        tag = "KIVF";
        break;
    case 8:
        tag = "KIH1";
        break;
    case 9:
        tag = "DIGI";
        break;
    default:
        tag = "????";
        break;
    }
}

} // namespace KivSystem
