#ifndef BANDROWCONTROLS_H
#define BANDROWCONTROLS_H

#include "controls/controlpicture.h"
#include "controls/valueattribute.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class Label;
class LineEditNum;
class PushButtonSwitch;
class QPainter;
class Slider;
class ValueModel;

// The controls of an EQ band row, from top to bottom, in the order they are made (and
// drawn, and tabbed through: the slider, then the edits).
enum BandControl { BAND_LABEL, BAND_Q, BAND_GAIN, BAND_FREQ, BAND_SLIDER, BAND_SWITCH, BAND_CONTROL_COUNT };

// Where each control lies in a row of BAND_ROW_SIZE.
extern const QSize BAND_ROW_SIZE;
QRect bandControlRect(BandControl control);

// The looks an editor gives its rows.
struct BandRowStyles {
    QString slider;
    QString edit;
    QString sliderActive;

    bool operator==(const BandRowStyles& other) const
    {
        return slider == other.slider && edit == other.edit && sliderActive == other.sliderActive;
    }
};

// The values of a row's numeric controls; the gain's slider and edit both show gain.
struct BandModels {
    std::shared_ptr<ValueModel> q;
    std::shared_ptr<ValueModel> gain;
    std::shared_ptr<ValueModel> freq;
};

// The records of the row's controls: the band's attribute id, the EQ ranges, one
// decimal, the display transforms; the start frequency and Q.
struct BandAttributes {
    ValueAttribute q;
    ValueAttribute gain;
    ValueAttribute freq;
};
BandAttributes bandAttributes(int itemId, float frequency, float q);
// Models holding the records' rules and start values, as the controls' init gives them.
BandModels newBandModels(const BandAttributes& attrs);

struct BandControls {
    Slider* slider = nullptr;
    LineEditNum* qEdit = nullptr;
    LineEditNum* gainEdit = nullptr;
    LineEditNum* freqEdit = nullptr;
    Label* numberLabel = nullptr;
    PushButtonSwitch* onOffSwitch = nullptr;

    QWidget* control(BandControl which) const;
};

// The six controls on parent at their places, showing the models: silent, the models
// stay as they are. The switch is on.
BandControls makeBandControls(QWidget* parent, const BandModels& models, const BandAttributes& attrs,
                              const BandRowStyles& styles, int band);

// What a row that has not made its controls yet shows in their places.
struct BandRowLook {
    int band = 0;
    float q = 0.0f;
    float gain = 0.0f;
    float freq = 0.0f;
    bool switchOn = true;
    bool enabled[BAND_CONTROL_COUNT] = { true, true, true, true, true, true };
    QRect rects[BAND_CONTROL_COUNT];
};

// Pictures of band rows for an editor: one hidden set of the controls, made as a row
// makes its own and styled alike, shows each value and state in turn and is drawn in
// the row's place. A hidden window of the editor's.
class BandRowPictures : public QWidget
{
    Q_OBJECT

public:
    BandRowPictures(const BandRowStyles& styles, QWidget* editor);

    const BandRowStyles& styles() const { return m_styles; }
    // Draws the row's controls that meet dirty.
    void paint(QPainter* painter, const QRegion& dirty, const BandRowLook& look);

private:
    void prepare(QWidget* control, const QRect& at, bool enabled);

    BandRowStyles m_styles;
    BandModels m_models;
    BandControls m_controls;
    // The switch drawn off; m_controls' stays on. A switch changes its look by style
    // sheet, which costs a polish each time.
    PushButtonSwitch* m_switchOff = nullptr;
    // The few looks of a page's rows at a time: a slider, a Q or gain value or two, the
    // switch on and off.
    ControlPictureCache m_cache { 12 };
};

#endif // BANDROWCONTROLS_H
