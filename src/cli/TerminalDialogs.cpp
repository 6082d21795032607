/*
 * Prints each message box to a terminal stream and returns a fixed answer, remembering whether
 * anything other than plain information was shown.
 */
#include "cli/TerminalDialogs.h"

#include "app/Startup.h"
#include "platform/TextCodec.h"

MessageAnswer TerminalDialogs::showMessage(const std::string& text, const std::string& title,
                                           MessageIcon icon, MessageButtons buttons) {
    // Only an Information icon with a lone Ok button counts as information; an Ok warning, or an
    // information question, goes to the standard error and sets complained_.
    const bool information = icon == MessageIcon::Information && buttons == MessageButtons::Ok;
    if (!information) complained_ = true;
    std::ostream& stream = information ? out_ : err_;
    stream << gbkToUtf8(text);
    // Some boxes carry the reason in their title, where the window shows the program's name.
    if (!title.empty() && title != productTitle()) stream << " (" << gbkToUtf8(title) << ")";
    stream << "\n";
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            stream << "(answered: no)\n";
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            stream << "(answered: cancel)\n";
            return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}
