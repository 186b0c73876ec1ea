/*
 * Runs the services behind the settings against real files in temporary folders and checks what
 * they report and leave on disk. Two small helpers write and read those files. The login switch
 * and the last-check texts are table-driven: a struct carries the start and the expected outcome,
 * and one test body plays all its rows. The speech models and website data are laid out by hand
 * before the service is asked about them. That order matters most for the web configuration, which
 * acts on a marker file while it is being constructed.
 */
#include "LoginItem.h"
#include "QtPrinters.h"
#include "SettingsAbout.h"
#include "VoiceLanguages.h"
#include "WebConfiguration.h"
#include "fake/FakeTaskRunner.h"
#include "speech/SpeechRecognizerPocketsphinx.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mosk {
namespace {

// The parent folders are made first because QFile creates a file but not its folders. False means
// the file could not be opened or was written short. The file is closed on return, so a service
// can read the whole text right after.
bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A missing file and an empty one both give an empty array, so a comparison needs at least one
// side that is known to have content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The login item in a temporary configuration folder: what a switch to `wanted` leaves on disk
// and reports, from a given start.
struct LoginCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Prepares the folder (the autostart file is <folder>/autostart/quib.desktop).
    std::function<void(const QString& folder)> before;
    bool wanted;
    // When true, the autostart file must also equal the installed entry byte for byte.
    bool enabledAfter;
    // True when setEnabled() is to return a text; an empty string is its report of success.
    bool reportsProblem;
};

class LoginItems : public testing::TestWithParam<LoginCase> {};

TEST_P(LoginItems, FollowTheAutostartEntry) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The installed entry lies in the same temporary folder, so the test does not depend on what
    // the machine has installed.
    const QString installed = folder.filePath(QStringLiteral("applications/quib.desktop"));
    ASSERT_TRUE(writeFile(installed, "[Desktop Entry]\nType=Application\nName=Quib\nExec=quib\n"));
    // The item gets both an installed entry and an executable path. The entry wins: the file it
    // writes is expected to hold Exec=quib, not the path given here.
    LoginItem item(folder.filePath(QStringLiteral("autostart/quib.desktop")), installed,
                   QStringLiteral("/opt/my apps/quib"));
    // The start is prepared after the item is built, so the constructor has seen a folder without
    // an autostart entry in all the cases.
    GetParam().before(folder.path());
    const QString problem = item.setEnabled(GetParam().wanted);
    EXPECT_EQ(!problem.isEmpty(), GetParam().reportsProblem) << problem.toStdString();
    EXPECT_EQ(item.isEnabled(), GetParam().enabledAfter);
    if (GetParam().enabledAfter) {
        // The installed file was asserted to have content, so a missing autostart file reads as
        // empty and fails here.
        EXPECT_EQ(readFile(item.autostartFile()), readFile(installed)) << "a copy of the installed entry";
    }
}

