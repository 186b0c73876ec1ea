#pragma once

#include <MoskCore/Uuid.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace mosk {

// What the screen context needs of what the overlay shows: the note of the visible note tab
// and the page of the visible web tab. Main thread only.
class ScreenContextTargets {
public:
    enum class Page {
        None,    // no web tab on screen
        Blank,   // a web tab without an address yet
        Loaded,  // a web tab with an address
    };

    virtual ~ScreenContextTargets() = default;

    // The note of the note tab on screen (the tab screen on top, a note tab selected).
    virtual std::optional<Uuid> visibleNoteID() const = 0;
    virtual bool hasNote(const Uuid& id) const = 0;
    // Empty for a note that does not exist.
    virtual QString noteText(const Uuid& id) const = 0;
    virtual void setNoteText(const QString& text, const Uuid& id) = 0;

    virtual Page visiblePage() const = 0;
    // Gives the visible page the keyboard focus and runs the message-box script in it; `done`
    // gets the script's result later (invalid when the script failed or the page went away).
    virtual void focusMessageBox(std::function<void(const QVariant&)> done) = 0;
    // Pastes the clipboard into the visible page; false when no page took it.
    virtual bool paste() = 0;
};

// An overlay that shows neither a note nor a page: everything goes to the clipboard.
class NoVisibleContent final : public ScreenContextTargets {
public:
    std::optional<Uuid> visibleNoteID() const override { return std::nullopt; }
    bool hasNote(const Uuid&) const override { return false; }
    QString noteText(const Uuid&) const override { return {}; }
    void setNoteText(const QString&, const Uuid&) override {}
    Page visiblePage() const override { return Page::None; }
    void focusMessageBox(std::function<void(const QVariant&)> done) override { done(QVariant()); }
    bool paste() override { return false; }
};

}  // namespace mosk
