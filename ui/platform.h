#pragma once
// What the window asks of the desktop: a modal message box with a style
// number and result codes, the beep, the clipboard and the end of the program.
// Form1 talks only to this interface, so tests can script the answers.

#include <QString>

class QWidget;

namespace kalovin::ui {

// Message box styles and the codes of the buttons.
enum MsgStyle : int {
    OkCancelQuestion = 33, // OK (default) and Cancel, question icon
    YesNoQuestion = 36, // Yes (default) and No, question icon
};
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

class Platform {
public:
    virtual ~Platform() = default;
    // Prompt, style (one of MsgStyle), title: returns the code of the button pressed.
    virtual int msgbox(const QString &prompt, int style, const QString &title) = 0;
    virtual void beep() = 0;
    // Plain text, replacing what the clipboard held.
    virtual void setClipboardText(const QString &text) = 0;
    // Ends the run at once: the window goes away, no further handler runs.
    virtual void endProgram() = 0;
};

// The real desktop through Qt. `owner` is the window the boxes are modal to.
class QtPlatform final : public Platform {
public:
    explicit QtPlatform(QWidget *owner = nullptr)
        : owner_(owner)
    {
    }
    void setOwner(QWidget *owner) { owner_ = owner; }

    int msgbox(const QString &prompt, int style, const QString &title) override;
    void beep() override;
    void setClipboardText(const QString &text) override;
    void endProgram() override;

private:
    QWidget *owner_;
};

} // namespace kalovin::ui
