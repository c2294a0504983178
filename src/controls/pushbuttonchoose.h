#ifndef PUSHBUTTONCHOOSE_H
#define PUSHBUTTONCHOOSE_H

#include "controls/pushbutton.h"

// A selectable button with an owner-chosen id (speaker buttons, preset slots). A
// click toggles the mark and reports evt_click; select and deselect are silent.
class PushButtonChoose : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonChoose(QWidget* parent = nullptr);

    // Shows the unselected look; the mark itself is left as it is.
    void init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
              const QString& styleOff, int id);

    void select();
    void deselect();
    bool isSelected() const { return m_selected; }
    int id() const { return m_id; }

signals:
    void evt_click();

public slots:
    void on_click();

private:
    bool m_selected = false;
    QString m_styleOn;
    QString m_styleOff;
    int m_id = 0;
};

#endif // PUSHBUTTONCHOOSE_H
