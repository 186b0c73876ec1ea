/*
 * Shows a QTextDocument through a small set of reusable painted strips. Setters pass the text
 * width and the view on to the layout; the layout answers with signals that set the implicit
 * height, repaint strips or ask the scroller to move. Each strip then draws its part through
 * `paintArea()`. Item and document coordinates differ by the left and top padding, so every
 * crossing between the two adds or subtracts it.
 */
#include "PrompterText.h"

#include "PrompterLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace mosk {

// One strip of the text, kTileHeight high and as wide as the text item, at `index` strips
// from its top.
class PrompterTile : public QQuickPaintedItem {
public:
    PrompterTile(PrompterText* text) : QQuickPaintedItem(text), m_text(text) {
        setFillColor(Qt::transparent);
        setAcceptedMouseButtons(Qt::NoButton);
    }

    int index() const { return m_index; }
    void place(int index) {
        m_index = index;
        setPosition(QPointF(0, index * PrompterText::kTileHeight));
        setSize(QSizeF(m_text->width(), PrompterText::kTileHeight));
        setVisible(true);
        // A reused strip still holds the picture of its former place, and moving it alone would
        // not redraw it.
        update();
    }

    void paint(QPainter* painter) override { m_text->paintArea(painter, QRectF(position(), size())); }

private:
    PrompterText* m_text;
    int m_index = -1;
};

PrompterText::PrompterText(QQuickItem* parent) : QQuickItem(parent), m_document(new QTextDocument(this)) {
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    QTextOption option = m_document->defaultTextOption();
    // A word wider than the line is broken inside instead of running out of the view.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);
    m_layout = new PrompterLayout(m_document);
    // The document takes ownership of the layout.
    m_document->setDocumentLayout(m_layout);
    connect(m_layout, &QAbstractTextDocumentLayout::update, this, &PrompterText::repaint);
    connect(m_layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, &PrompterText::updateHeight);
    connect(m_layout, &BlockColumnLayout::shifted, this, &PrompterText::shifted);
    updateTextWidth();
    updateHeight();
}

PrompterText::~PrompterText() = default;

void PrompterText::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit colorChanged();
    repaintAll();
}

void PrompterText::setLeftPadding(qreal padding) {
    if (padding == m_leftPadding) {
        return;
    }
    m_leftPadding = padding;
    emit paddingChanged();
    updateTextWidth();
    // The text's origin moved, so what the strips show is out of place even where no line wraps
    // differently.
    repaintAll();
}

void PrompterText::setRightPadding(qreal padding) {
    if (padding == m_rightPadding) {
        return;
    }
    m_rightPadding = padding;
    emit paddingChanged();
    // The origin stays where it is, so there is no `repaintAll()` here; redrawing is left to the
    // layout's update signal.
    updateTextWidth();
}

void PrompterText::setTopPadding(qreal padding) {
    if (padding == m_topPadding) {
        return;
    }
    m_topPadding = padding;
    emit paddingChanged();
    // The view stands still in the item but moves in the document: with the view at 500, a padding
    // of 200 puts it at 300 there. At the very top the value is negative.
    m_layout->setView(m_viewTop - m_topPadding, m_viewHeight);
    updateHeight();
    repaintAll();
}

void PrompterText::setBottomPadding(qreal padding) {
    if (padding == m_bottomPadding) {
        return;
    }
    m_bottomPadding = padding;
    emit paddingChanged();
    updateHeight();
}

void PrompterText::setViewTop(qreal top) {
    if (top == m_viewTop) {
        return;
    }
    m_viewTop = top;
    emit viewChanged();
    m_layout->setView(m_viewTop - m_topPadding, m_viewHeight);
    updateTiles();
}

void PrompterText::setViewHeight(qreal height) {
    if (height == m_viewHeight) {
        return;
    }
    m_viewHeight = height;
    emit viewChanged();
    m_layout->setView(m_viewTop - m_topPadding, m_viewHeight);
    updateTiles();
}

