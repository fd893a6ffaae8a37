#!/usr/bin/env python3
"""Writes the pictures of the MD editing dialogs into this folder: their title plates, the
picture buttons (OK, Cancel, Swap) in their normal and pressed states, the position slider's
knob and step arrows and the A-B erase dialog's two search keys, each in four states.

Run it again after a change of colour in skin_svg.py (python3 resources/skin/make_dialog_skin.py).
"""
from skin_svg import *  # noqa: F401,F403

FONT = 'font-family="Noto Sans CJK JP"'


def label(w, h, text, size=11):
    return lambda _w, _h: (f'<text x="{w/2}" y="{h/2+size*0.36}" {FONT} font-weight="bold" '
                           f'font-size="{size}" text-anchor="middle" stroke="none">{text}</text>')


# Title plates: the operation's name in the lettering colour on a sunk plate, an orange mark.
TITLES = {"move": "MOVE", "erase": "ERASE", "combine": "COMBINE", "divide": "DIVIDE", "aberase": "A-B ERASE"}
for name, text in TITLES.items():
    w, h = 180, 30
    write(f"dialog_title_{name}", w, h,
          f'<rect x="0.5" y="0.5" width="{w-1}" height="{h-1}" rx="{RADIUS}" fill="url(#sunk)" stroke="{SEP}"/>'
          f'<rect x="8" y="{h/2-3}" width="6" height="6" rx="1" fill="{HOT}"/>'
          f'<text x="{w/2+6}" y="{h/2+5}" {FONT} font-weight="bold" font-size="14" letter-spacing="2" '
          f'fill="{TITLE}" text-anchor="middle">{text}</text>')

# Picture buttons: OK, Cancel and Swap.
for name, text in {"ok": "OK", "cancel": "Cancel", "swap": "Swap"}.items():
    w, h = 76, 24
    for state in ("normal", "pressed"):
        write(f"dialog_{name}_{state}", w, h, key(w, h, label(w, h, text), state))


# The slider's knob and its step arrows: normal, hover (lit), pressed, disabled.
def knob_glyph(w, h):
    return (f'<path d="M{w/2} 4 V{h-4}" stroke-width="1.5"/>'
            f'<path d="M{w/2-3} 6 V{h-6} M{w/2+3} 6 V{h-6}" stroke-width="0.8" opacity="0.6"/>')


def arrow_glyph(up):
    def g(w, h):
        if up:
            return f'<path d="M{w/2-2.5} {h/2-5} L{w/2+3} {h/2} L{w/2-2.5} {h/2+5} Z" stroke="none"/>'
        return f'<path d="M{w/2+2.5} {h/2-5} L{w/2-3} {h/2} L{w/2+2.5} {h/2+5} Z" stroke="none"/>'
    return g


def lit(w, h, glyph):
    """The hover state: a normal key whose glyph is lit in the highlight colour."""
    return (f'<rect x="0.5" y="0.5" width="{w-1}" height="{h-1}" rx="{RADIUS}" fill="url(#face)" stroke="{HOT}"/>'
            f'<g fill="{HOT}" stroke="{HOT}">{glyph(w, h)}</g>')


PARTS = {"knob": (14, 20, knob_glyph), "up": (12, 20, arrow_glyph(True)), "down": (12, 20, arrow_glyph(False))}
for name, (w, h, glyph) in PARTS.items():
    for state in ("normal", "pressed", "disabled"):
        write(f"dialog_{name}_{state}", w, h, key(w, h, glyph, state))
    write(f"dialog_{name}_hover", w, h, lit(w, h, glyph))


# The A-B erase dialog's search keys: towards point B forwards and backwards.
def search(forward):
    def g(w, h):
        c, s = w / 2, 4.5
        if forward:
            return tri(c - 6, h / 2, s) + tri(c + 1, h / 2, s)
        return (f'<path d="M{c+6} {h/2-s} L{c-0.75} {h/2} L{c+6} {h/2+s} Z" stroke="none"/>'
                f'<path d="M{c-1} {h/2-s} L{c-7.75} {h/2} L{c-1} {h/2+s} Z" stroke="none"/>')
    return g


for name, forward in {"forward": True, "back": False}.items():
    w, h = 40, 22
    for state in ("normal", "pressed", "disabled"):
        write(f"dialog_search_{name}_{state}", w, h, key(w, h, search(forward), state))
    write(f"dialog_search_{name}_hover", w, h, lit(w, h, search(forward)))
