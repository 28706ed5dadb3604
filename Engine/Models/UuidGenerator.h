#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace kelvane
{

// The process-wide random source of unique ids. Safe to call from any thread.
class UuidGenerator
{
public:
    UuidGenerator();

    UuidGenerator(const UuidGenerator&) = delete;
    UuidGenerator& operator=(const UuidGenerator&) = delete;

    void resetSeedRandomly();

    // Sixteen bytes of a random version-4 id, byte 0 first.
    std::array<std::uint8_t, 16> generateRaw();

private:
    std::mutex mutex;
    std::mt19937 engine;
};

namespace ID
{
inline UuidGenerator sharedGenerator;
} // namespace ID

} // namespace kelvane
