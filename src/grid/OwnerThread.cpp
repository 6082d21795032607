/*
 * Reports a call made from a non-owning thread to stderr, then aborts.
 */
#include "grid/OwnerThread.h"

#include <cstdio>
#include <cstdlib>

void OwnerThread::calledFromAnotherThread(const char* call) {
    std::fprintf(stderr, "%s called from a thread other than the one that owns it\n", call);
    std::abort();
}
