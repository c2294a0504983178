#ifndef LINEEDIT_H
#define LINEEDIT_H

#include <QLineEdit>

struct RequestData;

// Text field of the program; a click into it selects its whole text.
class LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEdit(QWidget* parent = nullptr);

    void init(int x, int y, int w, int h, const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
    // Emitted by the numeric edit.
    void evt_valueChanged(float value);

public slots:
    // Does nothing here; the numeric edit shows the value.
    virtual void on_updateUi(float value);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

#endif // LINEEDIT_H
