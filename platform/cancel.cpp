#include "platform/cancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

TCancelToken::TCancelToken()
    : FFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TCancelToken::~TCancelToken()
{
    if (FFd >= 0)
        ::close(FFd);
}

void TCancelToken::Cancel()
{
    if (FCancelled.exchange(true, std::memory_order_acq_rel))
        return;
    // The counter is never read back, so the descriptor stays readable.
    const std::uint64_t one = 1;
    if (FFd >= 0)
        [[maybe_unused]] auto written = ::write(FFd, &one, sizeof one);
}
