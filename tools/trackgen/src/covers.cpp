/*
 * Draws a square cover image from a seed, a hex colour and a list of moods, then saves it as a
 * JPEG. writeCover turns the colour into a small palette, fills a gradient, paints up to two
 * motifs over it, darkens the edges and encodes the canvas. Motifs describe their shapes as signed
 * distance functions in pixel coordinates, with y growing downward, and Canvas::shape turns the
 * distances into soft-edged paint. One Rng is passed by reference through the background and motif
 * steps, so the order of draws is part of the result: adding, removing or moving a draw changes
 * what follows for the same seed.
 */
#include "covers.hpp"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "dsp.hpp"

namespace tg {

namespace {

// Channels are nominally 0..1, but the operators do not clamp. Values may overshoot while a
// picture is being built and are limited only when writeJpeg converts them to bytes.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb lerp(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

// Reads two hex digits each at offsets 1, 3 and 5, so "#3366cc" gives 51/255 = 0.2 for red. A
// wrong length or missing '#' throws here; a pair that does not start as a number makes std::stoi
// throw.
Rgb parseHex(const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error("bad colour " + hex);
  auto h = [&](int i) { return std::stoi(hex.substr(static_cast<std::size_t>(i), 2), nullptr, 16) / 255.0; };
  return {h(1), h(3), h(5)};
}

// Hue is in degrees, saturation and lightness are 0..1.
struct Hsl {
  double h, s, l;
};
Hsl toHsl(Rgb c) {
  double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  double l = (mx + mn) / 2, h = 0, s = 0;
  // Greys skip this block and keep hue 0 and saturation 0, which also avoids dividing by a zero
  // spread. For (0.2, 0.4, 0.8) the spread is 0.6, lightness 0.5, saturation 0.6 and hue ((0.2 -
  // 0.4) / 0.6 + 4) * 60 = 220.
  if (mx > mn) {
    double d = mx - mn;
    s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    // Adding 6 when green is below blue keeps reddish hues from going negative.
    if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g) h = (c.b - c.r) / d + 2;
    else h = (c.r - c.g) / d + 4;
    h *= 60;
  }
  return {h, s, l};
}
Rgb fromHsl(Hsl x) {
  // fmod keeps the sign of its input, so the second pass is what brings negative hues into range:
  // -18 becomes 342. Together with the clamps below, this lets makePalette pass shifted values
  // without normalising them.
  double h = std::fmod(std::fmod(x.h, 360.0) + 360.0, 360.0) / 360.0;
  double s = clamp01(x.s), l = clamp01(x.l);
  // Gives one channel as a trapezoid over the hue circle, between a low level p and a high level
  // q. The three channels are the same curve read a third of a turn apart. With hue 220, s 0.6 and
  // l 0.5, q is 0.8 and p is 0.2, and green comes out as 0.2 + 0.6 * (2/3 - 0.611) * 6 = 0.4.
  auto f = [&](double t) {
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    t = t - std::floor(t);
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  return {f(h + 1.0 / 3), f(h), f(h - 1.0 / 3)};
}

enum class Blend { Normal, Screen };

class Canvas {
 public:
  explicit Canvas(int size) : n_(size), px_(static_cast<std::size_t>(size * size)) {}
  int size() const { return n_; }
  // Row-major and unchecked: x and y must both lie in 0..size-1.
  Rgb& at(int x, int y) { return px_[static_cast<std::size_t>(y * n_ + x)]; }

  // Paints `col` with coverage derived from a signed distance (pixels):
  // inside where sdf < 0, edge softness `soft` pixels.
  void shape(const std::function<double(double, double)>& sdf, Rgb col, double alpha, double soft,
             Blend mode = Blend::Normal) {
    // The floor keeps the division below finite and leaves a little antialiasing on even the
    // sharpest shapes.
    soft = std::max(0.8, soft);
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        // Samples at the pixel centre. The function runs for every pixel of the canvas, so each
        // shape costs size * size calls however small it is.
        double d = sdf(x + 0.5, y + 0.5);
        // The edge itself gets half coverage; paint is full from soft/2 inside and gone from
        // soft/2 outside. With soft 2 and d 0.5, coverage is 0.25, which the smoothstep below
        // eases to about 0.16.
        double cov = clamp01(0.5 - d / soft);
        if (cov <= 0) continue;
        cov = cov * cov * (3 - 2 * cov);
        paint(at(x, y), col, alpha * cov, mode);
      }
  }
  void fill(const std::function<Rgb(double, double)>& f) {
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) at(x, y) = f(x + 0.5, y + 0.5);
  }
  static void paint(Rgb& dst, Rgb c, double a, Blend mode) {
    switch (mode) {
      case Blend::Normal: dst = lerp(dst, c, a); break;
      case Blend::Screen:
        // Screen multiplies the remaining darkness, so colours in 0..1 can only brighten the
        // pixel: 0.5 under a channel of 0.8 at alpha 0.5 becomes 1 - 0.5 * 0.6 = 0.7.
        dst = {1 - (1 - dst.r) * (1 - c.r * a), 1 - (1 - dst.g) * (1 - c.g * a), 1 - (1 - dst.b) * (1 - c.b * a)};
        break;
    }
  }
  void writeJpeg(const std::string& path, int quality) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // problems through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(n_);
    cinfo.image_height = static_cast<JDIMENSION>(n_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Defaults depend on the input colour space, so that is set first. Quality and Huffman
    // optimisation come afterwards because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(n_ * 3));
    for (int y = 0; y < n_; ++y) {
      for (int x = 0; x < n_; ++x) {
        const Rgb& c = px_[static_cast<std::size_t>(y * n_ + x)];
        // Clamping comes before the cast because glow and grain can push a channel above 1, which
        // would not fit in a byte.
        row[static_cast<std::size_t>(x * 3 + 0)] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
        row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
        row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
      }
      JSAMPROW rp = row.data();
      jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    // Finishing flushes the remaining compressed data to the stream, so it must come before
    // fclose; libjpeg does not close the file itself.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
  }

 private:
  int n_;
  std::vector<Rgb> px_;
};

// Distance from a point to a segment. Clamping the projection to 0..1 makes points beyond an end
// measure to that end, which gives strokes round caps: (5, 4) against (0, 0)-(2, 0) has t = 2.5,
// clamped to 1, and distance 5. The end points must differ, since the squared length is the
// divisor.
double segDist(double px, double py, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  double dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

struct Palette {
  Rgb base, dark, light, accent, glow, ink;
};

// Derives the other colours by turning the hue and moving the lightness within limits, so very
// dark or very pale bases still give contrast. A base lightness of 0.5 gives dark 0.225, light
// 0.78 and accent 0.6. A grey base has saturation 0, yet its accent is raised to 0.45 and so is
// clearly coloured.
Palette makePalette(Rgb base) {
  Hsl h = toHsl(base);
  Palette p;
  p.base = base;
  p.dark = fromHsl({h.h - 18, std::min(1.0, h.s + 0.05), std::max(0.08, h.l * 0.45)});
  p.light = fromHsl({h.h + 22, std::min(1.0, h.s * 0.9 + 0.1), std::min(0.88, h.l + 0.28)});
  p.accent = fromHsl({h.h + 160, std::clamp(h.s, 0.45, 0.85), std::clamp(h.l + 0.1, 0.45, 0.7)});
  p.glow = fromHsl({h.h + 35, std::min(1.0, h.s + 0.1), 0.8});
  p.ink = fromHsl({h.h, std::min(1.0, h.s * 0.6), 0.96});
  return p;
}

// ---------------------------------------------------------------- motifs
// Each paints over the background; `strength` (0..1) scales its presence.

void motifBokeh(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  int count = rng.irange(9, 14);
  for (int i = 0; i < count; ++i) {
    // Centres may fall slightly outside the canvas, so some discs are cut by the border.
    double cx = rng.range(-0.1, 1.1) * n, cy = rng.range(-0.1, 1.1) * n;
    double r = rng.range(0.05, 0.26) * n;
    // Picks either a fairly crisp disc or a strongly blurred one. Softness is in plain pixels
    // while position and radius scale with the canvas, so the look shifts with the output size.
    double soft = rng.chance(0.5) ? rng.range(2, 6) : rng.range(14, 40);
    Rgb col = rng.chance(0.5) ? p.glow : (rng.chance(0.5) ? p.light : p.ink);
    // Keep at most one random draw in an argument list: C++ leaves the evaluation order of
    // arguments open, so two could swap between compilers.
    c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - r; }, col, rng.range(0.12, 0.3) * strength, soft,
            Blend::Screen);
  }
}

