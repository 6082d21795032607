#pragma once
// Opening an address or a file with the desktop's own handler (browser, viewer, chat client). The
// address is one argument, never part of a shell command line, and is never run as a program.
// Texts are GBK.
#include <string>

class Shell {
  public:
    virtual ~Shell() = default;
    // Does not wait for the handler; failures are not reported.
    virtual void openAddress(const std::string& address) = 0;
    // A local file (an absolute path) with the desktop's handler for its kind, as a viewer.
    virtual void openFile(const std::string& path) = 0;
};
