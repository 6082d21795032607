#pragma once
// The addresses of link values (Link, QqLink, FtpLink) and what a click on such a cell does:
// open the address, or copy it while Alt is held. Texts are GBK.
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/FieldModel.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Keys.h"
#include "platform/Shell.h"

// The address of a link value from its parts p1, p2, p3 = splitValue(value, 3): the web address
// of a Link, the QQ chat link for the number of a QqLink, "FTP://" user ":" password "@" server of
// an FtpLink; empty for any other type.
std::string linkTarget(int32_t type, const std::string& p1, const std::string& p2,
                       const std::string& p3);

struct LinkServices {
    Shell& shell;
    Clipboard& clipboard;
    Beep& beep;
    Keys& keys;
};

// What a use of a link does: a click copies while Alt is held and opens otherwise; the keyboard's
// menu asks for one of them outright.
enum class LinkUse { Click, Copy, Open };

// A use of a cell whose field has this type and this stored value. A copy puts the address on the
// clipboard as it is, with a beep. Opening, when its address part (the server of an FtpLink) is
// not empty, opens what linkOpening allows, or beeps: a value can never make the desktop run a
// local program.
void linkValueAction(int32_t type, std::string_view value, LinkServices& services,
                     LinkUse use = LinkUse::Click);
