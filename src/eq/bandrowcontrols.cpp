/*
 * Builds the controls of one equaliser band and paints pictures of band rows with a single set of
 * them. Attributes give the ranges and start values, models are made from the attributes, and the
 * controls are then tied to those models, the gain edit and the slider sharing one. For painting,
 * a row's look is written silently into the picture set's models, each control that needs drawing
 * is brought to the right size and enabled state, and it is drawn directly or through a cache.
 */
#include "eq/bandrowcontrols.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"
#include "controls/widget.h"
#include "device/channelrecords.h"
#include "eq/eqvalues.h"

#include <QPainter>

namespace {

// The controls carry the band's id with value type 12; they send nothing themselves.
constexpr int CONTROL_VALUE_TYPE = 12;

// Indexed by BandControl, so the entries must stand in the order of that enum.
const QRect CONTROL_RECTS[BAND_CONTROL_COUNT] = {
    // As high as the captions beside the row: a line of the 10px font needs 13 pixels.
    { 0, 0, 30, 14 },   // number
    { 0, 18, 30, 17 },  // Q
    { 0, 36, 30, 17 },  // gain
    { 0, 54, 33, 17 },  // frequency
    { 5, 76, 20, 75 },  // slider
    { 10, 158, 10, 10 } // switch
};

// The maximum comes before the minimum; both are floats, so a swapped call would still compile.
// The id keeps its low 16 bits: 0x10005 becomes 5.
ValueAttribute bandAttribute(int itemId, float max, float min, float value, float factor, float offset)
{
    ValueAttribute attr;
    attr.max = max;
    attr.min = min;
    attr.value = value;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.displayFactor = factor;
    attr.displayOffset = offset;
    attr.attributeId = uint16_t(itemId);
    attr.valueType = CONTROL_VALUE_TYPE;
    return attr;
}

// As an edit's init takes its record: the rules, and the record's value within them.
std::shared_ptr<ValueModel> editModel(const ValueAttribute& attr)
{
    auto model = std::make_shared<ValueModel>();
    // The range must be in the model before limited is asked, since it limits by the rules
    // configured here.
    model->configure(attr);
    model->setValue(model->limited(attr.value), ValueModel::SILENT);
    return model;
}

PushButtonSwitch* makeSwitch(QWidget* parent, bool on)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    auto* onOff = new PushButtonSwitch(parent);
    const QRect at = CONTROL_RECTS[BAND_SWITCH];
    onOff->init(QString(), at.x(), at.y(), at.width(), at.height(), styles["WidgetNQGFDot_ON"],
                styles["WidgetNQGFDot_OFF"], byteSwitchAttribute(0, true));
    keepRound(onOff);
    // Both variants are initialised as on; the off one is then set to 0.
    if (!on)
        onOff->setValue(0);
    return onOff;
}

// Pads to two digits without cutting longer numbers: 7 gives 07, 12 stays 12.
QString numberText(int band)
{
    return QStringLiteral("%1").arg(band, 2, 10, QLatin1Char('0'));
}

} // namespace

// The switch closes the row: its top at 158 plus its height of 10 gives 168.
const QSize BAND_ROW_SIZE(30, 168);

// The control must be a real one; BAND_CONTROL_COUNT would index past the table.
QRect bandControlRect(BandControl control)
{
    return CONTROL_RECTS[control];
}

BandAttributes bandAttributes(int itemId, float frequency, float q)
{
    BandAttributes attrs;
    attrs.freq = bandAttribute(itemId, BAND_FREQ_MAX_HZ, BAND_FREQ_MIN_HZ, frequency, 1.0f, 0.0f);
    attrs.freq.wholeNumbersFrom10000 = true;
    attrs.q = bandAttribute(itemId, BAND_Q_MAX, BAND_Q_MIN, q, 10.0f, 0.0f);
    // Gain has no parameter and starts at 0 dB.
    attrs.gain =
        bandAttribute(itemId, BAND_GAIN_MAX_DB, BAND_GAIN_MIN_DB, 0.0f, 10.0f, float(BAND_GAIN_CODE_ZERO_DB));
    return attrs;
}

// Each call makes fresh models, so two rows share values only if they are handed the same
// BandModels.
BandModels newBandModels(const BandAttributes& attrs)
{
    BandModels models;
    models.freq = editModel(attrs.freq);
    models.q = editModel(attrs.q);
    models.gain = editModel(attrs.gain);
    return models;
}

QWidget* BandControls::control(BandControl which) const
{
    switch (which) {
    case BAND_LABEL:
        return numberLabel;
    case BAND_Q:
        return qEdit;
    case BAND_GAIN:
        return gainEdit;
    case BAND_FREQ:
        return freqEdit;
    case BAND_SLIDER:
        return slider;
    case BAND_SWITCH:
        return onOffSwitch;
    // Named instead of a default label, so that a compiler warning on unhandled enum values can
    // point to a newly added control.
    case BAND_CONTROL_COUNT:
        break;
    }
    return nullptr;
}

