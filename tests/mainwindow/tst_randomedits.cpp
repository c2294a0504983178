// Seeded random sequences of a user's edits on the running program, against the
// simulated processor: afterwards the preset file of both views holds, field by field,
// what the processor holds, and reading both views again changes nothing. A failing
// seed prints its actions, shrunk to the shortest list that still fails.
//
// A second function mixes in what the device behind the screens does meanwhile: the
// link ends and comes back, another processor is connected, a factory reset, Export
// with or without a link; whatever is done without a link reaches no processor.
//
// On a bad link the processor answers late, refuses writes and loses replies, each at
// a rate and drawn from the seed; a failing seed prints the faults it drew too.
//
// COBRIN_RANDOM_SEEDS sets how many seeds run (20 by default), COBRIN_RANDOM_FIRST_SEED
// the first of them (1), COBRIN_RANDOM_ACTIONS the actions of each (50);
// COBRIN_BAD_LINK_SEEDS how many run at each fault rate (10).

#include "mainwindowtest.h"

#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/combobox.h"
#include "controls/dialog.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonchoose.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedatamanager.h"
#include "eq/eqvalues.h"
#include "eq/pagefixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"
#include "routing/widgetrouteinputitem.h"
#include "routing/widgetroutesetting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <random>

using namespace mwtest;

namespace {

// ---- Random values --------------------------------------------------------------------

class Random
{
public:
    explicit Random(quint32 seed)
        : m_engine(seed)
    {
    }
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    bool chance(int percent) { return range(1, 100) <= percent; }
    // A frequency spread evenly over the decades.
    float logFrequency(float lo, float hi)
    {
        const double t = std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
        return float(lo * std::pow(double(hi / lo), t));
    }

private:
    std::mt19937 m_engine;
};

// The slots of the routing page's columns.
bool slotHasColumn(int slot)
{
    for (int column = 0; column < ROUTE_COLUMN_COUNT; ++column) {
        if (routeColumnInputs[column] == slot)
            return true;
    }
    return false;
}

constexpr float DELAY_STEP = 0.021f;  // the simulated processor reports sample-rate code 2

// A channel tuned at random, every value on the step the screens show it at.
ChannelRecord randomChannel(Random& random, bool output)
{
    ChannelRecord record;
    for (int slot = 0; slot < ROUTE_INPUT_SLOTS; ++slot) {
        if (slotHasColumn(slot) && random.chance(40))
            record.setRouting(slot, uint8_t((random.chance(80) ? ROUTE_ROUTED_BIT : 0) | random.range(0, 100)));
    }
    record.setMute(random.chance(20) ? 1 : 0);
    record.setPhase(random.chance(20) ? 1 : 0);
    record.setGain(float(random.range(-600, 0)) / 10.0f);
    record.setDelay(DELAY_STEP * float(random.range(0, output ? 952 : 714)));
    const float high = random.chance(30) ? CROSSOVER_OFF_HIGH_PASS_HZ
                                         : quantisedCrossoverFrequency(random.logFrequency(19.6f, 20600.0f));
    const float low = random.chance(30) ? CROSSOVER_OFF_LOW_PASS_HZ
                                        : quantisedCrossoverFrequency(random.logFrequency(high, 20600.0f));
    CrossoverSettings crossover;
    crossover.setHighPass({ high, uint8_t(random.range(0, 7)), uint8_t(random.range(0, 2)) });
    crossover.setLowPass({ low, uint8_t(random.range(0, 7)), uint8_t(random.range(0, 2)) });
    record.setCrossover(crossover);
    record.setEqBypass(random.chance(15) ? 1 : 0);
    record.setFreqType(uint8_t(random.range(1, 6)));
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
        EqBandSettings settings;
        settings.setFrequency(quantisedBandFrequency(random.logFrequency(19.7f, 20600.0f)));
        settings.setGainCode(uint8_t(random.chance(50) ? 120 : random.range(0, 240)));
        settings.setQCode(uint8_t(random.range(4, 150)));
        record.setBand(band, settings);
    }
    return record;
}

// A few groups of channels, each linked under its first member, of one frequency type.
LinkMatrix randomLinks(Random& random, int channels, ChannelRecord* records)
{
    LinkMatrix matrix {};
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row)
        matrix[size_t(row)] = uint16_t(1u << row);
    QList<int> free;
    for (int channel = 1; channel <= channels; ++channel)
        free.append(channel);
    const int groups = random.range(0, 3);
    for (int g = 0; g < groups && free.size() >= 2; ++g) {
        const int size = qMin(free.size(), random.range(2, 4));
        QList<int> members;
        for (int i = 0; i < size; ++i)
            members.append(free.takeAt(random.range(0, free.size() - 1)));
        const int leader = members.first();
        for (int member : qAsConst(members)) {
            matrix[size_t(leader - 1)] |= uint16_t(1u << (member - 1));
            records[member - 1].setFreqType(records[leader - 1].freqType());
        }
    }
    return matrix;
}

void seedProcessor(SimulatedProcessor* processor, Random& random)
{
    ChannelRecord outputs[OUTPUT_CHANNEL_COUNT];
    ChannelRecord inputs[INPUT_CHANNEL_COUNT];
    const auto tuneAll = [&] {
        for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
            processor->setOutputChannel(n, outputs[n - 1] = randomChannel(random, true));
        for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
            processor->setInputChannel(n, inputs[n - 1] = randomChannel(random, false));
    };
    for (int slot = 1; slot <= 6; ++slot) {
        tuneAll();
        processor->storePresetSlot(slot);
    }
    tuneAll();
    SystemRecord system = processor->systemRecord();
    system.setLinkMatrixOutput(randomLinks(random, OUTPUT_CHANNEL_COUNT, outputs));
    system.setLinkMatrixInput(randomLinks(random, INPUT_CHANNEL_COUNT, inputs));
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
        processor->setOutputChannel(n, outputs[n - 1]);
    for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n)
        processor->setInputChannel(n, inputs[n - 1]);
    system.setMasterVolume(float(random.range(-600, 60)) / 10.0f);
    system.setMasterMute(random.chance(20) ? 1 : 0);
    system.setDelayUnit(uint8_t(random.range(0, 2)));
    processor->setSystemRecord(system);
}

// ---- Actions --------------------------------------------------------------------------

enum class Kind {
    StripGain, Mute, Phase, FreqType, BandTyped, BandSlider, BandDrag, BandSwitch, Bypass, CrossoverTyped,
    CrossoverStep, CrossoverDrag, Delay, Link, SelectStrip, SelectSpeaker, ViewToggle, RouteCell, MasterVolume,
    SlotStore, SlotRecall, EqResetAll, EqResetCurrent, RoutingReset, Stepped,
    // Drawn only for the runs across links.
    Disconnect, Connect, SwitchProcessor, FactoryReset, Export,
};

