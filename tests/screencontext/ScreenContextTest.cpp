/*
 * Drives a capture from the request through the grabbed frame, the area selection and text
 * recognition to its delivery. Grabs and recognitions finish only when a test calls finishNext(),
 * which lets it look at the state between two steps; the page's answer can be held back in the
 * same way. Where a result went is read from the clipboard, the fake note, the overlay's flash and
 * the separate share toast. A capture counts as running until its last step has ended, and a
 * failed frame or a cancelled selection must end it too.
 */
#include "AppOnFakes.h"
#include "AreaSelection.h"
#include "FakeScreenContextTargets.h"
#include "ScreenContext.h"
#include "ShareToast.h"
#include "fake/FakeScreenGrabber.h"
#include "fake/FakeTextRecognizer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using Page = ScreenContextTargets::Page;

// Endings of the notices; the tests put "Screenshot" or "Text" in front, so both kinds of capture
// are held to the same wording.
const QString kCopied = QStringLiteral(" copied — paste with Ctrl+V");
const QString kAdded = QStringLiteral(" added — type your question");
const QString kClickBox = QStringLiteral(" copied — click the message box and press Ctrl+V");

// A desktop whose every pixel tells where it is: red = x, green = y (both modulo 256).
QImage positionedDesktop(QSize size) {
    // RGB32 keeps one 32-bit QRgb per pixel, which is what makes the cast of the scan line below
    // valid.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Red repeats every 256 pixels, but the second display starts at x = 800, which gives
            // 32 and not 0, so a crop taken from the wrong display still shows.
            line[x] = qRgb(x % 256, y % 256, 0);
        }
    }
    return image;
}

// The application on fakes, with a screen context of the test's own over fake targets.
class ScreenContextTest : public testing::Test, protected test::AppOnFakes {
protected:
    // Two displays side by side, 800 and 640 wide, make the desktop 1440 wide. The right one is
    // only 480 high, so its size also tells which display was grabbed.
    ScreenContextTest() {
        screens.setScreens({{QStringLiteral("Left"), QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)},
                            {QStringLiteral("Right"), QRectF(800, 0, 640, 480), QRectF(800, 0, 640, 480)}});
        screenGrabber.setDesktop(positionedDesktop(QSize(1440, 600)));
    }

    // The notice inside the overlay, as opposed to `toast`, which is used while the overlay is
    // hidden.
    std::optional<OverlayToast> flashed() const { return controller.toast(); }

    // Runs the area road up to the open selection and drags from `from` to `to` (desktop
    // pixels) in the window of the display that holds `from`.
    void dragArea(QPoint from, QPoint to) {
        // The selection opens only once the frame has arrived. A failed ASSERT leaves just this
        // helper, and the calling test goes on.
        ASSERT_TRUE(grabber.finishNext());
        ASSERT_TRUE(context.areaSelection().isActive());
        for (const auto& window : context.areaSelection().windows()) {
            // Window geometry is in desktop pixels while QTest wants positions inside the window,
            // hence the subtraction: in a window at (800, 0), the desktop point (900, 30) becomes
            // (100, 30). Move and release go to the window that took the press, even if `to` lies
            // outside it.
            if (window->geometry().contains(from)) {
                QTest::mousePress(window.get(), Qt::LeftButton, {}, from - window->position());
                QTest::mouseMove(window.get(), to - window->position());
                QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to - window->position());
                return;
            }
        }
        FAIL() << "no selection window at the drag's start";
    }

    void pressEscape() {
        ASSERT_FALSE(context.areaSelection().windows().empty());
        QTest::keyClick(context.areaSelection().windows().front().get(), Qt::Key_Escape);
    }

    FakeScreenGrabber& grabber = screenGrabber;
    FakeTextRecognizer& recognizer = textRecognizer;
    ShareToast& toast = services.shareToast();
    // Must stand before `context`, which is given a reference to it while being built.
    test::FakeScreenContextTargets targets;
    ScreenContext context{
        {grabber, recognizer, controller, screens, windowSystem, protection, targets, toast, clipboard, QString()}};
};

// `scriptResult` is what the page answers when asked to focus its message box, and `pasteHandled`
// is what paste() returns. `pastes` tells whether a paste is attempted at all, whatever came of
// it.
struct ScreenshotCase {
    const char* name;
    Page page;
    QVariant scriptResult;
    bool pasteHandled;
    const char* symbol;
    QString text;
    bool pastes;
};

