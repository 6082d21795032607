#pragma once
// The thread an object belongs to: the one that made it. An object that keeps no lock checks
// every call against it; a call from any other thread is its caller's fault and stops the program
// at once, naming the call, instead of racing unseen.
#include <thread>

class OwnerThread {
  public:
    void check(const char* call) const {
        if (std::this_thread::get_id() != owner_) calledFromAnotherThread(call);
    }

  private:
    [[noreturn]] static void calledFromAnotherThread(const char* call);

    std::thread::id owner_ = std::this_thread::get_id();
};
