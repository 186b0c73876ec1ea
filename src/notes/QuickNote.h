#pragma once

#include "api/WindowSystem.h"

#ifndef Q_MOC_RUN
#include <MoskCore/Uuid.h>
#endif

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickView;
class QWindow;

namespace mosk {

class QmlServices;

class CaptureProtection;
class DefaultsStore;
class NoteAccess;
class Scheduler;
class Screens;

// Quick Note: one line added to a note from any app, stamped with the time under a heading
// for the day, through a small floating panel on the display under the pointer. The panel
// takes the keyboard from the window manager while it is open, and the window that was active
// before gets it back when the panel closes (Escape, Return, the shortcut). Clicking into
// another window hides the panel and keeps the typed text.
//
// The entry goes to the quick-notes note (its id under "quickNotesID", made on the first save
// that needs it) or to a recent note picked under "Add to". A target note deleted while the
// panel was open falls back to the quick-notes note, so no entry is lost while "Saved" shows.
// The panel closes 0.35 s after a save, unless it is shown again meanwhile. Main thread only.
class QuickNote : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Quick Note belongs to the application.")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString targetNoteID READ targetNoteIDText WRITE setTargetNoteIDText NOTIFY targetChanged)
    Q_PROPERTY(QString targetTitle READ targetTitle NOTIFY targetChanged)
    Q_PROPERTY(bool justSaved READ justSaved NOTIFY justSavedChanged)
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(QVariantList targets READ targetsForView NOTIFY targetChanged)

public:
    struct Dependencies {
        NoteAccess& notes;
        DefaultsStore& defaults;
        Scheduler& scheduler;
        Screens& screens;
        WindowSystem& windowSystem;
        CaptureProtection& protection;
        // The wall clock for the entry's day and time.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // What the panel's view reads (not owned; must outlive the controller).
        const QmlServices& qml;
        // The panel's view; empty makes a panel without content (tests of the window logic).
        QUrl view;
        // The ICU locale of the day heading and time; empty means the user's own.
        QString locale;
    };

    struct Target {
        std::optional<Uuid> id;  // none: the quick-notes note
        QString title;
        friend bool operator==(const Target&, const Target&) = default;
    };

    static constexpr std::chrono::milliseconds kCloseDelay{350};
    static constexpr int kMaxRecentTargets = 8;
    static constexpr double kWidth = 520;
    static constexpr double kHeight = 104;
    static inline const QString kQuickNotesIDKey = QStringLiteral("quickNotesID");
    static const QUrl kView;

    explicit QuickNote(Dependencies dependencies, QObject* parent = nullptr);
    ~QuickNote() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const std::optional<Uuid>& targetNoteID() const { return m_targetNoteID; }
    void setTargetNoteID(std::optional<Uuid> id);
    bool justSaved() const { return m_justSaved; }
    int focusRequest() const { return m_focusRequest; }
    QString targetTitle() const;
    std::vector<Target> targets() const;
    // The panel, made by the first show().
    QWindow* panel() const;
    bool isPanelVisible() const;

    // Shows the panel on the display under the pointer with the field focused, the text kept.
    Q_INVOKABLE void show();
    // Appends the typed line to the target note and closes the panel a moment later.
    Q_INVOKABLE void save();
    // Escape: hides the panel, gives the keyboard back and empties the field.
    Q_INVOKABLE void cancel();
    // The quick-note shortcut on a visible panel: hides it, the text kept.
    void hide();

signals:
    void textChanged();
    void targetChanged();
    void justSavedChanged();
    void focusRequestChanged();

private:
    QString targetNoteIDText() const;
    void setTargetNoteIDText(const QString& id);
    QVariantList targetsForView() const;
    Uuid quickNotesID();
    void makePanel();
    void place();
    void close(bool clearText, bool giveKeyboardBack);
    void setJustSaved(bool saved);
    void onKeyboardChanged();

    Dependencies m_deps;
    QString m_text;
    std::optional<Uuid> m_targetNoteID;
    bool m_justSaved = false;
    int m_focusRequest = 0;
    std::unique_ptr<QQuickView> m_panel;
    WindowId m_previousWindow = 0;
    bool m_panelHeldKeyboard = false;
    quint64 m_showGeneration = 0;
};

}  // namespace mosk
