/*
 * Answers who a process is and where it came from by reading small text files and links under
 * m_root. Each query builds its path from the pid and reads afresh, so nothing is cached between
 * calls. A process can exit at any moment, so a file that cannot be opened reads as empty and the
 * query ends in nullopt or an empty string.
 */
#include "files/ProcessesProc.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace mosk {

namespace {

// Small files of /proc only: a read never takes more than this.
constexpr qint64 kMaxRead = 64 * 1024;

QByteArray readSmall(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Files in /proc report a size of 0, so the read is bounded by a fixed limit and not by the
    // file's size.
    return file.read(kMaxRead);
}

}  // namespace

ProcessesProc::ProcessesProc(QString procRoot) : m_root(std::move(procRoot)) {}

std::optional<std::int64_t> ProcessesProc::parentOf(std::int64_t pid) const {
    if (pid <= 1) {
        return std::nullopt;
    }
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses, so the fields
    // are counted after the last ')'.
    const QByteArray stat = readSmall(QStringLiteral("%1/%2/stat").arg(m_root).arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // Skips ") ", so the state comes first: "42 (a) b) S 7 1" leaves "S 7 1", and fields[1] is the
    // parent, 7.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    // The kernel gives parent 0 when there is none in this PID namespace.
    if (!ok || parent <= 0) {
        return std::nullopt;
    }
    return parent;
}

QString ProcessesProc::executable(std::int64_t pid) const {
    const QString target = QFileInfo(QStringLiteral("%1/%2/exe").arg(m_root).arg(pid)).symLinkTarget();
    // The link is unreadable for kernel threads and many processes of other users; comm stays
    // readable but is cut to 15 characters.
    if (!target.isEmpty()) {
        QString name = QFileInfo(target).fileName();
        // The kernel adds this suffix once the running program's file is unlinked, as a package
        // upgrade does.
        name.remove(QStringLiteral(" (deleted)"));
        return name;
    }
    return QString::fromUtf8(readSmall(QStringLiteral("%1/%2/comm").arg(m_root).arg(pid))).trimmed();
}

QString ProcessesProc::flatpakId(std::int64_t pid) const {
    const QByteArray info = readSmall(QStringLiteral("%1/%2/root/.flatpak-info").arg(m_root).arg(pid));
    bool application = false;
    for (const QByteArray& raw : info.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Each heading resets the flag, so a "name=" in another section is ignored.
            application = line == "[Application]";
        } else if (application && line.startsWith("name=")) {
            return QString::fromUtf8(line.mid(5)).trimmed();
        }
    }
    // The last "-digits" is left out of the capture: "app-flatpak-org.example.App-1234.scope"
    // gives "org.example.App".
    static const QRegularExpression scope(QStringLiteral("app-flatpak-([A-Za-z0-9_.\\-]+?)-[0-9]+\\.scope"));
    const QString cgroup = QString::fromUtf8(readSmall(QStringLiteral("%1/%2/cgroup").arg(m_root).arg(pid)));
    if (const auto match = scope.match(cgroup); match.hasMatch()) {
        return match.captured(1);
    }
    return {};
}

std::int64_t ProcessesProc::self() const { return ::getpid(); }

}  // namespace mosk
