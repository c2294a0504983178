/*
 * Runs a three-band tone panel whose state is one gain code per band in m_codes. A moved control
 * goes through bandChanged, which stores the code, sends the band and then looks for a matching
 * style; choosing a named style goes the other way, copying its codes in, showing them and sending
 * the three bands. The bypass swaps the codes for flat ones and puts the saved set back when
 * released. setBandCode takes a code from outside and itself calls neither sendBand nor
 * matchStyle.
 */
#include "routing/widgetsoundsource.h"

#include "app/stylesheetregistry.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "device/requestdata.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

constexpr int VALUE_TYPE_BAND_SETTINGS = 12;  // six bytes: float frequency, gain code, Q code
constexpr uint8_t Q_CODE = 10;                // Q 1.0
const float bandFrequencies[WidgetSoundSource::BAND_COUNT] = { 80.3f, 1000.0f, 12000.0f };

// Styles 1 .. 6 as gain codes of bass, mid and treble; style 0 is the user's own.
constexpr int STYLE_COUNT = 7;
// Row 0 only keeps the rows aligned with the combo box indexes; matchStyle starts at 1 and
// on_currentIndex returns at 0, so its zeros are never used as gains.
const int styleCodes[STYLE_COUNT][WidgetSoundSource::BAND_COUNT] = {
    { 0, 0, 0 },
    { 150, 130, 130 },
    { 140, 130, 110 },
    { 160, 140, 130 },
    { 100, 110, 130 },
    { 170, 130, 150 },
    { 90, 130, 150 },
};

// QT_TRANSLATE_NOOP only marks the texts for translation. tr() looks them up at use, which lets
// retranslateUi do it again, and the order must follow styleCodes.
const char* const styleNames[STYLE_COUNT] = {
    QT_TRANSLATE_NOOP("WidgetSoundSource", "自定义模式"), QT_TRANSLATE_NOOP("WidgetSoundSource", "爵士模式"),
    QT_TRANSLATE_NOOP("WidgetSoundSource", "摇滚模式"),   QT_TRANSLATE_NOOP("WidgetSoundSource", "流行模式"),
    QT_TRANSLATE_NOOP("WidgetSoundSource", "古典模式"),   QT_TRANSLATE_NOOP("WidgetSoundSource", "DJ模式"),
    QT_TRANSLATE_NOOP("WidgetSoundSource", "亮丽模式"),
};

const char* const bandNames[WidgetSoundSource::BAND_COUNT] = {
    QT_TRANSLATE_NOOP("WidgetSoundSource", "低音"),
    QT_TRANSLATE_NOOP("WidgetSoundSource", "中音"),
    QT_TRANSLATE_NOOP("WidgetSoundSource", "高音"),
};

// Shown whole dB of a gain code; the division truncates toward zero.
int codeDecibel(int code)
{
    // A code 15 above FLAT_CODE gives 1, 15 below gives -1, and anything less than 10 away gives
    // 0.
    return (code - WidgetSoundSource::FLAT_CODE) / 10;
}

} // namespace

