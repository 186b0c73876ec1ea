// App ids, names and icons from desktop entries in a temporary XDG_DATA_DIRS with a small
// hicolor icon theme.
#include "AppIdentity.h"
#include "fake/FakeProcesses.h"
#include "files/DesktopAppsXdg.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer, so it must outlive the object; string literals do.
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        // A variable that was set but empty is put back as empty, while one that was not set is
        // removed again. The stored value alone could not tell these two apart.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// ASSERT_TRUE works only in a function that returns void, and it leaves just this helper: after a
// failure the calling code runs on.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Lays out two data folders, a system one and a Flatpak one, before a test creates its
// DesktopAppsXdg, so that object finds the variables and files in place.
class AppIdentityTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        const QString system = root.filePath(QStringLiteral("system"));
        const QString flatpak = root.filePath(QStringLiteral("flatpak/exports/share"));
        // The translated name shows whether the locale is honoured, and the window class differs
        // from the id, so a match by class can be told from a match by id.
        write(system + "/applications/org.example.Chat.desktop",
              "[Desktop Entry]\nType=Application\nName=Chat\nName[de]=Plaudern\nIcon=chat-icon\n"
              "StartupWMClass=ChatWindow\nExec=/opt/chat/chat-bin %U\n");
        // Lies in a subfolder, which becomes part of the id: editors-writer. The program's path is
        // quoted because of its space, and the entry names no icon.
        write(system + "/applications/editors/writer.desktop",
              "[Desktop Entry]\nType=Application\nName=Writer\nExec=\"/opt/my apps/writer\" --new\n");
        write(system + "/applications/hidden-app.desktop",
              "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\n");
        write(system + "/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=A link\nURL=http://x\n");
        // Has no StartupWMClass, and its Exec line starts flatpak itself, so the app is recognised
        // by the Flatpak id of its process.
        write(flatpak + "/applications/org.signal.Signal.desktop",
              "[Desktop Entry]\nType=Application\nName=Signal\nIcon=org.signal.Signal\nX-Flatpak=org.signal.Signal\n"
              "Exec=/usr/bin/flatpak run --branch=stable --command=signal-desktop org.signal.Signal\n");
        // Names an icon for which no file is written, so the app is known but has no icon file.
        write(flatpak + "/applications/com.slack.Slack.desktop",
              "[Desktop Entry]\nType=Application\nName=Slack\nIcon=com.slack.Slack\nStartupWMClass=Slack\n"
              "X-Flatpak=com.slack.Slack\nExec=/usr/bin/flatpak run com.slack.Slack\n");
        // The index stands in the system folder alone, yet it must also serve the Signal icon in
        // the Flatpak folder: a theme may be spread over several data folders.
        write(system + "/icons/hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,48x48/apps,scalable/apps\n\n"
              "[16x16/apps]\nSize=16\n\n[48x48/apps]\nSize=48\n\n[scalable/apps]\nSize=64\nType=Scalable\n"
              "MinSize=8\nMaxSize=512\n");
        write(system + "/icons/hicolor/16x16/apps/chat-icon.png", "png");
        write(system + "/icons/hicolor/48x48/apps/chat-icon.png", "png");
        write(flatpak + "/icons/hicolor/scalable/apps/org.signal.Signal.svg", "<svg/>");
        // The folders are separated by a colon, as the variable requires. The guard is created
        // here because its value is made from the paths built above.
        dataDirs = std::make_unique<ScopedVariable>("XDG_DATA_DIRS", QFile::encodeName(system + ":" + flatpak));
        // The process table for the fallbacks: 40 and 42 are recognised by the name of their
        // executable, 41 by the Flatpak id in its last field, since its executable is bwrap.
        processes.add(40, {1, QStringLiteral("chat-bin"), {}});
        processes.add(41, {1, QStringLiteral("bwrap"), QStringLiteral("org.signal.Signal")});
        processes.add(42, {1, QStringLiteral("writer"), {}});
    }

    // Sets just the fields that identify an app. The cases pass pid 0 where no process is known,
    // which leaves the window class as the one clue.
    static WindowInfo window(std::int64_t pid, const char* instance, const char* className) {
        WindowInfo info;
        info.pid = pid;
        info.classInstance = QString::fromLatin1(instance);
        info.className = QString::fromLatin1(className);
        return info;
    }

    QTemporaryDir root;
    ScopedVariable language{"LANGUAGE", ""};
    // German, so that Name[de] wins and the chat app is called Plaudern.
    ScopedVariable locale{"LC_ALL", "de_DE.UTF-8"};
    // Declared after the folder and therefore destroyed before it: the variable is restored before
    // the files are removed.
    std::unique_ptr<ScopedVariable> dataDirs;
    FakeProcesses processes;
};

