#include "vcl/IconFile.h"

namespace {

// Both start with the same 6-byte header (0, type 1, count). A file's directory entry is 16
// bytes, ending in the image's size and offset; a group's is 14, ending in the size and the
// image's resource id. Both begin with width, height, colour count, a reserved byte, planes and
// bits per pixel.
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::size_t kCommonEntrySize = 8;
// Of an image's bitmap header: its size, and where the planes and bits per pixel stand.
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::size_t kBitmapPlanes = 12;
constexpr std::size_t kBitmapBitCount = 14;

std::uint32_t le16(IconBytes bytes, std::size_t at)
{
    return bytes[at] | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t le32(IconBytes bytes, std::size_t at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::size_t entryAt(std::size_t image) { return kHeaderSize + image * kFileEntrySize; }

// An entry's width or height byte: 0 stands for 256.
int dimension(std::uint8_t value) { return value == 0 ? 256 : value; }

} // namespace

std::optional<IconFile> IconFile::Read(IconBytes bytes)
{
    if (bytes.size() < kHeaderSize || le16(bytes, 0) != 0 || le16(bytes, 2) != 1)
        return std::nullopt;
    std::size_t count = le16(bytes, 4);
    if (count == 0 || bytes.size() < entryAt(count))
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t size = le32(bytes, entryAt(i) + 8);
        std::uint64_t offset = le32(bytes, entryAt(i) + 12);
        if (size == 0 || offset < entryAt(count) || offset + size > bytes.size())
            return std::nullopt;
    }
    return IconFile(bytes);
}

bool IsIconFile(IconBytes bytes) { return IconFile::Read(bytes).has_value(); }

std::size_t IconFile::Count() const { return le16(bytes_, 4); }

int IconFile::Width(std::size_t image) const { return dimension(bytes_[entryAt(image)]); }

int IconFile::Height(std::size_t image) const { return dimension(bytes_[entryAt(image) + 1]); }

IconBytes IconFile::Image(std::size_t image) const
{
    return bytes_.subspan(le32(bytes_, entryAt(image) + 12), le32(bytes_, entryAt(image) + 8));
}

std::vector<std::uint8_t> IconFile::Group(unsigned firstId) const
{
    std::vector<std::uint8_t> group(bytes_.begin(), bytes_.begin() + kHeaderSize);
    for (std::size_t i = 0; i < Count(); ++i) {
        IconBytes entry = bytes_.subspan(entryAt(i), kFileEntrySize);
        IconBytes image = Image(i);
        bool header = image.size() >= kBitmapHeaderSize;
        std::uint32_t planes = le16(entry, 4);
        std::uint32_t bitCount = le16(entry, 6);
        group.insert(group.end(), entry.begin(), entry.begin() + 4);
        put(group, planes == 0 && header ? le16(image, kBitmapPlanes) : planes, 2);
        put(group, bitCount == 0 && header ? le16(image, kBitmapBitCount) : bitCount, 2);
        put(group, static_cast<std::uint32_t>(image.size()), 4);
        put(group, static_cast<std::uint32_t>(firstId + i), 2);
    }
    return group;
}

std::optional<std::vector<std::uint8_t>> IconFileFromGroup(IconBytes group,
                                                           const IconResourceFinder& imageOf)
{
    if (group.size() < kHeaderSize)
        return std::nullopt;
    std::size_t count = le16(group, 4);
    if (group.size() < kHeaderSize + count * kGroupEntrySize)
        return std::nullopt;
    std::vector<std::uint8_t> file(group.begin(), group.begin() + kHeaderSize);
    std::vector<IconBytes> images;
    auto offset = static_cast<std::uint32_t>(entryAt(count));
    for (std::size_t i = 0; i < count; ++i) {
        IconBytes entry = group.subspan(kHeaderSize + i * kGroupEntrySize, kGroupEntrySize);
        std::optional<IconBytes> image = imageOf(le16(entry, 12));
        if (!image)
            return std::nullopt;
        file.insert(file.end(), entry.begin(), entry.begin() + kCommonEntrySize);
        put(file, static_cast<std::uint32_t>(image->size()), 4);
        put(file, offset, 4);
        offset += static_cast<std::uint32_t>(image->size());
        images.push_back(*image);
    }
    for (IconBytes image : images)
        file.insert(file.end(), image.begin(), image.end());
    return file;
}
