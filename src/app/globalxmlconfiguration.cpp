/*
 * Turns XML documents into lookup tables in one set of maps that all objects of the class share.
 * Both XMLInit1 forms parse a document and hand it to walk, which sorts the root's children by
 * tag: device, interface and resource records are keyed by device name, widgets by their own name.
 * XMLInit and XMLInitLang each fill a separate map from two-level documents. The getters only
 * read, so loading has to come before the lookups that rely on it.
 */
#include "app/globalxmlconfiguration.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

namespace {

// The process-wide maps, in one function-local static, so they exist before
// xmlConfig or any static object of another file uses them, whatever the order of
// initialisation across files.
struct ConfigurationMaps
{
    QMap<QString, DevAttributes> devAttributeMap;
    QMap<QString, UIConfigureAttributes> uiConfigureAttributeMap;
    QMap<QString, ResourceAttributes> resourceMap;
    QMap<QString, UIWidgetAttributes> uiWidgetAttributeMap;
    QMap<QString, QByteArray> xmlDataMap;
    QMap<QString, QString> languageMap;
};

ConfigurationMaps& maps()
{
    static ConfigurationMaps instance;
    return instance;
}

// Text that is no whole decimal number gives 0, as does the empty text of an absent element: "12"
// gives 12, "0x12" gives 0.
int decimal(const QString& text)
{
    return text.toInt(nullptr, 10);
}

DevAttributes readDevice(const QDomElement& device)
{
    DevAttributes attributes;
    attributes.Name = device.attribute("Name");
    const QDomElement usb = device.firstChildElement("USB");
    attributes.VID = decimal(usb.attribute("VID"));
    attributes.PID = decimal(usb.attribute("PID"));
    attributes.FirmwareVersion = device.firstChildElement("FirmwareVersion").text();
    attributes.HeartBeat = decimal(device.firstChildElement("HeartBeat").text());
    attributes.Channels = decimal(device.firstChildElement("Channels").text());
    return attributes;
}

// Matches children by their name attribute, not by tag. A comment node turns into a null element
// without a name and is passed over; of two children with the same name the later wins.
UIConfigureAttributes readUIConfigure(const QDomElement& element)
{
    UIConfigureAttributes attributes;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement property = node.toElement();
        const QString name = property.attribute("name");
        if (name == "APP_Name")
            attributes.APP_Name = property.text();
        else if (name == "Software_Version")
            attributes.Software_Version = property.text();
        else if (name == "Q31")
            attributes.Q31 = property.text().toFloat();
    }
    return attributes;
}

ResourceAttributes readResources(const QDomElement& element)
{
    ResourceAttributes attributes;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement property = node.toElement();
        const QString name = property.attribute("name");
        if (name == "Name")
            attributes.Name = property.text();
        else if (name == "Type")
            attributes.Type = property.text();
        else if (name == "QSSPath")
            attributes.QSSPath = property.text();
    }
    return attributes;
}

// The first child of a property is the rectangle and the second, when present, the
// style items; neither tag is tested.
void readProperty(const QDomElement& property, UIWidgetAttributes& widget)
{
    const QDomNode rectNode = property.firstChild();
    // QRect takes inclusive corners: x 10 and width 100 give a right edge of 109. x and y must
    // stand before width and height, whose edges use the values read so far. With no items at all
    // the corners (0, 0) and (-1, -1) make a null rectangle.
    int x = 0;
    int y = 0;
    int right = -1;
    int bottom = -1;
    for (QDomElement item = rectNode.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        const QString tag = item.tagName();
        if (tag == "x")
            x = decimal(item.text());
        else if (tag == "y")
            y = decimal(item.text());
        else if (tag == "width")
            right = x + decimal(item.text()) - 1;
        else if (tag == "height")
            bottom = y + decimal(item.text()) - 1;
    }
    // Each property sets the rectangle anew while style items add up, so the last property of a
    // widget decides its rectangle.
    widget.rect = QRect(QPoint(x, y), QPoint(right, bottom));

    const QDomNode styleNode = rectNode.nextSibling();
    for (QDomElement item = styleNode.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        widget.qss.insert(item.tagName(), item.text());
}

// Descendants are stored before the widget itself, so of two widgets of one name
// the one whose element ends later wins.
void readWidget(const QDomElement& element)
{
    UIWidgetAttributes widget;
    widget.name = element.attribute("name");
    widget.className = element.attribute("class");
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == "property")
            readProperty(child, widget);
        else
            readWidget(child);
    }
    maps().uiWidgetAttributeMap.insert(widget.name, widget);
}

