// QCryptographicHash does the SHA-512 rounds; the salt comes from the system's random device.
#include "office/excel/Protection.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <random>

namespace office::excel {

std::string SheetPasswordHash(std::string_view password, std::string_view salt, int spinCount) {
    const QString text = QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size()));
    QByteArray utf16;
    // Writes UTF-16LE by hand, low byte then high byte of each code unit. A character outside the
    // basic plane gives its two surrogate units.
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    // The starting hash is SHA-512 over the raw salt followed by the password bytes.
    QByteArray hash = QCryptographicHash::hash(QByteArray(salt.data(), static_cast<qsizetype>(salt.size())) + utf16,
                                               QCryptographicHash::Sha512);
    QCryptographicHash round(QCryptographicHash::Sha512);
    for (int i = 0; i < spinCount; ++i) {
        // The round number follows the hash as 4 little-endian bytes: round 258 gives 02 01 00 00.
        const char counter[4] = {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF),
                                 static_cast<char>((i >> 16) & 0xFF), static_cast<char>((i >> 24) & 0xFF)};
        // One hasher is reused, so it is reset each round.
        round.reset();
        round.addData(hash);
        round.addData(QByteArrayView(counter, 4));
        hash = round.result();
    }
    return hash.toStdString();
}

std::uint16_t LegacyPasswordHash(std::string_view password) {
    const QString text = QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size()));
    // Each character is rotated left within 15 bits by its 1-based place, then all are
    // combined with the length and a fixed constant.
    std::uint32_t hash = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned unit = text[i].unicode();
        // 'A' (0x41) counts as 0x41; a unit of 0x4100 has a zero low byte and counts as 0x41.
        std::uint32_t value = (unit & 0xFF) != 0 ? unit & 0xFF : unit >> 8;
        // The rotation runs place % 15 + 1 times, with bit 14 wrapping to bit 0: 0x4000 rotated
        // once becomes 0x0001.
        for (qsizetype k = 0; k <= i % 15; ++k) value = ((value << 1) & 0x7FFF) | (value >> 14);
        hash ^= value;
    }
    hash ^= static_cast<std::uint32_t>(text.size()) & 0xFFFF;
    return static_cast<std::uint16_t>(hash ^ 0xCE4B);
}

TProtectionData ProtectionFor(std::string_view password) {
    TProtectionData protection;
    // An empty password gives the default data, with no salt, hash or spin count.
    if (password.empty()) return protection;
    std::random_device random;
    std::string salt(16, '\0');
    // 16 salt bytes, each the low byte of one draw.
    for (char& c : salt) c = static_cast<char>(random() & 0xFF);
    const auto base64 = [](const std::string& bytes) {
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
    };
    protection.Salt = base64(salt);
    // The hash is made over the raw salt; only the base64 forms are stored.
    protection.Hash = base64(SheetPasswordHash(password, salt, ProtectionSpinCount));
    protection.SpinCount = ProtectionSpinCount;
    protection.LegacyHash = LegacyPasswordHash(password);
    return protection;
}

}  // namespace office::excel
