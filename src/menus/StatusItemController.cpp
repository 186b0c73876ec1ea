/*
 * Ties a tray icon and its menu to the overlay, preferences, capture protection, hot keys and
 * features it is given. When the menu opens, currentState() gathers the state, StatusMenu::build
 * turns it into items and rebuild() makes the QMenu's actions; a chosen action comes back through
 * trigger() with its command and value. install() does its setup once, and popUpMenu() opens the
 * same menu, making it first if there is none. Work passed to queue() runs from the event loop
 * instead of inside the signal that asked for it.
 */
#include "StatusItemController.h"

#include "CaptureProtection.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "Preferences.h"
#include "StatusGlyph.h"
#include "Symbols.h"
#include "api/Screens.h"
#include "hotkeys/HotKeyCenter.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

namespace mosk {

namespace {

// A menu icon drawn from the symbol font.
QIcon symbolIcon(const QString& symbol, const QColor& color) {
    // Without a symbol, or when the font cannot be had, the null icon leaves the item with its
    // text alone.
    if (symbol.isEmpty() || !Symbols::ensureFont()) {
        return {};
    }
    QIcon icon;
    for (const int pixels : {16, 32}) {
        QPixmap pixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QFont font(Symbols::fontFamily());
        font.setPixelSize(pixels);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(0, 0, pixels, pixels), Qt::AlignCenter, Symbols::glyphFor(symbol));
        // Painting ends here so that the icon takes a finished pixmap with no painter active on
        // it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The cast succeeds just for a QApplication. A plain QCoreApplication, a QGuiApplication or no
// instance gives false, and then no widget may be created.
bool hasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// Stores the collaborators without connecting to them; following capture protection begins in
// install().
StatusItemController::StatusItemController(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

// Defined here because the header only forward-declares QMenu and QSystemTrayIcon, and the
// unique_ptr members need the complete types to delete them.
StatusItemController::~StatusItemController() = default;

// Asks protection directly instead of using m_peeking, which updateIcon() refreshes a turn of the
// event loop after a change.
QString StatusItemController::toolTip() const { return StatusMenu::toolTip(m_deps.protection.isEnabled()); }

// The first call settles the answer for the controller's lifetime. It can run early, before
// install(), which then reuses the result.
void StatusItemController::checkTray() {
    if (m_trayChecked) {
        return;
    }
    m_trayChecked = true;
    m_isTrayAvailable = hasWidgets() && QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_isTrayAvailable) {
        emit isTrayAvailableChanged();
    }
}

// The guard keeps a second call from connecting the signals twice or replacing the menu and icon.
// The tray is checked before anything else because the trayMissing message depends on the answer.
void StatusItemController::install() {
    if (m_installed) {
        return;
    }
    m_installed = true;
    checkTray();
    // Said where the icon would have appeared, when it would have: at launch with the overlay
    // shown, after the overlay's first frame.
    if (!m_isTrayAvailable) {
        emit trayMissing(tr("This desktop shows no tray icons: Quib's menu is the menu button in the overlay's header, "
                            "and its shortcuts work as usual."));
    }
    connect(&m_deps.protection, &CaptureProtection::isEnabledChanged, this, [this] {
        // The icon changes once the switch has settled, outside the change's own signal.
        queue([this] { updateIcon(); });
    });
    // This depends on widgets, not on the tray check: Qt adds a visible QSystemTrayIcon by itself
    // if a tray appears later.
    if (hasWidgets()) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QStringLiteral("statusMenu"));
        m_menu->setToolTipsVisible(true);
        // The menu stays empty until it is about to show, so its items reflect the state at that
        // moment and nothing has to keep them up to date in between.
        connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { rebuild(*m_menu, menuItems()); });
        m_tray = std::make_unique<QSystemTrayIcon>();
        // The tray icon does not take ownership of the menu; m_menu keeps it alive.
        m_tray->setContextMenu(m_menu.get());
        // A left click opens the same menu, as a status item's does; a click soon after the
        // last one reaches us as a double click.
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                m_menu->popup(QCursor::pos());
            }
        });
    }
    // The icon is set before show(), because a QSystemTrayIcon without an icon has nothing to
    // display.
    updateIcon();
    if (m_tray) {
        m_tray->show();
    }
}

// Takes the protection state into m_peeking, which picks the glyph. The signal goes out without a
// tray icon too, since the toolTip property can be read either way.
void StatusItemController::updateIcon() {
    m_peeking = m_deps.protection.isEnabled();
    emit toolTipChanged();
    if (m_tray) {
        const QColor color = QApplication::palette().color(QPalette::WindowText);
        m_tray->setIcon(StatusGlyph::icon(m_peeking, color));
        m_tray->setToolTip(toolTip());
    }
}

StatusMenuState StatusItemController::currentState() const {
    StatusMenuState state;
    state.overlayVisible = m_deps.overlay.isVisible();
    state.isCompact = m_deps.overlay.isCompact();
    state.isClickThrough = m_deps.overlay.isClickThrough();
    state.opacity = m_deps.preferences.opacity();
    state.screenCount = int(m_deps.screens.screens().size());
    state.canCheckForUpdates = m_deps.features.canCheckForUpdates();
    // An action is entered only if it has a shortcut whose text in the current keyboard layout is
    // not empty. build() reads a missing entry as no keys.
    for (HotKeyAction action : HotKeyAction::allCases()) {
        if (const std::optional<Shortcut> shortcut = m_deps.hotKeys.shortcut(action)) {
            const QString text = shortcut->text(m_deps.hotKeys.layout());
            if (!text.isEmpty()) {
                state.shortcutTexts.insert(action, text);
            }
        }
    }
    state.share = m_deps.features.shareState();
    state.locale = QLocale();
    return state;
}

