#ifndef WIDGET_H
#define WIDGET_H

#include <QFont>
#include <QObject>
#include <QRect>
#include <QWidget>

struct RequestData;
struct SystemData;

// A child's geometry as fractions of its parent's size, hung on the child under
// radioUserDataId(); the child deletes it with itself.
class RadioUSerData : public QObjectUserData
{
public:
    double xRatio = 0.0;
    double yRatio = 0.0;
    double widthRatio = 0.0;
    double heightRatio = 0.0;
    // Kept with the ratios and never read: fonts keep their size at any window size.
    QFont font;
    int pixelSize = 0;
    int originalWidth = -1;
    int originalHeight = -1;
    bool round = false;  // keepRound()
};

// An object keeps a slot for every user-data id up to the highest it holds: a
// registered id is among the first, where a fixed high one would cost every widget
// a table of hundreds of slots.
uint radioUserDataId();

RadioUSerData* radioUserData(const QWidget* widget);

// Marks a control that its style draws as a circle (a border radius of half its side),
// before its parent records its place: the re-layout keeps it square, centred in its
// place (roundRect), and where that is smaller than its design side its radius follows
// (fitRound), as a radius over half its side draws it square.
void keepRound(QWidget* control);
QRect roundRect(const QRect& place);
void fitRound(QWidget* control, int designSide);

// Base of every panel. Style sheets paint its background, and each resize puts its
// direct children back at the fractions of its size recorded for them. Requests and
// system commands travel upwards through its two signals, panel to panel.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget* parent = nullptr);

    // Records the fractions of every child, and recursively of every child Widget's
    // children, against the current sizes (overwriting earlier records).
    void captureRatios();
    // Records the fractions of one child alone, against the current size: for a child
    // added after captureRatios, already in its place.
    void captureChildRatios(QWidget* child) const { takeRatios(child); }
    // A child made after the ratios were taken, placed at designRect of this panel at
    // designSize: in proportion to the panel's size now, and kept so at later resizes,
    // as if it had been there when the ratios were taken.
    void placeLateChild(QWidget* child, const QRect& designRect, const QSize& designSize) const;
    // Where such a child lies at the panel's size now.
    QRect scaledRect(const QRect& designRect, const QSize& designSize) const;

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_saveModeFile(QString str);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QRect ratioRect(const RadioUSerData* data) const;

private:
    void takeRatios(QWidget* child) const;
    void placeChild(QWidget* child, const RadioUSerData* data) const;

    bool m_proportional = true;
};

#endif // WIDGET_H
