// The prompter and present views offscreen, on the real teleprompter over fakes of its
// neighbours.
#include "FakePrompterSurfaces.h"
#include "NotesLibrary.h"
#include "Preferences.h"
#include "PrompterContainer.h"
#include "PrompterLayout.h"
#include "PrompterText.h"
#include "ScriptDocument.h"
#include "AppOnFakes.h"
#include "Teleprompter.h"
#include "fake/FakeClock.h"

#include "MoskCore/ScriptRenderer.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
using mosk::Teleprompter;
using Kind = mosk::VoiceFollowing::Kind;

// Waits for `condition` on the event loop, failing with `what` after `timeout` ms.
void waitFor(const std::function<bool()>& condition, const char* what, int timeout = 5000) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired()) {
            // A fatal failure returns from this helper only: the calling test is marked failed but
            // goes on after the wait, so its next checks may fail as well.
            FAIL() << "timed out waiting for " << what;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
}

// Builds numbered words, eight to a line, so word n starts a line when n is a multiple of 8. The
// tests pick such words because the reading line reports the first word of its line. What is left
// over goes into the last line: 20 words give lines of 8, 8 and 4, while 400 give 50 full lines
// and an empty last one.
QString wordsNote(int count) {
    QStringList lines;
    QStringList words;
    for (int i = 0; i < count; ++i) {
        words << QStringLiteral("word%1").arg(i);
        if (words.size() == 8) {
            lines << words.join(QLatin1Char(' '));
            words.clear();
        }
    }
    lines << words.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// Puts a real teleprompter and the real views in a window, with fake screens, clock and voice
// around them. Declaration order matters: the references and the teleprompter pointer are taken
// from the shell, which must be built before them. Members go in reverse order, so the views would
// go before the window and the engine, and the voice before the shell.
class PresentViewTest : public testing::Test {
protected:
    PresentViewTest() {
        // The static makes the choice of software rendering run once per process, on the first
        // fixture and before its window is shown. Later fixtures skip it.
        static const bool software = [] {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return true;
        }();
        Q_UNUSED(software);
        shell.screens.setReduceMotion(true);  // scrolls land at once
        ids.insert(QStringLiteral("A"), library.createNote(wordsNote(400)));
        ids.insert(QStringLiteral("B"), library.createNote(wordsNote(40)));
        shell.preferences.setPresentFontSize(30);
        shell.preferences.setNotesMode(mosk::Preferences::NotesMode::Present);
        teleprompter->setVoiceFollower(&voice);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        shell.services.qml().exposeTo(engine);
        window.resize(400, 500);
        window.show();
    }

    ~PresentViewTest() override {
        // The view goes first, while the teleprompter it is connected to and the voice still
        // exist. The follower is then cleared because the voice member is destroyed before the
        // shell, and the teleprompter would be left with a dangling pointer.
        root.reset();
        teleprompter->setVoiceFollower(nullptr);
    }

    // A present view of the note named `name` filling the window (or `height` high).
    void showPresentView(const QString& name, double height = 500) {
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Mosk.Presenting
PresentView {
    width: 400
}
)",
                          QUrl(QStringLiteral("qrc:/presentTest.qml")));
        // A name without a note is passed on as the identifier itself, which is how a test asks
        // for a note that does not exist. Both values are set during creation, so the view does
        // not first appear with other ones.
        QVariantMap initial{{QStringLiteral("noteID"), ids.value(name, name)}, {QStringLiteral("height"), height}};
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(initial)));
        // On failure this leaves only the helper, with no root; the lookups then return null.
        ASSERT_TRUE(root) << component.errorString().toStdString();
        // Sets the visual parent only. The unique pointer still owns the view, so resetting it
        // takes the view out of the window.
        root->setParentItem(window.contentItem());
        QCoreApplication::processEvents();
    }

    template <typename T = QQuickItem>
    static T* findIn(QObject* object, const QString& name) {
        if (object == nullptr) {
            return nullptr;
        }
        // The object tree is searched first. Items that are only visual children, as those made by
        // a repeater can be, are not found that way, so the walk then goes through the child items
        // depth first. The starting object itself is not considered.
        if (T* found = object->findChild<T*>(name)) {
            return found;
        }
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems()) {
                if (auto* typed = qobject_cast<T*>(child); typed != nullptr && child->objectName() == name) {
                    return typed;
                }
                if (T* found = findIn<T>(child, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <typename T = QQuickItem>
    T* find(const char* name) const {
        return findIn<T>(root.get(), QString::fromLatin1(name));
    }
    QQuickItem* flickable() const { return find("prompterFlickable"); }
    QQuickItem* text() const { return find("prompterText"); }
    double contentY() const { return flickable()->property("contentY").toDouble(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Sent straight to the text item, so the result does not depend on which item or window
        // has the focus.
        QCoreApplication::sendEvent(text(), &event);
    }

    mosk::test::AppOnFakes shell;
    mosk::FakeClock& clock = shell.clock;
    mosk::NotesLibrary& library = shell.services.notes();
    Teleprompter* teleprompter = &shell.services.teleprompter();
    mosk::test::FakeVoiceFollowing voice;
    QHash<QString, QString> ids;  // note name → identifier
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(PresentViewTest, PrompterConnectsRendersAndStartsAtTheTop) {
    showPresentView(QStringLiteral("A"));
    ASSERT_NE(flickable(), nullptr);
    EXPECT_NE(teleprompter->scrollView(), nullptr);
    EXPECT_EQ(teleprompter->rendered().words.size(), 400u);
    EXPECT_EQ(flickable()->property("topMargin").toDouble(), 129);  // reading line 150 - 0.7 × 30
    // The two margins let the first and the last line reach the reading line: below it are 500 -
    // 150 = 350 points. Scrolled to the top, the content offset is minus the top margin.
    EXPECT_EQ(flickable()->property("bottomMargin").toDouble(), 350);
    EXPECT_EQ(contentY(), -129);
    EXPECT_GT(teleprompter->maxOffset(), 2000);
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), 0);
    const auto* band = find("readingLine");
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->height(), 40.5);
    EXPECT_DOUBLE_EQ(band->y() + band->height() / 2, 150);
}

// A long note is rendered off the main thread and goes into the prompter over several turns
// of the event loop; it does not play meanwhile, and then the prompter holds all of it, laid
// out to its last word, starting at the top.
TEST_F(PresentViewTest, ALongNoteIsPreparedInPiecesAndPresentedWhole) {
    ids.insert(QStringLiteral("long"), library.createNote(wordsNote(20000)));
    // Guards the premise: a note at or under the limit would be rendered at once and the test
    // would not see any preparation.
    ASSERT_GT(library.text(ids.value(QStringLiteral("long"))).size(), Teleprompter::kRenderOnMainThreadUpTo);
    showPresentView(QStringLiteral("long"));
    EXPECT_TRUE(teleprompter->isPreparing());
    auto* notice = find("preparingNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    teleprompter->play();
    EXPECT_FALSE(teleprompter->isPlaying());
    auto* container = find<mosk::PrompterContainer>("prompterContainer");
    ASSERT_NE(container, nullptr);
    bool sawPieces = false;
    waitFor(
        [&] {
            // The condition also samples the container on each turn. Only a fraction strictly
            // between 0 and 1 proves that the text came in pieces; a build done in one turn would
            // leave the flag false.
            sawPieces = sawPieces || (container->isPreparing() && container->preparedFraction() > 0 &&
                                      container->preparedFraction() < 1);
            return !teleprompter->isPreparing();
        },
        "the long note in the prompter", 60000);
    EXPECT_TRUE(sawPieces);
    EXPECT_FALSE(notice->isVisible());
    ASSERT_EQ(teleprompter->rendered().words.size(), 20000u);
    auto* prompter = qobject_cast<mosk::PrompterText*>(text());
    ASSERT_NE(prompter, nullptr);
    QTextDocument* document = prompter->document();
    EXPECT_EQ(document->toPlainText(), QString::fromStdU16String(teleprompter->rendered().text));
    EXPECT_EQ(contentY(), -129);
    teleprompter->scrollToWord(19999, false);
    // The reading line is on the last word's line (at the line's first word).
    const auto lineOf = [&](int word) {
        return container->boundingRect(teleprompter->rendered().words[static_cast<std::size_t>(word)].range);
    };
    const int atLine = teleprompter->wordIndexAtReadingLine();
    // The note has 2500 lines of eight words, so its last line starts at word 19992. The first
    // word of the last laid-out line is therefore above 19990, whether or not the line wraps.
    EXPECT_GT(atLine, 19990);
    ASSERT_TRUE(lineOf(19999).has_value());
    EXPECT_EQ(lineOf(atLine), lineOf(19999));
    teleprompter->play();
    EXPECT_TRUE(teleprompter->isPlaying());
    teleprompter->pause();
}

// The text a long note shows after scrolling far down is the text at that place: the
// prompter's strips put together show what Qt's own document layout draws for the same lines.
TEST_F(PresentViewTest, AfterScrollingALongNoteTheVisibleTextIsTheTextThere) {
    ids.insert(QStringLiteral("long"), library.createNote(wordsNote(20000)));
    showPresentView(QStringLiteral("long"));
    waitFor([&] { return !teleprompter->isPreparing(); }, "the long note in the prompter", 60000);
    auto* prompter = qobject_cast<mosk::PrompterText*>(text());
    ASSERT_NE(prompter, nullptr);
    teleprompter->scrollToWord(15001, false);
    // What the window shows without the text, and with it.
    prompter->setVisible(false);
    // Taken with only the text hidden and the scroll position unchanged, so the two pictures
    // differ just where the text is drawn.
    const QImage background = window.grabWindow();
    prompter->setVisible(true);
    const QImage shown = window.grabWindow();

    // The same lines as Qt's document layout places and draws them.
    QTextDocument reference;
    // Margin, wrap mode and text width have to match the prompter's, or lines would break at other
    // words and the pictures could not be compared.
    reference.setDocumentMargin(0);
    QTextOption option = reference.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference.setDefaultTextOption(option);
    reference.setTextWidth(prompter->width() - prompter->leftPadding() - prompter->rightPadding());
    auto* container = find<mosk::PrompterContainer>("prompterContainer");
    // The colours are read from the container, so a change of theme does not show up as a
    // difference in the text.
    const mosk::ScriptPalette palette{container->property("labelColor").value<QColor>(),
                                      container->property("secondaryLabelColor").value<QColor>(),
                                      container->property("tertiaryLabelColor").value<QColor>(),
                                      container->property("accentColor").value<QColor>(),
                                      QColor(255, 204, 0, 82), QString()};
    mosk::ScriptDocument::build(reference, teleprompter->rendered(), palette);
    const QRectF view = flickable()->mapRectToScene(QRectF(0, 0, flickable()->width(), flickable()->height()));
    QImage expected = background;
    {
        QPainter painter(&expected);
        painter.setClipRect(view);
        painter.translate(prompter->mapToScene(prompter->textOrigin()));
        const QPointF origin = prompter->mapToScene(prompter->textOrigin());
        // The painter has been moved to the text's origin, so the visible rectangle has to be
        // shifted back by the same amount to be in document coordinates. The clip above was set
        // before that move and is in window coordinates.
        reference.drawContents(&painter, view.translated(-origin));
    }
    ASSERT_EQ(shown.size(), expected.size());
    // Where the view's own background shows: the reading line's band, the fades at the edges and
    // the controls (with the bottom eighth, where their shade is) lie over the text and are left out.
    const QColor plain = background.pixelColor(view.center().toPoint());
    int inked = 0;
    int different = 0;
    for (int y = static_cast<int>(view.top()); y < static_cast<int>(view.bottom() - view.height() / 8); ++y) {
        for (int x = static_cast<int>(view.left()); x < static_cast<int>(view.right()); ++x) {
            if (background.pixelColor(x, y) != plain) {
                continue;
            }
            const QColor a = shown.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            inked += a != background.pixelColor(x, y) ? 1 : 0;
            const int delta = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
            // Compares the worst of the three channels: a difference of up to 24 still counts as
            // the same pixel, so slight variation in smoothed glyph edges is tolerated.
            different += delta > 24 ? 1 : 0;
        }
    }
    // Without this an empty view could pass, since few pixels would differ. The limit below grows
    // with the text: 5000 inked pixels allow fewer than 50 different ones.
    EXPECT_GT(inked, 2000);  // there is text in view
    EXPECT_LT(different, inked / 100) << inked << " pixels inked";
}

// The word marked near the end of a long note is drawn in the accent colour, and only there;
// marking the next one gives it back the spoken look.
TEST_F(PresentViewTest, TheWordMarkedAtTheEndOfALongNoteIsDrawn) {
    ids.insert(QStringLiteral("long"), library.createNote(wordsNote(20000)));
    showPresentView(QStringLiteral("long"));
    waitFor([&] { return !teleprompter->isPreparing(); }, "the long note in the prompter", 60000);
    auto* prompter = qobject_cast<mosk::PrompterText*>(text());
    ASSERT_NE(prompter, nullptr);
    auto* container = find<mosk::PrompterContainer>("prompterContainer");
    const QColor accent = container->property("accentColor").value<QColor>();
    const auto& words = teleprompter->rendered().words;
    // The word's own box in the window.
    const auto wordBox = [&](int index) {
        const mosk::Utf16Range range = words[static_cast<std::size_t>(index)].range;
        // Word ranges can be used as document positions because the document's plain text is the
        // rendered text. Lines count from their block's start, hence the subtractions.
        const QTextBlock block = prompter->document()->findBlock(static_cast<int>(range.location));
        const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(range.location) - block.position());
        const qreal left = line.cursorToX(static_cast<int>(range.location) - block.position());
        const qreal right = line.cursorToX(static_cast<int>(range.end()) - block.position());
        // The block's top comes from the prompter's own layout, which decides where the blocks
        // are. Adding the line's offset in the block and then the text origin gives item
        // coordinates, which are mapped to the window and rounded outwards to whole pixels.
        const QRectF box(left, prompter->layout()->blockTop(block) + line.y(), right - left, line.height());
        return prompter->mapRectToScene(box.translated(prompter->textOrigin())).toAlignedRect();
    };
    const auto accentPixels = [&](const QImage& image, const QRect& box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds up the three channel differences: 10 in each gives 30 and counts as accent,
                // 15 in each gives 45 and does not. Blended edge pixels are mostly left out this
                // way.
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                        std::abs(c.blue() - accent.blue()) < 40) {
                    ++count;
                }
            }
        }
        return count;
    };
    teleprompter->followSpokenWord(19990);
    QImage shown = window.grabWindow();
    const QRect current = wordBox(19990);
    // The box must lie inside the picture, because pixels outside it have no valid colour to
    // count.
    ASSERT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(current));
    EXPECT_GT(accentPixels(shown, current), 20);
    // The neighbours on both sides show that the accent colour does not spill over onto spoken or
    // coming words.
    EXPECT_EQ(accentPixels(shown, wordBox(19989)), 0);
    EXPECT_EQ(accentPixels(shown, wordBox(19991)), 0);
    teleprompter->followSpokenWord(19991);
    shown = window.grabWindow();
    EXPECT_EQ(accentPixels(shown, current), 0);
    EXPECT_GT(accentPixels(shown, wordBox(19991)), 20);
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    double moved;  // points; NaN: not handled
};

