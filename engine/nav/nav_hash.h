#pragma once
// FNV-1a, 64 bits: the cache key of baked meshes and the checksum of cache files.
#include <cstddef>
#include <cstdint>

namespace sortie {

inline constexpr uint64_t kNavHashSeed = 0xcbf29ce484222325ull;

inline uint64_t NavHashBytes(const void* data, size_t size, uint64_t hash = kNavHashSeed) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

template <class T>
uint64_t NavHashValue(const T& value, uint64_t hash) {
    return NavHashBytes(&value, sizeof(T), hash);
}

}  // namespace sortie
