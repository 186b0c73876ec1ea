/*
 * Turns the notes behind NoteAccess into rows of finished strings and sends the user's actions on
 * a row back to it. Attaching a NoteAccess, its notesChanged signal and a new query all end in
 * rebuild(), which replaces m_rows as a whole; rowCount() and data() only read that snapshot.
 * Dates are therefore as old as the last rebuild. Actions take ids as text and do nothing when the
 * id does not parse or no NoteAccess is attached yet.
 */
#include "NotesList.h"

#include "NoteAccess.h"
#include "NoteDates.h"
#include "QmlServices.h"

#include <MoskCore/NoteText.h>

namespace mosk {
namespace {

// Unlike QString::trimmed(), this leaves line breaks in place. For " \tab " start stops at 2 and
// end at 4, so mid(2, 2) gives "ab"; for blank-only text start meets end and the result is empty.
QString horizontallyTrimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) {
        ++start;
    }
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

std::optional<Uuid> parseID(const QString& text) { return Uuid::parse(text.toStdString()); }

}  // namespace

NotesList::NotesList(QObject* parent)
    : QAbstractListModel(parent), m_now([] { return QDateTime::currentDateTime(); }) {}

NotesList::NotesList(NoteAccess& notes, std::function<QDateTime()> now, QString locale, QObject* parent)
    : QAbstractListModel(parent), m_now(std::move(now)), m_locale(std::move(locale)) {
    setNotes(notes);
}

// QML calls this before it assigns the element's properties, so an initial query arrives
// afterwards and causes a second rebuild.
void NotesList::classBegin() { setNotes(QmlServices::of<NoteAccess>(this)); }

void NotesList::setNotes(NoteAccess& notes) {
    m_notes = &notes;
    connect(m_notes, &NoteAccess::notesChanged, this, &NotesList::rebuild);
    // The signal reports only later changes, so the first rows have to be built here.
    rebuild();
}

int NotesList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant NotesList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case NoteIDRole:
        return row.id;
    case TitleRole:
    case Qt::DisplayRole:
        return row.title;
    case PreviewRole:
        return row.preview;
    case DateRole:
        return row.date;
    case AccessibleLabelRole:
        return row.accessibleLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotesList::roleNames() const {
    return {{NoteIDRole, "noteID"},
            {TitleRole, "title"},
            {PreviewRole, "preview"},
            {DateRole, "date"},
            {AccessibleLabelRole, "accessibleLabel"}};
}

void NotesList::setQuery(const QString& query) {
    if (m_query != query) {
        m_query = query;
        // Handlers of this signal still see the old rows and count, since the rebuild follows it.
        emit queryChanged();
        rebuild();
    }
}

QString NotesList::sectionTitle() const { return m_query.isEmpty() ? tr("All Notes") : tr("Results"); }

QString NotesList::noMatchText() const { return tr("No notes match “%1”.").arg(m_query); }

void NotesList::rebuild() {
    if (m_notes == nullptr) {
        return;
    }
    const QString query = horizontallyTrimmed(m_query);
    // Read once, so that every row's date is worked out against the same moment.
    const QDateTime now = m_now();
    std::vector<Row> rows;
    for (const NoteAccess::Note& note : m_notes->recent()) {
        // A note of nothing but whitespace is left out even with an empty query, so count can be
        // lower than the number of notes.
        if (note.text.trimmed().isEmpty() || !containsInLocale(note.text, query, m_locale)) {
            continue;
        }
        const std::string text = note.text.toStdString();
        Row row;
        row.id = QString::fromStdString(note.id.toString());
        row.title = QString::fromStdString(NoteText::title(text, kTitleLength));
        row.preview = QString::fromStdString(NoteText::preview(text, kPreviewLength));
        row.date = NoteDates::shortDate(note.modified, now, m_locale);
        // These words follow ", edited " in mid-phrase and so are lowered; other dates keep their
        // capitals.
        const bool wordDate = row.date == NoteDates::justNow() || row.date == NoteDates::yesterday();
        row.accessibleLabel = row.title + tr(", edited ") + (wordDate ? row.date.toLower() : row.date);
        rows.push_back(std::move(row));
    }
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // Compared after the swap: going from three rows to three others resets the model but emits no
    // countChanged.
    if (before != count()) {
        emit countChanged();
    }
}

void NotesList::open(const QString& noteID) {
    if (const auto id = parseID(noteID); id && m_notes != nullptr) {
        m_notes->openNote(*id, false);
    }
}

void NotesList::present(const QString& noteID) {
    if (const auto id = parseID(noteID); id && m_notes != nullptr) {
        m_notes->openNote(*id, true);
    }
}

void NotesList::newNote() {
    if (m_notes != nullptr) {
        m_notes->newNote();
    }
}

QString NotesList::deleteQuestion(const QString& noteID) const {
    const auto id = parseID(noteID);
    const QString text = id && m_notes != nullptr ? m_notes->text(*id) : QString();
    return tr("Delete “%1”?").arg(QString::fromStdString(NoteText::title(text.toStdString(), kTitleLength)));
}

void NotesList::deleteNote(const QString& noteID) {
    const auto id = parseID(noteID);
    // The check comes before both calls, so noteWasDeleted() is not announced for an id that had
    // no note.
    if (!id || m_notes == nullptr || !m_notes->hasNote(*id)) {
        return;
    }
    m_notes->remove(*id);
    m_notes->noteWasDeleted(*id);
}

}  // namespace mosk