// The edits that Stepped steps with the Up and Down keys or the wheel.
enum StepTarget { STEP_GAIN, STEP_BAND, STEP_CROSSOVER, STEP_DELAY, STEP_VOLUME, STEP_ROUTE, STEP_TARGETS };

// One user action with every choice made when it is drawn, so that a list of them
// replays alike; an action whose control is not there (disabled, hidden in the view)
// does nothing, as the user cannot do it.
struct Action {
    Kind kind = Kind::Mute;
    int channel = 1;   // strip, page or routing row
    int index = 0;     // band, field, list, unit, slot, column ...
    int mode = 0;      // slider or edit, high-pass or low-pass, ...
    float value = 0.0f;
    int sub = 0;       // which edit of a band row, wheel or keys
    QVector<int> path;  // slider positions, drag offsets or steps
    bool quick = false;  // the next action follows at once
    bool enter = true;   // a typed value ends with Enter, else it waits for the focus to leave

    QString text() const;
};

QString Action::text() const
{
    const QString v = QString::number(double(value));
    QString steps;
    for (int p : path)
        steps += QString::number(p) + QLatin1Char(' ');
    QString t;
    switch (kind) {
    case Kind::StripGain: t = QString("gain of strip %1 %2 %3").arg(channel).arg(mode ? "typed" : "slid to").arg(mode ? v : steps); break;
    case Kind::Mute: t = QString("mute of strip %1 clicked").arg(channel); break;
    case Kind::Phase: t = QString("phase of strip %1 clicked").arg(channel); break;
    case Kind::FreqType: t = QString("frequency type of strip %1 set to %2").arg(channel).arg(index + 1); break;
    case Kind::BandTyped: t = QString("band %1 %2 typed %3").arg(index).arg(QStringList{ "Q", "gain", "frequency" }.at(mode)).arg(v); break;
    case Kind::BandSlider: t = QString("band %1 gain slid to %2").arg(index).arg(steps); break;
    case Kind::BandDrag: t = QString("band %1 handle dragged by %2").arg(index).arg(steps); break;
    case Kind::BandSwitch: t = QString("band %1 switched").arg(index); break;
    case Kind::Bypass: t = QString("EQ bypass clicked"); break;
    case Kind::CrossoverTyped: t = QString("%1 typed %2").arg(mode ? "low-pass" : "high-pass").arg(v); break;
    case Kind::CrossoverStep: t = QString("crossover step button %1 clicked").arg(index); break;
    case Kind::CrossoverDrag: t = QString("%1 %2 %3").arg(mode % 2 ? "low-pass" : "high-pass").arg(mode >= 2 ? "slid to" : "handle dragged by").arg(steps); break;
    case Kind::Delay: t = QString("delay of CH%1 typed %2 in %3").arg(channel).arg(v).arg(QStringList{ "ms", "cm", "inch" }.at(index)); break;
    case Kind::Link: t = QString("link switch of strip %1 clicked").arg(channel); break;
    case Kind::SelectStrip: t = QString("strip %1 selected").arg(channel); break;
    case Kind::SelectSpeaker: t = QString("speaker %1 selected on the car").arg(channel); break;
    case Kind::ViewToggle: t = QString("view toggled"); break;
    case Kind::RouteCell: t = QString("routing CH%1 column %2 typed %3").arg(channel).arg(index).arg(v); break;
    case Kind::MasterVolume: t = QString("master volume %1 %2").arg(mode ? "typed" : "slid to").arg(mode ? v : steps); break;
    case Kind::SlotStore: t = QString("stored into slot %1").arg(index); break;
    case Kind::SlotRecall: t = QString("slot %1 recalled").arg(index); break;
    case Kind::EqResetAll: t = QString("EQ of all channels reset"); break;
    case Kind::EqResetCurrent: t = QString("EQ of the current channel reset"); break;
    case Kind::RoutingReset: t = QString("routing reset to %1").arg(mode ? "default" : "clear"); break;
    case Kind::Stepped: {
        const QString what = mode == STEP_GAIN ? QString("gain of strip %1").arg(channel)
                           : mode == STEP_BAND ? QString("band %1 %2").arg(index).arg(QStringList{ "Q", "gain", "frequency" }.at(sub % 3))
                           : mode == STEP_CROSSOVER ? QString(index ? "low-pass" : "high-pass")
                           : mode == STEP_DELAY ? QString("delay of CH%1 in %2").arg(channel).arg(QStringList{ "ms", "cm", "inch" }.at(index))
                           : mode == STEP_VOLUME ? QString("master volume")
                                                 : QString("routing CH%1 column %2").arg(channel).arg(index);
        t = QString("%1 stepped %2 by %3").arg(what, sub >= 3 ? "with the wheel" : "with the keys", steps);
        break;
    }
    case Kind::Disconnect: t = QString("disconnected"); break;
    case Kind::Connect: t = QString("connected (again)"); break;
    case Kind::SwitchProcessor: t = QString("switched to the other processor"); break;
    case Kind::FactoryReset: t = QString("factory reset, confirmed"); break;
    case Kind::Export: t = QString("exported"); break;
    }
    if (!enter)
        t += " (no Enter)";
    return quick ? t + " (quick)" : t;
}

QVector<int> randomPath(Random& random, int count, int lo, int hi)
{
    QVector<int> path;
    for (int i = 0; i < count; ++i)
        path.append(random.range(lo, hi));
    return path;
}

float tenths(Random& random, int lo, int hi)
{
    return float(random.range(lo, hi)) / 10.0f;
}

