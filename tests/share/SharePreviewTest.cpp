// The live preview and its card's viewer count on the composition root on fakes: frames only
// while someone looks, of one start at a time, from the "Quib" window while it runs; the
// states, the display picker and the proportions.
#include "AppOnFakes.h"
#include "SafeShare.h"
#include "SharePreview.h"
#include "SharePreviewItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

// Drives the share preview through fake screens and a fake compositor, then reads back its state,
// its frame and the stream it asked for. Viewers come from card items or from addViewer(), and a
// stream runs while at least one is counted. A new selection, a change of screens or the engine
// stopping replaces that stream by one with a new serial. Frames and failures come back as signals
// with a serial, so a test can send a late one by keeping the old number. The screens made here
// are selected by "OUT-" plus their name, not by the name itself.
ScreenArea display(const char* name, QRect frame) {
    return {QString::fromLatin1(name), QRectF(frame), QRectF(frame), QStringLiteral("OUT-") + QString::fromLatin1(name)};
}

// AppOnFakes comes first among the bases because the two references below are taken from its
// services. They are bound before the constructor's body sets the screens, so the preview has to
// follow screens that change after it was obtained.
struct Preview : test::AppOnFakes, testing::Test {
    Preview() {
        // The displays stand side by side: One covers x from 0 to 1599 and Two starts at 1600. The
        // pointer at x 2000 is therefore on Two, the display the preview takes until another is
        // selected.
        screens.setScreens({display("One", {0, 0, 1600, 1000}), display("Two", {1600, 0, 1280, 1024})});
        // The overlay stands on the second display.
        screens.setPointerPosition(QPointF(2000, 500));
    }
    // The fake holds the running stream's request here, with its display, size and interval, and
    // nothing once it is stopped. This is checked apart from the state the preview reports of
    // itself.
    bool previewing() const { return shareCompositor.preview.has_value(); }

    SharePreview& preview = services.sharePreview();
    SafeShare& engine = services.safeShare();
};

struct ViewerCase {
    // Becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    // Card present (1) or gone (0), overlay visible (1) or hidden (0), per step.
    std::vector<std::pair<bool, bool>> steps;
    // The expected count after each step. It needs one entry per step, as the test reads it with
    // the step's index.
    std::vector<int> viewers;
};

class ViewerEdges : public Preview, public testing::WithParamInterface<ViewerCase> {};

