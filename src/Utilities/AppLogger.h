#pragma once

#include <QLoggingCategory>
#include <QString>

// Logging categories "com.ravidiv.app.<category>". Turn them on with QT_LOGGING_RULES,
// e.g. "com.ravidiv.app.*.debug=true".
class AppLogger
{
public:
    enum class Type { defaultType, info, debug, error, fault };

    static QString subsystem();

    static const QLoggingCategory &git();
    static const QLoggingCategory &ai();
    static const QLoggingCategory &ui();
    static const QLoggingCategory &network();

    // The category of that name, made once and kept for the process.
    static const QLoggingCategory &category(const QString &name);

    // One entry under the category; nothing is formatted when the type is disabled.
    static void log(const QString &message, const QString &category = QStringLiteral("General"),
                    Type type = Type::defaultType);

    AppLogger() = delete;
};