// Switching off what is already off is no problem. An entry with Hidden=true is overwritten: it
// starts as that one line and ends as the installed text. In the last case a folder stands at the
// path of the entry; removal fails and is reported, yet isEnabled() is false because a folder
// there does not count as an entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginItems,
    testing::Values(
        LoginCase{"turnedOn", [](const QString&) {}, true, true, false},
        LoginCase{"turnedOff", [](const QString& folder) { writeFile(folder + "/autostart/quib.desktop", "x"); },
                  false, false, false},
        LoginCase{"offWhenAlreadyOff", [](const QString&) {}, false, false, false},
        LoginCase{"hiddenEntryTurnedOn",
                  [](const QString& folder) { writeFile(folder + "/autostart/quib.desktop", "Hidden=true\n"); }, true,
                  true, false},
        // The autostart folder cannot be made: a file stands in its place.
        LoginCase{"folderCannotBeMade", [](const QString& folder) { writeFile(folder + "/autostart", "file"); }, true,
                  false, true},
        // The entry cannot be removed: a folder with content stands in its place.
        LoginCase{"entryCannotBeRemoved",
                  [](const QString& folder) { writeFile(folder + "/autostart/quib.desktop/inside", "x"); }, false,
                  false, true}),
    [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// An empty path for the installed entry means there is nothing to copy, so the item has to compose
// an entry from the executable path.
TEST(LoginItem, WithoutAnInstalledEntryStartsThisExecutable) {
    QTemporaryDir folder;
    LoginItem item(folder.filePath(QStringLiteral("autostart/quib.desktop")), QString(),
                   QStringLiteral("/opt/my apps/quib"));
    EXPECT_TRUE(item.setEnabled(true).isEmpty());
    // The path holds a space and must be quoted, or a launcher would read it as the program
    // /opt/my with the argument apps/quib. The line breaks around the text make sure that it is a
    // complete line.
    EXPECT_TRUE(readFile(item.autostartFile()).contains("\nExec=\"/opt/my apps/quib\"\n"))
        << readFile(item.autostartFile()).toStdString();
}

struct RelativeCase {
    const char* name;
    // Counts back from the fixed present, so a larger number is further in the past.
    qint64 secondsAgo;
    QString text;
};

class LastCheckTexts : public testing::TestWithParam<RelativeCase> {};

TEST_P(LastCheckTexts, UseTheLanguagesNamedFormsAndWholeUnits) {
    // A fixed present keeps the texts independent of the day the test runs, and UTC keeps days at
    // 24 hours. 26 hours before this is 13:00 on the day before.
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 0), Qt::UTC);
    EXPECT_EQ(SettingsAbout::relativeText(now.addSecs(-GetParam().secondsAgo), now, QLocale(QStringLiteral("en_US"))),
              GetParam().text);
}

// Units are cut, not rounded up, and the largest one that fits is used: 320 seconds give 5
// minutes, 7259 seconds give 2 hours, and 8 days give one week. A count of one day or one week
// takes the language's own word, such as yesterday, instead of a number.
INSTANTIATE_TEST_SUITE_P(Cases, LastCheckTexts,
                         testing::Values(RelativeCase{"justNow", 0, QStringLiteral("now")},
                                         RelativeCase{"fiveMinutes", 5 * 60 + 20, QStringLiteral("5 minutes ago")},
                                         RelativeCase{"twoHours", 2 * 3600 + 59, QStringLiteral("2 hours ago")},
                                         RelativeCase{"yesterday", 26 * 3600, QStringLiteral("yesterday")},
                                         RelativeCase{"threeDays", 3 * 86400, QStringLiteral("3 days ago")},
                                         RelativeCase{"lastWeek", 8 * 86400, QStringLiteral("last week")}),
                         [](const testing::TestParamInfo<RelativeCase>& info) { return std::string(info.param.name); });

