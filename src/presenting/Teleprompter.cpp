/*
 * Turns a note into scrolling prompter text and keeps scroll offset, progress and spoken-word
 * marking in step. reload() renders the text, showRendered() hands it to the text surface, and
 * textReady() then sets the insets and puts the reader back. Movement requested here goes through
 * scroll(), which clamps the target and updates the progress, whether it comes from the frame
 * timer, a key, a click or a spoken word. Auto-scroll and voice following exclude each other at
 * the start of play(), which stops an active follower first. Word indexes refer to m_rendered, so
 * they lose their meaning when another script replaces it.
 */
#include "Teleprompter.h"

#include "OverlayController.h"
#include "Preferences.h"
#include "ScrollSurface.h"
#include "TextSurface.h"
#include "VoiceFollowing.h"
#include "api/Clock.h"
#include "api/DefaultsStore.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/TaskRunner.h"

#include "MoskCore/ScriptRenderer.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace mosk {

const QString Teleprompter::kSpeedKey = QStringLiteral("teleprompterSpeed");

namespace {

// Accepts only a whole number from 1 to 10. A stored 3.5, 11 or a string gives the default 3, so a
// damaged setting can't reach the scroll arithmetic.
int storedSpeed(const DefaultsStore& defaults) {
    const QJsonValue value = defaults.value(Teleprompter::kSpeedKey);
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number) && number >= Teleprompter::kMinimumSpeed &&
            number <= Teleprompter::kMaximumSpeed) {
            return static_cast<int>(number);
        }
    }
    return Teleprompter::kDefaultSpeed;
}

bool hasText(const std::optional<QString>& text) { return text.has_value() && !text->trimmed().isEmpty(); }

}  // namespace

// m_speed is read through m_deps, which works because m_deps is declared before it in the class.
// The timer is only configured here; play() starts it.
Teleprompter::Teleprompter(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_rendered(RenderedScript::empty()),
      m_speed(storedSpeed(m_deps.defaults)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameInterval);
    connect(&m_timer, &QTimer::timeout, this, &Teleprompter::tick);
}

Teleprompter::~Teleprompter() = default;

// A running auto-scroll picks the new speed up at its next tick, since tick() reads m_speed each
// time.
void Teleprompter::setSpeed(int speed) {
    const bool changed = speed != m_speed;
    m_speed = speed;
    m_deps.defaults.setValue(kSpeedKey, speed);
    if (changed) {
        emit speedChanged();
    }
}

void Teleprompter::setVoiceFollower(VoiceFollowing* follower) {
    if (follower == m_voice) {
        return;
    }
    m_voice = follower;
    emit voiceFollowerChanged();
}

// Only switches the state over; the new text appears with the next reload(). Clearing the key
// makes that reload render, and the zeroed spoken index keeps the old note's marking off the new
// text.
void Teleprompter::setNoteID(const QString& noteID) {
    if (noteID == m_noteID) {
        return;
    }
    m_noteID = noteID;
    pause();
    stopVoiceWhenActive();
    m_spokenIndex = 0;
    m_renderedKey.clear();
    emit noteIDChanged();
}

void Teleprompter::setScrollView(ScrollSurface* scrollView) {
    m_scrollView = scrollView;
    if (scrollView == nullptr) {
        pause();
        stopVoiceWhenActive();
    }
}

// Connecting a surface only stores it. The text goes in through reload(), which needs `force` when
// the key is still the same.
void Teleprompter::setTextView(TextSurface* textView) {
    m_textView = textView;
    if (textView == nullptr) {
        setPreparing(false);  // whatever it was putting in is gone with it
    }
}

QString Teleprompter::presentedNoteText() const {
    if (m_noteID.isEmpty() || !m_deps.notes.text) {
        return {};
    }
    return m_deps.notes.text(m_noteID).value_or(QString());
}

