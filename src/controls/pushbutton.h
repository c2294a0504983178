#ifndef PUSHBUTTON_H
#define PUSHBUTTON_H

#include <QPushButton>
#include <QRect>

struct RequestData;
struct SystemData;

// Base of every button of the program. Buttons never take the keyboard focus, so
// the Left and Right keys stay with the page's editors.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
};

// Plain styled button of panels and dialogs; reports through clicked() only.
class PushButtonSystem : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonSystem(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& style);
};

// Button of title bars and the dialogs' close button.
class PushButtonTitle : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonTitle(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& style);
    void initRect(const QString& text, const QRect& rect, const QString& style);
};

#endif // PUSHBUTTON_H
