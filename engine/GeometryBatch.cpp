/*
 * Gathers shapes into one vertex list and one index list and hands them to SDL in a single call
 * when the state changes or Flush is called. Use sets the texture, blending and clip that the
 * following Quad and Triangles calls share, so it comes before them, and a closing Flush is needed
 * or the last shapes stay undrawn. Shapes are only appended, which keeps their drawing order.
 */
#include "engine/GeometryBatch.h"

namespace engine {

void GeometryBatch::Use(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip) {
    const bool clipped = clip != nullptr;
    // The rectangles are compared only when both states are clipped, because _clip keeps its old
    // numbers while clipping is off.
    const bool sameClip = clipped == _clipped && (!clipped || (clip->x == _clip.x && clip->y == _clip.y &&
                                                              clip->w == _clip.w && clip->h == _clip.h));
    if (texture == _texture && blend == _blend && sameClip) return;
    // Has to run before the new state is stored, since Flush draws with whatever the members hold.
    Flush();
    _texture = texture, _blend = blend, _clipped = clipped;
    if (clipped) _clip = *clip;
}

void GeometryBatch::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         SDL_Color color) {
    const int first = static_cast<int>(_vertices.size());
    // The corners in the order SDL's own copy draws them (its two triangles share the
    // same diagonal), so that interpolated texture coordinates come out as with a copy.
    _vertices.push_back({{x0, y0}, color, {u0, v0}});
    _vertices.push_back({{x1, y0}, color, {u1, v0}});
    _vertices.push_back({{x0, y1}, color, {u0, v1}});
    _vertices.push_back({{x1, y1}, color, {u1, v1}});
    const int quad[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
}

void GeometryBatch::Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int count) {
    // Indices are shifted to the shared list: with 4 vertices already gathered, the caller's index
    // 2 becomes 6.
    const int first = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (int k = 0; k < count; ++k) _indices.push_back(first + indices[k]);
}

void GeometryBatch::Flush() {
    if (_indices.empty()) return;
    SDL_RenderSetClipRect(_target, _clipped ? &_clip : nullptr);
    if (_texture) {
        SDL_BlendMode was = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(_texture, &was);
        // A texture's blending is taken when the draw is queued: it can go back at once.
        SDL_SetTextureBlendMode(_texture, _blend);
        SDL_RenderGeometry(_target, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        SDL_SetTextureBlendMode(_texture, was);
    } else {
        SDL_SetRenderDrawBlendMode(_target, _blend);
        SDL_RenderGeometry(_target, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
    }
    ++_draws;
    _vertices.clear();
    _indices.clear();
}

}  // namespace engine
