#include "updater/kivupdater/AutoUpdate.h"

#include "updater/kivupdater/UpdateRequest.h"
#include "updater/platform/TrayIcon.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/XmlBounds.h"

#include <QAuthenticator>
#include <QDialog>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace KivSystem {

namespace {

constexpr char kPatchInfoFile[] = "PatchInfo.xml";

bool isWebScheme(QString const& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int defaultPort(QUrl const& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// Scheme, host and port.
bool sameOrigin(QUrl const& a, QUrl const& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && defaultPort(a) == defaultPort(b);
}

} // namespace

AutoUpdate::AutoUpdate(UpdaterPlatform platform, QObject* parent)
    : QObject(parent),
      osName(QStringLiteral("linux32")),
      platform(std::move(platform)),
      configuration(UpdaterConfiguration::read())
{
    // Redirections are followed here, with their bound, not by the network layer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Without a password there is nothing to answer with: a server that asks ends
    // the transfer with an error.
    if (!configuration.password.isEmpty())
        connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
                &AutoUpdate::slotAuthenticationRequired);
}

AutoUpdate::~AutoUpdate()
{
    if (dialog) {
        delete dialog;
        dialog = nullptr;
    }
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
        reply = nullptr;
    }
    releaseFile(false);
}

// --- task start

void AutoUpdate::addTask(TAppInfo& info)
{
    if (info.product != appInfo.product) {
        appInfo = info;
        appInfo.appFolder = QFileInfo(info.appPath).absolutePath() + QLatin1Char('/');
        updateTooltip();
    }
    if (state == Idle)
        QTimer::singleShot(5, this, &AutoUpdate::BeginTask);
}

void AutoUpdate::BeginTask()
{
    state = Checking;
    RunTask(true);
}

void AutoUpdate::RunTask(bool quitIfEmpty)
{
    if (appInfo.product.isEmpty()) {
        if (quitIfEmpty)
            QuitApp(true);
        return;
    }

    switch (state) {
    case Checking: {
        const QString machine =
            machineField(platform.networkInterfaces ? platform.networkInterfaces() : QList<NetworkInterfaceEntry>());
        url = updateQueryAddress(configuration.serverUrl, productFolderWord(appInfo.product), appInfo.version, osName,
                                 appInfo.extra, machine);
        state = FetchingInfo;
        DownloadFile();
        break;
    }
    case FetchingInfo:
        if (ParsePatchInfo() && state == Available) {
            if (reportCheck)
                checkUpdate();
            createTrayIcon();
            availableDownload();
        } else {
            if (reportCheck)
                checkUpdate();
            showBlockMessage(QStringLiteral("The current version is up to date "), 5000);
            QuitApp(true);
        }
        break;
    case Downloading:
        DownloadFile();
        break;
    default:
        break;
    }
}

// --- transfers

void AutoUpdate::DownloadFile()
{
    // Fetching the update information empties the folder of files, so no download
    // of an earlier run survives.
    if (state != FetchingInfo && !isPlainName(packageName)) {
        QuitApp(true);
        return;
    }
    const QString folder = getAutoSavePath(state == FetchingInfo);
    releaseFile(false);

    QString fileName;
    QString address;
    if (state == FetchingInfo) {
        fileName = QLatin1String(kPatchInfoFile);
        address = url;
    } else {
        fileName = packageName + QStringLiteral(".zip");
        address = url + encodeUrlPart(fileName);
    }

    if (folder.isEmpty()) {
        failSaving(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
                       + appInfo.product + QLatin1Char('/') + fileName,
                   tr("the folder cannot be created"));
        return;
    }

    if (state != FetchingInfo) {
        // A package unpacked by an earlier try that passes the check needs no download.
        const QString packagePath = folder + packageName;
        if (QFile::exists(packagePath)) {
            auto package = std::make_unique<QFile>(packagePath);
            if (package->open(QIODevice::ReadWrite | QIODevice::Append) && package->size() == packageSize
                && packageChecksumMatches()) {
                file = package.release();
                verifyDownloadedFile(file->size());
                return;
            }
            package.reset();
            QFile::remove(packagePath);
        }
    }

    request.setUrl(QUrl(address, QUrl::TolerantMode));
    const QString localPath = folder + fileName;
    resumeOffset = 0;

    bool resumed = false;
    if (state == Downloading && QFile::exists(localPath)) {
        auto partial = std::make_unique<QFile>(localPath);
        if (partial->open(QIODevice::ReadWrite | QIODevice::Append)) {
            resumeOffset = partial->size();
            // The server expects the plain offset, without a unit.
            request.setRawHeader("Range", QByteArray::number(resumeOffset) + '-');
            file = partial.release();
            resumed = true;
        } else {
            partial.reset();
            QFile::remove(localPath);
        }
    }

    if (!resumed) {
        request.setRawHeader("Range", QByteArrayLiteral("0-"));
        auto fresh = std::make_unique<QFile>(localPath);
        if (!fresh->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            const QString reason = fresh->errorString();
            fresh.reset();
            QFile::remove(localPath);
            failSaving(localPath, reason);
            return;
        }
        file = fresh.release();
    }

    canceled = false;
    redirectCount = 0;
    authAnswered = false;
    if (state == Downloading)
        ++downloads;
    StartRequest();
}