Action randomAction(Random& random)
{
    struct Weighted {
        Kind kind;
        int weight;
    };
    static const Weighted weights[] = {
        { Kind::StripGain, 8 }, { Kind::Mute, 3 }, { Kind::Phase, 3 }, { Kind::FreqType, 4 }, { Kind::BandTyped, 8 },
        { Kind::BandSlider, 5 }, { Kind::BandDrag, 5 }, { Kind::BandSwitch, 5 }, { Kind::Bypass, 3 },
        { Kind::CrossoverTyped, 5 }, { Kind::CrossoverStep, 4 }, { Kind::CrossoverDrag, 4 }, { Kind::Delay, 5 },
        { Kind::Link, 9 }, { Kind::SelectStrip, 7 }, { Kind::SelectSpeaker, 2 }, { Kind::ViewToggle, 4 },
        { Kind::RouteCell, 5 }, { Kind::MasterVolume, 4 }, { Kind::SlotStore, 1 }, { Kind::SlotRecall, 2 },
        { Kind::EqResetAll, 1 }, { Kind::EqResetCurrent, 1 }, { Kind::RoutingReset, 1 }, { Kind::Stepped, 8 },
    };
    int total = 0;
    for (const Weighted& w : weights)
        total += w.weight;
    int pick = random.range(1, total);
    Action action;
    for (const Weighted& w : weights) {
        pick -= w.weight;
        if (pick <= 0) {
            action.kind = w.kind;
            break;
        }
    }
    action.channel = random.range(1, 16);
    switch (action.kind) {
    case Kind::StripGain:
        action.mode = random.range(0, 1);
        action.value = tenths(random, -650, 30);
        action.path = randomPath(random, random.range(1, 4), -6000, 0);
        break;
    case Kind::FreqType:
        action.index = random.range(0, 5);
        break;
    case Kind::BandTyped:
        action.index = random.range(1, 31);
        action.mode = random.range(0, 2);
        action.value = action.mode == 0 ? tenths(random, 2, 160)
                     : action.mode == 1 ? tenths(random, -130, 130)
                                        : std::round(random.logFrequency(15.0f, 21000.0f) * 10.0f) / 10.0f;
        break;
    case Kind::BandSlider:
        action.index = random.range(1, 31);
        action.path = randomPath(random, random.range(1, 4), -1200, 1200);
        break;
    case Kind::BandDrag:
        action.index = random.range(1, 31);
        action.path = randomPath(random, 2 * random.range(1, 3), -120, 120);
        break;
    case Kind::BandSwitch:
        action.index = random.range(1, 31);
        break;
    case Kind::CrossoverTyped:
        action.mode = random.range(0, 1);
        action.value = std::round(random.logFrequency(10.0f, 22000.0f) * 10.0f) / 10.0f;
        break;
    case Kind::CrossoverStep:
        action.index = random.range(0, 7);
        break;
    case Kind::CrossoverDrag:
        action.mode = random.range(0, 3);
        action.path = action.mode >= 2 ? randomPath(random, random.range(1, 4), 1960, 2060000)
                                       : randomPath(random, random.range(1, 3), -300, 300);
        break;
    case Kind::Delay:
        action.index = random.range(0, 2);
        action.value = action.index == 0 ? float(random.range(0, 21000)) / 1000.0f
                     : action.index == 1 ? float(random.range(0, 70000)) / 100.0f
                                         : float(random.range(0, 28000)) / 100.0f;
        break;
    case Kind::RouteCell:
        action.index = random.range(0, ROUTE_COLUMN_COUNT - 1);
        action.value = random.chance(10) ? 49.6f : float(random.range(0, 110));
        break;
    case Kind::MasterVolume:
        action.mode = random.range(0, 1);
        action.value = tenths(random, -650, 80);
        action.path = randomPath(random, random.range(1, 4), -6000, 600);
        break;
    case Kind::SlotStore:
    case Kind::SlotRecall:
        action.index = random.range(1, 6);
        break;
    case Kind::RoutingReset:
        action.mode = random.range(0, 1);
        break;
    case Kind::Stepped:
        action.mode = random.range(0, STEP_TARGETS - 1);
        action.index = action.mode == STEP_BAND ? random.range(1, 31)
                     : action.mode == STEP_CROSSOVER ? random.range(0, 1)
                     : action.mode == STEP_DELAY ? random.range(0, 2)
                     : action.mode == STEP_ROUTE ? random.range(0, ROUTE_COLUMN_COUNT - 1) : 0;
        action.sub = random.range(0, 5);
        action.path = randomPath(random, random.range(1, 6), 0, 1);
        for (int& step : action.path)
            step = step ? 1 : -1;
        break;
    default:
        break;
    }
    const bool typed = (action.kind == Kind::StripGain && action.mode) || action.kind == Kind::BandTyped
        || action.kind == Kind::CrossoverTyped || action.kind == Kind::Delay || action.kind == Kind::RouteCell
        || (action.kind == Kind::MasterVolume && action.mode);
    action.enter = !typed || !random.chance(25);
    const bool edit = action.kind != Kind::ViewToggle && action.kind != Kind::SlotRecall
        && action.kind != Kind::EqResetAll && action.kind != Kind::EqResetCurrent && action.kind != Kind::RoutingReset;
    action.quick = edit && random.chance(25);
    return action;
}

// The actions of a user with a link that comes and goes, between the edits.
Action randomActionAcrossLinks(Random& random)
{
    const int pick = random.range(1, 200);
    Action action;
    if (pick <= 10)
        action.kind = Kind::Disconnect;
    else if (pick <= 26)
        action.kind = Kind::Connect;
    else if (pick <= 32)
        action.kind = Kind::SwitchProcessor;
    else if (pick <= 35)
        action.kind = Kind::FactoryReset;
    else if (pick <= 43)
        action.kind = Kind::Export;
    else
        return randomAction(random);
    return action;
}

// The seed's actions, each drawn by `draw`; a salt of their own for each kind of run.
QList<Action> randomActions(quint32 seed, int count, Action (*draw)(Random&) = randomAction, quint32 salt = 17u)
{
    Random random(seed * 7919u + salt);
    QList<Action> actions;
    for (int i = 0; i < count; ++i)
        actions.append(draw(random));
    return actions;
}

// ---- Comparing records ----------------------------------------------------------------

void compareRecords(const QString& where, const ChannelRecord& file, const ChannelRecord& device, QStringList* out)
{
    const auto differ = [&](const QString& field, const QString& a, const QString& b) {
        if (a != b)
            out->append(QString("%1 %2: file %3, device %4").arg(where, field, a, b));
    };
    const auto number = [](float v) { return QString::number(double(v), 'g', 9); };
    for (int slot = 0; slot < ROUTE_INPUT_SLOTS; ++slot)
        differ(QString("routing slot %1").arg(slot), QString::number(file.routing(slot), 16),
               QString::number(device.routing(slot), 16));
    differ("mute", QString::number(file.mute()), QString::number(device.mute()));
    differ("phase", QString::number(file.phase()), QString::number(device.phase()));
    differ("gain", number(file.gain()), number(device.gain()));
    differ("delay", number(file.delay()), number(device.delay()));
    const CrossoverSettings fc = file.crossover();
    const CrossoverSettings dc = device.crossover();
    const auto filter = [&](const char* name, const CrossoverFilter& a, const CrossoverFilter& b) {
        differ(QString("%1 frequency").arg(name), number(a.frequency), number(b.frequency));
        differ(QString("%1 slope").arg(name), QString::number(a.slope), QString::number(b.slope));
        differ(QString("%1 family").arg(name), QString::number(a.family), QString::number(b.family));
    };
    filter("high-pass", fc.highPass(), dc.highPass());
    filter("low-pass", fc.lowPass(), dc.lowPass());
    differ("EQ bypass", QString::number(file.eqBypass()), QString::number(device.eqBypass()));
    differ("frequency type", QString::number(file.freqType()), QString::number(device.freqType()));
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
        const EqBandSettings a = file.band(band);
        const EqBandSettings b = device.band(band);
        differ(QString("band %1 frequency").arg(band + 1), number(a.frequency()), number(b.frequency()));
        differ(QString("band %1 gain code").arg(band + 1), QString::number(a.gainCode()), QString::number(b.gainCode()));
        differ(QString("band %1 Q code").arg(band + 1), QString::number(a.qCode()), QString::number(b.qCode()));
    }
}

