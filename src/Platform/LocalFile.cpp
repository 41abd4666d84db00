/*
 * Implements LocalFile with POSIX calls on each path's LosslessText-encoded bytes, so a name that
 * is not UTF-8 reaches the kernel unchanged. status uses lstat and never follows a link.
 * readRegularFile opens with O_NOFOLLOW and checks the type of the opened descriptor.
 * replaceAtomically writes, syncs and renames a temporary file in the target's folder.
 * resolvingSymlinks walks up to the longest existing prefix before calling realpath. Failures go
 * through fail(), which turns an errno into the system's text.
 */
#include "Platform/LocalFile.h"

#include "Platform/LosslessText.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalFile {

namespace {

QByteArray native(const QString &path)
{
    return LosslessText::encode(path);
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Always returns false, so a caller can write "return fail(error, code)"; a null error only drops
// the text.
bool fail(QString *error, int code)
{
    if (error)
        *error = systemReason(code);
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write also fails, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

Status status(const QString &path)
{
    struct stat info
    {
    };
    Status result;
    if (::lstat(native(path).constData(), &info) != 0)
        return result;
    result.exists = true;
    result.isDirectory = S_ISDIR(info.st_mode);
    result.isSymLink = S_ISLNK(info.st_mode);
    result.isRegularFile = S_ISREG(info.st_mode);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    result.permissions = info.st_mode & 07777;
    result.size = qint64(info.st_size);
    return result;
}

std::optional<QByteArray> readRegularFile(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // The type is checked on the opened descriptor rather than the path, so the file checked is
    // the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

bool replaceAtomically(const QString &path, const QByteArray &bytes, std::optional<unsigned> permissions,
                       QString *error)
{
    const QByteArray target = native(path);
    const qsizetype slash = target.lastIndexOf('/');
    // The temporary goes in the target's folder, so rename stays within one file system: "a/b"
    // gives "a", "/b" gives "/", and "b" gives ".".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    QByteArray temporary;
    int fd = -1;
    // Up to 16 random names are tried; only EEXIST leads to a retry.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = folder + "/.ravidiv-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        // 0666 less the umask, as for any new file; O_EXCL never reuses or follows an entry.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(error, errno);
    }
    if (fd < 0)
        return fail(error, EEXIST);
    const bool written =
        writeAll(fd, bytes) && (!permissions || ::fchmod(fd, mode_t(*permissions)) == 0) && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it, so the reason reported is that of the failing
    // step.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        // When every step succeeded, close itself failed and its errno is the current one.
        return fail(error, written ? errno : writeError);
    }
    // rename replaces the directory entry itself, so a link at the path is swapped out, not
    // written through.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        return fail(error, renameError);
    }
    return true;
}

bool removeFile(const QString &path, QString *error)
{
    // status uses lstat, so a link to a folder is not a directory here and is unlinked as a link.
    if (status(path).isDirectory)
        return fail(error, EISDIR);
    if (::unlink(native(path).constData()) != 0)
        return fail(error, errno);
    return true;
}

QString resolvingSymlinks(const QString &path)
{
    QByteArray existing = native(path);
    QByteArray rest;
    for (;;) {
        struct stat info
        {
        };
        // lstat also finds a dangling link, which then stops the walk and makes realpath fail.
        if (::lstat(existing.constData(), &info) == 0)
            break;
        const qsizetype slash = existing.lastIndexOf('/');
        // With no slash left, or only the leading one, the path is returned unchanged.
        if (slash <= 0)
            return path;
        // For "/a/b/c" where only "/a" exists, rest becomes "/b/c" and existing becomes "/a".
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    char resolved[PATH_MAX];
    if (!::realpath(existing.constData(), resolved))
        return {};
    QByteArray result(resolved);
    // rest already starts with '/', so a root result is dropped to avoid "//b".
    if (result == "/" && !rest.isEmpty())
        result.clear();
    return LosslessText::decode(result + rest);
}

} // namespace LocalFile
