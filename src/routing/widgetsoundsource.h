#ifndef WIDGETSOUNDSOURCE_H
#define WIDGETSOUNDSOURCE_H

#include "controls/widget.h"

class Combobox;
class Label;
class LineEditNum;
class PushButtonSwitchText;
class PushButtonSystem;
class Slider;

// Three-band tone (bass, mid, treble, -12 .. +12 dB in whole dB) for the input sound
// sources, with seven named styles, a next-style button and a bypass that flattens
// the bands. Every change goes out as EQ-band writes to the four source groups; the
// panel only sends and never shows device values.
class WidgetSoundSource : public Widget
{
    Q_OBJECT

public:
    static constexpr int BAND_COUNT = 3;
    static constexpr int GROUP_COUNT = 4;
    static constexpr int FLAT_CODE = 120;  // 0 dB

    explicit WidgetSoundSource(QWidget* parent = nullptr);

    // Stores a gain code (dB x 10 + 120) of band 0 bass, 1 mid, 2 treble and shows it
    // without sending; other bands are ignored.
    void setBandCode(int band, int code);
    // 0 for a band outside 0 .. 2.
    int bandCode(int band) const;

    void sendAllBands();
    void matchStyle();
    void retranslateUi();

    Slider* slider(int band) const;
    LineEditNum* lineEdit(int band) const;
    Combobox* styleBox() const { return m_styleBox; }
    PushButtonSystem* nextButton() const { return m_nextButton; }
    PushButtonSwitchText* bypassSwitch() const { return m_bypassSwitch; }

public slots:
    void on_LineEditChanged_1(double value);
    void on_LineEditChanged_2(double value);
    void on_LineEditChanged_3(double value);
    void on_SliderChanged(double value);
    void on_rightClick();
    void on_PassChanged();
    void on_currentIndex(int index);

private:
    void bandChanged(int band, double value);
    void sendBand(int band);
    void showCodes();

    PushButtonSystem* m_nextButton = nullptr;
    PushButtonSwitchText* m_bypassSwitch = nullptr;
    Combobox* m_styleBox = nullptr;
    Label* m_titleLabel = nullptr;
    Slider* m_sliders[BAND_COUNT] = {};
    LineEditNum* m_edits[BAND_COUNT] = {};
    Label* m_bandLabels[BAND_COUNT] = {};
    // Gain codes of bass, mid and treble; the saved ones come back when the bypass ends.
    int m_codes[BAND_COUNT] = { FLAT_CODE, FLAT_CODE, FLAT_CODE };
    int m_savedCodes[BAND_COUNT] = { FLAT_CODE, FLAT_CODE, FLAT_CODE };
};

#endif // WIDGETSOUNDSOURCE_H
