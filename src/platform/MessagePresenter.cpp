/*
 * Maps a message-box style to its default answer, and routes messages to the installed presenter
 * or to a stderr fallback that declines every choice it is offered.
 */
#include "platform/MessagePresenter.h"

#include <cstdio>

namespace Msg {
int defaultAnswer(int style)
{
    // Rows follow the button sets of ButtonsMask, and columns follow the default-button index.
    static constexpr int answers[6][3] = {
        {Ok, Ok, Ok},
        {Ok, Cancel, Cancel},
        {Abort, Retry, Ignore},
        {Yes, No, Cancel},
        {Yes, No, No},
        {Retry, Cancel, Cancel},
    };
    const int buttons = style & ButtonsMask;
    const int index = (style & DefaultMask) >> 8;
    if (buttons > 5)
        return Ok;
    // An unknown button set answers Ok, and a default index above 2 falls back to the first
    // button. Example: Question (0x124) gives button set 4 and index 1, so No.
    return answers[buttons][index > 2 ? 0 : index];
}
}

MessagePresenter::~MessagePresenter() = default;

namespace {

class StderrPresenter final : public MessagePresenter {
public:
    int show(const QString& text, const QString& title, int style) override
    {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "[%s] %s\n", title.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
        std::fflush(stderr);
        // Nobody can answer: never consent to anything.
        switch (style & Msg::ButtonsMask) {
        case 1: case 5: return Msg::Cancel;
        case 2: return Msg::Abort;
        case 3: case 4: return Msg::No;
        default: return Msg::Ok;
        }
    }
};

StderrPresenter fallbackPresenter;
MessagePresenter* currentPresenter = nullptr;

}

MessagePresenter& messagePresenter()
{
    return currentPresenter ? *currentPresenter : fallbackPresenter;
}

MessagePresenter* setMessagePresenter(MessagePresenter* presenter)
{
    MessagePresenter* previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}
