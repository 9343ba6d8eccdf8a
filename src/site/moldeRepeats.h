// Moldes: the zones a crew cuts templates for, every zone but the ground's, with
// zones of one shape served by one molde. Two zones have one shape when a move, with
// the molde turned over or round by quarter turns if need be, lays each outline
// within a tolerance of the other's: the crew turns the one piece of plywood.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/Pavement.h"
#include "site/moldeSymmetry.h"

// How far apart two outlines may lie and still be cut from one molde.
constexpr double repeatToleranceMetres = 0.002;

struct Molde {
    // Indices into the pavement's zones, in id order; the first is the one drawn.
    std::vector<int32_t> zones;
    // How the molde is laid on each of them, in the same order; the first as cut.
    std::vector<Lay> lays;
};

// Whether b is a, moved: the same count of rings, and with b's area centroid laid on
// a's, every vertex and edge middle of each ring within tolerance (in the rings'
// units) of the matching ring of the other, both ways.
bool sameShape(const Zone& a, const Zone& b, double tolerance);

// The first of allLays() that makes b the molde of a laid so and moved, by the test
// sameShape makes of a move; nothing when none does.
std::optional<Lay> matchingLay(const Zone& a, const Zone& b, double tolerance);

// The moldes of the zones whose colour is not `ground`, in the order of their first
// zone; tolerance in the zones' units (pixels).
std::vector<Molde> groupMoldes(const std::vector<Zone>& zones, int ground, double tolerance);
