#!/usr/bin/env python3
"""Packs one of the engine's built-in fonts into the ZIP archive the engine
installs it from: a single entry named after the stem with ".ttf".

With --family the font is first rewritten: PostScript outlines become
TrueType ones (the engine installs TrueType files) and the naming table takes
the family the engine creates the face under.
"""
import argparse
import io
import sys
import zipfile

# A fixed entry time keeps the archive, and so the program, the same build to build.
ENTRY_TIME = (2020, 1, 1, 0, 0, 0)

# Windows-platform names the engine's face lookup reads; the typographic
# family names would make the face show up under the source font's family.
DROPPED_NAME_IDS = (16, 17, 21, 22, 25)


def quadratic_glyphs(font):
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        pen = TTGlyphPen(glyph_set)
        # Cubic to quadratic within a thousandth of the em, with TrueType's winding.
        glyph_set[name].draw(Cu2QuPen(pen, font["head"].unitsPerEm / 1000, reverse_direction=True))
        glyphs[name] = pen.glyph()
    return glyphs


def to_truetype(font):
    from fontTools.ttLib import newTable

    order = font.getGlyphOrder()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic_glyphs(font)
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    for tag in ("CFF ", "VORG"):
        if tag in font:
            del font[tag]
    glyf.compile(font)

    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)

    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    font["maxp"] = maxp
    maxp.compile(font)

    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"


def renamed(source, family, postscript):
    from fontTools.ttLib import TTFont

    font = TTFont(source, lazy=False)
    if font.sfntVersion == "OTTO":
        to_truetype(font)
    names = font["name"]
    names.names = [n for n in names.names if n.nameID not in DROPPED_NAME_IDS]
    for name_id, text in ((1, family), (2, "Regular"), (3, postscript), (4, family), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    # Regular weight in the OS/2 bits, so GDI offers the face upright and unbold.
    os2 = font["OS/2"]
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | 0b1000000
    font["head"].macStyle = 0
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="the font file taken from the system")
    parser.add_argument("--stem", required=True, help="the engine's file stem; the entry is <stem>.ttf")
    parser.add_argument("--family", help="family to give the face (converts and renames)")
    parser.add_argument("--output", required=True, help="the ZIP archive to write")
    args = parser.parse_args()

    if args.family:
        data = renamed(args.source, args.family, args.stem)
    else:
        with open(args.source, "rb") as f:
            data = f.read()

    entry = zipfile.ZipInfo(args.stem + ".ttf", ENTRY_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.external_attr = 0o644 << 16
    with zipfile.ZipFile(args.output, "w") as archive:
        archive.writestr(entry, data, compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main())
