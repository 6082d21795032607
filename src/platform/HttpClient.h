#pragma once
// One HTTP status probe per call: a GET of an address that reports only the status code of the
// answer. A client is used by one thread; several clients may probe at once.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // The status code of the answer, or 0 when there is none: an invalid address, a name that
    // does not resolve, a refused or timed-out connection, a certificate error, no status line
    // within wait. Redirects are not followed; the body is never read.
    virtual int probeStatus(const std::string& address, std::chrono::milliseconds wait) = 0;

    // From now on a probe in flight ends within a fraction of a second, with status 0, once stop
    // reads true (a stop asked for, the window closing). stop must outlive the client.
    void abortWhen(const std::atomic<bool>& stop) { stop_ = &stop; }

  protected:
    bool stopped() const { return stop_ && stop_->load(); }

  private:
    const std::atomic<bool>* stop_ = nullptr;
};

using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

// The wait given in whole seconds, 0 standing for 25 seconds.
inline std::chrono::milliseconds probeWait(int seconds) {
    return std::chrono::seconds(seconds > 0 ? seconds : 25);
}
