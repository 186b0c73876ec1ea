#pragma once

#include "X11TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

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

// The frames on the root of the shown windows that xdotool finds with `search --onlyvisible`
// and the given criteria (e.g. {"--name", "^Quib$"}), in xdotool's order.
inline std::vector<QRect> shownWindowFrames(const std::vector<std::string>& criteria) {
    std::vector<std::string> argv = {"xdotool", "search", "--onlyvisible"};
    argv.insert(argv.end(), criteria.begin(), criteria.end());
    const auto found = g_session->run(argv);
    std::vector<QRect> frames;
    if (found.exitCode != 0) {
        return frames;
    }
    for (const QString& id : QString::fromStdString(found.output).split('\n', Qt::SkipEmptyParts)) {
        const auto shell = g_session->run({"xdotool", "getwindowgeometry", "--shell", id.toStdString()});
        if (shell.exitCode != 0) {
            continue;
        }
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
        frames.push_back(frame);
    }
    return frames;
}

// The frame of the first shown window whose name matches `pattern`; an empty rectangle when
// there is none.
inline QRect shownWindowFrame(const char* pattern) {
    const std::vector<QRect> frames = shownWindowFrames({"--name", pattern});
    return frames.empty() ? QRect() : frames.front();
}

// The shown windows of the quib executable (WM_CLASS instance "quib"): the expanded overlay
// panel is the tall one, the toast a short one. (The toast's WM_NAME is empty, so xdotool's
// --name does not find it.)
inline std::vector<QRect> shownQuibWindowFrames() { return shownWindowFrames({"--classname", "^quib$"}); }
inline std::string describeQuibWindows() {
    std::string text;
    for (const QRect& frame : shownQuibWindowFrames()) {
        text += " " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                std::to_string(frame.x()) + "+" + std::to_string(frame.y());
    }
    return text.empty() ? " none shown" : text;
}
// (By name: the "Quib" windows, of the same class, are as tall while the engine runs.)
inline bool quibOverlayShown() {
    const std::vector<QRect> frames = shownWindowFrames({"--name", kOverlayName});
    return std::any_of(frames.begin(), frames.end(), [](const QRect& frame) { return frame.height() > 200; });
}
inline bool quibToastShown() {
    const std::vector<QRect> frames = shownQuibWindowFrames();
    return std::any_of(frames.begin(), frames.end(),
                       [](const QRect& frame) { return frame.height() > 0 && frame.height() <= 200; });
}

}  // namespace mosk::test
