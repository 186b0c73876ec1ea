/*
 * Draws the newest preview frame as one image node in the Qt Quick scene graph and keeps this
 * item's place in the preview's viewer count. A frameChanged signal only marks the frame as new
 * and asks for a repaint; updatePaintNode fetches the image later and uploads it as a texture.
 * m_counted records whether this item has called addViewer on the current preview and still owes
 * it a removeViewer.
 */
#include "SharePreviewItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace mosk {

SharePreviewItem::SharePreviewItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

SharePreviewItem::~SharePreviewItem() {
    if (m_counted && m_preview) {
        m_preview->removeViewer();
    }
}

void SharePreviewItem::setPreview(SharePreview* preview) {
    if (preview == m_preview) {
        return;
    }
    // The old preview is told before m_preview is replaced, because updateViewer only talks to the
    // current one.
    if (m_counted && m_preview) {
        m_preview->removeViewer();
        m_counted = false;
    }
    if (m_preview) {
        disconnect(m_preview, nullptr, this, nullptr);
    }
    m_preview = preview;
    if (m_preview) {
        connect(m_preview, &SharePreview::frameChanged, this, [this] {
            m_frameChanged = true;
            update();
        });
    }
    m_frameChanged = true;
    update();
    updateViewer();
    emit previewChanged();
}

void SharePreviewItem::setWatching(bool watching) {
    if (watching == m_watching) {
        return;
    }
    m_watching = watching;
    updateViewer();
    emit watchingChanged();
}

void SharePreviewItem::updateViewer() {
    const bool wanted = m_watching && m_preview;
    if (wanted == m_counted) {
        return;
    }
    m_counted = wanted;
    if (wanted) {
        m_preview->addViewer();
    } else {
        m_preview->removeViewer();
    }
}

QSGNode* SharePreviewItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QImage frame = m_preview ? m_preview->frame() : QImage();
    if (frame.isNull() || width() <= 0 || height() <= 0 || window() == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A fresh node has no texture, so the frame is uploaded even if it was drawn before.
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        node->setTexture(window()->createTextureFromImage(frame));
        m_frameChanged = false;
    }
    // Fitted inside the item, centred.
    const QSizeF fitted = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatio);
    // A 960x600 frame in a 400x400 item is fitted to 400x250 and placed at y = 75.
    node->setRect(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
    node->setSourceRect(QRectF(QPointF(0, 0), frame.size()));
    return node;
}

}  // namespace mosk
