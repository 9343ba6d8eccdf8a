"""How close a pavement's outlines come to the design's true circles
(bench/drawDesign.cpp): for the stones within a spacing of an outline, the angle
between each stone's turn and the outline's tangent; for the colour zones of the DXF
drawing, the distance of their corners from the true outline. Metres, y up."""
import csv
import math
import sys

import ezdxf

METRES_PER_PIXEL = 10.0 / 384  # the design is 384 CSS pixels, laid as 10 m
CIRCLES = [(110, 96, 60), (110, 96, 40), (280, 96, 50)]
TRUE = [(x * METRES_PER_PIXEL, (192 - y) * METRES_PER_PIXEL, r * METRES_PER_PIXEL)
        for x, y, r in CIRCLES]


def angle_errors(stones_csv, spacing):
    errors = []
    for row in csv.DictReader(open(stones_csv)):
        x, y, turn = float(row["x_m"]), float(row["y_m"]), float(row["angulo"])
        for cx, cy, r in TRUE:
            if abs(math.hypot(x - cx, y - cy) - r) < spacing:
                tangent = math.degrees(math.atan2(y - cy, x - cx)) + 90.0
                e = (turn - tangent) % 180.0
                errors.append(min(e, 180.0 - e))
    return sorted(errors)


def zone_distances(dxf):
    distances = []
    for entity in ezdxf.readfile(dxf).modelspace():
        if entity.dxftype() != "LWPOLYLINE" or "ZON" not in entity.dxf.layer.upper():
            continue
        for point in entity.get_points():
            x, y = point[0], point[1]
            if min(x, y) < 0.01 or x > 9.99 or y > 4.99:  # the pavement's own border
                continue
            distances.append(min(abs(math.hypot(x - cx, y - cy) - r) for cx, cy, r in TRUE))
    return sorted(distances)


def main():
    spacing = float(sys.argv[1])
    for name, stones_csv, dxf in zip(sys.argv[2::3], sys.argv[3::3], sys.argv[4::3]):
        a = angle_errors(stones_csv, spacing)
        d = zone_distances(dxf)
        print("%-10s outline stones %5d, angle error mean %5.2f, 90%% %5.2f degrees; "
              "zone corners from the true outline mean %.1f mm, max %.1f mm (half a spacing %.1f mm)"
              % (name, len(a), sum(a) / len(a), a[int(0.9 * len(a))],
                 1000 * sum(d) / len(d), 1000 * d[-1], 500 * spacing))


main()
