#ifndef WIDGETCURVECONFIGBASE_H
#define WIDGETCURVECONFIGBASE_H

#include "controls/widget.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class BandRowPictures;
class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;
struct EqBandSettings;

// What the page's EQ editors share: a row per band, the bypass switch and the reset
// button, the bypass write, the reset dialog, the device setter and the refresh from
// the curve model. The editors differ in their bands, layout and texts.
class WidgetCurveConfigBase : public Widget
{
    Q_OBJECT

public:
    // A row of a fixed-band editor: its start frequency and x.
    struct BandPlace {
        float frequency;
        int x;
    };

    // 1 bypassed, 0 active.
    int passValue() const;
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    PushButtonSystem* resetButton() const { return m_resetButton; }
    WidgetCurveConfigItem* row(int band) const { return m_rows.value(band); }
    int bandCount() const { return m_rows.size(); }
    int page() const { return m_page; }
    int firstItemId() const { return m_firstItemId; }

    // A channel record's bands (six bytes each, one per row) and its bypass byte
    // (1 on, 0 off, other values leave the switch), shown without sending. Values
    // beyond the rows' ranges are taken to the nearest end, with a warning.
    // Returns the bands that had to be taken into the rows' ranges.
    QList<int> updateFromDevice(const EqBandSettings* bands, uint8_t bypass);
    // Every row re-reads the curve model, without sending.
    void refreshAll();
    void setFreqAndQLocked(bool locked);

signals:
    void evt_drawOnPainting();
    // Band num changed through its row (the plot selects it), or 9999: every band was
    // refreshed from the device.
    void evt_ConfigChanged(int num);
    // Band num was re-read from the model or the device: the plot moves its handle
    // without selecting the band.
    void evt_ConfigRefreshed(int num);
    void evt_ConfigLightChanged(int num, bool flag);
    // 1 bypassed (the plot shows its banner), 0 active.
    void evt_PEQPASSChanged(int value);

public slots:
    // A handle of the plot moved band num: the row shows and sends it.
    void on_CurveChanged(int num);
    // Keyboard focus to the band's gain edit.
    void on_EQButtonClick(int num);
    void on_valuePEQPASSChanged();
    void on_valueReset();

protected:
    WidgetCurveConfigBase(int firstItemId, int page, QWidget* parent);
    ~WidgetCurveConfigBase() override;

    // Builds row band at x, adds its point to the page's model and gives it its
    // start values.
    void buildRow(int band, float frequency, float q, int x, const QString& sliderStyle, const QString& editStyle,
                  const QString& sliderActiveStyle);
    void buildPassAndReset(int passY, int resetY, const QString& passOnStyle, const QString& passOffStyle,
                           const QString& resetStyle);
    // The fixed-band editors that no page builds: their bands at start Q 2.3, the
    // bypass on firstItemId + 2, and their captions.
    void buildFixedEditor(const BandPlace* bands, int count, const QString& captionStyle);
    void retranslateFixedEditor();

    // The page's keyboard-focus chain: all Q edits, then all gain edits, then all
    // frequency edits.
    void registerFocusChain();

    QMap<int, WidgetCurveConfigItem*> m_rows;  // children of this widget
    Label* m_captions[4] = {};
    PushButtonSwitch* m_passSwitch = nullptr;
    PushButtonSystem* m_resetButton = nullptr;

    // Where the editors differ.
    int m_bypassAttrId = 0;
    int m_refreshCount = 0;
    bool m_announceDeviceBypass = false;
    bool m_logCurveChanged = true;
    bool m_logEQButtonClick = true;
    QString m_dialogButtonStyle;
    QString m_dialogLabelStyle;

private:
    int m_page = 0;
    int m_firstItemId = 0;
    // Hidden child; drawn in the place of the rows that have not made their controls.
    BandRowPictures* m_rowPictures = nullptr;
};

#endif // WIDGETCURVECONFIGBASE_H
