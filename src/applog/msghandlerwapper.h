#ifndef MSGHANDLERWAPPER_H
#define MSGHANDLERWAPPER_H

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <atomic>

// Turns every message of Qt's message stream, from any thread, into one line
// ("Debug:", "Warning:", "Critical:" or "Fatal:", a space, the text) and hands it to
// the log windows through evt_message. The one wrapper is created on first use,
// with the application object as parent; creating it replaces Qt's default output,
// and destroying it puts the default output back.
class MsgHandlerWapper : public QObject
{
    Q_OBJECT

public:
    // Safe from any thread.
    static MsgHandlerWapper* instance();

    ~MsgHandlerWapper() override;

    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static QString formatLine(QtMsgType type, const QString& message);

    // Held while a line is handed out or shown, and while a log window lays its text
    // out. A message that comes meanwhile in the same thread (Qt's text layout logs)
    // goes to standard error only: shown, it would come back for ever, or change the
    // text being laid out.
    class Delivering
    {
    public:
        Delivering();
        ~Delivering();
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;

        static bool inProgress();
    };

signals:
    void evt_message(QString str);
    void message(QtMsgType type, QString msg);

private:
    explicit MsgHandlerWapper(QObject* parent);

    // Published once the wrapper is fully built; guarded for creation by the lock in
    // instance().
    static std::atomic<MsgHandlerWapper*> s_instance;
};

#endif // MSGHANDLERWAPPER_H
