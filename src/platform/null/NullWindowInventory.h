#pragma once

#include "api/WindowInventory.h"

#include <QCoreApplication>

namespace mosk {

// Stands in without an X11 display: no list can be read.
class NullWindowInventory final : public WindowInventory {
    Q_OBJECT

public:
    using WindowInventory::WindowInventory;

    WindowSnapshot snapshot() override {
        WindowSnapshot none;
        none.problem = QStringLiteral("no X11 display");
        return none;
    }
    bool iconify(WindowId) override { return false; }
    bool restore(WindowId) override { return false; }
};

}  // namespace mosk