// The channels linked together, as sets, from a link matrix read the way the program
// reads it (a row of several bits leads a group; a later row takes a channel over).
QList<QList<int>> groupsOfMatrix(const LinkMatrix& matrix, int channels)
{
    QMap<int, int> groupOf;
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row) {
        const uint16_t bits = matrix[size_t(row)];
        if (qPopulationCount(bits) < 2)
            continue;
        for (int k = 1; k <= CHANNEL_MATRIX_ROWS; ++k) {
            if (bits & (1u << (k - 1)))
                groupOf[k] = row + 1;
        }
        groupOf[row + 1] = row + 1;
    }
    QMap<int, QList<int>> groups;
    for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it) {
        if (it.key() <= channels)
            groups[it.value()].append(it.key());
    }
    QList<QList<int>> result;
    for (const QList<int>& members : qAsConst(groups)) {
        if (members.size() > 1)
            result.append(members);
    }
    std::sort(result.begin(), result.end());
    return result;
}

QList<QList<int>> groupsOnScreen(int channels)
{
    CurveDataManager* model = CurveDataManager::instance();
    QSet<int> seen;
    QList<QList<int>> result;
    for (int channel = 1; channel <= channels; ++channel) {
        if (seen.contains(channel))
            continue;
        QList<int> members;
        for (int page : model->linkedPages(channel)) {
            if (page <= channels)
                members.append(page);
        }
        std::sort(members.begin(), members.end());
        for (int member : qAsConst(members))
            seen.insert(member);
        if (members.size() > 1)
            result.append(members);
    }
    std::sort(result.begin(), result.end());
    return result;
}

QString groupsText(const QList<QList<int>>& groups)
{
    QStringList parts;
    for (const QList<int>& members : groups) {
        QStringList names;
        for (int member : members)
            names << QString::number(member);
        parts << "(" + names.join(' ') + ")";
    }
    return parts.join(' ');
}

// ---- The program under test -----------------------------------------------------------

class Run
{
public:
    explicit Run(quint32 seed, int processors = 1, const SimFaults& faults = {})
        : m_program(processors)
        , m_faults(faults)
    {
        speedUp(m_program);
        Random random(seed);
        seedProcessor(processor(), random);
        // The others tuned otherwise.
        for (int i = 1; i < processors; ++i) {
            Random other(seed * 104729u + quint32(i));
            seedProcessor(m_program.processor(i), other);
        }
        for (int i = 0; i < processors; ++i)
            m_program.processor(i)->setFaults(faults);
        m_window = m_program.window.get();
        QApplication::setActiveWindow(m_window);
    }

    ~Run() { inputAndOutputMode = false; }

    // The processor linked, or the one linked last.
    SimulatedProcessor* processor() const { return m_program.processor(m_current); }
    // Connects and reads the input view once, so that both halves of the preset file
    // come from the device.
    bool start(QString* why)
    {
        // The button shows the link a second later; nothing here waits for its look.
        m_window->title()->connectButton()->click();
        if (!SkippingClock::waitFor([this] { return m_window->outputCacheComplete(); }, WAIT_LIMIT_MS)) {
            *why = "no connection";
            return false;
        }
        settle();
        toggleView();
        toggleView();
        return true;
    }

    void settle()
    {
        if (!mwtest::settle(m_program))
            qWarning() << "the device layer did not settle";
    }

    // No edit of these opens a box; one that opened (the link lost, a read failed)
    // says what went wrong, and the run goes no further. On a bad link the device
    // refuses writes, and the user is told so.
    QStringList boxesOpened() const
    {
        static const QString refused = QStringLiteral("设备拒绝了设置,\n已显示设备中的值!");
        QStringList opened;
        for (const ScriptedPrompt::Asked& box : m_prompts.asked) {
            if (!(m_faults.refusePercent > 0 && box.texts.value(0) == refused))
                opened << "a message box opened: " + box.texts.join(' ');
        }
        return opened;
    }

    void apply(const Action& action)
    {
        perform(action);
        if (!action.quick)
            settle();
    }

    // What the preset file of both views and the screens show against what the
    // processor holds; empty when they agree.
    QStringList check(const QString& path)
    {
        // The Save dialog takes the focus: what waits in an edit is committed.
        leaveFocus();
        settle();
        closeDelayDialog();
        WidgetTitle_2* title = m_window->title();
        // The Save dialog offers the file only with both halves current.
        if (!title->inputCacheComplete() || !title->outputCacheComplete()) {
            toggleView();
            toggleView();
        }
        QStringList mismatches = boxesOpened();
        if (!mismatches.isEmpty())
            return mismatches;
        const QByteArray file = savePreset(path, &mismatches);
        if (file.isEmpty())
            return mismatches;
        compareFile(file, "", &mismatches);
        compareScreens(&mismatches);

        toggleView();
        toggleView();
        const QByteArray again = savePreset(path, &mismatches);
        if (!again.isEmpty() && again != file) {
            QStringList afterRead;
            compareFile(again, "after reading both views again: ", &afterRead);
            mismatches << "reading both views again changed the preset file";
            mismatches << afterRead;
        }
        return mismatches;
    }

    // ---- Across links ----------------------------------------------------------------

    bool startAcrossLinks(QString* why)
    {
        m_window->scanHidDevices();
        if (!start(why))
            return false;
        // The link as the user sees it: the connect button's look.
        if (!SkippingClock::waitFor([this] { return linked(); }, WAIT_LIMIT_MS)) {
            *why = "the connect button never showed the link";
            return false;
        }
        m_viewRead[0] = m_viewRead[1] = true;
        return true;
    }

    void setExportPath(const QString& path) { m_exportPath = path; }

    void applyAcrossLinks(const Action& action)
    {
        const bool wasLinked = linked();
        const int notSentBefore = notSentBoxes();
        apply(action);
        if (!wasLinked && !linked()) {
            // Whatever is done without a link leaves the screens of a view read in the
            // session as the device holds it.
            if (!action.quick && m_viewRead[inputView() ? 1 : 0]) {
                QStringList screens;
                compareScreens(&screens);
                compareChannelScreens(&screens);
                for (const QString& screen : qAsConst(screens))
                    m_problems << "without a link: " + screen;
            }
            return;
        }
        if (!wasLinked || !linked())
            return;
        // A setting not sent while the link holds is a fault; at a disconnect the edits
        // still waiting are not sent, and told.
        if (notSentBoxes() != notSentBefore && action.kind != Kind::SwitchProcessor)
            m_problems << "a setting was not sent on a working link: " + action.text();
        switch (action.kind) {
        case Kind::ViewToggle:
            m_viewRead[inputView() ? 1 : 0] = true;
            break;
        case Kind::SlotRecall:
        case Kind::EqResetAll:
        case Kind::FactoryReset:
            // The device took other settings: the view shown is read again, the other
            // one not.
            m_viewRead[inputView() ? 1 : 0] = true;
            m_viewRead[inputView() ? 0 : 1] = false;
            break;
        default:
            break;
        }
    }

