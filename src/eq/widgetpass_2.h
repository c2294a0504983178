#ifndef WIDGETPASS_2_H
#define WIDGETPASS_2_H

#include "controls/widget.h"
#include "device/channelrecords.h"
#include "eq/curveinfo.h"

#include <QList>

class Combobox;
class CurveDataManager;
class Label;
class PushButtonSystem;
class WidgetSliderGroup;

// The crossover panel at the right of a channel page: the high-pass and the low-pass
// filter, each a frequency (19.6 Hz high-pass and 20600 Hz low-pass are off), a filter
// family and a slope. Every user change goes into the curve model as point 2050
// (high-pass) or 2049 (low-pass) and is sent as one write (value type 13) on firstId
// (high-pass) or firstId + 1 (low-pass).
class WidgetPass_2 : public Widget
{
    Q_OBJECT

public:
    WidgetPass_2(int firstId, int page, QWidget* parent = nullptr);
    ~WidgetPass_2() override;

    // Re-reads both crossover points from the model, without sending.
    void refreshFromModel();
    // A channel record's crossover bytes, shown without sending.
    // True when a frequency had to be taken into the range.
    bool updateFromDevice(const CrossoverSettings& settings);
    void retranslateUi();
    // High-pass family list and edit, then the low-pass family list and edit.
    QList<QWidget*> focusWidgets();

    // Store into the model and send.
    void passHighDataChanged();
    void passLowDataChanged();
    void sendHighPass();
    void sendLowPass();

    int page() const { return m_page; }
    int firstId() const { return m_firstId; }
    float highPassFrequency() const { return point(HIGH_PASS_POINT_KEY).freq; }
    float lowPassFrequency() const { return point(LOW_PASS_POINT_KEY).freq; }
    Combobox* highFamilyList() const { return m_high.family; }
    Combobox* lowFamilyList() const { return m_low.family; }
    Combobox* highSlopeList() const { return m_high.slope; }
    Combobox* lowSlopeList() const { return m_low.slope; }
    WidgetSliderGroup* highFrequencyGroup() const { return m_high.group; }
    WidgetSliderGroup* lowFrequencyGroup() const { return m_low.group; }
    // Previous and next entry: high-pass family, low-pass family, high-pass slope,
    // low-pass slope, the left button before the right.
    PushButtonSystem* stepButton(int i) const { return i >= 0 && i < 8 ? m_stepButtons[i] : nullptr; }

signals:
    void evt_drawOnPainting();
    void evt_ConfigPFChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_ChanelChanged(int num);

public slots:
    void on_HzChanged_1(double value);
    void on_HzChanged_2(double value);
    void on_highConfigLightChanged(bool flag);
    void on_lowConfigLightChanged(bool flag);
    void on_leftClick_1();
    void on_rightClick_1();
    void on_leftClick_2();
    void on_rightClick_2();
    void on_leftClick_3();
    void on_rightClick_3();
    void on_leftClick_4();
    void on_rightClick_4();
    // flag true only announces the point, neither storing nor sending the index;
    // nothing passes it.
    void on_currentIndex_2(int index, bool flag = false);
    void on_currentIndex_4(int index, bool flag = false);
    void on_highDBChanged(int index, bool flag = false);
    void on_lowDBChanged(int index, bool flag = false);
    void on_CurvePFChanged(int num);
    void on_EQButtonClick(int num);
    void on_freqTypeChanged(int index, int value);

private:
    // One filter's controls; its values are the curve model's point of key.
    struct Filter {
        int key = 0;
        Combobox* family = nullptr;
        Combobox* slope = nullptr;
        WidgetSliderGroup* group = nullptr;
    };

    void stepList(Combobox* list, int delta);
    // The filter as the curve model holds it; the panel keeps no copy.
    CurveInfo point(int key) const;
    // ownOnly: a device record, which is not written to the link group.
    void storePoint(int key, const CurveInfo& point, bool ownOnly = false);
    // Stores the filter and sends it.
    void passDataChanged(int key, const CurveInfo& point);
    void sendFilter(const Filter& filter, int attrId);
    // A family or slope chosen in a list: stored and sent unless flag.
    void takeShape(const Filter& filter, const CurveInfo& point, bool flag);
    // The lists on a slope and family, without sending.
    void showShape(const Filter& filter, int slope, int family);
    void sendEdit(int key);
    // Both filters on their groups, with the pair limits set from them.
    void showFilters();
    void announceBoth();

    int m_page = 0;
    Filter m_high { HIGH_PASS_POINT_KEY };
    Filter m_low { LOW_PASS_POINT_KEY };
    PushButtonSystem* m_stepButtons[8] = {};
    Label* m_captions[6] = {};
    CurveDataManager* m_manager = nullptr;
    int m_firstId = 0;
    int m_valueType = 13;
};

#endif // WIDGETPASS_2_H
