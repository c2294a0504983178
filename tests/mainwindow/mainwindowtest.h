#ifndef MAINWINDOWTEST_H
#define MAINWINDOWTEST_H

// Helpers of the main-window tests: the whole program with the simulated processor
// behind the HID layer, a recorder of what a panel sends, and a watcher that answers
// the modal dialogs. Message, confirmation and file boxes are answered by a
// ScriptedPrompt (support/scriptedprompt.h).

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/prompt.h"
#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/presetfile.h"
#include "device/requestdata.h"
#include "device/transport/systemrequest.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/virtualdevicemanager.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "eq/eqvalues.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/channeltoggles.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgettitle_2.h"
#include "startup/startup.h"
#include "support/scriptedprompt.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"
#include "support/testclock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtEndian>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace mwtest {

// How long a wait for what comes may take before the test counts it as not come: far
// beyond what it takes, so that a machine many times busier than a test run gets there.
constexpr int WAIT_LIMIT_MS = 60000;

// The configuration and the style sheets, once per test program.
inline void loadResources()
{
    if (xmlConfig.GetDevAttributes("Fenlow").Channels == 0)
        xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));
    if (StyleSheetRegistry::instance().size() < 50)
        StyleSheetRegistry::load();
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
}

// A copy of a request or command that a panel emitted.
struct Sent {
    bool system = false;
    int valueType = 0;
    int attrId = 0;
    int command = 0;
    int function = 0;
    QByteArray payload;  // the first 32 bytes
    QString path;
    QByteArray image;    // the preset image of a save

    float floatValue() const { return qFromLittleEndian<float>(payload.constData()); }
    int byteValue() const { return uint8_t(payload.at(0)); }
};

// Notes the records a widget emits. Alone it takes them over (ownership passes with
// the signal); beside the device layer it only looks, and the device layer frees them.
class Recorder : public QObject
{
    Q_OBJECT

public:
    enum Mode { TakeOver, Observe };

    explicit Recorder(QObject* sender, Mode mode = TakeOver)
        : m_mode(mode)
    {
        connect(sender, SIGNAL(evt_dataChanged(RequestData*)), this, SLOT(takeData(RequestData*)));
        connect(sender, SIGNAL(evt_systemFunc(SystemData*,bool)), this, SLOT(takeSystem(SystemData*,bool)));
    }

    QList<Sent> sent;

    QList<Sent> requests(int attrId) const
    {
        QList<Sent> list;
        for (const Sent& s : sent) {
            if (!s.system && s.attrId == attrId)
                list.append(s);
        }
        return list;
    }
    QList<Sent> commands(int function) const
    {
        QList<Sent> list;
        for (const Sent& s : sent) {
            if (s.system && s.function == function)
                list.append(s);
        }
        return list;
    }
    void clear() { sent.clear(); }

public slots:
    void takeData(RequestData* data)
    {
        Sent s;
        s.valueType = data->valueType;
        s.attrId = data->attrId;
        s.command = data->command;
        s.payload = QByteArray(reinterpret_cast<const char*>(data->payload), 32);
        if (m_mode == TakeOver)
            delete data;
        sent.append(s);
    }
    void takeSystem(SystemData* data, bool isEmit)
    {
        Q_UNUSED(isEmit)
        Sent s;
        s.system = true;
        s.function = data->function;
        if (data->function == SYSTEM_FUNCTION_SAVE_PRESET_FILE || data->function == SYSTEM_FUNCTION_LOAD_PRESET_FILE)
            s.path = systemPath(data);
        if (data->function == SYSTEM_FUNCTION_SAVE_PRESET_FILE) {
            const auto* image = loadRecordPointer<const char>(data->param + SYSTEM_IMAGE_POINTER_OFFSET);
            s.image = QByteArray(image, PRESET_FILE_SIZE);
        }
        if (m_mode == TakeOver)
            deleteSystemRequestData(data);
        sent.append(s);
    }

private:
    Mode m_mode;
};