void Teleprompter::reload(bool force) {
    const QString text = presentedNoteText();
    const double fontSize = m_deps.preferences.presentFontSize();
    // 17 significant digits tell any two different doubles apart, so even the smallest change of
    // font size gives another key.
    const QString key = m_noteID + QLatin1Char('|') + QString::number(fontSize, 'g', 17) + QLatin1Char('|') + text;
    if (!force && key == m_renderedKey) {
        return;
    }
    // Read before m_rendered is replaced: the index comes from the old script and the layout still
    // on screen.
    const int anchor = m_textView != nullptr ? wordIndexAtReadingLine() : 0;
    m_renderedKey = key;
    // A render still under way belongs to an older key and would otherwise replace the newer text
    // when delivered.
    if (m_rendering) {
        m_renderer->cancel(*m_rendering);
        m_rendering.reset();
    }
    if (m_renderer != nullptr && text.size() > kRenderOnMainThreadUpTo) {
        // A long note is rendered on the renderer's thread; the prompter shows nothing of the
        // previous text meanwhile.
        setPreparing(true);
        m_rendered = RenderedScript::empty();
        emit renderedChanged();
        if (m_textView != nullptr) {
            m_textView->setScript(m_rendered, [] {});
        }
        // The work uses copies of the text, font size and anchor and leaves the members alone;
        // only the returned delivery touches them. The shared pointer lets copies of that delivery
        // share one script.
        m_rendering = m_renderer->run([this, text, fontSize, anchor](const Cancellation&) -> TaskRunner::Delivery {
            auto rendered =
                std::make_shared<RenderedScript>(ScriptRenderer::render(Script::parsing(text.toStdString()), fontSize));
            return [this, rendered, anchor] {
                m_rendering.reset();
                m_rendered = std::move(*rendered);
                showRendered(anchor);
            };
        });
        return;
    }
    m_rendered = ScriptRenderer::render(Script::parsing(text.toStdString()), fontSize);
    showRendered(anchor);
}

// The task number belongs to the old renderer, so it is cancelled there before the replacement.
// reload() had already recorded the key of the dropped render; unless cleared, it would take the
// text as shown and return early.
void Teleprompter::setRenderer(std::unique_ptr<TaskRunner> renderer) {
    if (m_rendering) {
        m_renderer->cancel(*m_rendering);
        m_rendering.reset();
        m_renderedKey.clear();  // the next reload renders again
    }
    m_renderer = std::move(renderer);
}

void Teleprompter::showRendered(int anchor) {
    emit renderedChanged();
    if (m_textView == nullptr) {
        setPreparing(false);
        return;
    }
    // Set before the call, as textReady() clears it: a surface that finishes within setScript()
    // would otherwise leave the flag on.
    setPreparing(true);
    m_textView->setScript(m_rendered, [this, anchor] { textReady(anchor); });
}

// The insets come first because scrollToWord() clamps its target by them. An anchor of 0 means the
// first word or nothing to go back to, so no scroll is made. The marking is applied again because
// the text was put in anew.
void Teleprompter::textReady(int anchor) {
    setPreparing(false);
    applyInsets();
    if (anchor != 0) {
        scrollToWord(anchor, false);
    }
    if (m_spokenIndex > 0) {
        highlightSpoken(m_spokenIndex);
    }
    updateProgress();
}

void Teleprompter::setPreparing(bool preparing) {
    if (preparing == m_isPreparing) {
        return;
    }
    m_isPreparing = preparing;
    emit isPreparingChanged();
}

double Teleprompter::readingLine() const {
    return m_scrollView == nullptr ? 0 : std::round(0.3 * m_scrollView->visibleHeight());
}

// Lets both the start and the end of the document reach the reading line. With a height of 700 and
// a font size of 40 the line is at 210, the top inset 210 - 28 = 182 and the bottom inset 490. In
// a very small view the top stays at 0 or more and the bottom at 60 or more.
void Teleprompter::applyInsets() {
    if (m_scrollView == nullptr) {
        return;
    }
    const double height = m_scrollView->visibleHeight();
    const double line = readingLine();
    const double fontSize = m_deps.preferences.presentFontSize();
    m_scrollView->setInsets({std::max(line - 0.7 * fontSize, 0.0), std::max(height - line, 60.0)});
}

double Teleprompter::topInset() const { return m_scrollView == nullptr ? 0 : m_scrollView->insets().top; }

