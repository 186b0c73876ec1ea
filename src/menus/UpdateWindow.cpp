/*
 * Shows the state held by Updates in two labels and, for a newer version, a button to its page.
 * The widgets are built once; refresh() fills them at construction and again on each stateChanged.
 * The window starts no check itself, so it can be opened before, during or after one.
 */
#include "UpdateWindow.h"

#include "MainMenu.h"
#include "Updates.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mosk {

UpdateWindow::UpdateWindow(Updates& updates, KeyEquivalents* keys, QWidget* parent)
    : QDialog(parent), m_updates(updates), m_keys(keys) {
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(tr("Software Update"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("updateTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("updateDetail"));
    m_detail->setWordWrap(true);
    m_detail->setMinimumWidth(320);
    // A failure's text can contain a network error message, which is shown literally and not read
    // as markup.
    m_detail->setTextFormat(Qt::PlainText);
    layout->addWidget(m_detail);
    auto* buttons = new QDialogButtonBox(this);
    m_openPage = buttons->addButton(tr("Open Download Page"), QDialogButtonBox::AcceptRole);
    m_openPage->setObjectName(QStringLiteral("openPageButton"));
    buttons->addButton(QDialogButtonBox::Close);
    // The standard Close button has the reject role, so it arrives here as rejected. The
    // accept-role button is handled by its own click handler below.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_openPage, &QPushButton::clicked, this, [this] {
        const QUrl page = m_updates.page();
        // The feed's check let only http and https pages through; look again before handing
        // the address to the browser.
        if (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http")) {
            QDesktopServices::openUrl(page);
        }
        close();
    });
    layout->addWidget(buttons);
    connect(&m_updates, &Updates::stateChanged, this, &UpdateWindow::refresh);
    // Shows a state reached before the window existed; the connection above reports later changes
    // alone.
    refresh();
}

void UpdateWindow::refresh() {
    const QString current = Updates::programVersion().toString();
    // Hidden in the other states, so the click handler runs when there is a newer version to open
    // a page for.
    m_openPage->setVisible(m_updates.state() == Updates::State::NewerVersion);
    switch (m_updates.state()) {
    // Idle reads as checking too, so a window opened just before the check begins has no separate
    // blank look.
    case Updates::State::Idle:
    case Updates::State::Checking:
        m_title->setText(tr("Checking for updates…"));
        m_detail->setText(QString());
        break;
    case Updates::State::UpToDate:
        m_title->setText(tr("You're up to date"));
        m_detail->setText(tr("Quib %1 is the newest version.").arg(current));
        break;
    case Updates::State::NewerVersion:
        m_title->setText(tr("A new version of Quib is available"));
        // Passing both values to one arg() call fills the places in a single pass, so a "%2"
        // inside the first value would not be replaced.
        m_detail->setText(tr("Quib %1 is out; you have %2. Its page says how to get it.")
                              .arg(m_updates.newestVersionText(), current));
        break;
    case Updates::State::Failed:
        m_title->setText(tr("Could not check for updates"));
        m_detail->setText(tr("Quib could not check: %1.").arg(m_updates.problem()));
        break;
    }
}

void UpdateWindow::keyPressEvent(QKeyEvent* event) {
    // The key equivalents get the first chance at a key. When offer() returns false the dialog
    // handles it, which keeps Escape and Return working.
    if (!MainMenu::offer(m_keys, *event)) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace mosk
