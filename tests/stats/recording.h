// A drawing surface and a pacer that only record, so a test reads what a
// screen drew, in which style, and where it chimed and paused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/screens.h"
#include "ui/drawing_surface.h"

namespace stats_test {

struct DrawnText {
    int32_t x, y;
    int16_t size;
    uint32_t colour;
    std::string text;
};

struct DrawnLine {
    float x1, y1, x2, y2;
    uint32_t colour;
    ui::LineStyle style;
    int width;
};

struct DrawnCircle {
    float x, y, radius;
    uint32_t colour;
    ui::LineStyle style;
};

class RecordingSurface : public ui::DrawingSurface {
public:
    void Clear() override {
        ++clears;
        texts.clear();
        lines.clear();
        circles.clear();
        log.push_back("clear");
    }
    void SetBackgroundPicture(const std::string& name) override {
        picture = name;
        log.push_back("picture " + name);
    }
    void RemoveBackgroundPicture() override {
        picture.clear();
        log.push_back("no picture");
    }
    void DrawText(int32_t x, int32_t y, int16_t size, uint32_t colour, const std::string& text) override {
        texts.push_back({x, y, size, colour, text});
        log.push_back("text " + text);
    }
    void Line(float x1, float y1, float x2, float y2, uint32_t colour) override {
        lines.push_back({x1, y1, x2, y2, colour, style, width});
    }
    void Circle(float x, float y, float radius, uint32_t colour) override {
        circles.push_back({x, y, radius, colour, style});
    }
    void SetLineStyle(ui::LineStyle s) override { style = s; }
    void SetLineWidth(int w) override { width = w; }
    // 100 twips per byte: easy to follow in a test.
    double TextWidth(const std::string& text) override { return 100.0 * double(text.size()); }
    // The surface's face: 40 twips per byte at 9 points, in proportion to the size.
    double FaceTextWidth(int16_t size, const std::string& text) override {
        return 40.0 * double(text.size()) * size / 9.0;
    }
    double FaceTextHeight(int16_t size) override { return 22.0 * size; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

    const DrawnText* FindText(const std::string& t) const {
        for (const DrawnText& d : texts) {
            if (d.text == t) return &d;
        }
        return nullptr;
    }

    int32_t width_ = 3495;
    int32_t height_ = 2295;
    int clears = 0;
    std::string picture;
    ui::LineStyle style = ui::LineStyle::Solid;
    int width = 0;
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    std::vector<DrawnCircle> circles;
    std::vector<std::string> log;  // clears, pictures, texts, chimes and waits in order
};

// Records chimes and waits into the surface's log; after `stopAfter` waits
// (negative: never) it reports that another screen took over.
class RecordingPacer : public stats::ScreenPacer {
public:
    explicit RecordingPacer(RecordingSurface& s, int stopAfter = -1) : surface_(s), stopAfter_(stopAfter) {}
    void Chime() override {
        ++chimes;
        surface_.log.push_back("chime");
    }
    bool Wait(double seconds) override {
        waits.push_back(seconds);
        surface_.log.push_back("wait " + std::to_string(int(seconds * 10 + 0.5)));
        return stopAfter_ < 0 || int(waits.size()) < stopAfter_ + 1;
    }
    int chimes = 0;
    std::vector<double> waits;

private:
    RecordingSurface& surface_;
    int stopAfter_;
};

}  // namespace stats_test