    // What went wrong so far: a box that should not have opened, an Export that did
    // not hold the device's records or was refused or offered wrongly, a frame sent
    // without a link.
    QStringList problemsAcrossLinks() const
    {
        QStringList problems = m_problems;
        for (const ScriptedPrompt::Asked& box : m_prompts.asked) {
            if (!allowedBox(box))
                problems << "a message box opened: " + box.texts.join(' ');
        }
        if (!linked()) {
            for (int i = 0; i < m_requestsAtLinkEnd.size(); ++i) {
                if (m_program.processor(i)->requests().size() != m_requestsAtLinkEnd.at(i))
                    problems << QString("processor %1 got frames without a link").arg(i + 1);
            }
        }
        return problems;
    }

    // Without a link: Export and the screens against the processor linked last, then
    // connected again; with it, as check() does.
    QStringList checkAcrossLinks(const QString& path)
    {
        leaveFocus();
        settle();
        closeDelayDialog();
        if (!linked()) {
            exportNow("without a link, ");
            // A view not read in the session shows the image as it was (Export is
            // refused for it): only a view read holds what the device holds.
            QStringList screens;
            if (m_viewRead[inputView() ? 1 : 0]) {
                compareScreens(&screens);
                compareChannelScreens(&screens);
            }
            for (const QString& screen : qAsConst(screens))
                m_problems << "without a link: " + screen;
            const QStringList problems = problemsAcrossLinks();
            if (!problems.isEmpty())
                return problems;
            connectLink(m_current);
        }
        const QStringList problems = problemsAcrossLinks();
        if (!problems.isEmpty())
            return problems;
        // The boxes allowed here are no mismatch of check().
        m_prompts.clear();
        return check(path);
    }

private:
    static bool allowedBox(const ScriptedPrompt::Asked& box)
    {
        const QString first = box.texts.value(0);
        return first == QStringLiteral("设备未连接,设置未发送,\n已恢复原来的值!")
            || first == QStringLiteral("该操作会恢复到出厂时的状态");
    }

    int notSentBoxes() const
    {
        int count = 0;
        for (const ScriptedPrompt::Asked& box : m_prompts.asked)
            count += box.texts.value(0).startsWith(QStringLiteral("设备未连接")) ? 1 : 0;
        return count;
    }

    bool linked() const { return m_window->title()->isConnected(); }

    // The channels of the view shown, as their screens would go into a preset file.
    void compareChannelScreens(QStringList* mismatches) const
    {
        for (int n = 1; n <= viewChannels(); ++n) {
            ChannelRecord shown;
            m_window->serializeChannelRecord(n, m_window->eqBypass(n), shown.bytes);
            compareRecords(QString(inputView() ? "screen of input %1" : "screen of output CH%1").arg(n), shown,
                           inputView() ? processor()->inputChannel(n) : processor()->outputChannel(n), mismatches);
        }
    }

    void disconnectLink()
    {
        if (!linked())
            return;
        WidgetTitle_2* title = m_window->title();
        click(title->connectButton());
        if (!SkippingClock::waitFor([title] { return title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED; },
                             WAIT_LIMIT_MS))
            m_problems << "the link did not end";
        settle();
        m_requestsAtLinkEnd.clear();
        for (int i = 0; m_program.processor(i); ++i)
            m_requestsAtLinkEnd.append(m_program.processor(i)->requests().size());
    }

    // A connection reads the view shown; the other view's half is stale until read.
    void connectLink(int index)
    {
        if (linked())
            return;
        WidgetTitle_2* title = m_window->title();
        m_window->scanHidDevices();
        title->usbCombo()->setCurrentIndex(index);
        m_current = index;
        const bool input = inputView();
        click(title->connectButton());
        const bool up = SkippingClock::waitFor([&] {
            return title->isConnected() && (input ? m_window->inputCacheComplete() : m_window->outputCacheComplete());
        }, WAIT_LIMIT_MS);
        if (!up)
            m_problems << QString("no connection to processor %1").arg(index + 1);
        settle();
        m_viewRead[input ? 1 : 0] = true;
        m_viewRead[input ? 0 : 1] = false;
    }

    // Export is offered exactly when both views were read from the device in the
    // session of the link (the one that ended, without a link); the file then holds
    // the processor's records.
    void exportNow(const QString& when)
    {
        leaveFocus();
        settle();
        closeDelayDialog();
        WidgetTitle_2* title = m_window->title();
        const bool offered = title->inputCacheComplete() && title->outputCacheComplete();
        const bool read = m_viewRead[0] && m_viewRead[1];
        if (offered != read) {
            m_problems << QString("%1Export %2, though %3").arg(when, offered ? "offered" : "refused",
                                                                 read ? "both views were read" : "a view was not read");
            return;
        }
        if (!offered)
            return;
        QStringList mismatches;
        const QByteArray file = savePreset(m_exportPath, &mismatches);
        if (!file.isEmpty())
            compareFile(file, when + "exported: ", &mismatches);
        m_problems << mismatches;
    }

    WidgetChannelItem_2* strip(int channel) const { return m_window->bottom()->channelRow()->channelItem(channel); }
    bool inputView() const { return inputAndOutputMode.load(); }
    int viewChannels() const { return inputView() ? INPUT_CHANNEL_COUNT : OUTPUT_CHANNEL_COUNT; }

