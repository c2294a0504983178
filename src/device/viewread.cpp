/*
 * Requests the modules of one view and keeps account of which have come back. readView() picks the
 * modules and readModules() files each request under its pointer; noteViewRead() strikes them off
 * one by one. When the last is struck off, the missing modules are requested a second time, or the
 * read is closed and its failures reported.
 */
#include "device/viewread.h"

#include "device/attributetable.h"
#include "device/requestdata.h"

#include <QDebug>

ViewRead::ViewRead(Seam seam)
    : m_seam(std::move(seam))
{
}

void ViewRead::readAllModules()
{
    qDebug() << "readAllModules";
    readView(false);
}

void ViewRead::readAllInputModules()
{
    qDebug() << "readAllInputModules";
    readView(true);
}

void ViewRead::readView(bool inputView)
{
    m_seam.requests.send(Melkar_System_DeviceInfo, VALUE_TYPE_NONE, DEVICE_COMMAND_READ);
    // The system module, then the channels of the view.
    QList<int> modules { 0 };
    // Input modules are numbered from 0x80, output channels from 1; module 0 is read for both
    // views.
    const int first = inputView ? 0x80 : 1;
    const int last = inputView ? LAST_INPUT_MODULE : OUTPUT_CHANNEL_COUNT;
    for (int module = first; module <= last; ++module)
        modules.append(module);
    m_viewRereading = false;
    m_viewReadInput = inputView;
    readModules(modules);
}

void ViewRead::readViewModules()
{
    if (inputAndOutputMode.load())
        readAllInputModules();
    else
        readAllModules();
}

void ViewRead::readAfterLinkUp()
{
    m_busyOpen = true;
    m_seam.results.emitResult(SYSTEM_FUNCTION_BUSY_BEGIN);
    readViewModules();
}

void ViewRead::readModules(const QList<int>& modules)
{
    // A new read takes over: the records of an earlier one still count where they
    // come, but its gaps are no longer this read's.
    m_viewReads.clear();
    m_unreadModules.clear();
    for (int module : modules) {
        if (RequestData* read = m_seam.requests.moduleRead(module))
            m_viewReads.insert(read, module);
    }
}

void ViewRead::noteViewRead(const RequestData* origin, bool stored)
{
    const auto read = m_viewReads.constFind(origin);
    // Requests of a read that was replaced or ended are no longer in the table and change nothing
    // here.
    if (read == m_viewReads.constEnd())
        return;
    if (!stored)
        m_unreadModules.append(read.value());
    m_viewReads.erase(read);
    if (!m_viewReads.isEmpty())
        return;

    // A copy is needed: readModules() takes its list by reference and clears m_unreadModules
    // before walking it, so passing the member itself would request nothing.
    const QList<int> missing = m_unreadModules;
    if (!missing.isEmpty() && !m_viewRereading) {
        qDebug() << "重新读取模块" << missing;
        // Set before the second round, so modules missing again are reported instead of requested
        // without end.
        m_viewRereading = true;
        readModules(missing);
        return;
    }
    m_unreadModules.clear();
    m_viewRereading = false;
    m_busyOpen = false;
    m_seam.results.emitResult(SYSTEM_FUNCTION_BUSY_END);
    if (missing.isEmpty())
        return;
    qDebug() << "读取设备数据失败" << missing;
    auto* result = new SystemData;
    result->function = SYSTEM_FUNCTION_READ_FAILED;
    result->param[READ_FAILED_VIEW_OFFSET] = m_viewReadInput ? 1 : 0;
    result->param[READ_FAILED_COUNT_OFFSET] = uint8_t(missing.size());
    for (int i = 0; i < missing.size(); ++i) {
        const int module = missing.at(i);
        // Each code takes one byte. Input modules are shifted down first, and
        // param[READ_FAILED_VIEW_OFFSET] tells which view the codes belong to.
        result->param[READ_FAILED_CODES_OFFSET + i] = uint8_t(module >= 0x80 ? module - INPUT_MODULE_SHIFT : module);
    }
    m_seam.results.result(result);
}

void ViewRead::endViewRead()
{
    // With the table empty, replies still on their way find no entry in noteViewRead() and cannot
    // end the busy time twice.
    m_viewReads.clear();
    m_unreadModules.clear();
    m_viewRereading = false;
    if (m_busyOpen) {
        m_busyOpen = false;
        m_seam.results.emitResult(SYSTEM_FUNCTION_BUSY_END);
    }
}
