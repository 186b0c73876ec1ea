#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace mosk {

class QmlServices;

class CaptureProtection;
class Scheduler;
class Screens;
class WindowSystem;

// The one toast panel at the top of the display under the pointer: a symbol, a title, a detail
// of at most three lines and, optionally, one button; the one notice that can be seen while the
// overlay is hidden. It fades in over 0.2 s and out over 0.25 s where a compositor shows window
// alpha (at once without one), and goes 3.5 s after it was shown, 7 s when it has a button, or
// when its button is pressed (after the button's work). A new toast replaces the one shown: its
// content, size and place, and its dismissal; a fade-out of an earlier toast never takes a
// newer one down. Main thread only.
class ShareToast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The one toast belongs to the application.")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)

public:
    struct Dependencies {
        Scheduler& scheduler;
        Screens& screens;
        WindowSystem& windowSystem;
        CaptureProtection& protection;
        // What the panel's view reads (not owned; must outlive the toast).
        const QmlServices& qml;
        // The panel's view; empty shows no window (tests of the model).
        QUrl view;
    };

    // A button: its title, and the work it does before the toast goes.
    struct Action {
        QString title;
        std::function<void()> run;
    };

    static constexpr std::chrono::milliseconds kLifetime{3500};
    static constexpr std::chrono::milliseconds kLifetimeWithAction{7000};
    static constexpr std::chrono::milliseconds kFadeIn{200};
    static constexpr std::chrono::milliseconds kFadeOut{250};
    static constexpr std::chrono::milliseconds kFadeStep{16};
    // The detail's column: its measured width rounded up plus 4, within these.
    static constexpr double kMinimumDetailWidth = 200;
    static constexpr double kMaximumDetailWidth = 360;
    static constexpr double kTopMargin = 12;
    static const QUrl kView;

    explicit ShareToast(Dependencies dependencies, QObject* parent = nullptr);
    ~ShareToast() override;

    bool isShown() const { return m_isShown; }
    const QString& symbol() const { return m_symbol; }
    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    // Empty without a button.
    QString actionTitle() const { return m_action ? m_action->title : QString(); }
    QQuickWindow* window() const { return m_window.get(); }

    void show(const QString& symbol, const QString& title, const QString& detail,
              std::optional<Action> action = std::nullopt);
    // Fades the toast out; nothing when none is shown.
    void dismiss();
    // The button's press: its work, then the toast goes.
    Q_INVOKABLE void performAction();

    // The width of the detail's column for a detail text `measuredWidth` wide.
    static double detailWidth(double measuredWidth);
    Q_INVOKABLE double detailColumnWidth(double measuredWidth) const { return detailWidth(measuredWidth); }

signals:
    void changed();

private:
    void place();
    // Steps the window's alpha from `from` to `to` over `duration`, at once without a
    // compositor; a fade to 0 hides the window at its end. Only the fade of the current toast
    // (`generation`) acts.
    void fade(double from, double to, std::chrono::milliseconds duration, quint64 generation);

    Dependencies m_deps;
    bool m_isShown = false;
    QString m_symbol;
    QString m_title;
    QString m_detail;
    std::optional<Action> m_action;
    // Counts the toasts shown and dismissed: pending dismissals and fades of an earlier one
    // do nothing.
    quint64 m_generation = 0;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace mosk
