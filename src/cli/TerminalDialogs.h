#pragma once
// The message boxes of a command run from the terminal: information goes to the standard output,
// warnings to the standard error, both in UTF-8. Nobody is there to answer, so a question gets
// the answer that leaves things as they are (No, or Cancel), and file dialogs are cancelled. A
// reason that a box carries in its title follows its text.
#include <ostream>

#include "platform/Dialogs.h"

class TerminalDialogs : public Dialogs {
  public:
    TerminalDialogs(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons = MessageButtons::Ok) override;
    std::vector<std::string> chooseOpenFiles(const std::string&, const std::string&) override {
        return {};
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               int*) override {
        return {};
    }

    // A warning or a question was shown: the command did not go as asked.
    bool complained() const { return complained_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool complained_ = false;
};