TEST_P(ViewerEdges, CountOnlyACardPresentInAVisibleOverlay) {
    std::unique_ptr<SharePreviewItem> card;
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const auto [present, visible] = GetParam().steps[i];
        // The card lives on from step to step. In "repeatedVisibleCountsOnce" the same card is
        // told three times that it is watched, and the count has to stay at 1.
        if (present && !card) {
            card = std::make_unique<SharePreviewItem>();
            card->setPreview(&preview);
        } else if (!present) {
            // Destroying a card must give back the viewer it counted and nothing more: a visible
            // card takes the count from 1 to 0, a hidden one leaves it at 0. With no card left
            // this does nothing.
            card.reset();
        }
        if (card) {
            card->setWatching(visible);
        }
        EXPECT_EQ(preview.viewers(), GetParam().viewers[i]) << "step " << i;
        EXPECT_EQ(previewing(), GetParam().viewers[i] > 0) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerEdges,
    testing::Values(ViewerCase{"shownHiddenShown", {{true, true}, {true, false}, {true, true}}, {1, 0, 1}},
                    ViewerCase{"repeatedVisibleCountsOnce", {{true, true}, {true, true}, {true, true}}, {1, 1, 1}},
                    ViewerCase{"cardGoesWhileVisible", {{true, true}, {false, true}, {false, true}}, {1, 0, 0}},
                    ViewerCase{"cardGoesWhileHidden", {{true, false}, {false, false}, {true, true}}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Preview, TwoCardsShareOneStreamThatStopsWhenBothAreGone) {
    auto first = std::make_unique<SharePreviewItem>();
    auto second = std::make_unique<SharePreviewItem>();
    first->setPreview(&preview);
    second->setPreview(&preview);
    first->setWatching(true);
    second->setWatching(true);
    // The second viewer joins the running stream instead of starting another.
    EXPECT_EQ(shareCompositor.previewStartCount, 1);
    first.reset();
    EXPECT_TRUE(previewing());
    second.reset();
    EXPECT_FALSE(previewing());
    EXPECT_EQ(preview.state(), SharePreview::State::Idle);
    // Removing more viewers than there are never goes below none.
    preview.removeViewer();
    EXPECT_EQ(preview.viewers(), 0);
}

TEST_F(Preview, StartsOnTheOverlaysDisplayAt960WideAndRunsFromTheFirstFrame) {
    preview.addViewer();
    ASSERT_TRUE(previewing());
    EXPECT_EQ(preview.selectedDisplay(), QStringLiteral("OUT-Two"));
    EXPECT_EQ(shareCompositor.preview->display, QRect(1600, 0, 1280, 1024));
    // The width is brought to 960 and the height follows the display: 960 * 1024 / 1280 = 768.
    EXPECT_EQ(shareCompositor.preview->size, QSize(960, 768));
    EXPECT_EQ(shareCompositor.preview->interval, std::chrono::milliseconds(125));
    EXPECT_DOUBLE_EQ(preview.aspectRatio(), 1.25);
    EXPECT_EQ(preview.state(), SharePreview::State::Starting);
    EXPECT_TRUE(preview.frame().isNull());
    ASSERT_TRUE(shareCompositor.sendPreviewFrame(Qt::red));
    EXPECT_EQ(preview.state(), SharePreview::State::Running);
    EXPECT_EQ(preview.frame().pixelColor(0, 0), QColor(Qt::red));
    // Stops the test here on a wrong size, as the next line indexes the list.
    ASSERT_EQ(preview.displays().size(), 2);
    EXPECT_EQ(preview.displays()[0], (SharePreview::Display{QStringLiteral("OUT-One"), QStringLiteral("One")}));
    // The last viewer leaves: idle, and the old frame is gone.
    preview.removeViewer();
    EXPECT_EQ(preview.state(), SharePreview::State::Idle);
    EXPECT_TRUE(preview.frame().isNull());
}

TEST_F(Preview, OverlappingRestartsKeepOneStreamAndDropTheEarlierStartsFrames) {
    preview.addViewer();
    // Kept to send a frame under this serial after the selection has replaced the start it belongs
    // to.
    const quint64 first = shareCompositor.previewSerial;
    preview.select(QStringLiteral("OUT-One"));
    EXPECT_EQ(shareCompositor.previewStopCount, 1);
    EXPECT_NE(shareCompositor.previewSerial, first);
    EXPECT_EQ(shareCompositor.preview->display, QRect(0, 0, 1600, 1000));
    // A frame of the first start arriving late.
    emit shareCompositor.previewFrame(first, QImage(960, 768, QImage::Format_RGB32));
    EXPECT_EQ(preview.state(), SharePreview::State::Starting);
    EXPECT_TRUE(preview.frame().isNull());
    shareCompositor.sendPreviewFrame();
    EXPECT_EQ(preview.state(), SharePreview::State::Running);
}

TEST_F(Preview, ThePickerStoresWithoutAViewerAndAnUnpluggedDisplayFallsBackToTheFirst) {
    QSignalSpy selected(&preview, &SharePreview::selectedDisplayChanged);
    preview.select(QStringLiteral("OUT-One"));
    // Selecting stores the choice and signals it without starting a stream; the same choice again
    // sends no second signal.
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(previewing());
    preview.select(QStringLiteral("OUT-One"));
    EXPECT_EQ(selected.count(), 1);
    // The stored choice wins over the pointer's display, which is still Two.
    preview.addViewer();
    EXPECT_EQ(shareCompositor.preview->display, QRect(0, 0, 1600, 1000));
    preview.select(QStringLiteral("OUT-Two"));
    // Two goes away while it is being streamed. The viewer stays counted, so the stream has to
    // move to One without a new call.
    screens.setScreens({display("One", {0, 0, 1600, 1000})});
    EXPECT_EQ(preview.selectedDisplay(), QStringLiteral("OUT-One"));
    EXPECT_EQ(shareCompositor.preview->display, QRect(0, 0, 1600, 1000));
}

TEST_F(Preview, ADisplayWithoutHeightHasItsWidthAsRatioAndNoDisplayIsSaid) {
    screens.setScreens({display("Flat", {0, 0, 800, 0})});
    preview.addViewer();
    // A height of 0 counts as 1 here, 800 / 1, so the ratio stays finite.
    EXPECT_DOUBLE_EQ(preview.aspectRatio(), 800.0);
    // The viewer is still counted, yet with no display left the stream ends and the state turns to
    // Failed.
    screens.setScreens({});
    EXPECT_EQ(preview.state(), SharePreview::State::Failed);
    EXPECT_EQ(preview.message(), QStringLiteral("No display to preview"));
    EXPECT_FALSE(previewing());
}

TEST_F(Preview, AFailureIsShownInWordsAndStopsTheFrames) {
    preview.addViewer();
    emit shareCompositor.previewFailed(shareCompositor.previewSerial, QStringLiteral("The X server went away."));
    EXPECT_EQ(preview.state(), SharePreview::State::Failed);
    EXPECT_EQ(preview.message(), QStringLiteral("The X server went away."));
    // The viewer has not left; the failure alone ends the stream.
    EXPECT_FALSE(previewing());
}

TEST_F(Preview, TheQuibWindowsComingAndGoingRestartTheFramesOnlyWithAViewer) {
    engine.start();
    ASSERT_TRUE(shareCompositor.finishStart());
    EXPECT_EQ(shareCompositor.previewStartCount, 0) << "nothing without a viewer";
    // The engine already runs, so this first start takes the window as its source and not the
    // display.
    preview.addViewer();
    EXPECT_TRUE(preview.showsQuibWindow());
    shareCompositor.sendPreviewFrame();
    const quint64 whileOn = shareCompositor.previewSerial;
    engine.stop();
    EXPECT_FALSE(preview.showsQuibWindow());
    // The viewer stays through the stop, so the preview starts again by itself, now from the
    // display and under another serial.
    EXPECT_NE(shareCompositor.previewSerial, whileOn);
    EXPECT_EQ(preview.state(), SharePreview::State::Starting);
    // A frame of the filtered copy arriving after the windows went is not shown as the display.
    emit shareCompositor.previewFrame(whileOn, QImage(960, 600, QImage::Format_RGB32));
    EXPECT_TRUE(preview.frame().isNull());
}

}  // namespace
}  // namespace mosk
