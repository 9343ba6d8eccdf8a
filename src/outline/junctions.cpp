// Placeholder until this stage is built.
#include "outline/junctions.h"
std::vector<Point2> junctions(128);
int32_t junctionCount = 0;
int32_t junctionCapacity = 128;
int32_t appendJunction(Point2) { return 0; }
void extractJunctions(Mosaic&) {}
void sortRegionVertices(Region&) {}
int compareByAngle(int32_t, int32_t) { return 0; }
void updateCentroid(Region&) {}
