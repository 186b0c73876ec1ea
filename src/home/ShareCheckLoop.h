#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace mosk {

class Scheduler;
class ShareCheck;

// Keeps the share checklist fresh while a screen is shown: while `running`, ShareCheck::refresh()
// at once and then every `interval` after the previous refresh (on the scheduler's clock).
// Stopping, or destroying the loop, cancels the next refresh. QML makes it on its engine's
// services (QmlServices); main thread only.
class ShareCheckLoop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY intervalMsChanged)

public:
    static constexpr std::chrono::milliseconds kHomeInterval{2000};

    explicit ShareCheckLoop(QObject* parent = nullptr);
    // For C++: on these services instead of the engine's.
    ShareCheckLoop(ShareCheck& check, Scheduler& scheduler, QObject* parent = nullptr);
    ~ShareCheckLoop() override;

    void classBegin() override;
    void componentComplete() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int intervalMs() const { return static_cast<int>(m_interval.count()); }
    void setIntervalMs(int intervalMs);

signals:
    void runningChanged();
    void intervalMsChanged();

private:
    void start();
    void stop();
    void pass();

    // The views may outlive the services at the end of the program: a service gone is no more
    // refreshed.
    QPointer<ShareCheck> m_check;
    QPointer<Scheduler> m_scheduler;
    bool m_running = false;
    bool m_complete = true;
    std::chrono::milliseconds m_interval = kHomeInterval;
    // The pending refresh's context: deleting it cancels the refresh.
    QPointer<QObject> m_pending;
};

}  // namespace mosk
