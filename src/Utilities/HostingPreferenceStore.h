#pragma once

#include "Models/Hosting.h"
#include "Utilities/SettingsKeys.h"

#include <QString>

#include <optional>

class UserDefaults;

// The platform the user chose for a remote host whose name does not say (a self-hosted
// server), one choice per lower-cased host, kept in the user defaults as a map of host to
// "github" or "gitlab". Nothing is cached: every call reads the defaults afresh, so every
// window and service sees a choice as soon as it is written. Nothing removes an entry.
class HostingPreferenceStore
{
public:
    // `defaults` must outlive the store and its copies.
    explicit HostingPreferenceStore(UserDefaults &defaults, QString key = SettingsKeys::hostingPlatformOverrides);

    // The choice stored for `host` (compared lower-cased); none for no entry or a text
    // other than "github" / "gitlab" exactly.
    std::optional<HostingPlatform> platformOverride(const QString &host) const;
    // Adds or replaces the entry of the lower-cased host; the other hosts' entries stay.
    void setPlatformOverride(HostingPlatform platform, const QString &host);

private:
    UserDefaults *m_defaults;
    QString m_key;
};
