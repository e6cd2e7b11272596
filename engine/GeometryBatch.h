// Quads and triangles drawn one after another with the same texture, blending and clip,
// gathered and sent to SDL as one geometry draw. SDL's GL renderer turns every copy and
// fill into a draw of its own; a GPU (or a rasterizer on the processor) does a frame's
// few hundred pictures far quicker as the handful of runs they fall into.
#pragma once
#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <vector>

namespace engine {

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* target) : _target(target) {}
    GeometryBatch(const GeometryBatch&) = delete;
    GeometryBatch& operator=(const GeometryBatch&) = delete;

    // What the next quads and triangles are drawn with (texture null: a solid colour);
    // sends what was gathered first when it differs. `clip` null: the whole output.
    void Use(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip);
    // A rectangle of the output (x0, y0)-(x1, y1) showing the texture's (u0, v0)-(u1, v1),
    // in fractions of its size, tinted by `color`.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color color);
    // Triangles: `count` indices into `vertices`.
    void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int count);
    // Sends what was gathered. Leaves the renderer's draw blend mode at blending.
    void Flush();

    // Geometry draws sent since the last ResetDraws.
    int Draws() const { return _draws; }
    void ResetDraws() { _draws = 0; }

private:
    SDL_Renderer* _target;
    SDL_Texture* _texture = nullptr;
    SDL_BlendMode _blend = SDL_BLENDMODE_BLEND;
    bool _clipped = false;
    SDL_Rect _clip{0, 0, 0, 0};
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    int _draws = 0;
};

}  // namespace engine
