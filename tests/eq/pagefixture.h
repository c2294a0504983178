#ifndef PAGEFIXTURE_H
#define PAGEFIXTURE_H

// What the EQ page tests share: the configuration and style sheets the pages read,
// a collector that takes the requests a panel hands up (and frees them), the channel
// records the main window hands a page, typing into an edit, and mouse drags as the
// window system sends them.

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "controls/lineeditnum.h"
#include "controls/widget.h"
#include "controls/widgetslidergroup.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QMouseEvent>
#include <QObject>
#include <QTest>
#include <QVector>
#include <QWidget>

#include <cstring>
#include <memory>

namespace pagefixture {

inline void loadResources()
{
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

// One request as it left the panel, copied out of the packed record.
struct Sent {
    int valueType = 0;
    int attrId = 0;
    int command = 0;
    QByteArray payload;  // the bytes the value type carries

    float frequency() const
    {
        float hz = 0.0f;
        std::memcpy(&hz, payload.constData(), sizeof(hz));
        return hz;
    }
    int byte(int i) const { return uint8_t(payload.at(i)); }
};

// Takes every request and system command a panel emits; the panel hands ownership
// up with the signal.
class Collector : public QObject
{
public:
    explicit Collector(Widget* panel)
    {
        connect(panel, &Widget::evt_dataChanged, this, [this](RequestData* data) {
            Sent sent;
            sent.valueType = data->valueType;
            sent.attrId = data->attrId;
            sent.command = data->command;
            const int size = payloadSizeForValueType(sent.valueType);
            sent.payload = QByteArray(reinterpret_cast<const char*>(data->payload), size);
            requests.append(sent);
            delete data;
        });
        connect(panel, &Widget::evt_systemFunc, this, [this](SystemData* data, bool) {
            systemFunctions.append(data->function);
            systemTags.append(data->senderTag);
            deleteSystemRequestData(data);
        });
    }

    void clear()
    {
        requests.clear();
        systemFunctions.clear();
        systemTags.clear();
    }

    QVector<Sent> requests;
    QVector<int> systemFunctions;
    QVector<int> systemTags;
};

inline EqBandSettings bandRecord(float hz, uint8_t gainCode, uint8_t qCode)
{
    EqBandSettings band;
    band.setFrequency(hz);
    band.setGainCode(gainCode);
    band.setQCode(qCode);
    return band;
}

// 31 flat bands at 1 kHz, Q 4.3, unless set.
struct DeviceBands {
    EqBandSettings bands[EQ_BAND_COUNT];
    DeviceBands()
    {
        for (EqBandSettings& band : bands)
            band = bandRecord(1000.0f, 120, 43);
    }
};

inline CrossoverSettings crossoverRecord(float highHz, uint8_t highSlope, uint8_t highFamily, float lowHz,
                                         uint8_t lowSlope, uint8_t lowFamily)
{
    CrossoverSettings settings;
    settings.setHighPass({ highHz, highSlope, highFamily });
    settings.setLowPass({ lowHz, lowSlope, lowFamily });
    return settings;
}

inline LineEditNum* editOf(WidgetSliderGroup* group)
{
    return group->findChild<LineEditNum*>();
}

// Where a line edit draws its text: its contents inside the frame and padding of its
// style, less the two pixels it keeps clear on either side.
inline QRect textRoom(QLineEdit* edit)
{
    edit->ensurePolished();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
}

// The edit's whole text fits where it is drawn.
inline bool showsWholeText(QLineEdit* edit)
{
    const QFontMetrics metrics(edit->font());
    const QRect room = textRoom(edit);
    return metrics.horizontalAdvance(edit->text()) <= room.width() && metrics.height() <= room.height();
}

// Types a value into an edit and presses Enter, as a user does.
inline void type(LineEditNum* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A press, moves and a release at screen positions, as the window system delivers
// them to a widget that has grabbed the mouse.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint screen, Qt::MouseButtons buttons)
{
    const QPoint local = widget->mapFromGlobal(screen);
    QMouseEvent event(type, local, local, screen, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void drag(QWidget* widget, QPoint from, const QVector<QPoint>& steps)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPoint& step : steps)
        sendMouse(widget, QEvent::MouseMove, step, Qt::LeftButton);
    const QPoint last = steps.isEmpty() ? from : steps.last();
    sendMouse(widget, QEvent::MouseButtonRelease, last, Qt::NoButton);
}

} // namespace pagefixture

#endif // PAGEFIXTURE_H
