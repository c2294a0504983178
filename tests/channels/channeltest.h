#ifndef CHANNELTEST_H
#define CHANNELTEST_H

// Helpers shared by the channel-strip tests.

#include "controls/pushbuttonswitch.h"
#include "controls/widget.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"
#include "eq/curvedatamanager.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace channeltest {

// A copy of a request as the panel emitted it.
struct Request {
    int valueType = 0;
    int attrId = 0;
    int command = 0;
    QByteArray payload;  // the first payloadBytes bytes
    int payloadLength = 0;

    float floatValue() const { return qFromLittleEndian<float>(payload.constData()); }
    int byteValue() const { return uint8_t(payload.at(0)); }
    // "{2, 48, 0xb7, 1}" for a one-byte write: easy to read in a failed comparison.
    QString text() const
    {
        return QString("{%1, %2, 0x%3, %4}").arg(valueType).arg(attrId).arg(command, 0, 16).arg(
            valueType == VALUE_TYPE_FLOAT ? QString::number(double(floatValue())) : QString(payload.toHex(' ')));
    }
};

// Takes the records a panel emits (ownership passes with the signal), keeps copies
// and frees them. Also notes each in a shared event log when one is given.
class RequestRecorder : public QObject
{
    Q_OBJECT

public:
    explicit RequestRecorder(Widget* panel, QStringList* events = nullptr)
        : m_events(events)
    {
        connect(panel, &Widget::evt_dataChanged, this, &RequestRecorder::take);
    }
    ~RequestRecorder() override = default;

    QList<Request> requests;

    QList<Request> withAttribute(int attrId) const
    {
        QList<Request> list;
        for (const Request& request : requests) {
            if (request.attrId == attrId)
                list.append(request);
        }
        return list;
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Request& request : requests)
            list.append(request.text());
        return list;
    }
    void clear() { requests.clear(); }

private slots:
    void take(RequestData* data)
    {
        Request request;
        request.valueType = data->valueType;
        request.attrId = data->attrId;
        request.command = data->command;
        request.payloadLength = data->payloadLength;
        const int bytes = data->valueType == VALUE_TYPE_BLOCK ? request.payloadLength
                          : data->valueType == VALUE_TYPE_FLOAT ? 4
                                                                 : 1;
        request.payload = QByteArray(reinterpret_cast<const char*>(data->payload), bytes);
        // Every byte the request does not name stays zero.
        for (int i = bytes; i < REQUEST_PAYLOAD_SIZE; ++i) {
            if (data->payload[i] != 0)
                request.payload.append("!nonzero-tail");
        }
        delete data;
        requests.append(request);
        if (m_events)
            m_events->append(QString("request %1").arg(request.attrId));
    }

private:
    QStringList* m_events;
};

// Stands for a channel page's EQ editor: parent of the page's bypass switch, and
// noting each call of the slot through which the editor sends the page's bypass.
class FakeCurveConfig : public QWidget
{
    Q_OBJECT

public:
    FakeCurveConfig(int page, QStringList* events)
        : m_page(page)
        , m_events(events)
    {
        passSwitch = new PushButtonSwitch(this);
        SwitchAttribute attr;
        attr.attributeId = uint16_t(40 * page + 14);
        attr.valueType = VALUE_TYPE_BYTE;
        passSwitch->init("", 0, 0, 20, 20, "", "", attr);
    }

    PushButtonSwitch* passSwitch = nullptr;

public slots:
    void on_valuePEQPASSChanged()
    {
        m_events->append(QString("bypass %1=%2").arg(m_page).arg(passSwitch->value()));
    }

private:
    int m_page;
    QStringList* m_events;
};

// Every page gets fresh curve data (no links, full range); page 1 is current.
inline void resetCurveModel()
{
    CurveDataManager* model = CurveDataManager::instance();
    for (int page = 1; page <= 16; ++page) {
        model->createCurveData(page);
        model->setType(page, 6);
    }
    model->setCurrentPage(1);
}

// "1:1,2,3 5:6,7,5": every group with members, by key.
inline QString groupsText()
{
    QStringList groups;
    for (int key = 1; key <= 16; ++key) {
        const QList<int> members = CurveDataManager::instance()->groupMembers(key);
        if (members.isEmpty())
            continue;
        QStringList pages;
        for (int page : members)
            pages << QString::number(page);
        groups << QString("%1:%2").arg(key).arg(pages.join(','));
    }
    return groups.join(' ');
}

// "1,4 5,6": the members of every group, whatever its key and order of joining.
inline QString groupSets()
{
    QStringList groups;
    for (int key = 1; key <= 16; ++key) {
        QList<int> members = CurveDataManager::instance()->groupMembers(key);
        if (members.isEmpty())
            continue;
        std::sort(members.begin(), members.end());
        QStringList pages;
        for (int page : members)
            pages << QString::number(page);
        groups << pages.join(',');
    }
    groups.sort();
    return groups.join(' ');
}

// The 32 bytes of a matrix whose row r (from 1) holds rows[r - 1], in hex.
inline QString matrixHex(const ChannelMatrix& rows)
{
    QByteArray bytes(32, 0);
    for (int r = 0; r < 16; ++r)
        qToLittleEndian(rows[size_t(r)], reinterpret_cast<uchar*>(bytes.data()) + 2 * r);
    return QString(bytes.toHex(' '));
}

// Every row holding its own bit, with the given rows replaced.
inline ChannelMatrix ownBits(const QList<QPair<int, uint16_t>>& rows = {})
{
    ChannelMatrix matrix {};
    for (int r = 1; r <= 16; ++r)
        matrix[size_t(r - 1)] = uint16_t(1u << (r - 1));
    for (const auto& row : rows)
        matrix[size_t(row.first - 1)] = row.second;
    return matrix;
}

} // namespace channeltest

#endif // CHANNELTEST_H
