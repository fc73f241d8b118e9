/*
 * Streams a file through OpenSSL's SHA-256 in 64 KiB chunks and returns the digest as lower-case
 * hex, or an empty string when opening, reading or the library fails.
 */
#include "FileDigest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

std::string FileSha256(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::array<char, 65536> buffer{};
    while (file) {
        file.read(buffer.data(), buffer.size());
        // gcount covers the short last read that sets eof, so the final partial chunk is still
        // hashed before the loop ends.
        const std::streamsize count = file.gcount();
        if (count > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(count)) != 1)
            return {};
    }
    if (file.bad())
        return {};
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // SHA-256 gives 32 bytes, so 64 digits; a byte 0x3A becomes "3a", high nibble first.
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}