class ScreenshotRoutes : public ScreenContextTest, public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(ScreenshotRoutes, TheScreenshotReachesTheClipboardAndTheNoticeSaysWhereItWent) {
    const ScreenshotCase& c = GetParam();
    targets.page = c.page;
    targets.scriptResult = c.scriptResult;
    targets.pasteHandled = c.pasteHandled;
    context.capture(ScreenContext::Mode::Screen);
    EXPECT_TRUE(context.isCapturing());
    // The fake page answers at once here, so this one call runs the capture to its end and the
    // results can be read right after it.
    ASSERT_TRUE(grabber.finishNext());

    EXPECT_EQ(grabber.lastArea(), QRect(0, 0, 800, 600));  // no overlay: the first display
    EXPECT_EQ(clipboard.image().size(), QSize(800, 600));
    ASSERT_TRUE(flashed().has_value());
    EXPECT_EQ(flashed()->symbol, QString::fromLatin1(c.symbol));
    EXPECT_EQ(flashed()->text, QStringLiteral("Screenshot") + c.text);
    EXPECT_EQ(targets.pastes, c.pastes ? 1 : 0);
    // A loaded page makes the overlay key even when no box was found; with no page or a blank one
    // it must not take the keyboard.
    EXPECT_EQ(controller.isKey(), c.page == Page::Loaded);
    EXPECT_FALSE(context.isCapturing());
}

// Only the boolean true counts as a focused box: an invalid QVariant and the text "true" both lead
// to the click-the-box notice without a paste. The blank page is given true to show that the
// answer makes no difference there. An unhandled paste falls back to the plain "copied" notice, as
// the image is on the clipboard anyway.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotRoutes,
    testing::Values(
        ScreenshotCase{"noWebTab", Page::None, QVariant(), true, "doc.on.clipboard", kCopied, false},
        ScreenshotCase{"blankWebTab", Page::Blank, QVariant(true), true, "doc.on.clipboard", kCopied, false},
        ScreenshotCase{"boxFocusedPasted", Page::Loaded, QVariant(true), true, "photo.badge.checkmark", kAdded, true},
        ScreenshotCase{"boxFocusedPasteUnhandled", Page::Loaded, QVariant(true), false, "doc.on.clipboard", kCopied,
                       true},
        ScreenshotCase{"noBox", Page::Loaded, QVariant(false), true, "doc.on.clipboard", kClickBox, false},
        ScreenshotCase{"scriptFailed", Page::Loaded, QVariant(), true, "doc.on.clipboard", kClickBox, false},
        ScreenshotCase{"scriptGaveText", Page::Loaded, QVariant(QStringLiteral("true")), true, "doc.on.clipboard",
                       kClickBox, false}),
    [](const testing::TestParamInfo<ScreenshotCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenContextTest, CapturingLastsUntilThePageAnswersAndASecondRequestMeanwhileIsDropped) {
    targets.page = Page::Loaded;
    // Keeps the capture open after its frame has arrived, at the point where only the page's
    // answer is missing.
    targets.holdScript = true;
    context.capture(ScreenContext::Mode::Screen);
    ASSERT_TRUE(grabber.finishNext());
    EXPECT_TRUE(context.isCapturing());
    context.captureText();
    context.capture(ScreenContext::Mode::Area);
    // Still the first request: neither the text capture nor the area capture reached the grabber,
    // and neither was queued for later.
    EXPECT_EQ(grabber.requestCount(), 1);
    targets.answerScript(QVariant(true));
    EXPECT_FALSE(context.isCapturing());
}

TEST_F(ScreenContextTest, AFailedFrameShowsNothingAndEndsCapturing) {
    grabber.failNextGrab();
    context.capture(ScreenContext::Mode::Screen);
    // A failed grab is still a finished request, so this returns true and the failure travels
    // through the normal callback.
    ASSERT_TRUE(grabber.finishNext());
    EXPECT_FALSE(flashed().has_value());
    EXPECT_TRUE(clipboard.image().isNull());
    EXPECT_FALSE(context.isCapturing());
}

TEST_F(ScreenContextTest, TheWholeScreenIsTheOverlaysDisplayWithoutTheOverlay) {
    controller.show();
    // Lies wholly within the right display, which spans x from 800 to 1439, so that display is
    // expected and not the first one.
    controller.panel()->setGeometry(900, 100, 300, 300);
    context.capture(ScreenContext::Mode::Screen);
    EXPECT_EQ(grabber.lastArea(), QRect(800, 0, 640, 480));
    EXPECT_TRUE(grabber.lastLeftOut().contains(static_cast<WindowId>(controller.panel()->winId())));
    ASSERT_TRUE(grabber.finishNext());

    // With protection off the overlay is captured like any other window.
    protection.setEnabled(false);
    // Accepted only because the capture above has ended; a running one would drop it. The list of
    // left-out windows is known at the request, so this frame need not be finished.
    context.capture(ScreenContext::Mode::Screen);
    EXPECT_FALSE(grabber.lastLeftOut().contains(static_cast<WindowId>(controller.panel()->winId())));
}

