#pragma once

#include "X11TestEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <vector>

#include <xcb/xcb.h>

namespace mosk::test {

// The window helper (WindowHelper.cpp) running with the given window descriptions, as another
// client of the test's X server with a process of its own. Needs WINDOW_HELPER defined to its path.
class WindowHelperProcess {
public:
    explicit WindowHelperProcess(const QStringList& windows) {
        m_process.start(QStringLiteral(WINDOW_HELPER), windows);
        QByteArray output;
        m_ready = waitUntil([&] {
            output += m_process.readAllStandardOutput();
            return output.contains("ready ") && output.endsWith('\n');
        });
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "window") {
                ids.push_back(words[2].toUInt());
            } else if (words.size() == 2 && words[0] == "ready") {
                pid = words[1].toLongLong();
            }
        }
    }
    ~WindowHelperProcess() { stop(); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool isReady() const { return m_ready && pid > 0; }

    std::vector<xcb_window_t> ids;
    qint64 pid = 0;

private:
    QProcess m_process;
    bool m_ready = false;
};

}  // namespace mosk::test