void AutoUpdate::failSaving(QString const& path, QString const& reason)
{
    // The path may end in a package or entry name the server chose.
    showMessage(tr("Unable to save the file %1: %2.").arg(cite(path), reason));
    QuitApp(true);
}

void AutoUpdate::StartRequest()
{
    reply = manager.get(request);
    connect(reply, &QNetworkReply::finished, this, &AutoUpdate::on_http_finished);
    connect(reply, &QNetworkReply::readyRead, this, &AutoUpdate::on_http_read);
    connect(reply, &QNetworkReply::downloadProgress, this, &AutoUpdate::updateDataReadProgress);
}

void AutoUpdate::on_http_read()
{
    storeArrived();
}

bool AutoUpdate::storeArrived()
{
    if (!reply || !file)
        return true;
    if (resumeOffset > 0) {
        // A server that ignored the "Range" sends the whole archive: the bytes kept
        // from the earlier try would stand in front of it.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            file->resize(0);
        resumeOffset = 0;
    }
    // On disk as it arrives: a later start resumes from what is there. A full disk
    // ends the task here; downloading again could only fail the same way. Every byte
    // of an answer passes here, so here it is bounded: a server that never stops
    // sending would fill the disk. What is kept from an earlier try counts.
    const qint64 bound = receptionBound();
    const QByteArray arrived = reply->read(qMax(qint64(0), bound - file->size()));
    if (file->write(arrived) != arrived.size() || !file->flush()) {
        failSaving(file->fileName(), file->errorString());
        return false;
    }
    if (reply->bytesAvailable() > 0) {
        cutOffTransfer(bound);
        return false;
    }
    return true;
}

qint64 AutoUpdate::receptionBound() const
{
    return state == FetchingInfo ? kMaxPatchInfoBytes + 1 : archiveByteBound(packageSize);
}

void AutoUpdate::cutOffTransfer(qint64 bound)
{
    // Nothing more arrives, and the end of the reply reports nothing.
    reply->disconnect(this);
    reply->abort();
    if (state == FetchingInfo) {
        dropReply();
        RunTask(true);
    } else {
        endTransferWithError(int(QNetworkReply::ProtocolFailure),
                             QStringLiteral("Answer larger than %1 bytes").arg(bound));
    }
}

void AutoUpdate::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    if (!canceled)
        Q_EMIT downloadProcess(bytesRead, totalBytes);
}

void AutoUpdate::dropReply()
{
    if (!reply)
        return;
    reply->disconnect(this);
    reply->deleteLater();
    reply = nullptr;
}

void AutoUpdate::endTransferWithError(int code, QString const& reason)
{
    // Never the network layer's text: it quotes the whole address, whose user part
    // may hold credentials and whose query holds the machine's hardware addresses.
    const QUrl address = request.url().adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    // The address may be one a server redirected to.
    QString text = cite(address.toString());
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    qWarning("http error: %d. %s\n", code, text.toLatin1().constData());
    Release(true);
    QuitApp(true);
}

