// Packers to compare the encoder with, not shipped: greedy takes the longest match wherever it
// is of two samples or more, the other writes literals only. Both keep the format's rules.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

std::vector<std::uint8_t> PackGreedy(std::span<const std::uint8_t> samples);
std::vector<std::uint8_t> PackLiterals(std::span<const std::uint8_t> samples);
