#pragma once
// A picture (a whole texture, a rectangle of one, or a sprite frame). A missing picture shows
// the placeholder texture.
#include <string>

#include "engine/platform/Renderer.h"
#include "engine/platform/SpriteFrame.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Node.h"

namespace qe {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // rect: texture pixels from the top-left.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Frame from the sprite-frame cache (or a picture of that name); placeholder when neither.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // A new frame describing what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }

    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const VisitState& self) override;
    bool getOpaqueRect(const VisitState& self, Rect& local) const override;

protected:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    Vec2 frameOffset_;  // where the trimmed rect sits inside the content (bottom-left)
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    RefPtr<SpriteFrame> displayedFrame_;
};

}  // namespace qe
