/*
 * Creates logging categories on demand under the subsystem prefix and keeps them for the life of
 * the process, so the references it hands out stay valid. The fixed accessors cache their
 * reference in a function static, and log maps its Type to the matching Qt message level.
 */
#include "Utilities/AppLogger.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace {

struct NamedCategory
{
    QByteArray name; // QLoggingCategory keeps the pointer, so the bytes live here
    std::unique_ptr<QLoggingCategory> category;
};

} // namespace

QString AppLogger::subsystem()
{
    static const QString value = QStringLiteral("com.ravidiv.app");
    return value;
}

const QLoggingCategory &AppLogger::category(const QString &name)
{
    static QMutex mutex;
    // std::map nodes never move, and each entry owns its category through unique_ptr, so returned
    // references survive later insertions. The mutex serialises creation across threads.
    static std::map<QString, NamedCategory> categories;
    QMutexLocker lock(&mutex);
    auto found = categories.find(name);
    if (found == categories.end()) {
        NamedCategory entry;
        entry.name = (subsystem() + QLatin1Char('.') + name).toUtf8();
        // Info and above on by default, like the unified log's default level.
        entry.category = std::make_unique<QLoggingCategory>(entry.name.constData(), QtInfoMsg);
        // emplace moves the entry. The QByteArray's buffer moves with it, so the name pointer the
        // category holds still addresses the same bytes.
        found = categories.emplace(name, std::move(entry)).first;
    }
    return *found->second.category;
}

const QLoggingCategory &AppLogger::git()
{
    static const QLoggingCategory &value = category(QStringLiteral("git"));
    return value;
}

const QLoggingCategory &AppLogger::ai()
{
    static const QLoggingCategory &value = category(QStringLiteral("AI"));
    return value;
}

const QLoggingCategory &AppLogger::ui()
{
    static const QLoggingCategory &value = category(QStringLiteral("UI"));
    return value;
}

const QLoggingCategory &AppLogger::network()
{
    static const QLoggingCategory &value = category(QStringLiteral("Network"));
    return value;
}

void AppLogger::log(const QString &message, const QString &categoryName, Type type)
{
    const QLoggingCategory &target = category(categoryName);
    // error maps to Qt's warning level and fault to critical; defaultType and info share the info
    // level.
    switch (type) {
    case Type::debug:
        if (target.isDebugEnabled())
            QMessageLogger(nullptr, 0, nullptr, target.categoryName()).debug().noquote() << message;
        break;
    case Type::defaultType:
    case Type::info:
        if (target.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, target.categoryName()).info().noquote() << message;
        break;
    case Type::error:
        if (target.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, target.categoryName()).warning().noquote() << message;
        break;
    case Type::fault:
        if (target.isCriticalEnabled())
            QMessageLogger(nullptr, 0, nullptr, target.categoryName()).critical().noquote() << message;
        break;
    }
}