// With a document of 2000, a height of 700 and a bottom inset of 490 the result is 1790. For a
// document too short to scroll, the outer max returns the top offset, so the range shrinks to a
// single point and never turns inside out.
double Teleprompter::maxOffset() const {
    if (m_scrollView == nullptr) {
        return 0;
    }
    const ScrollSurface::Insets insets = m_scrollView->insets();
    return std::max(-insets.top, m_scrollView->documentHeight() - m_scrollView->visibleHeight() + insets.bottom);
}

double Teleprompter::clamped(double target) const { return std::min(maxOffset(), std::max(target, -topInset())); }

// Progress is the share of the scrollable range, not of the text. With a top inset of 182 and a
// largest offset of 1790, an offset of 804 gives 986 / 1972 = 0.5. An empty range gives 0, and an
// offset beyond either end is held to 0 or 1.
void Teleprompter::updateProgress() {
    if (m_scrollView == nullptr) {
        return;
    }
    const double top = topInset();
    const double denominator = maxOffset() + top;
    double p = 0;
    if (denominator > 0) {
        p = (m_scrollView->offset() + top) / denominator;
        if (p <= 0) {
            p = 0;
        } else if (p > 1) {
            p = 1;
        }
    }
    setProgress(p);
}

void Teleprompter::setProgress(double progress) {
    // A NaN counts as a change, as it never equals anything.
    if (progress == m_progress) {
        return;
    }
    m_progress = progress;
    emit progressChanged();
}

void Teleprompter::setPlaying(bool playing) {
    if (playing == m_isPlaying) {
        return;
    }
    m_isPlaying = playing;
    emit isPlayingChanged();
}

bool Teleprompter::reduceMotion() const { return m_deps.screens.reduceMotion(); }

// The flag marks scrolls made here. An immediate scroll clears it as soon as scrollTo() returns;
// an animated one leaves that to the finished callback, which also brings the progress to its
// final value. Reduced motion turns an animated request into an immediate one.
void Teleprompter::scroll(double target, bool animated) {
    if (m_scrollView == nullptr) {
        return;
    }
    const double t = clamped(target);
    m_isScrollingProgrammatically = true;
    if (animated && !reduceMotion()) {
        // Towards the text that comes to the reading line.
        m_scrollView->scrollTo(
            t, kScrollAnimation,
            [this] {
                m_isScrollingProgrammatically = false;
                updateProgress();
            },
            t + readingLine());
        updateProgress();
        return;
    }
    m_scrollView->scrollTo(t, std::chrono::milliseconds::zero(), {}, t);
    m_isScrollingProgrammatically = false;
    updateProgress();
}

void Teleprompter::play() {
    if (m_scrollView == nullptr || m_isPlaying || m_isPreparing) {
        return;
    }
    stopVoiceWhenActive();
    // Less than a point from the end counts as finished, so playing starts over from the top.
    if (maxOffset() - m_scrollView->offset() < 1) {
        scroll(-topInset(), false);
    }
    setPlaying(true);
    // Position and time are taken afresh before the timer starts; otherwise the first tick would
    // count the time since the previous run and see a false manual scroll.
    m_position = m_scrollView->offset();
    m_lastTick = m_deps.clock.now();
    m_timer.start();
}

void Teleprompter::pause() {
    m_timer.stop();
    setPlaying(false);
}

// An active voice follower takes precedence: the toggle stops it and does not start auto-scroll in
// its place.
void Teleprompter::toggle() {
    if (voiceIsActive()) {
        m_voice->stop();
        return;
    }
    if (m_isPlaying) {
        pause();
    } else {
        play();
    }
}

