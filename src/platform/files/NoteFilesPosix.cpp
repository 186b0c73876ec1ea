#include "files/NoteFilesPosix.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mosk {
namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QDateTime fromTimespec(const struct timespec& time) {
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000);
}

// Closes a descriptor when it leaves scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now; false (with errno set) when the close reports a failure.
    bool reset() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

int writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int syncFolder(const QByteArray& folder) {
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        return errno;
    }
    return ::fsync(dir.get()) == 0 ? 0 : errno;
}

}  // namespace

NoteFilesPosix::NoteFilesPosix(QString rootPath) : m_rootPath(std::move(rootPath)) {}

NoteFilesPosix::~NoteFilesPosix() = default;

void NoteFilesPosix::watch(const QString& folder, std::function<void()> changed) {
    m_watchedFolder = folder;
    m_changed = std::move(changed);
    m_settle.reset();
    m_watcher.reset();
    if (!m_changed) {
        return;
    }
    m_watcher = std::make_unique<QFileSystemWatcher>();
    m_settle = std::make_unique<QTimer>();
    m_settle->setSingleShot(true);
    m_settle->setInterval(150);
    QObject::connect(m_settle.get(), &QTimer::timeout, m_watcher.get(), [this] {
        watchFiles();
        if (m_changed) {
            m_changed();
        }
    });
    const auto settle = [this] { m_settle->start(); };
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_settle.get(), settle);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_settle.get(), settle);
    m_watcher->addPath(m_rootPath + QLatin1Char('/') + folder);
    watchFiles();
}

void NoteFilesPosix::watchFiles() {
    const auto entries = list(m_watchedFolder);
    if (!entries || !m_watcher) {
        return;
    }
    const QString base = m_rootPath + QLatin1Char('/') + m_watchedFolder + QLatin1Char('/');
    QSet<QString> wanted;
    for (const Entry& entry : *entries) {
        if (entry.name.endsWith(QLatin1String(".txt"))) {
            wanted.insert(base + entry.name);
        }
    }
    QStringList gone;
    const QStringList watchedList = m_watcher->files();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    for (const QString& file : watchedList) {
        if (!wanted.contains(file)) {
            gone.append(file);
        }
    }
    if (!gone.isEmpty()) {
        m_watcher->removePaths(gone);
    }
    QStringList added;
    for (const QString& file : wanted) {
        if (!watched.contains(file)) {
            added.append(file);
        }
    }
    if (!added.isEmpty()) {
        m_watcher->addPaths(added);
    }
}

QString NoteFilesPosix::standardRootPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Mosk");
}

QByteArray NoteFilesPosix::absolute(const QString& path) const {
    return QFile::encodeName(m_rootPath + QLatin1Char('/') + path);
}

QString NoteFilesPosix::makeFolder(const QString& folder) {
    const QString path = m_rootPath + QLatin1Char('/') + folder;
    if (QDir().mkpath(path)) {
        return {};
    }
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return reason(ENOTDIR);
    }
    return reason(errno != 0 ? errno : EACCES);
}

std::optional<QList<NoteFiles::Entry>> NoteFilesPosix::list(const QString& folder) {
    const QByteArray path = absolute(folder);
    DIR* dir = ::opendir(path.constData());
    if (dir == nullptr) {
        return std::nullopt;
    }
    QList<Entry> entries;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, 0) != 0) {
            // Listed but gone or unreadable: still an entry, without a date.
            entries.push_back({QFile::decodeName(entry->d_name), std::nullopt});
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            continue;
        }
        entries.push_back({QFile::decodeName(entry->d_name), fromTimespec(info.st_mtim)});
    }
    ::closedir(dir);
    return entries;
}

std::optional<QByteArray> NoteFilesPosix::read(const QString& path) {
    Descriptor file(::open(absolute(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    return bytes;
}

QString NoteFilesPosix::write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) {
    const QByteArray target = absolute(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash);
    QByteArray temporary = folder + "/." + target.mid(slash + 1) + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid()) {
        return reason(errno);
    }
    auto fail = [&](int error) {
        file.reset();
        ::unlink(temporary.constData());
        return reason(error);
    };
    if (const int error = writeAll(file.get(), bytes.constData(), bytes.size()); error != 0) {
        return fail(error);
    }
    if (modified) {
        const qint64 ms = modified->toMSecsSinceEpoch();
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1'000'000}};
        ::futimens(file.get(), times);  // a date that cannot be set leaves the write's own
    }
    if (::fsync(file.get()) != 0) {
        return fail(errno);
    }
    if (!file.reset()) {
        const int error = errno;
        ::unlink(temporary.constData());
        return reason(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return reason(error);
    }
    if (const int error = syncFolder(folder); error != 0) {
        return reason(error);
    }
    return {};
}

QString NoteFilesPosix::remove(const QString& path) {
    const QByteArray target = absolute(path);
    if (::unlink(target.constData()) != 0) {
        return errno == ENOENT ? QString() : reason(errno);
    }
    syncFolder(target.left(target.lastIndexOf('/')));
    return {};
}

}  // namespace mosk
