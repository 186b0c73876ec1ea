#pragma once

#include "PrompterText.h"
#include "ScriptDocument.h"
#include "ScrollSurface.h"
#include "TextSurface.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace mosk {

class Teleprompter;

// The prompter's link to the teleprompter: it lends the view's Flickable (scroll surface) and
// PrompterText (text surface) to the engine from creation until it goes away. On creation it
// presents `noteID` and renders it; on every resize it re-applies the reading-line insets and
// the progress, and at the first layout with a height it restores the note's reading
// position. Scrolls it did not make itself re-anchor voice following; when the text is laid out
// anew above the view, the view (and a scroll on its way) moves with the text it shows. When it goes away
// while still connected it saves the reading position and disconnects; a newer prompter that
// connected first is left alone. Main thread only.
class PrompterContainer : public QObject, public ScrollSurface, public TextSurface {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mosk::Teleprompter* teleprompter READ teleprompter WRITE setTeleprompter REQUIRED)
    Q_PROPERTY(QString noteID READ noteID WRITE setNoteID REQUIRED)
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable REQUIRED)
    Q_PROPERTY(mosk::PrompterText* textItem READ textItem WRITE setTextItem REQUIRED)
    Q_PROPERTY(QColor labelColor MEMBER m_labelColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryLabelColor MEMBER m_secondaryColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor tertiaryLabelColor MEMBER m_tertiaryColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentColor MEMBER m_accentColor NOTIFY paletteChanged)
    // A long note's text is still going in (see TextSurface::setScript), and how much of it is in.
    Q_PROPERTY(bool preparing READ isPreparing NOTIFY preparingChanged)
    Q_PROPERTY(double preparedFraction READ preparedFraction NOTIFY preparedFractionChanged)

public:
    explicit PrompterContainer(QObject* parent = nullptr);
    ~PrompterContainer() override;

    Teleprompter* teleprompter() const { return m_teleprompter; }
    void setTeleprompter(Teleprompter* teleprompter) { m_teleprompter = teleprompter; }
    QString noteID() const { return m_noteID; }
    void setNoteID(const QString& noteID) { m_noteID = noteID; }
    QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable) { m_flickable = flickable; }
    PrompterText* textItem() const { return m_textItem; }
    void setTextItem(PrompterText* item) { m_textItem = item; }
    // Whether the teleprompter still holds this prompter's surfaces.
    bool isConnected() const;
    bool isPreparing() const { return m_preparing; }
    double preparedFraction() const;

    // How much of a turn of the event loop putting text in may take.
    static constexpr std::chrono::milliseconds kBuildSlice{20};

    // Connects to the teleprompter once the view is complete (Component.onCompleted).
    Q_INVOKABLE void attach();
    // The view goes away (Component.onDestruction): when still connected, saves the reading
    // position and disconnects.
    Q_INVOKABLE void detach();
    // The key table of the prompter, without modifiers only; true when the key was handled.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // A click at `point` (text item coordinates): while voice following is on, jumps there.
    Q_INVOKABLE void handleClick(QPointF point);
    // The index of the word at `point` (text item coordinates): the first word ending after the
    // character there, or the word count after the last word.
    Q_INVOKABLE int wordIndexAt(QPointF point) const;
    // The note's text or the font size changed: renders again when its key did.
    Q_INVOKABLE void update();

    // ScrollSurface
    double visibleHeight() const override;
    double offset() const override;
    double documentHeight() const override;
    Insets insets() const override;
    void setInsets(Insets insets) override;
    void scrollTo(double y, std::chrono::milliseconds duration, std::function<void()> finished,
                  double follow) override;

    // TextSurface
    void setScript(const RenderedScript& script, std::function<void()> ready) override;
    QPointF textOrigin() const override;
    std::size_t characterIndexAt(QPointF point) const override;
    std::optional<QRectF> boundingRect(Utf16Range range) const override;
    void setSpokenMarking(std::size_t spokenEnd, std::optional<Utf16Range> current) override;

signals:
    void paletteChanged();
    void preparingChanged();
    void preparedFractionChanged();

private slots:
    void layout();
    void contentMoved();
    // The text was laid out anew above the view and moved `dy` down: the view, a scroll on
    // its way and auto-scroll move with it.
    void textShifted(qreal dy);

private:
    void finishAnimation();
    // Where the animated scroll ends now that its text may have moved.
    double scrollEnd() const;
    // Puts the next lines of the script in for kBuildSlice; when all are in, lays the rest out
    // and calls the script's `ready`.
    void buildSome();
    void setPreparing(bool preparing);
    ScriptPalette palette() const;
    QTextDocument* textDocument() const;

    QPointer<Teleprompter> m_teleprompter;
    QString m_noteID;
    QPointer<QQuickItem> m_flickable;
    QPointer<PrompterText> m_textItem;
    QColor m_labelColor{Qt::black};
    QColor m_secondaryColor{Qt::darkGray};
    QColor m_tertiaryColor{Qt::gray};
    QColor m_accentColor{Qt::blue};
    bool m_didPlaceText = false;
    bool m_connected = false;
    bool m_shifting = false;
    SpokenMarking m_marking;
    std::unique_ptr<ScriptDocumentBuilder> m_builder;
    std::function<void()> m_ready;
    QTimer m_buildTimer;
    bool m_preparing = false;
    // An animated scroll: its progress from 0 to 1, where it started, and where it goes: to
    // `m_scrollEnd` while the line of text position `m_followPosition` stays at `m_followTop`.
    QVariantAnimation m_animation;
    std::function<void()> m_animationFinished;
    double m_scrollStart = 0;
    double m_scrollEnd = 0;
    int m_followPosition = -1;
    double m_followTop = 0;
};

}  // namespace mosk
