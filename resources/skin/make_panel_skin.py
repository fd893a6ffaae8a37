#!/usr/bin/env python3
"""Writes the control panel's pictures into this folder: one key per panel item in its three
states (panel_<name>_normal/pressed/disabled) and the strip behind them (panel_back).

Sizes follow the panel's button table (views/panel_model.cpp); run again after changing one
(python3 resources/skin/make_panel_skin.py).
"""
from skin_svg import *  # noqa: F401,F403


def g_list(w, h):
    return "".join(f'<rect x="{w/2-7}" y="{h/2-6+i*4.5}" width="14" height="2.2" stroke="none"/>' for i in range(3))


def g_single(w, h):
    return disc(w / 2, h / 2, 7)


def g_refresh(w, h):
    cx, cy, r = w / 2, h / 2, 5
    return (f'<path d="M{cx+r} {cy} A{r} {r} 0 1 1 {cx+r*0.3} {cy-r*0.95}" fill="none" stroke-width="1.6"/>'
            f'<path d="M{cx+r*0.3-1} {cy-r-3} L{cx+r*0.3+3} {cy-r*0.95} L{cx+r*0.3-1} {cy-r+2.5} Z" stroke="none"/>')


def g_eject(w, h):
    return (f'<path d="M{w/2-6} {h/2+1} L{w/2} {h/2-5} L{w/2+6} {h/2+1} Z" stroke="none"/>'
            f'<rect x="{w/2-6}" y="{h/2+3}" width="12" height="2" stroke="none"/>')


def g_small_prev(w, h):
    return (f'<rect x="{w/2-5}" y="{h/2-3.5}" width="1.6" height="7" stroke="none"/>'
            f'<path d="M{w/2+4} {h/2-3.5} L{w/2-3} {h/2} L{w/2+4} {h/2+3.5} Z" stroke="none"/>')


def g_small_next(w, h):
    return (f'<rect x="{w/2+3.4}" y="{h/2-3.5}" width="1.6" height="7" stroke="none"/>'
            f'<path d="M{w/2-4} {h/2-3.5} L{w/2+3} {h/2} L{w/2-4} {h/2+3.5} Z" stroke="none"/>')


def g_fwd(w, h):
    return (f'<path d="M{w/2-6} {h/2-3.5} L{w/2} {h/2} L{w/2-6} {h/2+3.5} Z" stroke="none"/>'
            f'<path d="M{w/2} {h/2-3.5} L{w/2+6} {h/2} L{w/2} {h/2+3.5} Z" stroke="none"/>')


def g_back(w, h):
    return (f'<path d="M{w/2+6} {h/2-3.5} L{w/2} {h/2} L{w/2+6} {h/2+3.5} Z" stroke="none"/>'
            f'<path d="M{w/2} {h/2-3.5} L{w/2-6} {h/2} L{w/2} {h/2+3.5} Z" stroke="none"/>')


def g_record(w, h):
    return f'<circle cx="{w/2}" cy="{h/2}" r="5" stroke="none"/>'


def g_word(text, size=7.5):
    def glyph(w, h):
        return (f'<text x="{w/2}" y="{h/2+size*0.36}" font-family="Noto Sans CJK JP" font-weight="bold" '
                f'font-size="{size}" text-anchor="middle" stroke="none">{text}</text>')
    return glyph


def g_move(w, h):
    return (f'<rect x="{w/2-8}" y="{h/2-5}" width="6" height="4" stroke="none"/>'
            f'<rect x="{w/2+2}" y="{h/2+1}" width="6" height="4" stroke="none"/>'
            f'<path d="M{w/2-5} {h/2} Q{w/2-5} {h/2+3} {w/2} {h/2+3}" fill="none" stroke-width="1.3"/>'
            f'<path d="M{w/2-1} {h/2+1} L{w/2+1.5} {h/2+3} L{w/2-1} {h/2+5}" fill="none" stroke-width="1.2"/>')


