#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace mosk {

// What the tab store needs of a web page (the web subsystem's WebTab derives from this).
// The page object belongs to its tab and lives as long as the tab is in the strip. Main
// thread only.
class WebTabBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The page's address; none while the tab is blank (nothing asked for yet).
    virtual std::optional<QUrl> url() const = 0;
    // The title the tab shows.
    virtual QString displayTitle() const = 0;
    // Scrolls the page by that many page heights (negative: up).
    virtual void scroll(double pages) = 0;
    virtual void stopLoading() = 0;
    // Gives the page the keyboard focus in its window; nothing when it is in no window.
    virtual void focusContent() = 0;
    // Gives the page the keyboard focus and runs its message-box script, which focuses the
    // page's message box; `done` gets the script's answer once (invalid when the page could not
    // run it or went away).
    virtual void focusMessageBox(std::function<void(const QVariant&)> done) { done(QVariant()); }
    // Pastes the clipboard into the element of the page that has the focus; false when the page
    // cannot take it (not in a window).
    virtual bool paste() { return false; }

signals:
    // After each change of the address to a present one (the store then saves the strip).
    void urlChanged();
    void displayTitleChanged();
};

// Makes web pages for the tab store, so the store runs without a browser engine in tests.
class WebTabFactory {
public:
    virtual ~WebTabFactory() = default;
    // A page with the shared configuration that starts loading `url` at once.
    virtual std::unique_ptr<WebTabBase> makeWebTab(const QUrl& url) = 0;
};

}  // namespace mosk
