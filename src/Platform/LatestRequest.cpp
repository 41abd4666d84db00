/*
 * A ticket is a list of checks that must all hold; next and current add a Generation check, and &
 * joins two lists.
 */
#include "Platform/LatestRequest.h"

RequestTicket::RequestTicket(std::function<bool()> check)
{
    // An empty function is not stored, so such a ticket stays current.
    if (check)
        m_checks.append(std::move(check));
}

RequestTicket RequestTicket::next(Async::Generation &generation)
{
    generation.next();
    return current(generation);
}

RequestTicket RequestTicket::current(const Async::Generation &generation)
{
    const quint64 value = generation.current();
    return RequestTicket([&generation, value] { return generation.isCurrent(value); });
}

RequestTicket RequestTicket::operator&(const RequestTicket &other) const
{
    RequestTicket both = *this;
    both.m_checks.append(other.m_checks);
    return both;
}

bool RequestTicket::isCurrent() const
{
    // With no checks the loop is skipped and the ticket is current.
    for (const std::function<bool()> &check : m_checks) {
        if (!check())
            return false;
    }
    return true;
}
