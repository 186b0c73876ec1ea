/*
 * Supplies the translated sentence that explains to the user why grab() always refuses.
 */
#include "null/NullHotKeyGrabber.h"

#include <QCoreApplication>

namespace mosk {

QString NullHotKeyGrabber::problem() const {
    return QCoreApplication::translate("NullHotKeyGrabber", "Global shortcuts are not available in this session.");
}

}  // namespace mosk
