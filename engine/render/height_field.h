#pragma once
// A regular grid of heights: the ground of every landscape. Row-major, X across a row, Z down the
// rows; the grid's corner (0, 0) sits at its object's origin.

#include <vector>

#include "engine/math.h"

namespace engine {

struct HeightField {
  int columns = 0;         // vertices along X [Limit: >= 2 to draw]
  int rows = 0;            // vertices along Z [Limit: >= 2 to draw]
  float cellSize = 1.0f;   // units between neighbouring vertices [Limit: > 0]
  std::vector<float> heights;  // columns * rows, units

  HeightField() = default;
  HeightField(int cols, int rowCount, float cell, float fill = 0.0f)
      : columns(cols), rows(rowCount), cellSize(cell), heights(static_cast<std::size_t>(cols) * rowCount, fill) {}

  bool valid() const {
    return columns >= 2 && rows >= 2 && cellSize > 0 &&
           heights.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  }
  float& at(int column, int row) { return heights[static_cast<std::size_t>(row) * columns + column]; }
  float at(int column, int row) const { return heights[static_cast<std::size_t>(row) * columns + column]; }
  float width() const { return (columns - 1) * cellSize; }
  float length() const { return (rows - 1) * cellSize; }
  // Bilinear height at a local (x, z) point; clamped to the edge outside the grid.
  float heightAt(float x, float z) const;
  // Unit surface normal at a local (x, z) point, from central differences.
  Vec3 normalAt(float x, float z) const;
};

}  // namespace engine
