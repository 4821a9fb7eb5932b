#include "vcl/Graphics.h"

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

std::uint32_t le16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// An entry's width or height byte: 0 stands for 256.
int dimension(std::uint8_t value) { return value == 0 ? 256 : value; }

} // namespace

TColor ColorToRGB(TColor color)
{
    switch (color) {
    case clWindowText:
        return clBlack;
    case clBtnFace:
        return 0xF0F0F0;
    default:
        return color & 0xFFFFFF;
    }
}

bool IsIconFile(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize || le16(bytes, 0) != 0 || le16(bytes, 2) != 1)
        return false;
    std::size_t count = le16(bytes, 4);
    if (count == 0 || bytes.size() < kHeaderSize + count * kEntrySize)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = kHeaderSize + i * kEntrySize;
        std::uint64_t size = le32(bytes, entry + 8);
        std::uint64_t offset = le32(bytes, entry + 12);
        if (size == 0 || offset < kHeaderSize + count * kEntrySize || offset + size > bytes.size())
            return false;
    }
    return true;
}

int TIcon::Width() const { return IsIconFile(Data) ? dimension(Data[kHeaderSize]) : 0; }

int TIcon::Height() const { return IsIconFile(Data) ? dimension(Data[kHeaderSize + 1]) : 0; }

std::span<const std::uint8_t> TIcon::FirstImage() const
{
    if (!IsIconFile(Data))
        return {};
    std::span<const std::uint8_t> bytes(Data);
    return bytes.subspan(le32(bytes, kHeaderSize + 12), le32(bytes, kHeaderSize + 8));
}
