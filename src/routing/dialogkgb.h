#ifndef DIALOGKGB_H
#define DIALOGKGB_H

#include "controls/dialog.h"

class PushButtonSwitch;
class QFrame;
class QLabel;
class WidgetKGB;
struct RequestData;

// The karaoke dialog: echo, reverb and direct-sound settings, each edit one write of
// the attributes 699 .. 710 through dataChanged. It never reads the device: its first
// values are those the device layer kept from the last answered karaoke writes.
class DialogKGB : public Dialog
{
    Q_OBJECT

public:
    // The value rows in their fixed order.
    enum Row {
        ROW_ECHO_VOLUME,
        ROW_ECHO_DELAY,
        ROW_REPEAT_RATIO,
        ROW_REVERB_VOLUME,
        ROW_DRY_RATIO,
        ROW_WET_RATIO,
        ROW_REVERB_TIME,
        ROW_BRIGHTNESS,
        ROW_BASS_REVERB,
        ROW_DIRECT_VOLUME,
        ROW_COUNT
    };

    // Builds the dialog from the device layer's karaoke values; sends nothing.
    explicit DialogKGB(QWidget* parent = nullptr);

    WidgetKGB* row(int index) const;
    PushButtonSwitch* echoSwitch() const { return m_echoSwitch; }
    PushButtonSwitch* reverbSwitch() const { return m_reverbSwitch; }
    QLabel* versionLabel() const { return m_versionLabel; }

signals:
    void dataChanged(RequestData* data);

public slots:
    void PushButtonSwitchEnable();

private:
    WidgetKGB* buildRow(int index, int firstRaw, const QString& captionStyle);
    void enableRows(int first, int last, bool on);

    WidgetKGB* m_rows[ROW_COUNT] = {};
    QFrame* m_lines[2] = {};
    QLabel* m_echoCaption = nullptr;
    PushButtonSwitch* m_echoSwitch = nullptr;
    QLabel* m_reverbCaption = nullptr;
    PushButtonSwitch* m_reverbSwitch = nullptr;
    QLabel* m_directCaption = nullptr;
    QLabel* m_versionCaption = nullptr;
    QLabel* m_versionLabel = nullptr;
};

#endif // DIALOGKGB_H
