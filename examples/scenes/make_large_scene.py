#!/usr/bin/env python3
"""Writes a scene of COUNT interfaces made from the sample scene's, for timing the host on large scenes.

    python3 examples/scenes/make_large_scene.py COUNT OUT.json

The sample's interfaces are repeated in turn under numbered names (a decal lies on the copy of its material
made in the same round), with their colours shaded per copy so that the uniforms differ. Relative paths
(images, files, linked textures, the material library) are made absolute, so the scene may be written
anywhere. Standard library only.
"""
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "sample.json")


def is_colour(value):
    return isinstance(value, list) and len(value) in (3, 4) and all(
        isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)


def adapt(record, shade):
    """Makes the record's bitmap and file paths absolute and shades its colours, connected records
    included."""
    bitmap = record.get("bitmap")
    if isinstance(bitmap, str):
        record["bitmap"] = os.path.join(HERE, bitmap)
    elif isinstance(bitmap, dict):
        record["bitmap"] = {k: os.path.join(HERE, v) for k, v in bitmap.items()}
    for name, prop in record.get("properties", {}).items():
        if is_colour(prop):
            record["properties"][name] = [round(v * shade, 4) for v in prop[:3]] + prop[3:]
        elif isinstance(prop, dict):
            if isinstance(prop.get("file"), str):
                prop["file"] = os.path.join(HERE, prop["file"])
            if is_colour(prop.get("value")):
                prop["value"] = [round(v * shade, 4) for v in prop["value"][:3]] + prop["value"][3:]
            if isinstance(prop.get("connected"), dict):
                adapt(prop["connected"], shade)


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit("usage: make_large_scene.py COUNT OUT.json")
    count = int(sys.argv[1])
    with open(SAMPLE, encoding="utf-8") as stream:
        sample = json.load(stream)
    entries = sample["interfaces"]
    interfaces = []
    for i in range(count):
        source = entries[i % len(entries)]
        copy_round = i // len(entries)
        entry = copy.deepcopy(source)
        name = source.get("name") or source.get("factory") or source.get("construct")
        entry["name"] = "%s #%d" % (name, copy_round)
        if "under" in entry:
            entry["under"] = "%s #%d" % (entry["under"], copy_round)
            # The material under a decal must come earlier; a last round cut short may lack it.
            if entry["under"] not in {e["name"] for e in interfaces[-len(entries):]}:
                del entry["under"]
        shade = 0.5 + 0.5 * ((copy_round * 37) % 100) / 100.0
        if "asset" in entry:
            adapt(entry["asset"], shade)
        for record in entry.get("linked_textures", {}).values():
            adapt(record, shade)
        interfaces.append(entry)
    options = sample.get("options", {})
    if "material_library" in options:
        options["material_library"] = os.path.join(HERE, options["material_library"])
    with open(sys.argv[2], "w", encoding="utf-8") as stream:
        json.dump({"options": options, "interfaces": interfaces}, stream, indent=1)
        stream.write("\n")


if __name__ == "__main__":
    main()