// The timer's context is this object, so work still waiting is dropped if the controller is
// destroyed first.
void StatusItemController::queue(std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); }

void StatusItemController::trigger(StatusMenuItem::Command command, const QVariant& value) {
    using C = StatusMenuItem::Command;
    OverlayController& overlay = m_deps.overlay;
    // For commands whose effect is seen on the overlay: choosing one while the overlay is hidden
    // brings it up.
    const auto showOverlay = [&overlay] {
        if (!overlay.isVisible()) {
            overlay.show();
        }
    };
    switch (command) {
    case C::None:
        break;
    case C::ToggleOverlay:
        if (overlay.isVisible()) {
            overlay.hide();
        } else {
            overlay.show();
        }
        break;
    case C::ShareCheck:
        // The share screen; while it is shown the share policy runs the "Quib" windows.
        queue([this] { m_deps.navigator.show(Navigator::Screen{Navigator::Screen::Kind::Share}); });
        break;
    case C::SwitchSetup:
        // build() stores a setup's id as a string. A value of another type, such as the default
        // empty QVariant, is ignored.
        if (value.typeId() == QMetaType::QString) {
            m_deps.features.activateSetup(value.toString());
        }
        break;
    case C::PrivacyCurtain:
        m_deps.features.togglePrivacyCurtain();
        break;
    case C::ShowQuickNote:
        queue([this] { m_deps.features.showQuickNote(); });
        break;
    case C::CopyText:
        queue([this] { m_deps.features.copyText(); });
        break;
    case C::ControlMode:
        queue([this] { m_deps.features.enterControlMode(); });
        break;
    case C::ToggleCompact:
        showOverlay();
        overlay.toggleCompact();
        break;
    case C::ToggleClickThrough:
        // The mode is switched before the overlay is shown, so a hidden overlay comes up with the
        // new setting.
        overlay.setClickThrough(!overlay.isClickThrough());
        showOverlay();
        break;
    case C::SetOpacity:
        // The menu's steps are stored as doubles; with any other type neither the opacity nor the
        // overlay's visibility changes.
        if (value.typeId() == QMetaType::Double) {
            m_deps.preferences.setOpacity(StatusMenu::opacityForStep(value.toDouble()));
            showOverlay();
        }
        break;
    case C::NextDisplay:
        showOverlay();
        overlay.moveToNextDisplay();
        break;
    case C::CheckForUpdates:
        m_deps.features.checkForUpdates();
        break;
    case C::OpenSettings:
        queue([this] { m_deps.navigator.show(Navigator::Screen{Navigator::Screen::Kind::Settings}); });
        break;
    case C::Quit:
        m_deps.features.quit();
        break;
    }
}

// Fills one menu level and calls itself for each submenu, so actions at every depth get the same
// handling and lead to the same trigger(). Earlier contents are cleared first, otherwise each
// opening would append a second set of items.
void StatusItemController::rebuild(QMenu& menu, const std::vector<StatusMenuItem>& items) {
    menu.clear();
    const QColor color = menu.palette().color(QPalette::WindowText);
    for (const StatusMenuItem& item : items) {
        switch (item.kind) {
        case StatusMenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case StatusMenuItem::Kind::Section:
            menu.addSection(item.title);
            break;
        case StatusMenuItem::Kind::Submenu: {
            QMenu* submenu = menu.addMenu(symbolIcon(item.symbol, color), item.title);
            submenu->setToolTipsVisible(true);
            rebuild(*submenu, item.children);
            break;
        }
        case StatusMenuItem::Kind::Action: {
            // The text after a tab is what the menu shows as the item's keys; the menu
            // registers no shortcut of its own (the global ones are the hot keys).
            const QString text = item.keys.isEmpty() ? item.title : item.title + QLatin1Char('\t') + item.keys;
            QAction* action = menu.addAction(symbolIcon(item.symbol, color), text);
            action->setEnabled(item.enabled);
            // Only checked items are made checkable, so the others show no empty box. A click may
            // flip the action's own mark, but the next opening rebuilds it from the state.
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (!item.statusText.isEmpty()) {
                action->setToolTip(item.statusText);
                action->setStatusTip(item.statusText);
            }
            // Command and value are copied into the handler because the items come from a
            // temporary vector that is gone by the time the user chooses.
            connect(action, &QAction::triggered, this,
                    [this, command = item.command, value = item.value] { trigger(command, value); });
            break;
        }
        }
    }
}

void StatusItemController::popUpMenu(QPoint globalPosition) {
    if (!hasWidgets()) {
        return;
    }
    // Covers a call before install(): the menu is filled on opening in the same way, but has no
    // tray icon attached.
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setToolTipsVisible(true);
        connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { rebuild(*m_menu, menuItems()); });
    }
    m_menu->popup(globalPosition);
}

}  // namespace mosk
