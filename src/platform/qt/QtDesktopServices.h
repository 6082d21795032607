#pragma once
// The desktop's services for the link actions and copies: the default handler of an address, the
// clipboard, the beep and the modifier keys.
#include <QUrl>
#include <functional>

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Keys.h"
#include "platform/Shell.h"

class QtShell : public Shell {
  public:
    // What hands a URL to the desktop; tests put a recorder in its place.
    using Opener = std::function<bool(const QUrl&)>;
    explicit QtShell(Opener open = defaultOpener());

    void openAddress(const std::string& address) override;
    // Only a file that isOpenableFile allows, as a file URL.
    void openFile(const std::string& path) override;

  private:
    static Opener defaultOpener();
    Opener open_;
};

class QtClipboard : public Clipboard {
  public:
    void setText(const std::string& text) override;
};

class QtBeep : public Beep {
  public:
    void beep() override;
};

class QtKeys : public Keys {
  public:
    bool altDown() override;
    bool ctrlDown() override;
};

// The URL the desktop is asked to open for an address (UTF-8); empty when it must not be opened:
// nothing, a program (".exe"), a local file or a scheme other than http, https, ftp, ftps and
// mailto. Local files go through QtShell::openFile.
QUrl openableUrl(const std::string& utf8Address);

// The four together, as the grid's link actions and copies take them.
struct QtDesktop {
    QtShell shell;
    QtClipboard clipboard;
    QtBeep beep;
    QtKeys keys;
};