TEST_F(PresentViewTest, KeysWithoutModifiersScroll) {
    showPresentView(QStringLiteral("A"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c :
         {KeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 400}, KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 75},
          KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, -75}, KeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, -400},
          KeyCase{"KeypadPageDown", Qt::Key_PageDown, Qt::KeypadModifier, 400},
          KeyCase{"ShiftPageDown", Qt::Key_PageDown, Qt::ShiftModifier, nan},
          KeyCase{"CtrlUp", Qt::Key_Up, Qt::ControlModifier, nan},
          KeyCase{"AltPageDown", Qt::Key_PageDown, Qt::AltModifier, nan},
          KeyCase{"End", Qt::Key_End, Qt::NoModifier, nan}, KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, nan}}) {
        // Every case starts again at 1000, far enough from the top for the upward keys, so moves
        // do not add up: PageDown ends at 1400 and PageUp at 600.
        teleprompter->scroll(1000, false);
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(text(), &event);
        // NaN compares unequal to everything, itself included, so it has to be tested this way.
        // Unhandled keys must leave the offset exactly where it was.
        if (std::isnan(c.moved)) {
            EXPECT_EQ(contentY(), 1000) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(contentY(), 1000 + c.moved) << c.name;
        }
    }
    press(Qt::Key_Home);
    EXPECT_EQ(contentY(), -129);
}

