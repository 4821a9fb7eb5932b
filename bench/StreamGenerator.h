// A large compressed sample stream for the benchmarks: tokens drawn from a fixed seed, with
// literals and references of every length and distance.
#pragma once

#include <cstdint>
#include <string>

// Writes about size bytes of stream to path; the same size always gives the same bytes.
void writeBenchmarkStream(const std::string& path, std::uint64_t size);
