/*
 * Moves the focus on Left and Right by finding the box's row position in the shared
 * karaokeFocusList and stepping one entry, wrapping at both ends.
 */
#include "routing/doublespinbox.h"

#include <QKeyEvent>

QList<QPointer<DoubleSpinBox>> karaokeFocusList;

DoubleSpinBox::DoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

void DoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    event->accept();
    const int count = karaokeFocusList.size();
    if (count == 0)
        return;

    // A box that is not in the list counts as standing at entry 0.
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (karaokeFocusList.at(i) && karaokeFocusList.at(i)->rowPosition() == m_rowPosition) {
            position = i;
            break;
        }
    }
    // With 8 entries, Right from 7 goes to 0 and Left from 0 goes to 7.
    const int next = key == Qt::Key_Right ? (position + 1 < count ? position + 1 : 0)
                                          : (position > 0 ? position - 1 : count - 1);
    // The entry is null when its box is gone; the focus then stays.
    if (DoubleSpinBox* target = karaokeFocusList.at(next))
        target->setFocus(Qt::OtherFocusReason);
}
