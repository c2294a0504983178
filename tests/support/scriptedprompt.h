#ifndef SCRIPTEDPROMPT_H
#define SCRIPTEDPROMPT_H

#include "controls/prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the program's message, confirmation and file boxes in place of the user and
// notes each one; in use while it lives. No box shows, so "no box came" is read here.
class ScriptedPrompt : public Prompt
{
public:
    enum Kind { MESSAGE, CHOICE, OPEN_FILE, SAVE_FILE };
    struct Asked {
        Kind kind;
        QString title;
        QStringList texts;  // of a box its texts in order, of a file box its caption
        QStringList buttons;
        QString filter;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    // The next answers, in order: a button's text for a box, a path for a file box. A box
    // with no answer left is closed, a file choice cancelled.
    void answer(const QString& textOrPath) { m_answers.append(textOrPath); }
    // Runs when a box opens, before it is answered (the nested loop a real box would
    // run is this call).
    std::function<void(QWidget* parent, const PromptBox& box)> whileOpen;

    QList<Asked> asked;
    int count() const { return asked.size(); }
    void clear() { asked.clear(); }
    // The first text of box i.
    QString text(int i = 0) const { return asked.value(i).texts.value(0); }
    // Every text of every box, in order.
    QStringList allTexts() const;
    // Exactly one box came, and its first text is the one given or begins with it as
    // its first line.
    bool toldOnce(const QString& text) const;

    int ask(QWidget* parent, const PromptBox& box) override;
    QString fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                     const QString& filter) override;

private:
    QString nextAnswer();

    QStringList m_answers;
};

#endif // SCRIPTEDPROMPT_H
