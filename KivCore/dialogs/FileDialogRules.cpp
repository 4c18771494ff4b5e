#include "KivCore/dialogs/FileDialogRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace KivSystem {

namespace FileDialogRules {

int selectedFilter(QStringList const& filters, QString const& fileName)
{
    if (fileName.isEmpty())
        return -1;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return -1;
    const QString pattern = QStringLiteral("*.") + suffix;
    for (int i = 0; i < filters.size(); ++i) {
        if (filters.at(i).contains(pattern, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString patternList(QString const& filter)
{
    // A description followed by the patterns in parentheses; the characters a
    // pattern may hold are listed one by one.
    static const QRegularExpression described(
        QStringLiteral(R"re(^(.*)\(([a-zA-Z0-9_.*? +;#\-\[\]@\{\}/!<>\$%&=^~:\|]*)\)$)re"));
    const QRegularExpressionMatch match = described.match(filter);
    const QString patterns = match.hasMatch() ? match.captured(2) : filter;

    QStringList parts = patterns.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const qsizetype star = parts.indexOf(QStringLiteral("*"));
    if (star >= 0)
        parts[star] = QStringLiteral("*.*");
    return parts.join(QLatin1Char(';'));
}

QString filterExtension(QString const& filter)
{
    const QString patterns = patternList(filter);
    return patterns.mid(patterns.indexOf(QLatin1Char('.')) + 1);
}

QString withFilterExtension(QString const& fileName, QString const& filter)
{
    // One "*." pattern whose extension holds no wildcard, separator or dot.
    static const QRegularExpression plain(QStringLiteral(R"re(^\*\.[^*?\[\];.]+$)re"));
    if (!plain.match(patternList(filter)).hasMatch())
        return fileName;
    const QString extension = filterExtension(filter);
    if (QFileInfo(fileName).suffix().toLower() == extension)
        return fileName;
    return fileName + QLatin1Char('.') + extension;
}

QString baseName(QString const& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // To the end when there is no "." in the last component.
    const qsizetype end = (dot < 0 || dot < slash) ? path.size() : dot;
    return path.mid(slash + 1, end - slash - 1).trimmed();
}

} // namespace FileDialogRules

} // namespace KivSystem
