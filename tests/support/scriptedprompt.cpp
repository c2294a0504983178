/*
 * Records each box or file choice in asked, then answers it from a queue the test fills. The
 * object is the program's prompt from construction until its destructor installs null in its
 * place.
 */
#include "support/scriptedprompt.h"

#include <QDebug>

ScriptedPrompt::ScriptedPrompt()
{
    Prompt::install(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    Prompt::install(nullptr);
}

QStringList ScriptedPrompt::allTexts() const
{
    QStringList all;
    for (const Asked& box : asked)
        all += box.texts;
    return all;
}

bool ScriptedPrompt::toldOnce(const QString& text) const
{
    const QString shown = this->text();
    // The newline keeps out a longer first line: for "Saved", a text of "Saved", newline, "to
    // disk" counts, but "Saved as" does not.
    return count() == 1 && (shown == text || shown.startsWith(text + QLatin1Char('\n')));
}

QString ScriptedPrompt::nextAnswer()
{
    // An empty queue gives a null string, which ask() turns into CLOSED.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

int ScriptedPrompt::ask(QWidget* parent, const PromptBox& box)
{
    Asked entry { box.buttons.isEmpty() ? MESSAGE : CHOICE, box.title, {}, {}, {} };
    for (const PromptLabel& label : box.labels)
        entry.texts << label.text;
    for (const PromptButton& button : box.buttons)
        entry.buttons << button.text;
    // Recorded before whileOpen runs and answered after, so the callback finds this box in asked
    // and can still queue its answer.
    asked.append(entry);
    if (whileOpen)
        whileOpen(parent, box);
    const QString answer = nextAnswer();
    if (answer.isNull())
        return CLOSED;
    const int index = entry.buttons.indexOf(answer);
    if (index < 0)
        qWarning() << "ScriptedPrompt: no button" << answer << "in" << entry.buttons;
    return index < 0 ? CLOSED : index;
}

QString ScriptedPrompt::fileName(QWidget* parent, FileMode mode, const QString& caption, const QString& directory,
                                 const QString& filter)
{
    Q_UNUSED(parent)
    Q_UNUSED(directory)
    asked.append({ mode == Prompt::SAVE_FILE ? SAVE_FILE : OPEN_FILE, QString(), { caption }, {}, filter });
    return nextAnswer();
}