// Builds a disc with fine grooves from back to front: dark body, grooves, accent centre, then a
// small dark hole. Reordering the calls would let the grooves run over the centre.
void motifRings(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double cx = rng.range(0.55, 0.85) * n, cy = rng.range(0.55, 0.85) * n;
  double rMax = n * 0.62;
  c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - rMax; }, p.dark, 0.55 * strength, 2);
  // The step is drawn anew on each pass, so the spacing is uneven and the number of grooves varies
  // with the seed.
  for (double r = n * 0.07; r < rMax; r += rng.range(5, 11)) {
    double w = rng.range(0.6, 1.6);
    // Taking the absolute distance to the circle and subtracting w turns a disc into a ring of
    // width 2 * w. Other motifs outline circles the same way.
    c.shape([=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w; }, p.light,
            rng.range(0.08, 0.22) * strength, 1.2, Blend::Screen);
  }
  c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - n * 0.09; }, p.accent, 0.9 * strength, 1.5);
  c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - n * 0.015; }, p.dark, strength, 1.2);
  // art-deco rays
  for (int i = 0; i < 5; ++i) {
    // Angles run from -2.4 to -1.84 radians, which point up and to the left because y grows
    // downward. The length of 1.2 canvas widths carries the rays past the border.
    double a = -2.4 + i * 0.14;
    double ex = cx + std::cos(a) * n * 1.2, ey = cy + std::sin(a) * n * 1.2;
    c.shape([=](double x, double y) { return segDist(x, y, cx, cy, ex, ey) - 0.9; }, p.glow, 0.35 * strength, 1.2,
            Blend::Screen);
  }
}

