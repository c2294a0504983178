#ifndef PROMPT_H
#define PROMPT_H

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class DialogReset;
class QWidget;

// A text of a box, placed as its opener places it.
struct PromptLabel {
    QString text;
    QRect rect;
    QString style;
    bool centred = true;
    bool wrap = false;
};

struct PromptButton {
    QString text;
    QRect rect;
    QString style;
};

// A message or confirmation box of the program: a DialogReset with its title, texts
// and buttons. A box without buttons is a message, which its close button ends.
struct PromptBox {
    QString title;
    QSize size;
    QList<PromptLabel> labels;
    QList<PromptButton> buttons;
};

// Every message, confirmation and file box of the program opens through the prompt in
// use. The program's own shows the real boxes, modally, over their parent; a test
// installs one that answers them.
class Prompt
{
public:
    enum FileMode { OPEN_FILE, SAVE_FILE };
    // The answer of a box closed without a button.
    static constexpr int CLOSED = -1;

    virtual ~Prompt() = default;

    // Shows the box until it closes: the index of the button chosen, or CLOSED. The
    // parent may be gone when it returns.
    virtual int ask(QWidget* parent, const PromptBox& box) = 0;
    // The path chosen, or an empty one.
    virtual QString fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                             const QString& filter) = 0;

    static Prompt& current();
    // Puts a prompt in place of the program's own (nullptr: the program's again); the
    // caller keeps it.
    static void install(Prompt* prompt);

    // The real box, built and not yet shown: the click on button i ends its exec()
    // with buttonResult(i).
    static DialogReset* build(QWidget* parent, const PromptBox& box);
    static int buttonResult(int index) { return index + 1; }
};

// While it lives, no box opens: each is answered CLOSED and no file is chosen; the
// prompt in use before comes back after it. For the shutdown, when the device layer
// still hands results to a window the user has closed.
class SilentPrompt : public Prompt
{
public:
    SilentPrompt();
    ~SilentPrompt() override;
    SilentPrompt(const SilentPrompt&) = delete;
    SilentPrompt& operator=(const SilentPrompt&) = delete;

    int ask(QWidget* parent, const PromptBox& box) override;
    QString fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                     const QString& filter) override;

private:
    Prompt* m_previous = nullptr;
};

// The program's message box: 315 x 130, one text at textRect in the message style.
PromptBox messageBox(const QString& title, const QString& text, const QRect& textRect, bool wrap = false);
// The program's box of three choices: 315 x 194, the text centred over three buttons.
PromptBox choiceBox(const QString& title, const QString& text, const QString (&buttons)[3],
                    const QString& buttonStyle, const QString& labelStyle);
// Shows a message box through the prompt in use and logs how it closed.
void showMessageBox(QWidget* parent, const QString& title, const QString& text, const QRect& textRect,
                    bool wrap = false);

#endif // PROMPT_H
