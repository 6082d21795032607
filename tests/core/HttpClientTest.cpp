/*
 * Tests CurlHttpClient::probeStatus and normaliseProbeAddress against loopback servers: plain HTTP
 * with replies scripted by path, a port with nothing listening, and a TLS server with a
 * self-signed certificate. probeStatus is expected to return the status line's code without
 * following redirects or reading the body. It should return 0 for timeouts, refused connections,
 * invalid addresses and failed certificate checks. The servers record targets, raw requests,
 * handshakes and bytes sent, so tests can see what the client actually did.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "platform/ProbeAddress.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackListener.h"
#include "support/LoopbackTlsServer.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Maps a request target to its scripted reply; any other path gets the default reply, which the
// tests expect as status 200.
LoopbackReply replyFor(const std::string& target) {
    if (target == "/moved") return {.status = 301, .location = "/after-redirect"};
    if (target == "/found") return {.status = 302, .location = "/after-redirect"};
    if (target == "/missing") return {.status = 404};
    if (target == "/silent") return {.neverAnswer = true};
    if (target == "/endless") return {.endlessBody = true};
    return {};
}

// A loopback port on which nothing listens.
int refusedPort() {
    // Binds a free loopback port, then closes the socket, so the number is known but nothing
    // accepts on it.
    int port = 0;
    ::close(bindLoopback(port, 0));
    return port;
}

}  // namespace

TEST(ProbeAddressTest, SchemeAddedInAnyLetterCaseAndFragmentCut) {
    struct Case {
        const char* address;
        const char* requested;
    } cases[] = {
        {"", ""},
        {"127.0.0.1", "http://127.0.0.1"},
        {"localhost:8080/a", "http://localhost:8080/a"},
        {"HTTP://127.0.0.1/", "HTTP://127.0.0.1/"},
        {"HTTPS://127.0.0.1/", "HTTPS://127.0.0.1/"},
        {"hTtPs://127.0.0.1/x", "hTtPs://127.0.0.1/x"},
        {"httpbin.local", "http://httpbin.local"},  // begins with "http" but has no scheme
        {"localhost:8080", "http://localhost:8080"},
        // Another scheme is not requested: behind "http://" its word would be a host name.
        {"ftp://127.0.0.1", ""},
        {"FILE:///etc/passwd", ""},
        {"svn+ssh://127.0.0.1/x", ""},
        {"gopher://127.0.0.1:70/#x", ""},
        {"127.0.0.1/a?u=http://x", "http://127.0.0.1/a?u=http://x"},
        {"127.0.0.1/page?q=1#part#more", "http://127.0.0.1/page?q=1"},
        {"#only", "http://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseProbeAddress(c.address), c.requested) << c.address;
}

TEST(HttpClientTest, GivesTheStatusOfTheAnswerAndFollowsNoRedirect) {
    LoopbackHttpServer server(replyFor);
    CurlHttpClient client;
    struct Case {
        const char* path;
        int status;
    } cases[] = {{"/", 200}, {"/moved", 301}, {"/found", 302}, {"/missing", 404}};
    std::vector<std::string> asked;
    for (const Case& c : cases) {
        EXPECT_EQ(client.probeStatus(server.url(c.path), 5s), c.status) << c.path;
        asked.push_back(c.path);
    }
    // The server saw only the asked paths, so no Location header was followed.
    EXPECT_EQ(server.targets(), asked);  // never "/after-redirect"
}

TEST(HttpClientTest, AddressesAreRequestedAsNormalisedWithNoHeaderOfItsOwn) {
    LoopbackHttpServer server(replyFor);
    CurlHttpClient client;
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(client.probeStatus(hostAndPort + "/bare", 5s), 200);
    EXPECT_EQ(client.probeStatus("HTTP://" + hostAndPort + "/upper?q=1#fragment", 5s), 200);
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/bare", "/upper?q=1"}));

    // getline keeps the CR of each CRLF line, so the header block ends at a line of just \r;
    // header names are taken up to the colon.
    for (const std::string& request : server.requests()) {
        std::istringstream lines(request);
        std::string line;
        std::getline(lines, line);  // the request line
        std::set<std::string> headers;
        while (std::getline(lines, line) && line != "\r")
            headers.insert(line.substr(0, line.find(':')));
        EXPECT_EQ(headers, (std::set<std::string>{"Host", "Accept"})) << request;
    }
}

TEST(HttpClientTest, NoAnswerOrNoServerGivesZero) {
    LoopbackHttpServer server(replyFor);
    CurlHttpClient client;
    const auto start = Clock::now();
    // /silent accepts but never answers, so the wait given to probeStatus is what ends the call.
    EXPECT_EQ(client.probeStatus(server.url("/silent"), 300ms), 0);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 5s);  // gives up when the wait has passed, not at some later limit

    EXPECT_EQ(client.probeStatus("http://127.0.0.1:" + std::to_string(refusedPort()) + "/", 2s), 0);
    // Empty, host-less, out-of-range-port and unclosed-bracket addresses each give 0.
    for (const char* invalid : {"", "http://", "http://127.0.0.1:99999/", "http://[::1/"})
        EXPECT_EQ(client.probeStatus(invalid, 2s), 0) << invalid;
    // The same client still answers afterwards.
    EXPECT_EQ(client.probeStatus(server.url("/"), 5s), 200);
}

TEST(HttpClientTest, AnEndlessBodyIsNotRead) {
    LoopbackHttpServer server(replyFor);
    const auto start = Clock::now();
    {
        // The client is destroyed at the end of this block, before the server's counters are read.
        CurlHttpClient client;
        EXPECT_EQ(client.probeStatus(server.url("/endless"), 20s), 200);
    }
    EXPECT_LT(Clock::now() - start, 10s);  // answered at the status line, not at the wait's end
    // The client hung up: the server's sending ends with what the socket buffers took.
    for (int i = 0; i < 200 && server.finished() < 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.finished(), 1);
    // The body sent stays under 32 MiB, so the server stopped once the connection went away
    // instead of streaming on.
    EXPECT_LT(server.bodyBytesSent(), int64_t{32} << 20);
}

TEST(HttpClientTest, ASelfSignedCertificateGivesZeroAndHttpsKeepsItsScheme) {
    LoopbackTlsServer server;
    CurlHttpClient client;
    // handshakesStarted shows the request reached the TLS server, so the 0 is not a connection
    // failure.
    EXPECT_EQ(client.probeStatus(server.url("https://"), 5s), 0);
    EXPECT_EQ(server.handshakesStarted(), 1);
    // Upper case is requested as it is: still HTTPS, not "http://" put in front of it.
    EXPECT_EQ(client.probeStatus(server.url("HTTPS://"), 5s), 0);
    EXPECT_EQ(server.handshakesStarted(), 2);
    EXPECT_EQ(server.answered(), 0);

    // The server itself answers whoever does not check its certificate: the 0 above comes from
    // the check.
    CURL* unchecked = curl_easy_init();
    const std::string url = server.url();
    curl_easy_setopt(unchecked, CURLOPT_URL, url.c_str());
    curl_easy_setopt(unchecked, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(unchecked, CURLOPT_SSL_VERIFYHOST, 0L);
    // The write callback discards the body by reporting every byte as taken; returning less would
    // make libcurl abort the transfer.
    curl_easy_setopt(
        unchecked, CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) { return size * count; });
    EXPECT_EQ(curl_easy_perform(unchecked), CURLE_OK);
    long status = 0;
    curl_easy_getinfo(unchecked, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(unchecked);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(server.answered(), 1);
}
