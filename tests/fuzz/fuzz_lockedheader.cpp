// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary headers and passwords to the locked-file header checks and
// the cipher: the marker test agrees with the marker bytes, a check value
// fits only a header long enough to hold it, every header that locking
// writes is recognised with its own password, the cipher gives back what
// it was given, and the sealed format's header check refuses what is not a
// header it wrote, whatever its length.

#include "lock/Cipher.h"
#include "lock/LockedFile.h"
#include "lock/SealedFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace sweepora::lock;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // First byte: the password's length in bytes; then the password as
    // UTF-8; the rest is the start of a file.
    const std::size_t passwordBytes = std::min<std::size_t>(data[0], size - 1);
    const QString password = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(passwordBytes));
    const QByteArray header(reinterpret_cast<const char *>(data + 1 + passwordBytes),
                            qsizetype(size - 1 - passwordBytes));

    check(isLockedHeader(header) == header.startsWith("[Secret]"));
    if (passwordFitsHeader(password, header))
        check(header.size() >= InspectedHeaderSize);

    if (!password.isEmpty()) {
        const QByteArray made = lockedFileHeader(password);
        check(made.size() == LockedHeaderSize);
        check(isLockedHeader(made));
        check(passwordFitsHeader(password, made));
        check(made.endsWith("\r\n"));
    }

    // A header whose digest does not fit never reaches the key derivation.
    std::unique_ptr<SealedStream> stream;
    const SealedStream::OpenStatus status = SealedStream::open(password, header, stream, nullptr);
    check(status != SealedStream::OpenStatus::Opened || (header.size() >= SealedHeaderSize && isSealedHeader(header)));
    check((status == SealedStream::OpenStatus::Opened) == bool(stream));

    QByteArray body = header;
    Process(body, password);
    check(body.size() == header.size());
    Process(body, password);
    check(body == header);
    return 0;
}
