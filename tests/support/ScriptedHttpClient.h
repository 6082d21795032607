#pragma once
// An HttpClient for tests of the field check: each probe is recorded with the thread that made it,
// answers with the status its address maps to (200 when none), and may be held at a gate that the
// test opens, so that a test decides what happens while requests are in flight.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"

class ScriptedHttp {
  public:
    struct Probe {
        std::string address;
        std::thread::id thread;
        int client;       // which client made it, counted from 1 in order of creation
        int order;        // when it began, counted from 1
        int endedBefore;  // probes that had ended when it began
    };

    std::map<std::string, int> statuses;

    HttpClientFactory factory() {
        return [this] { return std::make_unique<Client>(*this, ++clients_); };
    }
    // From now on every probe, or every probe of these addresses, waits until open() is called.
    void close(std::set<std::string> addresses = {}) {
        std::lock_guard lock(mutex_);
        held_ = std::move(addresses);
        holdAll_ = held_.empty();
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
            holdAll_ = false;
        }
        changed_.notify_all();
    }
    // Waits until n probes are waiting at the gate or running.
    void waitForInFlight(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return inFlight_ >= n; });
    }

    std::vector<Probe> probes() const {
        std::lock_guard lock(mutex_);
        return probes_;
    }
    int clientsMade() const { return clients_; }
    int mostInFlight() const {
        std::lock_guard lock(mutex_);
        return mostInFlight_;
    }

  private:
    class Client : public HttpClient {
      public:
        Client(ScriptedHttp& http, int number) : http_(http), number_(number) {}
        int probeStatus(const std::string& address, std::chrono::milliseconds) override {
            return http_.probe(address, number_);
        }

      private:
        ScriptedHttp& http_;
        int number_;
    };

    int probe(const std::string& address, int client) {
        std::unique_lock lock(mutex_);
        probes_.push_back({address, std::this_thread::get_id(), client,
                           static_cast<int>(probes_.size()) + 1, ended_});
        mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !holdAll_ && !held_.count(address); });
        --inFlight_;
        ++ended_;
        auto it = statuses.find(address);
        return it == statuses.end() ? 200 : it->second;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Probe> probes_;
    bool holdAll_ = false;
    std::set<std::string> held_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    int ended_ = 0;
    std::atomic<int> clients_{0};
};
