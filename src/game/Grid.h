// A fixed-size 2-D array indexed [x, y]: x the column, y the row (row 0 at the bottom).
#pragma once

#include <cassert>
#include <vector>

namespace hb {

template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int width, int height) { Allocate(width, height); }
    void Allocate(int width, int height) {
        width_ = width;
        height_ = height;
        cells_.assign(static_cast<size_t>(width * height), T{});
    }
    int width() const { return width_; }
    int height() const { return height_; }
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    T& operator()(int x, int y) {
        assert(InRange(x, y));
        return cells_[static_cast<size_t>(y * width_ + x)];
    }
    const T& operator()(int x, int y) const {
        assert(InRange(x, y));
        return cells_[static_cast<size_t>(y * width_ + x)];
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<T> cells_;
};

// A grid cell as the rules pass it around: (column, row).
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

}  // namespace hb
