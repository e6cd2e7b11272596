#include "engine/TextureCache.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <iterator>
#include <stdexcept>

namespace engine {

namespace {
std::size_t TextureBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

// Pictures come and go as large blocks (the pixels being rasterized, the textures of a
// software renderer). Each one is given its own mapping, so that dropping it hands its
// memory back at once: the allocator would otherwise raise that threshold after the first
// few are freed and carve later ones from the heap, where a freed block stays resident.
void MapLargeBlocksOnTheirOwn() {
#ifdef __GLIBC__
    [[maybe_unused]] static const bool once = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
#endif
}
}  // namespace

TextureCache::TextureCache(std::size_t maxCount, std::size_t maxBytes) : _maxCount(maxCount), _maxBytes(maxBytes) {
    if (maxCount == 0) throw std::invalid_argument("texture cache needs room for one texture");
    MapLargeBlocksOnTheirOwn();
}

TextureCache::~TextureCache() { Clear(); }

const TextureCache::Entry* TextureCache::Find(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return nullptr;
    _order.splice(_order.begin(), _order, it->second);
    it->second->entry.frame = _frame;
    it->second->demoted = false;
    return &it->second->entry;
}

void TextureCache::Demote(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return;
    _order.splice(_order.end(), _order, it->second);
    it->second->demoted = true;
}

const TextureCache::Entry* TextureCache::Insert(const std::string& key, SDL_Texture* texture, int width, int height,
                                                bool opaque, OpaqueBands bands) {
    if (!texture) throw std::invalid_argument("texture cache: null texture for " + key);
    auto old = _index.find(key);
    if (old != _index.end()) {
        _bytes -= TextureBytes(old->second->entry.width, old->second->entry.height);
        _byTexture.erase(old->second->entry.texture);
        SDL_DestroyTexture(old->second->entry.texture);
        _order.erase(old->second);
        _index.erase(old);
    }
    _order.push_front(Item{key, Entry{texture, width, height, opaque, bands, _nextId++, _frame}});
    _index[key] = _order.begin();
    _byTexture[texture] = &_order.front().entry;
    _bytes += TextureBytes(width, height);
    Evict();
    return &_order.front().entry;
}

void TextureCache::Evict() {
    // From the back; the newest entry always stays, even when it alone is over the byte budget.
    auto next = _order.end();
    while (_order.size() > 1 && (_order.size() > _maxCount || _bytes > _maxBytes)) {
        const auto last = std::prev(next);
        if (last == _order.begin()) break;
        if (last->entry.frame + 1 >= _frame) {
            // Drawn this frame or the last: a demoted one is passed by; past the first that
            // is not, everything was drawn this frame or the last.
            if (!last->demoted) break;
            next = last;
            continue;
        }
        _bytes -= TextureBytes(last->entry.width, last->entry.height);
        _byTexture.erase(last->entry.texture);
        SDL_DestroyTexture(last->entry.texture);
        _index.erase(last->key);
        _order.erase(last);
    }
}

const TextureCache::Entry* TextureCache::Owner(SDL_Texture* texture) const {
    auto it = _byTexture.find(texture);
    return it == _byTexture.end() ? nullptr : it->second;
}

void TextureCache::SetOpacity(SDL_Texture* texture, bool opaque, OpaqueBands bands) {
    auto it = _byTexture.find(texture);
    if (it == _byTexture.end()) return;
    Entry* e = const_cast<Entry*>(it->second);  // an entry of _order
    e->opaque = opaque;
    e->bands = bands;
}

void TextureCache::Clear() {
    for (Item& item : _order) SDL_DestroyTexture(item.entry.texture);
    _order.clear();
    _index.clear();
    _byTexture.clear();
    _bytes = 0;
}

}  // namespace engine
