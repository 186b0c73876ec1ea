#include "files/DesktopAppsXdg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace mosk {

namespace {

// A desktop entry larger than this is not one.
constexpr qint64 kMaxEntryBytes = 256 * 1024;

QString homeFolder() { return QDir::homePath(); }

QString unescape(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value[index];
        if (c == u'\\' && index + 1 < value.size()) {
            const QChar next = value[++index];
            result += next == u's'   ? QChar(u' ')
                      : next == u'n' ? QChar(u'\n')
                      : next == u't' ? QChar(u'\t')
                      : next == u'r' ? QChar(u'\r')
                                     : next;
        } else {
            result += c;
        }
    }
    return result;
}

// The program of an Exec line: its first word, quotes removed; its file name.
QString programOf(const QString& exec) {
    QString word;
    bool quoted = false;
    for (qsizetype index = 0; index < exec.size(); ++index) {
        const QChar c = exec[index];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && quoted && index + 1 < exec.size()) {
            word += exec[++index];
        } else if (c.isSpace() && !quoted) {
            if (!word.isEmpty()) {
                break;
            }
        } else {
            word += c;
        }
    }
    return QFileInfo(word).fileName();
}

QStringList userLocales() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return DesktopAppsXdg::localeKeys(value);
        }
    }
    return {};
}

struct ThemeFolder {
    QString path;  // relative to the theme's folder
    int size = 48;
    int minSize = 48;
    int maxSize = 48;
    int scale = 1;
};

struct Theme {
    QStringList bases;  // existing folders of the theme
    QStringList inherits;
    std::vector<ThemeFolder> folders;
};

Theme readTheme(const QString& name, const QStringList& iconRoots) {
    Theme theme;
    for (const QString& root : iconRoots) {
        const QString base = root + u'/' + name;
        if (QFileInfo::exists(base)) {
            theme.bases << base;
        }
    }
    for (const QString& base : theme.bases) {
        QFile index(base + QStringLiteral("/index.theme"));
        if (!index.open(QIODevice::ReadOnly)) {
            continue;
        }
        QString section;
        QHash<QString, ThemeFolder> folders;
        QStringList order;
        for (const QByteArray& raw : index.read(kMaxEntryBytes).split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                section = line.mid(1, line.size() - 2);
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) {
                continue;
            }
            const QString key = line.left(equals).trimmed();
            const QString value = line.mid(equals + 1).trimmed();
            if (section == QLatin1String("Icon Theme")) {
                if (key == QLatin1String("Directories")) {
                    order = value.split(u',', Qt::SkipEmptyParts);
                } else if (key == QLatin1String("Inherits")) {
                    theme.inherits = value.split(u',', Qt::SkipEmptyParts);
                }
            } else if (!section.isEmpty()) {
                ThemeFolder& folder = folders[section];
                folder.path = section;
                if (key == QLatin1String("Size")) {
                    folder.size = value.toInt();
                    folder.minSize = folder.maxSize = folder.size;
                } else if (key == QLatin1String("MinSize")) {
                    folder.minSize = value.toInt();
                } else if (key == QLatin1String("MaxSize")) {
                    folder.maxSize = value.toInt();
                } else if (key == QLatin1String("Scale")) {
                    folder.scale = std::max(1, value.toInt());
                } else if (key == QLatin1String("Type") && value == QLatin1String("Scalable")) {
                    // The sizes given with it hold; an unbounded range when they are missing.
                    if (folder.minSize == folder.size && folder.maxSize == folder.size) {
                        folder.minSize = 1;
                        folder.maxSize = 4096;
                    }
                }
            }
        }
        for (const QString& name : order) {
            ThemeFolder folder = folders.value(name.trimmed());
            folder.path = name.trimmed();
            theme.folders.push_back(folder);
        }
        break;  // the first index.theme found describes the theme
    }
    return theme;
}

int sizeDistance(const ThemeFolder& folder, int size) {
    if (size < folder.minSize) {
        return folder.minSize - size;
    }
    if (size > folder.maxSize) {
        return size - folder.maxSize;
    }
    return 0;
}

}  // namespace

DesktopAppsXdg::DesktopAppsXdg(QObject* parent) : DesktopApps(parent) {}