// Answers the modal dialogs that are panels of their own (preset, bridge, noise gate,
// karaoke, upgrade) as they open; the program's own busy and transfer boxes, shown
// without a loop of their own, are left alone. Notes the texts of each dialog's labels,
// then runs the answer on it (by default hides it, which ends exec() with 0).
class ModalWatcher : public QObject
{
public:
    using Answer = std::function<void(QDialog*)>;

    explicit ModalWatcher(Answer answer = {}, QList<QWidget*> ignored = {})
        : m_answer(std::move(answer))
        , m_ignored(std::move(ignored))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    void setAnswer(Answer answer) { m_answer = std::move(answer); }

    // Label texts of every box answered, one list per box, in order.
    QList<QStringList> boxes;
    int count() const { return boxes.size(); }
    QStringList allTexts() const
    {
        QStringList all;
        for (const QStringList& box : boxes)
            all += box;
        return all;
    }

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || m_ignored.contains(dialog) || dialog == m_last)
            return;
        m_last = dialog;
        QStringList texts;
        for (Label* label : dialog->findChildren<Label*>())
            texts << label->text();
        boxes.append(texts);
        if (m_answer)
            m_answer(dialog);
        else
            dialog->hide();
        QTimer::singleShot(0, this, [this] { m_last = nullptr; });
    }

    QTimer m_timer;
    Answer m_answer;
    QList<QWidget*> m_ignored;
    QPointer<QDialog> m_last;
};

// The program as start-up wires it, with the simulated processor on a simulated bus,
// on the device layer's fast clock unless a test is about its real periods.
class Program
{
public:
    explicit Program(int processors = 1, const TestClock& clock = TestClock::fast())
    {
        loadResources();
        for (int i = 0; i < processors; ++i)
            m_processors.append(bus.addProcessor());
        transport = CommunicationManager::instance();
        transport->setCommunicationType(COMMUNICATION_TYPE_WHID);
        device = VirtualDeviceManager::instance();
        applyClock(*transport, clock);
        auto* executor = static_cast<VirtualDeviceMelkarExecutor*>(device->executor());
        QMetaObject::invokeMethod(executor, [executor, clock] { applyClock(*executor, clock); },
                                  Qt::BlockingQueuedConnection);
        connectDeviceLayer(transport, device);
        window.reset(new Dravin_MainWindow);
        window->title()->connectButton()->setStatusDelay(clock.statusDelayMs);
        connectMainWindow(window.get(), device);
        window->show();
    }

    ~Program()
    {
        // The shutdown order of the program.
        const SilentPrompt noBoxes;
        device->stopDeviceThread();
        delete transport;
        delete device;
        window.reset();
    }

    SimulatedProcessor* processor(int index = 0) const { return m_processors.value(index); }

    SimulatedHidBus bus;
    CommunicationManager* transport = nullptr;
    VirtualDeviceManager* device = nullptr;
    std::unique_ptr<Dravin_MainWindow> window;

private:
    QList<SimulatedProcessor*> m_processors;
};

// The processor's start bands lie between the screens' steps; these are on them.
inline void bandsOnStep(SimulatedProcessor* processor)
{
    const auto onStep = [](ChannelRecord record) {
        for (int b = 0; b < EQ_BAND_COUNT; ++b) {
            EqBandSettings band = record.band(b);
            band.setFrequency(quantisedBandFrequency(band.frequency()));
            record.setBand(b, band);
        }
        return record;
    };
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        processor->setOutputChannel(n, onStep(processor->outputChannel(n)));
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        processor->setInputChannel(n, onStep(processor->inputChannel(n)));
}

// A module record as the device layer hands a reply of the view read to the window.
inline RequestData* moduleReply(int module, const uint8_t* record, int length)
{
    auto* data = new RequestData;
    data->attrId = Melkar_System_ReadModule;
    data->replyKind = REPLY_KIND_RECORD;
    carryRecordCopy(data->payload, REQUEST_PAYLOAD_SIZE, uint8_t(module), record, length);
    return data;
}

