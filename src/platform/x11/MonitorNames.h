#pragma once

#include "x11/XcbConnection.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace mosk {

// The monitor's own name from its EDID (the display descriptor "monitor name", as desktop
// display settings show it), e.g. "DELL U2720Q"; empty when the EDID is too short, is not
// an EDID, or has no name. Only printable ASCII is kept.
QString edidMonitorName(const QByteArray& edid);

// RandR output name ("HDMI-1") → monitor name from the output's EDID property, for the
// connected outputs that have one. Empty when RandR cannot be asked.
QHash<QString, QString> monitorNamesByOutput(XcbConnection& connection);

}  // namespace mosk
