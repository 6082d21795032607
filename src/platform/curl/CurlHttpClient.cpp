#include "platform/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/ProbeAddress.h"

namespace {

// Name resolution and connection together; sending and receiving are bounded by the whole wait.
constexpr long kConnectTimeoutMs = 10000;
// The longest a stop waits for curl to look at it again.
constexpr int kStopPollMs = 50;

struct StatusLine {
    int status = 0;
};

// Called once per header line. The answer is complete once a final status line is in: stopping
// there (curl then reports a write error) leaves the headers and any body, however long, unread.
size_t takeStatusLine(char* data, size_t size, size_t count, void* userData) {
    const size_t length = size * count;
    auto* line = static_cast<StatusLine*>(userData);
    const char* end = data + length;
    if (length < 5 || std::memcmp(data, "HTTP/", 5) != 0) return length;
    const char* space = std::find(static_cast<const char*>(data), end, ' ');
    int status = 0, digits = 0;
    for (const char* p = space + 1; p < end && digits < 3 && *p >= '0' && *p <= '9'; ++p, ++digits)
        status = status * 10 + (*p - '0');
    if (digits != 3) return length;
    if (status < 200) return length;  // an interim answer: the final one follows
    line->status = status;
    return 0;
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Curl's progress callback: non-zero aborts the transfer.
int abortOnStop(void* stopped, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return (*static_cast<const std::function<bool()>*>(stopped))() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_ = curl_easy_init();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

int CurlHttpClient::probeStatus(const std::string& address, std::chrono::milliseconds wait) {
    auto* curl = static_cast<CURL*>(handle_);
    auto* multi = static_cast<CURLM*>(multi_);
    if (!curl || !multi || stopped()) return 0;
    const std::string url = normaliseProbeAddress(address);
    if (url.empty()) return 0;
    StatusLine line;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Curl reads 0 as "no limit": a wait never goes below a millisecond.
    const long waitMs = static_cast<long>(std::max<int64_t>(wait.count(), 1));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectTimeoutMs, waitMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, waitMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy's tunnel reply ("200 Connection established", or its refusal) is not the server's
    // answer: only what comes through the tunnel may give the status.
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, takeStatusLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &line);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    const std::function<bool()> isStopped = [this] { return stopped(); };
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortOnStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &isStopped);
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return 0;
    int running = 1;
    while (running > 0 && !stopped()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0 && curl_multi_poll(multi, nullptr, 0, kStopPollMs, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(multi, curl);
    return line.status;
}

HttpClientFactory curlHttpClientFactory() {
    return [] { return std::make_unique<CurlHttpClient>(); };
}
