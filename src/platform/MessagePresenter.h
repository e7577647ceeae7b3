#pragma once
// Where the program's messages end up. Mensaje hands every message to the
// current presenter: the real one shows a message box, tests install one that
// records the messages and answers from a script.

#include <QString>

// Message-box styles and answers, with the values of the Windows message box
// so that the program keeps speaking of them as numbers where it must.
namespace Msg {
constexpr int Plain = 0;         // no icon, OK
constexpr int Error = 16;        // error icon, OK
constexpr int Warning = 48;      // warning icon, OK
constexpr int Info = 64;         // information icon, OK
constexpr int Question = 292;    // question icon, Yes and No, No as default
constexpr int TaskModal = 4096;  // added by the presenter to every message

// Parts of a style.
constexpr int ButtonsMask = 0x0F;  // 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel
constexpr int IconMask = 0xF0;     // 0x10 error, 0x20 question, 0x30 warning, 0x40 information
constexpr int DefaultMask = 0xF00; // 0x000 first button, 0x100 second, 0x200 third

// Answers.
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;

// The answer given when the user only presses Enter: the default button.
int defaultAnswer(int style);
}

class MessagePresenter {
public:
    virtual ~MessagePresenter();
    // Shows the message and returns the answer (Msg::Ok, Msg::Yes, ...).
    virtual int show(const QString& text, const QString& title, int style) = 0;
};

// The current presenter. Until one is set it is a fallback that writes the
// message to stderr and never consents: No to questions, Cancel to OK/Cancel,
// OK to a plain notice.
MessagePresenter& messagePresenter();
// Installs a presenter (not owned); nullptr goes back to the fallback.
// Returns the one that was installed before, so that it can be put back.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);
