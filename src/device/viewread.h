#ifndef VIEWREAD_H
#define VIEWREAD_H

#include "device/partseams.h"

#include <QHash>
#include <QList>

struct RequestData;

// The read of a view: the device information and the modules of the output or the
// input view. Modules whose records do not come are read once more, and what is still
// missing then is reported; a busy time begun for the read ends once its modules are
// all accounted for. Lives in the device thread.
class ViewRead
{
public:
    struct Seam {
        OwnRequests requests;
        ResultSink results;
    };

    explicit ViewRead(Seam seam);
    ViewRead(const ViewRead&) = delete;
    ViewRead& operator=(const ViewRead&) = delete;

    void readAllModules();
    void readAllInputModules();
    // The modules of the view on screen.
    void readViewModules();
    // The link has come up: a busy time begins, and the view on screen is read.
    void readAfterLinkUp();

    // A module read of the view read came back; stored: its record reached the screens.
    void noteViewRead(const RequestData* origin, bool stored);
    // The view read ends without its records; a busy time begun gets its end.
    void endViewRead();

    bool isReading(const RequestData* origin) const { return m_viewReads.contains(origin); }
    bool isEmpty() const { return m_viewReads.isEmpty(); }
    // A busy begin was reported and its end is still to come.
    bool busyOpen() const { return m_busyOpen; }

private:
    // The device information and the modules of the view.
    void readView(bool inputView);
    void readModules(const QList<int>& modules);

    Seam m_seam;
    // Each read by the request that asks for it, and the modules whose records have
    // not come.
    QHash<const RequestData*, int> m_viewReads;
    QList<int> m_unreadModules;
    bool m_viewReadInput = false;
    bool m_viewRereading = false;
    bool m_busyOpen = false;
};

#endif // VIEWREAD_H
