#!/usr/bin/env python3
"""Writes the track list's pictures: the row icon in its two states and the frames of the play
and record animations (16 x 16, drawn over the left of a row's number cell).

Run: python3 resources/skin/make_track_skin.py
"""
import math

from skin_svg import *  # noqa: F401,F403

FRAMES = 8


def row_icon(selected):
    # A small disc in a sunk socket: the row's handle for dragging.
    ring = DARK if selected else SEP
    face = PANEL if selected else CELL
    return (f'<rect x="1.5" y="1.5" width="13" height="13" rx="{RADIUS}" fill="none" stroke="{ring}"/>'
            f'<circle cx="8" cy="8" r="4.5" fill="{face}" stroke="{ring}"/>'
            f'<circle cx="8" cy="8" r="1.3" fill="{ring}"/>')


def play_frame(i):
    # A play triangle with a light that runs round it.
    a = 2 * math.pi * i / FRAMES
    x, y = 8 + 6 * math.cos(a), 8 + 6 * math.sin(a)
    return (f'<path d="M5 3.5 L12.5 8 L5 12.5 Z" fill="{TITLE}" stroke="{DARK}" stroke-width="0.8"/>'
            f'<circle cx="{x:.2f}" cy="{y:.2f}" r="1.6" fill="{HOT}"/>')


def record_frame(i):
    # A red dot that breathes.
    r = 3.2 + 1.6 * (0.5 + 0.5 * math.cos(2 * math.pi * i / FRAMES))
    return (f'<circle cx="8" cy="8" r="6.5" fill="none" stroke="{SEP}" stroke-width="1"/>'
            f'<circle cx="8" cy="8" r="{r:.2f}" fill="{HOT}"/>')


write("track_icon_normal", 16, 16, row_icon(False))
write("track_icon_selected", 16, 16, row_icon(True))
for i in range(FRAMES):
    write(f"track_play_{i}", 16, 16, play_frame(i))
    write(f"track_record_{i}", 16, 16, record_frame(i))
