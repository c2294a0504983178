/*
 * Puts one channel's EQ page together from a crossover panel, a band editor and a response plot,
 * and keeps them in step through signals alone. What the user does on the plot goes to the editor
 * and the panel, and their changes come back to the plot. Data changes and system commands from
 * both are passed on as the page's own signals. The children must be built in a fixed order
 * between beginPageBuild and endPageBuild, because the plot takes its handles from points the
 * other two create.
 */
#include "eq/widgettop_2.h"

#include "eq/panelteardown.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/pushbuttonswitchtext.h"
#include "device/requestdata.h"
#include "eq/curvedatamanager.h"
#include "eq/widgetbalanceshow.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"

// The ids follow from idBase. For channel 1 it is 40 + 7 = 47, so the crossover panel writes its
// high-pass on 52 and its low-pass on 53, and the editor's first band is 55.
WidgetTop_2::WidgetTop_2(int idBase, int page, int bandCount, QWidget* parent)
    : Widget(parent)
    , m_page(page)
{
    CurveDataManager* manager = CurveDataManager::instance();
    manager->beginPageBuild(page);

    // The plot makes a handle for each point the model holds when it is built, so the
    // panel and the editor add theirs first.
    m_pass = new WidgetPass_2(idBase + 5, page, this);
    m_pass->move(1025, 0);
    m_curveConfig = new WidgetCurveConfig(idBase + 8, page, bandCount, this);
    m_curveConfig->move(10, 227);
    UIGlobalConfig::instance()->appendToFocusPage(page, m_pass->focusWidgets());
    m_curve = new WidgetCurve(page, this);
    m_curve->move(13, 10);

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_balanceSwitch = new PushButtonSwitchText(this);
    // The values 1 and 0 are relied on elsewhere: setBalanceMode sets them and on_balanceClicked
    // tests for non-zero. The page starts in the parametric view, which is why the toggle begins
    // off and m_balanceShow begins hidden.
    SwitchAttribute attr;
    attr.onValue = 1;
    attr.offValue = 0;
    attr.initiallyOn = false;
    // The toggle translates its own texts each time it shows one, so it keeps the
    // source texts.
    m_balanceSwitch->init(QStringLiteral("参数\n均衡"), QStringLiteral("图示\n均衡"), 11, 187, 37, 36,
                          styles["WidgetTopCurve_ON"], styles["WidgetTopCurve_OFF"], attr);

    connect(m_balanceSwitch, &QPushButton::clicked, this, &WidgetTop_2::on_balanceClicked);
    connect(m_curveConfig, &WidgetCurveConfig::sigClearZT, this, &WidgetTop_2::sigClearZT);
    // Signal to signal: the page adds nothing and keeps nothing, so a listener needs to connect to
    // the page only.
    connect(m_curveConfig, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_pass, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_curveConfig, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_pass, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_pass, &WidgetPass_2::evt_drawOnPainting, m_curve, &WidgetCurve::on_drawOnPainting);
    connect(m_curveConfig, &WidgetCurveConfig::evt_drawOnPainting, m_curve, &WidgetCurve::on_drawOnPainting);
    connect(m_curve, &WidgetCurve::evt_CurveChanged, m_curveConfig, &WidgetCurveConfig::on_CurveChanged);
    connect(m_curve, &WidgetCurve::evt_EQButtonClick, m_curveConfig, &WidgetCurveConfig::on_EQButtonClick);
    connect(m_curve, &WidgetCurve::evt_CurvePFChanged, m_pass, &WidgetPass_2::on_CurvePFChanged);
    // The same click signal also goes to the editor, with the same number. The wiring does no
    // sorting between band points and crossover points.
    connect(m_curve, &WidgetCurve::evt_EQButtonClick, m_pass, &WidgetPass_2::on_EQButtonClick);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigChanged, m_curve, &WidgetCurve::evt_ConfigChanged);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigRefreshed, m_curve, &WidgetCurve::evt_ConfigRefreshed);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigLightChanged, m_curve, &WidgetCurve::evt_ConfigLightChanged);
    connect(m_curveConfig, &WidgetCurveConfig::evt_PEQPASSChanged, m_curve, &WidgetCurve::evt_PEQPASSChanged);
    connect(m_pass, &WidgetPass_2::evt_ConfigPFChanged, m_curve, &WidgetCurve::evt_ConfigPFChanged);
    connect(m_pass, &WidgetPass_2::evt_ConfigLightChanged, m_curve, &WidgetCurve::evt_ConfigLightChanged);
    connect(this, &WidgetTop_2::evt_freqTypeChanged, m_pass, &WidgetPass_2::on_freqTypeChanged);

    resize(1200, 404);
    StyleSheetRegistry::apply(this, styles["WidgetNQGFMain"]);

    m_balanceShow = new WidgetBalanceShow(this);
    m_balanceShow->move(48, 192);
    m_balanceShow->hide();
    m_balanceLine = new Label(this);
    // Takes the same left and top position as m_balanceShow, so just one of the two may be
    // visible; setBalanceMode swaps them.
    m_balanceLine->init(QString(), 48, 192, 961, 26, styles["WidgetTopBalanceLine"]);
    m_balanceLine->show();

    // A page that joined a group before it was built shows the group's points.
    if (manager->endPageBuild(page)) {
        m_curveConfig->refreshAll();
        m_pass->refreshFromModel();
    }
}

WidgetTop_2::~WidgetTop_2()
{
    // Has to run here, while the child controls still exist; the QWidget base destructor deletes
    // them afterwards.
    releaseFocusSilently(this);
}

void WidgetTop_2::showEvent(QShowEvent* event)
{
    // The base class handles the event first, then both children read the model again, so changes
    // made to it while the page was hidden appear now.
    Widget::showEvent(event);
    m_curveConfig->refreshAll();
    m_pass->refreshFromModel();
}

void WidgetTop_2::setBalanceMode(bool on)
{
    // Brings the toggle into line as well, since the view can be set from outside without a click
    // on this page.
    m_balanceSwitch->setValue(on ? 1 : 0);
    m_curve->onPainting()->setBalanceMode(on);
    m_curveConfig->setBalanceMode(on);
    m_balanceShow->setVisible(on);
    m_balanceLine->setVisible(!on);
}

void WidgetTop_2::setInputAndOutput(bool flag)
{
    m_curveConfig->setInputAndOutput(flag);
}

void WidgetTop_2::clearZT()
{
    m_curveConfig->clearZT();
}

void WidgetTop_2::on_balanceClicked()
{
    // Only reports the wish. The plot, the editor and the balance widgets change when
    // setBalanceMode is called in answer.
    emit evt_balanceClicked(m_balanceSwitch->value() != 0);
}
