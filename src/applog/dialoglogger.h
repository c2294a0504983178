#ifndef DIALOGLOGGER_H
#define DIALOGLOGGER_H

#include "controls/dialog.h"

class QTextBrowser;

// Log window: shows every diagnostic line issued after it was opened, the last
// MAX_LINES of them, as plain text. Frameless without a title bar; Escape hides it.
class DialogLogger : public Dialog
{
    Q_OBJECT

public:
    static constexpr int MAX_LINES = 200;

    explicit DialogLogger(QWidget* parent = nullptr);
    ~DialogLogger() override;

    QTextBrowser* browser() const { return m_browser; }

public slots:
    // Appends the line as a new paragraph; markup in it (device texts, paths) is shown
    // as it stands.
    void on_logger(QString str);

private:
    QTextBrowser* m_browser = nullptr;
    QMetaObject::Connection m_lines;  // from the message wrapper
};

#endif // DIALOGLOGGER_H