WidgetSoundSource::WidgetSoundSource(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(180, 220);

    m_titleLabel = new Label(this);
    m_titleLabel->init(tr("输入音源调节"), 12, 5, 156, 16, styles["WidgetSoundSourceLabel"]);

    // One attr sets range and unit for all six controls. With 12 dB either way, an edit yields
    // codes from FLAT_CODE - 120 to FLAT_CODE + 120.
    ValueAttribute attr;
    attr.unit = "dB";
    attr.max = 12.0f;
    attr.min = -12.0f;
    attr.step = 1.0f;
    attr.attributeId = SOURCE_STYLE_ATTRIBUTE_FIRST;
    attr.valueType = VALUE_TYPE_BAND_SETTINGS;

    // Captions and edits centred on their sliders, as wide as their texts need and
    // the neighbours leave ("Mid-Range", "-12dB").
    static const int labelXs[BAND_COUNT] = { 31, 70, 134 };
    static const int labelWidths[BAND_COUNT] = { 30, 60, 40 };
    static const int sliderXs[BAND_COUNT] = { 36, 90, 144 };
    static const int editXs[BAND_COUNT] = { 24, 78, 132 };
    for (int band = 0; band < BAND_COUNT; ++band) {
        m_sliders[band] = new Slider(this);
        m_edits[band] = new LineEditNum(this);
        // Slider and edit of a band share one model, so setBandCode and showCodes address just the
        // edit.
        shareModel(m_sliders[band], m_edits[band]);
        m_sliders[band]->init(sliderXs[band], 45, 20, 83, styles["WidgetSoundSourceSlider"], attr,
                              styles["WidgetSoundSourceSlider_ON"]);
        m_edits[band]->init(editXs[band], 131, 44, 17, styles["WidgetSoundSourceLineEdit"], attr);
        m_bandLabels[band] = new Label(this);
        m_bandLabels[band]->init(tr(bandNames[band]), labelXs[band], 23, labelWidths[band], 16,
                                 styles["WidgetSoundSourceLabel"]);
        m_bandLabels[band]->setAlignment(Qt::AlignCenter);
    }
    connect(m_sliders[0], &Slider::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_1);
    connect(m_edits[0], &LineEdit::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_1);
    connect(m_sliders[1], &Slider::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_2);
    connect(m_edits[1], &LineEdit::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_2);
    connect(m_sliders[2], &Slider::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_3);
    connect(m_edits[2], &LineEdit::evt_valueChanged, this, &WidgetSoundSource::on_LineEditChanged_3);

    m_bypassSwitch = new PushButtonSwitchText(this);
    m_bypassSwitch->init(QString(), QString(), 32, 156, 137, 20, styles["WidgetSoundSourcePhase_ON"],
                         styles["WidgetSoundSourcePhase_OFF"], byteSwitchAttribute(0));
    connect(m_bypassSwitch, &PushButtonSwitchText::evt_valueChanged, this, &WidgetSoundSource::on_PassChanged);

    QStringList items;
    for (const char* name : styleNames)
        items << tr(name);
    m_styleBox = new Combobox(this);
    m_styleBox->init(QString(), 33, 188, 100, 20, "Combox", items);
    // Connected after the items went in, so that filling the box runs no slot.
    connect(m_styleBox, &Combobox::evt_indexChanged, this, &WidgetSoundSource::on_currentIndex);

    m_nextButton = new PushButtonSystem(this);
    m_nextButton->init(QString(), 141, 188, 28, 20, styles["WidgetSoundSourcePass_R"]);
    connect(m_nextButton, &QPushButton::clicked, this, &WidgetSoundSource::on_rightClick);
}

int WidgetSoundSource::bandCode(int band) const
{
    return band >= 0 && band < BAND_COUNT ? m_codes[band] : 0;
}

Slider* WidgetSoundSource::slider(int band) const
{
    return band >= 0 && band < BAND_COUNT ? m_sliders[band] : nullptr;
}

LineEditNum* WidgetSoundSource::lineEdit(int band) const
{
    return band >= 0 && band < BAND_COUNT ? m_edits[band] : nullptr;
}

void WidgetSoundSource::setBandCode(int band, int code)
{
    if (band < 0 || band >= BAND_COUNT)
        return;
    // Keeps the exact code even though the edit gets whole dB: FLAT_CODE + 15 stays stored while 1
    // is shown.
    m_codes[band] = code;
    m_edits[band]->setDisplayValue(codeDecibel(code));
}

void WidgetSoundSource::on_LineEditChanged_1(double value)
{
    bandChanged(0, value);
}

void WidgetSoundSource::on_LineEditChanged_2(double value)
{
    bandChanged(1, value);
}

void WidgetSoundSource::on_LineEditChanged_3(double value)
{
    bandChanged(2, value);
}

void WidgetSoundSource::on_SliderChanged(double value)
{
    Q_UNUSED(value)
}

void WidgetSoundSource::bandChanged(int band, double value)
{
    // Rounds to whole dB, so 2.6 becomes 3 and the code FLAT_CODE + 30.
    const int decibel = QString::number(value, 'f', 0).toInt();
    int& code = m_codes[band];
    code = decibel * 10 + FLAT_CODE;
    if (band < 2)
        qDebug() << "value" << value;
    qDebug() << (band == 0 ? "on_sliderBass temp= " : "on_sliderMid temp= ") << (code & 0xFF);
    // Sent before matchStyle, which can land on a style and replace all three codes.
    sendBand(band);
    matchStyle();
}

