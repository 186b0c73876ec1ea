/*
 * Lets a teleprompter scroll and fill a Qt Quick flickable and text item. After attach(),
 * setScript() builds the document in slices from a timer; the last slice runs the ready callback
 * and then layout(), which restores the reading position once. Scrolls go through scrollTo(),
 * which aims at a line of text and not at a fixed offset, because lines can move while the text is
 * being laid out. textShifted() keeps the view still when that happens. Another container can take
 * over the same teleprompter, so most entry points first ask isConnected().
 */
#include "PrompterContainer.h"

#include "PrompterLayout.h"
#include "Teleprompter.h"
#include "VoiceFollowing.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace mosk {

namespace {

constexpr QColor kHighlight{255, 204, 0, 82};  // the system yellow at 32 %

}  // namespace

PrompterContainer::PrompterContainer(QObject* parent) : QObject(parent) {
    // A single shot with interval 0 fires when control is back in the event loop, so input and
    // painting get a turn between two slices.
    m_buildTimer.setSingleShot(true);
    m_buildTimer.setInterval(0);
    connect(&m_buildTimer, &QTimer::timeout, this, &PrompterContainer::buildSome);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_flickable != nullptr) {
            const double end = scrollEnd();  // may lay out the line it follows, and shift
            // m_scrollStart is read after scrollEnd(), since a shift in there moves it too. From
            // 100 to an end of 300, a value of 0.25 gives 150.
            m_flickable->setProperty("contentY", m_scrollStart + (end - m_scrollStart) * value.toDouble());
        }
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &PrompterContainer::finishAnimation);
    connect(this, &PrompterContainer::paletteChanged, this, [this] {
        // The builder and the marking received their colours when the script was set, so a new
        // palette needs a reload.
        if (isConnected()) {
            m_teleprompter->reload(true);
        }
    });
}

PrompterContainer::~PrompterContainer() {
    // When a newer container has taken over, its views must stay in place.
    if (isConnected()) {
        m_teleprompter->setScrollView(nullptr);
        m_teleprompter->setTextView(nullptr);
    }
}

bool PrompterContainer::isConnected() const {
    // The teleprompter's scroll view is the only record of the connection, so a container that is
    // replaced finds out by asking here.
    return m_teleprompter != nullptr && m_teleprompter->scrollView() == static_cast<const ScrollSurface*>(this);
}

void PrompterContainer::attach() {
    if (m_teleprompter == nullptr || m_flickable == nullptr || m_textItem == nullptr) {
        qWarning("PrompterContainer: attach() needs the teleprompter, the flickable and the text item");
        return;
    }
    // Both views are set before the reload, because setScript(), buildSome() and layout() work
    // only for the connected container or its document.
    m_teleprompter->setNoteID(m_noteID);
    m_teleprompter->setScrollView(this);
    m_teleprompter->setTextView(this);
    m_teleprompter->reload(true);
    connect(m_flickable, &QQuickItem::heightChanged, this, &PrompterContainer::layout);
    connect(m_flickable, &QQuickItem::widthChanged, this, &PrompterContainer::layout);
    // The content moves by the engine's scrolls, the wheel and drags alike.
    connect(m_flickable, SIGNAL(contentYChanged()), this, SLOT(contentMoved()));
    connect(m_textItem, &PrompterText::shifted, this, &PrompterContainer::textShifted, Qt::UniqueConnection);
    layout();
}

void PrompterContainer::detach() {
    // The build ends even when another container has taken over, as its timer and callback belong
    // to this one. The callback is dropped without being called.
    m_buildTimer.stop();
    m_builder.reset();
    m_ready = nullptr;
    setPreparing(false);
    if (!isConnected()) {
        return;  // a newer prompter has connected meanwhile
    }
    // Saved while this object is still the scroll view, as the offset is read through it.
    m_teleprompter->saveReadingPosition();
    m_teleprompter->setScrollView(nullptr);
    m_teleprompter->setTextView(nullptr);
}

