#ifndef INFOSHOWGROUP_H
#define INFOSHOWGROUP_H

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

class EQPointInfo;
class Label;
class PushButtonEQ;
class PushButtonQ;
class QWidget;

// The readout of the selected EQ band on the response plot: its values as text next
// to its handle and two arrow handles left and right of it, whose distance from the
// band handle stands for the band's Q (0.4 far out, 15 close in). Dragging an arrow
// reports a new Q; the other arrow follows mirror-wise.
//
// The text goes on the side of the handle that has room: clear of every handle on the
// plot, of the arrows and of the rectangles the plot reserves (its axis labels), and
// inside the plot. The readout is never shown beside a hidden handle.
class InfoShowGroup : public QObject
{
    Q_OBJECT

public:
    // The arrows measure Q over five arrow widths.
    static constexpr int ARROW_WIDTH = 13;
    static constexpr int ARROW_HEIGHT = 14;
    static constexpr float Q_MIN = 0.4f;
    static constexpr float Q_SPAN = 14.6f;

    // The label and the arrows are children of the plot.
    explicit InfoShowGroup(QWidget* plot, QObject* parent = nullptr);

    void selectPoint(PushButtonEQ* handle, bool show);
    void relayout();
    void updateReadout();
    void hideAll();
    void showAll();
    // Selected and not hidden since: shown unless the band's handle is hidden.
    bool isShown() const { return m_shown; }
    // Shows or hides the readout as its handle is shown or hidden.
    void updateVisibility();
    // Where the text must not go besides the handles and the arrows.
    void setReservedRects(const QVector<QRect>& rects) { m_reserved = rects; }
    void setQHandlesDisabled(bool on);
    // Where the two arrows stand while shown; none while hidden.
    QVector<QRect> arrowRects() const;
    void EQButtonClicked(PushButtonEQ* handle);

    Label* label() const;
    PushButtonQ* leftButton() const;
    PushButtonQ* rightButton() const;
    PushButtonEQ* currentHandle() const;
    int currentKey() const { return m_currentKey; }

signals:
    void evt_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void evt_QButtonClick(EQPointInfo* pEQPointInfo);

public slots:
    void on_leftButtonMoved(int x, int y);
    void on_rightButtonMoved(int x, int y);
    void on_leftButtonClick();
    void on_rightButtonClick();

private:
    // Left edge of the left arrow's area and right edge of the right arrow's area,
    // where the arrows stand for Q 0.4.
    int leftOuter() const;
    int rightOuter() const;
    void placeArrows();
    // The first place for the text, of those beside the handle, that overlaps nothing.
    QPoint labelPlace(bool below) const;
    bool handleShown() const;
    float qFromOffset(int offset) const;
    // The band whose number carries the selected look for the readout.
    void markHandle(PushButtonEQ* handle);

    // The plot may go before the readout, which lives as long as the page's model.
    QPointer<Label> m_label;
    QPointer<PushButtonQ> m_leftButton;
    QPointer<PushButtonQ> m_rightButton;
    int m_currentKey = 0;
    EQPointInfo* m_currentPoint = nullptr;
    QPointer<PushButtonEQ> m_currentHandle;
    QPointer<PushButtonEQ> m_markedHandle;
    bool m_shown = false;
    QVector<QRect> m_reserved;
};

#endif // INFOSHOWGROUP_H