TEST_F(PresentViewTest, SpacePlaysAndEscapePausesAndStopsFollowing) {
    showPresentView(QStringLiteral("A"));
    // With Shift held the key must not start playback; the plain press after it shows that the
    // same key does work.
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(teleprompter->isPlaying());
    press(Qt::Key_Space);
    EXPECT_TRUE(teleprompter->isPlaying());
    press(Qt::Key_Escape);
    EXPECT_FALSE(teleprompter->isPlaying());
    // Playback is already paused here, so the second Escape has only the following left to end.
    voice.setKind(Kind::Listening);
    press(Qt::Key_Escape);
    EXPECT_EQ(voice.kind(), Kind::Off);
}

TEST_F(PresentViewTest, ClickJumpsToTheWordOnlyWhileFollowing) {
    showPresentView(QStringLiteral("A"));
    auto* container = find<mosk::PrompterContainer>("prompterContainer");
    ASSERT_NE(container, nullptr);
    // A point in the middle of the fifth line, in the text item's coordinates.
    const auto rect = container->boundingRect(teleprompter->rendered().words[33].range);
    ASSERT_TRUE(rect.has_value());
    // Word 33 is the second word of the fifth note line, since 4 × 8 = 32 starts it. A point near
    // the left edge at that height should therefore give 32.
    const QPointF inText(container->textOrigin().x() + 4, container->textOrigin().y() + rect->center().y());
    EXPECT_EQ(container->wordIndexAt(inText), 32);  // the line's first word
    teleprompter->scroll(rect->center().y() - 200, false);
    // Mapped only after the scroll, which brings the line about 200 points below the view's top;
    // an earlier mapping would point to where the line used to be.
    const QPointF visible = text()->mapToScene(inText);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, visible.toPoint());
    EXPECT_TRUE(text()->hasActiveFocus() || text()->hasFocus());
    // The first click gives the text the focus but must not move the voice. It leaves the view in
    // place, so the same point serves for the second click.
    EXPECT_TRUE(voice.reanchors.empty());
    voice.setKind(Kind::Listening);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, visible.toPoint());
    ASSERT_FALSE(voice.reanchors.empty());
    // One click may cause more than one re-anchoring, so the first and the last are checked rather
    // than their number.
    EXPECT_EQ(voice.reanchors.front(), 32);
    EXPECT_EQ(voice.reanchors.back(), 32);
    EXPECT_EQ(teleprompter->spokenIndex(), 32);
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), 32);
    // Below the last word: the word count.
    EXPECT_EQ(container->wordIndexAt(QPointF(24, 1e6)), 400);
}

