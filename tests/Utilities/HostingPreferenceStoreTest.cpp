/*
 * Checks that HostingPreferenceStore keeps a per-host platform override as a map under one
 * settings key. Hosts are lower-cased on both write and lookup, and values are stored as the
 * platform's raw text. Reads tolerate malformed entries, a write keeps only text entries, and a
 * stored value that is not a map reads as empty and is replaced by the first write. Every store
 * reads the underlying UserDefaults file, so a second instance sees what the first one wrote.
 */
#include "Utilities/HostingPreferenceStore.h"

#include "Platform/UserDefaults.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/SettingsKeys.h"

#include <QVariantMap>

#include <gtest/gtest.h>

TEST(HostingPreferenceStoreTest, HostsAreKeptLowerCasedOneEntryEachAndReadFromDisk)
{
    TempUserDefaults defaults;
    HostingPreferenceStore store(defaults);
    // An empty store answers std::nullopt rather than a default platform.
    EXPECT_EQ(store.platformOverride(QStringLiteral("git.example.com")), std::nullopt) << "nothing stored yet";

    // "Git.Example.COM" is stored under "git.example.com", so the gitlab write below with
    // different casing lands on the same key.
    store.setPlatformOverride(HostingPlatform::github, QStringLiteral("Git.Example.COM"));
    store.setPlatformOverride(HostingPlatform::github, QStringLiteral("code.internal"));
    // Choosing again replaces the host's one entry.
    store.setPlatformOverride(HostingPlatform::gitlab, QStringLiteral("GIT.example.com"));

    // Two hosts were written three times, so only two entries remain, and the later gitlab choice
    // has overwritten github.
    const QVariantMap expected{{QStringLiteral("git.example.com"), QStringLiteral("gitlab")},
                               {QStringLiteral("code.internal"), QStringLiteral("github")}};
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(), expected);

    // Another store over the same file, as another window or service holds it, reads it afresh.
    UserDefaults reopened(defaults.path());
    const HostingPreferenceStore other(reopened);
    EXPECT_EQ(other.platformOverride(QStringLiteral("GIT.EXAMPLE.COM")), HostingPlatform::gitlab);
    EXPECT_EQ(other.platformOverride(QStringLiteral("git.example.com")), HostingPlatform::gitlab);
    EXPECT_EQ(other.platformOverride(QStringLiteral("Code.Internal")), HostingPlatform::github);
    // A parent domain of a stored host gets no match, so lookup is by exact host after
    // lower-casing.
    EXPECT_EQ(other.platformOverride(QStringLiteral("example.com")), std::nullopt);
}

TEST(HostingPreferenceStoreTest, AnOddEntryCostsOnlyItself)
{
    TempUserDefaults defaults;
    // The seeded map mixes valid values, a number, a list and a wrongly cased platform name, to
    // show that each bad entry is rejected alone.
    defaults.defaults().setValue(SettingsKeys::hostingPlatformOverrides,
                                 QVariantMap{{QStringLiteral("lab.example"), QStringLiteral("gitlab")},
                                             {QStringLiteral("numbered.example"), 42},
                                             {QStringLiteral("listed.example"), QStringList{QStringLiteral("github")}},
                                             {QStringLiteral("cased.example"), QStringLiteral("GitLab")},
                                             {QStringLiteral("hub.example"), QStringLiteral("github")}});
    HostingPreferenceStore store(defaults);

    struct Case
    {
        const char *host;
        std::optional<HostingPlatform> expected;
    };
    const Case cases[] = {
        {"lab.example", HostingPlatform::gitlab},
        {"hub.example", HostingPlatform::github},
        {"numbered.example", std::nullopt},
        {"listed.example", std::nullopt},
        // Raw values match exactly.
        {"cased.example", std::nullopt},
    };
    // Each host is looked up separately; SCOPED_TRACE names the host in any failure message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(store.platformOverride(QString::fromUtf8(c.host)), c.expected);
    }

    // A write keeps every text entry and drops only what is not text.
    store.setPlatformOverride(HostingPlatform::github, QStringLiteral("new.example"));
    // The number and the list are gone after the write, but "cased.example" survives because it is
    // text, even though it does not read as a platform.
    const QVariantMap expected{{QStringLiteral("lab.example"), QStringLiteral("gitlab")},
                               {QStringLiteral("cased.example"), QStringLiteral("GitLab")},
                               {QStringLiteral("hub.example"), QStringLiteral("github")},
                               {QStringLiteral("new.example"), QStringLiteral("github")}};
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(), expected);
}

TEST(HostingPreferenceStoreTest, SomethingOtherThanAMapReadsAsNoChoiceAndAWriteReplacesIt)
{
    TempUserDefaults defaults;
    // A bare string in place of a map, so a lookup must fall back to no choice.
    defaults.defaults().setValue(SettingsKeys::hostingPlatformOverrides, QStringLiteral("gitlab"));
    HostingPreferenceStore store(defaults);
    EXPECT_EQ(store.platformOverride(QStringLiteral("gitlab")), std::nullopt);

    // The write discards the string and starts a fresh map holding the single lower-cased host.
    store.setPlatformOverride(HostingPlatform::gitlab, QStringLiteral("Self.Hosted"));
    EXPECT_EQ(defaults.defaults().value(SettingsKeys::hostingPlatformOverrides).toMap(),
              (QVariantMap{{QStringLiteral("self.hosted"), QStringLiteral("gitlab")}}));
}
