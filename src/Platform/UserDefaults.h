#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The program's user defaults: one INI file read and written through QSettings. Every
// store takes an instance in its constructor, so tests point it at a temporary file.
// All calls are serialised, so pool threads may use it too.
//
// Values live in memory: a read is answered at once and sees every earlier write. Writes
// reach the file on a writer thread of their own, a burst of them in one save, so the
// caller never waits for the disk. Instances on the same file share their values and
// their writer; what is pending is saved before the last of them goes.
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

    // Any value, for property-list style entries (lists and maps of texts). Writing the
    // value a key already holds writes nothing.
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    bool contains(const QString &key) const;
    void remove(const QString &key);

    // Waits until every write made so far is in the file (before the program ends, or to
    // look at the file itself).
    void flush() const;

private:
    class Store;
    static std::shared_ptr<Store> storeFor(const QString &iniPath);
    std::shared_ptr<Store> m_store;
};
