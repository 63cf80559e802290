// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/LockedFile.h"

#include "lock/Cipher.h"
#include "lock/ReadAhead.h"
#include "lock/SealedFormat.h"
#include "lock/WriteBehind.h"
#include "platform/ReplacedFile.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace sweepora::lock {
namespace {

const QByteArrayView lineEnd = "\r\n";

QString quoted(const QString &path)
{
    return u'"' + QDir::toNativeSeparators(path) + u'"';
}

// Runs one lock or unlock over one file; each failure becomes a result that
// names the step that failed.
class Run
{
public:
    Run(LockCommand command, const QString &path, const LockRunHooks &hooks)
        : m_command(command), m_path(path), m_hooks(hooks)
    {
    }

    bool fails(LockStep step) const { return m_hooks.failAt && m_hooks.failAt(step); }

    LockResult failed(const QString &what, const QString &why = {}) const
    {
        const QString verb = m_command == LockCommand::Lock ? QStringLiteral("lock") : QStringLiteral("unlock");
        QString message = QStringLiteral("Could not %1 %2: %3").arg(verb, quoted(m_path), what);
        if (!why.isEmpty())
            message += QStringLiteral(" (%1)").arg(why);
        message += QStringLiteral(".\nNothing was changed.");
        return {LockResult::Failed, message};
    }

    static QString injected() { return QStringLiteral("failure injected by a test"); }

    void progress(qint64 done, qint64 total) const
    {
        if (m_hooks.progress)
            m_hooks.progress(done, total);
    }

private:
    LockCommand m_command;
    QString m_path;
    const LockRunHooks &m_hooks;
};

// Reads until `size` bytes or the end of the file. On failure, returns what
// went wrong.
std::optional<QString> readHead(platform::ReplacedFile &file, QByteArray &into, qint64 size)
{
    into.resize(size);
    qint64 got = 0;
    while (got < size) {
        QString why;
        const qint64 n = file.read(into.data() + got, size - got, &why);
        if (n < 0)
            return why;
        if (n == 0)
            break;
        got += n;
    }
    into.resize(got);
    return std::nullopt;
}

// Buffers in the ring between reading and enciphering: enough to keep the
// reader a step ahead while one chunk is enciphered and written.
constexpr int readAheadBuffers = 3;

LockResult noFile(const QString &path)
{
    return {LockResult::NoFile, QStringLiteral("No file found at %1.").arg(quoted(path))};
}

// The refusal of `command` for a file whose first bytes are `head`, or Done.
LockResult refusalFor(LockCommand command, const QString &path, QByteArrayView head)
{
    const bool locked = isLockedHeader(head);
    if (command == LockCommand::Lock && locked)
        return {LockResult::AlreadyLocked, QStringLiteral("%1 is already locked.").arg(quoted(path))};
    if (command == LockCommand::Unlock && !locked)
        return {LockResult::NotLocked, QStringLiteral("%1 is not locked.").arg(quoted(path))};
    return {};
}

// The refusal when a new file cannot stand in for the file, which is
// `replaceable` as it stands, or Done.
LockResult replaceRefusal(LockCommand command, const QString &path, platform::Replaceable replaceable)
{
    const bool lock = command == LockCommand::Lock;
    switch (replaceable) {
    case platform::Replaceable::OtherNames:
        return {LockResult::OtherNames,
                QStringLiteral("%1 has other names (hard links), which would keep its %2 content; it was not changed.")
                    .arg(quoted(path), lock ? QStringLiteral("plain") : QStringLiteral("locked"))};
    case platform::Replaceable::ForeignOwner:
        return {LockResult::ForeignOwner,
                QStringLiteral("%1 belongs to another user or group, which the %2 file could not keep; it was not "
                               "changed.")
                    .arg(quoted(path), lock ? QStringLiteral("locked") : QStringLiteral("unlocked"))};
    case platform::Replaceable::Yes:
    case platform::Replaceable::Unknown: // the run's own steps say what fails
        break;
    }
    return {};
}

} // namespace

LockTarget LockTarget::fromPath(const QString &path)
{
    return {QFile::encodeName(path), path};
}