DesktopAppsXdg::~DesktopAppsXdg() = default;

QStringList DesktopAppsXdg::dataFolders() {
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        dataHome = homeFolder() + QStringLiteral("/.local/share");
    }
    folders << dataHome;
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) {
        folders << dataHome + QStringLiteral("/flatpak/exports/share")
                << QStringLiteral("/var/lib/flatpak/exports/share") << QStringLiteral("/usr/local/share")
                << QStringLiteral("/usr/share");
    } else {
        folders << dirs.split(u':', Qt::SkipEmptyParts);
    }
    folders.removeDuplicates();
    return folders;
}

QStringList DesktopAppsXdg::localeKeys(const QString& locale) {
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX")) {
        return {};
    }
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at);
        rest = rest.left(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0) {
        rest = rest.left(dot);
    }
    QString language = rest;
    QString country;
    if (const qsizetype underscore = rest.indexOf(u'_'); underscore >= 0) {
        language = rest.left(underscore);
        country = rest.mid(underscore);
    }
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty()) {
        keys << language + country + modifier;
    }
    if (!country.isEmpty()) {
        keys << language + country;
    }
    if (!modifier.isEmpty()) {
        keys << language + modifier;
    }
    keys << language;
    return keys;
}

std::optional<DesktopApp> DesktopAppsXdg::parse(const QByteArray& text, const QString& id, const QStringList& locales) {
    // Only the keys read below are decoded: entries carry dozens of translated names and
    // comments, and every start reads all the installed entries.
    QList<QByteArray> wanted{"Type", "Hidden", "Name", "Icon", "StartupWMClass", "X-Flatpak", "TryExec", "Exec",
                             "NoDisplay"};
    for (const QString& locale : locales) {
        wanted << QStringLiteral("Name[%1]").arg(locale).toUtf8();
    }
    bool inEntry = false;
    QHash<QString, QString> values;
    const QByteArrayView all(text);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) {
            end = all.size();
        }
        const QByteArrayView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArrayView key = line.first(equals).trimmed();
        if (!wanted.contains(key)) {
            continue;
        }
        const QString name = QString::fromUtf8(key);
        if (!values.contains(name)) {
            values.insert(name, unescape(QString::fromUtf8(line.sliced(equals + 1)).trimmed()));
        }
    }
    if (values.value(QStringLiteral("Type")) != QLatin1String("Application") ||
        values.value(QStringLiteral("Hidden")) == QLatin1String("true")) {
        return std::nullopt;
    }
    DesktopApp app;
    app.id = id;
    app.name = values.value(QStringLiteral("Name"));
    for (const QString& locale : locales) {
        const QString localized = values.value(QStringLiteral("Name[%1]").arg(locale));
        if (!localized.isEmpty()) {
            app.name = localized;
            break;
        }
    }
    if (app.name.isEmpty()) {
        return std::nullopt;
    }
    app.iconName = values.value(QStringLiteral("Icon"));
    app.startupWMClass = values.value(QStringLiteral("StartupWMClass"));
    app.flatpakId = values.value(QStringLiteral("X-Flatpak"));
    app.executable = programOf(values.value(QStringLiteral("TryExec")));
    if (app.executable.isEmpty()) {
        app.executable = programOf(values.value(QStringLiteral("Exec")));
    }
    app.noDisplay = values.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    return app;
}

void DesktopAppsXdg::load() {
    m_loaded = true;
    m_apps.clear();
    m_byId.clear();
    m_icons.clear();
    delete m_watcher;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DesktopAppsXdg::folderChanged);
    const QStringList locales = userLocales();
    QSet<QString> seen;
    QStringList watched;
    for (const QString& data : dataFolders()) {
        const QString folder = data + QStringLiteral("/applications");
        // A folder that does not exist yet is watched through its parent, so that installing
        // the first app there is seen too.
        watched << (QFileInfo::exists(folder) ? folder : data);
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                             QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (entries.hasNext()) {
            const QString path = entries.next();
            QString relative = path.mid(folder.size() + 1);
            relative.chop(8);  // ".desktop"
            const QString id = relative.replace(u'/', u'-');
            if (seen.contains(id)) {
                continue;
            }
            seen.insert(id);  // hidden or not, this one decides for the id
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEntryBytes) {
                continue;
            }
            if (auto app = parse(file.read(kMaxEntryBytes), id, locales)) {
                m_apps.push_back(*app);
            }
            const QString subfolder = QFileInfo(path).absolutePath();
            if (subfolder != folder) {
                watched << subfolder;
            }
        }
    }
    watched.removeDuplicates();
    watched.removeIf([](const QString& folder) { return !QFileInfo::exists(folder); });
    if (!watched.isEmpty()) {
        m_watcher->addPaths(watched);
    }
    std::sort(m_apps.begin(), m_apps.end(), [](const DesktopApp& a, const DesktopApp& b) { return a.id < b.id; });
    for (int index = 0; index < static_cast<int>(m_apps.size()); ++index) {
        m_byId.insert(m_apps[static_cast<std::size_t>(index)].id, index);
    }
}

