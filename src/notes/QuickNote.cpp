/*
 * Appends a typed line to a note through a small floating panel. show() makes the panel on first
 * use, places it, remembers which window was active and takes the keyboard; save() writes the
 * entry and schedules the close. The ways out meet in close(), which gives the keyboard back or
 * leaves it where it is. m_showGeneration ties a scheduled close to the show it belongs to, and
 * m_panelHeldKeyboard tells losing the keyboard from not having got it yet.
 */
#include "QuickNote.h"

#include "CaptureProtection.h"
#include "FloatingView.h"
#include "LocaleDates.h"
#include "NoteAccess.h"
#include "api/DefaultsStore.h"
#include "api/Scheduler.h"
#include "api/Screens.h"

#include <MoskCore/NoteText.h>

#include <QQuickView>

namespace mosk {
namespace {

constexpr std::size_t kTitleLength = 60;

QString noteTitle(const QString& text) {
    return QString::fromStdString(NoteText::title(text.toStdString(), kTitleLength));
}

std::optional<Uuid> parseID(const QString& text) { return Uuid::parse(text.toStdString()); }

QString idText(const Uuid& id) { return QString::fromStdString(id.toString()); }

}  // namespace

const QUrl QuickNote::kView(QStringLiteral("qrc:/qt/qml/Mosk/Notes/QuickNoteView.qml"));

QuickNote::QuickNote(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {
    // The target's title and the list of targets are worked out from the notes when read, so a
    // change in the notes is passed on as targetChanged.
    connect(&m_deps.notes, &NoteAccess::notesChanged, this, &QuickNote::targetChanged);
    connect(&m_deps.windowSystem, &WindowSystem::keyboardChanged, this, &QuickNote::onKeyboardChanged);
}

// Defined here, where QQuickView is complete: the header only declares it, and the unique_ptr
// needs the full type to delete the panel.
QuickNote::~QuickNote() = default;

void QuickNote::setText(const QString& text) {
    if (m_text != text) {
        m_text = text;
        emit textChanged();
    }
}

void QuickNote::setTargetNoteID(std::optional<Uuid> id) {
    if (m_targetNoteID != id) {
        m_targetNoteID = id;
        emit targetChanged();
    }
}

QString QuickNote::targetNoteIDText() const { return m_targetNoteID ? idText(*m_targetNoteID) : QString(); }

void QuickNote::setTargetNoteIDText(const QString& id) { setTargetNoteID(parseID(id)); }

void QuickNote::setJustSaved(bool saved) {
    if (m_justSaved != saved) {
        m_justSaved = saved;
        emit justSavedChanged();
    }
}

QString QuickNote::targetTitle() const {
    // A picked note that has gone shows the default title, but the pick itself stays until show()
    // or save() clears it.
    if (m_targetNoteID && m_deps.notes.hasNote(*m_targetNoteID)) {
        return noteTitle(m_deps.notes.text(*m_targetNoteID));
    }
    return tr("Quick Notes");
}

std::vector<QuickNote::Target> QuickNote::targets() const {
    const std::optional<Uuid> quickNotes = parseID(m_deps.defaults.value(kQuickNotesIDKey).toString());
    std::vector<Target> result{{std::nullopt, tr("Quick Notes")}};
    for (const NoteAccess::Note& note : m_deps.notes.recent()) {
        // The fixed first entry counts towards the size: with a limit of 8 the loop stops at 9
        // entries, so up to eight notes follow it. Skipped notes use up no place.
        if (static_cast<int>(result.size()) > kMaxRecentTargets) {
            break;
        }
        if (note.id != quickNotes && !note.text.trimmed().isEmpty()) {
            result.push_back({note.id, noteTitle(note.text)});
        }
    }
    return result;
}

QVariantList QuickNote::targetsForView() const {
    QVariantList list;
    for (const Target& target : targets()) {
        list.append(QVariantMap{{QStringLiteral("id"), target.id ? idText(*target.id) : QString()},
                                {QStringLiteral("title"), target.title}});
    }
    return list;
}

QWindow* QuickNote::panel() const { return m_panel.get(); }

bool QuickNote::isPanelVisible() const { return m_panel != nullptr && m_panel->isVisible(); }

// A stored id that is missing, does not parse or belongs to a deleted note leads to a new note,
// whose id is stored so that later saves find it.
Uuid QuickNote::quickNotesID() {
    if (const auto stored = parseID(m_deps.defaults.value(kQuickNotesIDKey).toString());
        stored && m_deps.notes.hasNote(*stored)) {
        return *stored;
    }
    const Uuid id = m_deps.notes.create(
        QString::fromUtf8(QuickNoteText::title.data(), static_cast<qsizetype>(QuickNoteText::title.size())) +
        QLatin1Char('\n'));
    m_deps.defaults.setValue(kQuickNotesIDKey, idText(id));
    return id;
}

void QuickNote::makePanel() {
    m_panel = floating::makeView(
        m_deps.qml, m_deps.view, {{QStringLiteral("quickNote"), QVariant::fromValue<QObject*>(this)}}, {},
        QQuickView::SizeRootObjectToView, QSize(static_cast<int>(kWidth), static_cast<int>(kHeight)));
    // Qt adds " — Quib". Private: "Quib" alone names the window meant for sharing.
    m_panel->setTitle(tr("Quick Note (private)"));
    m_deps.protection.apply(m_panel.get());
}

void QuickNote::place() {
    const auto display = m_deps.screens.displayUnderPointer();
    if (!display) {
        return;  // no display to stand on: the window system places it
    }
    // Centred across the visible area, its lower edge 62 % of the way up from the bottom.
    const QRectF visible = display->visibleFrame;
    // y grows downward: in a visible area from 0 to 1000 the lower edge lands at 1000 - 620 = 380
    // and the panel's top at 380 - 104 = 276.
    const double bottom = visible.bottom() - 0.62 * visible.height();
    m_panel->setGeometry(QRectF(visible.center().x() - kWidth / 2, bottom - kHeight, kWidth, kHeight).toRect());
}

void QuickNote::show() {
    if (m_panel == nullptr) {
        makePanel();
    }
    if (m_targetNoteID && !m_deps.notes.hasNote(*m_targetNoteID)) {
        setTargetNoteID(std::nullopt);
    }
    if (m_justSaved) {
        // The close pending from a save would wipe what the user types next: it is called
        // off, and the saved line leaves the field now instead.
        setText(QString());
    }
    setJustSaved(false);
    ++m_showGeneration;
    place();
    m_deps.protection.apply(m_panel.get());
    // Read before the panel takes the keyboard, as afterwards the active window could be the panel
    // itself. A repeated show() of a visible panel keeps the window remembered first.
    if (!m_panel->isVisible()) {
        const WindowId active = m_deps.windowSystem.activeWindow();
        if (active != static_cast<WindowId>(m_panel->winId())) {
            m_previousWindow = active;
        }
    }
    m_deps.windowSystem.prepareWindow(m_panel.get(), WindowLevel::Panel);
    m_deps.windowSystem.orderFront(m_panel.get());
    m_deps.windowSystem.takeKeyboard(m_panel.get());
    m_panel->requestActivate();
    // A counter rather than a flag, so a repeated show() also gives the view a changed value to
    // react to.
    ++m_focusRequest;
    emit focusRequestChanged();
}

void QuickNote::save() {
    const QString entry = m_text.trimmed();
    if (entry.isEmpty()) {
        close(true, true);
        return;
    }
    Uuid target;
    if (m_targetNoteID && m_deps.notes.hasNote(*m_targetNoteID)) {
        target = *m_targetNoteID;
    } else {
        // The picked note was deleted while the panel was open: the entry goes to the
        // quick-notes note rather than nowhere.
        setTargetNoteID(std::nullopt);
        target = quickNotesID();
    }
    // Read once, so the heading and the time agree even if midnight passes between the two calls.
    const QDateTime now = m_deps.now();
    const QString heading = LocaleDates::dayHeading(now, m_deps.locale);
    const QString time = LocaleDates::shortTime(now, m_deps.locale);
    const std::string updated = QuickNoteText::append(entry.toStdString(), m_deps.notes.text(target).toStdString(),
                                                      heading.toStdString(), time.toStdString());
    m_deps.notes.setText(QString::fromStdString(updated), target);
    setJustSaved(true);
    // If the generation is 3 at the save, the close carries 3; another show() within the 350 ms
    // makes it 4, and the close does nothing.
    const quint64 generation = m_showGeneration;
    m_deps.scheduler.after(kCloseDelay, this, [this, generation] {
        if (generation == m_showGeneration) {
            close(true, true);
        }
    });
}

void QuickNote::cancel() { close(true, true); }

void QuickNote::hide() { close(false, true); }

void QuickNote::close(bool clearText, bool giveKeyboardBack) {
    if (m_panel != nullptr && m_panel->isVisible()) {
        // Cleared before the keyboard moves: a keyboardChanged arriving while the panel is still
        // visible would otherwise pass for a click elsewhere and enter close() again.
        m_panelHeldKeyboard = false;
        if (giveKeyboardBack) {
            m_deps.windowSystem.giveKeyboardBack(m_panel.get(), m_previousWindow);
        }
        m_panel->hide();
    }
    if (clearText) {
        setText(QString());
    }
}

void QuickNote::onKeyboardChanged() {
    if (m_panel == nullptr || !m_panel->isVisible()) {
        return;
    }
    if (m_deps.windowSystem.holdsKeyboard(m_panel.get())) {
        // Keyboard changes that arrive after show() but before the panel has held the keyboard
        // must not hide it, so the first hold is recorded.
        m_panelHeldKeyboard = true;
        return;
    }
    // The user clicked into another window: the panel steps aside, the text kept, and the
    // keyboard stays where the user put it. During the close delay after a save it stays.
    if (m_panelHeldKeyboard && !m_justSaved) {
        close(false, false);
    }
}

}  // namespace mosk