void WidgetSoundSource::sendBand(int band)
{
    const int code = bandCode(band);
    for (int group = 0; group < GROUP_COUNT; ++group) {
        // Each group gets the same setting for the band. Ids run by band inside a group: group 2,
        // band 1 is the first id plus 7.
        RequestData* data = newRequestData(SOURCE_STYLE_ATTRIBUTE_FIRST + 3 * group + band, VALUE_TYPE_BAND_SETTINGS);
        // Bytes 0 to 3 hold the float in the host's byte order, and byte 4 takes the low byte of
        // the code.
        std::memcpy(data->payload, &bandFrequencies[band], sizeof(float));
        data->payload[4] = uint8_t(code & 0xFF);
        data->payload[5] = Q_CODE;
        emit evt_dataChanged(data);
    }
}

void WidgetSoundSource::sendAllBands()
{
    qDebug() << "on_sliderBass temp= " << (m_codes[0] & 0xFF);
    sendBand(0);
    qDebug() << "on_sliderMid temp= " << m_codes[1];
    sendBand(1);
    qDebug() << "on_sliderMid temp= " << m_codes[2];
    sendBand(2);
}

void WidgetSoundSource::matchStyle()
{
    int index = 0;
    for (int style = 1; style < STYLE_COUNT && index == 0; ++style) {
        // Compares the whole dB shown, not the codes. A band slightly off a style's code can still
        // match, and loading the style then brings in the style's own code.
        bool same = true;
        for (int band = 0; band < BAND_COUNT; ++band)
            same = same && codeDecibel(m_codes[band]) == codeDecibel(styleCodes[style][band]);
        if (same)
            index = style;
    }
    // The ordinary setter: landing on a style sends that style's writes.
    m_styleBox->setCurrentIndex(index);
}

void WidgetSoundSource::showCodes()
{
    for (int band = 0; band < BAND_COUNT; ++band) {
        m_edits[band]->on_updateUi(float(codeDecibel(bandCode(band))));
    }
}

void WidgetSoundSource::on_currentIndex(int index)
{
    qDebug() << "on_currentIndex" << index;
    // The user's own style has no codes to load, so the current ones stay and nothing is sent.
    // matchStyle relies on this when an edit leaves a named style.
    if (index == 0)
        return;
    if (index >= 1 && index < STYLE_COUNT)
        std::copy(styleCodes[index], styleCodes[index] + BAND_COUNT, m_codes);
    showCodes();
    sendAllBands();
}

void WidgetSoundSource::on_rightClick()
{
    // From index 6 the next is 7, equal to the count, so it wraps to 1; from 0 it goes to 1 as
    // well.
    int next = m_styleBox->currentIndex() + 1;
    // Stepping cycles through the named styles and never lands on the user's own.
    if (next == m_styleBox->count())
        next = 1;
    m_styleBox->setCurrentIndex(next);
}

void WidgetSoundSource::on_PassChanged()
{
    const bool bypassed = m_bypassSwitch->value() == 1;
    if (bypassed) {
        // Saved before the fill, which would otherwise destroy the only copy.
        std::copy(m_codes, m_codes + BAND_COUNT, m_savedCodes);
        std::fill(m_codes, m_codes + BAND_COUNT, FLAT_CODE);
    } else {
        std::copy(m_savedCodes, m_savedCodes + BAND_COUNT, m_codes);
    }
    // Locks both ways of picking a style by hand, since loading one would overwrite the flat
    // codes.
    m_styleBox->setEnabled(!bypassed);
    m_nextButton->setEnabled(!bypassed);
    showCodes();
    sendAllBands();
}

void WidgetSoundSource::retranslateUi()
{
    // Only the item texts change, so the selection and the codes stay as they are.
    for (int style = 0; style < STYLE_COUNT && style < m_styleBox->count(); ++style)
        m_styleBox->setItemText(style, tr(styleNames[style]));
    m_bypassSwitch->setValue(uint8_t(m_bypassSwitch->value()));
    m_titleLabel->setText(tr("输入音源调节"));
    for (int band = 0; band < BAND_COUNT; ++band)
        m_bandLabels[band]->setText(tr(bandNames[band]));
}
