/*
 * Opens the defaults on defaults.ini inside the temporary folder and reads that file back on
 * request.
 */
#include "Support/TempUserDefaults.h"

#include <QFile>

TempUserDefaults::TempUserDefaults()
    : m_defaults(std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini"))))
{
}

QString TempUserDefaults::path() const
{
    return m_dir.filePath(QStringLiteral("defaults.ini"));
}

QByteArray TempUserDefaults::fileContents() const
{
    // Flushed first so pending writes reach the disk. A file that cannot be opened gives empty
    // bytes.
    m_defaults->flush();
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
