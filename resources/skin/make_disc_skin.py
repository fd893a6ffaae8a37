#!/usr/bin/env python3
"""Writes the disc views' pictures into this folder: the row icons of the disc list (plain, the
current disc, the current disc while the list has the focus) per deck, the busy animation's
frames, the previous/next disc keys, the single-disc key and the time menu key.

Run it again after a change of colour in skin_svg.py (python3 resources/skin/make_disc_skin.py).
"""
import math

from skin_svg import *  # noqa: F401,F403

ICON_GLYPHS = {"cd": lambda: disc(8, 8, 6), "md": lambda: md_shell(8, 8, 6), "pccd": lambda: pc(8, 8, 6.5)}
ICON_INK = {"normal": SEP, "current": TITLE, "selected": HOT}

for deck, glyph in ICON_GLYPHS.items():
    for state, ink in ICON_INK.items():
        write(f"disc_icon_{deck}_{state}", 16, 16, f'<g fill="{ink}" stroke="{ink}">{glyph()}</g>')

# The busy animation: a disc whose bright sector turns, eight frames a turn.
FRAMES = 8
for n in range(FRAMES):
    a0 = 2 * math.pi * n / FRAMES
    a1 = a0 + math.pi / 2
    p0 = (8 + 6 * math.cos(a0), 8 + 6 * math.sin(a0))
    p1 = (8 + 6 * math.cos(a1), 8 + 6 * math.sin(a1))
    write(f"disc_busy_{n}", 16, 16,
          f'<circle cx="8" cy="8" r="6.5" fill="{PANEL}" stroke="{SEP}" stroke-width="1"/>'
          f'<path d="M8 8 L{p0[0]:.2f} {p0[1]:.2f} A6 6 0 0 1 {p1[0]:.2f} {p1[1]:.2f} Z" fill="{HOT}"/>'
          f'<circle cx="8" cy="8" r="1.5" fill="{DARK}"/>')


def g_menu(w, h):
    return (f'<path d="M{w/2-4} {h/2-2} L{w/2} {h/2+2} L{w/2+4} {h/2-2}" fill="none" stroke-width="1.6"/>')


def g_single(w, h):
    return disc(w / 2, h / 2, 5)


KEYS = {"prev": g_prev, "next": g_next, "single": g_single, "timemenu": g_menu}
for name, glyph in KEYS.items():
    for state in ("normal", "pressed", "disabled"):
        write(f"disc_key_{name}_{state}", 16, 16, key(16, 16, glyph, state))
