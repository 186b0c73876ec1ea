#pragma once

#include "SharePreview.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Shows the live preview's frames, scaled to fit and centred, and counts as one of its viewers
// while `watching` is true (the card is shown in a visible overlay). The count changes only on
// the edges of that condition and when the item goes away, so it never drifts.
class SharePreviewItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SharePreviewImage)
    Q_PROPERTY(mosk::SharePreview* preview READ preview WRITE setPreview NOTIFY previewChanged REQUIRED)
    Q_PROPERTY(bool watching READ watching WRITE setWatching NOTIFY watchingChanged)

public:
    explicit SharePreviewItem(QQuickItem* parent = nullptr);
    ~SharePreviewItem() override;

    SharePreview* preview() const { return m_preview; }
    void setPreview(SharePreview* preview);
    bool watching() const { return m_watching; }
    void setWatching(bool watching);
    // Whether this item is counted among the preview's viewers now.
    bool isViewer() const { return m_counted; }

signals:
    void previewChanged();
    void watchingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void updateViewer();

    QPointer<SharePreview> m_preview;
    bool m_watching = false;
    bool m_counted = false;
    bool m_frameChanged = true;
};

}  // namespace mosk
