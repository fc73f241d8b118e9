// The controller's IPv4 address for the memory-card upload: four bytes in dotted order, their
// dotted-decimal text, the fields of the address dialog and the stored profile form. Pure
// logic; the address dialog itself lives in the user-interface layer.
#pragma once

#include <platform/types.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using CardAddress = std::array<BYTE, 4>;

inline constexpr CardAddress kDefaultCardAddress{ 192, 168, 119, 200 };

// "192.168.119.200": the four values in decimal separated by points.
std::string CardAddressText(const CardAddress& address);

// Strict dotted decimal: four fields of one to three digits, each at most 255.
std::optional<CardAddress> ParseCardAddressText(std::string_view text);

// One field of the address dialog: an empty field reads as 0; otherwise one to three digits
// up to 255. Nullopt for anything else, so the dialog can refuse it.
std::optional<BYTE> ReadAddressField(std::string_view field);

// Profile form: the four bytes, most significant first (192.168.119.200 is C0 A8 77 C8).
std::vector<BYTE> CardAddressToProfile(const CardAddress& address);
// Nullopt unless the stored value is exactly four bytes long.
std::optional<CardAddress> CardAddressFromProfile(std::span<const BYTE> stored);
