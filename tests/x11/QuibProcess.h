#pragma once

#include "X11TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace mosk::test {

// The folders a launched quib gets as its home, config, data, cache and runtime folders.
inline void makeQuibFolders(const QTemporaryDir& folder) {
    for (const char* name : {"home", "config/Mosk", "data", "cache", "runtime"}) {
        QDir().mkpath(folder.filePath(QString::fromLatin1(name)));
    }
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Sets `process` up to run the quib executable on the private X server with the folders of
// makeQuibFolders().
inline void prepareQuib(QProcess& process, const QTemporaryDir& folder, const char* executable) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(g_session->display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", folder.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
    environment.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromLocal8Bit(executable));
    // As a program started from a terminal finds it, even when the test runs under nohup.
    process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
}

}  // namespace mosk::test
