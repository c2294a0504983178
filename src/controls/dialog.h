#ifndef DIALOG_H
#define DIALOG_H

#include <QDialog>
#include <QPoint>

class Label;
class PushButtonTitle;

// Base of every dialog window: frameless, with its own title bar (a title label and a
// close button that hides the dialog), dragged by the title label.
class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget* parent = nullptr);

    // Builds the title bar across the dialog's current width; size the dialog first,
    // the bar does not follow later size changes.
    void buildTitleBar();
    void setTitleText(const QString& text);
    PushButtonTitle* closeButton() const { return m_closeButton; }
    Label* titleLabel() const { return m_titleLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Label* m_titleLabel = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
    bool m_dragging = false;
    QPoint m_lastCursorPos;
};

#endif // DIALOG_H
