#include "app/log/dialoglogger.h"

#include "app/log/msghandlerwapper.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

DialogLogger::DialogLogger(QWidget* parent)
    : Dialog(parent)
{
    resize(600, 800);
    m_browser = new QTextBrowser(this);
    m_browser->move(0, 0);
    m_browser->resize(590, 790);
    m_browser->document()->setMaximumBlockCount(MAX_LINES);
    // The first window creates the wrapper, which installs the message handler.
    connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::evt_message, this, &DialogLogger::on_logger);
}

void DialogLogger::on_logger(QString str)
{
    QScrollBar* bar = m_browser->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();

    QTextDocument* document = m_browser->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // The document starts with one empty paragraph, which takes the first line.
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(str);

    if (atEnd)
        bar->setValue(bar->maximum());
}
