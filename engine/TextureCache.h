// A bounded store of the textures the renderer has rasterized, keyed by what they show;
// when it grows past its limits the least recently used textures are dropped.
#pragma once
#include <cstdint>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace engine {

// Where a picture that is not opaque everywhere still is (the inside of a rounded
// panel): the rows [rows[0], rows[1]) across its whole width and the columns
// [columns[0], columns[1]) down its whole height; empty ranges when there are none.
struct OpaqueBands {
    int rows[2] = {0, 0};
    int columns[2] = {0, 0};
};

class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;     // every pixel fully opaque
        OpaqueBands bands;       // else where it is
        std::uint64_t id = 0;    // unique for the cache's life, so a reused address never matches
        std::uint64_t frame = 0; // the frame it was last used in
    };

    // Keeps at most maxCount textures and about maxBytes of pixels (4 bytes a pixel).
    TextureCache(std::size_t maxCount, std::size_t maxBytes);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture stored under key (now the most recently used), or null.
    const Entry* Find(const std::string& key);
    // Stores a texture (the cache owns it from now on) and drops old ones over the limits.
    // The entry returned stays valid until the next Insert or Clear.
    const Entry* Insert(const std::string& key, SDL_Texture* texture, int width, int height, bool opaque = false,
                        OpaqueBands bands = {});
    void Clear();
    // Changes the byte limit; what is over it goes with the next Insert.
    void SetMaxBytes(std::size_t maxBytes) { _maxBytes = maxBytes; }
    std::size_t MaxBytes() const { return _maxBytes; }
    // Starts a frame: textures used from now on are kept at least until the frame after
    // the next begins, even over the limits: the frame's draw list still refers to them,
    // and a screen whose pictures pass the limits would otherwise make them all again
    // every frame in which anything new is made.
    void BeginFrame() { ++_frame; }
    // Makes the texture under key the first to go when room is needed (a text's value it
    // no longer shows: a total counting up leaves one behind each frame), so that it
    // does not push out pictures that will be shown again. Found again, it is kept as any.
    void Demote(const std::string& key);
    // The entry holding `texture`, or null when the cache does not own it.
    const Entry* Owner(SDL_Texture* texture) const;
    // Where the texture's pixels turned out opaque (they were filled after it was stored).
    void SetOpacity(SDL_Texture* texture, bool opaque, OpaqueBands bands);

    std::size_t Count() const { return _order.size(); }
    std::size_t Bytes() const { return _bytes; }

private:
    struct Item {
        std::string key;
        Entry entry;
        bool demoted = false;  // at the back of _order, after every entry not demoted
    };
    void Evict();

    std::size_t _maxCount;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::uint64_t _frame = 1;
    std::uint64_t _nextId = 1;
    std::list<Item> _order;  // most recently used first, then the demoted (last demoted last)
    std::unordered_map<std::string, std::list<Item>::iterator> _index;
    std::unordered_map<SDL_Texture*, const Entry*> _byTexture;
};

}  // namespace engine