namespace {

LockResult damagedSealed(const QString &path)
{
    return {LockResult::Damaged,
            QStringLiteral("%1 was changed or damaged after it was locked: it cannot be unlocked, and it was not "
                           "changed.")
                .arg(quoted(path)),
            LockFormat::Sealed};
}

LockResult wrongPassword(LockFormat format)
{
    return {LockResult::WrongPassword, QStringLiteral("Sorry, password incorrect for this file."), format};
}

// Buffers in the ring of a sealed run: one chunk held back (locking does not
// know it is the last until the next is read), one in hand, two ahead.
constexpr int sealedBuffers = 4;
// Buffers between sealing (or opening) and writing: the writer a step
// behind while the next chunk is processed.
constexpr int writeBehindBuffers = 3;

WriteBehind::WriteFunction writerOf(platform::ReplacedFile &file)
{
    return [&file](const char *data, qint64 size, QString *error) { return file.write(data, size, error); };
}

// Reads `size` bytes, fewer only at the end of the file, after handing out
// what `prefix` still holds: sealed chunks must be whole.
qint64 readWhole(platform::ReplacedFile &file, QByteArray &prefix, char *data, qint64 size, QString *error)
{
    qint64 got = std::min<qint64>(size, prefix.size());
    std::memcpy(data, prefix.constData(), std::size_t(got));
    prefix.remove(0, got);
    while (got < size) {
        const qint64 n = file.read(data + got, size - got, error);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// The body of a compatible lock or unlock: `head` is the plain content read
// so far (locking) or nothing (unlocking); the cipher runs over the rest.
LockResult compatibleBody(const Run &run, platform::ReplacedFile &file, QStringView password, QByteArray out,
                          QByteArray head, qint64 done, qint64 total)
{
    QString why;
    const QString readFailed = QStringLiteral("reading the file failed");
    const QString writeFailed = QStringLiteral("writing the new content failed");
    CipherStream cipher(deriveKeys(password));
    cipher.apply(head.data(), head.size());
    out += head;
    if (run.fails(LockStep::Write))
        return run.failed(writeFailed, Run::injected());
    if (!file.write(out.constData(), out.size(), &why))
        return run.failed(writeFailed, why);
    run.progress(done, total);

    // The rest: read ahead on a thread of its own while each chunk before is
    // enciphered and written here.
    ReadAhead ahead([&file](char *data, qint64 size, QString *error) { return file.read(data, size, error); },
                    readAheadBuffers, LockChunkSize);
    for (;;) {
        if (run.fails(LockStep::Read))
            return run.failed(readFailed, Run::injected());
        ReadAhead::Chunk chunk;
        if (!ahead.next(chunk, &why))
            return run.failed(readFailed, why);
        if (chunk.size == 0)
            break;
        cipher.apply(chunk.data, chunk.size);
        if (run.fails(LockStep::Write))
            return run.failed(writeFailed, Run::injected());
        if (!file.write(chunk.data, chunk.size, &why))
            return run.failed(writeFailed, why);
        ahead.release();
        done += chunk.size;
        run.progress(done, total);
    }
    return {};
}

// A sealed lock: the header, then the content in whole chunks, each sealed
// once the next is read, the last one tagged final.
LockResult sealedLock(const Run &run, platform::ReplacedFile &file, SealedStream &stream, const QByteArray &header,
                      QByteArray head, qint64 total)
{
    QString why;
    const QString readFailed = QStringLiteral("reading the file failed");
    const QString writeFailed = QStringLiteral("writing the new content failed");
    if (run.fails(LockStep::Write))
        return run.failed(writeFailed, Run::injected());
    if (!file.write(header.constData(), header.size(), &why))
        return run.failed(writeFailed, why);
    run.progress(0, total);

    const qint64 chunkSize = stream.chunkSize();
    ReadAhead ahead([&file, prefix = std::move(head)](char *data, qint64 size, QString *error) mutable {
        return readWhole(file, prefix, data, size, error);
    }, sealedBuffers, chunkSize);
    WriteBehind behind(writerOf(file), writeBehindBuffers, chunkSize + SealedChunkOverhead);
    ReadAhead::Chunk held; // read, not yet sealed
    bool holding = false;
    qint64 done = 0;
    for (;;) {
        if (run.fails(LockStep::Read))
            return run.failed(readFailed, Run::injected());
        ReadAhead::Chunk chunk;
        if (!ahead.next(chunk, &why))
            return run.failed(readFailed, why);
        const bool final = chunk.size == 0;
        if (holding || final) {
            const ReadAhead::Chunk plain = holding ? held : ReadAhead::Chunk{};
            char *sealed = behind.buffer();
            if (!sealed) {
                behind.finish(&why);
                return run.failed(writeFailed, why);
            }
            stream.push(plain.data, plain.size, final, sealed);
            if (run.fails(LockStep::Write))
                return run.failed(writeFailed, Run::injected());
            if (!behind.submit(plain.size + SealedChunkOverhead, &why))
                return run.failed(writeFailed, why);
            if (holding)
                ahead.release();
            if (plain.size > 0) {
                done += plain.size;
                run.progress(done, total);
            }
        }
        if (final) {
            if (!behind.finish(&why))
                return run.failed(writeFailed, why);
            return {};
        }
        held = chunk;
        holding = true;
    }
}

// A sealed unlock, once the header and the password proved right: every
// chunk opened in turn, the last one tagged final and at the end of the file.
LockResult sealedUnlock(const Run &run, platform::ReplacedFile &file, SealedStream &stream, const QString &path,
                        qint64 total)
{
    QString why;
    const QString readFailed = QStringLiteral("reading the file failed");
    const QString writeFailed = QStringLiteral("writing the new content failed");
    const qint64 sealedSize = qint64(stream.chunkSize()) + SealedChunkOverhead;
    QByteArray none;
    ReadAhead ahead([&file, &none](char *data, qint64 size, QString *error) {
        return readWhole(file, none, data, size, error);
    }, readAheadBuffers, sealedSize);
    WriteBehind behind(writerOf(file), writeBehindBuffers, stream.chunkSize());
    qint64 done = SealedHeaderSize;
    bool ended = false;
    for (;;) {
        if (run.fails(LockStep::Read))
            return run.failed(readFailed, Run::injected());
        ReadAhead::Chunk chunk;
        if (!ahead.next(chunk, &why))
            return run.failed(readFailed, why);
        if (chunk.size == 0)
            break;
        char *plain = behind.buffer();
        if (!plain) {
            behind.finish(&why);
            return run.failed(writeFailed, why);
        }
        bool final = false;
        // Bytes after the final chunk, a chunk that does not open, or a
        // short chunk that is not the final one: changed or cut.
        if (ended || !stream.pull(chunk.data, chunk.size, plain, &final) || (!final && chunk.size < sealedSize))
            return damagedSealed(path);
        ended = final;
        if (run.fails(LockStep::Write))
            return run.failed(writeFailed, Run::injected());
        if (!behind.submit(chunk.size - SealedChunkOverhead, &why))
            return run.failed(writeFailed, why);
        ahead.release();
        done += chunk.size;
        run.progress(done, total);
    }
    // Cut after a whole chunk: the final one never came.
    if (!ended)
        return damagedSealed(path);
    if (!behind.finish(&why))
        return run.failed(writeFailed, why);
    return {};
}

} // namespace

LockResult runLockCommand(LockCommand command, const LockTarget &target, QStringView password,
                          const LockRunHooks &hooks, LockFormat format)
{
    const QString &path = target.shown;
    const Run run(command, path, hooks);
    if (password.isEmpty())
        return {LockResult::NoPassword, QStringLiteral("No password was given; %1 was not changed.").arg(quoted(path))};

    platform::ReplacedFile file;
    const QString openFailed = QStringLiteral("the file could not be opened for reading");
    if (run.fails(LockStep::OpenFile))
        return run.failed(openFailed, Run::injected());
    QString why;
    switch (file.open(target.path, &why)) {
    case platform::ReplacedFile::OpenStatus::NoFile:
        return noFile(path);
    case platform::ReplacedFile::OpenStatus::Failed:
        return run.failed(openFailed, why);
    case platform::ReplacedFile::OpenStatus::Opened:
        break;
    }
    const qint64 total = file.size();

    // The first 18 bytes decide: the header of a locked file, or the start
    // of a plain one.
    const QString readFailed = QStringLiteral("reading the file failed");
    QByteArray head;
    if (run.fails(LockStep::Read))
        return run.failed(readFailed, Run::injected());
    if (const auto failure = readHead(file, head, LockedHeaderSize))
        return run.failed(readFailed, *failure);
    if (LockResult refusal = refusalFor(command, path, head); !refusal.ok())
        return refusal;
    if (LockResult refusal = replaceRefusal(command, path, file.replaceable()); !refusal.ok())
        return refusal;
    if (command == LockCommand::Unlock)
        format = lockedFormat(head);

    // The key and the header come first: a wrong password or a damaged
    // header is refused before any new file is made.
    QByteArray out; // what goes to the new file ahead of the rest of the content
    std::unique_ptr<SealedStream> sealed;
    const QString keyFailed = QStringLiteral("the key could not be made from the password");
    if (format == LockFormat::Sealed && command == LockCommand::Lock) {
        sealed = SealedStream::seal(password, defaultSealedParameters(), out, &why);
        if (!sealed)
            return run.failed(keyFailed, why);
    } else if (format == LockFormat::Sealed) {
        QByteArray rest;
        if (const auto failure = readHead(file, rest, SealedHeaderSize - head.size()))
            return run.failed(readFailed, *failure);
        head += rest;
        switch (SealedStream::open(password, head, sealed, &why)) {
        case SealedStream::OpenStatus::Opened:
            break;
        case SealedStream::OpenStatus::Damaged:
            return damagedSealed(path);
        case SealedStream::OpenStatus::WrongPassword:
            return wrongPassword(format);
        case SealedStream::OpenStatus::Failed:
            return run.failed(keyFailed, why);
        }
        head.clear();
    } else if (command == LockCommand::Lock) {
        out = lockedFileHeader(password);
    } else {
        if (!passwordFitsHeader(password, head))
            return wrongPassword(format);
        // Locking always writes the whole header; a file that ends inside it,
        // or has other bytes in place of its CR LF, was not made by locking.
        if (head.size() < LockedHeaderSize || QByteArrayView(head).sliced(InspectedHeaderSize) != lineEnd)
            return {LockResult::Damaged,
                    QStringLiteral("%1 begins like a locked file, but its header is cut short "
                                   "or damaged: it holds no locked content to unlock.")
                        .arg(quoted(path)),
                    format};
        head.clear();
    }

    const QString createFailed = QStringLiteral("no new file could be created in its folder");
    if (run.fails(LockStep::CreateTemporary))
        return run.failed(createFailed, Run::injected());
    if (!file.createReplacement(hooks.namedTemporary, &why))
        return run.failed(createFailed, why);
    if (!file.copyModeAndOwner(&why))
        return run.failed(QStringLiteral("the new file could not be given the permissions of the old one"), why);

    LockResult result;
    if (format == LockFormat::Compatible)
        result = compatibleBody(run, file, password, out, head, head.size(), total);
    else if (command == LockCommand::Lock)
        result = sealedLock(run, file, *sealed, out, head, total);
    else
        result = sealedUnlock(run, file, *sealed, path, total);
    result.format = format;
    if (!result.ok())
        return result;

    // Replace only the file that was read: if it was moved away, removed or
    // replaced meanwhile, the new content must not take the place of another.
    const QString replaceFailed = QStringLiteral("the new content could not be put in place of the file");
    if (run.fails(LockStep::Replace))
        return run.failed(replaceFailed, Run::injected());
    if (!file.flush(&why))
        return run.failed(replaceFailed, why);
    if (!file.stillInPlace())
        return run.failed(QStringLiteral("the file was moved, removed or replaced while it was being read"));
    if (!file.commit(&why))
        return run.failed(replaceFailed, why);
    return result;
}

LockFormat lockedFormat(QByteArrayView header)
{
    return isSealedHeader(header) ? LockFormat::Sealed : LockFormat::Compatible;
}

QByteArray lockedFileHeader(QStringView password)
{
    QByteArray header = LockMarker.toByteArray();
    header += PasswordCheckValue(password);
    header += lineEnd;
    return header;
}

bool isLockedHeader(QByteArrayView header)
{
    return header.startsWith(LockMarker);
}

bool passwordFitsHeader(QStringView password, QByteArrayView header)
{
    // The check value must stand right after the marker; "[Secret]" holds no
    // upper-case hexadecimal digit that an earlier occurrence could start at.
    return header.size() >= InspectedHeaderSize
        && header.sliced(LockMarker.size(), InspectedHeaderSize - LockMarker.size()) == PasswordCheckValue(password);
}

PathInspection inspectPath(const LockTarget &target)
{
    PathInspection inspection;
    platform::ReplacedFile file;
    QString why;
    switch (file.open(target.path, &why)) {
    case platform::ReplacedFile::OpenStatus::NoFile:
        return inspection;
    case platform::ReplacedFile::OpenStatus::Failed:
        qWarning("Cannot read %s to see whether it is locked: %s", qUtf8Printable(target.shown), qUtf8Printable(why));
        break;
    case platform::ReplacedFile::OpenStatus::Opened:
        if (const auto failure = readHead(file, inspection.header, InspectedHeaderSize)) {
            qWarning("Cannot read %s to see whether it is locked: %s", qUtf8Printable(target.shown),
                     qUtf8Printable(*failure));
            inspection.header.clear();
        }
        break;
    }
    inspection.kind = isLockedHeader(inspection.header) ? PathKind::Locked : PathKind::Plain;
    return inspection;
}

LockResult commandOffered(LockCommand command, const LockTarget &target)
{
    const PathInspection inspection = inspectPath(target);
    if (inspection.kind == PathKind::NoFile)
        return noFile(target.shown);
    return refusalFor(command, target.shown, inspection.header);
}

} // namespace sweepora::lock