    // Without Enter the text waits in the edit until the focus leaves it.
    static void type(LineEditNum* edit, const QString& text, bool enter)
    {
        if (!edit || !edit->isEnabled() || !edit->isVisible())
            return;
        takeFocus(edit);
        if (enter) {
            pagefixture::type(edit, text);
            return;
        }
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Up and Down in the edit, which takes the focus first, or the wheel over it.
    static void step(LineEditNum* edit, const QVector<int>& steps, bool wheel)
    {
        if (!edit || !edit->isEnabled() || !edit->isVisible())
            return;
        if (!wheel)
            takeFocus(edit);
        for (int s : steps) {
            if (wheel) {
                const QPoint at = edit->rect().center();
                QWheelEvent event(QPointF(at), QPointF(edit->mapToGlobal(at)), QPoint(), QPoint(0, 120 * s), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(edit, &event);
            } else {
                QTest::keyClick(edit, s > 0 ? Qt::Key_Up : Qt::Key_Down);
            }
            QCoreApplication::processEvents();
        }
    }

    // A click into a control activates its window (a box shown meanwhile may have taken
    // that) and gives it the focus.
    static void takeFocus(QWidget* widget)
    {
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::MouseFocusReason);
    }

    // What a click on a button leaves as it was: the buttons take no focus. Only a
    // dialog that opens, or a control that takes the focus, moves it.
    static void leaveFocus()
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    static void slide(Slider* slider, const QVector<int>& positions)
    {
        if (!slider || !slider->isEnabled() || !slider->isVisible())
            return;
        takeFocus(slider);
        for (int position : positions) {
            slider->setSliderPosition(position);
            QCoreApplication::processEvents();
        }
    }

    void showChannelPage()
    {
        if (m_window->routeSetting()->isVisible())
            click(m_window->title()->routeSwitch());
    }

    WidgetTop_2* currentPage()
    {
        showChannelPage();
        return m_window->currentPage();
    }

    void toggleView()
    {
        closeDelayDialog();
        click(m_window->title()->ioButton());
        settle();
    }

    Dialog* openDelayDialog(int channel)
    {
        Dialog* dialog = m_window->bottom()->delayDialog();
        if (!dialog->isVisible()) {
            WidgetChannelItem_2* item = strip(channel);
            click(item ? item->delayButton() : nullptr);
        }
        if (dialog->isVisible())
            QApplication::setActiveWindow(dialog);
        return dialog->isVisible() ? dialog : nullptr;
    }

    void closeDelayDialog()
    {
        Dialog* dialog = m_window->bottom()->delayDialog();
        if (dialog->isVisible()) {
            click(dialog->closeButton());
            QApplication::setActiveWindow(m_window);
        }
    }

    // A handle of the current page's plot, pressed at its middle and dragged by the
    // offsets (x and y in turn).
    void dragHandle(int key, const QVector<int>& offsets, bool vertical)
    {
        WidgetOnPainting* plot = currentPage()->curve()->onPainting();
        PushButtonEQ* handle = plot->handle(key);
        if (!handle || !handle->isVisible() || !handle->isEnabled())
            return;
        QApplication::setActiveWindow(m_window);
        const QPoint grab = handle->mapToGlobal(handle->rect().center());
        QVector<QPoint> steps;
        QPoint at = grab;
        for (int i = 0; i + (vertical ? 1 : 0) < offsets.size(); i += vertical ? 2 : 1) {
            at += QPoint(offsets.at(i), vertical ? offsets.at(i + 1) : 0);
            steps.append(at);
        }
        pagefixture::drag(handle, grab, steps);
    }

    WidgetRouteInputItem* routeCell(int row, int column) const
    {
        const int slot = routeColumnInputs[column];
        for (WidgetRouteInputItem* cell : m_window->routeSetting()->routeInput()->findChildren<WidgetRouteInputItem*>()) {
            if (cell->row() == row - 1 && cell->slot() == slot)
                return cell;
        }
        return nullptr;
    }

    void perform(const Action& a)
    {
        WidgetChannelItem_2* item = strip(a.channel);
        switch (a.kind) {
        case Kind::StripGain:
            if (a.mode)
                type(item->gainEdit(), QString::number(double(a.value), 'f', 1), a.enter);
            else
                slide(item->gainSlider(), a.path);
            break;
        case Kind::Mute:
            click(item->muteSwitch());
            break;
        case Kind::Phase:
            click(item->phaseSwitch());
            break;
        case Kind::FreqType:
            if (item->freqTypeCombo()->isEnabled()) {
                takeFocus(item->freqTypeCombo());
                item->freqTypeCombo()->setCurrentIndex(a.index);
            }
            break;
        case Kind::BandTyped: {
            WidgetCurveConfigItem* row = currentPage()->curveConfig()->row(a.index);
            LineEditNum* edits[3] = { row->qEdit(), row->gainEdit(), row->freqEdit() };
            type(edits[a.mode], QString::number(double(a.value)), a.enter);
            break;
        }
        case Kind::BandSlider:
            slide(currentPage()->curveConfig()->row(a.index)->slider(), a.path);
            break;
        case Kind::BandDrag:
            dragHandle(a.index, a.path, true);
            break;
        case Kind::BandSwitch:
            click(currentPage()->curveConfig()->row(a.index)->onOffSwitch());
            break;
        case Kind::Bypass:
            click(currentPage()->curveConfig()->passSwitch());
            break;
        case Kind::CrossoverTyped: {
            WidgetPass_2* pass = currentPage()->passPanel();
            type(pagefixture::editOf(a.mode ? pass->lowFrequencyGroup() : pass->highFrequencyGroup()),
                 QString::number(double(a.value)), a.enter);
            break;
        }
        case Kind::CrossoverStep:
            click(currentPage()->passPanel()->stepButton(a.index));
            break;
        case Kind::CrossoverDrag:
            if (a.mode >= 2) {
                WidgetPass_2* pass = currentPage()->passPanel();
                WidgetSliderGroup* group = a.mode == 3 ? pass->lowFrequencyGroup() : pass->highFrequencyGroup();
                slide(group->findChild<Slider*>(), a.path);
            } else {
                dragHandle(a.mode ? LOW_PASS_POINT_KEY : HIGH_PASS_POINT_KEY, a.path, false);
            }
            break;
        case Kind::Delay: {
            if (!openDelayDialog(a.channel))
                break;
            WidgetCar* car = m_window->bottom()->car();
            if (car->unit() != a.index)
                click(car->unitButton(a.index));
            type(car->delayEdit(a.channel), QString::number(double(a.value)), a.enter);
            closeDelayDialog();
            break;
        }
        case Kind::Link:
            click(item->linkSwitch());
            break;
        case Kind::SelectStrip:
            click(item->channelButton());
            break;
        case Kind::SelectSpeaker:
            if (openDelayDialog(a.channel)) {
                click(m_window->bottom()->car()->speakerButton(a.channel));
                closeDelayDialog();
            }
            break;
        case Kind::ViewToggle:
            toggleView();
            break;
        case Kind::RouteCell: {
            if (inputView())
                break;
            if (!m_window->routeSetting()->isVisible())
                click(m_window->title()->routeSwitch());
            if (WidgetRouteInputItem* cell = routeCell(a.channel, a.index))
                type(cell->lineEdit(), QString::number(double(a.value)), a.enter);
            break;
        }
        case Kind::MasterVolume: {
            WidgetMainValume_2* volume = m_window->bottom()->volumeStrip();
            if (a.mode)
                type(volume->edit(), QString::number(double(a.value), 'f', 1), a.enter);
            else
                slide(volume->slider(), a.path);
            break;
        }
        // Each of these is chosen in a dialog, which takes the focus from the window.
        case Kind::SlotStore:
            leaveFocus();
            m_window->title()->on_SaveModeClick(a.index);
            break;
        case Kind::SlotRecall:
            leaveFocus();
            m_window->title()->on_CallModeClick(a.index);
            break;
        case Kind::EqResetAll:
            leaveFocus();
            currentPage()->curveConfig()->on_resetAll();
            break;
        case Kind::EqResetCurrent:
            leaveFocus();
            currentPage()->curveConfig()->on_resetCurrent();
            break;
        case Kind::RoutingReset:
            // The routing page's reset, which the input view does not offer.
            if (inputView())
                break;
            if (!m_window->routeSetting()->isVisible())
                click(m_window->title()->routeSwitch());
            leaveFocus();
            if (a.mode)
                m_window->routeSetting()->on_resetDefault();
            else
                m_window->routeSetting()->on_resetClear();
            break;
        case Kind::Stepped:
            stepEdit(a);
            break;
        case Kind::Disconnect:
            disconnectLink();
            break;
        case Kind::Connect:
            connectLink(m_current);
            break;
        case Kind::SwitchProcessor:
            disconnectLink();
            connectLink(1 - m_current);
            break;
        case Kind::FactoryReset:
            leaveFocus();
            m_prompts.answer(QStringLiteral("确认"));
            m_window->title()->on_action_2();
            break;
        case Kind::Export:
            exportNow(linked() ? QString() : QStringLiteral("without a link, "));
            break;
        }
    }

    void stepEdit(const Action& a)
    {
        const bool wheel = a.sub >= 3;
        switch (a.mode) {
        case STEP_GAIN:
            step(strip(a.channel)->gainEdit(), a.path, wheel);
            break;
        case STEP_BAND: {
            WidgetCurveConfigItem* row = currentPage()->curveConfig()->row(a.index);
            LineEditNum* edits[3] = { row->qEdit(), row->gainEdit(), row->freqEdit() };
            step(edits[a.sub % 3], a.path, wheel);
            break;
        }
        case STEP_CROSSOVER: {
            WidgetPass_2* pass = currentPage()->passPanel();
            step(pagefixture::editOf(a.index ? pass->lowFrequencyGroup() : pass->highFrequencyGroup()), a.path, wheel);
            break;
        }
        case STEP_DELAY: {
            if (!openDelayDialog(a.channel))
                break;
            WidgetCar* car = m_window->bottom()->car();
            if (car->unit() != a.index)
                click(car->unitButton(a.index));
            step(car->delayEdit(a.channel), a.path, wheel);
            closeDelayDialog();
            break;
        }
        case STEP_VOLUME:
            step(m_window->bottom()->volumeStrip()->edit(), a.path, wheel);
            break;
        case STEP_ROUTE:
            if (inputView())
                break;
            if (!m_window->routeSetting()->isVisible())
                click(m_window->title()->routeSwitch());
            if (WidgetRouteInputItem* cell = routeCell(a.channel, a.index))
                step(cell->lineEdit(), a.path, wheel);
            break;
        }
    }

    QByteArray savePreset(const QString& path, QStringList* mismatches)
    {
        QFile::remove(path);
        m_window->title()->on_SaveClick(path);
        const bool saved = SkippingClock::waitFor([&] { return QFileInfo(path).size() == PRESET_FILE_SIZE; }, 10000);
        QFile file(path);
        if (!saved || !file.open(QIODevice::ReadOnly)) {
            mismatches->append("no preset file was saved");
            return {};
        }
        // Written whole once the device layer is done with the save.
        settle();
        return file.readAll();
    }

    void compareFile(const QByteArray& file, const QString& prefix, QStringList* mismatches) const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
        for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
            ChannelRecord record;
            record.load(bytes + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE * (n - 1));
            compareRecords(QString("%1output CH%2").arg(prefix).arg(n), record, processor()->outputChannel(n), mismatches);
        }
        for (int n = 1; n <= INPUT_CHANNEL_COUNT; ++n) {
            ChannelRecord record;
            record.load(bytes + PRESET_INPUT_OFFSET + ChannelRecord::SIZE * (n - 1));
            compareRecords(QString("%1input %2").arg(prefix).arg(n), record, processor()->inputChannel(n), mismatches);
        }
    }

    // What the file does not hold: the master volume and mute, the delay unit and the
    // link groups of the view shown; and every gain edit agreeing with its slider.
    void compareScreens(QStringList* mismatches) const
    {
        const SystemRecord system = processor()->systemRecord();
        WidgetMainValume_2* volume = m_window->bottom()->volumeStrip();
        if (!inputView() && volume->edit()->value() != system.masterVolume())
            mismatches->append(QString("master volume: screen %1, device %2")
                                   .arg(double(volume->edit()->value())).arg(double(system.masterVolume())));
        if (volume->slider()->displayValue() != volume->edit()->value())
            mismatches->append(QString("master volume: slider %1, edit %2")
                                   .arg(double(volume->slider()->displayValue())).arg(double(volume->edit()->value())));
        if (volume->getMute() != system.masterMute())
            mismatches->append(QString("master mute: screen %1, device %2").arg(volume->getMute()).arg(system.masterMute()));
        if (m_window->bottom()->car()->unit() != system.delayUnit())
            mismatches->append(QString("delay unit: screen %1, device %2")
                                   .arg(m_window->bottom()->car()->unit()).arg(system.delayUnit()));
        const QList<QList<int>> device = groupsOfMatrix(system.linkMatrix(inputView()), viewChannels());
        const QList<QList<int>> screen = groupsOnScreen(viewChannels());
        if (device != screen)
            mismatches->append(QString("link groups: screen %1, device %2").arg(groupsText(screen), groupsText(device)));
        for (int n = 1; n <= viewChannels(); ++n) {
            WidgetChannelItem_2* item = strip(n);
            const QString text = item->gainEdit()->text();
            if (item->gainSlider()->displayValue() != item->gainEdit()->value() || text == "-0.0")
                mismatches->append(QString("strip %1 gain: slider %2, edit %3")
                                       .arg(n).arg(double(item->gainSlider()->displayValue())).arg(text));
        }
    }

    // Answers any box at once, so that a run never waits on one.
    ScriptedPrompt m_prompts;
    Program m_program;
    SimFaults m_faults;
    Dravin_MainWindow* m_window = nullptr;
    // Across links: the processor linked or linked last; each view read from it in the
    // session (the one that ended, without a link); what each processor had been sent
    // when the link ended; what went wrong.
    int m_current = 0;
    bool m_viewRead[2] = { true, true };
    QList<int> m_requestsAtLinkEnd;
    QStringList m_problems;
    QString m_exportPath;
};

