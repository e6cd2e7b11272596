// A showcase screen built from the scene's own parts (pictures, fills, texts in both
// languages, a clipped strip, a button), shown by the window before any panel exists.
#pragma once

namespace engine {
class Scene;
}

namespace bingo {

// Builds the showcase under the scene's canvas.
void BuildTestScene(engine::Scene& scene);

}  // namespace bingo
