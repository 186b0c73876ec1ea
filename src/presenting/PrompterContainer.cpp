#include "PrompterContainer.h"

#include "Teleprompter.h"
#include "VoiceFollowing.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace mosk {

namespace {

constexpr QColor kHighlight{255, 204, 0, 82};  // the system yellow at 32 %

}  // namespace

PrompterContainer::PrompterContainer(QObject* parent) : QObject(parent) {
    m_buildTimer.setSingleShot(true);
    m_buildTimer.setInterval(0);
    connect(&m_buildTimer, &QTimer::timeout, this, &PrompterContainer::buildSome);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_flickable != nullptr) {
            m_flickable->setProperty("contentY", value.toDouble());
        }
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &PrompterContainer::finishAnimation);
    connect(this, &PrompterContainer::paletteChanged, this, [this] {
        if (isConnected()) {
            m_teleprompter->reload(true);
        }
    });
}

PrompterContainer::~PrompterContainer() {
    if (isConnected()) {
        m_teleprompter->setScrollView(nullptr);
        m_teleprompter->setTextView(nullptr);
    }
}

bool PrompterContainer::isConnected() const {
    return m_teleprompter != nullptr && m_teleprompter->scrollView() == static_cast<const ScrollSurface*>(this);
}

void PrompterContainer::attach() {
    if (m_teleprompter == nullptr || m_flickable == nullptr || m_textItem == nullptr || m_document == nullptr) {
        qWarning("PrompterContainer: attach() needs the teleprompter, the flickable, the text item and its document");
        return;
    }
    // Scene nodes for the lines in view only, so that a frame of a long note costs what one of
    // a short note does. Qt's TextEdit decides so by itself only when its `text` is set to a
    // long one, never for a document filled through cursors as this one is.
    m_textItem->setFlag(QQuickItem::ItemObservesViewport);
    m_teleprompter->setNoteID(m_noteID);
    m_teleprompter->setScrollView(this);
    m_teleprompter->setTextView(this);
    m_teleprompter->reload(true);
    connect(m_flickable, &QQuickItem::heightChanged, this, &PrompterContainer::layout);
    connect(m_flickable, &QQuickItem::widthChanged, this, &PrompterContainer::layout);
    // The content moves by the engine's scrolls, the wheel and drags alike.
    connect(m_flickable, SIGNAL(contentYChanged()), this, SLOT(contentMoved()));
    layout();
}

void PrompterContainer::detach() {
    m_buildTimer.stop();
    m_builder.reset();
    m_ready = nullptr;
    putTextBack();
    setPreparing(false);
    if (!isConnected()) {
        return;  // a newer prompter has connected meanwhile
    }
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
    if (!m_teleprompter->isScrollingProgrammatically() && !m_teleprompter->isPlaying()) {
        m_teleprompter->reanchorVoice();  // scrolled by hand
    }
}

void PrompterContainer::update() {
    if (isConnected()) {
        m_teleprompter->reload(false);
    }
}

bool PrompterContainer::handleKey(int key, int modifiers) {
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
    if (m_flickable == nullptr || insets == this->insets()) {
        return;
    }
    m_flickable->setProperty("topMargin", insets.top);
    m_flickable->setProperty("bottomMargin", insets.bottom);
}

void PrompterContainer::scrollTo(double y, std::chrono::milliseconds duration, std::function<void()> finished) {
    if (m_animation.state() == QAbstractAnimation::Running) {
        m_animation.stop();
        finishAnimation();  // the interrupted scroll is over too
    }
    if (duration.count() <= 0 || m_flickable == nullptr) {
        if (m_flickable != nullptr) {
            m_flickable->setProperty("contentY", y);
        }
        if (finished) {
            finished();
        }
        return;
    }
    m_animationFinished = std::move(finished);
    m_animation.setStartValue(offset());
    m_animation.setEndValue(y);
    m_animation.setDuration(static_cast<int>(duration.count()));
    m_animation.start();
}

void PrompterContainer::finishAnimation() {
    auto finished = std::move(m_animationFinished);
    m_animationFinished = nullptr;
    if (finished) {
        finished();
    }
}

QTextDocument* PrompterContainer::textDocument() const {
    return m_document != nullptr ? m_document->textDocument() : nullptr;
}

ScriptPalette PrompterContainer::palette() const {
    return {m_labelColor, m_secondaryColor, m_tertiaryColor, m_accentColor, kHighlight, QString()};
}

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

void PrompterContainer::takeTextOut() {
    if (m_textItem == nullptr || m_textParent != nullptr) {
        return;
    }
    m_textParent = m_textItem->parentItem();
    m_textHadFocus = m_textItem->hasActiveFocus();
    m_textItem->setParentItem(nullptr);
}

void PrompterContainer::putTextBack() {
    if (m_textParent == nullptr) {
        return;
    }
    if (m_textItem != nullptr) {
        m_textItem->setParentItem(m_textParent);
        if (m_textHadFocus) {
            m_textItem->forceActiveFocus();
        }
    }
    m_textParent = nullptr;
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
        putTextBack();
        setPreparing(false);
        return;
    }
    if (!m_builder->buildSome(kBuildSlice)) {
        takeTextOut();
        setPreparing(true);
        emit preparedFractionChanged();
        m_buildTimer.start();
        return;
    }
    m_builder.reset();
    putTextBack();
    document->size();  // lays the whole text out now (the last piece's part of it)
    if (m_textItem != nullptr) {
        m_textItem->polish();
    }
    setPreparing(false);
    emit preparedFractionChanged();
    auto ready = std::move(m_ready);
    m_ready = nullptr;
    if (ready) {
        ready();
    }
    layout();  // a reading position waiting for the whole text goes back now
}

QPointF PrompterContainer::textOrigin() const {
    if (m_textItem == nullptr) {
        return {};
    }
    return {m_textItem->property("leftPadding").toDouble(), m_textItem->property("topPadding").toDouble()};
}

std::size_t PrompterContainer::characterIndexAt(QPointF point) const {
    QTextDocument* document = textDocument();
    if (document == nullptr) {
        return 0;
    }
    const int position = document->documentLayout()->hitTest(point - textOrigin(), Qt::FuzzyHit);
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

std::optional<QRectF> PrompterContainer::boundingRect(Utf16Range range) const {
    QTextDocument* document = textDocument();
    if (document == nullptr) {
        return std::nullopt;
    }
    const auto lineRect = [document](int position) -> std::optional<QRectF> {
        const QTextBlock block = document->findBlock(position);
        if (!block.isValid() || block.layout() == nullptr) {
            return std::nullopt;
        }
        const QTextLayout* layout = block.layout();
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (!line.isValid()) {
            return std::nullopt;
        }
        return line.rect().translated(layout->position());
    };
    const auto first = lineRect(static_cast<int>(range.location));
    if (!first) {
        return std::nullopt;
    }
    const auto last = lineRect(static_cast<int>(range.end() > range.location ? range.end() - 1 : range.location));
    return last ? first->united(*last) : *first;
}

void PrompterContainer::setSpokenMarking(std::size_t spokenEnd, std::optional<Utf16Range> current) {
    if (QTextDocument* document = textDocument()) {
        m_marking.set(*document, spokenEnd, current);
    }
}

}  // namespace mosk
