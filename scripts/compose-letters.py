#!/usr/bin/python3
# Adds to a TrueType font the Latin Extended-A letters it lacks (wine's Tahoma lacks "ō", for one), each a
# composite of the font's own base letter and accent, placed as the font places that accent on another
# letter of the same case ("ō" as the macron of "ā"). Every other glyph and table stays as it was, so the
# rest of the text is drawn exactly as before.
# Usage: /usr/bin/python3 scripts/compose-letters.py <font.ttf> <new font.ttf>   (Debian's python3-fonttools)
import sys
import unicodedata

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source)
cmap = font.getBestCmap()
glyf = font["glyf"]
hmtx = font["hmtx"]


def parts(code):
    decomposed = unicodedata.decomposition(chr(code)).split()
    if len(decomposed) != 2 or decomposed[0].startswith("<"):
        return None
    return int(decomposed[0], 16), int(decomposed[1], 16)


def centre(name):
    glyph = glyf[name]
    glyph.recalcBounds(glyf)
    return (glyph.xMin + glyph.xMax) / 2


# Each accent as the font draws it over a letter of each case: the accent's glyph and its offset from
# the centre of the letter it sits on.
placements = {}
for code, name in cmap.items():
    split = parts(code)
    glyph = glyf[name]
    if split is None or split[0] not in cmap or not glyph.isComposite() or len(glyph.components) != 2:
        continue
    base = cmap[split[0]]
    accents = [c for c in glyph.components if c.glyphName != base]
    if len(accents) != 1:
        continue
    accent = accents[0]
    offset = accent.x + centre(accent.glyphName) - centre(base)
    placements.setdefault((split[1], chr(split[0]).isupper()), (accent.glyphName, offset, accent.y))

added = []
for code in range(0x100, 0x180):
    split = parts(code)
    # i and j carry a dot that an accent replaces: not a letter to compose from them.
    if code in cmap or split is None or split[0] not in cmap or chr(split[0]) in "ij":
        continue
    placement = placements.get((split[1], chr(split[0]).isupper()))
    if placement is None:
        continue
    accent, offset, dy = placement
    base = cmap[split[0]]
    name = "uni%04X" % code
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for component, x, y in ((base, 0, 0), (accent, round(centre(base) + offset - centre(accent)), dy)):
        part = GlyphComponent()
        part.glyphName, part.x, part.y, part.flags = component, x, y, 0x4  # ROUND_XY_TO_GRID
        glyph.components.append(part)
    glyph.components[0].flags |= 0x200  # USE_MY_METRICS: the base letter's advance
    glyf.glyphs[name] = glyph
    font.getGlyphOrder().append(name)
    hmtx.metrics[name] = hmtx.metrics[base]
    for device in font["hdmx"].hdmx.values() if "hdmx" in font else ():
        device[name] = device[base]
    if "LTSH" in font:
        font["LTSH"].yPels[name] = font["LTSH"].yPels[base]
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[code] = name
    added.append(name)

glyf.glyphOrder = font.getGlyphOrder()
font["maxp"].numGlyphs = len(font.getGlyphOrder())
font.save(target)
print(len(added), "letters added:", "".join(chr(int(n[3:], 16)) for n in added))
