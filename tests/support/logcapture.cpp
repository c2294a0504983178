/*
 * Diverts messages of the default category into a list, through a message handler and a category
 * filter installed while the object lives. The static handler finds the object through
 * activeCapture and passes other categories to the handler before it. The mutex lets threads log
 * while a test reads.
 */
#include "support/logcapture.h"

#include "support/skippingclock.h"

#include <QLoggingCategory>

#include <atomic>
#include <mutex>

namespace {

std::atomic<LogCapture*> activeCapture { nullptr };
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void enableDefaultDebug(QLoggingCategory* category)
{
    if (previousFilter)
        previousFilter(category);
    // Comes last, so it outweighs what the earlier filter set for this category.
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

LogCapture::LogCapture()
{
    // Set before the handler goes in, so that its first message already finds the capture.
    activeCapture = this;
    previousHandler = qInstallMessageHandler(handler);
    previousFilter = QLoggingCategory::installFilter(enableDefaultDebug);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
    activeCapture = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogCapture* capture = activeCapture;
    if (capture && qstrcmp(context.category, "default") == 0) {
        std::lock_guard<std::mutex> lock(capture->m_mutex);
        capture->m_lines.append(message);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

int LogCapture::count(const QString& start) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const QString& line : m_lines) {
        if (line.startsWith(start))
            ++n;
    }
    return n;
}

bool LogCapture::waitFor(const QString& start, int timeoutMs) const
{
    // count() takes the lock anew for each look, so other threads can add lines in between.
    return SkippingClock::waitFor([&] { return count(start) > 0; }, timeoutMs);
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
