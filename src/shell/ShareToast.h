#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class QQuickWindow;

namespace mosk {

class CaptureProtection;
class Scheduler;
class Screens;
class WindowSystem;

// The one toast panel at the top of the screen under the pointer: a symbol, a title and a
// detail line, the one notice that can be seen while the overlay is hidden. A new toast
// replaces the one shown and its pending dismissal. Main thread only.
class ShareToast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The one toast belongs to the application.")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)

public:
    struct Dependencies {
        Scheduler& scheduler;
        Screens& screens;
        WindowSystem& windowSystem;
        CaptureProtection& protection;
        // The panel's view; empty shows no window (tests of the model).
        QUrl view;
    };

    static constexpr std::chrono::milliseconds kLifetime{3500};
    static constexpr double kTopMargin = 12;
    static const QUrl kView;

    explicit ShareToast(Dependencies dependencies, QObject* parent = nullptr);
    ~ShareToast() override;

    bool isShown() const { return m_isShown; }
    const QString& symbol() const { return m_symbol; }
    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    QQuickWindow* window() const { return m_window.get(); }

    void show(const QString& symbol, const QString& title, const QString& detail);
    void dismiss();

signals:
    void changed();

private:
    void place();

    Dependencies m_deps;
    bool m_isShown = false;
    QString m_symbol;
    QString m_title;
    QString m_detail;
    quint64 m_generation = 0;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace mosk
