#ifndef IMAGEGEN_SHAPES_H
#define IMAGEGEN_SHAPES_H

// Inside-tests of the shapes the images are drawn from.

#include <initializer_list>
#include <utility>
#include <vector>

#include "canvas.h"

namespace imagegen {

using Point = std::pair<double, double>;

Inside rounded_rect(double x0, double y0, double x1, double y1, double radius);
Inside circle(double cx, double cy, double radius);
Inside polygon(std::vector<Point> corners);  // even-odd rule
Inside segment(Point a, Point b, double halfWidth);  // a stroke with round ends
Inside band(double y0, double y1);                   // every x between two rows
Inside both(Inside a, Inside b);
Inside either(Inside a, Inside b);
Inside except(Inside a, Inside b);

}  // namespace imagegen

#endif
