#ifndef PUSHBUTTONCHANNEL_H
#define PUSHBUTTONCHANNEL_H

#include "controls/pushbutton.h"

// A channel button of the strips: its owner shows it on, off or linked, and can
// lock it against those changes. A click only reports evt_click.
class PushButtonChannel : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonChannel(QWidget* parent = nullptr);

    // Shows the off look; the state is left as it is.
    void init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
              const QString& styleOff, const QString& styleLink, void* data);

    // Each does nothing while the button is locked; none emits.
    void setOn();
    void setOff();
    void setLink();

    bool isOn() const { return m_state; }
    void* data() const { return m_data; }
    void lock() { m_locked = true; }
    void unlock() { m_locked = false; }
    bool isLocked() const { return m_locked; }

signals:
    void evt_click();

public slots:
    void on_click();

private:
    bool m_state = false;
    QString m_styleOn;
    QString m_styleOff;
    QString m_styleLink;
    void* m_data = nullptr;
    bool m_locked = false;
};

#endif // PUSHBUTTONCHANNEL_H
