// Small pictures copied side by side into one large texture. A frame is mostly small
// pictures one after another (a card's cells, their numbers, icons); drawn from one
// texture, runs of them go to the GPU as one draw instead of a texture switch between
// every two. Each picture is copied once, with its edge pixels repeated one pixel out.
// It is meant for pictures drawn one texel to one output pixel on whole pixels, and is
// sampled without filtering.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextureAtlas {
public:
    // An atlas of side x side pixels on `target`, taking pictures up to maxPicture pixels
    // on a side.
    TextureAtlas(SDL_Renderer* target, int side, int maxPicture);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // A picture to place: `id` names it for its life (never reused), `texture` holds it.
    struct Picture {
        std::uint64_t id = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    // Starts a frame's use: pictures found or placed from now on are this frame's.
    void BeginUse() { ++_use; }
    // Whether a picture of w x h pixels is small enough to be placed.
    bool Takes(int w, int h) const { return w > 0 && h > 0 && w <= _maxPicture && h <= _maxPicture; }
    // Where picture `id` lies in the atlas (marking it used this frame), or null.
    const SDL_Rect* Find(std::uint64_t id);
    // Asks for a picture Find did not find to be placed by the next Place. Only a picture
    // seen in an earlier frame too is taken: one made for a single frame (a size in the
    // middle of a growing animation) is not worth its copy.
    void Want(const Picture& p);
    // Copies in the pictures asked for. When they do not fit and much of the atlas holds
    // pictures this frame does not use, it starts over with this frame's pictures; what
    // still does not fit stays out (and is drawn from its own texture).
    void Place();

    SDL_Texture* Texture() const { return _texture; }
    int Side() const { return _side; }
    std::size_t Count() const { return _slots.size(); }
    void Clear();

private:
    struct Slot {
        SDL_Rect rect;  // the picture itself, inside its one-pixel border
        SDL_Texture* texture;
        std::uint64_t use;
    };
    struct Shelf {
        int y, h, x;
    };
    bool Allocate(int w, int h, SDL_Rect* out);
    void Copy(const Picture& p, const SDL_Rect& at);

    SDL_Renderer* _target;
    SDL_Texture* _texture = nullptr;
    int _side, _maxPicture;
    std::uint64_t _use = 0;
    std::unordered_map<std::uint64_t, Slot> _slots;
    std::unordered_map<std::uint64_t, std::uint64_t> _refused;  // pictures without room, and when
    std::unordered_map<std::uint64_t, std::uint64_t> _seen;     // pictures wanted once, and when
    std::vector<Shelf> _shelves;
    std::vector<Picture> _wanted;
    int _top = 0;  // the first row below every shelf
    long _area = 0;  // pixels held by slots, borders included
    bool _fresh = true;  // nothing drawn into the texture since it was made or emptied
};

}  // namespace engine
