#pragma once

#include "X11TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <string>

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

// The overlay panel's window as xdotool finds it by name: "Private overlay — Quib" ("Quib"
// alone names the window meant for sharing).
constexpr char kOverlayName[] = "^Private overlay";

// The frame on the root of the first shown window whose name matches `pattern` (as xdotool
// finds it); an empty rectangle when there is none.
inline QRect shownWindowFrame(const char* pattern) {
    const auto found = g_session->run({"xdotool", "search", "--onlyvisible", "--name", pattern});
    if (found.exitCode != 0 || found.output.empty()) {
        return {};
    }
    const std::string id = found.output.substr(0, found.output.find('\n'));
    const auto shell = g_session->run({"xdotool", "getwindowgeometry", "--shell", id});
    QRect frame;
    for (const QString& line : QString::fromStdString(shell.output).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X=")) {
            frame.moveLeft(value);
        } else if (line.startsWith("Y=")) {
            frame.moveTop(value);
        } else if (line.startsWith("WIDTH=")) {
            frame.setWidth(value);
        } else if (line.startsWith("HEIGHT=")) {
            frame.setHeight(value);
        }
    }
    return shell.exitCode == 0 ? frame : QRect();
}

}  // namespace mosk::test
