#pragma once

#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// UserDefaults on an INI file in a fresh temporary folder, removed afterwards.
class TempUserDefaults
{
public:
    TempUserDefaults();

    UserDefaults &defaults() { return *m_defaults; }
    operator UserDefaults &() { return *m_defaults; }
    QString path() const;
    // The INI file as text, to check what reached the disk.
    QByteArray fileContents() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};
