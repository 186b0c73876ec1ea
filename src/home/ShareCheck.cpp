/*
 * Produces the checklist shown before and during a share. refresh() takes one snapshot of the
 * inputs through the injected read function, signals a changed recording capability, and has
 * build() make the list from that same snapshot. itemsForViews() converts the stored list for QML,
 * and fix() carries out the action a row offers, using the row's id as the key.
 */
#include "ShareCheck.h"

#include "CaptureProtection.h"

#include <QVariantMap>

#include <algorithm>

namespace mosk {

ShareCheck::ShareCheck(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    // Sets the baseline without a signal, so the first refresh() reports only a real change. No
    // items are built here; the list is filled by refresh().
    m_hasScreenRecording = m_deps.read().hasScreenRecording;
}

// Depends on nothing but its inputs. It yields at most one row for each of the ids "mosk", "safe"
// and "displays", so an id identifies a row within the list.
std::vector<ShareCheck::Item> ShareCheck::build(const Inputs& inputs) {
    std::vector<Item> items;
    if (!inputs.protectionEnabled) {
        // Nothing keeps a window out of another program's capture on X11: what hiding does is
        // step Quib aside while an entire-screen share is seen.
        items.push_back({QStringLiteral("mosk"), Level::Warning, QStringLiteral("shield.slash"),
                         tr("Quib is visible to others"),
                         tr("Your notes and tabs would be in an entire-screen share. With hiding on, Quib steps "
                            "off the screen while one is detected."),
                         tr("Turn On Hiding")});
    }
    switch (inputs.target) {
    case Target::EntireScreenCaptured:
        items.push_back({QStringLiteral("safe"), Level::Warning, QStringLiteral("exclamationmark.triangle"),
                         tr("An app is capturing your entire screen"),
                         tr("If you're sharing it, switch to the “Quib” window."), {}});
        break;
    case Target::EntireScreen:
        items.push_back({QStringLiteral("safe"), Level::Warning, QStringLiteral("exclamationmark.triangle"),
                         tr("You're sharing your entire screen"), tr("Switch to the “Quib” window."), {}});
        break;
    // A window or tab share is treated like no share at all: the row appears only while the “Quib”
    // window is off, and the run mode decides the explanation.
    case Target::Window:
    case Target::Tab:
    case Target::None:
        if (!inputs.safeShareOn) {
            items.push_back({QStringLiteral("safe"), Level::Info, QStringLiteral("macwindow"),
                             tr("The “Quib” window isn't available"),
                             inputs.runMode == RunMode::Always ? tr("It couldn't start.")
                                                               : tr("It starts with your next call."),
                             {}});
        }
        break;
    }
    // One display needs no explanation, so the row starts at two, as "2 displays connected".
    if (inputs.displayCount >= 2) {
        items.push_back({QStringLiteral("displays"), Level::Info, QStringLiteral("display.2"),
                         QString::number(inputs.displayCount) + tr(" displays connected"),
                         tr("Each display has its own Quib window."), {}});
    }
    // Sorts by the numeric order of Level's values. The stable sort keeps rows of equal level in
    // the order they were added, so they don't swap places between refreshes.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.level < b.level; });
    return items;
}

void ShareCheck::refresh() {
    const Inputs inputs = m_deps.read();
    // Handled apart from the items because build() doesn't use this flag. The member is updated
    // before the signal, so handlers read the new value.
    if (inputs.hasScreenRecording != m_hasScreenRecording) {
        m_hasScreenRecording = inputs.hasScreenRecording;
        emit hasScreenRecordingChanged();
    }
    m_items = build(inputs);
    // Sent on every refresh, even when the new list equals the old one.
    emit itemsChanged();
}

// Only the hiding row has an action; other ids are ignored. This method doesn't rebuild the list,
// which is left to refresh().
void ShareCheck::fix(const QString& id) {
    if (id == QLatin1String("mosk")) {
        m_deps.protection.setEnabled(true);
    }
}

QVariantList ShareCheck::itemsForViews() const {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(m_items.size()));
    for (const Item& item : m_items) {
        list.append(QVariantMap{{QStringLiteral("id"), item.id},
                                {QStringLiteral("level"), static_cast<int>(item.level)},
                                {QStringLiteral("symbol"), item.symbol},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("detail"), item.detail},
                                {QStringLiteral("fixTitle"), item.fixTitle}});
    }
    return list;
}

}  // namespace mosk
