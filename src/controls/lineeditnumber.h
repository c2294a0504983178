#ifndef LINEEDITNUMBER_H
#define LINEEDITNUMBER_H

#include <QLineEdit>

class QValidator;

// A number field checked by a validator, showing its suffix while it has no focus.
class LineEditNumber : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditNumber(QWidget* parent = nullptr);

    void initInt(int min, int max, int value, const QString& suffix);
    void initFloat(float min, float max, const QString& suffix);

    // The number without the suffix.
    QString storedText() const { return m_storedText; }

signals:
    void sig_Activate(bool flag);
    void sig_ValueChange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void replaceValidator(QValidator* validator);

    QString m_suffix;
    QString m_storedText;
    bool m_floatRange = false;
    QValidator* m_validator = nullptr;
};

#endif // LINEEDITNUMBER_H
