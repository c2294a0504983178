#ifndef GLOBALCONFIG_H
#define GLOBALCONFIG_H

#include <QObject>
#include <QString>

// Process-wide holder of two texts. GUI thread only.
class GlobalConfig : public QObject
{
    Q_OBJECT

public:
    // Created on the first call and never deleted.
    static GlobalConfig* instance();

    void setFirstText(const QString& text) { m_firstText = text; }
    QString firstText() const { return m_firstText; }
    void setSecondText(const QString& text) { m_secondText = text; }
    QString secondText() const { return m_secondText; }

private:
    GlobalConfig() = default;

    QString m_firstText;
    QString m_secondText;
};

#endif // GLOBALCONFIG_H
