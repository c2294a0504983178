#ifndef ROUTINGTEST_H
#define ROUTINGTEST_H

// Helpers shared by the routing tests.

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "device/requestdata.h"

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace routingtest {

// Takes the requests and commands a panel hands on (and with them their ownership).
class Recorder
{
public:
    template <typename Sender, typename Signal>
    void listenRequests(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_context, [this](RequestData* data) { requests.emplace_back(data); });
    }
    template <typename Sender, typename Signal>
    void listenCommands(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_context, [this](SystemData* data, bool isEmit) {
            commands.emplace_back(data);
            commandIsEmit.push_back(isEmit);
        });
    }

    void clear()
    {
        requests.clear();
        commands.clear();
        commandIsEmit.clear();
    }
    // Copies of the packed fields, safe to compare.
    int valueType(size_t i) const { return requests.at(i)->valueType; }
    int attrId(size_t i) const { return requests.at(i)->attrId; }
    int command(size_t i) const { return requests.at(i)->command; }
    QByteArray payload(size_t i, int length) const
    {
        return QByteArray(reinterpret_cast<const char*>(requests.at(i)->payload), length);
    }
    // Every payload byte past the value is zero.
    bool restIsZero(size_t i, int from) const
    {
        const uint8_t* p = requests.at(i)->payload;
        for (int k = from; k < REQUEST_PAYLOAD_SIZE; ++k) {
            if (p[k] != 0)
                return false;
        }
        return true;
    }
    // Payload bytes 0..3 as a float.
    float payloadFloat(size_t i) const
    {
        float value = 0.0f;
        std::memcpy(&value, requests.at(i)->payload, sizeof(value));
        return value;
    }

    std::vector<std::unique_ptr<RequestData>> requests;
    std::vector<std::unique_ptr<SystemData>> commands;
    std::vector<bool> commandIsEmit;

private:
    QObject m_context;
};

// Style sheets and the configuration as start-up loads them.
inline void loadResources()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
    xmlConfig.XMLInit1(":/res/xml/Fenlow.xml");
}

// Runs action on the modal dialog that the next exec() opens, from inside its loop.
inline void whenModal(std::function<void(QWidget*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action, triesLeft] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            action(dialog);
        else if (triesLeft > 0)
            whenModal(action, triesLeft - 1);
    });
}

// The first child of type T whose text is text.
template <typename T>
T* childWithText(const QWidget* parent, const QString& text)
{
    for (T* child : parent->findChildren<T*>()) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

} // namespace routingtest

#endif // ROUTINGTEST_H
