#pragma once
// A rectangle of a texture shown by a sprite.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace qe {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // rect: texture pixels, origin at the top-left of the picture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // offset: shift of the trimmed rect's centre from the original's; originalSize: untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset,
                                          const Size& originalSize);
    // A whole picture by file name (through the texture cache).
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    SpriteFrame* clone() const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace qe
