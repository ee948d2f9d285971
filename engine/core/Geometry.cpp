#include "engine/core/Geometry.h"

#include <algorithm>

namespace qe {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ONE{1.f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};
const AffineTransform AffineTransform::IDENTITY{};

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Rect::intersection(const Rect& r) const {
    float minX = std::max(getMinX(), r.getMinX()), minY = std::max(getMinY(), r.getMinY());
    float maxX = std::min(getMaxX(), r.getMaxX()), maxY = std::min(getMaxY(), r.getMaxY());
    if (maxX <= minX || maxY <= minY) return {minX, minY, 0.f, 0.f};
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                 apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0.f) return IDENTITY;
    float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

AffineTransform AffineTransform::rotationDeg(float deg) {
    float r = degToRad(deg);
    float cs = std::cos(r), sn = std::sin(r);
    // Clockwise with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    return {cs, -sn, sn, cs, 0.f, 0.f};
}

AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2) {
    // p' = t2(t1(p))
    AffineTransform r;
    r.a = t2.a * t1.a + t2.c * t1.b;
    r.b = t2.b * t1.a + t2.d * t1.b;
    r.c = t2.a * t1.c + t2.c * t1.d;
    r.d = t2.b * t1.c + t2.d * t1.d;
    r.tx = t2.a * t1.tx + t2.c * t1.ty + t2.tx;
    r.ty = t2.b * t1.tx + t2.d * t1.ty + t2.ty;
    return r;
}

}  // namespace qe
