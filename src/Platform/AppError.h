#pragma once

#include <QException>
#include <QString>

#include <exception>

// Base of every error the program throws. It derives from QException so it crosses
// QFuture unchanged, and it carries the Chinese text that the screens show.
class AppError : public QException
{
public:
    virtual QString localizedDescription() const = 0;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// What every concrete error derives from: raise() and clone(), which QFuture needs to carry
// the error across threads, written once for the class named in the argument.
//
//   class GitError final : public AppErrorBase<GitError> { ... };
template<typename Derived> class AppErrorBase : public AppError
{
public:
    void raise() const override { throw static_cast<const Derived &>(*this); }
    QException *clone() const override { return new Derived(static_cast<const Derived &>(*this)); }
};

// A cancelled task. Never shown to the user.
class CancellationError final : public AppErrorBase<CancellationError>
{
public:
    QString localizedDescription() const override;
};

// Turns any exception into the text a screen shows; empty for cancellation.
QString describeError(const std::exception_ptr &error);
bool isCancellation(const std::exception_ptr &error);
