"""Reads a DXF file with an independent reader and prints what the export tests
compare, as JSON: per block its name, flags and layer, its polyline and its POINT,
LINE and TEXT entities, and the auditor's error count.

The strict reader refuses a damaged file (a missing EOF record among others); the
script then prints {"error": ...} and exits with 2. A character the file's code page
lacks stands in a text as \\U+ and four hex digits, the DXF form: the strict reader
leaves it as it stands, so the script decodes it as readers of such files do.
"""

import json
import sys

import ezdxf


def point(vec):
    return [round(vec[0], 4), round(vec[1], 4)]


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as failure:  # the reader's own refusal is the answer
        print(json.dumps({"error": "%s: %s" % (type(failure).__name__, failure)}))
        return 2
    auditor = doc.audit()
    blocks = []
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        entry = {
            "name": block.name,
            "flags": block.block.dxf.flags,
            "layer": block.block.dxf.layer,
            "polylines": [],
            "points": [],
            "lines": [],
            "texts": [],
        }
        for entity in block:
            kind = entity.dxftype()
            layer = entity.dxf.layer
            if kind == "POLYLINE":
                entry["polylines"].append({
                    "layer": layer,
                    "closed": bool(entity.dxf.flags & 1),
                    "vertices": [point(v.dxf.location) for v in entity.vertices],
                })
            elif kind == "POINT":
                location = entity.dxf.location
                entry["points"].append({
                    "layer": layer,
                    "at": point(location),
                    "z": round(location[2], 4),
                    "thickness": round(entity.dxf.thickness, 4),
                    "angle": round(entity.dxf.angle, 4),
                })
            elif kind == "LINE":
                entry["lines"].append({
                    "layer": layer,
                    "from": point(entity.dxf.start),
                    "to": point(entity.dxf.end),
                })
            elif kind == "TEXT":
                entry["texts"].append({
                    "layer": layer,
                    "at": point(entity.dxf.insert),
                    "height": round(entity.dxf.height, 4),
                    "text": ezdxf.decode_dxf_unicode(entity.dxf.text),
                    "style": entity.dxf.style,
                })
            else:
                entry.setdefault("others", []).append(kind)
        blocks.append(entry)
    print(json.dumps({"blocks": blocks, "auditErrors": len(auditor.errors)}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
