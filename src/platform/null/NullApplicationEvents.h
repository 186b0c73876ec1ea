#pragma once

#include "api/ApplicationEvents.h"

namespace mosk {

// Stands in where the application's events are not watched: the default palette, no events.
class NullApplicationEvents final : public ApplicationEvents {
    Q_OBJECT

public:
    using ApplicationEvents::ApplicationEvents;

    QPalette palette() const override { return {}; }
};

}  // namespace mosk
