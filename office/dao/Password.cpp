// PBKDF2 (RFC 8018) over Qt's SHA-256; the iteration count travels with each record, so that it
// can grow without making older files unreadable.
#include "office/dao/Password.h"

#include <QByteArray>
#include <QList>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstdint>

namespace office::dao {

namespace {

// The count written into each new record; VerifyPassword takes the count from the record instead,
// so records made with another count still verify.
constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

// Derives one 32-byte key as U1 xor U2 xor ... xor Un. U1 is the MAC of the salt followed by the
// big-endian block index, and each later U is the MAC of the one before it. With iterations 1, the
// answer is U1 alone.
QByteArray Pbkdf2(std::string_view password, const QByteArray& salt, int iterations) {
    // HMAC-SHA-256 by hand (RFC 2104), so that the pads are made once and not per round.
    constexpr int Block = 64;
    QByteArray key(password.data(), static_cast<qsizetype>(password.size()));
    // A key longer than the 64-byte SHA-256 block is first hashed down to 32 bytes. Any shorter
    // key is then padded with zero bytes, so a 3-byte password becomes those 3 bytes followed by
    // 61 zeros.
    if (key.size() > Block) key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    key.resize(Block, '\0');
    QByteArray innerPad(Block, '\0');
    QByteArray outerPad(Block, '\0');
    for (int k = 0; k < Block; ++k) {
        innerPad[k] = static_cast<char>(key[k] ^ 0x36);
        outerPad[k] = static_cast<char>(key[k] ^ 0x5c);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256);
    QCryptographicHash outer(QCryptographicHash::Sha256);
    const auto mac = [&](const QByteArray& message) {
        inner.reset();
        inner.addData(innerPad);
        inner.addData(message);
        outer.reset();
        outer.addData(outerPad);
        outer.addData(inner.result());
        return outer.result();
    };
    // One block of 32 bytes is all the hash needs: block index 1.
    QByteArray u = mac(salt + QByteArray("\0\0\0\1", 4));
    QByteArray t = u;
    // data() detaches t from u, whose bytes t shares after the copy, so the XORs below change only
    // t. t keeps its size, so this pointer stays valid through the loop.
    char* out = t.data();
    for (int i = 1; i < iterations; ++i) {
        u = mac(u);
        const char* round = u.constData();
        for (int k = 0; k < HashBytes; ++k) out[k] = static_cast<char>(out[k] ^ round[k]);
    }
    return t;
}

}  // namespace

std::string HashPassword(std::string_view password) {
    QByteArray salt(SaltBytes, '\0');
    // Fills the 16 salt bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->generate(reinterpret_cast<std::uint32_t*>(salt.data()),
                                         reinterpret_cast<std::uint32_t*>(salt.data() + SaltBytes));
    const QByteArray hash =
        Pbkdf2(password, salt, Iterations);
    return "pbkdf2-sha256$" + std::to_string(Iterations) + "$" + salt.toHex().toStdString() + "$" +
           hash.toHex().toStdString();
}

bool VerifyPassword(std::string_view password, std::string_view record) {
    const QList<QByteArray> parts =
        QByteArray(record.data(), static_cast<qsizetype>(record.size())).split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Bounds the count read from the record, so a record cannot ask for zero rounds or an
    // unbounded amount of work.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromHex(parts[2]);
    const QByteArray expected = QByteArray::fromHex(parts[3]);
    if (salt.isEmpty() || expected.size() != HashBytes) return false;
    const QByteArray actual =
        Pbkdf2(password, salt, iterations);
    // Compared in full whatever differs first.
    unsigned char difference = 0;
    for (int k = 0; k < HashBytes; ++k) difference |= static_cast<unsigned char>(actual[k] ^ expected[k]);
    return difference == 0;
}

}  // namespace office::dao
