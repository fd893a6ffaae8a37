#!/usr/bin/python3
"""Prints what a screen reader sees of a running program: one line per accessible object,
indented by depth, as  role<TAB>name<TAB>x,y,w,h<TAB>states<TAB>text  (text: the object's
description or its text contents, if any). Objects of hidden windows are left out.

Usage: atspi_tree.py APP_NAME
"""
import sys

import pyatspi


def states_of(acc):
    try:
        s = acc.getState()
        names = []
        for st, name in ((pyatspi.STATE_SHOWING, "showing"), (pyatspi.STATE_SELECTED, "selected"),
                         (pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_PRESSED, "pressed"),
                         (pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_SENSITIVE, "sensitive")):
            if s.contains(st):
                names.append(name)
        return ",".join(names)
    except Exception:
        return ""


def extents_of(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%d,%d,%d,%d" % (e.x, e.y, e.width, e.height)
    except Exception:
        return ""


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount).replace("\n", " ")
    except Exception:
        return (acc.description or "").replace("\n", " ")


def walk(acc, depth, out, limit=4000):
    if len(out) > limit:
        return
    try:
        role = acc.getRoleName()
        name = (acc.name or "").replace("\n", " ").replace("\t", " ")
    except Exception:
        return
    states = states_of(acc)
    if depth >= 1 and role in ("frame", "window", "dialog") and "showing" not in states:
        return
    out.append("%s%s\t%s\t%s\t%s\t%s" % ("  " * depth, role, name, extents_of(acc), states, text_of(acc)))
    try:
        n = acc.childCount
    except Exception:
        return
    for i in range(min(n, 400)):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, depth + 1, out, limit)


def main():
    want = sys.argv[1] if len(sys.argv) > 1 else "tessaline"
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == want.lower():
            walk(app, 0, out)
    print("\n".join(out))
    return 0 if out else 1


if __name__ == "__main__":
    sys.exit(main())