TEST_F(PresentViewTest, ScrollingByHandReanchorsTheVoice) {
    showPresentView(QStringLiteral("A"));
    voice.setKind(Kind::Listening);
    // Written to the view directly rather than through the teleprompter, which therefore has to
    // take it for a scroll by the user.
    flickable()->setProperty("contentY", 800.0);
    ASSERT_FALSE(voice.reanchors.empty());
    EXPECT_EQ(voice.reanchors.back(), teleprompter->wordIndexAtReadingLine());
    EXPECT_GT(teleprompter->progress(), 0);
}

TEST_F(PresentViewTest, APrompterWithoutHeightRestoresItsPositionLater) {
    showPresentView(QStringLiteral("A"));
    // 120 is 15 × 8 and so starts a note line; a word in the middle of a line would be reported as
    // that line's first word.
    teleprompter->scrollToWord(120, false);
    ASSERT_EQ(teleprompter->wordIndexAtReadingLine(), 120);
    root.reset();  // saves the position
    EXPECT_EQ(teleprompter->scrollView(), nullptr);
    EXPECT_EQ(teleprompter->savedReadingPosition(ids.value(QStringLiteral("A"))), 120);

    showPresentView(QStringLiteral("A"), 0);
    EXPECT_EQ(contentY(), 0);  // not placed yet
    // With no height there is no reading line to place the word at, so the saved position has to
    // wait. Gaining a height is what applies it, without another call from the test.
    root->setHeight(500);
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), 120);
}

