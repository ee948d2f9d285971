#include "engine/scene/DrawNode.h"

#include <cmath>

namespace qe {
namespace {
constexpr float kPi = 3.14159265358979f;
}

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

bool DrawNode::init() { return true; }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& col) {
    vertices_.push_back(Vertex2D{a, col, {}});
    vertices_.push_back(Vertex2D{b, col, {}});
    vertices_.push_back(Vertex2D{c, col, {}});
}

void DrawNode::addQuadLine(const Vec2& a, const Vec2& b, float hw, const Color4B& col) {
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0.f) return;
    Vec2 n = Vec2{-d.y, d.x} * (hw / len);
    addTriangle(a + n, b + n, b - n, col);
    addTriangle(a + n, b - n, a - n, col);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    ++shapes_;
    singleRect_ = false;
    drawSolidCircle(pos, radius, 0.f, 24, color);
    --shapes_;
}

void DrawNode::drawPoint(const Vec2& pos, float size, const Color4F& color) {
    float h = size / 2.f;
    ++shapes_;
    singleRect_ = false;
    Color4B c = color.toColor4B();
    addTriangle({pos.x - h, pos.y - h}, {pos.x + h, pos.y - h}, {pos.x + h, pos.y + h}, c);
    addTriangle({pos.x - h, pos.y - h}, {pos.x + h, pos.y + h}, {pos.x - h, pos.y + h}, c);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    ++shapes_;
    singleRect_ = false;
    addQuadLine(from, to, std::max(0.5f, lineWidth_ / 2.f), color.toColor4B());
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    ++shapes_;
    singleRect_ = false;
    addQuadLine(from, to, radius, color.toColor4B());
    drawSolidCircle(from, radius, 0, 12, color);
    drawSolidCircle(to, radius, 0, 12, color);
    shapes_ -= 2;
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Vec2 pts[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Rect r(std::min(o.x, d.x), std::min(o.y, d.y), std::fabs(d.x - o.x), std::fabs(d.y - o.y));
    bool first = shapes_ == 0;
    Vec2 pts[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
    drawSolidPoly(pts, 4, color);
    if (first) {
        singleRect_ = true;
        rect_ = r;
    }
}

void DrawNode::drawSolidPoly(const Vec2* p, int n, const Color4F& color) {
    drawPolygon(p, n, color, 0.f, Color4F(0, 0, 0, 0));
}

void DrawNode::drawPolygon(const Vec2* p, int n, const Color4F& fill, float borderWidth, const Color4F& border) {
    if (!p || n < 3) return;
    ++shapes_;
    singleRect_ = false;
    Color4B f = fill.toColor4B();
    if (f.a > 0) {
        // Ear clipping handles concave outlines; a convex one costs the same as a fan.
        std::vector<int> idx(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) idx[size_t(i)] = i;
        float area = 0;
        for (int i = 0; i < n; ++i) area += p[i].cross(p[(i + 1) % n]);
        const float orient = area >= 0 ? 1.f : -1.f;
        int guard = 0;
        while (idx.size() > 3 && guard++ < n * n) {
            bool clipped = false;
            for (size_t i = 0; i < idx.size(); ++i) {
                const Vec2& a = p[idx[(i + idx.size() - 1) % idx.size()]];
                const Vec2& b = p[idx[i]];
                const Vec2& c = p[idx[(i + 1) % idx.size()]];
                if ((b - a).cross(c - b) * orient <= 0) continue;  // reflex corner
                bool inside = false;
                for (size_t k = 0; k < idx.size() && !inside; ++k) {
                    const Vec2& q = p[idx[k]];
                    if (&q == &a || &q == &b || &q == &c) continue;
                    float d1 = (b - a).cross(q - a) * orient, d2 = (c - b).cross(q - b) * orient,
                          d3 = (a - c).cross(q - c) * orient;
                    inside = d1 > 0 && d2 > 0 && d3 > 0;
                }
                if (inside) continue;
                addTriangle(a, b, c, f);
                idx.erase(idx.begin() + long(i));
                clipped = true;
                break;
            }
            if (!clipped) break;
        }
        if (idx.size() >= 3)
            for (size_t i = 1; i + 1 < idx.size(); ++i) addTriangle(p[idx[0]], p[idx[i]], p[idx[i + 1]], f);
    }
    if (borderWidth > 0 && border.a > 0) {
        Color4B b = border.toColor4B();
        for (int i = 0; i < n; ++i) addQuadLine(p[i], p[(i + 1) % n], borderWidth / 2.f, b);
    }
}

void DrawNode::drawPoly(const Vec2* p, int n, bool closed, const Color4F& color) {
    if (!p || n < 2) return;
    ++shapes_;
    singleRect_ = false;
    Color4B c = color.toColor4B();
    float hw = std::max(0.5f, lineWidth_ / 2.f);
    for (int i = 0; i + 1 < n; ++i) addQuadLine(p[i], p[i + 1], hw, c);
    if (closed && n > 2) addQuadLine(p[n - 1], p[0], hw, c);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    ++shapes_;
    singleRect_ = false;
    addTriangle(a, b, c, color.toColor4B());
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, int segments, bool lineToCenter,
                          const Color4F& color) {
    if (segments < 3) segments = 3;
    std::vector<Vec2> pts;
    for (int i = 0; i < segments; ++i) {
        float a = angle + 2.f * kPi * float(i) / float(segments);
        pts.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    drawPoly(pts.data(), int(pts.size()), true, color);
    if (lineToCenter) {
        addQuadLine(center, pts[0], std::max(0.5f, lineWidth_ / 2.f), color.toColor4B());
    }
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, int segments, const Color4F& color) {
    if (segments < 3) segments = 3;
    ++shapes_;
    singleRect_ = false;
    Color4B c = color.toColor4B();
    Vec2 prev = center + Vec2{std::cos(angle), std::sin(angle)} * radius;
    for (int i = 1; i <= segments; ++i) {
        float a = angle + 2.f * kPi * float(i) / float(segments);
        Vec2 cur = center + Vec2{std::cos(a), std::sin(a)} * radius;
        addTriangle(center, prev, cur, c);
        prev = cur;
    }
}

void DrawNode::clear() {
    vertices_.clear();
    shapes_ = 0;
    singleRect_ = false;
}

bool DrawNode::getSingleRect(Rect& out) const {
    if (!singleRect_ || shapes_ != 1) return false;
    out = rect_;
    return true;
}

void DrawNode::draw(Renderer& renderer, const VisitState& self) {
    if (vertices_.empty()) return;
    const uint8_t op = self.parentOpacity;
    const Color3B col = self.parentColor;
    if (op == 255 && col == Color3B::WHITE) {
        renderer.drawTriangles(vertices_, {}, self.toWorld, nullptr, blend_);
        return;
    }
    std::vector<Vertex2D> tinted = vertices_;
    for (auto& v : tinted) {
        v.color.r = uint8_t(unsigned(v.color.r) * col.r / 255);
        v.color.g = uint8_t(unsigned(v.color.g) * col.g / 255);
        v.color.b = uint8_t(unsigned(v.color.b) * col.b / 255);
        v.color.a = uint8_t(unsigned(v.color.a) * op / 255);
    }
    renderer.drawTriangles(tinted, {}, self.toWorld, nullptr, blend_);
}

}  // namespace qe
