#ifndef WIDGETPF_H
#define WIDGETPF_H

#include <QWidget>

// An empty panel; nothing shows in it.
class WidgetPF : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetPF(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};

#endif // WIDGETPF_H
