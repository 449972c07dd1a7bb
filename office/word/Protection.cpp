// The legacy key's tables and the iterated hash (QCryptographicHash does SHA-1 and SHA-512).
#include "office/word/Protection.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <cstdio>
#include <random>

namespace office::word {

namespace {

constexpr std::uint16_t InitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                           0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

constexpr std::uint16_t Matrix[15][7] = {
    {0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09}, {0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF},
    {0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0}, {0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40},
    {0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5}, {0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A},
    {0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9}, {0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0},
    {0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC}, {0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10},
    {0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168}, {0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C},
    {0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD}, {0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC},
    {0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4}};

}  // namespace

std::uint32_t LegacyPasswordKey(std::string_view password) {
    const QString text = QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size()));
    unsigned char bytes[15];
    int n = 0;
    for (qsizetype i = 0; i < text.size() && n < 15; ++i) {
        const char16_t unit = text.at(i).unicode();
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        bytes[n++] = low != 0 ? low : static_cast<unsigned char>(unit >> 8);
    }
    if (n == 0) return 0;
    std::uint16_t high = InitialCode[n - 1];
    for (int i = 0; i < n; ++i)
        for (int bit = 0; bit < 7; ++bit)
            if ((bytes[i] & (1 << bit)) != 0) high ^= Matrix[15 - n + i][bit];
    const auto rotate = [](std::uint16_t v) {
        return static_cast<std::uint16_t>(((v >> 14) & 1) | ((v << 1) & 0x7FFF));
    };
    std::uint16_t low = 0;
    for (int i = n - 1; i >= 0; --i) low = static_cast<std::uint16_t>(rotate(low) ^ bytes[i]);
    low = static_cast<std::uint16_t>((rotate(low) ^ n) ^ 0xCE4B);
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

std::string ProtectionHash(std::string_view password, std::string_view salt, int spinCount, THashAlgorithm algorithm) {
    const std::uint32_t key = LegacyPasswordKey(password);
    // The key's bytes little-endian, as upper-case hex digits, in UTF-16LE.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF, key >> 24);
    QByteArray keyText;
    for (int i = 0; i < 8; ++i) keyText.append(hex[i]).append('\0');

    const auto method = algorithm == THashAlgorithm::Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha512;
    QByteArray hash =
        QCryptographicHash::hash(QByteArray(salt.data(), static_cast<qsizetype>(salt.size())) + keyText, method);
    QCryptographicHash round(method);
    for (int i = 0; i < spinCount; ++i) {
        const char counter[4] = {static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF),
                                 static_cast<char>((i >> 16) & 0xFF), static_cast<char>((i >> 24) & 0xFF)};
        round.reset();
        round.addData(hash);
        round.addData(QByteArrayView(counter, 4));
        hash = round.result();
    }
    return std::string(hash.constData(), static_cast<std::size_t>(hash.size()));
}

std::string RandomSalt(std::size_t count) {
    std::random_device random;
    std::string salt(count, '\0');
    for (char& c : salt) c = static_cast<char>(random() & 0xFF);
    return salt;
}

std::string Base64(std::string_view bytes) {
    const QByteArray encoded = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

}  // namespace office::word
