#pragma once

// CRC-32 (reflected polynomial 0xEDB88320, register preset to 0xFFFFFFFF and
// inverted at the end, the check known as CRC-32/ISO-HDLC). It is the checksum
// in front of every frame layer and of the contact-list file; the callers
// make its text forms.

#include <cstdint>
#include <string_view>

std::uint32_t Crc32(const void* Data, std::uint32_t Len);
std::uint32_t Crc32(std::string_view Data);
