#include "applog/dialoglogger.h"

#include "applog/msghandlerwapper.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

// Qt's text classes log while they lay the document out, which a resize, a show or a
// paint can start as well as an appended line. What they log then must not change
// the document under them: it goes to standard error only.
class LogBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    bool event(QEvent* event) override
    {
        const MsgHandlerWapper::Delivering delivering;
        return QTextBrowser::event(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        const MsgHandlerWapper::Delivering delivering;
        return QTextBrowser::viewportEvent(event);
    }
};

} // namespace

DialogLogger::DialogLogger(QWidget* parent)
    : Dialog(parent)
{
    // 600 x 800, less where the screen leaves less room for windows (a 768-pixel screen
    // with its panel).
    const QScreen* shownOn = screen();
    resize(shownOn ? QSize(600, 800).boundedTo(shownOn->availableGeometry().size()) : QSize(600, 800));
    m_browser = new LogBrowser(this);
    m_browser->move(0, 0);
    m_browser->resize(width() - 10, height() - 10);
    m_browser->document()->setMaximumBlockCount(MAX_LINES);
    // The first window creates the wrapper, which installs the message handler.
    m_lines = connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::evt_message, this, &DialogLogger::on_logger);
}

// Qt logs while the window's widgets go (with its debug output on): those lines must
// not reach the half-destroyed window.
DialogLogger::~DialogLogger()
{
    disconnect(m_lines);
}

void DialogLogger::on_logger(QString str)
{
    // Lines of other threads come here queued, outside the handler.
    const MsgHandlerWapper::Delivering delivering;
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
