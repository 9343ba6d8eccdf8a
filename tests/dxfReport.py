#!/usr/bin/python3
# Reads a DXF drawing back with ezdxf, as a CAD user's tools would, and reports what
# the tests check, one fact a line: the audit's errors and fixes, the units, the
# extent of every polyline, per layer its colours, polylines and areas, and every
# hatch, text and point.
# Usage: dxfReport.py FILE.dxf
import sys

from ezdxf import recover


def signed_area(points):
    twice = 0.0
    for k in range(len(points)):
        x0, y0 = points[k]
        x1, y1 = points[(k + 1) % len(points)]
        twice += x0 * y1 - x1 * y0
    return twice / 2


# layer, solid or not, loops, whether the first loop alone is the outermost, and the
# area a CAD program fills: the first loop's less the others'.
def report_hatch(hatch):
    loops = list(hatch.paths)
    areas = [abs(signed_area([(v[0], v[1]) for v in loop.vertices])) for loop in loops]
    outermost = [bool(loop.path_type_flags & 16) for loop in loops]
    first_alone = outermost[0] and not any(outermost[1:]) if loops else False
    area = areas[0] - sum(areas[1:]) if loops else 0.0
    print(f"hatch {hatch.dxf.layer} {hatch.dxf.solid_fill} {len(loops)} {int(first_alone)} {area!r}")


def main(path):
    doc, auditor = recover.readfile(path)
    print(f"audit {len(auditor.errors)} {len(auditor.fixes)}")
    print(f"version {doc.dxfversion}")
    print(f"units {doc.header.get('$INSUNITS', 0)}")
    layers = {}
    for layer in doc.layers:
        true_colour = layer.dxf.get("true_color", -1)
        layers[layer.dxf.name] = [layer.dxf.color, true_colour, 0, 0, 0.0, 0.0, 0]
    low = [float("inf")] * 2
    high = [float("-inf")] * 2
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "HATCH":
            report_hatch(entity)
            continue
        if kind == "TEXT":
            # Where the text stands: its second point when it is aligned on it.
            x, y, _ = entity.dxf.align_point if entity.dxf.halign else entity.dxf.insert
            print(f"text {entity.dxf.layer} {entity.dxf.text} {x!r} {y!r} {entity.dxf.height!r}")
            continue
        if kind == "POINT":
            x, y, _ = entity.dxf.location
            print(f"point {entity.dxf.layer} {x!r} {y!r}")
            continue
        if kind != "LWPOLYLINE":
            print(f"other {kind}")
            continue
        points = [(x, y) for x, y, *_ in entity.get_points()]
        for x, y in points:
            low = [min(low[0], x), min(low[1], y)]
            high = [max(high[0], x), max(high[1], y)]
        entry = layers[entity.dxf.layer]
        entry[2] += 1
        entry[3] += 1 if entity.closed else 0
        area = signed_area(points)
        entry[4] += area
        entry[5] += abs(area)
        entry[6] += 1 if area > 0 else 0
    print(f"extent {low[0]!r} {low[1]!r} {high[0]!r} {high[1]!r}")
    # name, colour index, true colour, polylines, closed ones, signed area, unsigned
    # area, counter-clockwise ones
    for name, (index, true_colour, count, closed, area, unsigned, ccw) in layers.items():
        print(f"layer {name} {index} {true_colour} {count} {closed} {area!r} {unsigned!r} {ccw}")


if __name__ == "__main__":
    main(sys.argv[1])