TEST_F(ScreenContextTest, ADraggedAreaIsCroppedFromTheFrozenFrameOfItsDisplay) {
    context.capture(ScreenContext::Mode::Area);
    // The frame is taken before the user picks anything and spans both displays, so the later crop
    // shows the screen as it was at the request.
    EXPECT_EQ(grabber.lastArea(), QRect(0, 0, 1440, 600));
    dragArea(QPoint(900, 30), QPoint(850, 10));  // dragged up and to the left
    const QImage image = clipboard.image();
    // From x 850 to 900 and y 10 to 30 gives 50 by 20, with the right and bottom edges left out:
    // the last pixel is (899, 29). The corner values prove that the drag was normalised and that
    // the display's offset of 800 was taken into account, as red is 850 % 256 = 82 and 899 % 256 =
    // 131.
    ASSERT_EQ(image.size(), QSize(50, 20));
    EXPECT_EQ(image.pixel(0, 0), qRgb(850 % 256, 10, 0));
    EXPECT_EQ(image.pixel(49, 19), qRgb(899 % 256, 29, 0));
    EXPECT_FALSE(context.areaSelection().isActive());
    EXPECT_FALSE(context.isCapturing());
}

TEST_F(ScreenContextTest, EscapeInTheSelectionGivesNothingAndEndsCapturing) {
    context.captureText();
    ASSERT_TRUE(grabber.finishNext());
    pressEscape();
    EXPECT_FALSE(context.areaSelection().isActive());
    EXPECT_FALSE(context.isCapturing());
    // The recognizer was never asked, so no late answer can deliver text after the cancel.
    EXPECT_EQ(recognizer.pendingCount(), 0);
    EXPECT_FALSE(flashed().has_value());
    EXPECT_FALSE(toast.isShown());
}

TEST_F(ScreenContextTest, RecognisedPiecesAreJoinedIntoLinesBeforeDelivery) {
    context.captureText();
    dragArea(QPoint(10, 10), QPoint(210, 110));
    EXPECT_EQ(recognizer.lastImage().size(), QSize(200, 100));
    // The selection is closed, but the capture lasts until the recognizer has answered.
    EXPECT_TRUE(context.isCapturing());
    // Given out of reading order, with rectangles as fractions of the image and y growing
    // downwards. The tops 0.1 and 0.11 are close enough to form one line, ordered by their left
    // edges 0.1 and 0.5; the piece at 0.6 starts the next line.
    recognizer.setLines({{QStringLiteral("second"), QRectF(0.1, 0.6, 0.5, 0.2)},
                         {QStringLiteral("world"), QRectF(0.5, 0.11, 0.4, 0.2)},
                         {QStringLiteral("hello"), QRectF(0.1, 0.1, 0.3, 0.2)}});
    ASSERT_TRUE(recognizer.finishNext());
    EXPECT_EQ(clipboard.text(), QStringLiteral("hello world\nsecond"));
    EXPECT_FALSE(context.isCapturing());
}

struct NoTextCase {
    const char* name;
    bool overlayVisible;
};

class NoText : public ScreenContextTest, public testing::WithParamInterface<NoTextCase> {};

TEST_P(NoText, AnAreaWithoutTextSaysSoWhereTheUserLooks) {
    if (GetParam().overlayVisible) {
        controller.show();
    }
    context.captureText();
    dragArea(QPoint(10, 10), QPoint(110, 60));
    // A piece was recognised, but it holds only spaces, which has to count as no text and not
    // reach the clipboard.
    recognizer.setLines({{QStringLiteral("   "), QRectF(0.1, 0.1, 0.3, 0.2)}});
    ASSERT_TRUE(recognizer.finishNext());
    if (GetParam().overlayVisible) {
        ASSERT_TRUE(flashed().has_value());
        EXPECT_EQ(flashed()->symbol, QStringLiteral("text.viewfinder"));
        EXPECT_EQ(flashed()->text, QStringLiteral("No text found in that area"));
        EXPECT_FALSE(toast.isShown());
    } else {
        EXPECT_TRUE(toast.isShown());
        EXPECT_EQ(toast.symbol(), QStringLiteral("text.viewfinder"));
        EXPECT_EQ(toast.title(), QStringLiteral("No text found"));
        EXPECT_EQ(toast.detail(), QStringLiteral("Try a larger area"));
    }
    EXPECT_TRUE(clipboard.text().isEmpty());
    EXPECT_FALSE(context.isCapturing());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoText,
                         testing::Values(NoTextCase{"overlayVisible", true}, NoTextCase{"overlayHidden", false}),
                         [](const testing::TestParamInfo<NoTextCase>& info) { return std::string(info.param.name); });

