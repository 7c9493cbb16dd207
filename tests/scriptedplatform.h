#pragma once
// A platform for tests: answers message boxes from a queue and records
// everything the window asked for.

#include "platform.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kalovin::ui {

class ScriptedPlatform final : public Platform {
public:
    struct Box {
        QString prompt;
        int style;
        QString title;
    };

    // Answers for the next boxes, in order. With none queued a box is answered
    // with its second button (Cancel or No), the safe answer.
    QList<int> answers;

    QList<Box> boxes;
    int beeps = 0;
    QStringList clipboard; // every text put on the clipboard, in order
    int endRequests = 0;

    int msgbox(const QString &prompt, int style, const QString &title) override
    {
        boxes.append({ prompt, style, title });
        if (!answers.isEmpty())
            return answers.takeFirst();
        return style == YesNoQuestion ? IdNo : IdCancel;
    }
    void beep() override { ++beeps; }
    void setClipboardText(const QString &text) override { clipboard.append(text); }
    void endProgram() override { ++endRequests; }

    void clear()
    {
        answers.clear();
        boxes.clear();
        beeps = 0;
        clipboard.clear();
        endRequests = 0;
    }
};

} // namespace kalovin::ui
