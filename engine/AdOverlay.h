// The full-screen cover a simulated ad draws over the game: a dark sheet that swallows
// every touch, an "AD" mark with a countdown and a progress bar, and a close button.
#pragma once
#include <functional>
#include <string>

#include "engine/AdNetwork.h"

namespace engine {

class Node;
class Text;
class Image;
class Button;

class AdOverlay {
public:
    // Adds the cover as the last child of `canvas` (drawn above everything). `onClose`
    // runs when the close button is tapped while it may be used, `onClick` when the ad
    // itself is tapped. A null canvas is a caller error.
    AdOverlay(Node* canvas, AdFormat format, std::function<void()> onClose, std::function<void()> onClick);
    // Takes the cover away.
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Shows how far the ad has played (0..1) and the whole seconds until it may be closed;
    // `closeShown` puts the close button on screen, `closable` lets it be tapped.
    void Refresh(float progress, int secondsLeft, bool closeShown, bool closable);
    // Keeps the cover above whatever was added to the canvas after it.
    void KeepOnTop();

    // The cover's root node (named "AdOverlay"), null once the scene has freed it.
    Node* Root() const { return _root; }

private:
    Node* _root = nullptr;
    Text* _countdown = nullptr;
    Image* _progress = nullptr;
    Node* _closeNode = nullptr;
    Button* _close = nullptr;
    int _freedListener = 0;
};

}  // namespace engine
