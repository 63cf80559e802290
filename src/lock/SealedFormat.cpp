// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock/SealedFormat.h"

#include "lock/LockedFile.h"

#include <QString>

#include <sodium.h>

#include <cstring>

namespace sweepora::lock {
namespace {

using Stream = crypto_secretstream_xchacha20poly1305_state;

// This value is written into the header, and the assertion ties it to the number crypto_pwhash
// takes for Argon2id.
constexpr std::uint32_t argon2id = 2;
static_assert(crypto_pwhash_ALG_ARGON2ID13 == int(argon2id));
static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == SealedChunkOverhead);

// Field offsets, as the layout in the header file gives them.
constexpr qsizetype algorithmAt = 18;
constexpr qsizetype passesAt = 22;
constexpr qsizetype memoryAt = 30;
constexpr qsizetype saltAt = 38;
constexpr qsizetype saltSize = 16;
constexpr qsizetype chunkSizeAt = 54;
constexpr qsizetype streamHeaderAt = 58;
constexpr qsizetype streamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// These follow from the stream header: 58 + 24 = 82 for the check and 82 + 17 = 99 for the digest.
// The assertion below proves 99 + 16 = 115.
constexpr qsizetype checkAt = streamHeaderAt + streamHeaderSize;
constexpr qsizetype checkSize = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr qsizetype digestAt = checkAt + checkSize;
constexpr qsizetype digestSize = 16;
static_assert(saltSize == crypto_pwhash_SALTBYTES);
static_assert(digestAt + digestSize == SealedHeaderSize);
static_assert(digestSize >= crypto_generichash_BYTES_MIN);

// What a header may ask for before it is refused as damaged: enough for far
// stronger settings than today's, never so much that a planted file could
// exhaust the machine.
constexpr std::uint64_t maxPasses = 64;
// 1 GiB, checked against the header's memory field before any key is derived.
constexpr std::uint64_t maxMemory = std::uint64_t(1) << 30;
constexpr std::uint32_t minChunk = 4096;
// Chunk sizes from 4 KiB to 16 MiB are accepted. The default 1 MiB lies inside.
constexpr std::uint32_t maxChunk = std::uint32_t(16) << 20;

// Appends `value` lowest byte first, with its width taken from T. For example, a uint32_t 2
// becomes 02 00 00 00.
template<typename T>
void putNumber(QByteArray &out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// The reverse of putNumber(). It reads sizeof(T) bytes from `at` with no bounds check, so open()
// first proves the header holds SealedHeaderSize bytes.
template<typename T>
T getNumber(QByteArrayView in, qsizetype at)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= T(static_cast<unsigned char>(in[at + qsizetype(i)])) << (8 * i);
    return value;
}

const unsigned char *bytes(QByteArrayView view, qsizetype at = 0)
{
    return reinterpret_cast<const unsigned char *>(view.data()) + at;
}

bool startSodium(QString *error)
{
    // sodium_init() returns 0 on its first success and 1 when already started, so only a negative
    // result is a failure.
    if (sodium_init() >= 0)
        return true;
    if (error)
        *error = QStringLiteral("the cryptography library could not start");
    return false;
}

// The key from the password's UTF-8 bytes. False when Argon2id could not
// have its memory.
bool deriveKey(QStringView password, QByteArrayView salt, const SealedParameters &parameters,
               unsigned char (&key)[crypto_secretstream_xchacha20poly1305_KEYBYTES], QString *error)
{
    QByteArray utf8 = password.toUtf8();
    const int status = crypto_pwhash(key, sizeof key, utf8.constData(), std::size_t(utf8.size()), bytes(salt),
                                     parameters.passes, std::size_t(parameters.memoryBytes), int(argon2id));
    // The UTF-8 copy of the password is wiped whether or not the derivation succeeded.
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    if (status != 0 && error)
        *error = QStringLiteral("the key could not be derived from the password (not enough memory)");
    return status == 0;
}

void digestOf(QByteArrayView header, unsigned char (&digest)[digestSize])
{
    // Only the first 99 bytes are hashed, everything before the digest, so the same call serves
    // seal(), which has not appended the digest yet, and open().
    crypto_generichash(digest, digestSize, bytes(header), std::size_t(digestAt), nullptr, 0);
}

} // namespace

struct SealedStream::State
{
    Stream stream;
    unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    // The destructor wipes both the stream state and the key when a stream goes away.
    ~State() { sodium_memzero(this, sizeof *this); }
};

SealedStream::SealedStream()
    : m_state(std::make_unique<State>())
{
}

SealedStream::~SealedStream() = default;

bool isSealedHeader(QByteArrayView header)
{
    // The tag sits right after the marker. A header shorter than 16 bytes is never sealed.
    return header.size() >= 16 && header.sliced(8, 8) == SealedFormatTag;
}

SealedParameters defaultSealedParameters()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE, std::uint32_t(LockChunkSize)};
}