void DesktopAppsXdg::folderChanged() {
    if (!m_loaded) {
        return;
    }
    // Reading waits for the next call; the watcher goes with it (a removed folder is dropped).
    m_loaded = false;
    emit changed();
}

const std::vector<DesktopApp>& DesktopAppsXdg::apps() {
    if (!m_loaded) {
        load();
    }
    return m_apps;
}

const DesktopApp* DesktopAppsXdg::app(const QString& id) {
    if (!m_loaded) {
        load();
    }
    auto found = m_byId.constFind(id);
    return found == m_byId.constEnd() ? nullptr : &m_apps[static_cast<std::size_t>(*found)];
}

QString DesktopAppsXdg::iconFile(const QString& iconName, int sizePixels) {
    if (!m_loaded) {
        load();
    }
    if (iconName.isEmpty()) {
        return {};
    }
    const QString key = iconName + u'@' + QString::number(sizePixels);
    if (auto found = m_icons.constFind(key); found != m_icons.constEnd()) {
        return *found;
    }
    const QString file = lookupIcon(iconName, sizePixels);
    m_icons.insert(key, file);
    return file;
}

QString DesktopAppsXdg::lookupIcon(const QString& iconName, int sizePixels) const {
    if (QFileInfo(iconName).isAbsolute()) {
        return QFileInfo(iconName).isFile() ? iconName : QString();
    }
    if (iconName.contains(u'/')) {
        return {};
    }
    QStringList iconRoots;
    QStringList pixmapRoots;
    iconRoots << homeFolder() + QStringLiteral("/.icons");
    for (const QString& data : dataFolders()) {
        iconRoots << data + QStringLiteral("/icons");
        pixmapRoots << data + QStringLiteral("/pixmaps");
    }
    static const QStringList kExtensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    QStringList themes;
    QString current = QIcon::themeName();
    if (!current.isEmpty()) {
        themes << current;
    }
    QSet<QString> visited;
    for (qsizetype index = 0; index < themes.size() || !visited.contains(QStringLiteral("hicolor")); ++index) {
        if (index >= themes.size()) {
            themes << QStringLiteral("hicolor");
        }
        const QString name = themes[index];
        if (visited.contains(name)) {
            continue;
        }
        visited.insert(name);
        const Theme theme = readTheme(name, iconRoots);
        QString best;
        int bestDistance = INT_MAX;
        for (const ThemeFolder& folder : theme.folders) {
            const int distance = sizeDistance(folder, sizePixels) + (folder.scale != 1 ? 1 : 0);
            if (distance >= bestDistance) {
                continue;
            }
            for (const QString& base : theme.bases) {
                for (const QString& extension : kExtensions) {
                    const QString candidate = base + u'/' + folder.path + u'/' + iconName + extension;
                    if (QFileInfo::exists(candidate)) {
                        best = candidate;
                        bestDistance = distance;
                        break;
                    }
                }
                if (bestDistance == distance) {
                    break;
                }
            }
        }
        if (!best.isEmpty()) {
            return best;
        }
        for (const QString& parent : theme.inherits) {
            if (!visited.contains(parent.trimmed())) {
                themes << parent.trimmed();
            }
        }
    }
    for (const QString& root : pixmapRoots) {
        for (const QString& extension : kExtensions) {
            const QString candidate = root + u'/' + iconName + extension;
            if (QFileInfo::exists(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}

}  // namespace mosk