// ---- Seeds and shrinking --------------------------------------------------------------

// The mismatches of one run; faultsDrawn gets the faults the processor drew in it.
QStringList runSequence(quint32 seed, const QList<Action>& actions, const QString& path, const SimFaults& faults,
                        QStringList* faultsDrawn)
{
    Run run(seed, 1, faults);
    const auto done = [&](const QStringList& mismatches) {
        if (faultsDrawn)
            *faultsDrawn = run.processor()->faultsDrawn();
        return mismatches;
    };
    QString why;
    if (!run.start(&why))
        return done({ why });
    for (const Action& action : actions) {
        run.apply(action);
        if (!run.boxesOpened().isEmpty())
            return done(run.boxesOpened());
    }
    return done(run.check(path));
}

QStringList runSequenceAcrossLinks(quint32 seed, const QList<Action>& actions, const QString& path,
                                   const SimFaults& faults, QStringList* faultsDrawn)
{
    Q_UNUSED(faultsDrawn)
    Run run(seed, 2, faults);
    run.setExportPath(path);
    QString why;
    if (!run.startAcrossLinks(&why))
        return { why };
    for (const Action& action : actions) {
        run.applyAcrossLinks(action);
        const QStringList problems = run.problemsAcrossLinks();
        if (!problems.isEmpty())
            return problems;
    }
    return run.checkAcrossLinks(path);
}

