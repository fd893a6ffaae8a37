#!/usr/bin/env python3
"""Writes the main bar's pictures and the program's icon into this folder.

Change a colour in skin_svg.py and run the scripts again (python3 resources/skin/make_skin.py).
"""
from skin_svg import *  # noqa: F401,F403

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
print(f"main bar pictures written to {HERE}")
