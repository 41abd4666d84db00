#pragma once

#include <QString>

#include <optional>

// The installed version text shown by the About window and the home screen header.
struct RavidivAppVersion
{
    // Built from the version compiled in from the build system, read at every call.
    static QString current();

    // "v1.2.0 (45)" with a build other than "1"; "v1.2.0" without one; "开发版本" when
    // there is no short version.
    static QString format(const std::optional<QString> &shortVersion, const std::optional<QString> &build);

    // The bare version compiled in ("0.1.0"), what the updater compares against.
    static QString shortVersion();
};