def g_divide(w, h):
    return (f'<rect x="{w/2-9}" y="{h/2-2}" width="7" height="4" stroke="none"/>'
            f'<rect x="{w/2+2}" y="{h/2-2}" width="7" height="4" stroke="none"/>'
            f'<path d="M{w/2} {h/2-6} V{h/2+6}" stroke-width="1.2" stroke-dasharray="2 1.5"/>')


def g_combine(w, h):
    return (f'<rect x="{w/2-9}" y="{h/2-2}" width="18" height="4" stroke="none"/>'
            f'<path d="M{w/2-5} {h/2-7} L{w/2-1} {h/2-4} M{w/2+5} {h/2-7} L{w/2+1} {h/2-4}" stroke-width="1.3"/>')


def g_aberase(w, h):
    return (f'<text x="{w/2-5}" y="{h/2+3}" font-family="Noto Sans CJK JP" font-weight="bold" font-size="8" '
            f'text-anchor="middle" stroke="none">A</text>'
            f'<text x="{w/2+6}" y="{h/2+3}" font-family="Noto Sans CJK JP" font-weight="bold" font-size="8" '
            f'text-anchor="middle" stroke="none">B</text>'
            f'<path d="M{w/2-2} {h/2} H{w/2+2.5}" stroke-width="1.2"/>')


def g_erase(w, h):
    return (f'<rect x="{w/2-5}" y="{h/2-3}" width="10" height="8" rx="1" fill="none" stroke-width="1.3"/>'
            f'<path d="M{w/2-7} {h/2-4.5} H{w/2+7} M{w/2-2} {h/2-6} H{w/2+2}" stroke-width="1.3"/>')


def g_label(w, h):
    return (f'<rect x="{w/2-6}" y="{h/2-6}" width="12" height="12" rx="1" fill="none" stroke-width="1.3"/>'
            f'<path d="M{w/2-3.5} {h/2-2} H{w/2+3.5} M{w/2-3.5} {h/2+1} H{w/2+3.5} M{w/2-3.5} {h/2+4} H{w/2+1}" '
            f'stroke-width="1"/>')


# name: (width, height, glyph), as in the panel's button table.
KEYS = {
    "disclist": (28, 22, g_list), "singledisc": (28, 22, g_single), "refresh": (26, 19, g_refresh),
    "eject": (26, 19, g_eject), "prev": (21, 13, g_small_prev), "next": (21, 13, g_small_next),
    "searchfwd": (19, 13, g_fwd), "searchback": (19, 13, g_back), "play": (26, 18, g_play),
    "pause": (24, 18, g_pause), "stop": (24, 18, g_stop), "record": (24, 22, g_record),
    "move": (28, 22, g_move), "divide": (28, 22, g_divide), "combine": (26, 22, g_combine),
    "aberase": (30, 21, g_aberase), "erase": (26, 22, g_erase), "label": (26, 22, g_label),
}

for name, (w, h, glyph) in KEYS.items():
    for state in ("normal", "pressed", "disabled"):
        g = glyph
        if name == "record" and state != "disabled":
            # The record key's dot is red whenever it can be pressed.
            g = lambda w, h: f'<g fill="{HOT}">{g_record(w, h)}</g>'
        write(f"panel_{name}_{state}", w, h, key(w, h, g, state))

# The strip behind the keys: a tile repeated down the panel, its right edge a separator; the
# groove above the editing keys marks them off from the transport keys.
write("panel_back", 58, 32,
      f'<rect width="58" height="32" fill="{PANEL}"/>'
      f'<rect x="56" width="1" height="32" fill="{DARK}"/><rect x="57" width="1" height="32" fill="{SEP}"/>')
write("panel_groove", 50, 4,
      f'<rect y="1" width="50" height="1" fill="{DARK}"/><rect y="2" width="50" height="1" fill="{SEP}"/>')