void Teleprompter::tick() {
    if (m_scrollView == nullptr) {
        pause();
        return;
    }
    const auto now = m_deps.clock.now();
    // After a stall the text creeps on instead of leaping: at speed 3, a gap of two seconds counts
    // as 0.1 s and moves 4.2 points, not 84.
    const auto step = std::min<std::chrono::steady_clock::duration>(now - m_lastTick, kMaximumFrameStep);
    m_lastTick = now;
    const double dt = std::chrono::duration<double>(step).count();
    const double y = m_scrollView->offset();
    // m_position keeps the fractions of a point. At speed 1 a 16 ms frame adds only 0.224, which
    // would be lost each time if the surface reported rounded offsets, so small differences are
    // ignored.
    if (std::abs(y - m_position) > kManualScrollThreshold) {
        m_position = y;  // scrolled by hand: go on from there
    }
    m_position += dt * m_speed * kPointsPerSecondPerSpeed;
    const double end = maxOffset();
    if (m_position >= end) {
        scroll(end, false);
        pause();
    } else {
        scroll(m_position, false);
    }
}

// Goes through scrollPages(), which multiplies by the height again: two lines at font size 40 are
// 100 points, whatever the height. Negative values go up. The lower limit of 1 avoids a division
// by zero.
void Teleprompter::scrollLines(double lines) {
    if (m_scrollView == nullptr) {
        return;
    }
    const double fontSize = m_deps.preferences.presentFontSize();
    scrollPages(lines * fontSize * 1.25 / std::max(m_scrollView->visibleHeight(), 1.0));
}

void Teleprompter::scrollPages(double pages) {
    if (m_scrollView == nullptr) {
        return;
    }
    const double target = m_scrollView->offset() + pages * m_scrollView->visibleHeight();
    scroll(target, true);
    m_position = clamped(target);
    reanchorVoice();
}

// The saved word is reset even without a scroll view, so a later restoreReadingPosition() starts
// at the top.
void Teleprompter::scrollToTop() {
    if (!m_noteID.isEmpty()) {
        m_savedWords.insert(m_noteID, 0);
    }
    if (m_scrollView == nullptr) {
        return;
    }
    scroll(-topInset(), true);
    reanchorVoice();
}

int Teleprompter::wordIndexAtReadingLine() const {
    if (m_scrollView == nullptr || m_textView == nullptr || m_rendered.words.empty()) {
        return 0;
    }
    const QPointF origin = m_textView->textOrigin();
    // Four points in from the left edge of the text, at the reading line's height in document
    // coordinates.
    const QPointF point(origin.x() + 4, m_scrollView->offset() + readingLine());
    return static_cast<int>(m_rendered.wordIndexAtCharacter(m_textView->characterIndexAt(point)));
}

void Teleprompter::scrollToWord(int index, bool animated) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_rendered.words.size() || m_textView == nullptr ||
        m_scrollView == nullptr) {
        return;
    }
    const std::optional<QRectF> rect =
        m_textView->boundingRect(m_rendered.words[static_cast<std::size_t>(index)].range);
    if (!rect) {
        return;
    }
    // The rectangle is relative to the text's origin. With the origin at 20, the word's centre at
    // 900 and the reading line at 210, the offset becomes 710, before clamping.
    const double target = m_textView->textOrigin().y() + rect->center().y() - readingLine();
    scroll(target, animated);
    m_position = clamped(target);
}

// For a click after the last word, scrollToWord() ignores the index, but the follower still gets
// it. An inactive follower is told too; only an active one moves the marking.
void Teleprompter::jumpToWord(int index) {
    scrollToWord(index, true);
    if (m_voice != nullptr) {
        m_voice->reanchor(index);
        if (m_voice->isActive()) {
            followSpokenWord(index);
        }
    }
}

// An index at or past the word count leaves no current word, only the dimmed part. m_spokenIndex
// is not changed here; callers that want the marking to survive a reload set it themselves.
void Teleprompter::highlightSpoken(int upTo) {
    if (m_textView == nullptr) {
        return;
    }
    const Utf16Range spoken = m_rendered.characterRange(upTo);
    std::optional<Utf16Range> current;
    if (upTo >= 0 && static_cast<std::size_t>(upTo) < m_rendered.words.size()) {
        current = m_rendered.words[static_cast<std::size_t>(upTo)].range;
    }
    m_textView->setSpokenMarking(spoken.end(), current);
}

// The index is reset even without a text view, or textReady() would bring the marking back.
void Teleprompter::clearSpokenHighlight() {
    m_spokenIndex = 0;
    if (m_textView != nullptr) {
        m_textView->setSpokenMarking(0, std::nullopt);
    }
}

