#pragma once

// One update task for one calling program: ask the update server for the update
// information of the caller's product and version, offer a different build,
// download the package archive (resuming a partial one), unpack it, check it and
// hand the package to the desktop's package installer. The task lives in the
// system tray; its end is signalled by taskEnded().

#include "updater/kivupdater/UpdaterSettings.h"
#include "updater/platform/UpdaterPlatform.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QSystemTrayIcon>

class QAuthenticator;
class QDialog;
class QFile;

namespace KivSystem {

class UpdaterTrayIcon;

// The caller of the updater, as its command line describes it.
struct TAppInfo
{
    QString product;   // product word, as the caller passed it
    QString appFolder; // folder of appPath with a trailing "/"; never from the command line
    QString appPath;   // the caller's executable
    QString version;   // the caller's version times ten; "old version" in the legacy form
    QString build;
    QString extra;     // passed to the update server unchanged
};

// What the update information announces, read from its document element only.
struct PatchInfo
{
    QString buildNo;
    QString name;
    qint64 size = 0;   // 0 when the attribute is not a number
    QByteArray sha256; // lower-case hex; empty when none is announced
};

// The update information is refused above this size, before it is parsed; its
// transfer stops one byte past it.
constexpr qint64 kMaxPatchInfoBytes = 64 * 1024;

// The largest package the update information may announce; a larger announcement is
// refused with the information. The announced size bounds what a download may put on
// the disk (the archive as it arrives, then the package unpacked from it), so it needs
// a bound of its own. An installer package of the programs, with the libraries they
// bring and their help, comes to some hundreds of megabytes at most; 4 GiB leaves room
// for ten times that, and sits near where a ZIP entry's sizes need the format's 64-bit
// extension.
constexpr qint64 kMaxPackageBytes = qint64(4) * 1024 * 1024 * 1024;

// The most the package archive may take as it arrives, for an announced package size
// within kMaxPackageBytes: the package itself; what compression may add to bytes that
// do not compress (a package is compressed already: deflate adds some 0.03 %, the
// format's other methods about 1 % at worst; a 64th is allowed); and 1 MiB for the
// archive's own records (two headers per entry, each with a name of up to 64 KiB, the
// archive's comment of up to 64 KiB, the 64-bit records). Its transfer stops there.
constexpr qint64 archiveByteBound(qint64 announcedSize)
{
    return announcedSize + announcedSize / 64 + 1024 * 1024;
}

// Reads the update information (namespaces processed). False for bytes that are not
// a well-formed document, that pass kMaxPatchInfoBytes (position 0, 0), that nest
// elements too deeply, declare anything in a document type or give an element more
// attributes than xmlWithinBounds admits, with the parser's message and position,
// and for a document whose announced size lies beyond kMaxPackageBytes or below 0
// (at the document element's position). An announced size that is no number reads as
// 0.
bool readPatchInfo(QByteArray const& data, PatchInfo* info, QString* message, int* line, int* column);

// A file that could not be written, and why.
struct WriteFailure
{
    QString path;
    QString reason;
};

// Unpacks the package archive into the folder it lies in. The announced size bounds
// both the bytes written and the number of entries; the result is the count of
// bytes written, or a count above the announced size when the archive would have
// passed either bound. A write the disk refuses stops the unpacking: the entry's
// file goes and, when `failure` is given, names itself and the reason there.
qint64 unpackPackageArchive(QString const& archivePath, qint64 announcedSize, WriteFailure* failure = nullptr);

class AutoUpdate : public QObject
{
    Q_OBJECT

public:
    // Steps of a task. The order matters: messages compare the state with 2.
    enum State {
        Idle = 0,         // constructed, no task started
        Checking = 1,     // the update-information request is composed
        FetchingInfo = 2, // the update information is being fetched
        Available = 3,    // a different build exists; the check dialog is offered
        Downloading = 4,  // the package archive is being downloaded
        Verifying = 5,    // the unpacked package is being checked
        Installing = 6    // the package installer has been started
    };

    // Redirections followed within one transfer.
    static constexpr int kMaxRedirects = 5;
    // Downloads of the package within one task: one that fails its check is fetched
    // again, up to this many in all, then the task gives up.
    static constexpr int kMaxDownloads = 5;

    explicit AutoUpdate(UpdaterPlatform platform = UpdaterPlatform::system(), QObject* parent = nullptr);
    ~AutoUpdate() override;

    // Reads the command line (all items, program path first; consumed) and decides
    // whether the task runs; true when the program is to run its event loop.
    bool addTask(QStringList& args);
    // Stores the task and starts it shortly.
    void addTask(TAppInfo& info);

