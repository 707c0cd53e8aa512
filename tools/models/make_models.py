#!/usr/bin/env python3
"""Writes the OBJ models the 3D tests and the model test scene load, with their MTL files and
PNG textures:

- tests/graphics3d/model/fixtures/cube.{obj,mtl,png}: a unit cube, four corners per face with
  their own texture coordinates and no normals (the loader computes flat ones), under a
  4x4 checker with a marked corner so a flipped or turned texture shows.
- tests/graphics3d/scene/model/beacon.{obj,mtl,png}: a small beacon tower, a smooth
  16-sided column under a faceted roof, no normals, on a stone-and-lamp texture.

Run it from anywhere; it rewrites the files in place.
"""
import math
import os
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def write_text(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def cube(folder):
    def pixel(x, y):
        if x < 8 and y < 8:
            return (220, 40, 40)  # the texture's top-left cell: v = 0 is the image's top
        return (240, 200, 60) if ((x // 8) + (y // 8)) % 2 == 0 else (40, 90, 200)

    write_png(os.path.join(folder, "cube.png"), 32, 32, pixel)
    write_text(os.path.join(folder, "cube.mtl"), [
        "newmtl checker",
        "Kd 1 1 1",
        "map_Kd cube.png",
    ])
    lines = ["# A unit cube, no normals: each face has its own corners through its texture coordinates.",
             "mtllib cube.mtl", "o cube", "usemtl checker"]
    # Corners of each face seen from outside, clockwise from the top left.
    faces = [
        [(-1, 1, -1), (1, 1, -1), (1, -1, -1), (-1, -1, -1)],  # front (-z)
        [(1, 1, 1), (-1, 1, 1), (-1, -1, 1), (1, -1, 1)],      # back
        [(-1, 1, 1), (-1, 1, -1), (-1, -1, -1), (-1, -1, 1)],  # left
        [(1, 1, -1), (1, 1, 1), (1, -1, 1), (1, -1, -1)],      # right
        [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)],      # top
        [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)],  # bottom
    ]
    vertices = []
    for face in faces:
        for p in face:
            if p not in vertices:
                vertices.append(p)
    lines += ["v %g %g %g" % (x * 0.5, y * 0.5, z * 0.5) for (x, y, z) in vertices]
    # OBJ's v runs upward: the top-left corner has v = 1. Each face names texture coordinates
    # of its own, so no corner is shared between faces.
    for _ in faces:
        lines += ["vt 0 1", "vt 1 1", "vt 1 0", "vt 0 0"]
    for k, face in enumerate(faces):
        ids = [vertices.index(p) + 1 for p in face]
        lines.append("f " + " ".join("%d/%d" % (v, 4 * k + t + 1) for t, v in enumerate(ids)))
    write_text(os.path.join(folder, "cube.obj"), lines)


def beacon(folder):
    size = 128

    def pixel(x, y):
        # Upper quarter: the lamp band (amber panes in dark frames); the rest stone courses.
        if y < 32:
            frame = x % 16 < 3 or y < 4 or y > 27
            return (40, 44, 56) if frame else (255, 170 + y, 60)
        row = (y - 32) // 12
        offset = 8 if row % 2 else 0
        mortar = (y - 32) % 12 < 2 or (x + offset) % 16 < 2
        if mortar:
            return (150, 162, 180)
        shade = ((x + offset) // 16 * 37 + row * 11) % 24
        return (86 + shade, 98 + shade, 120 + shade)

    write_png(os.path.join(folder, "beacon.png"), size, size, pixel)
    write_text(os.path.join(folder, "beacon.mtl"), [
        "newmtl beacon",
        "Kd 1 1 1",
        "map_Kd beacon.png",
    ])
    sides = 16
    radius = 0.6
    height = 2.0
    lines = ["# A beacon tower without normals: the column's corners are shared around it, so the",
             "# computed normals shade it round; the roof's faces keep their own corners.",
             "mtllib beacon.mtl", "usemtl beacon"]
    vertices = []
    texcoords = []
    faces = []

    def v(p):
        vertices.append(p)
        return len(vertices)

    def t(uv):
        texcoords.append(uv)
        return len(texcoords)

    # Column: rings at the foot and the top, sides + 1 texture columns for the seam.
    foot = [v((radius * math.sin(2 * math.pi * i / sides), 0.0, -radius * math.cos(2 * math.pi * i / sides))) for i in range(sides)]
    top = [v((radius * math.sin(2 * math.pi * i / sides), height, -radius * math.cos(2 * math.pi * i / sides))) for i in range(sides)]
    tfoot = [t((i / sides, 0.0)) for i in range(sides + 1)]
    ttop = [t((i / sides, 1.0)) for i in range(sides + 1)]
    column = []
    for i in range(sides):
        j = (i + 1) % sides
        # Seen from outside: top i, top j, foot j, foot i run clockwise.
        column.append([(top[i], ttop[i]), (top[j], ttop[i + 1]), (foot[j], tfoot[i + 1])])
        column.append([(top[i], ttop[i]), (foot[j], tfoot[i + 1]), (foot[i], tfoot[i])])
    faces.append(("column", column))
    # Roof: an overhanging eight-sided pyramid, each face flat with its own corners.
    roof = []
    eaves = 8
    apex = (0.0, height + 0.9, 0.0)
    for i in range(eaves):
        a0 = 2 * math.pi * i / eaves
        a1 = 2 * math.pi * (i + 1) / eaves
        r = radius * 1.35
        p0 = v((r * math.sin(a0), height - 0.05, -r * math.cos(a0)))
        p1 = v((r * math.sin(a1), height - 0.05, -r * math.cos(a1)))
        pa = v(apex)
        # The roof takes the lamp band's frame colour from the texture's top strip.
        roof.append([(pa, t((0.5, 0.99))), (p1, t((1.0, 0.97))), (p0, t((0.0, 0.97)))])
    faces.append(("roof", roof))
    lines += ["v %.5f %.5f %.5f" % p for p in vertices]
    lines += ["vt %.5f %.5f" % uv for uv in texcoords]
    for name, triangles in faces:
        lines.append("o " + name)
        for tri in triangles:
            lines.append("f " + " ".join("%d/%d" % corner for corner in tri))
    write_text(os.path.join(folder, "beacon.obj"), lines)


if __name__ == "__main__":
    cube(os.path.join(ROOT, "tests", "graphics3d", "model", "fixtures"))
    scene = os.path.join(ROOT, "tests", "graphics3d", "scene", "model")
    os.makedirs(scene, exist_ok=True)
    beacon(scene)