void motifWaves(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  int count = rng.irange(5, 8);
  // Between 1.2 and 2.2 full periods fit across the canvas, and all ribbons share this frequency.
  double k = rng.range(1.2, 2.2) * kTwoPi / n;
  double phase = rng.range(0, kTwoPi);
  for (int i = 0; i < count; ++i) {
    double y0 = n * (0.25 + 0.55 * i / count);
    double amp = n * rng.range(0.04, 0.1);
    double w = rng.range(3, 16);
    double ph = phase + i * rng.range(0.3, 0.7);
    Rgb col = lerp(p.light, p.glow, static_cast<double>(i) / count);
    c.shape(
        [=](double x, double y) {
          double f = y0 + amp * std::sin(k * x + ph);
          double d = k * amp * std::cos(k * x + ph);
          // Dividing the vertical gap by sqrt(1 + slope^2) approximates the perpendicular
          // distance. Without it the ribbon would look thinner where the curve is steep; at slope
          // 1 a vertical gap of 10 counts as about 7.1.
          return std::fabs(y - f) / std::sqrt(1 + d * d) - w / 2;
        },
        col, rng.range(0.25, 0.5) * strength, 2.0 + w * 0.3, Blend::Screen);
  }
}

void motifArches(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double cx = n * rng.range(0.4, 0.6), base = n * 1.02;
  for (int i = 0; i < 7; ++i) {
    double r = n * (0.16 + 0.085 * i);
    double w = i == 0 ? 1.6 : 0.9;
    c.shape(
        [=](double x, double y) {
          // Each arch is a half circle of radius 0.7r standing on two vertical legs. Both formulas
          // agree at the height where they meet, so there is no seam. The crown lies 1.6r above
          // the base: 0.76n for the innermost arch, slightly above the top border for the
          // outermost.
          double dx = x - cx, dy = y - (base - r * 0.9);
          double d;
          if (y < base - r * 0.9) d = std::fabs(std::hypot(dx, dy) - r * 0.7);
          else d = std::min(std::fabs(x - (cx - r * 0.7)), std::fabs(x - (cx + r * 0.7)));
          return d - w;
        },
        p.ink, (0.45 - 0.04 * i) * strength, 1.2, Blend::Screen);
  }
  double mx = n * rng.range(0.2, 0.8), my = n * rng.range(0.15, 0.3);
  c.shape([=](double x, double y) { return std::hypot(x - mx, y - my) - n * 0.05; }, p.glow, 0.8 * strength, 1.5,
          Blend::Screen);
}

