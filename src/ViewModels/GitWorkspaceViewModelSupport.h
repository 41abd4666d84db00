#pragma once

#include "Platform/AppError.h"

#include <QString>

#include <exception>

// The notice text of a failure. Unlike describeError, a cancellation is shown as well: the
// workspace notice filters no error.
inline QString errorText(const std::exception_ptr &error)
{
    if (isCancellation(error))
        return CancellationError().localizedDescription();
    return describeError(error);
}
