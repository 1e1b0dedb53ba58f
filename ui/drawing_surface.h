// The drawing surface the statistics screens paint on. Free of Qt, so a test
// can record what a screen drew; ui/qt_drawing_surface.* is the real one.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Colours as 0xRRGGBB.
inline constexpr uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

enum class LineStyle { Solid, Dotted };

// Coordinates are twips from the top left corner of the surface; text sizes
// are points. Texts keep their backslash: a surface that shows them to a
// person draws it as the yen sign.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Erases everything drawn (the background picture stays).
    virtual void Clear() = 0;
    // Shows a named picture unscaled at the top left corner behind the drawing.
    virtual void SetBackgroundPicture(const std::string& name) = 0;
    virtual void RemoveBackgroundPicture() = 0;

    // Text with its top left corner at (x, y), in the surface's face.
    virtual void DrawText(int32_t x, int32_t y, int16_t size, uint32_t colour, const std::string& text) = 0;
    // The text just drawn at (x, y) stands for `exact` (a figure shown in 万
    // and 億): a surface a person sees gives it as the text's tooltip and
    // spoken text. Nothing to do for a surface nobody sees.
    virtual void Explain(int32_t x, int32_t y, int16_t size, const std::string& text, const std::string& exact) {
        (void)x, (void)y, (void)size, (void)text, (void)exact;
    }
    virtual void Line(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
    // Unfilled circle.
    virtual void Circle(float x, float y, float radius, uint32_t colour) = 0;
    virtual void SetLineStyle(LineStyle style) = 0;
    // Pixels, as the platform counts line widths.
    virtual void SetLineWidth(int width) = 0;

    // Width in twips of a text in the window's own font (not the surface's).
    virtual double TextWidth(const std::string& text) = 0;
    // Width and height in twips of a text as DrawText draws it at `size`, in
    // the surface's own face; the height is that of one line.
    virtual double FaceTextWidth(int16_t size, const std::string& text) = 0;
    virtual double FaceTextHeight(int16_t size) = 0;
    // Size of the drawable area in twips (inside any border).
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

}  // namespace ui
