/*
 * Opens boxes through one replaceable object: current() gives the installed prompt or else the
 * built-in one, which makes a DialogReset from a PromptBox and runs it. A box is plain data until
 * then, so a prompt that shows nothing can answer it as well. The installed pointer owns nothing;
 * an installed prompt must live until another takes its place.
 */
#include "controls/prompt.h"

#include "app/stylesheetregistry.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/pushbutton.h"

#include <QDebug>
#include <QFileDialog>
#include <QPointer>

namespace {

class ProgramPrompt : public Prompt
{
public:
    int ask(QWidget* parent, const PromptBox& box) override
    {
        // exec() runs an event loop in which the parent may be destroyed and the dialog with it;
        // the QPointer then turns null.
        QPointer<DialogReset> dialog = build(parent, box);
        const int index = dialog->exec() - buttonResult(0);
        // Gone with a parent closed under it.
        if (dialog)
            dialog->deleteLater();
        // A closed box gives 0, which becomes -1 and so CLOSED; the second button gives 2, which
        // becomes index 1.
        return index >= 0 && index < box.buttons.size() ? index : CLOSED;
    }

    QString fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                     const QString& filter) override
    {
        if (mode == SAVE_FILE)
            return QFileDialog::getSaveFileName(parent, caption, directory, filter);
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    }
};

Prompt* installed = nullptr;

} // namespace

Prompt& Prompt::current()
{
    static ProgramPrompt program;
    return installed ? *installed : program;
}

void Prompt::install(Prompt* prompt)
{
    installed = prompt;
}

// The prompt in use is noted before this one replaces it. Nested silent prompts must end in
// reverse order, or a pointer to one already gone is put back.
SilentPrompt::SilentPrompt()
    : m_previous(installed)
{
    install(this);
}

SilentPrompt::~SilentPrompt()
{
    install(m_previous);
}

int SilentPrompt::ask(QWidget* parent, const PromptBox& box)
{
    Q_UNUSED(parent)
    qDebug() << "box not shown:" << box.title << (box.labels.isEmpty() ? QString() : box.labels.first().text);
    return CLOSED;
}

QString SilentPrompt::fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                               const QString& filter)
{
    Q_UNUSED(parent)
    Q_UNUSED(mode)
    Q_UNUSED(directory)
    Q_UNUSED(filter)
    qDebug() << "file box not shown:" << caption;
    // A cancelled file box also gives an empty string, so callers need no extra case.
    return QString();
}

DialogReset* Prompt::build(QWidget* parent, const PromptBox& box)
{
    auto* dialog = new DialogReset(parent);
    dialog->init(box.title, 0, 0, box.size.width(), box.size.height());
    for (const PromptLabel& text : box.labels) {
        // Labels and buttons are children of the dialog and are deleted with it.
        auto* label = new Label(dialog);
        label->initRect(text.text, text.rect, text.style);
        if (text.centred)
            label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(text.wrap);
    }
    for (int i = 0; i < box.buttons.size(); ++i) {
        const PromptButton& choice = box.buttons.at(i);
        auto* button = new PushButtonSystem(dialog);
        button->init(choice.text, choice.rect.x(), choice.rect.y(), choice.rect.width(), choice.rect.height(),
                     choice.style);
        // i is captured by value, as the loop is over by the time of a click. The dialog as
        // context ends the connection when it goes.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, i] { dialog->done(buttonResult(i)); });
    }
    return dialog;
}

PromptBox messageBox(const QString& title, const QString& text, const QRect& textRect, bool wrap)
{
    PromptLabel label { text, textRect, StyleSheetRegistry::instance()["WidgetDlgResetLabel"] };
    label.wrap = wrap;
    // With no buttons, the program's own prompt can only answer CLOSED.
    return { title, QSize(315, 130), { label }, {} };
}

PromptBox choiceBox(const QString& title, const QString& text, const QString (&buttons)[3], const QString& buttonStyle,
                    const QString& labelStyle)
{
    // A line of the 14px message font needs 18 pixels.
    PromptBox box { title, QSize(315, 194), { { text, QRect(0, 88, 315, 20), labelStyle } }, {} };
    // The buttons start at x = 28, 115 and 202; being 84 wide, they stand 3 pixels apart and end
    // at 286 of 315.
    for (int i = 0; i < 3; ++i)
        box.buttons.append({ buttons[i], QRect(28 + 87 * i, 130, 84, 26), buttonStyle });
    return box;
}

void showMessageBox(QWidget* parent, const QString& title, const QString& text, const QRect& textRect, bool wrap)
{
    const int answer = Prompt::current().ask(parent, messageBox(title, text, textRect, wrap));
    qDebug() << (answer == Prompt::CLOSED ? "取消" : "确定");
}
