#include "tools/assetgen/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace assetgen {
namespace {

FT_Library g_ft = nullptr;
FT_Face g_faces[2] = {nullptr, nullptr};
cairo_font_face_t* g_cairoFaces[2] = {nullptr, nullptr};

bool ensureParent(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) std::fprintf(stderr, "assetgen: cannot create folder for %s: %s\n", path.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Rgba lighter(const Rgba& c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(const Rgba& c, double t) { return mix(c, {0, 0, 0, c.a}, t); }

bool loadFonts(const std::string& sansPath, const std::string& kaiPath) {
    if (FT_Init_FreeType(&g_ft) != 0) {
        std::fprintf(stderr, "assetgen: FreeType does not start\n");
        return false;
    }
    const std::string paths[2] = {sansPath, kaiPath};
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(g_ft, paths[i].c_str(), 0, &g_faces[i]) != 0) {
            std::fprintf(stderr, "assetgen: cannot load font %s (install fonts-wqy-microhei and fonts-arphic-ukai)\n",
                         paths[i].c_str());
            return false;
        }
        g_cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(g_faces[i], 0);
    }
    return true;
}

void releaseFonts() {
    for (int i = 0; i < 2; ++i) {
        if (g_cairoFaces[i]) cairo_font_face_destroy(g_cairoFaces[i]);
        g_cairoFaces[i] = nullptr;
        // The FT faces stay until exit: cairo may still hold scaled fonts that use them.
    }
}

uint32_t Rng::next() {
    s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t x = s_;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
}
double Rng::uniform() { return next() / 4294967296.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::set(const Rgba& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

void Canvas::fill(const Rgba& c) {
    cairo_save(cr_);
    set(c);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::linear(double x0, double y0, double x1, double y1, const Rgba& a, const Rgba& b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::radial(double cx, double cy, double r0, double r1, const Rgba& a, const Rgba& b) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

double Canvas::textWidth(const std::string& utf8, Font font, double size) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, g_cairoFaces[static_cast<int>(font)]);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, utf8.c_str(), &e);
    cairo_restore(cr_);
    return e.x_advance;
}

double Canvas::fitSize(const std::string& utf8, Font font, double size, double maxWidth) {
    while (size > 6 && textWidth(utf8, font, size) > maxWidth) size *= 0.95;
    return size;
}

double Canvas::text(const std::string& utf8, Font font, double size, double cx, double cy, const Rgba& fillColor,
                    const Rgba* stroke, double strokeWidth) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, g_cairoFaces[static_cast<int>(font)]);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, utf8.c_str(), &e);
    // Centre horizontally by the advance (stable across glyphs), vertically by the font's
    // em box, so labels of different words line up on one base line.
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    double x = cx - e.x_advance / 2;
    double y = cy + (fe.ascent - fe.descent) / 2;
    cairo_move_to(cr_, x, y);
    cairo_text_path(cr_, utf8.c_str());
    if (stroke && strokeWidth > 0) {
        set(*stroke);
        cairo_set_line_width(cr_, strokeWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    set(fillColor);
    cairo_fill(cr_);
    cairo_restore(cr_);
    return e.width;
}

void Canvas::shadow(double dx, double dy, double spread, double alpha) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, dx, dy);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr_);
        cairo_append_path(cr_, path);
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha / steps);
        cairo_set_line_width(cr_, spread * i / steps * 2);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

void Canvas::wood(double x, double y, double w, double h, const Rgba& base, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    linear(x, y, x + w, y + h, lighter(base, 0.08), darker(base, 0.08));
    cairo_paint(cr_);
    // Long grain lines: gently waving horizontals of varying tone and width.
    int lines = static_cast<int>(h / 3.5);
    for (int i = 0; i < lines; ++i) {
        double y0 = y + rng.range(0, h);
        double amp = rng.range(1.0, 7.0), freq = rng.range(0.004, 0.02), phase = rng.range(0, 6.28);
        bool dark = rng.uniform() < 0.6;
        Rgba c = dark ? darker(base, rng.range(0.10, 0.30)) : lighter(base, rng.range(0.05, 0.18));
        c.a = rng.range(0.10, 0.35);
        set(c);
        cairo_set_line_width(cr_, rng.range(0.6, 2.4));
        cairo_move_to(cr_, x, y0 + amp * std::sin(phase));
        for (double px = x; px <= x + w; px += 12)
            cairo_line_to(cr_, px, y0 + amp * std::sin(phase + (px - x) * freq) + 2 * std::sin((px - x) * 0.05));
        cairo_stroke(cr_);
    }
    // A few knots: stretched rings.
    int knots = 1 + static_cast<int>(w * h / 250000);
    for (int k = 0; k < knots; ++k) {
        double kx = x + rng.range(0.1, 0.9) * w, ky = y + rng.range(0.1, 0.9) * h;
        for (int r = 1; r <= 7; ++r) {
            cairo_save(cr_);
            cairo_translate(cr_, kx, ky);
            cairo_scale(cr_, 3.2, 1.0);
            circle(0, 0, r * 2.6);
            cairo_restore(cr_);
            Rgba c = darker(base, 0.25);
            c.a = 0.10 + 0.03 * (7 - r);
            set(c);
            cairo_set_line_width(cr_, 1.2);
            cairo_stroke(cr_);
        }
    }
    cairo_restore(cr_);
}

void Canvas::grain(double alpha, uint64_t seed) {
    Rng rng(seed);
    int dots = w_ * h_ / 40;
    cairo_save(cr_);
    for (int i = 0; i < dots; ++i) {
        double gx = rng.range(0, w_), gy = rng.range(0, h_);
        bool light = rng.uniform() < 0.5;
        cairo_set_source_rgba(cr_, light, light, light, alpha * rng.uniform());
        cairo_rectangle(cr_, gx, gy, 1, 1);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

bool Canvas::savePng(const std::string& path) const {
    if (!ensureParent(path)) return false;
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Canvas::saveJpg(const std::string& path, int quality) const {
    if (!ensureParent(path)) return false;
    cairo_surface_flush(surface_);
    // JPEG has no alpha: the pictures saved this way are opaque, so premultiplied = straight.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface_), w_, h_, 32,
                                           cairo_image_surface_get_stride(surface_), SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        std::fprintf(stderr, "assetgen: cannot wrap %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace assetgen
