"""The skin's drawing kit: the colour family, the SVG writer and the shapes every picture shares.

One family: the grey of a hi-fi front panel (4A 4A 4A), 84 84 84 separators, BD BD BD cells,
E7 F7 FF lettering, FF 41 0F highlights; light from the top left; a corner radius of 3.
The pictures are drawn by the make_*skin.py scripts of this folder; every .svg here is compiled
into the program (the build lists the folder).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL, SEP, CELL, TITLE, HOT, DIALOG = "#4a4a4a", "#848484", "#bdbdbd", "#e7f7ff", "#ff410f", "#c9c9c9"
DARK, LIGHT = "#2e2e2e", "#6a6a6a"
RADIUS = 3

def write(name, w, h, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
           f'<defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{LIGHT}"/><stop offset="1" stop-color="{DARK}"/></linearGradient>'
           f'<linearGradient id="sunk" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{DARK}"/><stop offset="1" stop-color="{PANEL}"/></linearGradient></defs>\n'
           f'{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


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
