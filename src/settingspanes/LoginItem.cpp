/*
 * Turns starting at login on and off by writing or removing one desktop entry file, and reads the
 * state back from that same file. No flag is kept in memory: isEnabled() opens the file on each
 * call, and setEnabled() replaces or deletes it, with entryText() supplying the content. The
 * constructor only stores the paths it is given and touches no file.
 */
#include "LoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace mosk {

namespace {

const QString kEntryName = QStringLiteral("quib.desktop");

}  // namespace

LoginItem::LoginItem(QString autostartFile, QString installedEntry, QString executable, QObject* parent)
    : QObject(parent),
      m_autostartFile(std::move(autostartFile)),
      m_installedEntry(std::move(installedEntry)),
      m_executable(std::move(executable)) {}

QString LoginItem::standardAutostartFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/") + kEntryName);
}

QString LoginItem::standardInstalledEntry() {
    // locate() gives the first match, looking in the user's own data folder before the system
    // ones.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("applications/") + kEntryName);
}

bool LoginItem::isEnabled() const {
    QFile file(m_autostartFile);
    // isFile() follows links, so a folder or a dangling link at this path counts as off.
    if (!QFileInfo(m_autostartFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // An entry the desktop's own settings turned off stays on disk, hidden.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed() == "Hidden=true") {
            return false;
        }
    }
    return true;
}

QByteArray LoginItem::entryText() const {
    QFile installed(m_installedEntry);
    // An installed entry that cannot be opened is treated like a missing one: the text below is
    // built instead.
    if (!m_installedEntry.isEmpty() && installed.open(QIODevice::ReadOnly)) {
        return installed.readAll();
    }
    // Desktop entries quote arguments with double quotes; a path with spaces needs them.
    QString exec = m_executable;
    // Backslashes go first. In the other order, the backslash put before a quote would itself be
    // doubled, and a"b would end as a\\"b instead of a\"b.
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Quib\nExec=\"%1\"\nIcon=quib\nTerminal=false\n")
        .arg(exec)
        .toUtf8();
}

QString LoginItem::setEnabled(bool enabled) {
    if (!enabled) {
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too and
        // such a link still gets removed. Nothing at the path is success.
        if (!QFileInfo::exists(m_autostartFile) && !QFileInfo(m_autostartFile).isSymLink()) {
            return {};
        }
        QFile file(m_autostartFile);
        if (!file.remove()) {
            return tr("Could not remove %1: %2").arg(QDir::toNativeSeparators(m_autostartFile), file.errorString());
        }
        return {};
    }
    const QString folder = QFileInfo(m_autostartFile).absolutePath();
    if (!QDir().mkpath(folder)) {
        return tr("Could not make the folder %1.").arg(QDir::toNativeSeparators(folder));
    }
    QSaveFile file(m_autostartFile);
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failed
    // write leaves the earlier entry whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText()) < 0 || !file.commit()) {
        return tr("Could not write %1: %2").arg(QDir::toNativeSeparators(m_autostartFile), file.errorString());
    }
    return {};
}

}  // namespace mosk
