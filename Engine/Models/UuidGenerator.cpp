/*
 * Produces random version-4 ids from a Mersenne Twister engine seeded from the system's random
 * device. One mutex guards the engine, so reseeding and generation from different threads never
 * interleave on it.
 */
#include "Engine/Models/UuidGenerator.h"

namespace kelvane
{

UuidGenerator::UuidGenerator()
{
    resetSeedRandomly();
}

void UuidGenerator::resetSeedRandomly()
{
    std::random_device device("/dev/urandom");
    std::array<std::uint32_t, 4> words{};
    for (auto& word : words)
        word = static_cast<std::uint32_t>(device());

    // The lock is taken only after the device reads, so slow reads never hold up threads that are
    // generating ids.
    const std::lock_guard<std::mutex> guard(mutex);
    std::seed_seq sequence(words.begin(), words.end());
    engine.seed(sequence);
}

std::array<std::uint8_t, 16> UuidGenerator::generateRaw()
{
    // Byte 6 carries the version (4), byte 8 the variant bits (10).
    std::uniform_int_distribution<int> anyByte(0x00, 0xff);
    std::uniform_int_distribution<int> versionByte(0x40, 0x4f);
    // 0x40 to 0x4f keeps the high nibble at 4 and leaves the low nibble random; 0x80 to 0xbf keeps
    // the top two bits at 10 and leaves the other six random.
    std::uniform_int_distribution<int> variantByte(0x80, 0xbf);

    std::array<std::uint8_t, 16> bytes{};
    const std::lock_guard<std::mutex> guard(mutex);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        auto& distribution = i == 6 ? versionByte : (i == 8 ? variantByte : anyByte);
        bytes[i] = static_cast<std::uint8_t>(distribution(engine));
    }
    return bytes;
}

} // namespace kelvane
