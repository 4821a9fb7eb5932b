#include "pack/SoundFile.h"

#include <crt/files.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace pack {
namespace {

crt::FILE* streamOf(void* user) { return static_cast<crt::FILE*>(user); }

sf_count_t lengthOf(void* user) { return crt::fileLength(crt::fileno(streamOf(user))); }

sf_count_t seekTo(sf_count_t offset, int whence, void* user)
{
    crt::FILE* stream = streamOf(user);
    if (whence == SEEK_END) {
        offset += lengthOf(user);
        whence = SEEK_SET;
    }
    if (crt::fseek(stream, offset, whence) != 0)
        return -1;
    return crt::ftell(stream);
}

sf_count_t readInto(void* data, sf_count_t count, void* user)
{
    crt::FILE* stream = streamOf(user);
    auto* to = static_cast<unsigned char*>(data);
    sf_count_t done = 0;
    while (done < count) {
        std::span<const unsigned char> buffered = crt::frefill(stream);
        if (buffered.empty())
            break;
        auto take = static_cast<std::size_t>(
            std::min<sf_count_t>(count - done, static_cast<sf_count_t>(buffered.size())));
        std::memcpy(to + done, buffered.data(), take);
        crt::fskip(stream, take);
        done += static_cast<sf_count_t>(take);
    }
    return done;
}

sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }

sf_count_t positionOf(void* user) { return crt::ftell(streamOf(user)); }

SNDFILE* file(void* handle) { return static_cast<SNDFILE*>(handle); }

SoundFormat formatOf(const SF_INFO& info)
{
    SoundFormat format;
    format.rate = info.samplerate;
    format.channels = info.channels;
    format.frames = info.frames;
    format.container = info.format & SF_FORMAT_TYPEMASK;
    format.encoding = info.format & SF_FORMAT_SUBMASK;
    return format;
}

} // namespace

bool SoundFormat::IsStreamSamples() const
{
    return rate == 22050 && channels == 1 &&
           (encoding == SF_FORMAT_PCM_U8 || encoding == SF_FORMAT_PCM_S8);
}

std::string SoundFormat::Description() const
{
    std::string text = std::to_string(rate) + " Hz, " + std::to_string(channels) +
                       (channels == 1 ? " channel, " : " channels, ");
    switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return text + "8 bits";
    case SF_FORMAT_PCM_16:
        return text + "16 bits";
    case SF_FORMAT_PCM_24:
        return text + "24 bits";
    case SF_FORMAT_PCM_32:
        return text + "32 bits";
    case SF_FORMAT_FLOAT:
        return text + "32-bit float";
    case SF_FORMAT_DOUBLE:
        return text + "64-bit float";
    default:
        break;
    }
    // Compressed encodings by libsndfile's name: "Vorbis", "A-Law", "IMA ADPCM"...
    SF_FORMAT_INFO info{};
    info.format = encoding;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr)
        return text + info.name;
    return text + "encoding " + std::to_string(encoding);
}

SoundFile::SoundFile(void* handle, const SoundFormat& format) : handle_(handle), format_(format) {}

SoundFile::~SoundFile() { sf_close(file(handle_)); }

std::unique_ptr<SoundFile> SoundFile::Open(crt::FILE* stream, std::string& error)
{
    static SF_VIRTUAL_IO io = {lengthOf, seekTo, readInto, writeNothing, positionOf};
    SF_INFO info{};
    SNDFILE* opened = sf_open_virtual(&io, SFM_READ, &info, stream);
    if (opened == nullptr) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    return std::unique_ptr<SoundFile>(new SoundFile(opened, formatOf(info)));
}

std::size_t SoundFile::ReadFloat(float* frames, std::size_t count)
{
    sf_count_t got = sf_readf_float(file(handle_), frames, static_cast<sf_count_t>(count));
    read_ += static_cast<std::uint64_t>(std::max<sf_count_t>(got, 0));
    return static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
}

std::size_t SoundFile::ReadShort(short* frames, std::size_t count)
{
    sf_count_t got = sf_readf_short(file(handle_), frames, static_cast<sf_count_t>(count));
    read_ += static_cast<std::uint64_t>(std::max<sf_count_t>(got, 0));
    return static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
}

std::string SoundFile::Failure() const
{
    if (sf_error(file(handle_)) == SF_ERR_NO_ERROR)
        return std::string();
    return sf_strerror(file(handle_));
}

} // namespace pack