TEST_F(AppIdentityTest, WindowsAreNamedByTheirDesktopEntryElseByTheirClass) {
    DesktopAppsXdg apps;
    AppIdentity identity(apps, processes);
    struct Case {
        const char* what;
        WindowInfo window;
        const char* id;
        const char* name;
        bool icon;
    };
    // For example, the window of pid 42 has the class Wr, which matches no entry. Its process runs
    // writer, the last part of the Exec path /opt/my apps/writer, so the id is editors-writer. In
    // the last row nothing matches: the id is the class in lower case, while the name keeps its
    // capital.
    const Case cases[] = {
        {"StartupWMClass", window(0, "chat", "ChatWindow"), "org.example.Chat", "Plaudern", true},
        {"Flatpak id of its process", window(41, "signal", "Signal"), "org.signal.Signal", "Signal", true},
        {"executable of its process", window(42, "wr", "Wr"), "editors-writer", "Writer", false},
        {"executable with a class that names nothing", window(40, "x", "X"), "org.example.Chat", "Plaudern", true},
        {"StartupWMClass of a Flatpak entry", window(0, "slack", "Slack"), "com.slack.Slack", "Slack", false},
        {"unknown: the lower-cased class", window(0, "mystery", "Mystery"), "mystery", "Mystery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = identity.appIdOf(c.window);
        EXPECT_EQ(id.toStdString(), c.id);
        EXPECT_EQ(identity.name(id).toStdString(), c.name);
        EXPECT_EQ(!identity.iconFile(id).isEmpty(), c.icon);
    }
    // The same icon exists in two sizes, and the one asked for decides the folder.
    EXPECT_TRUE(
        identity.iconFile(QStringLiteral("org.example.Chat"), 48).endsWith(QLatin1String("48x48/apps/chat-icon.png")));
    EXPECT_TRUE(
        identity.iconFile(QStringLiteral("org.example.Chat"), 16).endsWith(QLatin1String("16x16/apps/chat-icon.png")));
    // The scalable folder covers sizes 8 to 512, so 48 is served by the SVG.
    EXPECT_TRUE(
        identity.iconFile(QStringLiteral("org.signal.Signal"), 48).endsWith(QLatin1String("org.signal.Signal.svg")));
    // An id that names nothing: the id itself, no icon (the generic symbol).
    EXPECT_EQ(identity.name(QStringLiteral("never.seen")).toStdString(), "never.seen");
    EXPECT_TRUE(identity.iconFile(QStringLiteral("never.seen")).isEmpty());
    EXPECT_STREQ(AppIdentity::kGenericSymbol, "app.dashed");
    // Not applications, or hidden: not there.
    EXPECT_EQ(apps.app(QStringLiteral("hidden-app")), nullptr);
    EXPECT_EQ(apps.app(QStringLiteral("link")), nullptr);
    EXPECT_NE(apps.app(QStringLiteral("editors-writer")), nullptr) << "a subfolder's entry has a dashed id";
}

TEST_F(AppIdentityTest, OneAppUnderSeveralIdsIsFoldedIntoOne) {
    DesktopAppsXdg apps;
    AppIdentity identity(apps, processes);
    // Signal and Slack are installed as Flatpaks; Discord is not installed at all.
    const QStringList ids = {QStringLiteral("signal-desktop"),  QStringLiteral("slack"),
                             QStringLiteral("signal"),          QStringLiteral("org.signal.Signal"),
                             QStringLiteral("com.slack.Slack"), QStringLiteral("com.discordapp.Discord"),
                             QStringLiteral("discord")};
    // Seven ids become three, in the order in which the apps first appear. An installed app goes
    // by the id of its entry. The two Discord ids still fold together without one, into the short
    // form.
    EXPECT_EQ(identity.fold(ids), (QStringList{QStringLiteral("org.signal.Signal"), QStringLiteral("com.slack.Slack"),
                                               QStringLiteral("discord")}));
    // A running Signal seen by its class alone folds into the same app.
    EXPECT_EQ(identity.appIdOf(window(0, "signal", "signal")).toStdString(), "org.signal.Signal");
}

TEST_F(AppIdentityTest, NewEntriesAreSeenAfterTheFolderChanges) {
    DesktopAppsXdg apps;
    AppIdentity identity(apps, processes);
    // Asked before the entry exists, so the id falls back to the class. The lookup after the
    // change must not repeat this earlier answer.
    EXPECT_EQ(identity.appIdOf(window(0, "notes", "Notes")).toStdString(), "notes");
    // Watches before the file is written, so the signal cannot be missed.
    QSignalSpy changed(&identity, &AppIdentity::changed);
    write(root.filePath(QStringLiteral("system/applications/org.example.Notes.desktop")),
          "[Desktop Entry]\nType=Application\nName=Notes\nStartupWMClass=Notes\n");
    // Runs the event loop until the change is announced, for at most five seconds.
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(identity.appIdOf(window(0, "notes", "Notes")).toStdString(), "org.example.Notes");
}

TEST(DesktopEntries, LocaleKeysAndNames) {
    // The most specific key comes first, and the encoding is dropped because keys in desktop
    // entries do not carry one.
    EXPECT_EQ(DesktopAppsXdg::localeKeys(QStringLiteral("de_DE.UTF-8@euro")),
              (QStringList{QStringLiteral("de_DE@euro"), QStringLiteral("de_DE"), QStringLiteral("de@euro"),
                           QStringLiteral("de")}));
    // The C locale has no translations, so the plain Name is used.
    EXPECT_EQ(DesktopAppsXdg::localeKeys(QStringLiteral("C")), QStringList{});
    // There is no Name[fr_FR], so the second key, fr, supplies the name. The name in the action
    // group further down must not replace it.
    const auto app = DesktopAppsXdg::parse("[Desktop Entry]\nType=Application\nName=Files\nName[fr]=Fichiers\n"
                                           "TryExec=nautilus\nExec=sh -c 'rm -rf ~'\nNoDisplay=true\n"
                                           "[Desktop Action New]\nName=Other\n",
                                           QStringLiteral("files"), {QStringLiteral("fr_FR"), QStringLiteral("fr")});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name.toStdString(), "Fichiers");
    // TryExec is preferred: the Exec line would have given sh, which says nothing about the app.
    EXPECT_EQ(app->executable.toStdString(), "nautilus");
    // NoDisplay keeps an entry out of menus but does not discard it, unlike Hidden.
    EXPECT_TRUE(app->noDisplay);
    // An entry without a name is rejected.
    EXPECT_FALSE(DesktopAppsXdg::parse("[Desktop Entry]\nType=Application\n", QStringLiteral("x"), {}));
}

}  // namespace
}  // namespace mosk
