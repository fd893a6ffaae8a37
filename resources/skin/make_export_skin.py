#!/usr/bin/env python3
"""Writes the label program selection dialog's pictures into this folder.

The dialog is 240 by 100: a title plate across the top, a check mark (14 by 14) at (48, 45) and
(48, 70) with each program's caption beside it, and a 16 by 16 close key 5 px from the top right.
Run: python3 resources/skin/make_export_skin.py
"""
from skin_svg import *  # noqa: F401,F403

W, H = 240, 100


def lettering(x, y, text, size, weight="bold", anchor="start", ink=TITLE):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans CJK JP" font-weight="{weight}" '
            f'font-size="{size}" text-anchor="{anchor}" fill="{ink}">{text}</text>')


# The dialog's ground: the panel with a raised rim and a sunk field behind the two choices.
write("export_label_back", W, H,
      f'<rect x="0.5" y="0.5" width="{W-1}" height="{H-1}" rx="{RADIUS}" fill="{PANEL}" stroke="{DARK}"/>'
      f'<path d="M{RADIUS} 1.5 H{W-RADIUS}" stroke="#9a9a9a"/>'
      f'<rect x="38.5" y="38.5" width="{W-52}" height="53" rx="{RADIUS}" fill="url(#sunk)" stroke="{DARK}"/>')

# The title plate.
write("export_label_title", 180, 22,
      f'<rect x="0.5" y="0.5" width="179" height="21" rx="{RADIUS}" fill="url(#face)" stroke="{DARK}"/>'
      + lettering(10, 16, "LABEL PROGRAM", 13))

# The two captions, in the dialog's lettering.
write("export_label_maker", 160, 18, lettering(0, 14, "Label Maker", 15))
write("export_label_printer", 160, 18, lettering(0, 14, "Smart Label Print", 15))

# Check marks: an empty box, and the box with the highlight's tick.
box = f'<rect x="0.5" y="0.5" width="13" height="13" rx="2" fill="{CELL}" stroke="{DARK}"/>'
write("export_check_off", 14, 14, box)
write("export_check_on", 14, 14,
      box + f'<path d="M3 7.5 L6 10.5 L11.5 3.5" fill="none" stroke="{HOT}" stroke-width="2.2" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
write("export_check_disabled", 14, 14,
      f'<rect x="0.5" y="0.5" width="13" height="13" rx="2" fill="{PANEL}" stroke="{SEP}"/>')

# The close key.
for state in ("normal", "pressed"):
    write(f"export_close_{state}", 16, 16, key(16, 16, g_quit, state))
