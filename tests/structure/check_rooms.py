#!/usr/bin/env python3
"""Checks that the rooms of src/ include each other in one order.

Each folder of src/ is a room (a folder inside a folder is a room of its own). ROOMS lists them
from the top (the program's entry) down to the base, which includes no other room; a file may
include its own room and rooms below it, never one above. Inside a room, the files (a header and
its source counted as one) must not include each other in a circle either.

Usage: check_rooms.py [source root]   (the folder holding src/; the repository by default)
Prints every include that breaks the order and every circle, and exits 1 when there is one.
"""
import os
import re
import sys

ROOMS = [
    "shell",            # entry, start-up, frame loop, render passes, HUD, the player car's view
    "ui",               # input receivers and menus
    "race",             # stage flow, stage rules, race engine, saved games
    "vehicle",          # cars, the vehicle joint, contact rules, the vehicle pool
    "world",            # stage map, tiles, floating origin, objects, roads
    "effects",          # shader materials and callbacks, render targets, the screen quad
    "race/lists",       # the scene-node lists of the render passes and the race's time text
    "shell/sound",      # the sound types and the OpenAL layer
    "sound_irrklang",   # the second program's sound calls
    "shell/base",       # settings, messages, data reading, fatal errors, fonts, clocks, threads
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path):
    return os.path.dirname(path)


def read_includes(root):
    """(file relative to src, included file relative to src) for every include of a game file."""
    src = os.path.join(root, "src")
    files = []
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(folder, name), src))
    known = set(files)
    edges = []
    for f in sorted(files):
        with open(os.path.join(src, f), errors="replace") as text:
            for line in text:
                m = INCLUDE.match(line)
                if m and m.group(1) in known:
                    edges.append((f, m.group(1)))
    return files, edges


def order_faults(files, edges):
    rank = {room: i for i, room in enumerate(ROOMS)}
    faults = []
    for f in files:
        if room_of(f) not in rank:
            faults.append("%s: its room %s is not in the order" % (f, room_of(f)))
    for f, inc in edges:
        a, b = room_of(f), room_of(inc)
        if a in rank and b in rank and rank[b] < rank[a]:
            faults.append("%s includes %s: room %s is above %s" % (f, inc, b, a))
    return faults


def unit(path):
    return os.path.splitext(path)[0]


def circles(edges):
    """Circles between the files (units) of one room, by Tarjan's strongly connected components."""
    graph = {}
    for f, inc in edges:
        a, b = unit(f), unit(inc)
        if a != b and room_of(a) == room_of(b):
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                found.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return ["files include each other in a circle: " + ", ".join(c) for c in found]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    files, edges = read_includes(root)
    faults = order_faults(files, edges) + circles(edges)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("%d files in %d rooms include only their own room and rooms below it" % (len(files), len(ROOMS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
