// Moldes: the zones a crew cuts templates for, every zone but the ground's, with
// zones of one shape served by one molde. Two zones have one shape when a
// translation lays each outline within a tolerance of the other's; a mirrored or
// turned copy is another molde, as its template is another piece of plywood.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/Pavement.h"

// How far apart two outlines may lie and still be cut from one molde.
constexpr double repeatToleranceMetres = 0.002;

struct Molde {
    // Indices into the pavement's zones, in id order; the first is the one drawn.
    std::vector<int32_t> zones;
};

// Whether b is a, moved: the same count of rings, and with b's area centroid laid on
// a's, every vertex and edge middle of each ring within tolerance (in the rings'
// units) of the matching ring of the other, both ways.
bool sameShape(const Zone& a, const Zone& b, double tolerance);

// The moldes of the zones whose colour is not `ground`, in the order of their first
// zone; tolerance in the zones' units (pixels).
std::vector<Molde> groupMoldes(const std::vector<Zone>& zones, int ground, double tolerance);
