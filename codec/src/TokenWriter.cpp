#include <codec/TokenWriter.h>

namespace codec {

void TokenWriter::Take(std::size_t count)
{
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
    taken_ += count;
    flagAt_ -= count < flagAt_ ? count : flagAt_;
}

} // namespace codec