BandControls makeBandControls(QWidget* parent, const BandModels& models, const BandAttributes& attrs,
                              const BandRowStyles& styles, int band)
{
    BandControls c;
    // The order of construction is also Qt's default tab order, so moving these lines changes how
    // the keyboard focus travels.
    c.slider = new Slider(parent);
    c.slider->setOrientation(Qt::Vertical);
    c.qEdit = new LineEditNum(parent);
    c.gainEdit = new LineEditNum(parent);
    c.freqEdit = new LineEditNum(parent);
    c.numberLabel = new Label(parent);
    c.numberLabel->setAlignment(Qt::AlignCenter);
    c.onOffSwitch = makeSwitch(parent, true);

    const QRect number = CONTROL_RECTS[BAND_LABEL];
    c.numberLabel->init(numberText(band), number.x(), number.y(), number.width(), number.height(),
                        StyleSheetRegistry::instance()["WidgetNQGFLabel"]);
    // Made after their models: each view takes its model once its record is in.
    const struct {
        LineEditNum* edit;
        BandControl place;
        // References into the caller's attributes and models, which outlive this local table.
        const ValueAttribute& attr;
        const std::shared_ptr<ValueModel>& model;
    } edits[] = {
        { c.freqEdit, BAND_FREQ, attrs.freq, models.freq },
        { c.qEdit, BAND_Q, attrs.q, models.q },
        { c.gainEdit, BAND_GAIN, attrs.gain, models.gain },
    };
    for (const auto& edit : edits) {
        const QRect at = CONTROL_RECTS[edit.place];
        edit.edit->init(at.x(), at.y(), at.width(), at.height(), styles.edit, edit.attr);
        edit.edit->setModel(edit.model);
    }
    const QRect slider = CONTROL_RECTS[BAND_SLIDER];
    c.slider->init(slider.x(), slider.y(), slider.width(), slider.height(), styles.slider, attrs.gain,
                   styles.sliderActive);
    // The same model as the gain edit's, so both controls work on one value.
    c.slider->setModel(models.gain);
    return c;
}

BandRowPictures::BandRowPictures(const BandRowStyles& styles, QWidget* editor)
    : QWidget(editor, Qt::Window)
    , m_styles(styles)
{
    // Its controls take the editor's style sheets, font and palette as the rows' do.
    makePictureWindow(this);
    resize(BAND_ROW_SIZE);
    // Mere start values: paint puts the row's own values in before it draws a control.
    const BandAttributes attrs = bandAttributes(0, BAND_FREQ_MIN_HZ, BAND_Q_MIN);
    m_models = newBandModels(attrs);
    m_controls = makeBandControls(this, m_models, attrs, styles, 1);
    // A second switch that stays off, so paint chooses between two widgets instead of toggling
    // one.
    m_switchOff = makeSwitch(this, false);
}

// Uses only the size of the rectangle; the position matters when drawing. State and size are
// compared first to spare needless change and resize events. A resized switch must be fitted again
// to stay round, measured against its table width of 10.
void BandRowPictures::prepare(QWidget* control, const QRect& at, bool enabled)
{
    if (control->isEnabled() != enabled)
        control->setEnabled(enabled);
    if (control->size() != at.size()) {
        control->resize(at.size());
        if (control == m_controls.onOffSwitch || control == m_switchOff)
            fitRound(control, CONTROL_RECTS[BAND_SWITCH].width());
    }
}

// Touches only controls whose rectangles meet the dirty region. A value must be in the model
// before the cache key is formed, because an edit's key contains its text. A lit, enabled switch
// at table size has the key 5|1|1|10x10: place, shown value, enabled, size. Whatever else comes to
// change a cached control's look must join the key, or an old picture would be drawn.
void BandRowPictures::paint(QPainter* painter, const QRegion& dirty, const BandRowLook& look)
{
    const auto due = [&](BandControl control) { return dirty.intersects(look.rects[control]); };
    const auto show = [](ValueModel* model, float value) {
        if (model->value() != value)
            model->setValue(value, ValueModel::SILENT);
    };
    // The slider, the Q and gain edits and the switch look alike in many rows: they go
    // through the cache. The number and the frequency differ from row to row.
    const auto cached = [&](QWidget* control, BandControl place, const QString& shown) {
        const QRect& at = look.rects[place];
        prepare(control, at, look.enabled[place]);
        m_cache.draw(painter, dirty, control, at,
                     QStringLiteral("%1|%2|%3|%4x%5")
                         .arg(int(place))
                         .arg(shown)
                         .arg(int(look.enabled[place]))
                         .arg(at.width())
                         .arg(at.height()));
    };
    if (due(BAND_SLIDER)) {
        show(m_controls.slider->model(), look.gain);
        // Nine significant digits tell any two different floats apart, so slider positions never
        // share a picture by rounding: 0.1f gives 0.100000001.
        cached(m_controls.slider, BAND_SLIDER, QString::number(double(look.gain), 'g', 9));
    }
    const std::pair<BandControl, float> edits[] = { { BAND_Q, look.q }, { BAND_GAIN, look.gain },
                                                    { BAND_FREQ, look.freq } };
    for (const auto& edit : edits) {
        if (!due(edit.first))
            continue;
        // The cast holds because the list above names just the three edits.
        auto* field = static_cast<LineEditNum*>(m_controls.control(edit.first));
        // If the slider was due as well, the shared gain model already holds this value and
        // nothing is set.
        show(field->model(), edit.second);
        if (edit.first == BAND_FREQ) {
            prepare(field, look.rects[BAND_FREQ], look.enabled[BAND_FREQ]);
            drawControl(painter, field, look.rects[BAND_FREQ].topLeft());
        } else {
            // Keyed by the text and not the value, so gains or Qs that read alike share one
            // picture.
            cached(field, edit.first, field->text());
        }
    }
    if (due(BAND_LABEL)) {
        const QString text = numberText(look.band);
        if (m_controls.numberLabel->text() != text)
            m_controls.numberLabel->setText(text);
        prepare(m_controls.numberLabel, look.rects[BAND_LABEL], look.enabled[BAND_LABEL]);
        drawControl(painter, m_controls.numberLabel, look.rects[BAND_LABEL].topLeft());
    }
    if (due(BAND_SWITCH))
        cached(look.switchOn ? m_controls.onOffSwitch : m_switchOff, BAND_SWITCH, QString::number(int(look.switchOn)));
}
