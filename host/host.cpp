// Holds the host the core talks to.
#include "host/host.h"

#include <cassert>

namespace {
Host* currentHost = nullptr;
}

Host& TheHost()
{
    assert(currentHost != nullptr);
    return *currentHost;
}

void SetHost(Host* host) { currentHost = host; }