void AutoUpdate::on_http_finished()
{
    if (!reply || (sender() && sender() != reply))
        return;
    if (canceled) {
        releaseFile(true);
        dropReply();
        return;
    }

    if (!storeArrived()) // bytes that arrived with the end of the transfer
        return;
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();

    if (reply->error() != QNetworkReply::NoError) {
        endTransferWithError(int(reply->error()), QString());
        return;
    }

    if (target.isEmpty()) {
        dropReply();
        if (state != FetchingInfo) {
            const qint64 unpacked = ExtractFile();
            if (unpacked < 0)
                return;
            if (unpacked > 0) {
                verifyDownloadedFile(unpacked);
                return;
            }
            if (!mayDownloadAgain())
                return;
        }
        // The update information is decided on; an archive that unpacked nothing is
        // fetched again from the start.
        RunTask(true);
        return;
    }

    const QUrl current = request.url();
    const QUrl next = current.resolved(target);
    if (++redirectCount > kMaxRedirects) {
        endTransferWithError(int(QNetworkReply::TooManyRedirectsError), QStringLiteral("Too many redirections"));
        return;
    }
    const bool downgrade = current.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https");
    if (!isWebScheme(next.scheme()) || downgrade) {
        endTransferWithError(int(QNetworkReply::InsecureRedirectError),
                             QStringLiteral("Redirection to %1 refused").arg(next.scheme()));
        return;
    }

    // The same "Range" goes to the new address, on an emptied file.
    request.setUrl(next);
    dropReply();
    if (file) {
        file->close();
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failSaving(file->fileName(), file->errorString());
            return;
        }
    }
    StartRequest();
}

void AutoUpdate::cancelDownload()
{
    canceled = true;
    if (reply)
        reply->abort();
}

void AutoUpdate::on_http_error(QNetworkReply::NetworkError)
{
    QuitApp(true);
}

void AutoUpdate::on_sslErrors(QList<QSslError> const&)
{
    QuitApp(true);
}

void AutoUpdate::sslErrors(QNetworkReply*, QList<QSslError> const& errors)
{
    // A certificate that does not check out ends the task; it is never ignored.
    on_sslErrors(errors);
}

void AutoUpdate::slotAuthenticationRequired(QNetworkReply* asking, QAuthenticator* authenticator)
{
    // One answer per transfer: a second request means the credentials were refused.
    // Only the configured server sees them, not where it redirects to.
    if (authAnswered || !asking || asking != reply)
        return;
    if (!sameOrigin(asking->url(), QUrl(serverBase(configuration.serverUrl), QUrl::TolerantMode)))
        return;
    authAnswered = true;
    authenticator->setUser(configuration.user);
    authenticator->setPassword(configuration.password);
}

// --- update information

bool readPatchInfo(QByteArray const& data, PatchInfo* info, QString* message, int* line, int* column)
{
    if (data.size() > kMaxPatchInfoBytes) {
        *message = QStringLiteral("The update information is larger than %1 bytes.").arg(kMaxPatchInfoBytes);
        *line = 0;
        *column = 0;
        return false;
    }
    QDomDocument document;
    if (!xmlWithinBounds(data, message, line, column) || !document.setContent(data, true, message, line, column))
        return false;

    PatchInfo read;
    const QDomElement root = document.documentElement();
    if (!root.isNull()) {
        read.buildNo = root.attribute(QStringLiteral("buildno"));
        read.name = root.attribute(QStringLiteral("name"));
        const QString size = root.attribute(QStringLiteral("size"));
        bool ok = false;
        read.size = size.toLongLong(&ok, 10);
        // Digits alone that a 64-bit number cannot hold lie beyond the bound too; any
        // other text is no number.
        static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        const bool overflows = !ok && digits.match(size).hasMatch();
        if (!ok)
            read.size = 0;
        if (overflows || read.size < 0 || read.size > kMaxPackageBytes) {
            *message = QStringLiteral("The announced package size %1 lies outside 0 to %2 bytes.")
                           .arg(cite(size.trimmed()))
                           .arg(kMaxPackageBytes);
            *line = root.lineNumber();
            *column = root.columnNumber();
            return false;
        }
        read.sha256 = root.attribute(QStringLiteral("sha256")).trimmed().toLower().toLatin1();
    }
    *info = read;
    return true;
}

