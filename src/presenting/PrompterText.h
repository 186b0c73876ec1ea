#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QPainter;
class QTextDocument;

namespace mosk {

class PrompterLayout;
class PrompterTile;

// The prompter's text: a read-only view of its own QTextDocument (`document()`, filled by the
// teleprompter) laid out by PrompterLayout, as tall as the text with its padding (its implicit
// height), to be scrolled by a Flickable. It draws only the part in view (`viewTop` and
// `viewHeight`, in its own coordinates: the Flickable's contentY and height), in strips
// kTileHeight high that scrolling moves without drawing them again; a change of the text's
// look repaints only the strips of the lines it touches. So drawing a frame, scrolling and
// marking a word cost the same in a long text as in a short one. After a width change the
// layout lays the text out again in pieces (see BlockColumnLayout): `shifted` asks whoever
// scrolls the item to move by as much as the text in view moved. lineRect() lays the line's
// block out first if it still waits for the new width.
//
// Text without a colour of its own is drawn in `color`. Main thread only.
class PrompterText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal leftPadding READ leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding READ rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding READ topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)

public:
    static constexpr qreal kTileHeight = 256;

    explicit PrompterText(QQuickItem* parent = nullptr);
    ~PrompterText() override;

    QTextDocument* document() const { return m_document; }
    PrompterLayout* layout() const { return m_layout; }

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal leftPadding() const { return m_leftPadding; }
    void setLeftPadding(qreal padding);
    qreal rightPadding() const { return m_rightPadding; }
    void setRightPadding(qreal padding);
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding);
    qreal bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(qreal padding);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal top);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);

    // Where the document's coordinates start in the item's (the left and top padding).
    QPointF textOrigin() const { return {m_leftPadding, m_topPadding}; }
    // The rectangle of the line holding `position`, in the document's coordinates.
    std::optional<QRectF> lineRect(int position) const;

    // Draws the item's `area` (item coordinates) with `painter` set up for item coordinates.
    void paintArea(QPainter* painter, const QRectF& area) const;

signals:
    // The text in view moved `dy` down (laid out anew above the view): scroll by as much to
    // keep showing it.
    void shifted(qreal dy);
    void colorChanged();
    void paddingChanged();
    void viewChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void updateTextWidth();
    void updateHeight();
    // Shows the strips that cover the view, reusing the ones that left it.
    void updateTiles();
    // Repaints the strips over `area` (document coordinates).
    void repaint(const QRectF& area);
    void repaintAll();

    QTextDocument* m_document = nullptr;
    PrompterLayout* m_layout = nullptr;
    QColor m_color{Qt::black};
    qreal m_leftPadding = 0;
    qreal m_rightPadding = 0;
    qreal m_topPadding = 0;
    qreal m_bottomPadding = 0;
    qreal m_viewTop = 0;
    qreal m_viewHeight = 0;
    std::vector<PrompterTile*> m_tiles;  // children; the hidden ones wait for reuse
};

}  // namespace mosk
