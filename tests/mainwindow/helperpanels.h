#ifndef HELPERPANELS_H
#define HELPERPANELS_H

// The panels that the main window's helpers are given, each built on its own without a
// window: the title bar, the strips, the delays, the volume strip, the busy boxes, the
// routing matrix and the channel pages, which are built when first asked for, as the
// window builds them. Each helper is made over them as the window makes it.

#include "mainwindowtest.h"

#include "app/uiglobalconfig.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "eq/curvedatamanager.h"
#include "eq/widgettop_2.h"
#include "mainwindow/busyboxes.h"
#include "mainwindow/channelscreens.h"
#include "mainwindow/presetimage.h"
#include "mainwindow/screendispatch.h"
#include "mainwindow/widgetmainvalume_2.h"
#include "mainwindow/widgettitle_2.h"
#include "routing/widgetrouteinput.h"

#include <QMap>
#include <QSignalSpy>

#include <memory>

namespace mwtest {

struct ResourcesLoaded {
    ResourcesLoaded()
    {
        loadResources();
        for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
            CurveDataManager::instance()->createCurveData(n);
        inputAndOutputMode = false;
    }
};

class HelperPanels : private ResourcesLoaded
{
public:
    HelperPanels()
        : boxes(&title)
        , channels(channelHolders())
        , image(imageHolders(), &channels)
        , dispatch(dispatchHolders(), &channels, &image)
        , imageMessages(&image, &PresetImage::evt_message)
        , dispatchMessages(&dispatch, &ScreenDispatch::evt_message)
    {
        QObject::connect(&image, &PresetImage::evt_systemFunc, &sent, &Recorder::takeSystem);
        QObject::connect(&title, &WidgetTitle_2::evt_settingsReplaced, &image, &PresetImage::settingsReplaced);
        image.seedStartValues();
    }

    ~HelperPanels()
    {
        qDeleteAll(pages);
        // The focus chains outlive the pages.
        UIGlobalConfig* ui = UIGlobalConfig::instance();
        for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n)
            ui->setFocusPage(n, {});
        ui->activateFocusPage(1);
        UIGlobalConfig::instance()->setLinkUp(false);
        inputAndOutputMode = false;
    }

    WidgetTop_2* page(int channel)
    {
        if (channel < 1 || channel > OUTPUT_CHANNEL_COUNT)
            return nullptr;
        if (!pages.contains(channel))
            pages.insert(channel, new WidgetTop_2(CHANNEL_ATTRIBUTE_FIRST + 40 * (channel - 1), channel, EQ_BAND_COUNT));
        return pages.value(channel);
    }

    ChannelHolders channelHolders()
    {
        ChannelHolders holders;
        holders.row = &row;
        holders.car = &car;
        holders.page = [this](int channel) { return page(channel); };
        holders.builtPage = [this](int channel) { return pages.value(channel, nullptr); };
        holders.routing = [this] { return &routing; };
        return holders;
    }
    ImageHolders imageHolders()
    {
        ImageHolders holders;
        holders.title = &title;
        holders.row = &row;
        holders.car = &car;
        holders.volume = &volume;
        holders.boxes = &boxes;
        return holders;
    }
    DispatchHolders dispatchHolders()
    {
        return { imageHolders(), [this] { return &routing; } };
    }

    // The title bar shows the link, as it does a second after the device reported it.
    void showLink(bool up)
    {
        title.setConnectStatus(up);
        title.connectButton()->on_timeout();
    }

    WidgetTitle_2 title;
    WidgetChannel_2 row;
    WidgetCar car;
    WidgetMainValume_2 volume;
    BusyBoxes boxes;
    WidgetRouteInput routing;
    QMap<int, WidgetTop_2*> pages;
    ChannelScreens channels;
    PresetImage image;
    ScreenDispatch dispatch;
    // The commands of the title bar and the image, as the window passes them on.
    Recorder sent { &title };
    QSignalSpy imageMessages;
    QSignalSpy dispatchMessages;
};

} // namespace mwtest

#endif // HELPERPANELS_H