const Uuid kNote = *Uuid::parse("6A1B8E2C-1111-4222-8333-944455566677");
// A well-formed id that is never put into the fake's notes, for a tab whose note has been deleted.
const Uuid kGone = *Uuid::parse("6A1B8E2C-1111-4222-8333-000000000000");

// One delivery of recognised text. When the overlay is hidden, `notice` holds the toast's title
// and detail joined by a slash, so a single field serves both kinds of notice.
struct TextCase {
    const char* name;
    bool overlayVisible;
    std::optional<Uuid> visibleNote;
    QString noteBefore;
    Page page;
    QString noteAfter;   // the note's text afterwards
    QString clipboard;   // empty: untouched
    const char* symbol;  // the flash, or the toast when the overlay is hidden
    QString notice;
};

class TextRoutes : public ScreenContextTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextRoutes, RecognisedTextGoesToTheNoteThePageOrTheClipboard) {
    const TextCase& c = GetParam();
    if (c.overlayVisible) {
        controller.show();
    }
    // Present in every case, also when another note or none is visible, so text landing in the
    // wrong note would be noticed.
    targets.notes[kNote] = c.noteBefore;
    targets.visibleNote = c.visibleNote;
    targets.page = c.page;
    // The page always offers a focused box, so what separates the cases is the visible note, the
    // page and whether the overlay is shown.
    targets.scriptResult = QVariant(true);
    // Enters at the last step, with no grab or recognition before it.
    context.deliverText(QStringLiteral("Recognised line"));

    EXPECT_EQ(targets.notes[kNote], c.noteAfter);
    EXPECT_EQ(clipboard.text(), c.clipboard);
    if (c.overlayVisible) {
        ASSERT_TRUE(flashed().has_value());
        EXPECT_EQ(flashed()->symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(flashed()->text, c.notice);
        EXPECT_FALSE(toast.isShown());
    } else {
        EXPECT_TRUE(toast.isShown());
        EXPECT_EQ(toast.symbol(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(toast.title() + QLatin1Char('/') + toast.detail(), c.notice);
    }
}

// A visible note comes first, then a loaded page, then the clipboard. "  Agenda\n\n  \n" is
// trimmed to "Agenda" before one blank line and the new text are added; a note of only white space
// trims to nothing, so the text stands alone. Text pasted into the page stays on the clipboard as
// well. With the overlay hidden, the note tab is passed over and left unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRoutes,
    testing::Values(TextCase{"appendedAfterOneBlankLine", true, kNote, QStringLiteral("  Agenda\n\n  \n"), Page::None,
                             QStringLiteral("Agenda\n\nRecognised line"), QString(), "text.viewfinder",
                             QStringLiteral("Text added to your note")},
                    TextCase{"blankNoteReplaced", true, kNote, QStringLiteral(" \n\t"), Page::None,
                             QStringLiteral("Recognised line"), QString(), "text.viewfinder",
                             QStringLiteral("Text added to your note")},
                    TextCase{"deletedNoteGivesTheClipboard", true, kGone, QStringLiteral("Agenda"), Page::None,
                             QStringLiteral("Agenda"), QStringLiteral("Recognised line"), "doc.on.clipboard",
                             QStringLiteral("Text copied — paste with Ctrl+V")},
                    TextCase{"noTabCopied", true, std::nullopt, QStringLiteral("Agenda"), Page::None,
                             QStringLiteral("Agenda"), QStringLiteral("Recognised line"), "doc.on.clipboard",
                             QStringLiteral("Text") + kCopied},
                    TextCase{"pastedIntoThePage", true, std::nullopt, QStringLiteral("Agenda"), Page::Loaded,
                             QStringLiteral("Agenda"), QStringLiteral("Recognised line"), "text.viewfinder",
                             QStringLiteral("Text") + kAdded},
                    TextCase{"hiddenOverlayWithANoteTab", false, kNote, QStringLiteral("Agenda"), Page::None,
                             QStringLiteral("Agenda"), QStringLiteral("Recognised line"), "doc.on.clipboard",
                             QStringLiteral("Text copied/Paste it with Ctrl+V")}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
