// Inside-tests of simple shapes.

#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

// Builds each shape as a function that tells whether a point lies inside it; both, either and
// except wrap two such functions into a new one, so shapes can be nested. The returned functions
// hold copies of their parameters and stay valid after the building call ends.
Inside rounded_rect(double x0, double y0, double x1, double y1, double radius) {
  return [=](double x, double y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // The nearest point of the rectangle shrunk by the radius: only near a corner do both axes
    // differ, which rounds it. The radius may be at most half the shorter side, since clamp needs
    // ordered limits.
    const double cx = std::clamp(x, x0 + radius, x1 - radius);
    const double cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Inside circle(double cx, double cy, double radius) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Inside polygon(std::vector<Point> corners) {
  return [corners = std::move(corners)](double x, double y) {
    bool inside = false;
    // j trails i and starts at the last corner, which closes the outline.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
      const auto [xi, yi] = corners[i];
      const auto [xj, yj] = corners[j];
      // A horizontal edge fails the first test, so the division never meets a zero height.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

Inside segment(Point a, Point b, double halfWidth) {
  return [=](double x, double y) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double t = std::clamp(((x - a.first) * dx + (y - a.second) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double px = a.first + t * dx - x, py = a.second + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
  };
}

Inside band(double y0, double y1) {
  // The end row is excluded, so bands that share a limit do not overlap.
  return [=](double, double y) { return y >= y0 && y < y1; };
}

Inside both(Inside a, Inside b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Inside either(Inside a, Inside b) {
  return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Inside except(Inside a, Inside b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

}  // namespace imagegen
