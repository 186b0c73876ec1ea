#pragma once

#include "VoiceFollowing.h"

#include "MoskCore/RenderedScript.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mosk {

class Clock;
class DefaultsStore;
class OverlayController;
class Preferences;
class Scheduler;
class Screens;
class ScrollSurface;
class TaskRunner;
class TextSurface;

// The auto-scroll engine behind a note tab in present mode. It renders the presented note,
// puts it into the prompter's text, scrolls it by itself at 14 × speed points a second, by
// lines, pages, to the top or to a word, keeps a reading line at 30 % of the visible height,
// reports progress, remembers per note (in memory) where the reader was, and marks the words
// already spoken while the voice follower drives it.
//
// It owns no view: the prompter hands it a scroll surface and a text surface while it is on
// screen (not owned; the prompter clears them before they go away). Every operation that needs
// them does nothing without them. Time comes from the injected clock; the frame timer only
// calls tick(). Main thread only.
class Teleprompter : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(QString noteID READ noteID WRITE setNoteID NOTIFY noteIDChanged)
    // The prompter's text is still being put in (a long note): auto-scroll waits for it.
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged)
    // Follow My Voice; null until a voice follower is installed.
    Q_PROPERTY(mosk::VoiceFollowing* voiceFollower READ voiceFollower NOTIFY voiceFollowerChanged)

