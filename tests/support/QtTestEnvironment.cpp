#include "QtTestEnvironment.h"

#include <QDir>
#include <QFile>

namespace mosk::test {

PrivateHome::PrivateHome() {
    const QString root = m_folder.path();
    const struct {
        const char* variable;
        const char* folder;
    } places[] = {{"HOME", "home"},
                  {"XDG_CONFIG_HOME", "config"},
                  {"XDG_DATA_HOME", "data"},
                  {"XDG_CACHE_HOME", "cache"},
                  {"XDG_STATE_HOME", "state"},
                  {"XDG_RUNTIME_DIR", "runtime"},
                  // Temporary files go in here too, so that they go with it: those of the
                  // processes a test starts (a browser, a death test's run of this program,
                  // whose own private home is never removed) included.
                  {"TMPDIR", "tmp"}};
    for (const auto& place : places) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(place.folder);
        QDir().mkpath(folder);
        qputenv(place.variable, QFile::encodeName(folder));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No session bus (a socket that does not exist): without an address, the first use of the
    // bus (Qt's accessibility bridge on xcb asks it whether a screen reader runs) makes libdbus
    // autolaunch a bus daemon for the private X display, which outlives the test and, on a busy
    // machine, can leave the test waiting for its address.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QFile::encodeName(QStringLiteral("unix:path=") + root + QStringLiteral("/runtime/no-session-bus")));
}

}  // namespace mosk::test
