#include "files/DefaultsStoreJson.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mosk {
namespace {

class DefaultsStoreJsonTest : public testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Mosk/defaults.json")); }
    void write(const QByteArray& bytes) {
        QDir().mkpath(folder.filePath(QStringLiteral("Mosk")));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(folder.filePath(QStringLiteral("Mosk"))).entryList(QDir::Files); }

    QTemporaryDir folder;
};

TEST_F(DefaultsStoreJsonTest, KeepsNumbersBooleansAndTextTheirTypesAcrossARestart) {
    {
        DefaultsStoreJson store(path());
        store.setValue("opacity", 0.85);
        store.setValue("showOverlayAtLaunch", false);
        store.setValue("appearance", "dark");
        store.setValue("keyCode", 42);
        store.setValue("gone", 1);
        store.remove("gone");
    }
    const QJsonObject stored = QJsonDocument::fromJson(read()).object();
    EXPECT_TRUE(stored.value("opacity").isDouble());
    EXPECT_TRUE(stored.value("showOverlayAtLaunch").isBool());
    EXPECT_FALSE(stored.contains("gone"));
    EXPECT_TRUE(read().contains("\"keyCode\": 42")) << read().toStdString();

    DefaultsStoreJson reloaded(path());
    EXPECT_EQ(reloaded.value("opacity"), QJsonValue(0.85));
    EXPECT_EQ(reloaded.value("showOverlayAtLaunch"), QJsonValue(false));
    EXPECT_EQ(reloaded.value("appearance"), QJsonValue("dark"));
    EXPECT_TRUE(reloaded.recoveredFileName().isEmpty());
}

// A write that fails (here the folder cannot be made: a file stands in its place) stays
// pending, so the next flush, at the latest the one at quit, still stores the change.
TEST_F(DefaultsStoreJsonTest, AFailedWriteIsRetriedByTheNextFlush) {
    QFile blocker(folder.filePath(QStringLiteral("Mosk")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DefaultsStoreJson store(path());
    store.setValue("opacity", 0.5);
    store.flush();
    EXPECT_TRUE(store.lastWriteFailed());

    ASSERT_TRUE(blocker.remove());
    store.flush();
    EXPECT_FALSE(store.lastWriteFailed());
    EXPECT_EQ(QJsonDocument::fromJson(read()).object().value("opacity"), QJsonValue(0.5)) << read().toStdString();
}

TEST_F(DefaultsStoreJsonTest, WritesReplaceTheFileWholeWithNoTemporaryLeftBehind) {
    DefaultsStoreJson store(path());
    store.setValue("opacity", 0.5);
    store.flush();
    EXPECT_EQ(files(), QStringList{QStringLiteral("defaults.json")});
    EXPECT_FALSE(store.lastWriteFailed());
}

TEST_F(DefaultsStoreJsonTest, AMissingFileIsAnEmptyStoreAndIsNotCreatedByReading) {
    DefaultsStoreJson store(path());
    EXPECT_FALSE(store.contains("opacity"));
    store.flush();
    EXPECT_FALSE(QFile::exists(path()));
}

struct BrokenCase {
    const char* name;
    QByteArray bytes;
};
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenFile : public DefaultsStoreJsonTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, IsKeptAsideUnderADatedNameAndTheStoreStartsEmpty) {
    write(GetParam().bytes);
    DefaultsStoreJson store(path());
    EXPECT_FALSE(store.contains("opacity"));
    const QString kept = store.recoveredFileName();
    ASSERT_TRUE(kept.startsWith(QStringLiteral("defaults-")) && kept.endsWith(QStringLiteral(".json")))
        << kept.toStdString();

    QFile aside(folder.filePath(QStringLiteral("Mosk/") + kept));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), GetParam().bytes);

    store.setValue("opacity", 0.6);
    store.flush();
    EXPECT_EQ(QJsonDocument::fromJson(read()).object().value("opacity"), QJsonValue(0.6));
    EXPECT_EQ(files().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile,
                         testing::Values(BrokenCase{"truncated", R"({"opacity": 0.8, "appea)"},
                                         BrokenCase{"handEdited", "opacity = 0.8\n"},
                                         BrokenCase{"notAnObject", "[0.8]"},
                                         BrokenCase{"binary", QByteArray("\x00\xff\x10", 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultsStoreJsonTest, AFileThatCannotBeOpenedIsKeptAsideNotOverwritten) {
    // A folder in the file's place cannot be opened as a file, even by root.
    ASSERT_TRUE(QDir().mkpath(path()));
    ASSERT_TRUE(QFile(path() + QStringLiteral("/keep")).open(QIODevice::WriteOnly));
    DefaultsStoreJson store(path());
    const QString kept = store.recoveredFileName();
    ASSERT_TRUE(kept.startsWith(QStringLiteral("defaults-"))) << kept.toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Mosk/") + kept + QStringLiteral("/keep"))));

    store.setValue("opacity", 0.6);
    store.flush();
    EXPECT_FALSE(store.lastWriteFailed());
    EXPECT_EQ(QJsonDocument::fromJson(read()).object().value("opacity"), QJsonValue(0.6));
}

TEST_F(DefaultsStoreJsonTest, TwoBrokenFilesInOneSecondGetTwoNames) {
    write("{");
    DefaultsStoreJson first(path());
    write("}");
    DefaultsStoreJson second(path());
    EXPECT_NE(first.recoveredFileName(), second.recoveredFileName());
}

}  // namespace
}  // namespace mosk
