#pragma once

#include <QObject>
#include <QString>

namespace mosk {

// Opening the program at login: an XDG autostart entry, `autostartFile`
// ($XDG_CONFIG_HOME/autostart/quib.desktop), written as a copy of the installed desktop entry
// (or, when the program runs uninstalled, an entry that starts this executable) and removed
// to turn it off. The state is the file's presence, read on every call, so a change made
// elsewhere shows the next time it is read. Main thread only.
class LoginItem : public QObject {
    Q_OBJECT

public:
    // `installedEntry` is the desktop entry to copy (empty or missing: one is written that runs
    // `executable`).
    LoginItem(QString autostartFile, QString installedEntry, QString executable, QObject* parent = nullptr);

    static QString standardAutostartFile();
    // The program's desktop entry in the data folders ($XDG_DATA_HOME, $XDG_DATA_DIRS); empty
    // when it is not installed.
    static QString standardInstalledEntry();

    // Whether the program starts at login: the autostart entry is there and not hidden.
    Q_INVOKABLE bool isEnabled() const;
    // Writes or removes the autostart entry. Empty when done; else what went wrong, in the
    // user's words (the entry is then as it was).
    Q_INVOKABLE QString setEnabled(bool enabled);

    const QString& autostartFile() const { return m_autostartFile; }

private:
    QByteArray entryText() const;

    QString m_autostartFile;
    QString m_installedEntry;
    QString m_executable;
};

}  // namespace mosk