// The speech models in a temporary folder: a locale is offered when its folder holds the
// acoustic model and a dictionary.
TEST(VoiceLanguages, AreTheInstalledModelsSortedByName) {
    QTemporaryDir models;
    // The locale's name appears twice in the path: the outer folder holds the dictionary and an
    // inner folder of the same name holds the acoustic model.
    ASSERT_TRUE(writeFile(models.filePath("en-us/en-us/mdef"), "m"));
    ASSERT_TRUE(writeFile(models.filePath("en-us/cmudict-en-us.dict"), "d"));
    ASSERT_TRUE(writeFile(models.filePath("de-de/de-de/mdef"), "m"));
    ASSERT_TRUE(writeFile(models.filePath("de-de/voxforge-de.dict"), "d"));
    // Has the acoustic model but no dictionary, so French must not be offered.
    ASSERT_TRUE(writeFile(models.filePath("fr-fr/fr-fr/mdef"), "no dictionary"));
    ASSERT_TRUE(writeFile(models.filePath("notes/notes/mdef"), "no locale"));
    // With this file the notes folder is complete as a model, which leaves its name as the one
    // reason to reject it.
    ASSERT_TRUE(writeFile(models.filePath("notes/a.dict"), "d"));
    PocketsphinxPaths paths;
    paths.modelFolder = models.path();
    SpeechRecognizerPocketsphinx recognizer(std::make_unique<FakeTaskRunner>(), paths);

    // The folders are named in lower case, while the locales come back with the region in
    // capitals.
    EXPECT_EQ(recognizer.supportedLocales(), QStringList({"de-DE", "en-US"}));
    // There is no British model, so another region of the same language stands in. The underscore
    // form is accepted as well as the hyphen.
    EXPECT_EQ(recognizer.supportedLocale(QStringLiteral("en_GB")), QStringLiteral("en-US"));
    EXPECT_EQ(recognizer.supportedLocale(QStringLiteral("de-DE")), QStringLiteral("de-DE"));
    // An empty string is the answer for a language without a usable model.
    EXPECT_EQ(recognizer.supportedLocale(QStringLiteral("fr-FR")), QString());

    // The order is by displayed name, not by identifier: en-US comes before de-DE, which is titled
    // German (Germany).
    const QVariantList sorted = VoiceLanguages::sorted({"en-US", "de-DE", "xx-YY"});
    QStringList order;
    for (const QVariant& locale : sorted) {
        order << locale.toMap().value(QStringLiteral("identifier")).toString();
    }
    // A locale without a name comes first, shown by its identifier.
    EXPECT_EQ(order, QStringList({"xx-YY", "en-US", "de-DE"}));
    EXPECT_EQ(sorted[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("xx-YY"));
    EXPECT_EQ(sorted[2].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("German (Germany)"));
}

// Clearing the website data before any page ran takes both folders at once; with a profile
// running, the storage but the cookies (deleted through the profile) goes at the next start.
TEST(WebsiteData, WithoutAPageRunningGoesAtOnce) {
    QTemporaryDir folder;
    const QString storage = folder.filePath(QStringLiteral("data/Web"));
    const QString cache = folder.filePath(QStringLiteral("cache/Web"));
    ASSERT_TRUE(writeFile(storage + "/Cookies", "c"));
    ASSERT_TRUE(writeFile(storage + "/Local Storage/leveldb/000003.log", "s"));
    ASSERT_TRUE(writeFile(cache + "/Cache/data_0", "h"));
    WebConfiguration web(storage, cache);
    // Only printed when the call fails, to show the reason in the test log.
    QString error;
    EXPECT_TRUE(web.clearWebsiteData(&error)) << error.toStdString();
    // The folder itself is gone with all its content, the cookies included, since no profile is
    // running that would delete them.
    EXPECT_FALSE(QFileInfo::exists(storage));
    EXPECT_FALSE(QFileInfo::exists(cache));
}

TEST(WebsiteData, MarkedStorageGoesAtTheNextStartButTheCookies) {
    QTemporaryDir folder;
    const QString storage = folder.filePath(QStringLiteral("Web"));
    ASSERT_TRUE(writeFile(storage + "/Cookies", "new sign-in"));
    // Cookies may lie in the Network subfolder as well, so that folder has to survive along with
    // the file at the top.
    ASSERT_TRUE(writeFile(storage + "/Network/Cookies", "new sign-in"));
    ASSERT_TRUE(writeFile(storage + "/Local Storage/leveldb/000003.log", "s"));
    ASSERT_TRUE(writeFile(storage + "/IndexedDB/https_example.org_0.indexeddb.leveldb/LOG", "s"));
    ASSERT_TRUE(writeFile(storage + "/Visited Links", "v"));
    // The marker stands beside the storage folder, not in it, so emptying the storage does not
    // touch it.
    ASSERT_TRUE(writeFile(storage + ".remove", "site storage"));
    // Construction alone does the removal; no method is called before the checks.
    WebConfiguration web(storage, folder.filePath(QStringLiteral("cache")));
    EXPECT_EQ(QDir(storage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"Cookies", "Network"}));
    // The marker must go once it is obeyed, or the next start would delete the site storage
    // gathered since.
    EXPECT_FALSE(QFileInfo::exists(storage + ".remove"));
}

}  // namespace
}  // namespace mosk
