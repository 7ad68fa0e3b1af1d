#!/usr/bin/python3
"""Reaches the running Varemo window over the accessibility bus: finds the
form's edits, both lists, a check box and the "Suchen" button by name, types a directory,
asks for duplicate files, presses the button and waits until the file-count
pane no longer shows 0 (a duplicate search always ends with a count there).
Exit 0 on success."""
import sys
import time

import pyatspi


def find(node, predicate, depth=0):
    if node is None or depth > 40:
        return None
    if predicate(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), predicate, depth + 1)
        if found is not None:
            return found
    return None


def by_name(app, name, role):
    return find(app, lambda n: n.name == name and n.getRoleName() == role)


def main(directory, patterns):
    desktop = pyatspi.Registry.getDesktop(0)
    app = None
    for _ in range(50):
        app = next((a for a in desktop if a is not None and a.name == "varemo"), None)
        if app is not None:
            break
        time.sleep(0.2)
    if app is None:
        print("varemo is not on the accessibility bus")
        return 1
    for name in ("Dateinamen", "Suchstrings", "Verzeichnis"):
        if by_name(app, name, "text") is None:
            print("edit not found:", name)
            return 1
    for name in ("Suchergebnisse", "Fehler und Warnungen"):
        if by_name(app, name, "table") is None:
            print("list not found:", name)
            return 1
    by_name(app, "Verzeichnis", "text").queryEditableText().setTextContents(directory)
    by_name(app, "Dateinamen", "text").queryEditableText().setTextContents(patterns)
    by_name(app, "Doppelte Dateien suchen", "check box").queryAction().doAction(0)
    button = by_name(app, "Suchen", "push button")
    if button is None:
        print("button Suchen not found")
        return 1
    time.sleep(0.5)  # the button is enabled when the event loop next goes idle
    button.queryAction().doAction(0)
    pane = find(app, lambda n: n.description == "Anzahl der Dateien" and n.getRoleName() == "label")
    shown = None
    for _ in range(50):
        shown = pane.name if pane is not None else None
        if shown not in (None, "0"):
            print("found the edits, the lists, the check box and the button by name; the search shows", shown)
            return 0
        time.sleep(0.2)
    print("file-count pane shows", shown, "after the search")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
