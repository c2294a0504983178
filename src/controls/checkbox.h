#ifndef CHECKBOX_H
#define CHECKBOX_H

#include <QCheckBox>

struct RequestData;

// Check box of the program; style sheets address it by this class name.
class Checkbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit Checkbox(QWidget* parent = nullptr);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_clicked(bool flag);
};

#endif // CHECKBOX_H
