#!/usr/bin/python3
"""Reads a text view through the accessibility bus as a screen reader does:
finds it by name, reads it all, then line by line from the caret, moves the
caret and selects, and hears the caret move."""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, reply_file = sys.argv[1], sys.argv[2]
expected = open(reply_file, encoding="utf-8").read()


def find_view(deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            found = pyatspi.findDescendant(app, lambda a: a is not None and a.name == "WHOIS reply")
            if found is not None:
                return found
        GLib.MainContext.default().iteration(False)
        time.sleep(0.1)
    return None


def check(condition, message):
    if not condition:
        print("FAIL:", message)
        sys.exit(1)


window = subprocess.Popen([program, reply_file])
try:
    view = find_view(time.monotonic() + 30)
    check(view is not None, "the view is not on the bus")
    text = view.queryText()
    check(text.characterCount == len(expected), "character count %d" % text.characterCount)
    check(text.getText(0, -1) == expected, "the whole text differs")

    # Say All: the line at the caret, then each following line.
    lines = []
    offset = text.caretOffset
    while offset < text.characterCount:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(end > start, "no line at %d" % offset)
        lines.append(line)
        offset = end
    check("".join(lines) == expected, "the lines read differ from the text")
    check(lines == expected.splitlines(keepends=True), "lines are not read as they stand")

    word, start, end = text.getTextAtOffset(expected.index("EXAMPLE"), pyatspi.TEXT_BOUNDARY_WORD_START)
    check(word.startswith("EXAMPLE"), "word %r" % word)

    moved = []
    listener = lambda event: moved.append(event.detail1)
    pyatspi.Registry.registerEventListener(listener, "object:text-caret-moved")
    second = expected.index("\n") + 1
    check(text.setCaretOffset(second), "the caret cannot be moved")
    check(text.caretOffset == second, "caret at %d" % text.caretOffset)
    deadline = time.monotonic() + 10
    while second not in moved and time.monotonic() < deadline:
        GLib.MainContext.default().iteration(False)
        time.sleep(0.05)
    check(second in moved, "no caret event")
    pyatspi.Registry.deregisterEventListener(listener, "object:text-caret-moved")

    check(text.setSelection(0, 0, 6) or text.addSelection(0, 6), "cannot select")
    check(text.getNSelections() == 1, "selections %d" % text.getNSelections())
    check(tuple(text.getSelection(0)) == (0, 6), "selection %r" % (tuple(text.getSelection(0)),))
    print("PASS")
finally:
    window.terminate()
    window.wait(10)
