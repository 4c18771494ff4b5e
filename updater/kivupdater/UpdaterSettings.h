#pragma once

// The updater's settings store: the per-user INI file of organisation
// "KIV System" and application "KIV Auto Updater". The calling programs read the
// same file for the check stamp, so it is always opened in INI format, whatever
// the process's default format is.

#include <QString>

#include <memory>

class QSettings;

namespace KivSystem {

namespace UpdaterKeys {
inline constexpr char kOrganization[] = "KIV System";
inline constexpr char kApplication[] = "KIV Auto Updater";
inline constexpr char kApplicationVersion[] = "1.0";

inline constexpr char kLanguage[] = "language";
inline constexpr char kServerUrl[] = "server/url";
inline constexpr char kServerUser[] = "server/user";
inline constexpr char kServerPassword[] = "server/password";
inline constexpr char kInstallerProgram[] = "installer/program";
// Followed by the product word: the stamp of an explicit check.
inline constexpr char kCheckStampPrefix[] = "check_";

// A reserved name that never resolves: an installation must name its server.
inline constexpr char kDefaultServerUrl[] = "https://updates.invalid/";
inline constexpr char kDefaultServerUser[] = "kiv";
inline constexpr char kDefaultInstallerProgram[] = "gdebi-gtk";
} // namespace UpdaterKeys

std::unique_ptr<QSettings> openUpdaterSettings();

// The update server and the package installer, as configured.
struct UpdaterConfiguration
{
    QString serverUrl;
    QString user;
    QString password; // never logged or shown
    QString installerProgram;

    static UpdaterConfiguration read();
};

} // namespace KivSystem
