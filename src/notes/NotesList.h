#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace mosk {

class NoteAccess;

// The notes list screen's rows: every note with some text, most recently modified first,
// narrowed by `query` (spaces and tabs around it ignored; letter case ignored, accents not,
// in the user's language), each with its title, preview line and short date. Follows the
// notes as they change. One per shown screen; main thread only. One that QML makes lists the
// notes of its engine's services (QmlServices), from classBegin() on.
class NotesList : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY queryChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY queryChanged)

public:
    enum Role { NoteIDRole = Qt::UserRole + 1, TitleRole, PreviewRole, DateRole, AccessibleLabelRole };

    static constexpr std::size_t kTitleLength = 60;
    static constexpr std::size_t kPreviewLength = 90;

    // For QML: the notes come with classBegin().
    explicit NotesList(QObject* parent = nullptr);
    // `notes` is not owned and must outlive the list.
    NotesList(NoteAccess& notes, std::function<QDateTime()> now, QString locale, QObject* parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    int count() const { return static_cast<int>(m_rows.size()); }
    // "All Notes" while the query is empty (untrimmed), else "Results".
    QString sectionTitle() const;
    // "No notes match “query”." with the query as typed.
    QString noMatchText() const;

    Q_INVOKABLE void open(const QString& noteID);
    Q_INVOKABLE void present(const QString& noteID);
    Q_INVOKABLE void newNote();
    // "Delete “title”?" for the confirmation.
    Q_INVOKABLE QString deleteQuestion(const QString& noteID) const;
    // Removes the note and closes its tabs; an unknown id does nothing.
    Q_INVOKABLE void deleteNote(const QString& noteID);

signals:
    void queryChanged();
    void countChanged();

private:
    struct Row {
        QString id;
        QString title;
        QString preview;
        QString date;
        QString accessibleLabel;
    };
    void setNotes(NoteAccess& notes);
    void rebuild();

    NoteAccess* m_notes = nullptr;
    std::function<QDateTime()> m_now;
    QString m_locale;
    QString m_query;
    std::vector<Row> m_rows;
};

}  // namespace mosk
