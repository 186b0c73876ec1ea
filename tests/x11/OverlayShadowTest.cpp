#include "QuibProcess.h"
#include "X11TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace mosk::test {
bool wantsCompositor() { return true; }
}  // namespace mosk::test

namespace mosk {
namespace {

// The quib executable under openbox with picom, which draws no shadows of its own: the panel
// draws its shadow in a margin of its window, over a white window below it.
class OverlayShadow : public testing::Test {
protected:
    // Where the stored frame puts the panel, over the white window.
    static constexpr QRect kPanel{600, 100, 440, 580};
    static constexpr int kMargin = 12;

    void SetUp() override {
        test::makeQuibFolders(folder);
        QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"overlayFrame": "{{600, 100}, {440, 580}}", "protectionEnabled": true})");
    }

    void TearDown() override {
        if (quib.state() != QProcess::NotRunning) {
            quib.kill();
            quib.waitForFinished();
        }
    }

    // The brightest channel of the screen's pixel at `point`, as the compositor shows it.
    int brightness(QPoint point) {
        auto* c = observer->get();
        auto reply =
            xcbReply(xcb_get_image_reply, c,
                     xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, observer->root(), static_cast<int16_t>(point.x()),
                                   static_cast<int16_t>(point.y()), 1, 1, 0xFFFFFFFFu));
        if (!reply || xcb_get_image_data_length(reply.get()) < 4) {
            return -1;
        }
        const uint8_t* pixel = xcb_get_image_data(reply.get());
        return std::max({pixel[0], pixel[1], pixel[2]});
    }

    QTemporaryDir folder;
    QProcess quib;
    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(OverlayShadow, DarkensTheWindowBelowAroundThePanelTakesNoClickThereAndMovesNoFrame) {
    ASSERT_TRUE(observer->isValid());
    test::OtherClientWindow white(400, 40, 900, 800, "White");
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, white.id())));
    test::prepareQuib(quib, folder, QUIB_EXECUTABLE);
    quib.start();
    ASSERT_TRUE(quib.waitForStarted());

    const QRect window = kPanel.marginsAdded({kMargin, kMargin, kMargin, kMargin});
    QRect shown;
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, (shown = test::shownWindowFrame(test::kOverlayName)) == window))
        << "window " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();

    // Beside the left edge, halfway down: the shadow close to the edge, the white window
    // untouched past the margin.
    const int middle = kPanel.y() + kPanel.height() / 2;
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, brightness({kPanel.x() - 2, middle}) >= 0 &&
                                            brightness({kPanel.x() - 2, middle}) < 235))
        << "next to the panel: " << brightness({kPanel.x() - 2, middle});
    EXPECT_LT(brightness({kPanel.x() + kPanel.width() + 1, middle}), 235) << "right of the panel";
    EXPECT_LT(brightness({kPanel.x() + 200, kPanel.y() + kPanel.height() + 1}), 235) << "under the panel";
    EXPECT_EQ(brightness({kPanel.x() - kMargin - 4, middle}), 255) << "past the margin";

    const auto click = [&](QPoint point) {
        test::g_session->run(
            {"xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
    };
    click({kPanel.x() - 3, middle});
    EXPECT_TRUE(MOSK_WAIT_FOR(white.buttonPresses() == 1)) << "the margin took the click";

    ::kill(static_cast<pid_t>(quib.processId()), SIGTERM);
    ASSERT_TRUE(quib.waitForFinished(test::scaledMs(20000)));
    QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("overlayFrame").toString(),
              QStringLiteral("{{600, 100}, {440, 580}}"));
}

}  // namespace
}  // namespace mosk
