#pragma once
#include <string>

// The address as an HTTP client requests it: "http://" put in front unless it begins with
// "http://" or "https://" in any letter case, then cut before its first "#", since a fragment
// never goes to the server. Empty, so that nothing is requested, for an empty address and for one
// that begins with another scheme ("ftp://", "file://"): put behind "http://", its scheme's word
// would be looked up as a host name.
std::string normaliseProbeAddress(const std::string& address);
