#include "pack/StreamPacker.h"

namespace pack {
namespace {

testing::ScopedStreamTamper::Tamper& tamper()
{
    static testing::ScopedStreamTamper::Tamper hook;
    return hook;
}

} // namespace

void StreamPacker::Add(std::span<const std::uint8_t> samples)
{
    checker_.Expect(samples);
    encoder_.Add(samples);
    drain();
}

StreamPacker::Failure StreamPacker::Finish()
{
    codec::EncodeError error = encoder_.Finish();
    if (error == codec::EncodeError::NoSamples)
        return {batch::Reason::NoSamples, {}};
    if (error == codec::EncodeError::TooLong)
        return {batch::Reason::StreamTooLong, {}};
    drain();
    std::string fault = checker_.Finish().fault;
    if (!fault.empty())
        return {batch::Reason::CheckFailed, fault};
    return {};
}

void StreamPacker::drain()
{
    std::span<const std::uint8_t> bytes = encoder_.Output();
    if (bytes.empty())
        return;
    std::size_t count = bytes.size();
    if (tamper()) {
        tampered_.assign(bytes.begin(), bytes.end());
        tamper()(bytes_, tampered_);
        bytes = tampered_;
    }
    checker_.Check(bytes);
    sink_(bytes);
    bytes_ += count;
    encoder_.Take(count);
}

namespace testing {

ScopedStreamTamper::ScopedStreamTamper(Tamper hook) { tamper() = std::move(hook); }
ScopedStreamTamper::~ScopedStreamTamper() { tamper() = nullptr; }

} // namespace testing
} // namespace pack
