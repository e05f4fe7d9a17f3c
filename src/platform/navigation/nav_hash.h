#pragma once

#include <cstdint>
#include <span>

namespace fps {

/// FNV-1a, 64 bits: what a baked file was made from, and the bytes it holds, told apart cheaply.
/// Not proof against anyone crafting a collision; content is ours.
class NavHash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

inline std::uint64_t HashBytes(std::span<const unsigned char> bytes) {
    NavHash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.value();
}

}  // namespace fps