void PrompterContainer::layout() {
    if (!isConnected()) {
        return;
    }
    m_teleprompter->applyInsets();
    m_teleprompter->updateProgress();
    // Happens once per container; later size changes only refresh the insets and the progress. The
    // flag is set before the restore, so a nested layout() would not place the text again.
    if (!m_didPlaceText && visibleHeight() > 0 && !m_teleprompter->isPreparing()) {
        // The reading line depends on the height: place the text only once there is one
        // (and the whole text is in).
        m_didPlaceText = true;
        m_teleprompter->restoreReadingPosition();
    }
}

void PrompterContainer::contentMoved() {
    if (!isConnected()) {
        return;
    }
    m_teleprompter->updateProgress();
    // Three kinds of movement are not the user's: a correction by textShifted(), a scroll by the
    // teleprompter, and playback. What remains moves the voice's anchor to the new place.
    if (!m_shifting && !m_teleprompter->isScrollingProgrammatically() && !m_teleprompter->isPlaying()) {
        m_teleprompter->reanchorVoice();  // scrolled by hand
    }
}

void PrompterContainer::textShifted(qreal dy) {
    if (m_flickable == nullptr) {
        return;
    }
    // A running scroll interpolates from m_scrollStart, so the start moves along; otherwise the
    // next step would jump back by dy. The end needs no change here, since scrollEnd() follows its
    // line.
    if (m_animation.state() == QAbstractAnimation::Running) {
        m_scrollStart += dy;
    }
    if (isConnected()) {
        m_teleprompter->textShifted(dy);
    }
    // The same text stays in view: no scroll by hand.
    m_shifting = true;
    // If the text in view moved down by 30 and the offset was 500, it becomes 530. The change
    // signal reaches contentMoved() during this call, while m_shifting is still set.
    m_flickable->setProperty("contentY", offset() + dy);
    m_shifting = false;
}

void PrompterContainer::update() {
    if (isConnected()) {
        m_teleprompter->reload(false);
    }
}

bool PrompterContainer::handleKey(int key, int modifiers) {
    // The keypad modifier is left out on purpose of the mask's test, so arrows and paging keys on
    // the keypad work as well. False leaves the key to the caller.
    constexpr int kModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((modifiers & kModifiers) != 0 || !isConnected()) {
        return false;
    }
    Teleprompter& t = *m_teleprompter;
    switch (key) {
    case Qt::Key_Space:
        t.toggle();
        return true;
    case Qt::Key_Escape:
        // Escape counts as handled even when nothing was playing or listening.
        t.pause();
        if (VoiceFollowing* voice = t.voiceFollower(); voice != nullptr && voice->isActive()) {
            voice->stop();
        }
        return true;
    case Qt::Key_Home:
        t.scrollToTop();
        return true;
    case Qt::Key_PageUp:
        t.scrollPages(-0.8);
        return true;
    case Qt::Key_PageDown:
        t.scrollPages(0.8);
        return true;
    case Qt::Key_Down:
        t.scrollLines(2);
        return true;
    case Qt::Key_Up:
        t.scrollLines(-2);
        return true;
    default:
        return false;
    }
}

// Needs only a teleprompter, not a connection; without one the answer is the first index, 0.
int PrompterContainer::wordIndexAt(QPointF point) const {
    if (m_teleprompter == nullptr) {
        return 0;
    }
    return static_cast<int>(m_teleprompter->rendered().wordIndexAtCharacter(characterIndexAt(point)));
}

void PrompterContainer::handleClick(QPointF point) {
    if (!isConnected()) {
        return;
    }
    VoiceFollowing* voice = m_teleprompter->voiceFollower();
    if (voice == nullptr || !voice->isActive()) {
        return;  // a click only takes the keyboard
    }
    m_teleprompter->jumpToWord(wordIndexAt(point));
}

