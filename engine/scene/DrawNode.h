#pragma once
// Primitive shapes kept as coloured triangles in node space: dots, rectangles, polygons,
// circles, segments. clear() empties it.
#include <vector>

#include "engine/platform/Renderer.h"
#include "engine/scene/Node.h"

namespace qe {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawPoint(const Vec2& pos, float size, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // A line of thickness 2 * radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Outline through the two opposite corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Convex or simple (non-self-intersecting) polygon; border drawn when borderWidth > 0.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth, const Color4F& border) {
        drawPolygon(points.data(), int(points.size()), fill, borderWidth, border);
    }
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
    void drawPoly(const Vec2* points, int count, bool closed, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, int segments, bool lineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, int segments, const Color4F& color);
    void clear();

    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    void setBlendMode(BlendMode m) { blend_ = m; }

    // When everything drawn is one axis-aligned solid rectangle, its rect (clipping fast path).
    bool getSingleRect(Rect& out) const;
    const std::vector<Vertex2D>& getVertices() const { return vertices_; }

    void draw(Renderer& renderer, const VisitState& self) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& col);
    void addQuadLine(const Vec2& a, const Vec2& b, float halfWidth, const Color4B& col);

    std::vector<Vertex2D> vertices_;
    float lineWidth_ = 1.f;
    BlendMode blend_ = BlendMode::Normal;
    bool singleRect_ = false;
    Rect rect_;
    int shapes_ = 0;
};

}  // namespace qe