bool AutoUpdate::ParsePatchInfo()
{
    if (!file)
        return false;
    file->close();
    QByteArray data;
    if (file->open(QIODevice::ReadOnly)) // when it does not open, the parser reports it
        data = file->read(kMaxPatchInfoBytes + 1);

    PatchInfo info;
    QString message;
    int line = 0;
    int column = 0;
    if (!readPatchInfo(data, &info, &message, &line, &column)) {
        releaseFile(true);
        errorOccurred(3,
                      tr("Failed to parse file information at line %1, column %2:\n%3.")
                          .arg(QString::number(line), QString::number(column), cite(message)));
        return false;
    }

    buildNo = info.buildNo;
    packageName = info.name;
    packageSize = info.size;
    packageSha256 = info.sha256;
    // A different build counts, older or newer. The package name becomes a file
    // name in the download folder, so it must be a plain one.
    if (!buildNo.isEmpty() && buildNo != appInfo.build && isPlainName(packageName))
        state = Available;
    releaseFile(true);

    url = packageBaseAddress(configuration.serverUrl, productFolderWord(appInfo.product), appInfo.version, osName);
    return true;
}

// --- the user's answers

void AutoUpdate::availableDownload()
{
    state = Available;
    const QString text = tr("Updates are available for %1:\n%2 build %3\n\nTo begin the updates process, please click "
                            "Download button to download the installer to your computer.")
                             .arg(appInfo.product, appInfo.product, cite(buildNo));
    showDialog(text, 0);
}

void AutoUpdate::on_checkUpdate(bool is_update)
{
    if (is_update) {
        beginDownload(false);
        RunTask(true);
    } else {
        on_cancelUpdate();
    }
}

void AutoUpdate::beginDownload(bool again)
{
    state = Downloading;
    if (!again)
        downloads = 0;
    const QString text = again ? tr("Some of the update files may be broken. Download %1 again...").arg(appInfo.product)
                               : tr("%1 is downloading...").arg(appInfo.product);
    showDialog(text, 1);
}

bool AutoUpdate::mayDownloadAgain()
{
    if (downloads < kMaxDownloads)
        return true;
    showMessage(tr("The update files of %1 were still broken after %2 downloads.")
                    .arg(appInfo.product, QString::number(kMaxDownloads)));
    QuitApp(true);
    return false;
}

void AutoUpdate::on_cancelUpdate()
{
    // The switch stops automatic checks for the product; a legacy caller has no
    // way to turn them on again, so its cancel leaves it alone.
    if (!legacyStart && !appInfo.product.isEmpty())
        openUpdaterSettings()->setValue(appInfo.product, true);
    QuitApp(true);
}

void AutoUpdate::on_timerOut()
{
    if (state == Available)
        availableDownload();
}

void AutoUpdate::checkUpdate()
{
    openUpdaterSettings()->setValue(QLatin1String(UpdaterKeys::kCheckStampPrefix) + appInfo.product,
                                    QStringLiteral("done"));
}

void AutoUpdate::errorOccurred(unsigned int code, QString const& text)
{
    errorCode = code;
    showBlockMessage(text, 10000);
    QuitApp(true);
}

// --- files and the end of the task

QString AutoUpdate::getAutoSavePath(bool clear)
{
    // The product word names a folder of its own: never a path that leaves the
    // data folder. Without a usable folder there is no download at all.
    if (!isPlainName(appInfo.product))
        return QString();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        return QString();

    QDir dir(base);
    if (!dir.exists(appInfo.product)) {
        if (!dir.mkdir(appInfo.product))
            return QString();
        if (!dir.cd(appInfo.product))
            return QString();
    } else {
        if (!dir.cd(appInfo.product))
            return QString();
        if (clear) {
            const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (QString const& name : files)
                dir.remove(name);
        }
    }
    return dir.absolutePath() + QLatin1Char('/');
}

void AutoUpdate::releaseFile(bool remove)
{
    if (!file)
        return;
    file->close();
    if (remove)
        file->remove();
    delete file;
    file = nullptr;
}

void AutoUpdate::releaseDialog()
{
    if (!dialog)
        return;
    // The dialog may be the one whose button led here: it goes once its signal
    // has returned.
    QObject::disconnect(dialog, nullptr, this, nullptr);
    QObject::disconnect(this, nullptr, dialog, nullptr);
    dialog->close();
    dialog->deleteLater();
    dialog = nullptr;
}

void AutoUpdate::Release(bool remove)
{
    releaseDialog();
    dropReply();
    releaseFile(remove);
}

void AutoUpdate::QuitApp(bool remove)
{
    Release(remove);
    Q_EMIT taskEnded();
}

} // namespace KivSystem