TEST_F(PresentViewTest, SwitchingNotesKeepsEachReadingPosition) {
    showPresentView(QStringLiteral("A"));
    teleprompter->scrollToWord(64, false);
    root->setProperty("noteID", ids.value(QStringLiteral("B")));
    // Objects marked for later deletion are not removed by ordinary event processing at this
    // level, so their deletion is forced here. The checks then see the new prompter without the
    // old one beside it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old prompter
    EXPECT_EQ(teleprompter->noteID(), ids.value(QStringLiteral("B")));
    EXPECT_EQ(teleprompter->rendered().words.size(), 40u);
    // The second note has no saved position yet, so it starts at the top instead of taking over
    // word 64 from the first.
    EXPECT_EQ(contentY(), -129);
    root->setProperty("noteID", ids.value(QStringLiteral("A")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), 64);
}

TEST_F(PresentViewTest, FontSizeChangeKeepsTheWordAtTheReadingLine) {
    showPresentView(QStringLiteral("A"));
    teleprompter->scrollToWord(200, false);
    // Larger letters move the line breaks, so the old offset would show another word. Word 200
    // begins a note line at any size, being 25 × 8, which keeps the expected value exact.
    shell.preferences.setPresentFontSize(44);
    QCoreApplication::processEvents();
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), 200);
    EXPECT_DOUBLE_EQ(find("readingLine")->height(), 44 * 1.35);
}

// A wider prompter lays its text out again in pieces, a block a turn here, the text above the
// view growing shorter: the word at the reading line stays there while the pieces come, also
// at the end of the text, and a scroll on its way when the width changed ends on the word it
// went to.
struct WideningCase {
    const char* name;
    bool animated;
};

// Found by the test framework through the type's namespace; parameters are then printed by name
// rather than as raw bytes.
void PrintTo(const WideningCase& widening, std::ostream* out) { *out << widening.name; }

class PresentViewWidening : public PresentViewTest, public testing::WithParamInterface<WideningCase> {};

TEST_P(PresentViewWidening, KeepsTheWordAtTheReadingLine) {
    showPresentView(QStringLiteral("A"));
    // Starts narrow so that the text is tall, then scrolls to the last word, 399. Widening
    // shortens everything above it, which is the hardest place to keep a word still.
    root->setWidth(160);
    QCoreApplication::processEvents();
    const int last = static_cast<int>(teleprompter->rendered().words.size()) - 1;
    teleprompter->scrollToWord(last, false);
    ASSERT_EQ(teleprompter->wordIndexAtReadingLine(), last);
    auto* prompter = qobject_cast<mosk::PrompterText*>(text());
    ASSERT_TRUE(prompter);
    // With no time allowed per turn, the layout does the least it can before returning to the
    // event loop, so the intermediate states can be observed.
    prompter->layout()->setSlice(std::chrono::nanoseconds(0));
    if (GetParam().animated) {
        // The fixture has motion reduced, which would land the scroll at once; it has to be
        // allowed again for a scroll to be under way when the width changes.
        shell.screens.setReduceMotion(false);
        teleprompter->scrollToWord(200, true);
    }
    root->setWidth(400);
    // If the layout were already complete, the loop below would not run and no intermediate state
    // would be checked.
    ASSERT_TRUE(prompter->layout()->isPending());
    // The lines in view are laid out at once: the word there now is the one to keep.
    const int word = GetParam().animated ? 200 : teleprompter->wordIndexAtReadingLine();
    int turns = 0;
    // The turn limit keeps a layout that makes no headway from hanging the test; the word is
    // checked after each turn only when no scroll is moving it.
    while (prompter->layout()->isPending() && turns < 1000) {
        QCoreApplication::processEvents();
        ++turns;
        if (!GetParam().animated) {
            ASSERT_EQ(teleprompter->wordIndexAtReadingLine(), word) << "after " << turns << " turns";
        }
    }
    EXPECT_GT(turns, 10);
    // A scroll can outlast the layout, so the final word is read only once it has ended. At rest
    // the condition is expected to hold without a wait.
    waitFor([&] { return !teleprompter->isScrollingProgrammatically(); }, "the scroll to end");
    EXPECT_EQ(teleprompter->wordIndexAtReadingLine(), word);
}

