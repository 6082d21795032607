#pragma once
#include <string>

// The address as an HTTP client requests it: "http://" put in front unless it begins with
// "http://" or "https://" in any letter case (an empty address stays empty), then cut before its
// first "#", since a fragment never goes to the server.
std::string normaliseProbeAddress(const std::string& address);
