#pragma once

#include "api/CaptureEventSource.h"

namespace mosk {

// Stands in without an X11 display: nothing can be observed, so it never starts and the
// capture monitor says it does not observe windows or displays.
class NullCaptureEventSource final : public CaptureEventSource {
    Q_OBJECT

public:
    using CaptureEventSource::CaptureEventSource;

    bool start() override { return false; }
    void stop() override {}
    void setWatched(WindowId, bool) override {}
    DisplaySignal displaySignal() const override { return DisplaySignal::None; }
};

}  // namespace mosk
