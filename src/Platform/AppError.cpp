/*
 * Gives errors their what() text and turns an exception_ptr into a cancellation check or a screen
 * message, first peeling off QUnhandledException wrappers.
 */
#include "Platform/AppError.h"

#include <QUnhandledException>

const char *AppError::what() const noexcept
{
    // Cached in a mutable member, so the pointer stays valid after this call returns, until the
    // next what() on this object.
    m_what = localizedDescription().toUtf8();
    return m_what.constData();
}

QString CancellationError::localizedDescription() const
{
    return QStringLiteral("操作已取消。");
}

namespace {
std::exception_ptr unwrap(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapped) {
        // Nested wrappers are peeled recursively; a wrapper with no inner exception is kept as it
        // is.
        if (wrapped.exception())
            return unwrap(wrapped.exception());
    } catch (...) {
    }
    return error;
}
} // namespace

bool isCancellation(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(unwrap(error));
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
    }
    return false;
}

QString describeError(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        // CancellationError is caught before AppError, its base, so a cancellation yields empty
        // text.
        std::rethrow_exception(unwrap(error));
    } catch (const CancellationError &) {
        return {};
    } catch (const AppError &e) {
        return e.localizedDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}
