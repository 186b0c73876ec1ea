#pragma once

#include <QDialog>

namespace mosk {

class KeyEquivalents;

// "About Quib": the name, the version and one line of what the program is. Its keys go to
// the main menu's key equivalents like the overlay's (Ctrl+W closes it). Needs a QApplication.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(KeyEquivalents* keys, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyEquivalents* m_keys;
};

}  // namespace mosk