void readGui(const QDomElement& gui)
{
    // Only the first child is entered, and at this level only widget elements count; deeper down,
    // readWidget takes any tag but property for a widget.
    const QDomNode top = gui.firstChild();
    for (QDomElement child = top.firstChildElement("widget"); !child.isNull();
         child = child.nextSiblingElement("widget"))
        readWidget(child);
}

void walk(const QDomDocument& document)
{
    // GUIConfigure and Resources are filed under the latest Device before them. With Device A,
    // GUIConfigure, Device B, Resources, the interface settings go under A and the resources under
    // B. Before any Device the key is empty.
    QString deviceKey;
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        if (tag == "Device") {
            const DevAttributes device = readDevice(element);
            maps().devAttributeMap.insert(device.Name, device);
            deviceKey = device.Name;
        } else if (tag == "GUI") {
            readGui(element);
        } else if (tag == "GUIConfigure") {
            maps().uiConfigureAttributeMap.insert(deviceKey, readUIConfigure(element));
        } else if (tag == "Resources") {
            maps().resourceMap.insert(deviceKey, readResources(element));
        }
    }
}

} // namespace

GlobalXMLConfiguration xmlConfig;

GlobalXMLConfiguration::GlobalXMLConfiguration()
{
    // The maps are shared, so making another object of this class empties these two for xmlConfig
    // as well.
    maps().xmlDataMap.clear();
    maps().devAttributeMap.clear();
}

bool GlobalXMLConfiguration::XMLInit1(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    // The whole document is parsed before walk touches a map, so one that fails to parse leaves
    // the earlier records as they were.
    const bool parsed = document.setContent(&file);
    file.close();
    if (!parsed)
        return false;
    walk(document);
    return true;
}

bool GlobalXMLConfiguration::XMLInit1(QByteArray& data)
{
    QDomDocument document;
    if (!document.setContent(data))
        return false;
    walk(document);
    return true;
}

bool GlobalXMLConfiguration::XMLInit(QByteArray& data)
{
    // Emptied before parsing, so a document that fails leaves the map empty. Below, item texts
    // become keys with empty values, and repeated texts give one key.
    maps().xmlDataMap.clear();
    QDomDocument document;
    if (!document.setContent(data))
        return false;
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        for (QDomElement item = node.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
            maps().xmlDataMap.insert(item.text(), QByteArray());
    }
    return true;
}

bool GlobalXMLConfiguration::XMLInitLang(QByteArray& data)
{
    QDomDocument document;
    if (!document.setContent(data))
        return false;
    // Emptied only after a successful parse: a broken document keeps the language texts loaded
    // before.
    maps().languageMap.clear();
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        for (QDomElement item = node.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
            maps().languageMap.insert(item.attribute("name"), item.text());
    }
    return true;
}

DevAttributes GlobalXMLConfiguration::GetDevAttributes(const QString& name) const
{
    // The getters use value() because operator[] on a non-const map would insert a missing name,
    // turning a lookup into a write to the shared maps.
    return maps().devAttributeMap.value(name);
}

UIConfigureAttributes GlobalXMLConfiguration::GetUIConfigureAttributes(const QString& name) const
{
    return maps().uiConfigureAttributeMap.value(name);
}

UIWidgetAttributes GlobalXMLConfiguration::GetUIWidgetAttributes(const QString& name) const
{
    return maps().uiWidgetAttributeMap.value(name);
}

ResourceAttributes GlobalXMLConfiguration::GetResource(const QString& name) const
{
    return maps().resourceMap.value(name);
}

QString GlobalXMLConfiguration::GetUIAttributes(const QString& key) const
{
    const QByteArray value = maps().xmlDataMap.value(key);
    // The text ends at the first NUL byte: the bytes a, b, NUL, c give "ab".
    const int nul = value.indexOf('\0');
    return QString::fromUtf8(nul >= 0 ? value.left(nul) : value);
}

QMap<QString, QByteArray> GlobalXMLConfiguration::GetXMLDataMap() const
{
    return maps().xmlDataMap;
}

QMap<QString, QString> GlobalXMLConfiguration::GetLanguage() const
{
    return maps().languageMap;
}

QMap<QString, DevAttributes> GlobalXMLConfiguration::Test1() const
{
    return maps().devAttributeMap;
}

QMap<QString, UIWidgetAttributes> GlobalXMLConfiguration::Test2() const
{
    // Widgets of all nesting levels lie side by side in this map; their parents are not recorded.
    return maps().uiWidgetAttributeMap;
}
