/*
 * Limits how often requests for one parameter go out. take() swaps a write into a frame not yet
 * written, holds the request, or sends it through sendThinned(). Held requests move on from the
 * window timer or from release(), and both need the window over and no frame out; flush() ignores
 * both conditions. start() must come first, since scheduling uses the timer unchecked, and
 * frameBack() must precede release(), which would otherwise still count the frame as out.
 */
#include "device/requestthinning.h"

#include "device/requestdata.h"
#include "device/requestframe.h"
#include "device/transport/systemrequest.h"
#include "platform/clock.h"

#include <algorithm>
#include <utility>

namespace {

quint32 thinningKey(const RequestData* data)
{
    // Each field must fit its eight bits to keep keys apart: command 2, module 1 and address 5
    // give 0x020105.
    return quint32(data->command) << 16 | quint32(data->module) << 8 | data->address;
}

} // namespace

RequestThinning::RequestThinning(Seam seam)
    : m_seam(std::move(seam))
{
}

RequestThinning::~RequestThinning()
{
    for (const ParameterHold& hold : qAsConst(m_holds))
        delete hold.waiting;
}

void RequestThinning::start()
{
    m_windowTimer = new ClockTimer(m_seam.timerOwner);
    m_windowTimer->setSingleShot(true);
    // The window is a promise to the device: a ClockTimer never fires before its end.
    QObject::connect(m_windowTimer, &ClockTimer::timeout, m_windowTimer, [this] { onWindowEnd(); });
}

void RequestThinning::take(RequestData* data)
{
    const quint32 key = thinningKey(data);
    ParameterHold& hold = m_holds[key];
    // Not with a request already waiting: it is older than data and would go out afterwards,
    // putting the older value back.
    if (!hold.waiting && hold.framesOut > 0 && hold.lastFrame && replaceUnsentFrame(hold.lastFrame, data))
        return;
    if (hold.waiting || hold.framesOut > 0 || Clock::nowMs() < hold.windowEndMs) {
        // With a 200 ms window opened at 1000, of edits at 1050 and 1120 only the second survives;
        // it goes at 1200, or when the frame is back if that is later.
        delete hold.waiting;
        hold.waiting = data;
        hold.waitingSince = ++m_waitingCount;
        scheduleHeld();
        return;
    }
    sendThinned(key, data);
}

void RequestThinning::sendThinned(quint32 key, RequestData* data)
{
    ParameterHold& hold = m_holds[key];
    hold.windowEndMs = Clock::nowMs() + m_windowMs;
    // A count, since flush() can send while an earlier frame is still out.
    ++hold.framesOut;
    hold.lastFrame = m_seam.send(data);
    m_thinnedFrames.insert(hold.lastFrame, key);
    scheduleHeld();
}

bool RequestThinning::replaceUnsentFrame(SystemRequest* request, RequestData* data)
{
    // Only a setting's newer value: two reads, or two pieces of a transfer, are two
    // requests.
    const RequestData* origin = request->origin();
    // Command, module and address match already through the key; the value type is not part of it
    // and is compared here.
    if (data->command != DEVICE_COMMAND_WRITE || request->sendsOnce() || !origin || origin->valueType != data->valueType)
        return false;
    uint8_t frame[FRAME_BUFFER_SIZE];
    const int length = encodeRequestFrame(frame, data);
    if (!request->replaceUnsentFrame(frame, length))
        return false;
    // The record answered is the one written.
    *request->origin() = *data;
    delete data;
    return true;
}

void RequestThinning::releaseHeld(quint32 key)
{
    auto hold = m_holds.find(key);
    if (hold == m_holds.end())
        return;
    if (hold->framesOut > 0 || Clock::nowMs() < hold->windowEndMs)
        return;
    if (RequestData* waiting = std::exchange(hold->waiting, nullptr)) {
        sendThinned(key, waiting);
        return;
    }
    // The window has passed with nothing waiting: the next request goes at once.
    m_holds.erase(hold);
}

QList<quint32> RequestThinning::waitingParameters() const
{
    QList<QPair<quint64, quint32>> waiting;
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it) {
        if (it->waiting)
            waiting.append({ it->waitingSince, it.key() });
    }
    std::sort(waiting.begin(), waiting.end());
    QList<quint32> keys;
    for (const auto& entry : qAsConst(waiting))
        keys.append(entry.second);
    return keys;
}

void RequestThinning::flush()
{
    for (quint32 key : waitingParameters()) {
        if (RequestData* waiting = std::exchange(m_holds[key].waiting, nullptr))
            sendThinned(key, waiting);
    }
}

void RequestThinning::scheduleHeld()
{
    // The nearest window end among the parameters; each passed window is released
    // then (a frame still out releases its parameter when it comes back).
    qint64 next = -1;
    for (const ParameterHold& hold : qAsConst(m_holds)) {
        // Holds with nothing waiting count too, as releaseHeld() erases them once their window is
        // over. With window ends at 1200 and 1350 and the time at 1100, the timer gets 100 ms.
        if (hold.framesOut == 0 && (next < 0 || hold.windowEndMs < next))
            next = hold.windowEndMs;
    }
    if (next < 0) {
        m_windowTimer->stop();
        return;
    }
    m_windowTimer->start(int(qMax<qint64>(0, next - Clock::nowMs())));
}

void RequestThinning::onWindowEnd()
{
    for (quint32 key : waitingParameters())
        releaseHeld(key);
    // Windows that passed with nothing waiting close.
    const QList<quint32> keys = m_holds.keys();
    // The keys are a copy because releaseHeld() may erase from m_holds.
    for (quint32 key : keys)
        releaseHeld(key);
    scheduleHeld();
}

// m_thinnedFrames stays as it is, so frameBack() still knows the frames that are out.
void RequestThinning::drop()
{
    m_windowTimer->stop();
    for (const ParameterHold& hold : qAsConst(m_holds)) {
        if (hold.waiting)
            m_seam.notSent(hold.waiting);
    }
    // Frames still out come back dropped or expired and find no hold.
    m_holds.clear();
}

bool RequestThinning::frameBack(SystemRequest* request, quint32* key)
{
    const auto thinned = m_thinnedFrames.constFind(request);
    if (thinned == m_thinnedFrames.constEnd())
        return false;
    *key = thinned.value();
    m_thinnedFrames.erase(thinned);
    auto hold = m_holds.find(*key);
    if (hold != m_holds.end() && hold->framesOut > 0)
        --hold->framesOut;
    // After a flush() the hold may name a later frame, which stays.
    if (hold != m_holds.end() && hold->lastFrame == request)
        hold->lastFrame = nullptr;
    return true;
}

void RequestThinning::release(quint32 key)
{
    releaseHeld(key);
    // A frame that is out keeps its parameter off the timer; once it is back, a window still open
    // has to be scheduled.
    scheduleHeld();
}

bool RequestThinning::anyWaiting(const std::function<bool(const RequestData* data)>& matches) const
{
    for (const ParameterHold& hold : m_holds) {
        if (hold.waiting && matches(hold.waiting))
            return true;
    }
    return false;
}
