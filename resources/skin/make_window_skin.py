#!/usr/bin/env python3
"""Writes the pictures of the decks' sub-windows into this folder.

discwin_176          the title area at the top right, behind the close button
discwin_179/180/324  the deck artwork (MD, CD, the PC's CD-ROM drive) at the top left of a half
discwin_283/284      the frame around the disc area: disc list, single disc (drawn as 9-slices)
discwin_285          the frame around the track list, with its header band (a 9-slice)
discwin_286          the resize grip
discwin_close_*      the close button: normal, highlighted under the pointer, pressed

Run it again after a change to skin_svg.py (python3 resources/skin/make_window_skin.py).
"""
from skin_svg import *  # noqa: F401,F403

# Title area: a sunk plate with the program's accent, 120 by 30.
write("discwin_176", 120, 30,
      f'<rect width="120" height="30" fill="{PANEL}"/>'
      f'<rect x="4.5" y="4.5" width="111" height="21" rx="{RADIUS}" fill="url(#sunk)" stroke="{SEP}"/>'
      f'<rect x="10" y="13" width="22" height="3" fill="{HOT}"/>'
      f'<rect y="29" width="120" height="1" fill="{DARK}"/>')


def plate(label, glyph):
    """A deck's name plate: its glyph in the accent colour and its name in the lettering colour."""
    return (f'<rect x="0.5" y="0.5" width="149" height="21" rx="{RADIUS}" fill="url(#face)" stroke="{DARK}"/>'
            f'<g fill="{HOT}" stroke="{HOT}">{glyph}</g>'
            f'<text x="30" y="15.5" font-family="Noto Sans CJK JP" font-weight="bold" font-size="11" '
            f'fill="{TITLE}">{label}</text>')


write("discwin_179", 150, 22, plate("MINIDISC DECK", md_shell(14, 11, 6)))
write("discwin_180", 150, 22, plate("COMPACT DISC", disc(14, 11, 7)))
write("discwin_324", 150, 22, plate("PC CD-ROM DRIVE", pc(14, 11, 7)))

# Frames: 24 by 24, every band straight along its edge so that the edges stretch without blur.
# The outermost ring is a full logical pixel of the separator grey.
def frame(inner):
    return (f'<rect width="24" height="24" fill="{SEP}"/>'
            f'<rect x="1" y="1" width="22" height="22" fill="{DARK}"/>'
            f'<rect x="2" y="2" width="20" height="20" fill="{inner}"/>')


write("discwin_283", 24, 24, frame("#000000"))   # around the disc list
write("discwin_284", 24, 24, frame(PANEL))       # around the single disc
# The track frame: a 13-pixel header band above the list.
write("discwin_285", 24, 24,
      f'<rect width="24" height="24" fill="{SEP}"/>'
      f'<rect x="1" y="1" width="22" height="22" fill="{DARK}"/>'
      f'<rect x="2" y="2" width="20" height="9" fill="{PANEL}"/>'
      f'<rect x="2" y="11" width="20" height="1" fill="{HOT}"/>'
      f'<rect x="2" y="12" width="20" height="10" fill="#000000"/>')

# Resize grip, 13 by 13: three ridges lit from the top left.
write("discwin_286", 13, 13,
      "".join(f'<path d="M{12 - n} 12 L12 {12 - n}" stroke="#9a9a9a" stroke-width="1"/>'
              f'<path d="M{13 - n} 12.5 L12.5 {13 - n}" stroke="{DARK}" stroke-width="1"/>' for n in (3, 6, 9)))

# Close button, 16 by 16.
for state, ink in (("normal", TITLE), ("hot", HOT), ("pressed", HOT)):
    write(f"discwin_close_{state}", 16, 16,
          key(16, 16, lambda w, h: f'<path d="M5 5 L11 11 M11 5 L5 11" stroke-width="1.8" fill="none"/>',
              "pressed" if state == "pressed" else "normal").replace(TITLE, ink))
