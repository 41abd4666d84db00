#include "Platform/SecretServiceKeychain.h"

#include "Platform/KeychainError.h"

// GLib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema *schema()
{
    static const SecretSchema value = {"com.ravidiv.app.Password",
                                       SECRET_SCHEMA_NONE,
                                       {
                                           {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

// Turns a GError into KeychainError; "no service on the bus" gets its own kind so the
// settings screen can say what to install.
[[noreturn]] void raiseError(GError *error)
{
    const QString message = QString::fromUtf8(error->message);
    const bool unavailable = error->domain == G_DBUS_ERROR
        || (error->domain == G_IO_ERROR
            && (error->code == G_IO_ERROR_NOT_FOUND || error->code == G_IO_ERROR_FAILED
                || error->code == G_IO_ERROR_DBUS_ERROR || error->code == G_IO_ERROR_CONNECTION_REFUSED));
    g_error_free(error);
    throw KeychainError(unavailable ? KeychainError::Kind::unavailable : KeychainError::Kind::failed, message);
}

} // namespace

SecretServiceKeychain &SecretServiceKeychain::shared()
{
    static SecretServiceKeychain instance;
    return instance;
}

void SecretServiceKeychain::store(const QString &service, const QString &account, const QByteArray &secret)
{
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    const QByteArray label = QStringLiteral("Ravidiv: %1").arg(account).toUtf8();
    SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    GError *error = nullptr;
    // secret_password_store replaces the secret of an item with the same attributes, so
    // there is never a moment without a key.
    const gboolean stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, &error, "service",
        serviceBytes.constData(), "account", accountBytes.constData(), nullptr);
    secret_value_unref(value);
    if (error)
        raiseError(error);
    if (!stored)
        throw KeychainError(KeychainError::Kind::failed);
}

std::optional<QByteArray> SecretServiceKeychain::lookup(const QString &service, const QString &account)
{
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    GError *error = nullptr;
    SecretValue *value = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", serviceBytes.constData(), "account", accountBytes.constData(), nullptr);
    if (error)
        raiseError(error);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray result(bytes, qsizetype(length));
    secret_value_unref(value);
    return result;
}

void SecretServiceKeychain::remove(const QString &service, const QString &account)
{
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    GError *error = nullptr;
    // FALSE without an error means there was nothing to delete, which is fine.
    secret_password_clear_sync(schema(), nullptr, &error, "service", serviceBytes.constData(), "account",
                               accountBytes.constData(), nullptr);
    if (error)
        raiseError(error);
}
