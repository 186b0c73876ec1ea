#include "X11TestEnvironment.h"

#include "x11/ScreensX11.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

// The desktop's animation setting is read by a process of its own that nothing waits for:
// until it answers, animations stay on; its answer applies from then on. The stand-in for the
// gsettings tool answers "false" (animations off) only once the test lets it.
TEST(MotionSetting, IsReadInTheBackgroundAndAppliesOnceTheDesktopAnswers) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString answer = folder.filePath(QStringLiteral("answer"));
    QFile tool(folder.filePath(QStringLiteral("gsettings")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\n"
                              "[ \"$*\" = \"get org.gnome.desktop.interface enable-animations\" ] || exit 1\n"
                              "while [ ! -e '%1' ]; do sleep 0.02; done\n"
                              "cat '%1'\n")
                   .arg(answer)
                   .toUtf8());
    tool.close();
    ASSERT_TRUE(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);

    auto screens = ScreensX11::create();
    ASSERT_NE(screens, nullptr);
    screens->readMotionSetting();
    EXPECT_FALSE(screens->reduceMotion()) << "animations stay on while the desktop has not answered";
    EXPECT_FALSE(screens->reduceMotion());

    QFile written(answer + QStringLiteral(".part"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("false\n");
    written.close();
    ASSERT_TRUE(written.rename(answer));
    EXPECT_TRUE(MOSK_WAIT_FOR(screens->reduceMotion())) << "the desktop's answer was not applied";
    qputenv("PATH", path);
}

}  // namespace
}  // namespace mosk
