#!/usr/bin/env python3
"""Writes the skin's SVG pictures and skin.qrc into this folder.

One family: the grey of a hi-fi front panel (4A 4A 4A), 84 84 84 separators, BD BD BD cells,
E7 F7 FF lettering, FF 41 0F highlights; light from the top left; a corner radius of 3.
Change a colour here and run the script again (python3 resources/skin/make_skin.py).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL, SEP, CELL, TITLE, HOT, DIALOG = "#4a4a4a", "#848484", "#bdbdbd", "#e7f7ff", "#ff410f", "#c9c9c9"
DARK, LIGHT = "#2e2e2e", "#6a6a6a"
RADIUS = 3

files = []


def write(name, w, h, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           f'<defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{LIGHT}"/><stop offset="1" stop-color="{DARK}"/></linearGradient>'
           f'<linearGradient id="sunk" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{DARK}"/><stop offset="1" stop-color="{PANEL}"/></linearGradient></defs>\n'
           f'{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)
    files.append(name + ".svg")


def key(w, h, glyph, state):
    """A front-panel key: raised (normal), sunk (pressed) or dimmed (disabled)."""
    fill = "url(#sunk)" if state == "pressed" else "url(#face)"
    ink = {"normal": TITLE, "pressed": HOT, "disabled": SEP}[state]
    off = 1 if state == "pressed" else 0
    edge_hi = DARK if state == "pressed" else "#9a9a9a"
    return (f'<rect x="0.5" y="0.5" width="{w-1}" height="{h-1}" rx="{RADIUS}" fill="{fill}" stroke="{DARK}"/>'
            f'<path d="M{RADIUS} 1.5 H{w-RADIUS}" stroke="{edge_hi}" stroke-width="1"/>'
            f'<g transform="translate({off},{off})" fill="{ink}" stroke="{ink}">{glyph(w, h)}</g>')


def tri(x, y, s):
    return f'<path d="M{x} {y-s} L{x+s*1.5} {y} L{x} {y+s} Z" stroke="none"/>'


def g_play(w, h):
    return tri(w / 2 - 3, h / 2, 5)


def g_pause(w, h):
    return (f'<rect x="{w/2-4}" y="{h/2-5}" width="3" height="10" stroke="none"/>'
            f'<rect x="{w/2+1}" y="{h/2-5}" width="3" height="10" stroke="none"/>')


def g_stop(w, h):
    return f'<rect x="{w/2-4.5}" y="{h/2-4.5}" width="9" height="9" stroke="none"/>'


def g_prev(w, h):
    return (f'<rect x="{w/2-5}" y="{h/2-5}" width="2" height="10" stroke="none"/>'
            f'<path d="M{w/2+5} {h/2-5} L{w/2-2} {h/2} L{w/2+5} {h/2+5} Z" stroke="none"/>')


def g_next(w, h):
    return (f'<rect x="{w/2+3}" y="{h/2-5}" width="2" height="10" stroke="none"/>'
            f'<path d="M{w/2-5} {h/2-5} L{w/2+2} {h/2} L{w/2-5} {h/2+5} Z" stroke="none"/>')


def g_mdwin(w, h):
    return (f'<rect x="{w/2-6}" y="{h/2-6}" width="12" height="12" rx="1" fill="none" stroke-width="1.5"/>'
            f'<circle cx="{w/2}" cy="{h/2}" r="2.5" stroke="none"/>')


def g_toggle(w, h):
    return f'<path d="M{w/2-4} {h/2-2} L{w/2} {h/2+3} L{w/2+4} {h/2-2}" fill="none" stroke-width="1.6"/>'


def g_help(w, h):
    return (f'<text x="{w/2}" y="{h/2+4}" font-family="Noto Sans CJK JP" font-weight="bold" '
            f'font-size="11" text-anchor="middle" stroke="none">?</text>')


def g_quit(w, h):
    return (f'<path d="M{w/2-3.5} {h/2-3.5} L{w/2+3.5} {h/2+3.5} M{w/2+3.5} {h/2-3.5} L{w/2-3.5} {h/2+3.5}" '
            f'stroke-width="1.8" fill="none"/>')


def disc(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke-width="1.5"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r/4}" stroke="none"/>')


def md_shell(cx, cy, s):
    return (f'<rect x="{cx-s}" y="{cy-s}" width="{2*s}" height="{2*s}" rx="1.5" fill="none" stroke-width="1.5"/>'
            f'<rect x="{cx-s/2}" y="{cy-s}" width="{s}" height="{s/2}" stroke="none"/>')


def pc(cx, cy, s):
    return (f'<rect x="{cx-s}" y="{cy-s*0.8}" width="{2*s}" height="{s*1.3}" rx="1" fill="none" stroke-width="1.5"/>'
            f'<path d="M{cx-s*0.6} {cy+s*0.9} H{cx+s*0.6}" stroke-width="1.5"/>')


def arrow(x1, x2, y):
    return (f'<path d="M{x1} {y} H{x2}" stroke-width="1.5"/>'
            f'<path d="M{x2-4} {y-3} L{x2} {y} L{x2-4} {y+3}" fill="none" stroke-width="1.5"/>')


WINDOW_GLYPHS = {
    0: lambda w, h: disc(w / 2, h / 2, 9),
    1: lambda w, h: md_shell(w / 2, h / 2, 9),
    2: lambda w, h: pc(w / 2, h / 2, 10),
    3: lambda w, h: disc(14, h / 2, 8) + arrow(26, 38, h / 2) + md_shell(50, h / 2, 8),
    4: lambda w, h: pc(14, h / 2, 9) + arrow(26, 38, h / 2) + md_shell(50, h / 2, 8),
    5: lambda w, h: f'<path d="M8 {h/2} H{w-8}" stroke-width="1" opacity="0.5"/>',
    6: lambda w, h: f'<circle cx="{w/2}" cy="{h/2}" r="2" stroke="none" opacity="0.5"/>',
    7: lambda w, h: f'<path d="M8 {h/2} H{w-8}" stroke-width="1" opacity="0.5"/>',
}
WINDOW_SIZES = {0: 32, 1: 32, 2: 32, 3: 64, 4: 64, 5: 64, 6: 32, 7: 64}

BAR_KEYS = {"play": (27, 22, g_play), "pause": (17, 22, g_pause), "stop": (18, 22, g_stop),
            "prev": (18, 22, g_prev), "next": (18, 22, g_next), "mdwin": (22, 22, g_mdwin),
            "toggle": (14, 23, g_toggle), "help": (14, 14, g_help), "quit": (14, 14, g_quit)}

for name, (w, h, glyph) in BAR_KEYS.items():
    for state in ("normal", "pressed", "disabled"):
        write(f"key_{name}_{state}", w, h, key(w, h, glyph, state))
for n, glyph in WINDOW_GLYPHS.items():
    for state in ("normal", "pressed", "disabled"):
        write(f"win_{n}_{state}", WINDOW_SIZES[n], 32, key(WINDOW_SIZES[n], 32, glyph, state))

# Deck selector icons, 16 by 16.
for name, glyph in {"cd": lambda: disc(8, 8, 6), "md": lambda: md_shell(8, 8, 6),
                    "pccd": lambda: pc(8, 8, 6.5),
                    "optical": lambda: f'<path d="M2 8 H14" stroke-width="2"/><circle cx="8" cy="8" r="3" stroke="none"/>'}.items():
    write(f"icon_{name}", 16, 16, f'<g fill="{HOT}" stroke="{HOT}">{glyph()}</g>')

# The bar: a tile that repeats across the width, and the two pieces over it (left end with the
# name plate, right end behind the help and quit keys). 70 high; the 31-pixel bar shows the top.
write("bar_tile", 32, 70,
      f'<rect width="32" height="70" fill="{PANEL}"/>'
      f'<rect width="32" height="1" fill="#6a6a6a"/>'
      f'<rect y="30" width="32" height="1" fill="{DARK}"/><rect y="31" width="32" height="1" fill="{SEP}"/>'
      f'<rect y="69" width="32" height="1" fill="{DARK}"/>')
write("bar_left", 40, 70,
      f'<rect width="40" height="70" fill="{PANEL}"/><rect width="40" height="1" fill="#6a6a6a"/>'
      f'<rect x="4" y="5" width="32" height="20" rx="{RADIUS}" fill="url(#sunk)" stroke="{SEP}"/>'
      f'<text x="20" y="19" font-family="Noto Sans CJK JP" font-weight="bold" font-size="11" '
      f'fill="{HOT}" text-anchor="middle">T</text>'
      f'<rect y="30" width="40" height="1" fill="{DARK}"/><rect y="31" width="40" height="1" fill="{SEP}"/>'
      f'<rect y="69" width="40" height="1" fill="{DARK}"/>')
write("bar_right", 60, 70,
      f'<rect width="60" height="70" fill="{PANEL}"/><rect width="60" height="1" fill="#6a6a6a"/>'
      f'<rect x="0" y="0" width="1" height="31" fill="{SEP}"/>'
      f'<rect y="30" width="60" height="1" fill="{DARK}"/><rect y="31" width="60" height="1" fill="{SEP}"/>'
      f'<rect y="69" width="60" height="1" fill="{DARK}"/>')
# A field cell of the bar (stretched to the field's rectangle by the painter as a 9-slice).
write("bar_cell", 20, 18, f'<rect x="0.5" y="0.5" width="19" height="17" rx="{RADIUS}" fill="#202020" stroke="{SEP}"/>')

# Bitmap 102: the splash window and the About box, 399 by 224.
write("bmp_102", 399, 224,
      f'<rect width="399" height="224" fill="{PANEL}"/>'
      f'<rect x="0.5" y="0.5" width="398" height="223" fill="none" stroke="{SEP}"/>'
      f'<rect x="10" y="10" width="379" height="120" rx="{RADIUS}" fill="url(#sunk)" stroke="{DARK}"/>'
      f'<g fill="none" stroke="{SEP}" stroke-width="2">'
      f'<circle cx="330" cy="70" r="44"/><circle cx="330" cy="70" r="30"/><circle cx="330" cy="70" r="8"/></g>'
      f'<text x="28" y="72" font-family="Noto Sans CJK JP" font-weight="bold" font-size="40" fill="{TITLE}">Tessaline</text>'
      f'<text x="30" y="100" font-family="Noto Sans CJK JP" font-size="13" fill="{CELL}">MD / CD editor and remote</text>'
      f'<rect x="20" y="120" width="120" height="3" fill="{HOT}"/>'
      f'<rect x="10" y="186" width="379" height="1" fill="{SEP}"/>'
      f'<text x="20" y="208" font-family="Noto Sans CJK JP" font-size="11" fill="{CELL}">Veltrane Corporation</text>')

# Bitmap 304: the About box animation, frames 80 pixels wide side by side.
frames = []
for i in range(4):
    x = i * 80
    frames.append(f'<rect x="{x}" width="80" height="80" fill="{DARK}"/>'
                  f'<g transform="translate({x+40},40) rotate({i*22.5})" fill="none" stroke="{HOT}" stroke-width="2">'
                  f'<circle r="30"/><circle r="8" fill="{HOT}"/><path d="M0 -30 V-10 M0 10 V30"/></g>')
write("bmp_304", 320, 80, "".join(frames))

# The program's icon.
write("tessaline", 64, 64,
      f'<rect x="2" y="2" width="60" height="60" rx="10" fill="{PANEL}" stroke="{SEP}" stroke-width="2"/>'
      f'<circle cx="32" cy="32" r="20" fill="none" stroke="{TITLE}" stroke-width="3"/>'
      f'<circle cx="32" cy="32" r="6" fill="{HOT}"/>')

with open(os.path.join(HERE, "skin.qrc"), "w") as f:
    f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/skin">\n')
    for name in sorted(files):
        f.write(f'  <file>{name}</file>\n')
    f.write('</qresource>\n</RCC>\n')
print(f"{len(files)} pictures written to {HERE}")
