#pragma once

#include <chrono>
#include <functional>

namespace mosk {

// The prompter's scroll view as the teleprompter drives it: a visible area of height H over a
// document of height D, scrolled to an offset y that may run from -insets.top to
// D - H + insets.bottom. All values are points in the document's coordinates, y downwards.
// Main thread only.
class ScrollSurface {
public:
    struct Insets {
        double top = 0;
        double bottom = 0;
        bool operator==(const Insets&) const = default;
    };

    virtual ~ScrollSurface() = default;

    virtual double visibleHeight() const = 0;
    virtual double offset() const = 0;
    virtual double documentHeight() const = 0;
    virtual Insets insets() const = 0;
    virtual void setInsets(Insets insets) = 0;
    // Scrolls to `y` (already clamped by the caller): at once when `duration` is zero, else
    // animated over `duration`. `finished` (may be empty) runs on the main thread when the
    // scroll is over, also when a newer scroll interrupts it; at once for an immediate scroll.
    // An animated scroll goes to the text at `follow` (in the same coordinates): when that text
    // moves on the way (laid out anew), the scroll ends as far from it as `y` was.
    virtual void scrollTo(double y, std::chrono::milliseconds duration, std::function<void()> finished,
                          double follow) = 0;
};

}  // namespace mosk
