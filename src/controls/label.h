#ifndef LABEL_H
#define LABEL_H

#include <QLabel>
#include <QRect>

struct RequestData;

// Caption of the program; style sheets address captions by this class name.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& style);
    void initRect(const QString& text, const QRect& rect, const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
};

#endif // LABEL_H
