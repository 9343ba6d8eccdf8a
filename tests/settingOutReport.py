#!/usr/bin/python3
# Rebuilds the figure from the setting-out table alone, the points of each ring joined
# with straight lines in their order, and measures it against the zones of the CAD
# drawing read back with ezdxf: per ring, the symmetric Hausdorff distance to the
# nearest zone outline of its colour, both sampled every 4 mm (which can miss at
# most 2 mm). Prints the rings
# counted and the largest distance, in metres.
# Usage: settingOutReport.py FILE.dxf FILE.csv
import csv
import math
import sys
from collections import defaultdict

from ezdxf import recover

CELL = 0.1  # metres: the search reaches this far, and a ring farther than that fails


def segments(points):
    return [(points[k], points[(k + 1) % len(points)]) for k in range(len(points))]


def samples(points, step=0.004):
    for a, b in segments(points):
        n = max(1, int(math.dist(a, b) / step))
        for s in range(n):
            t = s / n
            yield (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))


def point_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = dx * dx + dy * dy
    t = 0.0 if d == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / d))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


class Index:
    def __init__(self, points):
        self.cells = defaultdict(list)
        for a, b in segments(points):
            for i in range(int(math.floor(min(a[0], b[0]) / CELL)), int(math.floor(max(a[0], b[0]) / CELL)) + 1):
                for j in range(int(math.floor(min(a[1], b[1]) / CELL)), int(math.floor(max(a[1], b[1]) / CELL)) + 1):
                    self.cells[(i, j)].append((a, b))

    def distance(self, p):
        i, j = int(math.floor(p[0] / CELL)), int(math.floor(p[1] / CELL))
        best = math.inf
        for di in (-1, 0, 1):
            for dj in (-1, 0, 1):
                for a, b in self.cells.get((i + di, j + dj), ()):
                    best = min(best, point_segment(p, a, b))
        return best if best <= CELL else math.inf


def directed(points, index):
    return max(index.distance(p) for p in samples(points))


def main(dxf_path, csv_path):
    doc, _ = recover.readfile(dxf_path)
    outlines = defaultdict(list)
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE" and e.dxf.layer.startswith("zonas-"):
            outlines[e.dxf.layer[len("zonas-"):]].append([tuple(p) for p in e.get_points("xy")])
    rings = defaultdict(list)
    with open(csv_path, newline="") as f:
        for row in csv.DictReader(f):
            key = (row["zona"], row["cor"], int(row["contorno"]))
            rings[key].append((int(row["ordem"]), float(row["x_m"]), float(row["y_m"])))
    worst = 0.0
    for (zone, colour, _), points in rings.items():
        points = [(x, y) for _, x, y in sorted(points)]
        index = Index(points)
        best = math.inf
        for outline in outlines[colour]:
            if abs(min(p[0] for p in outline) - min(p[0] for p in points)) > CELL:
                continue
            forward = directed(outline, index)
            if forward == math.inf:
                continue
            best = min(best, max(forward, directed(points, Index(outline))))
        worst = max(worst, best)
    print(f"rings {len(rings)}")
    print(f"hausdorff {worst!r}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
