// A bounded store of the textures the renderer has rasterized, keyed by what they show;
// when it grows past its limits the least recently used textures are dropped.
#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace engine {

class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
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
    const Entry* Insert(const std::string& key, SDL_Texture* texture, int width, int height);
    void Clear();

    std::size_t Count() const { return _order.size(); }
    std::size_t Bytes() const { return _bytes; }

private:
    struct Item {
        std::string key;
        Entry entry;
    };
    void Evict();

    std::size_t _maxCount;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::list<Item> _order;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> _index;
};

}  // namespace engine
