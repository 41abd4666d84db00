#include "Utilities/HostingPreferenceStore.h"

#include "Models/EnumCoding.h"
#include "Platform/UserDefaults.h"

#include <QVariantMap>

namespace {

// The text entries of what is stored; anything else under the key, or beside them, is
// passed over one entry at a time, so one odd value costs no other host its choice.
QVariantMap readTable(const UserDefaults &defaults, const QString &key)
{
    const QVariant stored = defaults.value(key);
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap table = stored.toMap();
    for (auto entry = table.begin(); entry != table.end();) {
        if (entry.value().typeId() == QMetaType::QString)
            ++entry;
        else
            entry = table.erase(entry);
    }
    return table;
}

} // namespace

HostingPreferenceStore::HostingPreferenceStore(UserDefaults &defaults, QString key)
    : m_defaults(&defaults)
    , m_key(std::move(key))
{
}

std::optional<HostingPlatform> HostingPreferenceStore::platformOverride(const QString &host) const
{
    const QVariantMap table = readTable(*m_defaults, m_key);
    const auto entry = table.constFind(host.toLower());
    if (entry == table.constEnd())
        return std::nullopt;
    return fromRawValue<HostingPlatform>(entry.value().toString());
}

void HostingPreferenceStore::setPlatformOverride(HostingPlatform platform, const QString &host)
{
    QVariantMap table = readTable(*m_defaults, m_key);
    table.insert(host.toLower(), rawValue(platform));
    m_defaults->setValue(m_key, table);
}