void Teleprompter::followSpokenWord(int index) {
    m_spokenIndex = index;
    highlightSpoken(index);
    const int count = static_cast<int>(m_rendered.words.size());
    // With ten words, index 10 marks the script as spoken to the end but scrolls to word 9. For an
    // empty script the index becomes 0 at most, which scrollToWord() rejects.
    scrollToWord(std::min(index, std::max(count - 1, 0)), true);
}

void Teleprompter::reanchorVoice() {
    if (voiceIsActive()) {
        m_voice->reanchor(wordIndexAtReadingLine());
    }
}

// Needs both surfaces and a rendered script: without them the word index is 0, and that replaces
// the one saved before.
void Teleprompter::saveReadingPosition() {
    if (!m_noteID.isEmpty()) {
        m_savedWords.insert(m_noteID, wordIndexAtReadingLine());
    }
}

// A saved index that no longer fits, for instance because the note became shorter, leads to the
// top.
void Teleprompter::restoreReadingPosition() {
    const auto saved = savedReadingPosition(m_noteID);
    if (saved && *saved > 0 && static_cast<std::size_t>(*saved) < m_rendered.words.size()) {
        scrollToWord(*saved, false);
        return;
    }
    scroll(-topInset(), false);
}

std::optional<int> Teleprompter::savedReadingPosition(const QString& noteID) const {
    const auto found = m_savedWords.constFind(noteID);
    if (noteID.isEmpty() || found == m_savedWords.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// The overlay is shown and expanded before the note is looked up, so the notice on failure has a
// visible place to appear. It stays open in that case.
bool Teleprompter::prepareForPresenting() {
    OverlayController& overlay = m_deps.overlay;
    if (!overlay.isVisible()) {
        overlay.show();
    }
    if (overlay.isCompact()) {
        overlay.toggleCompact();
    }
    const std::optional<QString> noteID = m_deps.notes.selectANote ? m_deps.notes.selectANote() : std::nullopt;
    if (noteID && m_deps.notes.text && hasText(m_deps.notes.text(*noteID))) {
        // The note is the presented one from now on, also while its present view is still to
        // be built: when that view connects, the note is not new to it (which would stop
        // what the caller starts now), and the note's text can be read at once.
        setNoteID(*noteID);
        if (m_deps.preferences.notesMode() != Preferences::NotesMode::Present) {
            m_deps.preferences.setNotesMode(Preferences::NotesMode::Present);
        }
        return true;
    }
    overlay.flash(QStringLiteral("note.text"), tr("Open a note with some text first"));
    return false;
}

void Teleprompter::toggleFromKeyboard() {
    if (!prepareForPresenting()) {
        return;
    }
    // The present view is built on the next turn and hands over its scroll view then.
    m_deps.scheduler.after(std::chrono::milliseconds::zero(), this, [this] {
        if (m_scrollView == nullptr) {
            return;
        }
        toggle();
        if (m_isPlaying) {
            m_deps.overlay.flash(QStringLiteral("play.fill"), tr("Auto-Scroll · Speed %1").arg(m_speed));
        } else {
            m_deps.overlay.flash(QStringLiteral("pause.fill"), tr("Paused"));
        }
    });
}

// Only the direction of `delta` counts: 5 still adds one step, and 0 slows down. At a limit the
// speed is stored and shown again, but no change is signalled.
void Teleprompter::adjustSpeedFromKeyboard(int delta) {
    setSpeed(delta >= 1 ? std::min(m_speed + 1, kMaximumSpeed) : std::max(m_speed - 1, kMinimumSpeed));
    m_deps.overlay.flash(QStringLiteral("gauge.with.needle"), tr("Speed %1").arg(m_speed));
}

// m_voice is a QPointer, so a follower that was destroyed reads as null and counts as inactive.
bool Teleprompter::voiceIsActive() const { return m_voice != nullptr && m_voice->isActive(); }

void Teleprompter::stopVoiceWhenActive() {
    if (voiceIsActive()) {
        m_voice->stop();
    }
}

}  // namespace mosk
