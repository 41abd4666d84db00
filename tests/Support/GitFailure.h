#pragma once

#include "Services/Git/GitError.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>

// The text of the GitError a call throws; a test failure when it throws none.
inline QString gitFailureText(const std::function<void()> &call)
{
    try {
        call();
    } catch (const GitError &e) {
        return e.localizedDescription();
    }
    ADD_FAILURE() << "expected a GitError";
    return {};
}

// The payload of the GitError a call throws (the message without the common prefix).
inline QString gitFailureMessage(const std::function<void()> &call)
{
    try {
        call();
    } catch (const GitError &e) {
        return e.message();
    }
    ADD_FAILURE() << "expected a GitError";
    return {};
}
