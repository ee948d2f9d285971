#pragma once
// One star of the board: its colour (picture, name, colour value), its cell and its base scale.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Sprite.h"

class StarSprite : public qe::Sprite {
public:
    // A star of colour `colour` (0..4) scaled to `size` design units, anchored at its centre.
    static StarSprite* create(int colour, float size);

    virtual int getMyID() const { return id_; }
    virtual void setMyID(int id);
    virtual const std::string& getMyPic() const { return pic_; }
    virtual void setMyPic(const std::string& pic) { pic_ = pic; }
    virtual const std::string& getMyColor() const { return color_; }
    virtual void setMyColor(const std::string& color) { color_ = color; }
    virtual const qe::Color3B& getMyColorValues() const { return values_; }
    virtual void setMyColorValues(const qe::Color3B& values) { values_ = values; }
    virtual int getMyRow() const { return row_; }
    virtual void setMyRow(int row) { row_ = row; }
    virtual int getMyCol() const { return col_; }
    virtual void setMyCol(int col) { col_ = col; }
    virtual float getMyScale() const { return scale_; }
    virtual void setMyScale(float scale) { scale_ = scale; }

    // Sets the colour index with its picture, name and colour value.
    void applyColour(int colour);

    struct ColourInfo {
        const char* picture;
        const char* name;
        qe::Color3B rgb;
        const char* particles;
        const char* nameZh;
        const char* nameEn;
    };
    static const ColourInfo& colourInfo(int colour);

private:
    int id_ = 0;
    std::string pic_;
    std::string color_;
    qe::Color3B values_{};
    int row_ = 0;
    int col_ = 0;
    float scale_ = 1.f;
};
