#ifndef COMBOBOX_H
#define COMBOBOX_H

#include <QComboBox>
#include <QRect>
#include <QStringList>

// Drop-down list with a style-able popup. The user's choice (mouse, wheel, Up and
// Down keys) and the base setCurrentIndex come out as evt_indexChanged; an index set
// with setCurrentIndexNoEmit does not. Left and Right move the keyboard focus along
// the page's focus chain. An owner may give the box another style sheet at any time:
// the list opens in it.
class Combobox : public QComboBox
{
    Q_OBJECT

public:
    explicit Combobox(QWidget* parent = nullptr);

    // Appends the items after the existing ones; the text and style are not used, so
    // the box keeps the universal combo-box style unless its owner sets another.
    void init(const QString& text, int x, int y, int w, int h, const QString& style, const QStringList& items);
    void initRect(const QRect& rect, const QString& unused, const QStringList& items);

    void setCurrentIndexNoEmit(int index);
    int index() const { return currentIndex(); }

signals:
    void evt_indexChanged(int index);

public slots:
    void on_indexChanged(int index);

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void renewView();
    bool hasList() const;
    void makeList();

    bool m_suppressEmit = false;
    bool m_viewStale = false;  // the style changed since the list view was set
    bool m_listMade = false;  // the list is set up (view() alone makes a bare one)
    bool m_styleChangedBeforeList = false;
    bool m_fontChangedBeforeList = false;
};

#endif // COMBOBOX_H
