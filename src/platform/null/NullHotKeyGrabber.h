#pragma once

#include "api/HotKeyGrabber.h"

namespace mosk {

// Stands in when global hot keys cannot work in this session: nothing is grabbed, and the
// problem says why.
class NullHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    using HotKeyGrabber::HotKeyGrabber;

    QString problem() const override;
    bool grab(quint32, quint32, quint32) override { return false; }
    void ungrab(quint32) override {}
};

}  // namespace mosk
