#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace mosk {

class KeyEquivalents;
class Updates;

// The update check's window: "Checking…", then up to date, a newer version with a button
// that opens its page in the browser, or why the check failed. Follows Updates' state.
// Needs a QApplication; `updates` must outlive it.
class UpdateWindow : public QDialog {
    Q_OBJECT

public:
    UpdateWindow(Updates& updates, KeyEquivalents* keys, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    Updates& m_updates;
    KeyEquivalents* m_keys;
    QLabel* m_title;
    QLabel* m_detail;
    QPushButton* m_openPage;
};

}  // namespace mosk