// The last argument names the instances after the cases, giving test names that end in AtRest and
// ScrollOnItsWay. Such names may hold only letters, digits and underscores, and must be unique.
INSTANTIATE_TEST_SUITE_P(Scrolls, PresentViewWidening,
                         testing::Values(WideningCase{"AtRest", false}, WideningCase{"ScrollOnItsWay", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentViewTest, AutoScrollMovesTheText) {
    showPresentView(QStringLiteral("A"));
    const double start = contentY();
    teleprompter->play();
    clock.advance(100ms);
    // Time comes from the fake clock and the tick is called by hand, so the distance is exact: 4.2
    // points in 100 ms, or 42 points a second at the speed in force here.
    teleprompter->tick();
    EXPECT_NEAR(contentY() - start, 4.2, 1e-6);
    teleprompter->pause();
}

struct EmptyCase {
    const char* name;
    std::optional<QString> text;  // none: no such note
};

TEST_F(PresentViewTest, NothingToPresentLeadsBackToTheEditor) {
    for (const auto& c : {EmptyCase{"missing", std::nullopt}, EmptyCase{"empty", QString()},
                          EmptyCase{"blank", QStringLiteral("  \n\t\n ")}}) {
        // A missing text creates no note, so the lookup by name fails and the name itself is used
        // as an unknown identifier.
        if (c.text) {
            ids.insert(QString::fromLatin1(c.name), library.createNote(*c.text));
        }
        // The button pressed at the end of each pass changes the mode and the focus state, so all
        // of it is set or read afresh before the next case.
        shell.preferences.setNotesMode(mosk::Preferences::NotesMode::Present);
        const int focusRequest = library.focusRequest();
        library.setPendingFocus(false);
        showPresentView(QString::fromLatin1(c.name));
        auto* empty = find("nothingToPresent");
        ASSERT_NE(empty, nullptr) << c.name;
        EXPECT_TRUE(empty->isVisible()) << c.name;
        // No prompter may be built at all, not merely hidden, when there are no words to show.
        EXPECT_EQ(flickable(), nullptr) << c.name;
        auto* button = find("editNotesButton");
        ASSERT_NE(button, nullptr);
        QMetaObject::invokeMethod(button, "clicked");
        EXPECT_EQ(shell.preferences.notesMode(), mosk::Preferences::NotesMode::Edit) << c.name;
        EXPECT_EQ(library.focusRequest(), focusRequest + 1) << c.name;
        EXPECT_TRUE(library.pendingFocus()) << c.name;
    }
}

TEST_F(PresentViewTest, EditingTheNoteRendersItAgain) {
    showPresentView(QStringLiteral("A"));
    library.setText(QStringLiteral("Just three words"), ids.value(QStringLiteral("A")));
    // Read with no event processing in between, so a short note has to be rendered within the call
    // that changes it.
    EXPECT_EQ(teleprompter->rendered().words.size(), 3u);
    // Blank text is treated like no text: the prompter goes away and the teleprompter lets go of
    // its scroll view.
    library.setText(QStringLiteral("  "), ids.value(QStringLiteral("A")));
    EXPECT_TRUE(find("nothingToPresent")->isVisible());
    EXPECT_EQ(teleprompter->scrollView(), nullptr);
}

TEST_F(PresentViewTest, ControlsFollowTheEngineAndTheFollower) {
    showPresentView(QStringLiteral("A"));
    auto* play = find("playButton");
    auto* slower = find("slowerButton");
    auto* faster = find("fasterButton");
    auto* mic = find("micButton");
    ASSERT_TRUE(play && slower && faster && mic);
    // Speeds 1 and 10 are the ends of the range, and the button that would go beyond each is
    // disabled. The click in between shows a step of one.
    teleprompter->setSpeed(1);
    EXPECT_FALSE(slower->isEnabled());
    EXPECT_TRUE(faster->isEnabled());
    QMetaObject::invokeMethod(faster, "clicked");
    EXPECT_EQ(teleprompter->speed(), 2);
    teleprompter->setSpeed(10);
    EXPECT_FALSE(faster->isEnabled());
    EXPECT_EQ(play->property("helpText").toString(), QStringLiteral("Play (Space)"));
    EXPECT_EQ(mic->property("helpText").toString(), QStringLiteral("Follow My Voice"));
    voice.setKind(Kind::Preparing, QStringLiteral("Starting…"));
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(slower->isEnabled());
    EXPECT_EQ(mic->property("title").toString(), QStringLiteral("Stop Following My Voice"));
    // Following counts as active from the preparing state on, so the button stops it before any
    // listening has begun.
    QMetaObject::invokeMethod(mic, "clicked");
    EXPECT_EQ(voice.kind(), Kind::Off);
    voice.setAvailable(false);
    EXPECT_FALSE(mic->isVisible());
}

TEST_F(PresentViewTest, VoiceStatusPills) {
    showPresentView(QStringLiteral("A"));
    auto* preparing = find("preparingPill");
    auto* failed = find("failedPill");
    ASSERT_TRUE(preparing && failed);
    EXPECT_FALSE(preparing->isVisible());
    voice.setKind(Kind::Failed, QStringLiteral("Couldn't use the microphone: busy"));
    EXPECT_TRUE(failed->isVisible());
    QMetaObject::invokeMethod(find("dismissButton"), "clicked");
    EXPECT_EQ(voice.kind(), Kind::Off);
    EXPECT_FALSE(failed->isVisible());
    // A longer message wraps inside the view instead of being cut after a few words.
    voice.setKind(Kind::Failed, QStringLiteral("Couldn't use the microphone: No microphone input is available."));
    auto* message = find("failureMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->property("truncated").toBool()) << "shown " << message->width() << " px wide";
    EXPECT_LE(failed->width(), failed->parentItem()->width());
    voice.setKind(Kind::Off);
    // The level is set before listening starts, so the bars must take up a value that was already
    // there. Bars count from 0, so number 2 is the third.
    voice.setLevel(0.5);
    voice.setKind(Kind::Listening);
    auto* third = find("levelBar2");
    ASSERT_NE(third, nullptr);
    // Polled, because the height may take several frames to arrive; the small tolerance accepts a
    // value that has not settled to the last digit.
    waitFor([&] { return std::abs(third->height() - 9.5) < 0.01; }, "the third bar at 9.5 points");
}

// The marking edits only what moved and gives un-marked text its own colour back.
TEST(SpokenMarkingTest, MarksMovesAndRestores) {
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing("one [cue] two three"), 30);
    const mosk::ScriptPalette palette{Qt::black, Qt::darkGray, Qt::gray, Qt::blue, Qt::yellow, QString()};
    QTextDocument document;
    mosk::ScriptDocument::build(document, script, palette);
    // Gives the positions used below: "one" at 0, the cue at 4 to 8, "two" at 10, "three" at 14
    // and "END" at 20. The cue is not a spoken word, so "three" is word 2.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("one (cue) two three\nEND"));
    mosk::SpokenMarking marking;
    marking.reset(script, palette);
    const auto colourAt = [&](int position) {
        QTextCursor cursor(&document);
        // A cursor reports the format of the character before it, so it is placed one past the
        // character asked about.
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    };
    const auto underlinedAt = [&](int position) {
        QTextCursor cursor(&document);
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontUnderline();
    };
    int edits = 0;
    QObject::connect(&document, &QTextDocument::contentsChange, [&](int, int, int) { ++edits; });
    marking.set(document, script.characterRange(2).end(), script.words[2].range);  // "three" next
    EXPECT_EQ(colourAt(0), QColor(Qt::gray));
    EXPECT_EQ(colourAt(5), QColor(Qt::gray));  // the cue, spoken past
    EXPECT_EQ(colourAt(14), QColor(Qt::blue));
    EXPECT_TRUE(underlinedAt(14));
    EXPECT_EQ(colourAt(20), QColor(Qt::gray));  // "END" keeps its colour
    // Cleared so that only the repeated call counts: marking the same state again must not touch
    // the document, as each edit would cost layout and painting.
    edits = 0;
    marking.set(document, script.characterRange(2).end(), script.words[2].range);
    EXPECT_EQ(edits, 0);
    marking.set(document, script.characterRange(1).end(), script.words[1].range);  // back to "two"
    EXPECT_EQ(colourAt(0), QColor(Qt::gray));
    // The cue stands before the marked word, yet it is not shown as spoken: the spoken part now
    // ends between "one", which stays grey, and the cue.
    EXPECT_EQ(colourAt(5), QColor(Qt::darkGray));  // the cue's own colour
    EXPECT_EQ(colourAt(10), QColor(Qt::blue));
    EXPECT_EQ(colourAt(14), QColor(Qt::black));
    EXPECT_FALSE(underlinedAt(14));
    // A spoken end of 0 with no current word takes all marking away.
    marking.set(document, 0, std::nullopt);
    EXPECT_EQ(colourAt(0), QColor(Qt::black));
    EXPECT_EQ(colourAt(10), QColor(Qt::black));
    EXPECT_FALSE(underlinedAt(10));
    EXPECT_FALSE(document.isUndoAvailable());
}

// Built a group of lines at a time, the document is the one built at once: the same text,
// block formats and character formats, run by run.
TEST(ScriptDocumentTest, BuiltInPiecesItEqualsTheWholeBuild) {
    QString note;
    // Large enough to need several pieces, and mixed so that headings, bullets, bold, cues, marked
    // text and blank lines can all fall at the edge of a piece.
    for (int i = 0; note.size() < 40000; ++i) {
        note += QStringLiteral("# Part %1\n- a **bold** point [pause] and ==marked== text\n\nplain words %1\n").arg(i);
    }
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing(note.toStdString()), 30);
    const mosk::ScriptPalette palette{Qt::black, Qt::darkGray, Qt::gray, Qt::blue, Qt::yellow, QString()};
    QTextDocument whole;
    mosk::ScriptDocument::build(whole, script, palette);
    QTextDocument pieces;
    // Old content is put in first to show that the builder replaces it rather than adding to it.
    pieces.setPlainText(QStringLiteral("what was there before"));
    mosk::ScriptDocumentBuilder builder(pieces, script, palette);
    // Starts at 1 because the call that returns true ends the loop without being counted inside
    // it.
    int calls = 1;
    double progress = 0;
    // With a budget of zero each call does its smallest piece. Progress has to grow with every
    // unfinished call, which also shows that the loop will end.
    while (!builder.buildSome(std::chrono::nanoseconds::zero())) {
        EXPECT_GT(builder.progress(), progress);
        progress = builder.progress();
        ++calls;
    }
    EXPECT_GT(calls, 3);
    EXPECT_EQ(builder.progress(), 1);
    ASSERT_EQ(pieces.toPlainText(), whole.toPlainText());
    ASSERT_EQ(pieces.blockCount(), whole.blockCount());
    // Equal block counts were asserted above, so the second iterator stays valid as long as the
    // first one does.
    for (QTextBlock a = whole.begin(), b = pieces.begin(); a.isValid(); a = a.next(), b = b.next()) {
        ASSERT_EQ(b.blockFormat(), a.blockFormat()) << "block " << a.blockNumber();
        ASSERT_EQ(b.charFormat(), a.charFormat()) << "block " << a.blockNumber();
        QTextBlock::iterator fragmentA = a.begin();
        QTextBlock::iterator fragmentB = b.begin();
        for (; !fragmentA.atEnd() && !fragmentB.atEnd(); ++fragmentA, ++fragmentB) {
            ASSERT_EQ(fragmentB.fragment().text(), fragmentA.fragment().text()) << "block " << a.blockNumber();
            ASSERT_EQ(fragmentB.fragment().charFormat(), fragmentA.fragment().charFormat())
                << "block " << a.blockNumber();
        }
        // The inner loop stops at the shorter block, so a run that only one of them has would go
        // unnoticed without this check.
        ASSERT_TRUE(fragmentA.atEnd() && fragmentB.atEnd()) << "block " << a.blockNumber();
    }
    EXPECT_FALSE(pieces.isUndoAvailable());
}

TEST(ScriptDocumentTest, BlocksCarryTheParagraphStyles) {
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing("# Title\n- item\n\nplain"), 30);
    const mosk::ScriptPalette palette{Qt::black, Qt::darkGray, Qt::gray, Qt::blue, Qt::yellow, QString()};
    QTextDocument document;
    mosk::ScriptDocument::build(document, script, palette);
    // The blocks are the title, the item, the blank line, the plain line and the closing "END",
    // numbered from 0.
    ASSERT_EQ(document.blockCount(), 5);
    EXPECT_EQ(document.toPlainText().size(), static_cast<qsizetype>(script.text.size()));
    const QTextBlock bullet = document.findBlockByNumber(1);
    EXPECT_DOUBLE_EQ(bullet.blockFormat().leftMargin(), 33);
    // The negative indent cancels the margin for the first line, 33 - 33 = 0, so the bullet hangs
    // at the edge and wrapped lines start at 33.
    EXPECT_DOUBLE_EQ(bullet.blockFormat().textIndent(), -33);
    EXPECT_DOUBLE_EQ(bullet.blockFormat().bottomMargin(), 13.5);
    EXPECT_DOUBLE_EQ(document.findBlockByNumber(1).blockFormat().lineHeight(), 118);
    // 15 logical pixels: the blank line is half the body size.
    EXPECT_NEAR(document.findBlockByNumber(2).charFormat().font().pointSizeF() *
                    QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0,
                15, 0.01);
    EXPECT_EQ(document.findBlockByNumber(4).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(document.findBlockByNumber(4).blockFormat().topMargin(), 30);
}

}  // namespace
