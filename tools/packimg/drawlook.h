// The glossy look of the image recipes of draw.cpp (defined there), for the recipe files beside it.
#pragma once

#include <cairo.h>

#include "draw.h"

namespace pack::look {

Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);
void source(cairo_t* cr, Rgb c, double a = 1);
void stop(cairo_pattern_t* p, double at, Rgb c, double a = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
/// A lightning bolt of height about s centred on (cx, cy).
void boltPath(cairo_t* cr, double cx, double cy, double s);
/// A filled paw print of size s in the current source.
void pawPrint(cairo_t* cr, double cx, double cy, double s);
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
/// Fills the current path with the glossy candy look of colour c inside a circle of radius R.
void glossyFill(cairo_t* cr, Rgb c, double cx, double cy, double R, double outline);
/// Fills the current path and strokes its outline.
void filled(cairo_t* cr, Rgb fill, Rgb line, double width);
void eye(cairo_t* cr, double x, double y, double r);

}  // namespace pack::look
