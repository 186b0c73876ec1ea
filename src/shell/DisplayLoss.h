#pragma once

#include <QString>

namespace mosk {

// Qt's X11 platform ends the process with exit(1) when its connection to the X server breaks
// (logout, a server that died, the server dropping it), from inside the event loop: neither
// aboutToQuit nor main's destructors run then. exit() runs the libraries' exit handlers (their
// global objects' destructors) while the program's other threads (the network's lookups, the
// QML loader, sound) still use those objects, which may crash the process on its way out.
// Qt reports the break with a warning just before: DisplayLoss takes that warning as the
// moment to run the termination steps and end the process itself, before any exit handler
// has run.
class DisplayLoss {
public:
    // Installs the watch, once per process; the message handler installed before it still
    // receives every message. At the report, `steps` runs on the thread that reports it (Qt's
    // main thread) and the process ends with status 1, as Qt's own exit would, also when
    // `steps` returns.
    static void watch(void (*steps)());

    // Whether `message` is Qt's report of a broken X connection (from its event loop, or from
    // Xlib's handler of a failed read or write).
    static bool reportsBrokenConnection(const QString& message);
};

}  // namespace mosk
