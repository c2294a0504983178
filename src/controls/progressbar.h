#ifndef PROGRESSBAR_H
#define PROGRESSBAR_H

#include <QProgressBar>

// The progress bar of the program; style sheets address it by this class name.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);
};

#endif // PROGRESSBAR_H
