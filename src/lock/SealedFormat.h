// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sealed lock format: the content encrypted and authenticated with
// libsodium. The key comes from the password's UTF-8 bytes through Argon2id
// (crypto_pwhash) with a random salt; the body is a
// crypto_secretstream_xchacha20poly1305 stream in chunks. Whoever lacks the
// password learns nothing of the content but its length, and any change to
// a sealed file (a flipped byte, a cut, an extension, chunks dropped,
// repeated or moved) is found before unlocking writes anything.
//
// Layout (all numbers little-endian):
//
//   offset  size  what
//        0     8  "[Secret]", the lock marker
//        8     8  "Sealed01", the format tag (never 8 hexadecimal digits, so
//                 a program that knows only the compatible format takes it
//                 for a wrong password and changes nothing)
//       16     2  CR LF
//       18     4  key derivation algorithm: 2, Argon2id version 1.3
//       22     8  Argon2id passes (crypto_pwhash opslimit)
//       30     8  Argon2id memory in bytes (crypto_pwhash memlimit)
//       38    16  salt, random for every lock
//       54     4  plain bytes in each chunk but the last
//       58    24  secretstream header
//       82    17  password check: an empty stream message, with bytes 0 to
//                 81 as its additional data
//       99    16  header digest: BLAKE2b (crypto_generichash, 16 bytes, no
//                 key) of bytes 0 to 98
//      115        the chunks: each the stream message of its plain bytes
//                 (plain size + 17 bytes); every chunk but the last holds
//                 exactly the chunk size of plain bytes, the last 0 to the
//                 chunk size, tagged final. Nothing follows it.
//
// The digest tells a damaged header from a wrong password: with an intact
// header, a password check that fails can only mean another password.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace sweepora::lock {

inline constexpr QByteArrayView SealedFormatTag = "Sealed01";
inline constexpr qsizetype SealedHeaderSize = 115;
// What sealing adds to each chunk.
inline constexpr qsizetype SealedChunkOverhead = 17;

// True when a header's bytes 8 to 15 are the sealed format's tag.
bool isSealedHeader(QByteArrayView header);

// The key derivation's and the stream's settings, as the header holds them.
struct SealedParameters
{
    std::uint64_t passes = 0;
    std::uint64_t memoryBytes = 0;
    std::uint32_t chunkSize = 0;
};

// The settings new locks use: libsodium's interactive limits, 1 MiB chunks.
SealedParameters defaultSealedParameters();

// One direction of a sealed stream. The key is derived when the stream is
// made; its memory (the Argon2id limit) is given back before any chunk.
class SealedStream
{
public:
    ~SealedStream();
    SealedStream(const SealedStream &) = delete;
    SealedStream &operator=(const SealedStream &) = delete;

    // For locking: a new salt and stream, the whole header in `header`.
    // Null when libsodium could not start or the derivation failed (out of
    // memory); `error` says which.
    static std::unique_ptr<SealedStream> seal(QStringView password, const SealedParameters &parameters,
                                              QByteArray &header, QString *error);

    enum class OpenStatus { Opened, Damaged, WrongPassword, Failed };
    // For unlocking: checks the header (SealedHeaderSize bytes) and the
    // password. Damaged for a header cut short, changed, or with settings
    // outside what this program accepts; WrongPassword when the header is
    // intact and the password check fails; Failed when libsodium could not
    // start or the derivation ran out of memory.
    static OpenStatus open(QStringView password, QByteArrayView header, std::unique_ptr<SealedStream> &stream,
                           QString *error);

    std::uint32_t chunkSize() const { return m_chunkSize; }

    // Seals `size` plain bytes into `out` (size + SealedChunkOverhead bytes).
    void push(const char *plain, qsizetype size, bool final, char *out);
    // Opens one sealed chunk of `size` bytes into `plain` (size -
    // SealedChunkOverhead bytes). False when the chunk is not the next one
    // of this stream or was changed; `final` says whether it ends the stream.
    bool pull(const char *sealed, qsizetype size, char *plain, bool *final);

private:
    SealedStream();
    struct State;
    std::unique_ptr<State> m_state;
    std::uint32_t m_chunkSize = 0;
};

} // namespace sweepora::lock
