/*
 * Requests, connection records, closes and clears leave here as queued signals and run in the
 * worker's thread, while state queries call the worker directly. Choosing a type that a factory
 * answers ends the old thread and deletes its worker before the new pair is built. Until then
 * there is no worker, and a request sent reaches nobody.
 */
#ifndef COMMUNICATIONEXECUTOR_H
#define COMMUNICATIONEXECUTOR_H

#include "device/transport/systemrequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CommunicationWorker;
class CommunicationWorkerFactory;
class QThread;

// Builds the worker of the selected backend, gives it a thread of its own and relays
// the signals between the manager and the worker. Lives in the GUI thread.
class CommunicationExecutor : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationExecutor(QObject* parent = nullptr);
    ~CommunicationExecutor() override;

    // Returns true in every case; a type no factory answers is still stored, and the current
    // worker stays.
    bool setCommunicationType(int type);
    int communicationType() const { return m_communicationType; }
    void changeCommunicationInfo(const QString& name, void* info);
    int connectionState();
    bool isConnected();
    QList<QString> portNames() const;
    void closeCommunication();
    void clearQueue(int liveGeneration);
    bool sendPacket(void* requestData);
    void recvMessage(SystemRequest* request);

    // Null before the first matching type; a later matching one deletes the object behind it.
    CommunicationWorker* worker() const { return m_worker; }
    QThread* workerThread() const { return m_workerThread; }

public slots:
    void on_startExecutorThread();

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);
    void evt_startWorkThread();
    void evt_sendPacket(void* requestData);
    void evt_changeCommunicationInfo(void* info);
    void evt_closeCommunication();
    void evt_clearQueue();

private:
    void takeDownWorker();

    int m_communicationType = 0;
    CommunicationWorker* m_worker = nullptr;
    QThread* m_workerThread = nullptr;
    std::vector<std::unique_ptr<CommunicationWorkerFactory>> m_factories;
};

#endif // COMMUNICATIONEXECUTOR_H