void PrompterText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        for (PrompterTile* tile : m_tiles) {
            tile->setWidth(newGeometry.width());
        }
        updateTextWidth();
    }
    if (newGeometry.height() != oldGeometry.height()) {
        updateTiles();
    }
}

void PrompterText::updateTextWidth() {
    // Not placed yet: a text laid out a letter a line would only be laid out again.
    if (width() <= 0) {
        return;
    }
    // Paddings wider than the item would give a negative width, so at least 1 remains.
    m_layout->setTextWidth(std::max(1.0, width() - m_leftPadding - m_rightPadding));
}

void PrompterText::updateHeight() {
    // Where the item takes its implicit height, this comes back through `geometryChange()`, which
    // updates the strips already; the call below then finds them in place.
    setImplicitHeight(m_topPadding + m_layout->height() + m_bottomPadding);
    updateTiles();
}

void PrompterText::updateTiles() {
    const int count = static_cast<int>(std::ceil(height() / kTileHeight));
    int first = std::max(0, static_cast<int>(std::floor(m_viewTop / kTileHeight)));
    // A view from 600 to 1400 needs strips 2 to 5. Scrolled to 800 it needs 3 to 6: strip 2 is
    // hidden and placed again as 6, the others stay untouched. A view wholly past the end makes
    // `last` smaller than `first`, and no strip is shown.
    int last = std::min(count - 1, static_cast<int>(std::floor((m_viewTop + m_viewHeight) / kTileHeight)));
    if (m_viewHeight <= 0) {
        last = first - 1;  // nothing in view
    }
    std::vector<bool> shown(static_cast<std::size_t>(std::max(0, last - first + 1)), false);
    std::vector<PrompterTile*> free;
    for (PrompterTile* tile : m_tiles) {
        // A hidden strip keeps its old index, so the index alone doesn't tell whether the place is
        // covered.
        if (tile->isVisible() && tile->index() >= first && tile->index() <= last) {
            shown[static_cast<std::size_t>(tile->index() - first)] = true;
        } else {
            tile->setVisible(false);
            free.push_back(tile);
        }
    }
    for (int index = first; index <= last; ++index) {
        if (shown[static_cast<std::size_t>(index - first)]) {
            continue;
        }
        PrompterTile* tile = nullptr;
        if (!free.empty()) {
            tile = free.back();
            free.pop_back();
        } else {
            tile = new PrompterTile(this);
            m_tiles.push_back(tile);
        }
        tile->place(index);
    }
}

void PrompterText::repaint(const QRectF& area) {
    // With a top padding of 100, document lines from 150 to 200 lie at 250 to 300 in the item and
    // touch strips 0 and 1. A strip that merely borders on the area is left alone.
    const qreal top = area.top() + m_topPadding;
    const qreal bottom = area.bottom() + m_topPadding;
    for (PrompterTile* tile : m_tiles) {
        if (tile->isVisible() && tile->y() < bottom && tile->y() + kTileHeight > top) {
            tile->update();
        }
    }
}

void PrompterText::repaintAll() {
    for (PrompterTile* tile : m_tiles) {
        if (tile->isVisible()) {
            tile->update();
        }
    }
}

void PrompterText::paintArea(QPainter* painter, const QRectF& area) const {
    // The painter starts at the area's top left corner. For strip 2, at 512, and a top padding of
    // 100 it moves up by 412, so document height 412 lands on the strip's upper edge.
    painter->translate(-area.topLeft() + textOrigin());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_color);
    context.clip = area.translated(-textOrigin());
    m_layout->draw(painter, context);
}

std::optional<QRectF> PrompterText::lineRect(int position) const {
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid() || block.layout() == nullptr) {
        return std::nullopt;
    }
    // Must come before the line and the block's top are read, or both could still be those of the
    // old width.
    m_layout->layOutNow(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    if (!line.isValid()) {
        return std::nullopt;
    }
    return line.rect().translated(0, m_layout->blockTop(block));
}

}  // namespace mosk
