/*
 * Sends each Qt message through one handler, which formats it and emits it to the log windows. The
 * handler is installed when instance() first builds the wrapper, so that call starts the
 * redirection. A counter per thread, raised by Delivering objects, tells the handler that its
 * thread is already busy with a line; the message then goes to standard error, which ends the
 * recursion.
 */
#include "applog/msghandlerwapper.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

std::atomic<MsgHandlerWapper*> MsgHandlerWapper::s_instance{nullptr};

namespace {

// A count and not a flag, because guards nest: a log window's guard inside the handler's raises it
// to 2, and its end must leave 1.
thread_local int t_delivering = 0;

} // namespace

MsgHandlerWapper::Delivering::Delivering()
{
    ++t_delivering;
}

MsgHandlerWapper::Delivering::~Delivering()
{
    --t_delivering;
}

bool MsgHandlerWapper::Delivering::inProgress()
{
    return t_delivering > 0;
}

static QMutex& creationLock()
{
    static QMutex lock;
    return lock;
}

MsgHandlerWapper* MsgHandlerWapper::instance()
{
    MsgHandlerWapper* wrapper = s_instance.load(std::memory_order_acquire);
    if (wrapper)
        return wrapper;
    QMutexLocker locker(&creationLock());
    // Another thread may have built the wrapper while this one waited for the lock.
    wrapper = s_instance.load(std::memory_order_relaxed);
    if (!wrapper) {
        wrapper = new MsgHandlerWapper(QCoreApplication::instance());
        s_instance.store(wrapper, std::memory_order_release);
    }
    return wrapper;
}

MsgHandlerWapper::MsgHandlerWapper(QObject* parent)
    : QObject(parent)
{
    // Lets a signal with a QtMsgType argument be delivered queued between threads.
    qRegisterMetaType<QtMsgType>("QtMsgType");
    qInstallMessageHandler(&MsgHandlerWapper::handleMessage);
}

MsgHandlerWapper::~MsgHandlerWapper()
{
    // A message after this point takes Qt's default output, never this object.
    qInstallMessageHandler(nullptr);
    s_instance.store(nullptr, std::memory_order_release);
}

QString MsgHandlerWapper::formatLine(QtMsgType type, const QString& message)
{
    QString prefix;
    switch (type) {
    case QtDebugMsg:
        prefix = QStringLiteral("Debug:");
        break;
    case QtWarningMsg:
        prefix = QStringLiteral("Warning:");
        break;
    case QtCriticalMsg:
        prefix = QStringLiteral("Critical:");
        break;
    case QtFatalMsg:
        prefix = QStringLiteral("Fatal:");
        break;
    // Other types, such as QtInfoMsg, keep the empty prefix, so their line begins with the space.
    default:
        break;
    }
    // One arg() call fills both places, so a %1 inside the message stays as it is.
    return QStringLiteral("%1 %2").arg(prefix, message);
}

// Runs in the thread that issued the message; the log windows take lines of other
// threads queued, in the order they were issued.
void MsgHandlerWapper::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(context)
    const QString line = formatLine(type, message);
    if (Delivering::inProgress()) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return;
    }
    const Delivering delivering;
    emit instance()->evt_message(line);
}
