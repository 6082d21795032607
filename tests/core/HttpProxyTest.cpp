#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/curl/CurlHttpClient.h"
#include "support/LoopbackListener.h"

using namespace std::chrono_literals;

namespace {

// A stand-in HTTP proxy on 127.0.0.1 that answers the first request it gets with a fixed reply
// and hangs up, keeping the request line it was sent.
class LoopbackTunnelProxy {
  public:
    explicit LoopbackTunnelProxy(std::string reply) : reply_(std::move(reply)) {
        listener_ = bindLoopback(port_, 4);
        thread_ = std::thread([this] { serveOnce(); });
    }
    ~LoopbackTunnelProxy() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Once the client is done: waits for the proxy to end.
    const std::string& requestLine() {
        thread_.join();
        return requestLine_;
    }

  private:
    void serveOnce() {
        pollfd p{listener_, POLLIN, 0};
        while (!stopping_ && ::poll(&p, 1, 20) <= 0) {
        }
        if (stopping_) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd c{fd, POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        requestLine_ = request.substr(0, request.find("\r\n"));
        ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(fd);
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::string requestLine_;
    std::thread thread_;
};

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(HttpProxyTest, TheProxysOwnReplyIsNeverTheServersStatus) {
    const char* replies[] = {
        // The tunnel opens, then ends before the server was ever reached.
        "HTTP/1.1 200 Connection established\r\n\r\n",
        // The proxy cannot reach the host.
        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.0 403 Forbidden\r\n\r\n",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        LoopbackTunnelProxy proxy(reply);
        ScopedEnvironment viaProxy("https_proxy", proxy.address());
        ScopedEnvironment noExceptions("no_proxy", "");
        CurlHttpClient client;
        EXPECT_EQ(client.probeStatus("https://unreachable.invalid/page", 5s), 0);
        EXPECT_EQ(proxy.requestLine(), "CONNECT unreachable.invalid:443 HTTP/1.1");
    }
}