std::unique_ptr<SealedStream> SealedStream::seal(QStringView password, const SealedParameters &parameters,
                                                 QByteArray &header, QString *error)
{
    if (!startSodium(error))
        return nullptr;
    unsigned char salt[saltSize];
    // A fresh salt per lock gives a different key, and so different bytes, each time the same
    // content is locked with the same password.
    randombytes_buf(salt, sizeof salt);
    header = LockMarker.toByteArray();
    header += SealedFormatTag;
    header += "\r\n";
    // The widths come from the types: 4, 8, 8, then the 16-byte salt, then 4. This brings the
    // header from 18 to 22, 30, 38, 54 and 58 bytes, as the layout requires.
    putNumber(header, argon2id);
    putNumber(header, parameters.passes);
    putNumber(header, parameters.memoryBytes);
    header.append(reinterpret_cast<const char *>(salt), saltSize);
    putNumber(header, parameters.chunkSize);

    // make_unique cannot reach the private constructor.
    std::unique_ptr<SealedStream> stream(new SealedStream);
    if (!deriveKey(password, QByteArrayView(reinterpret_cast<const char *>(salt), saltSize), parameters,
                   stream->m_state->key, error))
        return nullptr;
    unsigned char streamHeader[streamHeaderSize];
    // Writes the 24 bytes at offset 58 that open() passes to init_pull.
    crypto_secretstream_xchacha20poly1305_init_push(&stream->m_state->stream, streamHeader, stream->m_state->key);
    header.append(reinterpret_cast<const char *>(streamHeader), streamHeaderSize);
    unsigned char check[checkSize];
    // The check is the stream's first message, empty and with header bytes 0 to 81 as additional
    // data. Only the same key opens it, and changed settings or salt break it. Chunks come after
    // it in the stream, so open() must pull it first.
    crypto_secretstream_xchacha20poly1305_push(&stream->m_state->stream, check, nullptr, nullptr, 0, bytes(header),
                                               std::size_t(header.size()),
                                               crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    header.append(reinterpret_cast<const char *>(check), checkSize);
    unsigned char digest[digestSize];
    digestOf(header, digest);
    header.append(reinterpret_cast<const char *>(digest), digestSize);
    stream->m_chunkSize = parameters.chunkSize;
    return stream;
}

SealedStream::OpenStatus SealedStream::open(QStringView password, QByteArrayView header,
                                            std::unique_ptr<SealedStream> &stream, QString *error)
{
    // The size is checked first, so every fixed offset below lies inside the header.
    if (header.size() < SealedHeaderSize || !isSealedHeader(header) || header.sliced(16, 2) != "\r\n")
        return OpenStatus::Damaged;
    if (!startSodium(error))
        return OpenStatus::Failed;
    unsigned char digest[digestSize];
    digestOf(header, digest);
    // A mismatch is reported as damage before any settings are read or any key is derived.
    if (sodium_memcmp(digest, bytes(header, digestAt), digestSize) != 0)
        return OpenStatus::Damaged;
    SealedParameters parameters;
    parameters.passes = getNumber<std::uint64_t>(header, passesAt);
    parameters.memoryBytes = getNumber<std::uint64_t>(header, memoryAt);
    parameters.chunkSize = getNumber<std::uint32_t>(header, chunkSizeAt);
    // Settings no version of this program writes: refused as damaged rather
    // than tried, as they could ask for any amount of memory or time.
    if (getNumber<std::uint32_t>(header, algorithmAt) != argon2id
        || parameters.passes < crypto_pwhash_argon2id_OPSLIMIT_MIN || parameters.passes > maxPasses
        || parameters.memoryBytes < crypto_pwhash_argon2id_MEMLIMIT_MIN || parameters.memoryBytes > maxMemory
        || parameters.chunkSize < minChunk || parameters.chunkSize > maxChunk)
        return OpenStatus::Damaged;

    std::unique_ptr<SealedStream> opened(new SealedStream);
    // The settings were bounded above, so the derivation's memory and passes are limited to what
    // this program accepts.
    if (!deriveKey(password, header.sliced(saltAt, saltSize), parameters, opened->m_state->key, error))
        return OpenStatus::Failed;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&opened->m_state->stream, bytes(header, streamHeaderAt),
                                                        opened->m_state->key)
        != 0)
        return OpenStatus::WrongPassword;
    unsigned char tag = 0;
    // The output is null because the message is empty. Its failure can only mean another key,
    // since the digest already proved the header intact.
    if (crypto_secretstream_xchacha20poly1305_pull(&opened->m_state->stream, nullptr, nullptr, &tag,
                                                   bytes(header, checkAt), checkSize, bytes(header), checkAt)
            != 0
        || tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
        return OpenStatus::WrongPassword;
    opened->m_chunkSize = parameters.chunkSize;
    // `stream` is set only here, so every failed return leaves it as the caller passed it.
    stream = std::move(opened);
    return OpenStatus::Opened;
}

void SealedStream::push(const char *plain, qsizetype size, bool final, char *out)
{
    // `out` must have room for size + 17 bytes. Only the last chunk gets the final tag, and pull()
    // reports it.
    crypto_secretstream_xchacha20poly1305_push(
        &m_state->stream, reinterpret_cast<unsigned char *>(out), nullptr,
        reinterpret_cast<const unsigned char *>(plain), std::size_t(size), nullptr, 0,
        final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
}

bool SealedStream::pull(const char *sealed, qsizetype size, char *plain, bool *final)
{
    unsigned char tag = 0;
    // A chunk shorter than the overhead is refused before the library is called. Any chunk
    // changed, moved or repeated fails authentication because the stream state advances with each
    // chunk pulled.
    if (size < SealedChunkOverhead
        || crypto_secretstream_xchacha20poly1305_pull(&m_state->stream, reinterpret_cast<unsigned char *>(plain),
                                                      nullptr, &tag, reinterpret_cast<const unsigned char *>(sealed),
                                                      std::size_t(size), nullptr, 0)
               != 0)
        return false;
    // A stream of this format carries only plain chunks and the final one.
    if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE && tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL)
        return false;
    *final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    return true;
}

} // namespace sweepora::lock
