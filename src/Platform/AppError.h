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

// A cancelled task. Never shown to the user.
class CancellationError final : public AppError
{
public:
    QString localizedDescription() const override;
    void raise() const override { throw *this; }
    CancellationError *clone() const override { return new CancellationError(*this); }
};

// Turns any exception into the text a screen shows; empty for cancellation.
QString describeError(const std::exception_ptr &error);
bool isCancellation(const std::exception_ptr &error);
