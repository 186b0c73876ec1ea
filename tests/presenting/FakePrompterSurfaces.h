/*
 * Stands in for the teleprompter's neighbours: a scroll view, a text surface and voice following,
 * with geometry and state under the test's control. Setting a script on the text surface writes
 * the document height into the scroll surface it refers to, so the two must describe the same
 * view. Calls are counted or recorded in public fields. Animated scrolls, and on request the ready
 * callback, stay pending until the test completes them.
 */
#pragma once

#include "ScrollSurface.h"
#include "TextSurface.h"
#include "VoiceFollowing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace mosk::test {

// A scroll view whose geometry a test sets. Animated scrolls are recorded and land when the
// test finishes them; immediate ones land at once.
class FakeScrollSurface final : public ScrollSurface {
public:
    double visibleHeight() const override { return height; }
    double offset() const override { return y; }
    double documentHeight() const override { return document; }
    Insets insets() const override { return m_insets; }
    void setInsets(Insets insets) override { m_insets = insets; }
    void scrollTo(double target, std::chrono::milliseconds duration, std::function<void()> finished,
                  double /*follow*/) override {
        // A zero duration moves the offset and runs the callback before this call returns; any
        // other duration leaves the offset as it was.
        if (duration.count() == 0) {
            y = target;
            if (finished) {
                finished();
            }
            return;
        }
        ++animatedScrolls;
        pending.push_back({target, std::move(finished)});
    }
    // Lands every animated scroll in order.
    void finishAnimations() {
        // The list is taken out first because a callback may start another animated scroll. That
        // one goes into the emptied list and waits for the next call, instead of changing the
        // vector being walked.
        auto scrolls = std::move(pending);
        pending.clear();
        for (auto& scroll : scrolls) {
            y = scroll.target;
            if (scroll.finished) {
                scroll.finished();
            }
        }
    }

    double height = 500;
    double y = 0;
    double document = 0;
    int animatedScrolls = 0;
    struct Pending {
        double target;
        std::function<void()> finished;
    };
    std::vector<Pending> pending;

private:
    Insets m_insets;
};

// Text laid out as a column of equal lines, `wordsPerLine` words a line, each line
// `lineHeight` high; the scroll surface's document height follows the text.
class FakeTextSurface final : public TextSurface {
public:
    // Keeps a reference, so the scroll surface must outlive this object.
    explicit FakeTextSurface(FakeScrollSurface& scroll) : m_scroll(scroll) {}

    // Calls `ready` at once, or keeps it in `pendingReady` while `holdReady` is set.
    void setScript(const RenderedScript& script, std::function<void()> ready) override {
        m_script = script;
        // The line width is copied here, so changing the public field affects the geometry only
        // from the next script on, as a new layout would.
        m_wordsPerLine = wordsPerLine;
        ++setScriptCalls;
        // Rounds up to whole lines: 12 words at 5 a line give (12 + 4) / 5 = 3 lines, and with the
        // extra one a height of 4 × 40 = 160. The words per line must not be zero.
        const auto lines = (script.words.size() + wordsPerLine - 1) / wordsPerLine;
        m_scroll.document = static_cast<double>(lines + 1) * lineHeight;  // one more for "END"
        spokenEnd = 0;
        current.reset();
        // A callback held for the previous script is dropped, so a test cannot report readiness
        // for text that has been replaced.
        pendingReady = nullptr;
        if (holdReady) {
            pendingReady = std::move(ready);
        } else {
            ready();
        }
    }
    QPointF textOrigin() const override { return {20, 0}; }
    std::size_t characterIndexAt(QPointF point) const override {
        if (point.y() < 0) {
            return 0;
        }
        const auto line = static_cast<std::size_t>(std::floor(point.y() / lineHeight));
        const auto word = line * m_wordsPerLine;
        if (word >= m_script.words.size()) {
            return m_script.text.size();
        }
        return m_script.words[word].range.location;
    }
    std::optional<QRectF> boundingRect(Utf16Range range) const override {
        for (std::size_t i = 0; i < m_script.words.size(); ++i) {
            if (m_script.words[i].range.location == range.location) {
                return QRectF(0, static_cast<double>(i / m_wordsPerLine) * lineHeight, 400, lineHeight);
            }
        }
        return std::nullopt;
    }
    void setSpokenMarking(std::size_t end, std::optional<Utf16Range> word) override {
        spokenEnd = end;
        current = word;
        ++markings;
    }

    std::size_t wordsPerLine = 5;
    double lineHeight = 40;
    int setScriptCalls = 0;
    int markings = 0;
    bool holdReady = false;
    std::function<void()> pendingReady;
    std::size_t spokenEnd = 0;
    std::optional<Utf16Range> current;

private:
    FakeScrollSurface& m_scroll;
    RenderedScript m_script;
    std::size_t m_wordsPerLine = 5;
};

// Voice following whose state a test sets; records what the teleprompter asks of it.
class FakeVoiceFollowing final : public VoiceFollowing {
    Q_OBJECT

public:
    Kind kind() const override { return m_kind; }
    QString text() const override { return m_text; }
    bool hasProgress() const override { return m_progress >= 0; }
    double progress() const override { return std::max(m_progress, 0.0); }
    bool canOpenSettings() const override { return m_canOpenSettings; }
    double level() const override { return m_level; }
    bool isAvailable() const override { return m_available; }
    void start() override {
        ++starts;
        // Goes no further than preparing; a test moves on to listening or failure itself.
        setKind(Kind::Preparing, QStringLiteral("Starting…"));
    }
    void stop() override {
        // The call is counted even when following is already off, but the state then stays as it
        // is and no signal is sent.
        ++stops;
        if (isActive()) {
            setKind(Kind::Off);
        }
    }
    void toggle() override {
        if (isActive()) {
            stop();
        } else {
            start();
        }
    }
    void dismissFailure() override {
        if (m_kind == Kind::Failed) {
            setKind(Kind::Off);
        }
    }
    void reanchor(std::int64_t wordIndex) override { reanchors.push_back(static_cast<int>(wordIndex)); }

    // A progress below 0 is none.
    void setKind(Kind kind, QString text = {}, double progress = -1, bool canOpenSettings = false) {
        // Arguments left out reset their fields, so turning the kind off also clears the text, the
        // progress and the settings flag. The signal is sent even if nothing changed.
        m_kind = kind;
        m_text = std::move(text);
        m_progress = progress;
        m_canOpenSettings = canOpenSettings;
        emit stateChanged();
    }
    void setLevel(double level) {
        m_level = level;
        emit levelChanged();
    }
    void setAvailable(bool available) {
        m_available = available;
        emit isAvailableChanged();
    }

    int starts = 0;
    int stops = 0;
    std::vector<int> reanchors;

private:
    Kind m_kind = Kind::Off;
    QString m_text;
    double m_progress = -1;
    bool m_canOpenSettings = false;
    double m_level = 0;
    bool m_available = true;
};

}  // namespace mosk::test
