#pragma once
// An off-screen picture to draw nodes into:
//   auto* rt = RenderTexture::create(w, h);
//   rt->beginWithClear(0, 0, 0, 1); scene->visit(); rt->end();
//   rt->saveToFile("share.jpg", RenderTexture::Format::JPG);
// One pixel per design unit. Saved files go into the writable directory.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/platform/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace qe {

class RenderTexture : public Node {
public:
    enum class Format { PNG, JPG };

    static RenderTexture* create(int width, int height);
    using Node::init;
    bool init(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Draws `node` (its own transform, parents ignored) into the picture.
    void renderNode(Node* node);

    bool saveToFile(const std::string& fileName, Format format = Format::PNG);
    // Format chosen by the name (.jpg/.jpeg: JPEG).
    bool saveToFile(const std::string& fileName, bool isRGBA);
    // The pixels as RGBA bytes, rows from the top.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // A new surface with the pixels (caller frees); null on failure.
    SDL_Surface* newSurface();

    // The child sprite that shows the picture (updated by end()), so the render texture can be
    // added to a scene like any node.
    Sprite* getSprite() const { return sprite_; }
    int getPixelsWide() const { return w_; }
    int getPixelsHigh() const { return h_; }

private:
    void syncSprite();

    SDL_Texture* target_ = nullptr;
    uint64_t rendererId_ = 0;
    int w_ = 0, h_ = 0;
    bool begun_ = false;
    Sprite* sprite_ = nullptr;
    RefPtr<Texture2D> snapshot_;
};

}  // namespace qe