void motifHorizon(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double hy = n * rng.range(0.55, 0.75);
  double sx = n * rng.range(0.22, 0.78), sy = hy - n * rng.range(0.06, 0.28), sr = n * rng.range(0.08, 0.19);
  bool moon = rng.chance(0.45);
  // With a softness of 1.6 radii, the halo is full out to 1.4 radii and fades out at 3.
  c.shape([=](double x, double y) { return std::hypot(x - sx, y - sy) - sr * 2.2; }, p.glow, 0.22 * strength, sr * 1.6,
          Blend::Screen);
  if (moon) {
    double ox = sx + sr * rng.range(0.35, 0.6), oy = sy - sr * rng.range(0.1, 0.4);
    // max() with the negated second circle subtracts it from the first, leaving a crescent.
    c.shape([=](double x, double y) { return std::max(std::hypot(x - sx, y - sy) - sr, sr * 0.92 - std::hypot(x - ox, y - oy)); },
            p.ink, 0.9 * strength, 1.5);
    for (int i = 0; i < 22; ++i) {
      double x0 = rng.range(0.03, 0.97) * n, y0 = rng.range(0.03, 0.5) * n, r = rng.range(0.6, 1.8);
      c.shape([=](double x, double y) { return std::hypot(x - x0, y - y0) - r; }, p.ink, rng.range(0.4, 0.9) * strength,
              1.0, Blend::Screen);
    }
  } else {
    // max() with y - hy intersects the disc with the half plane above the horizon, so a low sun is
    // cut off there.
    c.shape([=](double x, double y) { return std::max(std::hypot(x - sx, y - sy) - sr, y - hy); }, p.ink,
            0.85 * strength, 1.5);
  }
  // layered hills, dunes or swell
  int layers = rng.irange(2, 5);
  bool peaks = rng.chance(0.4);
  for (int i = 0; i < layers; ++i) {
    double y0 = hy + i * n * 0.07;
    double a = n * rng.range(0.015, peaks ? 0.12 : 0.05), k = rng.range(1.0, 3.0) * kTwoPi / n, ph = rng.range(0, kTwoPi);
    // Blends from 30% towards dark at the back to fully dark in front. The max() guards the
    // division should a single layer ever be drawn.
    Rgb col = lerp(p.base, p.dark, 0.3 + 0.7 * i / std::max(1, layers - 1));
    c.shape(
        [=](double x, double y) {
          // Negative values lift the outline, so -|sin| gives rounded humps that meet in sharp
          // notches. |sin| repeats twice as often as sin, hence the halved frequency to keep the
          // spacing comparable.
          double h = peaks ? -a * std::fabs(std::sin(k * x * 0.5 + ph)) : a * std::sin(k * x + ph);
          // Negative everywhere below the outline, so each layer fills down to the bottom and
          // covers most of the layers behind it. The loop must therefore run from far to near.
          return (y0 + h) - y;
        },
        col, 0.9 * strength, 3.0);
  }
  // Without peaks, the ground gets six strips of reflected light below the sun or moon, narrowing
  // from a half-width of one radius to 0.35. They are painted after the layers, which would
  // otherwise hide them.
  if (!peaks)
    for (int i = 0; i < 6; ++i) {
      double y = hy + n * 0.03 + i * n * 0.035;
      double half = sr * (1.0 - i * 0.13);
      c.shape([=](double x, double yy) { return segDist(x, yy, sx - half, y, sx + half, y) - 1.2; }, p.ink,
              0.3 * strength, 1.5, Blend::Screen);
    }
}