    void RunTask(bool quitIfEmpty);
    void StartRequest();
    bool ParsePatchInfo();
    // Unpacks the archive beside itself; the number of bytes written, or -1 when the
    // disk refused a write and the task ended.
    qint64 ExtractFile();
    void verifyDownloadedFile(qint64 size);
    void SetupUpdate();
    void availableDownload();
    void beginDownload(bool again);
    // Writes the stamp through which the caller learns that its check has ended.
    void checkUpdate();
    void errorOccurred(unsigned int code, QString const& text);
    // The download folder with a trailing "/", emptied of files when `clear`; an
    // empty text when it cannot be made or entered.
    QString getAutoSavePath(bool clear);
    void releaseFile(bool remove);
    void releaseDialog();
    void Release(bool remove);
    // Ends the task; `remove` deletes the file being written.
    void QuitApp(bool remove);

    void createTrayIcon();
    void updateTooltip();
    void showMessage(QString const& text);
    void showMessage();
    // Shows the text and waits `ms` milliseconds, processing events; without a
    // tray icon nothing is shown and it returns at once.
    void showBlockMessage(QString const& text, int ms);
    // kind 0: check dialog, 1: progress dialog, 2: tip.
    void showDialog(QString const& text, int kind);

    int currentState() const { return state; }
    TAppInfo const& taskInfo() const { return appInfo; }
    bool isReportCheck() const { return reportCheck; }
    bool isLegacyStart() const { return legacyStart; }
    unsigned int lastErrorCode() const { return errorCode; }
    QString packageFileName() const { return packageName; }
    qint64 announcedPackageSize() const { return packageSize; }
    QString announcedBuild() const { return buildNo; }
    QDialog* currentDialog() const { return dialog; }
    UpdaterTrayIcon* currentTrayIcon() const { return trayIcon; }

Q_SIGNALS:
    void downloadProcess(qint64 bytes_read, qint64 total_bytes);
    // The task has ended (it may be signalled more than once); the program ends
    // its event loop here.
    void taskEnded();

public Q_SLOTS:
    // Messages of later starts for the same caller.
    void on_msgReceived(QString const& arguments);
    void BeginTask();
    void DownloadFile();
    void on_http_read();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void on_http_finished();
    void on_checkUpdate(bool is_update);
    void on_cancelUpdate();
    void on_iconActivated(QSystemTrayIcon::ActivationReason reason);

    // Slots that no connection of the updater drives.
    void on_http_error(QNetworkReply::NetworkError code);
    void on_sslErrors(QList<QSslError> const& errors);
    void sslErrors(QNetworkReply* reply, QList<QSslError> const& errors);
    void cancelDownload();
    void on_timerOut();
    // Connected only when a password is configured.
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

private:
    void dropReply();
    // Logs the code and the request's address without user part and query, then
    // ends the task; `reason` is a text of our own, never one that quotes the address.
    void endTransferWithError(int code, QString const& reason);
    void failSaving(QString const& path, QString const& reason);
    // Writes what has arrived to the file, on to the disk, no further than
    // receptionBound(); false when the disk refused it or the answer went past the
    // bound, and the transfer ended (cutOffTransfer).
    bool storeArrived();
    // The most the file being received may hold: the update information one byte past
    // its reader's bound, so that the reader reports it as too large; the archive as
    // archiveByteBound of the announced size.
    qint64 receptionBound() const;
    // Ends a transfer whose answer went past its bound, as such an answer ends: the
    // update information goes to its reader, which refuses it as too large; the
    // archive's transfer fails and the file goes.
    void cutOffTransfer(qint64 bound);
    // Whether the package may be fetched once more; when not, the task ends saying so.
    bool mayDownloadAgain();
    // The announced checksum, when there is one, matches the unpacked package.
    bool packageChecksumMatches();

    TAppInfo appInfo;
    UpdaterTrayIcon* trayIcon = nullptr; // child object, made on demand
    QDialog* dialog = nullptr;           // owned; the one dialog shown
    QNetworkRequest request;
    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    bool canceled = false;
    QFile* file = nullptr; // owned
    QString url;
    int state = Idle;
    QString osName;
    QString packageName;
    qint64 packageSize = 0;
    unsigned int errorCode = 0;
    QString buildNo;
    bool reportCheck = false;
    bool legacyStart = false;

    UpdaterPlatform platform;
    UpdaterConfiguration configuration;
    QByteArray packageSha256; // lower-case hex; empty when the server announces none
    int redirectCount = 0;    // of the transfer in flight
    bool authAnswered = false; // of the transfer in flight
    qint64 resumeOffset = 0;  // bytes kept from an earlier try, until the answer shows whether they stay
    int downloads = 0;        // of the package in this task
};

} // namespace KivSystem
