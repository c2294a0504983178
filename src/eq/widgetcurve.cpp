/*
 * Frames the drawing area and stands between it and the page: the page's configuration signals
 * pass down to the painting's slots, and the painting's clicks and curve changes pass up as this
 * widget's own signals. Behind the plot it can show a picture decoded from a byte array, fitted
 * again at each resize.
 */
#include "eq/widgetcurve.h"

#include "eq/panelteardown.h"

#include "controls/palette.h"
#include "eq/widgetonpainting.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QtEndian>

#include <cstring>

// The four zeros after the marker are the length; the bytes not listed are zero too.
uint8_t curveBackgroundSlot[CURVE_BACKGROUND_HEADER_SIZE + CURVE_BACKGROUND_SLOT_SIZE] = {
    'B', 'G', 'S', 'L', 'O', 'T', 0, 0, 0, 0,
};

WidgetCurve::WidgetCurve(int page, QWidget* parent)
    : Widget(parent)
    , m_page(page)
{
    resize(970, 173);
    m_painting = new WidgetOnPainting(page, this);
    m_painting->move(0, 0);

    connect(m_painting, &WidgetOnPainting::evt_CurveChanged, this, &WidgetCurve::evt_CurveChanged);
    connect(m_painting, &WidgetOnPainting::evt_EQButtonClick, this, &WidgetCurve::evt_EQButtonClick);
    connect(m_painting, &WidgetOnPainting::evt_CurvePFChanged, this, &WidgetCurve::evt_CurvePFChanged);
    connect(this, &WidgetCurve::evt_ConfigChanged, m_painting, &WidgetOnPainting::on_ConfigChanged);
    connect(this, &WidgetCurve::evt_ConfigRefreshed, m_painting, &WidgetOnPainting::on_ConfigRefreshed);
    connect(this, &WidgetCurve::evt_ConfigPFChanged, m_painting, &WidgetOnPainting::on_ConfigPFChanged);
    connect(this, &WidgetCurve::evt_PEQPASSChanged, m_painting, &WidgetOnPainting::on_PEQPASSChanged);
    connect(this, &WidgetCurve::evt_ConfigLightChanged, m_painting, &WidgetOnPainting::on_ConfigLightChanged);

    m_painting->setCurveColours(PaletteBlueA50, PaletteBlueA153);
    m_painting->setGridColours(PaletteWhite, PaletteGrey);
}

WidgetCurve::~WidgetCurve()
{
    // Runs here while the painting still exists, as QWidget deletes its children only in its own
    // destructor.
    releaseFocusSilently(this);
}

void WidgetCurve::on_drawOnPainting()
{
    m_painting->update();
}

void WidgetCurve::setInputAndOutput(bool flag)
{
    m_painting->setInputAndOutput(flag);
}

void WidgetCurve::applyBackground()
{
    if (std::memcmp(curveBackgroundSlot, "BGSLOT", 6) != 0)
        return;
    // A length beyond the reserved room is a bad patch: no picture.
    const uint32_t length = qFromLittleEndian<uint32_t>(curveBackgroundSlot + 6);
    // Checked while still unsigned, before the cast to int and before any picture byte is read.
    // Length bytes 0, 1, 0, 0 mean 256.
    if (length == 0 || length > uint32_t(CURVE_BACKGROUND_SLOT_SIZE))
        return;
    const QImage image = QImage::fromData(curveBackgroundSlot + CURVE_BACKGROUND_HEADER_SIZE, int(length));
    if (image.isNull())
        return;
    // A brush repeats its texture, so the picture is stretched to exactly the frame's size and one
    // copy fills it.
    const QPixmap picture =
        QPixmap::fromImage(image).scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::All, backgroundRole(), QBrush(picture));
    setPalette(palette);
    repaint();
}

void WidgetCurve::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    // Decodes the slot again rather than rescaling the last picture, so repeated resizing does not
    // add up losses.
    applyBackground();
}