void motifStrings(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double cx = n * rng.range(0.35, 0.65), cy = n * rng.range(0.4, 0.6), r = n * rng.range(0.17, 0.23);
  c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - r; }, p.dark, 0.75 * strength, 1.5);
  for (int i = 0; i < 3; ++i) {
    double rr = r + 6 + i * 5;
    c.shape([=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - rr) - 1.0; }, p.light,
            0.5 * strength, 1.2);
  }
  double tilt = rng.range(-0.25, 0.25);
  for (int i = 0; i < 6; ++i) {
    // The six offsets are symmetric about the circle's centre, from -0.0875n to +0.0875n.
    double off = (i - 2.5) * n * 0.035;
    double ax = cx + off - tilt * n, bx = cx + off + tilt * n;
    // The ends lie 10 pixels outside the canvas so the round caps stay out of sight. The
    // half-width grows with i, from 0.7 to 1.45 pixels.
    c.shape([=](double x, double y) { return segDist(x, y, ax, -10, bx, n + 10) - 0.7 - 0.15 * i; }, p.ink,
            0.7 * strength, 1.0);
  }
}

void motifShapes(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  Rgb cols[4] = {p.accent, p.glow, p.ink, p.dark};
  for (int i = 0; i < 7; ++i) {
    double cx = rng.range(0.1, 0.9) * n, cy = rng.range(0.1, 0.9) * n, s = rng.range(0.05, 0.16) * n;
    Rgb col = cols[rng.irange(0, 3)];
    double a = rng.range(0.55, 0.9) * strength;
    // The kinds use different numbers of draws, since the circle takes no rotation. Changing a
    // branch therefore moves the shapes that come after it.
    int kind = rng.irange(0, 3);
    if (kind == 0) {
      c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - s; }, col, a, 1.3);
    } else if (kind == 1) {
      double rot = rng.range(0, kTwoPi);
      c.shape(
          [=](double x, double y) {
            double dx = x - cx, dy = y - cy;
            double d = -1e9;
            // The largest of three half-plane distances, with normals 120 degrees apart, describes
            // an equilateral triangle. Its sides are s/2 from the centre and its corners s.
            for (int k = 0; k < 3; ++k) {
              double ang = rot + k * kTwoPi / 3;
              d = std::max(d, dx * std::cos(ang) + dy * std::sin(ang) - s * 0.5);
            }
            return d;
          },
          col, a, 1.3);
    } else if (kind == 2) {
      double rot = rng.range(0, kPi);
      c.shape(
          [=](double x, double y) {
            double dx = x - cx, dy = y - cy;
            // Rotates the point into the bar's own axes; the absolute values fold the four
            // quadrants together, so one max() tests all sides.
            double u = std::fabs(dx * std::cos(rot) + dy * std::sin(rot)), v = std::fabs(-dx * std::sin(rot) + dy * std::cos(rot));
            return std::max(u - s, v - s * 0.35);
          },
          col, a, 1.3);
    } else {
      double len = s * 3, amp = s * 0.25, rot = rng.range(0, kPi);
      c.shape(
          [=](double x, double y) {
            double dx = x - cx, dy = y - cy;
            double u = dx * std::cos(rot) + dy * std::sin(rot), v = -dx * std::sin(rot) + dy * std::cos(rot);
            // A huge distance means no coverage, which cuts the squiggle off squarely at its ends.
            // The wave below repeats about every 52 pixels whatever the canvas size.
            if (std::fabs(u) > len / 2) return 1e9;
            return std::fabs(v - amp * std::sin(u * 0.12)) - 3.0;
          },
          col, a, 1.3);
    }
  }
  // dot grid
  double gx = rng.range(0.05, 0.6) * n, gy = rng.range(0.05, 0.6) * n;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      double x0 = gx + i * 12, y0 = gy + j * 12;
      c.shape([=](double x, double y) { return std::hypot(x - x0, y - y0) - 2.2; }, p.ink, 0.7 * strength, 1.0);
    }
}

