// The updater's command line, the start decision and the messages of later starts.
#include "updater/kivupdater/AutoUpdate.h"

#include "updater/kivupdater/UpdateRequest.h"

#include <QSettings>

namespace KivSystem {

namespace {

// The family's product words. The automatic-marker program and the estimating
// program have no switch of their own: the marker-making program's switch turns
// their automatic checks off too.
struct FamilyProduct
{
    char const* word;
    char const* switchWord;
};
constexpr FamilyProduct kFamilyProducts[] = {
    {"Marker", "Marker"},
    {"Nestora", "Marker"},
    {"Tallyra", "Marker"},
};

QString switchKeyFor(QString const& product)
{
    for (FamilyProduct const& family : kFamilyProducts) {
        if (product == QLatin1String(family.word))
            return QLatin1String(family.switchWord);
    }
    return product;
}

constexpr char kCheckUpdates[] = "checkupdates";

} // namespace

bool AutoUpdate::addTask(QStringList& args)
{
    // Legacy form: program path, caller path and product word only.
    if (args.size() == 3) {
        args << QStringLiteral("old version");
        legacyStart = true;
    }
    if (args.size() < 4)
        return false;

    TAppInfo info;
    args.takeFirst(); // the program path
    info.appPath = args.takeFirst();
    info.product = args.takeFirst();
    info.version = args.takeFirst();
    if (!args.isEmpty())
        info.build = args.takeFirst();
    if (!args.isEmpty())
        info.extra = args.takeFirst();
    if (!args.isEmpty() && args.takeFirst() == QLatin1String(kCheckUpdates))
        reportCheck = true;

    // The product word names the download folder: a word that is a path is refused
    // like a malformed command line. An empty word ends the task once it starts.
    if (!info.product.isEmpty() && !isPlainName(info.product))
        return false;

    const std::unique_ptr<QSettings> settings = openUpdaterSettings();
    const bool switchedOff = !info.product.isEmpty() && settings->value(switchKeyFor(info.product), false).toBool();
    if (switchedOff && !reportCheck && !legacyStart)
        return false;

    addTask(info);
    // An explicit check turns automatic checks on again, under the product word
    // itself.
    if (reportCheck && !info.product.isEmpty())
        settings->setValue(info.product, false);
    return true;
}

void AutoUpdate::on_msgReceived(QString const& arguments)
{
    if (arguments == QLatin1String("cancel")) {
        QuitApp(true);
        return;
    }
    // A forwarded command line ends so when its last item asked for a check.
    if (arguments.endsWith(QLatin1String(kCheckUpdates))) {
        if (state < FetchingInfo)
            reportCheck = true;
        else
            checkUpdate();
    }
}

} // namespace KivSystem
