#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The program's user defaults: one INI file read and written through QSettings. Every
// store takes an instance in its constructor, so tests point it at a temporary file.
// All calls are serialised, so pool threads may use it too. Writes are flushed at once.
class UserDefaults
{
public:
    explicit UserDefaults(const QString &iniPath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The process-wide defaults: <XDG config folder>/ravidiv/ravidiv.ini.
    static UserDefaults &standard();
    static QString standardPath();

    QString fileName() const;

    // A data value (what the stores keep their JSON in); none when the key is missing or
    // holds something other than bytes.
    std::optional<QByteArray> data(const QString &key) const;
    void setData(const QString &key, const QByteArray &value);

    // A text value; none when missing or not text.
    std::optional<QString> string(const QString &key) const;
    void setString(const QString &key, const QString &value);

    // Any value, for property-list style entries (lists and maps of texts).
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    bool contains(const QString &key) const;
    void remove(const QString &key);

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