void motifBurst(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double cx = rng.range(-0.1, 1.1) * n, cy = rng.range(-0.1, 1.1) * n;
  int rays = rng.irange(10, 24);
  double rot = rng.range(0, kTwoPi);
  double width = rng.range(0.15, 0.3);
  c.shape(
      [=](double x, double y) {
        double a = std::atan2(y - cy, x - cx) - rot;
        double sector = kTwoPi / rays;
        // Folds the angle into one sector and centres it, giving -sector/2..sector/2. The second
        // fmod handles the negative angles that atan2 minus rot can produce. Width is the
        // half-width as a share of the sector, so 0.2 lights 40% of it.
        double m = std::fmod(std::fmod(a, sector) + sector, sector) - sector / 2;
        double r = std::hypot(x - cx, y - cy);
        // Multiplying by the radius turns an angle into an arc length in pixels, so the ray edges
        // stay equally crisp far from the centre.
        return (std::fabs(m) - sector * width) * r;
      },
      p.glow, rng.range(0.15, 0.28) * strength, 2.0, Blend::Screen);
  // speed stripes at a random slant
  double ang = rng.range(-1.2, 1.2);
  double ux = std::cos(ang), uy = std::sin(ang);
  int stripes = rng.irange(3, 6);
  double spacing = n * rng.range(0.07, 0.12);
  double shift = rng.range(-0.2, 0.2) * n;
  for (int i = 0; i < stripes; ++i) {
    double off = (i - stripes / 2.0) * spacing + shift;
    double w = rng.range(2.5, 11);
    double len = n * rng.range(0.5, 1.4);
    double mid = rng.range(-0.3, 0.3) * n;
    c.shape(
        [=](double x, double y) {
          double dx = x - n / 2, dy = y - n / 2;
          // Coordinates in the stripe's own axes: across is measured from its centre line, along
          // from its midpoint.
          double across = -dx * uy + dy * ux - off, along = dx * ux + dy * uy - mid;
          return std::max(std::fabs(across) - w, std::fabs(along) - len / 2);
        },
        i % 2 ? p.accent : p.ink, rng.range(0.4, 0.65) * strength, 1.3);
  }
  if (rng.chance(0.5)) {
    double r = n * rng.range(0.05, 0.12);
    c.shape([=](double x, double y) { return std::hypot(x - cx, y - cy) - r; }, p.ink, 0.9 * strength, 1.5);
  } else {
    for (int k = 1; k <= 3; ++k) {
      double r = n * 0.08 * k;
      c.shape([=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - 1.5; }, p.ink,
              0.5 * strength, 1.2, Blend::Screen);
    }
  }
}

void motifGrid(Canvas& c, const Palette& p, Rng& rng, double strength) {
  const double n = c.size();
  double hy = n * 0.6;
  // perspective grid below the horizon
  for (int i = -10; i <= 10; ++i) {
    double bx = n / 2 + i * n * 0.14;
    // Lines fan out from the vanishing point (n/2, hy). Their targets lie below the canvas and are
    // 0.42n apart, which makes them 0.168n apart at the bottom border. The early return keeps caps
    // and soft edges from showing above the horizon.
    c.shape([=](double x, double y) { return y < hy ? 1e9 : segDist(x, y, n / 2, hy, bx * 3 - n, n * 1.6) - 0.8; },
            p.glow, 0.45 * strength, 1.2, Blend::Screen);
  }
  for (int j = 1; j < 9; ++j) {
    // The exponent bunches the lines near the horizon and spreads them towards the viewer: the
    // first sits at about 0.608n, the last at about 0.94n.
    double y0 = hy + std::pow(j / 9.0, 1.8) * (n - hy) * 1.05;
    c.shape([=](double x, double y) { return std::fabs(y - y0) - 0.8; }, p.glow, 0.45 * strength, 1.2, Blend::Screen);
  }
  // equaliser bars above it
  int bars = 16;
  double w = n / bars;
  for (int i = 0; i < bars; ++i) {
    // The power above 1 favours short bars with an occasional tall one.
    double h = n * (0.06 + 0.3 * std::pow(rng.uni(), 1.3));
    double x0 = i * w + w * 0.18, x1 = (i + 1) * w - w * 0.18;
    Rgb col = lerp(p.accent, p.ink, static_cast<double>(i) / bars);
    c.shape(
        [=](double x, double y) {
          // Distance to an upright box as the larger of the two axis distances. Its foot stops 2
          // pixels above the horizon, leaving a gap to the grid.
          double dx = std::max(x0 - x, x - x1), dy = std::max(hy - h - y, y - hy + 2);
          return std::max(dx, dy);
        },
        col, 0.8 * strength, 1.2);
  }
}