double PrompterContainer::visibleHeight() const { return m_flickable != nullptr ? m_flickable->height() : 0; }

// Qt Quick has no public C++ class for Flickable, so its values are read and written as properties
// by name.
double PrompterContainer::offset() const {
    return m_flickable != nullptr ? m_flickable->property("contentY").toDouble() : 0;
}

double PrompterContainer::documentHeight() const {
    return m_flickable != nullptr ? m_flickable->property("contentHeight").toDouble() : 0;
}

ScrollSurface::Insets PrompterContainer::insets() const {
    if (m_flickable == nullptr) {
        return {};
    }
    return {m_flickable->property("topMargin").toDouble(), m_flickable->property("bottomMargin").toDouble()};
}

void PrompterContainer::setInsets(Insets insets) {
    // layout() applies the insets at every size change; equal values are not written again.
    if (m_flickable == nullptr || insets == this->insets()) {
        return;
    }
    m_flickable->setProperty("topMargin", insets.top);
    m_flickable->setProperty("bottomMargin", insets.bottom);
}

// Scrolls to `y` and keeps aiming at the text line found at `follow`, even if that line moves on
// the way. `finished` runs exactly when this scroll ends or is replaced by another; for a jump it
// runs before the return.
void PrompterContainer::scrollTo(double y, std::chrono::milliseconds duration, std::function<void()> finished,
                                 double follow) {
    // Stopping an animation before its end does not emit finished(), so the old callback is run by
    // hand. That must happen before the members below are overwritten.
    if (m_animation.state() == QAbstractAnimation::Running) {
        m_animation.stop();
        finishAnimation();  // the interrupted scroll is over too
    }
    if (m_flickable == nullptr) {
        if (finished) {
            finished();
        }
        return;
    }
    m_scrollEnd = y;
    m_followPosition = -1;
    if (m_textItem != nullptr) {
        // The line at `follow`, laid out at the current width (with the blocks that come into
        // view around it, which hold still from now on).
        PrompterLayout* layout = m_textItem->layout();
        if (const QTextBlock block = layout->blockAt(follow - textOrigin().y()); block.isValid()) {
            // Holds the block's top before layout for the moment; the line's top replaces it
            // below. If the block moves from 1000 to 1040, both the target and `follow` grow by
            // 40.
            m_followTop = layout->blockTop(block);
            layout->layOutNow(block, visibleHeight(), visibleHeight());
            // Where the block went meanwhile, if it lay above the view.
            m_scrollEnd += layout->blockTop(block) - m_followTop;
            follow += layout->blockTop(block) - m_followTop;
        }
        // The fuzzy hit returns the nearest position, so a point between two lines or beside the
        // text still finds a line.
        m_followPosition = layout->hitTest(QPointF(0, follow - textOrigin().y()), Qt::FuzzyHit);
        if (const auto line = m_textItem->lineRect(m_followPosition)) {
            m_followTop = line->top();
        } else {
            // Without a line to follow, scrollEnd() falls back to the fixed target.
            m_followPosition = -1;
        }
    }
    if (duration.count() <= 0) {
        m_flickable->setProperty("contentY", scrollEnd());
        if (finished) {
            finished();
        }
        return;
    }
    m_animationFinished = std::move(finished);
    // Read only now, because the layout above may have shifted the offset.
    m_scrollStart = offset();
    m_animation.setDuration(static_cast<int>(duration.count()));
    m_animation.start();
}

// Adds to the target the distance that the followed line has moved since scrollTo(): with a target
// of 900 and a line top gone from 1200 to 1230, the result is 930.
double PrompterContainer::scrollEnd() const {
    if (m_followPosition < 0 || m_textItem == nullptr) {
        return m_scrollEnd;
    }
    const auto line = m_textItem->lineRect(m_followPosition);
    return line ? m_scrollEnd + line->top() - m_followTop : m_scrollEnd;
}

