#pragma once
// Drawing helpers over cairo for the generated pictures: a canvas per picture, the two CJK
// fonts loaded from their files (never through font matching, so builds are reproducible),
// text with outlines, rounded shapes, procedural wood and paper, PNG and JPEG output.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

struct Rgba {
    double r, g, b, a = 1.0;
};
Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& x, const Rgba& y, double t);
Rgba lighter(const Rgba& c, double t);  // towards white
Rgba darker(const Rgba& c, double t);   // towards black

enum class Font { Sans, Kai };

// Loads both font files once; false (with a message on stderr) when one is missing.
bool loadFonts(const std::string& sansPath, const std::string& kaiPath);
void releaseFonts();

// A small deterministic generator (same sequence on every machine and build).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)

private:
    uint64_t s_;
};

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }

    void set(const Rgba& c);
    void fill(const Rgba& c);                                          // whole canvas
    void roundRect(double x, double y, double w, double h, double r);  // path only
    void circle(double cx, double cy, double r);                       // path only
    void linear(double x0, double y0, double x1, double y1, const Rgba& a, const Rgba& b);
    void radial(double cx, double cy, double r0, double r1, const Rgba& a, const Rgba& b);

    // Text centred on (cx, cy) by its ink box; returns the ink width.
    double text(const std::string& utf8, Font font, double size, double cx, double cy, const Rgba& fill,
                const Rgba* stroke = nullptr, double strokeWidth = 0.0);
    double textWidth(const std::string& utf8, Font font, double size);
    // Shrinks size until the text fits maxWidth.
    double fitSize(const std::string& utf8, Font font, double size, double maxWidth);

    // Soft shadow of the current path: several widening, fading copies.
    void shadow(double dx, double dy, double spread, double alpha);

    // Wood grain over a rectangle in the clip: base colour with rings and streaks.
    void wood(double x, double y, double w, double h, const Rgba& base, uint64_t seed);
    // Fine paper speckle over the whole canvas.
    void grain(double alpha, uint64_t seed);

    bool savePng(const std::string& path) const;
    bool saveJpg(const std::string& path, int quality = 90) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int w_, h_;
};

}  // namespace assetgen
