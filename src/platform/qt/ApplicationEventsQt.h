#pragma once

#include "api/ApplicationEvents.h"

namespace mosk {

// The application's events from one filter over all of them (installed on the application
// object, which must exist first and outlive this). Main thread only.
class ApplicationEventsQt final : public ApplicationEvents {
    Q_OBJECT

public:
    explicit ApplicationEventsQt(QObject* parent = nullptr);
    ~ApplicationEventsQt() override;

    QPalette palette() const override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mosk