void PrompterContainer::finishAnimation() {
    // The callback is taken out before it runs, as it may call scrollTo() and store a new one that
    // must not be cleared afterwards.
    auto finished = std::move(m_animationFinished);
    m_animationFinished = nullptr;
    if (finished) {
        finished();
    }
}

QTextDocument* PrompterContainer::textDocument() const {
    return m_textItem != nullptr ? m_textItem->document() : nullptr;
}

ScriptPalette PrompterContainer::palette() const {
    return {m_labelColor, m_secondaryColor, m_tertiaryColor, m_accentColor, kHighlight, QString()};
}

// Replaces a build in progress, whose callback is then not called. The first slice runs at once,
// so a short script can be ready before this returns. Without a document the new callback is
// dropped too.
void PrompterContainer::setScript(const RenderedScript& script, std::function<void()> ready) {
    m_buildTimer.stop();
    m_builder.reset();
    m_ready = nullptr;
    QTextDocument* document = textDocument();
    if (document == nullptr) {
        return;
    }
    const ScriptPalette colours = palette();
    m_marking.reset(script, colours);
    m_builder = std::make_unique<ScriptDocumentBuilder>(*document, script, colours);
    m_ready = std::move(ready);
    buildSome();
}

double PrompterContainer::preparedFraction() const { return m_builder != nullptr ? m_builder->progress() : 1; }

void PrompterContainer::setPreparing(bool preparing) {
    if (preparing == m_preparing) {
        return;
    }
    m_preparing = preparing;
    emit preparingChanged();
}

void PrompterContainer::buildSome() {
    if (m_builder == nullptr) {
        return;
    }
    QTextDocument* document = textDocument();
    if (!isConnected() || document == nullptr) {
        // Nobody waits for this text any more (and its script may be gone).
        m_builder.reset();
        m_ready = nullptr;
        setPreparing(false);
        return;
    }
    // False means that text is left: progress is announced and the timer asks for the next slice.
    if (!m_builder->buildSome(kBuildSlice)) {
        setPreparing(true);
        emit preparedFractionChanged();
        m_buildTimer.start();
        return;
    }
    // The builder goes first, so preparedFraction() already reads 1 when the signals arrive, and
    // the callback is free to start another script.
    m_builder.reset();
    setPreparing(false);
    emit preparedFractionChanged();
    auto ready = std::move(m_ready);
    m_ready = nullptr;
    if (ready) {
        ready();
    }
    layout();  // a reading position waiting for the whole text goes back now
}

QPointF PrompterContainer::textOrigin() const { return m_textItem != nullptr ? m_textItem->textOrigin() : QPointF(); }

std::size_t PrompterContainer::characterIndexAt(QPointF point) const {
    if (m_textItem == nullptr) {
        return 0;
    }
    // The layout counts from the text's own origin: with an origin of (40, 20), the point (100,
    // 50) is tested as (60, 30). A miss (-1) becomes 0.
    const int position = m_textItem->layout()->hitTest(point - textOrigin(), Qt::FuzzyHit);
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

std::optional<QRectF> PrompterContainer::boundingRect(Utf16Range range) const {
    if (m_textItem == nullptr) {
        return std::nullopt;
    }
    const auto first = m_textItem->lineRect(static_cast<int>(range.location));
    if (!first) {
        return std::nullopt;
    }
    // end() lies one past the last character, so a range from 10 with an end() of 15 joins the
    // lines of 10 and 14. An empty range uses its location twice and does not step back before it.
    const auto last =
        m_textItem->lineRect(static_cast<int>(range.end() > range.location ? range.end() - 1 : range.location));
    return last ? first->united(*last) : *first;
}

void PrompterContainer::setSpokenMarking(std::size_t spokenEnd, std::optional<Utf16Range> current) {
    if (QTextDocument* document = textDocument()) {
        m_marking.set(*document, spokenEnd, current);
    }
}

}  // namespace mosk
