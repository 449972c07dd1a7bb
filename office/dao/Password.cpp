// PBKDF2 (RFC 8018) over Qt's HMAC; the iteration count travels with each record, so that it
// can grow without making older files unreadable.
#include "office/dao/Password.h"

#include <QByteArray>
#include <QList>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cstdint>

namespace office::dao {

namespace {

constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray Pbkdf2(std::string_view password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256,
                                   QByteArray(password.data(), static_cast<qsizetype>(password.size())));
    // One block of 32 bytes is all the hash needs: block index 1.
    mac.addData(salt);
    mac.addData("\0\0\0\1", 4);
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < t.size(); ++k) t[k] = static_cast<char>(t[k] ^ u[k]);
    }
    return t;
}

}  // namespace

std::string HashPassword(std::string_view password) {
    QByteArray salt(SaltBytes, '\0');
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
