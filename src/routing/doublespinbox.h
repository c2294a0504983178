#ifndef DOUBLESPINBOX_H
#define DOUBLESPINBOX_H

#include <QDoubleSpinBox>
#include <QList>
#include <QPointer>

// The numeric box of a karaoke row. Left and Right move the keyboard focus along
// karaokeFocusList instead of the text cursor; every other key is the spin box's.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);

    // The row's place in the dialog's row order, 0 .. 9.
    void setRowPosition(int position) { m_rowPosition = position; }
    int rowPosition() const { return m_rowPosition; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_rowPosition = 0;
};

// The visible numeric boxes of the newest karaoke dialog in keyboard order. Guarded
// pointers: a dialog that is gone leaves null entries, never dangling ones. GUI thread
// only.
extern QList<QPointer<DoubleSpinBox>> karaokeFocusList;

#endif // DOUBLESPINBOX_H
