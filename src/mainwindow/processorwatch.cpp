#include "mainwindow/processorwatch.h"

#include "app/uiglobalconfig.h"
#include "controls/combobox.h"
#include "controls/prompt.h"
#include "controls/pushbuttonconnect.h"
#include "mainwindow/widgettitle_2.h"
#include "platform/processorinterface.h"

#include <QDebug>
#include <QRect>
#include <QString>

ProcessorWatch::ProcessorWatch(WidgetTitle_2* title, QObject* parent)
    : QObject(parent)
    , m_title(title)
{
    // The box reports only the user's choices; its refills are silent.
    connect(m_title->usbCombo(), &Combobox::evt_indexChanged, this,
            [this](int index) { m_chosenProcessor = m_processorPaths.value(index); });
    m_title->connectButton()->setConnectCheck([this] { return mayConnect(); });
}

ProcessorWatch::~ProcessorWatch()
{
    stop();
    m_title->connectButton()->setConnectCheck({});
}

void ProcessorWatch::stop()
{
    m_deviceWatch.stop();
}

void ProcessorWatch::scanHidDevices()
{
    m_usbFound = false;
    m_index = 0;
    if (m_hDevice != HID_INVALID_HANDLE) {
        Hid::close(m_hDevice);
        m_hDevice = HID_INVALID_HANDLE;
    }
    m_interfaces = Hid::enumerate();
    m_processorPaths.clear();
    m_noAccessPaths.clear();
    openHidInterface(3);
    qDebug() << "m_index = " << m_index;
    // Entry n of the box is the USB worker's device n as long as the processors that
    // open come first.
    m_processorPaths += m_noAccessPaths;
    if (!m_processorPaths.isEmpty()) {
        // The first processor found is the choice until the user makes one. A chosen one
        // that is gone leaves the first in the box and is taken again when it is back
        // (a processor restarts into its bootloader for an upgrade, and returns).
        if (m_chosenProcessor.isEmpty())
            m_chosenProcessor = m_processorPaths.first();
        m_title->setConnectEnabled(true);
        m_title->setUsbDeviceCount(m_index, qMax(0, m_processorPaths.indexOf(m_chosenProcessor)),
                                   m_noAccessPaths.size());
    } else {
        m_title->setConnectEnabled(false);
        m_title->setUsbDeviceCount(0);
    }
}

bool ProcessorWatch::openHidInterface(int mode)
{
    // hidraw opens read-write whatever the mode. The processors are counted as the HID
    // layer counts "device n", so the box's entry n is the USB worker's device n.
    Q_UNUSED(mode)
    openProcessorInterface(m_interfaces, -1, [this](const HidInterfaceInfo& info, int place) {
        if (place < 0) {
            // Present, but its device node refuses this user: listed, to be told.
            if (Hid::openError(info.path) == HID_OPEN_NO_ACCESS) {
                qDebug() << "设备无访问权限" << info.path;
                m_noAccessPaths.append(info.path);
            }
            return;
        }
        m_interfaceData = info;
        qDebug() << "find 8888 1234";
        m_usbFound = true;
        m_title->setConnectEnabled(true);
        m_index = place + 1;
        m_processorPaths.append(info.path);
        qDebug() << "connect success";
    });
    return m_usbFound;
}

void ProcessorWatch::registerDeviceNotification()
{
    qDebug() << "RegisterDevice";
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceArrived, this, [](const HidInterfaceInfo& info) {
        qDebug() << "设备插入";
        qDebug().noquote() << QString::asprintf("in %04X %04X\n", info.vendorId, info.productId);
    });
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceRemoved, this, [](const HidInterfaceInfo& info) {
        qDebug() << "设备移除";
        qDebug().noquote() << QString::asprintf("out %04X %04X\n", info.vendorId, info.productId);
    });
    // The watch's first pass finds what the scan has just counted.
    m_deviceWatch.start();
    connect(&m_deviceWatch, &HidDeviceWatch::interfacesChanged, this, &ProcessorWatch::onDeviceChange);
    connect(&m_deviceWatch, &HidDeviceWatch::scanned, this, &ProcessorWatch::onScanned);
}

void ProcessorWatch::onScanned()
{
    for (const QByteArray& path : qAsConst(m_noAccessPaths)) {
        if (Hid::openError(path) != HID_OPEN_NO_ACCESS) {
            scanHidDevices();
            return;
        }
    }
}

bool ProcessorWatch::mayConnect()
{
    // The connect command carries the box's index, which the USB worker counts among
    // the processors that open.
    if (UIGlobalConfig::instance()->usbIndex() < m_index)
        return true;
    // The rights may have been granted since the last scan.
    scanHidDevices();
    if (UIGlobalConfig::instance()->usbIndex() < m_index)
        return true;
    qDebug() << "设备无访问权限, 未连接";
    showMessageBox(m_title->window(), WidgetTitle_2::tr("  提示"),
                   tr("没有打开该设备的权限!\n请安装本程序的软件包,\n或按 README 安装 udev 规则。"),
                   QRect(1, 38, 315, 56));
    return false;
}

void ProcessorWatch::onDeviceChange()
{
    qDebug() << "WM_DEVICECHANGE";
    scanHidDevices();
}