// The match is exact and case-sensitive; an unknown mood falls back to the bokeh motif rather than
// failing.
void drawMotif(const std::string& mood, Canvas& c, const Palette& p, Rng& rng, double strength) {
  if (mood == "chill") motifBokeh(c, p, rng, strength);
  else if (mood == "jazz") motifRings(c, p, rng, strength);
  else if (mood == "lounge") motifWaves(c, p, rng, strength);
  else if (mood == "classical") motifArches(c, p, rng, strength);
  else if (mood == "ambient") motifHorizon(c, p, rng, strength);
  else if (mood == "acoustic") motifStrings(c, p, rng, strength);
  else if (mood == "pop") motifShapes(c, p, rng, strength);
  else if (mood == "energetic") motifBurst(c, p, rng, strength);
  else if (mood == "electronic") motifGrid(c, p, rng, strength);
  else motifBokeh(c, p, rng, strength);
}

}  // namespace

// Returns the size of the written file in bytes. A bad colour throws before any file is opened.
// The directory must already exist, because fopen does not create it, and an existing file of the
// same name is overwritten.
std::size_t writeCover(const CoverSpec& spec, const std::string& dir, int size, int quality) {
  Rng rng(spec.seed);
  Palette p = makePalette(parseHex(spec.color));
  Canvas c(size);
  const double n = size;
  // background: diagonal gradient plus a soft glow
  double ang = rng.range(0.3, 1.2);
  double gx = std::cos(ang), gy = std::sin(ang);
  double ox = rng.range(0.2, 0.8) * n, oy = rng.range(0.1, 0.5) * n;
  Rgb top = lerp(p.base, p.light, 0.25), bottom = p.dark;
  c.fill([&](double x, double y) {
    // Projects the pixel onto the gradient direction: the canvas centre gives 0.5, and the full
    // blend spans 0.75n.
    double t = clamp01(((x - n / 2) * gx + (y - n / 2) * gy) / (n * 0.75) + 0.5);
    t = t * t * (3 - 2 * t);
    Rgb col = lerp(top, bottom, t);
    double d = std::hypot(x - ox, y - oy) / (n * 0.7);
    // The glow is added rather than blended, peaking at 0.18 of the glow colour and dropping to
    // about 0.015 at a distance of 0.7n.
    return col + p.glow * (0.18 * std::exp(-d * d * 2.5));
  });
  // primary motif strong, the second one as a quieter echo
  if (!spec.moods.empty()) drawMotif(spec.moods[0], c, p, rng, 1.0);
  if (spec.moods.size() > 1 && spec.moods[1] != spec.moods[0]) drawMotif(spec.moods[1], c, p, rng, 0.35);
  // vignette and a whisper of grain
  Rng grain = rng.fork(99);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = (x + 0.5) / n - 0.5, dy = (y + 0.5) / n - 0.5;
      // Brightness stays at 1 in the centre, falls to about 0.77 at the middle of a side and to
      // about 0.47 in the corners.
      double v = 1.0 - 0.55 * std::pow(std::min(1.0, std::sqrt(dx * dx + dy * dy) / 0.72), 2.4);
      double g = 1.0 + 0.02 * grain.bipolar();
      // One factor scales all three channels, so grain and vignette change brightness but not hue.
      // This has to follow the motifs, or they would sit on top unshaded.
      c.at(x, y) = c.at(x, y) * (v * g);
    }
  std::string path = (std::filesystem::path(dir) / (spec.name + ".jpg")).string();
  c.writeJpeg(path, quality);
  // The size is read after writeJpeg has closed the file, so buffered bytes are included.
  return static_cast<std::size_t>(std::filesystem::file_size(path));
}

}  // namespace tg
