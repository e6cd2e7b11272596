#include "engine/TextureAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

constexpr int kBorder = 1;
constexpr std::uint64_t kRetryAfter = 60;  // uses

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* target, int side, int maxPicture)
    : _target(target), _side(side), _maxPicture(std::min(maxPicture, side - 2 * kBorder)) {}

TextureAtlas::~TextureAtlas() {
    if (_texture) SDL_DestroyTexture(_texture);
}

void TextureAtlas::Clear() {
    _slots.clear();
    _shelves.clear();
    _top = 0;
    _area = 0;
    _refused.clear();
    _seen.clear();
}

const SDL_Rect* TextureAtlas::Find(std::uint64_t id) {
    const auto it = _slots.find(id);
    if (it == _slots.end()) return nullptr;
    it->second.use = _use;
    return &it->second.rect;
}

void TextureAtlas::Want(const Picture& p) {
    const auto [it, added] = _seen.try_emplace(p.id, _use);
    if (added || it->second == _use) return;
    _seen.erase(it);
    _wanted.push_back(p);
    if (_seen.size() > 1024) {
        for (auto s = _seen.begin(); s != _seen.end();)
            s = _use >= s->second + kRetryAfter ? _seen.erase(s) : std::next(s);
    }
}

bool TextureAtlas::Allocate(int w, int h, SDL_Rect* out) {
    // Shelves: rows of pictures of about one height, opened one under another.
    Shelf* best = nullptr;
    for (Shelf& s : _shelves)
        if (s.h >= h && s.h <= h + h / 4 + 2 && _side - s.x >= w && (!best || s.h < best->h)) best = &s;
    if (!best && _top + h <= _side) {
        _shelves.push_back({_top, h, 0});
        _top += h;
        best = &_shelves.back();
    }
    if (!best) {
        // The atlas is full down to its last row: any shelf tall and wide enough.
        for (Shelf& s : _shelves)
            if (s.h >= h && _side - s.x >= w && (!best || s.h < best->h)) best = &s;
    }
    if (!best) return false;
    *out = {best->x, best->y, w, h};
    best->x += w;
    return true;
}

void TextureAtlas::Place() {
    std::vector<Picture>& pictures = _wanted;
    if (pictures.empty()) return;
    if (_side <= 0) return pictures.clear();
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
    pictures.erase(std::unique(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.id == b.id; }),
                   pictures.end());
    // Pictures that found no room lately are not tried again every frame.
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&](const Picture& p) {
                                      const auto it = _refused.find(p.id);
                                      return it != _refused.end() && _use < it->second + kRetryAfter;
                                  }),
                   pictures.end());
    if (pictures.empty()) return;
    if (!_texture) {
        _texture = SDL_CreateTexture(_target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _side, _side);
        if (!_texture) {
            _side = 0;  // this output cannot draw into textures: every picture keeps its own
            return pictures.clear();
        }
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
        // Pictures are drawn from it one texel to one pixel on whole pixels, where
        // filtering adds nothing but work.
        SDL_SetTextureScaleMode(_texture, SDL_ScaleModeNearest);
    }
    // Taller pictures first: the shelves fill more evenly.
    auto taller = [](const Picture& a, const Picture& b) { return a.h != b.h ? a.h > b.h : a.w > b.w; };
    std::vector<std::pair<Picture, SDL_Rect>> placed;
    auto allocate = [&] {
        std::sort(pictures.begin(), pictures.end(), taller);
        placed.clear();
        bool all = true;
        for (const Picture& p : pictures) {
            SDL_Rect at;
            if (_slots.count(p.id)) continue;
            if (Allocate(p.w + 2 * kBorder, p.h + 2 * kBorder, &at)) placed.push_back({p, at});
            else all = false;
        }
        return all;
    };
    if (!allocate()) {
        // Start over when a quarter of what is held is no longer drawn, keeping (copying
        // again) what this frame uses. Otherwise the newcomers that do not fit stay out,
        // so that a frame that needs more than the atlas holds does not copy every frame.
        long stale = 0;
        for (const auto& [id, slot] : _slots)
            if (slot.use != _use) stale += static_cast<long>(slot.rect.w + 2 * kBorder) * (slot.rect.h + 2 * kBorder);
        if (4 * stale >= _area) {
            for (const auto& [id, slot] : _slots)
                if (slot.use == _use) pictures.push_back({id, slot.texture, slot.rect.w, slot.rect.h});
            Clear();
            allocate();
        }
    }
    if (_refused.size() > 4 * _slots.size() + 256) {
        for (auto it = _refused.begin(); it != _refused.end();)
            it = _use >= it->second + kRetryAfter ? _refused.erase(it) : std::next(it);
    }
    for (const Picture& p : pictures) _refused[p.id] = _use;  // those placed are taken out below
    pictures.clear();
    if (placed.empty()) return;

    SDL_Texture* back = SDL_GetRenderTarget(_target);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(_target);
    SDL_RenderGetClipRect(_target, &clip);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(_target, &drawBlend);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(_target, &r, &g, &b, &a);
    if (SDL_SetRenderTarget(_target, _texture) != 0) return;
    SDL_RenderSetClipRect(_target, nullptr);
    if (_fresh) {
        SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_target, 0, 0, 0, 0);
        SDL_RenderClear(_target);
        _fresh = false;
    }
    for (const auto& [p, at] : placed) {
        const SDL_Rect inner{at.x + kBorder, at.y + kBorder, p.w, p.h};
        Copy(p, inner);
        _slots[p.id] = {inner, p.texture, _use};
        _refused.erase(p.id);
        _area += static_cast<long>(at.w) * at.h;
    }
    SDL_SetRenderTarget(_target, back);
    SDL_RenderSetClipRect(_target, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(_target, drawBlend);
    SDL_SetRenderDrawColor(_target, r, g, b, a);
}

void TextureAtlas::Copy(const Picture& p, const SDL_Rect& at) {
    // The picture's pixels as they are (no blending), then its edges and corners once
    // more just outside it.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(p.texture, &blend);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(p.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(p.texture, &a);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(p.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(p.texture, 255);
    const int w = p.w, h = p.h, x = at.x, y = at.y, k = kBorder;
    const SDL_Rect parts[][2] = {
        {{0, 0, w, h}, {x, y, w, h}},
        {{0, 0, w, 1}, {x, y - k, w, k}},
        {{0, h - 1, w, 1}, {x, y + h, w, k}},
        {{0, 0, 1, h}, {x - k, y, k, h}},
        {{w - 1, 0, 1, h}, {x + w, y, k, h}},
        {{0, 0, 1, 1}, {x - k, y - k, k, k}},
        {{w - 1, 0, 1, 1}, {x + w, y - k, k, k}},
        {{0, h - 1, 1, 1}, {x - k, y + h, k, k}},
        {{w - 1, h - 1, 1, 1}, {x + w, y + h, k, k}},
    };
    for (const auto& part : parts) SDL_RenderCopy(_target, p.texture, &part[0], &part[1]);
    SDL_SetTextureBlendMode(p.texture, blend);
    SDL_SetTextureColorMod(p.texture, r, g, b);
    SDL_SetTextureAlphaMod(p.texture, a);
}

}  // namespace engine
