// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReplacedFile.h"

#include "platform/OpenFiles.h"

#include <QRandomGenerator>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sweepora::platform {
namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int maxLinks = 40;

// Written data is handed to the disk in steps of this size; a step is
// waited for and dropped from the cache once the next one is under way.
constexpr qint64 writebackStep = qint64(8) << 20;

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Opens the folder `path` relative to `base` (an absolute path from the
// root), one name at a time, so that no call sees more than one name and
// the path has no length limit. Links on the way are followed. -1 when any
// step fails, with errno set.
int openFolder(int base, const QByteArray &path)
{
    int fd = ::openat(base, path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    qsizetype start = 0;
    while (fd >= 0 && start < path.size()) {
        qsizetype end = path.indexOf('/', start);
        if (end < 0)
            end = path.size();
        if (end > start) {
            const QByteArray name = path.mid(start, end - start);
            const int next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            const int error = errno;
            ::close(fd);
            errno = error;
            fd = next;
        }
        start = end + 1;
    }
    return fd;
}

// Splits `path` into the folder part and the last name. False when the
// path ends in a folder ("", "/", "x/", ".", "..").
bool splitPath(const QByteArray &path, QByteArray &folder, QByteArray &name)
{
    const qsizetype slash = path.lastIndexOf('/');
    folder = slash < 0 ? QByteArray() : slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
    return !name.isEmpty() && name != "." && name != "..";
}

} // namespace

ReplacedFile::~ReplacedFile()
{
    closeFd(m_source);
    closeFd(m_target);
    if (!m_targetName.isEmpty() && ::unlinkat(m_folder, m_targetName.constData(), 0) != 0)
        qWarning("Cannot remove the unfinished file %s: %s", m_targetName.constData(), std::strerror(errno));
    closeFd(m_folder);
}

ReplacedFile::OpenStatus ReplacedFile::open(const QByteArray &path, QString *error)
{
    if (path.contains('\0'))
        return OpenStatus::NoFile;
    QByteArray folder;
    QByteArray name;
    if (!splitPath(path, folder, name))
        return OpenStatus::NoFile;
    int base = AT_FDCWD;
    int folderFd = -1;
    struct stat st {};
    for (int links = 0;; ++links) {
        const int next = openFolder(base, folder);
        if (folderFd >= 0)
            ::close(folderFd);
        folderFd = next;
        if (folderFd < 0 || ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        if (!S_ISLNK(st.st_mode))
            break;
        // A link at the end: what it points to, relative to its own folder.
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(folderFd, name.constData(), target.data(), size_t(target.size()));
        if (links >= maxLinks || length <= 0 || length >= target.size())
            break;
        target.truncate(length);
        if (!splitPath(target, folder, name))
            break;
        // Relative targets resolve from the link's folder, kept open as the
        // base of the next round; the last round's folder is closed then.
        if (base != AT_FDCWD)
            ::close(base);
        base = target.startsWith('/') ? AT_FDCWD : ::dup(folderFd);
    }
    if (base != AT_FDCWD)
        ::close(base);
    if (folderFd < 0 || !S_ISREG(st.st_mode)) {
        closeFd(folderFd);
        return OpenStatus::NoFile;
    }

    // Not blocking: should something else take the name meanwhile (a FIFO),
    // opening it must not wait for a writer.
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError();
        closeFd(folderFd);
        return OpenStatus::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        closeFd(folderFd);
        return OpenStatus::NoFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_folder = folderFd;
    m_name = name;
    m_source = fd;
    m_size = st.st_size;
    return OpenStatus::Opened;
}

Replaceable ReplacedFile::replaceable() const
{
    return platform::replaceable(m_source);
}

qint64 ReplacedFile::read(char *data, qint64 size, QString *error)
{
    for (;;) {
        const ssize_t n = ::read(m_source, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            if (error)
                *error = systemError();
            return -1;
        }
    }
}

namespace {

constexpr char nameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr QByteArrayView namedInfix = ".sweepora-";
constexpr qsizetype randomLetters = 8;
// Longer names are not repeated in the new file's name (it would pass the
// system's limit of 255 bytes a name).
constexpr qsizetype maxRepeatedName = 200;

// The prefix of the new file's name for a file named `name`.
QByteArray namedPrefix(const QByteArray &name)
{
    return (name.size() <= maxRepeatedName ? name : QByteArray()) + namedInfix.toByteArray();
}

// A name of `length` that begins with `prefix` and ends with exactly the
// random letters that a new file's name carries.
bool isLeftoverName(const char *name, std::size_t length, const QByteArray &prefix)
{
    if (length != std::size_t(prefix.size() + randomLetters) || std::memcmp(name, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    for (std::size_t i = std::size_t(prefix.size()); i < length; ++i) {
        if (!std::strchr(nameLetters, name[i]) || name[i] == '\0')
            return false;
    }
    return true;
}

} // namespace

void ReplacedFile::removeLeftovers() const
{
    // Only names tied to this very file: a long name's new files all share
    // one prefix, so theirs cannot be told apart from another file's.
    if (m_name.size() > maxRepeatedName)
        return;
    const QByteArray prefix = namedPrefix(m_name);
    const int listFd = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        qWarning("Cannot look for what earlier runs left beside %s: %s", m_name.constData(), std::strerror(errno));
        return;
    }
    struct Candidate
    {
        QByteArray name;
        dev_t device;
        ino_t inode;
    };
    std::vector<Candidate> candidates;
    while (const dirent *entry = ::readdir(listing)) {
        if (!isLeftoverName(entry->d_name, std::strlen(entry->d_name), prefix))
            continue;
        struct stat st {};
        if (::fstatat(m_folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
            qWarning("Leaving %s beside %s: not a file of this user's own with one name", entry->d_name,
                     m_name.constData());
            continue;
        }
        candidates.push_back({QByteArray(entry->d_name), st.st_dev, st.st_ino});
    }
    ::closedir(listing);
    if (candidates.empty())
        return;
    // A file that a process holds open may be another run's new file, still
    // being written.
    const OpenFiles inUse = OpenFiles::gather();
    for (const Candidate &candidate : candidates) {
        struct stat st {};
        if (::fstatat(m_folder, candidate.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || st.st_dev != candidate.device || st.st_ino != candidate.inode)
            continue;
        if (inUse.contains(std::uint64_t(st.st_dev), std::uint64_t(st.st_ino))) {
            qWarning("Leaving %s beside %s: a process has it open", candidate.name.constData(), m_name.constData());
            continue;
        }
        if (::unlinkat(m_folder, candidate.name.constData(), 0) == 0)
            qInfo("Removed %s, left beside %s by an earlier run that did not finish", candidate.name.constData(),
                  m_name.constData());
        else
            qWarning("Cannot remove %s: %s", candidate.name.constData(), std::strerror(errno));
    }
}

bool ReplacedFile::createReplacement(bool named, QString *error)
{
    removeLeftovers();
    if (!named) {
        // The folder is held as a path descriptor; the unnamed file is made
        // in the folder it names.
        const int fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_target = fd;
            return true;
        }
        // No unnamed files here (the file system or the kernel lacks them):
        // a named file does the job. Any other refusal is the answer.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            if (error)
                *error = systemError();
            return false;
        }
    }
    return createNamed(error);
}

bool ReplacedFile::createNamed(QString *error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Named after the file where the name leaves room, so that what a
        // crash may leave behind is easy to tell apart.
        QByteArray name = namedPrefix(m_name);
        for (int i = 0; i < randomLetters; ++i)
            name += nameLetters[QRandomGenerator::global()->bounded(int(sizeof nameLetters - 1))];
        const int fd = ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_target = fd;
            m_targetName = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    if (error)
        *error = systemError();
    return false;
}

bool ReplacedFile::copyModeAndOwner(QString *error)
{
    return platform::copyModeAndOwner(m_source, m_target, error);
}

bool ReplacedFile::write(const char *data, qint64 size, QString *error)
{
    while (size > 0) {
        const ssize_t n = ::write(m_target, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? systemError() : systemError(EIO);
            return false;
        }
        data += n;
        size -= n;
        m_written += n;
    }
    startWriteback();
    return true;
}

void ReplacedFile::startWriteback()
{
    // Errors here are not lost: the flush before the rename reports them.
    while (m_written - m_queued >= writebackStep) {
        ::sync_file_range(m_target, m_queued, writebackStep, SYNC_FILE_RANGE_WRITE);
        m_queued += writebackStep;
        if (m_queued - m_dropped > 2 * writebackStep) {
            ::sync_file_range(m_target, m_dropped, writebackStep,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            ::posix_fadvise(m_target, m_dropped, writebackStep, POSIX_FADV_DONTNEED);
            m_dropped += writebackStep;
        }
    }
}

bool ReplacedFile::flush(QString *error)
{
    if (::fdatasync(m_target) != 0) {
        if (error)
            *error = systemError();
        return false;
    }
    ::posix_fadvise(m_target, m_dropped, 0, POSIX_FADV_DONTNEED);
    return true;
}

bool ReplacedFile::stillInPlace() const
{
    struct stat named {};
    struct stat opened {};
    return ::fstatat(m_folder, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(m_source, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool ReplacedFile::giveName(QString *error)
{
    // The finished unnamed file gets a name beside the file, through its
    // descriptor: /proc/self/fd first, which any user may link from, then
    // AT_EMPTY_PATH, which needs a privilege but no /proc.
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(m_target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = namedPrefix(m_name);
        for (int i = 0; i < randomLetters; ++i)
            name += nameLetters[QRandomGenerator::global()->bounded(int(sizeof nameLetters - 1))];
        int status = ::linkat(AT_FDCWD, procPath.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW);
        if (status != 0 && errno != EEXIST)
            status = ::linkat(m_target, "", m_folder, name.constData(), AT_EMPTY_PATH);
        if (status == 0) {
            m_targetName = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    if (error)
        *error = systemError();
    return false;
}

bool ReplacedFile::commit(QString *error)
{
    if (m_targetName.isEmpty() && !giveName(error))
        return false;
    if (::renameat(m_folder, m_targetName.constData(), m_folder, m_name.constData()) != 0) {
        if (error)
            *error = systemError();
        return false;
    }
    m_targetName.clear();
    closeFd(m_target);
    // The rename itself reaches the disk with the folder.
    const int folder = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
        qWarning("Cannot flush the folder of %s: %s", m_name.constData(), std::strerror(errno));
    if (folder >= 0)
        ::close(folder);
    return true;
}

} // namespace sweepora::platform
