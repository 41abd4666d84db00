#pragma once

#include <QObject>

#include <type_traits>
#include <utility>

// The one way a QObject publishes a field: a getter, a `…Changed` signal, and a setter
// whose body is one of these calls.
//
//   void Foo::setIsLoading(bool loading) { publish(this, m_isLoading, loading, &Foo::isLoadingChanged); }
//
// A signal that takes the field's type is emitted with the new value.

namespace PublishedDetail {
template<typename Owner, typename Signal, typename Field>
void emitChange(Owner *owner, Signal changed, const Field &field)
{
    if constexpr (std::is_invocable_v<Signal, Owner *>)
        emit(owner->*changed)();
    else
        emit(owner->*changed)(field);
}
} // namespace PublishedDetail

// Assigns and announces only a change; returns whether the value changed.
template<typename Owner, typename Field, typename Value, typename Signal>
bool publish(Owner *owner, Field &field, Value &&value, Signal changed)
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    PublishedDetail::emitChange(owner, changed, field);
    return true;
}

// Assigns and announces every time: for a field whose each write means something (a notice
// shown twice is shown twice, a snapshot loaded again is drawn again).
template<typename Owner, typename Field, typename Value, typename Signal>
void publishAlways(Owner *owner, Field &field, Value &&value, Signal changed)
{
    field = std::forward<Value>(value);
    PublishedDetail::emitChange(owner, changed, field);
}
