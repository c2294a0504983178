#ifndef GLOBALXMLCONFIGURATION_H
#define GLOBALXMLCONFIGURATION_H

#include <QByteArray>
#include <QMap>
#include <QRect>
#include <QString>

// One Device element of the configuration.
struct DevAttributes
{
    int VID = 0;
    int PID = 0;
    int HeartBeat = 0;
    int Channels = 0;
    QString FirmwareVersion;
    QString Name;
};

// One GUIConfigure element.
struct UIConfigureAttributes
{
    QString APP_Name;
    QString Software_Version;
    float Q31 = 0.0f;
};

// One Resources element.
struct ResourceAttributes
{
    QString Name;
    QString Type;
    QString QSSPath;
};

// One widget element of the GUI tree: its rectangle and its style items
// (fontSize, color, fontWeight), which fill the "QLabelUniversal" template.
struct UIWidgetAttributes
{
    QString name;
    QString className;
    QRect rect;   // (0, 0, -1, -1) when absent
    QMap<QString, QString> qss;
};

// Reads the program's XML configuration into process-wide maps and answers lookups
// with copies. Lookups never fail: a name it does not hold yields an empty record.
// Loaded once in the GUI thread before other threads start; read-only afterwards,
// so lookups from any thread are safe.
class GlobalXMLConfiguration
{
public:
    GlobalXMLConfiguration();

    // Maps are not emptied first: a second load adds records and replaces those of
    // the same name.
    bool XMLInit1(const QString& fileName);
    // The documents in memory are taken by non-const reference, which keeps
    // XMLInit1("file name") from being ambiguous.
    bool XMLInit1(QByteArray& data);
    bool XMLInit(QByteArray& data);
    bool XMLInitLang(QByteArray& data);

    DevAttributes GetDevAttributes(const QString& name) const;
    UIConfigureAttributes GetUIConfigureAttributes(const QString& name) const;
    UIWidgetAttributes GetUIWidgetAttributes(const QString& name) const;
    ResourceAttributes GetResource(const QString& name) const;
    QString GetUIAttributes(const QString& key) const;
    QMap<QString, QByteArray> GetXMLDataMap() const;
    QMap<QString, QString> GetLanguage() const;
    QMap<QString, DevAttributes> Test1() const;
    QMap<QString, UIWidgetAttributes> Test2() const;
};

// The program's configuration, filled by main from ":/res/xml/Fenlow.xml".
extern GlobalXMLConfiguration xmlConfig;

#endif // GLOBALXMLCONFIGURATION_H
