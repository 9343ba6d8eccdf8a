// Placeholder until this stage is built.
#include "image/edgeDistance.h"
void computeEdgeDistance(FloatImage&, const RgbImage&) {}
FloatImage makeEdgeDistance(const RgbImage& s) { FloatImage f{s.width, s.height, std::vector<float>(pixelIndex(s.width, 0, s.height))}; computeEdgeDistance(f, s); return f; }
float sampleClamped(int, int, const FloatImage&) { return 0; }
Point2 sobelGradient(const FloatImage&, int, int) { return {}; }
float normalize2(Point2&) { return 0; }
