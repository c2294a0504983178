/*
 * Builds the gain's settings record, ties channel numbers to buttons and fetches style-sheet texts
 * by key.
 */
#include "channels/channelcontrols.h"

#include "app/stylesheetregistry.h"
#include "controls/pushbuttonchannel.h"
#include "device/requestdata.h"

#include <QCoreApplication>

ValueAttribute channelGainAttribute(int attributeId, float gain)
{
    ValueAttribute attr;
    attr.unit = QCoreApplication::translate("WidgetChannelItem_2", "");
    attr.max = 0.0f;
    attr.min = -60.0f;
    attr.value = gain;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.attributeId = uint16_t(attributeId);
    attr.valueType = VALUE_TYPE_FLOAT;
    return attr;
}

// The number itself is the pointer's value, with no object behind it: channel 5 becomes address 5,
// and channelOfButton() casts it back. It must not be dereferenced.
void* channelButtonData(int channel)
{
    return reinterpret_cast<void*>(intptr_t(channel));
}

int channelOfButton(const PushButtonChannel* button)
{
    return int(reinterpret_cast<intptr_t>(button->data()));
}

QString channelSheet(const char* key)
{
    return StyleSheetRegistry::instance()[QString::fromLatin1(key)];
}
