#pragma once
// A small HTTP server on 127.0.0.1 for tests and benchmarks: each connection gets one answer
// chosen by the request's target, and the server records what it was asked and how many
// requests it held at once. It listens on a free port of the loopback address only.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListener.h"

struct LoopbackReply {
    int status = 200;
    std::chrono::milliseconds delay{0};  // before the status line goes out
    bool neverAnswer = false;            // accepts and reads the request, then stays silent
    bool endlessBody = false;            // sends body bytes until the client goes away
    std::string location{};              // a Location header when not empty
};

class LoopbackHttpServer {
  public:
    using Chooser = std::function<LoopbackReply(const std::string& target)>;

    explicit LoopbackHttpServer(Chooser choose = {}) : choose_(std::move(choose)) {
        listener_ = bindLoopback(port_, 128);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer() {
        stopping_ = true;
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& c : connections) c.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The targets of the requests received, in the order they came in.
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Every request's header block, as received.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The most requests held at once: received and not yet answered (a request never answered
    // counts until the server sees the client hang up).
    int mostAtOnce() const { return mostAtOnce_; }
    int64_t bodyBytesSent() const { return bodyBytesSent_; }
    // Connections that ended, answered or not.
    int finished() const { return finished_; }

  private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
                ++finished_;
            });
        }
    }

    // Waits for the socket up to ms, or until the server stops; true when it is ready.
    bool waitFor(int fd, short events, std::chrono::milliseconds ms) {
        const auto until = std::chrono::steady_clock::now() + ms;
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!waitFor(fd, POLLIN, std::chrono::seconds(30))) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t from = request.find(' ') + 1;
        const std::string target = request.substr(from, request.find(' ', from) - from);
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
            requests_.push_back(request.substr(0, request.find("\r\n\r\n") + 4));
        }
        const int now = ++atOnce_;
        for (int seen = mostAtOnce_; now > seen && !mostAtOnce_.compare_exchange_weak(seen, now);) {
        }
        const LoopbackReply reply = choose_ ? choose_(target) : LoopbackReply{};
        answer(fd, reply);
    }

    void answer(int fd, const LoopbackReply& reply) {
        if (reply.neverAnswer) {
            // Silent until the client hangs up or the server stops.
            char buffer[256];
            while (waitFor(fd, POLLIN, std::chrono::hours(1)))
                if (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) break;
            --atOnce_;
            return;
        }
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        // Counted as held until the answer goes out, so that a client that takes the answer and
        // asks again at once is never counted twice.
        --atOnce_;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
        if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
        head += reply.endlessBody ? "Content-Type: application/octet-stream\r\n"
                                  : "Content-Length: 2\r\n";
        head += "Connection: close\r\n\r\n";
        if (!reply.endlessBody) head += "ok";
        if (!sendAll(fd, head)) return;
        if (!reply.endlessBody) return;
        const std::string chunk(64 * 1024, 'x');
        while (!stopping_ && waitFor(fd, POLLOUT, std::chrono::seconds(5)) && sendAll(fd, chunk))
            bodyBytesSent_ += static_cast<int64_t>(chunk.size());
    }

    static bool sendAll(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    Chooser choose_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<std::string> targets_;
    std::vector<std::string> requests_;
    std::atomic<int> atOnce_{0};
    std::atomic<int> mostAtOnce_{0};
    std::atomic<int64_t> bodyBytesSent_{0};
    std::atomic<int> finished_{0};
};