using Sequence = QStringList (*)(quint32, const QList<Action>&, const QString&, const SimFaults&, QStringList*);

// Drops actions, in ever smaller pieces, as long as the seed still fails.
QList<Action> shrink(quint32 seed, QList<Action> actions, const QString& path, const SimFaults& faults,
                     Sequence sequence, QStringList* failure, QStringList* faultsDrawn)
{
    QElapsedTimer clock;
    clock.start();
    for (int piece = qMax(1, actions.size() / 2); piece >= 1; piece /= 2) {
        // Within the test function's own time limit.
        for (int at = 0; at < actions.size() && clock.elapsed() < 150000;) {
            QList<Action> shorter = actions;
            shorter.erase(shorter.begin() + at, shorter.begin() + qMin(at + piece, shorter.size()));
            QStringList drawn;
            const QStringList result = sequence(seed, shorter, path, faults, &drawn);
            if (!result.isEmpty()) {
                actions = shorter;
                *failure = result;
                *faultsDrawn = drawn;
            } else {
                at += piece;
            }
        }
    }
    return actions;
}

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

int seedCount()
{
    return envNumber("COBRIN_RANDOM_SEEDS", 20);
}

int badLinkSeedCount()
{
    return envNumber("COBRIN_BAD_LINK_SEEDS", 10);
}

// The faults of a seed at a rate. Late replies are timed against the reply window of
// the tests' fast clock as the device's are against its 100 ms one: from half a window
// to three windows late, so that a late reply comes within the four sends of its
// request.
SimFaults badLink(quint32 seed, int percent)
{
    SimFaults faults = SimFaults::atRate(seed, percent);
    const int window = TestClock::fast().replyWindowMs;
    faults.lateMinMs = window / 2;
    faults.lateMaxMs = 3 * window;
    return faults;
}

// Qt Test's watchdog may miss the end of a short row and carry its time over into the
// next, so that many seeds add up to its five minutes: its limit covers the whole run,
// a minute a seed and the shrinking of one, unless one is given.
const bool watchdogCoversTheRun = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT",
                QByteArray::number(60000LL * qMax(seedCount(), 2 * badLinkSeedCount()) + 300000LL));
    return true;
}();

} // namespace

class TestRandomEdits : public QObject
{
    Q_OBJECT

private slots:
    // On the skipping clock; COBRIN_RANDOM_SYSTEM_PACE=1 runs them at the system's pace.
    void initTestCase()
    {
        loadResources();
        SkippingClock::install().setSkips(!qEnvironmentVariableIsSet("COBRIN_RANDOM_SYSTEM_PACE"));
    }
    void cleanup() { inputAndOutputMode = false; }
    void screensAndPresetFileHoldWhatTheDeviceHolds_data();
    void screensAndPresetFileHoldWhatTheDeviceHolds();
    void onABadLink_data();
    void onABadLink();
    void acrossLinksAndProcessors_data() { screensAndPresetFileHoldWhatTheDeviceHolds_data(); }
    void acrossLinksAndProcessors();

private:
    // Runs the seed's actions; a failing list is shrunk and reported, with the faults
    // it drew.
    void runSeed(int seed, const QList<Action>& actions, Sequence sequence, const SimFaults& faults = {});
};

void TestRandomEdits::screensAndPresetFileHoldWhatTheDeviceHolds_data()
{
    QTest::addColumn<int>("seed");
    const int seeds = seedCount();
    const int first = envNumber("COBRIN_RANDOM_FIRST_SEED", 1);
    for (int seed = first; seed < first + seeds; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestRandomEdits::screensAndPresetFileHoldWhatTheDeviceHolds()
{
    QFETCH(int, seed);
    runSeed(seed, randomActions(quint32(seed), envNumber("COBRIN_RANDOM_ACTIONS", 50)), runSequence);
}

void TestRandomEdits::onABadLink_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("percent");
    const int seeds = badLinkSeedCount();
    const int first = envNumber("COBRIN_RANDOM_FIRST_SEED", 1);
    for (int percent : { 2, 5 }) {
        for (int seed = first; seed < first + seeds; ++seed)
            QTest::newRow(qPrintable(QString("seed %1, faults at %2 %").arg(seed).arg(percent))) << seed << percent;
    }
}

// Each sequence on a link that answers late, refuses and loses replies: afterwards the
// screens and the preset file hold what the processor holds, the refused writes
// included.
void TestRandomEdits::onABadLink()
{
    QFETCH(int, seed);
    QFETCH(int, percent);
    runSeed(seed, randomActions(quint32(seed), envNumber("COBRIN_RANDOM_ACTIONS", 50)), runSequence,
            badLink(quint32(seed), percent));
}

// The same with a link that ends and comes back, a second processor and factory
// resets between the edits, Export with and without a link.
void TestRandomEdits::acrossLinksAndProcessors()
{
    QFETCH(int, seed);
    const int count = envNumber("COBRIN_RANDOM_ACTIONS", 50);
    runSeed(seed, randomActions(quint32(seed), count, randomActionAcrossLinks, 29u), runSequenceAcrossLinks);
}

void TestRandomEdits::runSeed(int seed, const QList<Action>& actions, Sequence sequence, const SimFaults& faults)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("check.dat");
    QStringList drawn;
    QStringList mismatches = sequence(quint32(seed), actions, path, faults, &drawn);
    if (mismatches.isEmpty())
        return;
    const QList<Action> shortest = shrink(quint32(seed), actions, path, faults, sequence, &mismatches, &drawn);
    QStringList report;
    report << QString("seed %1 fails after %2 of its %3 actions:").arg(seed).arg(shortest.size()).arg(actions.size());
    for (const Action& action : shortest)
        report << "    " + action.text();
    report << "  mismatches:";
    for (const QString& mismatch : mismatches.mid(0, 20))
        report << "    " + mismatch;
    if (mismatches.size() > 20)
        report << QString("    ... %1 more").arg(mismatches.size() - 20);
    if (faults.any()) {
        report << "  " + faults.text() + ", drawn in this run:";
        for (const QString& fault : drawn)
            report << "    " + fault;
    }
    QFAIL(qPrintable(report.join('\n')));
}

QTEST_MAIN(TestRandomEdits)
#include "tst_randomedits.moc"