public:
    // What the engine needs of the notes and tabs: a note's text (none when the note does not
    // exist), and a note tab made visible for presenting (the tab store's selectANote(); the
    // selected tab's note identifier, none when there is no note at all or a web page is
    // selected).
    struct Notes {
        std::function<std::optional<QString>(const QString& noteID)> text;
        std::function<std::optional<QString>()> selectANote;
    };

    struct Dependencies {
        Preferences& preferences;
        DefaultsStore& defaults;
        OverlayController& overlay;
        const Screens& screens;  // the desktop's reduce-motion setting
        const Clock& clock;
        Scheduler& scheduler;
        Notes notes;
    };

    static constexpr double kPointsPerSecondPerSpeed = 14.0;
    static constexpr std::chrono::milliseconds kFrameInterval{16};  // about 1/60 s
    static constexpr std::chrono::milliseconds kMaximumFrameStep{100};
    static constexpr std::chrono::milliseconds kScrollAnimation{300};
    static constexpr double kManualScrollThreshold = 2.0;  // points
    static constexpr int kDefaultSpeed = 3;
    static constexpr int kMinimumSpeed = 1;
    static constexpr int kMaximumSpeed = 10;
    static const QString kSpeedKey;  // "teleprompterSpeed"

    // Notes longer than this (UTF-16 units) are rendered on the renderer's thread, if any.
    static constexpr qsizetype kRenderOnMainThreadUpTo = 100'000;

    explicit Teleprompter(Dependencies dependencies, QObject* parent = nullptr);
    ~Teleprompter() override;

    const RenderedScript& rendered() const { return m_rendered; }
    // Where long notes are rendered, off the main thread (none: all on the main thread, as
    // before it is set). A render under way is dropped.
    void setRenderer(std::unique_ptr<TaskRunner> renderer);
    double progress() const { return m_progress; }
    bool isPlaying() const { return m_isPlaying; }
    bool isPreparing() const { return m_isPreparing; }
    int speed() const { return m_speed; }
    // Stores the speed under "teleprompterSpeed" on every assignment; does not clamp.
    void setSpeed(int speed);
    QString noteID() const { return m_noteID; }
    // A different note pauses, stops voice following and makes the next reload render.
    void setNoteID(const QString& noteID);
    // The presented note's text ("" when none is presented or the note is gone).
    QString presentedNoteText() const;
    int spokenIndex() const { return m_spokenIndex; }
    void setSpokenIndex(int index) { m_spokenIndex = index; }
    bool isScrollingProgrammatically() const { return m_isScrollingProgrammatically; }

    ScrollSurface* scrollView() const { return m_scrollView; }
    // Clearing it pauses and stops voice following.
    void setScrollView(ScrollSurface* scrollView);
    TextSurface* textView() const { return m_textView; }
    void setTextView(TextSurface* textView);
    // Not owned; none until the voice follower exists.
    void setVoiceFollower(VoiceFollowing* follower);
    VoiceFollowing* voiceFollower() const { return m_voice; }

    // Renders the presented note again when its identifier, the font size or its text changed
    // (or always with `force`), keeping the reader on the same word. A long note's text goes
    // into the prompter over several turns of the event loop (isPreparing meanwhile); the
    // reader is put back on the word once it is all there.
    Q_INVOKABLE void reload(bool force = false);
    void applyInsets();
    void updateProgress();
    double maxOffset() const;
    // round(0.3 × H), 0 without a scroll view.
    double readingLine() const;
    void scroll(double target, bool animated);
    // The text moved `dy` down in the scroll view, and the view with it (laid out anew above
    // the view): auto-scroll goes on from the same text.
    void textShifted(double dy) { m_position += dy; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void toggle();
    // One frame of auto-scroll: the frame timer calls it; tests call it after moving the clock.
    void tick();

    Q_INVOKABLE void scrollLines(double lines);
    Q_INVOKABLE void scrollPages(double pages);
    Q_INVOKABLE void scrollToTop();
    int wordIndexAtReadingLine() const;
    void scrollToWord(int index, bool animated);
    // A click on word `index` (the word count for a click after the last word).
    Q_INVOKABLE void jumpToWord(int index);
    void highlightSpoken(int upTo);
    void clearSpokenHighlight();
    // spokenIndex = index, marks it and keeps the prompter on it (on the last word past it).
    void followSpokenWord(int index);
    Q_INVOKABLE void reanchorVoice();
    Q_INVOKABLE void saveReadingPosition();
    Q_INVOKABLE void restoreReadingPosition();
    std::optional<int> savedReadingPosition(const QString& noteID) const;

    // Shows the overlay with a note tab in present mode; false, with a notice, when there is
    // no note with text.
    bool prepareForPresenting();
    // The teleprompter shortcut and Control Mode's space key.
    Q_INVOKABLE void toggleFromKeyboard();
    // Control Mode's speed keys: +1 faster (up to 10), anything else slower (down to 1).
    Q_INVOKABLE void adjustSpeedFromKeyboard(int delta);

signals:
    void progressChanged();
    void isPlayingChanged();
    void speedChanged();
    void noteIDChanged();
    void renderedChanged();
    void isPreparingChanged();
    void voiceFollowerChanged();

private:
    void setProgress(double progress);
    void setPlaying(bool playing);
    void setPreparing(bool preparing);
    // The text view holds the whole rendered script: back to word `anchor` and the marking.
    void textReady(int anchor);
    // m_rendered is new: tells so and puts it into the text view.
    void showRendered(int anchor);
    void stopVoiceWhenActive();
    bool voiceIsActive() const;
    bool reduceMotion() const;
    double clamped(double target) const;
    double topInset() const;

    Dependencies m_deps;
    RenderedScript m_rendered;
    double m_progress = 0;
    bool m_isPlaying = false;
    bool m_isPreparing = false;
    int m_speed = kDefaultSpeed;
    ScrollSurface* m_scrollView = nullptr;
    TextSurface* m_textView = nullptr;
    QPointer<VoiceFollowing> m_voice;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_lastTick{};
    double m_position = 0;
    QString m_renderedKey;
    std::unique_ptr<TaskRunner> m_renderer;
    std::optional<quint64> m_rendering;  // the renderer's task under way
    int m_spokenIndex = 0;
    QHash<QString, int> m_savedWords;
    QString m_noteID;
    bool m_isScrollingProgrammatically = false;
};

}  // namespace mosk
