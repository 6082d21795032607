#pragma once
// Which address a Ping field checks, from the stored value of the field it links to. Texts are
// GBK.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The address part of a Link, the server of an FtpLink, the value itself for a field of any other
// type; nothing for a QqLink, whose number is no address.
std::optional<std::string> linkedAddress(int32_t type, std::string_view stored);
