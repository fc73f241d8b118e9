/*
 * Converts a four-byte card address between dotted decimal text, single dialog fields and the
 * four-byte form kept in the profile. Written text is parsed strictly and an empty dialog field
 * leniently, and both parse paths return nullopt rather than a partial address.
 */
#include "CardAddress.h"

std::string CardAddressText(const CardAddress& address)
{
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0)
            text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

// Accepts one to three ASCII digits up to 255, so "007" reads as 7 and "256" fails only after the
// loop.
std::optional<BYTE> ReadAddressField(std::string_view field)
{
    if (field.empty())
        return BYTE{ 0 };
    if (field.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<BYTE>(value);
}

std::optional<CardAddress> ParseCardAddressText(std::string_view text)
{
    CardAddress address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == address.size();
        // Every field but the last needs a following dot and the last must have none, so "1.2.3"
        // fails at the third field and "1.2.3.4.5" at the fourth.
        if (last != (dot == std::string_view::npos))
            return std::nullopt;
        const std::string_view field = last ? text : text.substr(0, dot);
        // An empty field is fine in the dialog but not in a written address.
        if (field.empty())
            return std::nullopt;
        const std::optional<BYTE> value = ReadAddressField(field);
        if (!value)
            return std::nullopt;
        address[i] = *value;
        if (!last)
            text.remove_prefix(dot + 1);
    }
    return address;
}

std::vector<BYTE> CardAddressToProfile(const CardAddress& address)
{
    return { address.begin(), address.end() };
}

// The bytes are taken in stored order, the first field first.
std::optional<CardAddress> CardAddressFromProfile(std::span<const BYTE> stored)
{
    if (stored.size() != 4)
        return std::nullopt;
    return CardAddress{ stored[0], stored[1], stored[2], stored[3] };
}
