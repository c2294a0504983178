#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

// Collects the program's log lines (the default category, debug included, whatever
// the logging rules say) while it lives, from every thread. One at a time.

#include <mutex>
#include <QStringList>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    QStringList lines() const;
    // Lines that start with the text.
    int count(const QString& start) const;
    // Processes events until a line starting with the text has come, or the time is up.
    bool waitFor(const QString& start, int timeoutMs) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable std::mutex m_mutex;  // guards m_lines
    QStringList m_lines;
};

#endif // LOGCAPTURE_H