// Clicks the connect button and waits until the link is up and the last output
// module has filled the output cache.
inline bool connectThroughButton(Program& program, int timeoutMs = WAIT_LIMIT_MS)
{
    WidgetTitle_2* title = program.window->title();
    title->connectButton()->click();
    return SkippingClock::waitFor([&] { return title->isConnected() && program.window->outputCacheComplete(); }, timeoutMs);
}

// A mouse click on a button: nothing on one hidden or disabled, and the focus moves to
// it first when it takes the focus on a click.
inline void click(QAbstractButton* button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return;
    if (button->focusPolicy() & Qt::ClickFocus)
        button->setFocus(Qt::MouseFocusReason);
    button->click();
}

inline VirtualDeviceMelkarExecutor* executorOf(const Program& program)
{
    return static_cast<VirtualDeviceMelkarExecutor*>(program.device->executor());
}

// For long runs of edits: faster than the program, alike in order. The transport's
// pauses last a millisecond, the thinning window 20 ms, the link period 200 ms (the
// link comes up sooner and the heartbeat comes more often). The period stays above the
// four reply windows of a request's sends: on a busy machine, where windows pass
// unread, a shorter one queued heartbeats faster than the link answered them, and the
// device layer was never idle.
inline void speedUp(Program& program)
{
    program.bus.setPauseCap(1);
    VirtualDeviceMelkarExecutor* device = executorOf(program);
    QMetaObject::invokeMethod(device, [device] {
        device->setThinningWindow(20);
        device->setLinkPeriod(200);
    }, Qt::BlockingQueuedConnection);
}

// Waits until nothing waits in the device layer (thinning, transport, a read of the
// view) and every reply has reached the screens.
inline bool settle(const Program& program, int timeoutMs = WAIT_LIMIT_MS)
{
    VirtualDeviceMelkarExecutor* device = executorOf(program);
    const auto idle = [device] {
        bool idle = false;
        QMetaObject::invokeMethod(device, [device, &idle] { idle = device->idle(); }, Qt::BlockingQueuedConnection);
        return idle;
    };
    const auto flush = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Idle only as seen after what was posted here has been handled, out of any
        // slot: what the screens do with the last replies may send again.
        flush();
        if (idle()) {
            flush();
            return true;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        SkippingClock::waitFor(idle, int(left));
    }
}

// Waits until the processor has answered n more heartbeats and the answers have
// reached the screens: the link went on for that long.
inline bool heartbeatsPass(const Program& program, int n = 1, int timeoutMs = WAIT_LIMIT_MS)
{
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(Melkar_System_HeartBeat, &module, &address);
    const auto heartbeats = [&] {
        int count = 0;
        for (const SimRequest& request : program.processor()->requests())
            count += request.command == DEVICE_COMMAND_READ && request.module == module && request.address == address;
        return count;
    };
    const int before = heartbeats();
    return SkippingClock::waitFor([&] { return heartbeats() >= before + n; }, timeoutMs) && settle(program, timeoutMs);
}

// The payload of the last write the processor applied to the attribute's place (of
// the output view).
inline QByteArray lastWriteOf(const SimulatedProcessor* processor, int attrId)
{
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(attrId, &module, &address);
    return processor->lastWrite(module, address);
}

// The modules the processor was asked to read, in order.
inline QList<int> moduleReads(const SimulatedProcessor* processor)
{
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(Melkar_System_ReadModule, &module, &address);
    QList<int> modules;
    for (const SimRequest& request : processor->requests()) {
        if (request.command == DEVICE_COMMAND_READ && request.module == module && request.address == address
            && !request.payload.isEmpty())
            modules.append(uint8_t(request.payload.at(0)));
    }
    return modules;
}

} // namespace mwtest

#endif // MAINWINDOWTEST_H
