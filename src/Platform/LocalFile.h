#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// File operations on a path given as LosslessText, made on the path's own bytes, so a file
// whose name is not UTF-8 can be read, replaced and removed like any other. A failing call
// gives the system's reason in `error`.
namespace LocalFile {

struct Status
{
    bool exists = false; // anything at the path, a dangling link included
    bool isDirectory = false;
    bool isSymLink = false; // the entry itself, never followed
    bool isRegularFile = false;
    unsigned permissions = 0; // the mode's permission bits
    qint64 size = 0; // bytes of a regular file
};

Status status(const QString &path);

// The bytes of a regular file; none for a link, a folder or an unreadable file.
std::optional<QByteArray> readRegularFile(const QString &path);

// Writes a new file beside the old one and moves it into place, so the path holds either
// the old bytes or all the new ones. A link at the path is replaced, never written through.
// `permissions` set the new file's mode; without them the usual mode for a new file applies.
bool replaceAtomically(const QString &path, const QByteArray &bytes, std::optional<unsigned> permissions,
                       QString *error);

// Removes a file or a link (never a folder).
bool removeFile(const QString &path, QString *error);

// The path with every link in its existing part resolved; a part that does not exist is
// kept as written. Empty when the existing part cannot be resolved (a dangling link).
QString resolvingSymlinks(const QString &path);

} // namespace LocalFile
