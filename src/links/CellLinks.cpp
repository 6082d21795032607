/*
 * Turns a link field's stored value into an address and either copies it to the clipboard or hands
 * it to linkOpening to open. Copying uses linkTarget's raw form. Opening trims the address part
 * and escapes FTP credentials first.
 */
#include "links/CellLinks.h"

#include <vector>

#include "fields/FieldModel.h"
#include "fields/FieldText.h"
#include "links/LinkAddress.h"
#include "platform/GbkText.h"

namespace {

std::string qqChatLink(const std::string& number) {
    return "https://wpa.qq.com/msgrd?v=3&uin=" + number + "&site=qq&menu=yes";
}

std::string ftpAddress(const std::string& user, const std::string& password,
                       const std::string& server) {
    return "FTP://" + user + ":" + password + "@" + server;
}

// Characters that would end the user or password part of an FTP address early. A double-byte
// character passes whole: its second byte may be "@" (丂 is 81 40).
std::string escapedCredential(const std::string& text) {
    // Each reserved single byte becomes %XX; for example ':' becomes "%3A".
    static const std::string reserved = "%:@/?# ";
    std::string escaped;
    for (size_t p = 0, length = 0; p < text.size(); p += length) {
        length = charLengthAt(text, p);
        const char c = text[p];
        if (length > 1 || reserved.find(c) == std::string::npos) {
            escaped.append(text, p, length);
            continue;
        }
        static const char hex[] = "0123456789ABCDEF";
        escaped += '%';
        escaped += hex[(unsigned char)c >> 4];
        escaped += hex[(unsigned char)c & 15];
    }
    return escaped;
}

// Opens what the address names; an address that must not be opened beeps instead.
void open(LinkServices& services, const std::string& address) {
    const LinkOpening opening = linkOpening(address);
    switch (opening.kind) {
        case LinkOpening::Address:
            return services.shell.openAddress(opening.target);
        case LinkOpening::File:
            return services.shell.openFile(opening.target);
        case LinkOpening::Nothing:
            return services.beep.beep();
    }
}

}  // namespace

std::string linkTarget(int32_t type, const std::string& p1, const std::string& p2,
                       const std::string& p3) {
    switch (type) {
        case FieldType::Link:
            return p2;
        case FieldType::QqLink:
            return qqChatLink(p2);
        case FieldType::FtpLink:
            return ftpAddress(p1, p2, p3);
        default:
            return {};
    }
}

void linkValueAction(int32_t type, std::string_view value, LinkServices& services, LinkUse use) {
    if (!isLinkType(type)) return;
    std::vector<std::string> p = splitValue(value, 3);
    // A copy takes the unescaped, untrimmed target, credentials included, and beeps to confirm.
    if (use == LinkUse::Copy || (use == LinkUse::Click && services.keys.altDown())) {
        services.clipboard.setText(linkTarget(type, p[0], p[1], p[2]));
        services.beep.beep();
        return;
    }
    // Credentials are escaped so that a ':' or '@' inside them cannot move where the server part
    // of the address begins. Nothing opens without a server.
    if (type == FieldType::FtpLink) {
        const std::string server = withoutBlanks(p[2]);
        if (!server.empty())
            open(services, ftpAddress(escapedCredential(p[0]), escapedCredential(p[1]), server));
    } else if (const std::string address = withoutBlanks(p[1]); !address.empty()) {
        // A QqLink's trimmed number is built into the chat link; a Link's trimmed text goes to
        // open as it is.
        open(services, type == FieldType::QqLink ? qqChatLink(address) : address);
    }
}
