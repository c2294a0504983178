#ifndef PUSHBUTTONSWITCHTEXT_H
#define PUSHBUTTONSWITCHTEXT_H

#include "controls/pushbutton.h"
#include "controls/switchstate.h"

// The two-state toggle with a text per state, translated in this class's context
// each time a state is shown (so a language change shows after the next change of
// state, setValue or click).
class PushButtonSwitchText : public PushButton, public SwitchState
{
    Q_OBJECT

public:
    explicit PushButtonSwitchText(QWidget* parent = nullptr);

    void init(const QString& textOff, const QString& textOn, int x, int y, int w, int h,
              const QString& styleOn, const QString& styleOff, SwitchAttribute attr);

    // Show a look and its text without changing the state.
    void showOn();
    void showOff();

signals:
    void evt_valueChanged();

public slots:
    void on_click();

protected:
    void showState(bool on) override;

private:
    QString m_styleOn;
    QString m_styleOff;
    QString m_textOff;
    QString m_textOn;
};

#endif // PUSHBUTTONSWITCHTEXT_H
