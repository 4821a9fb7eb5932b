// Icon files (.ico) and the icon group resource that a resource compiler makes of one: the
// header, the directory, the images, and the group's layout of the same directory. Plain C++
// without the rest of the library, so that the build's own tools can compile it too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

using IconBytes = std::span<const std::uint8_t>;

// A view of bytes that are an icon file: the header of an icon, at least one image, and a
// directory whose every image lies inside the bytes.
class IconFile {
public:
    static std::optional<IconFile> Read(IconBytes bytes);

    std::size_t Count() const;
    // An image's size in pixels, as the directory states it.
    int Width(std::size_t image) const;
    int Height(std::size_t image) const;
    // An image's bytes (bitmap header, palette, colour bits and mask), as an icon resource
    // holds them.
    IconBytes Image(std::size_t image) const;

    // The icon group resource for these images, the first as icon resource firstId and the
    // others after it. The group states the planes and bits per pixel; where the directory
    // leaves them 0 they come from the image's bitmap header.
    std::vector<std::uint8_t> Group(unsigned firstId) const;

private:
    explicit IconFile(IconBytes bytes) : bytes_(bytes) {}
    IconBytes bytes_;
};

bool IsIconFile(IconBytes bytes);

// The icon file an icon group stands for, with the images that imageOf finds by resource id;
// none when the group is cut short or an image is missing.
using IconResourceFinder = std::function<std::optional<IconBytes>(unsigned id)>;
std::optional<std::vector<std::uint8_t>> IconFileFromGroup(IconBytes group,
                                                           const IconResourceFinder& imageOf);
