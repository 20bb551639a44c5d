#!/usr/bin/env python3
"""The source of the stunt park, the canyon and the fourth grid's levels.

Writes
  content/scenes/stunt_park.json   the environment "StuntPark": six raised
                                   stunt tracks side by side on a grass field,
                                   with their kick ramps, gaps (pits) and
                                   finish arenas, grandstands and flags;
  content/scenes/stunts/stuntNN.json  the stunt courses "Stunt1".."Stunt6":
                                   the stunt car on its track and the course's
                                   trigger pieces (nitro strips, flip and roll
                                   triggers, reset zones in the pits, the finish);
  content/scenes/canyon.json       the environment "Canyon": a desert canyon
                                   with an airstrip, cliffs and mesas;
  content/scenes/stunts/flyingNN.json the flying levels "FlyingTruck1" and
                                   "FlyingTruck2": the winged truck on the
                                   airstrip, the rings to fly through, the
                                   barrage balloons that push it back and the
                                   landing pad.
The layouts below are shared by the environments and the levels, so a ramp
moved here moves with its trigger.

Edit this file, never the generated JSON, and run it from anywhere:
    python3 content/tools/stunts.py
"""
import math
import random

from scenegen import (TREES_AND_LAMPS, box, ev, ground, inst, instructions, level_cameras, level_controller,
                      level_scene, level_time, loading_messages, looks, trees, wedge, world_materials, write)


# Tree and lamp templates take these; the same values as every other scene's.
SHARED_MATERIALS = world_materials(*TREES_AND_LAMPS, "FlagGreen", "RouteGold")

# ============================================================ the stunt park
#
# Six tracks run north (+z), side by side. Each is a deck DECK_H above the
# field, DECK_W wide, with low walls along its edges; a course is a list of
# pieces along its track (z from the track's start):
#   ("nitro", z)                 a nitro strip across the deck
#   ("jump", lip, gap, height, spin)  a kick ramp rising `height` m over
#                                KICK_LEN to its lip at z = lip, then a gap of
#                                `gap` m (a pit down to the field) before the
#                                deck goes on; `spin` is what the lip does:
#                                "z" barrel roll, "y" flat spin, "yz" both
#                                (flip ramps; turning about both axes at once leaves
#                                the car on its side, so no course uses it), "roll" a roll trigger, "corkscrew"
#                                two half-roll triggers one after the other,
#                                None nothing
#   ("gate", z)                  barrier blocks from both walls inwards, leaving a
#                                GATE m wide gap in the middle to thread
# and ends with its finish line at FINISH of the course, before the arena.

DECK_H = 4.0
DECK_W = 16.0
WALL_H = 1.5
KICK_LEN = 9.0
TRACK_X = [-165.0, -99.0, -33.0, 33.0, 99.0, 165.0]
TRACK_Z0 = -250.0  # every track starts here
ARENA_W, ARENA_L = 46.0, 110.0  # the arena after the finish line, where the car brakes to a stop
START_LEN = 24.0  # the start pad before the first piece
# The flip and roll triggers stand this far past a ramp's lip, where the car
# that reaches them has left the ramp with all four wheels.
AIRBORNE = 8.0
GATE = 6.0

COURSES = [
    dict(title="FIRST FLIP", time=60,
         text="Floor it over the blue nitro strip and take the orange ramp: the car flips over the gap. "
              "Fall into a gap and press RESET. Cross the chequered line to finish.",
         pieces=[("nitro", 70), ("jump", 130, 14, 1.6, "z"), ("nitro", 300), ("jump", 360, 12, 1.6, None)],
         finish=440),
    dict(title="SPIN CITY", time=70,
         text="Two gaps, two flat spins. Hit the nitro before each ramp or you will not clear the gap.",
         pieces=[("nitro", 60), ("jump", 115, 14, 1.6, "y"), ("nitro", 200), ("jump", 255, 16, 1.7, "y")],
         finish=360),
    dict(title="CORKSCREW", time=75,
         text="The purple gates roll the car: two half rolls in one jump make a corkscrew. Keep it straight!",
         pieces=[("nitro", 60), ("jump", 120, 12, 1.6, "roll"), ("nitro", 215), ("jump", 280, 14, 2.2, "corkscrew")],
         finish=390),
    dict(title="NITRO RUSH", time=75,
         text="Two nitro strips in a row, then the long gap. Only a car at full boost makes it across.",
         pieces=[("nitro", 50), ("nitro", 110), ("jump", 180, 20, 2.0, "z"), ("nitro", 290),
                 ("jump", 345, 14, 1.6, None)], finish=430),
    dict(title="BARRIER DASH", time=110,
         text="Thread the gates between the barrier blocks at full speed, boost, and spin over the gaps. Keep it straight!",
         pieces=[("gate", 55), ("gate", 100), ("gate", 145), ("nitro", 215),
                 ("jump", 260, 14, 1.6, "y"), ("gate", 420), ("gate", 465), ("nitro", 510),
                 ("jump", 565, 16, 1.7, "z")], finish=650),
    dict(title="GRAND STUNT", time=130,
         text="The whole park in one run: a barrel roll, a flat spin, the corkscrew and the long gap.",
         pieces=[("nitro", 55), ("jump", 110, 14, 1.6, "z"), ("nitro", 185), ("jump", 240, 14, 1.6, "y"),
                 ("gate", 400), ("gate", 445), ("nitro", 495),
                 ("jump", 550, 14, 2.2, "corkscrew"), ("nitro", 640), ("nitro", 675), ("jump", 730, 20, 2.0, "z")],
         finish=870),
]


def gaps(course):
    """(start, end) of each gap of a course, along its track."""
    return [(p[1], p[1] + p[2]) for p in course["pieces"] if p[0] == "jump"]


def track_length(course):
    return course["finish"] + 12.0 + ARENA_L


def deck_spans(course):
    """The parts of the deck between the gaps, (z0, z1) along the track."""
    spans, z = [], -START_LEN
    for g0, g1 in gaps(course):
        spans.append((z, g0))
        z = g1
    spans.append((z, course["finish"] + 12.0))
    return spans


def park_scene():
    objs = [looks(SHARED_MATERIALS + [
        {"name": "StuntField", "shader": "Standard", "color": [0.42, 0.56, 0.3, 1], "texture": "grass",
         "textureScale": [120, 120]},
        {"name": "StuntDeck", "shader": "Standard", "color": [0.62, 0.62, 0.64, 1], "texture": "asphalt",
         "textureScale": [2, 24]},
        {"name": "StuntDeckSide", "shader": "Standard", "color": [0.72, 0.7, 0.66, 1], "texture": "concrete",
         "textureScale": [20, 1]},
        {"name": "StuntWall", "shader": "Standard", "color": [0.95, 0.95, 0.93, 1], "texture": "stripes",
         "textureScale": [12, 1]},
        {"name": "StuntRamp", "shader": "Standard", "color": [0.95, 0.3, 0.12, 1], "texture": "stripes",
         "textureScale": [4, 1]},
        {"name": "StuntGapEdge", "shader": "Unlit", "color": [1, 0.8, 0.1, 1]},
        {"name": "StuntPit", "shader": "Standard", "color": [0.5, 0.44, 0.34, 1], "texture": "sand",
         "textureScale": [4, 4]},
        {"name": "StuntArena", "shader": "Standard", "color": [0.8, 0.8, 0.82, 1], "texture": "checker",
         "textureScale": [6, 6]},
        {"name": "StuntBlock", "shader": "Standard", "color": [0.9, 0.15, 0.1, 1], "texture": "stripes",
         "textureScale": [2, 1]},
        {"name": "StandSeats", "shader": "Standard", "color": [0.2, 0.35, 0.6, 1], "texture": "stripes",
         "textureScale": [1, 8]},
        {"name": "StandFrame", "shader": "Standard", "color": [0.5, 0.5, 0.52, 1]},
        {"name": "StuntNumber", "shader": "Unlit", "color": [0.96, 0.76, 0.16, 1]},
    ])]
    # The field under every track, with room round them.
    z_south = TRACK_Z0 - START_LEN - 90
    z_north = TRACK_Z0 + max(track_length(c) for c in COURSES) + 60
    objs.append(ground("StuntField", "Field", [0, -0.5, (z_south + z_north) / 2], [520, 1, z_north - z_south]))
    for n, (course, x) in enumerate(zip(COURSES, TRACK_X), start=1):
        objs.append(track(n, course, x))
    objs.append(park_decor())
    return {"objects": objs}


def track(n, course, x):
    """Track n: the deck spans, kick ramps, pits, blocks and the arena."""
    t = {"name": "Track%d" % n, "position": [x, 0, TRACK_Z0], "children": []}
    ch = t["children"]
    half = DECK_W / 2
    for k, (z0, z1) in enumerate(deck_spans(course)):
        length = z1 - z0
        cz = (z0 + z1) / 2
        deck = box("Deck%d" % k, [0, DECK_H / 2, cz], [DECK_W, DECK_H, length], "StuntDeck", layer="Ground")
        ch.append(deck)
        for side, sx in (("L", -half - 0.25), ("R", half + 0.25)):
            ch.append(box("Wall%d%s" % (k, side), [sx, DECK_H + WALL_H / 2, cz], [0.5, WALL_H, length], "StuntWall",
                          tag="Barrier"))
    # The start pad's back wall.
    ch.append(box("StartWall", [0, DECK_H + WALL_H / 2, -START_LEN - 0.25], [DECK_W + 1, WALL_H, 0.5], "StuntWall",
                  tag="Barrier"))
    for i, p in enumerate(course["pieces"]):
        if p[0] == "jump":
            _, lip, gap, height, _spin = p
            ch.append(wedge("Kicker%d" % i, [0, DECK_H, lip - KICK_LEN / 2], [DECK_W, height, KICK_LEN], "StuntRamp"))
            # The pit: the field at its bottom, walls on both sides, yellow edges.
            cz = lip + gap / 2
            ch.append(box("Pit%d" % i, [0, 0.01, cz], [DECK_W, 0.02, gap], "StuntPit", collider=False,
                          shadows=False))
            for side, sx in (("L", -half - 0.25), ("R", half + 0.25)):
                ch.append(box("PitWall%d%s" % (i, side), [sx, (DECK_H + WALL_H) / 2, cz], [0.5, DECK_H + WALL_H, gap],
                              "StuntDeckSide", tag="Barrier"))
            ch.append(box("EdgeFar%d" % i, [0, DECK_H + 0.01, lip + gap + 0.4], [DECK_W, 0.02, 0.8], "StuntGapEdge",
                          collider=False, shadows=False))
        elif p[0] == "gate":
            # A pair of blocks from the walls inwards, leaving a gate in the
            # middle that the car must thread.
            w = DECK_W / 2 - GATE / 2
            for j, side in enumerate((-1, 1)):
                ch.append(box("Block%d_%d" % (i, j), [side * (DECK_W / 2 - w / 2), DECK_H + 0.6, p[1]], [w, 1.2, 1.2],
                              "StuntBlock", tag="Barrier"))
    # The arena: a wide walled yard after the finish line.
    a0 = course["finish"] + 12.0
    ac = a0 + ARENA_L / 2
    ch.append(box("Arena", [0, DECK_H / 2, ac], [ARENA_W, DECK_H, ARENA_L], "StuntArena", layer="Ground"))
    for name, c, s in (("ArenaNorth", [0, ac + ARENA_L / 2 + 0.4], [ARENA_W + 1.6, 0.8]),
                       ("ArenaWest", [-ARENA_W / 2 - 0.4, ac], [0.8, ARENA_L]),
                       ("ArenaEast", [ARENA_W / 2 + 0.4, ac], [0.8, ARENA_L]),
                       ("ArenaSouthL", [-(ARENA_W / 2 + half) / 2, a0 - 0.4], [ARENA_W / 2 - half, 0.8]),
                       ("ArenaSouthR", [(ARENA_W / 2 + half) / 2, a0 - 0.4], [ARENA_W / 2 - half, 0.8])):
        ch.append(box(name, [c[0], DECK_H + 1.0, c[1]], [s[0], 2.0, s[1]], "StuntWall", tag="Barrier"))
    # The track's number on a board by its start.
    ch.append(box("Board", [-half - 3, DECK_H + 3, -START_LEN + 4], [0.3, 3, 4], "StandFrame", collider=False))
    for k in range(n):
        ch.append(box("Mark%d" % k, [-half - 2.8, DECK_H + 3, -START_LEN + 2.8 + k * 0.6], [0.1, 2, 0.35],
                      "StuntNumber", collider=False, shadows=False))
    return t


def park_decor():
    deco = {"name": "Decor", "children": []}
    rng = random.Random(21)
    # Grandstands between the tracks, facing the gaps.
    for i in range(len(TRACK_X) - 1):
        x = (TRACK_X[i] + TRACK_X[i + 1]) / 2
        for k, z in enumerate((-100, 60, 220)):
            stand = {"name": "Stand%d_%d" % (i, k), "position": [x, 0, z], "children": [
                box("Frame", [0, 2, 0], [12, 4, 30], "StandFrame"),
                {"name": "Seats", "position": [0, 4, 0], "components": [
                    {"type": "MeshCollider", "shape": "Wedge", "size": [12, 4, 30], "rotation": [0, 90, 0]},
                    {"type": "MeshRenderer", "shape": "Wedge", "size": [12, 4, 30], "rotation": [0, 90, 0],
                     "materials": ["StandSeats"]}]}]}
            deco["children"].append(stand)
    # Flags along the start line, trees round the field.
    for i, x in enumerate(TRACK_X):
        deco["children"].append(inst("world/flag_pole", "Flag%d" % i, [x + DECK_W / 2 + 4, 0, TRACK_Z0 - 30]))
    z_north = int(TRACK_Z0 + max(track_length(c) for c in COURSES) + 40)
    spots = [(x, TRACK_Z0 - 60) for x in range(-240, 260, 30)] + [(-250, z) for z in range(-300, z_north, 45)] + \
            [(250, z) for z in range(-300, z_north, 45)]
    deco["children"] += trees(rng, spots, jitter=3)
    return deco


# ---- the stunt levels -------------------------------------------------------

def course_pieces(n, course, x):
    """The level's trigger pieces on track n, and its reset zones' buttons."""
    z0 = TRACK_Z0
    out, zones = [], []
    car = "/PlayerCar"
    for i, p in enumerate(course["pieces"]):
        kind = p[0]
        if kind == "nitro":
            out.append(inst("stunts/nitro_strip", "Nitro%d" % i, [x, DECK_H, z0 + p[1]],
                            set_={":NitroBoostEffect.wings": car + ":collisionWarning"}))
        elif kind == "jump":
            _, lip, gap, height, spin = p
            lip_y = DECK_H + height
            if spin in ("z", "y", "yz"):
                s = {":FlipTrig.zAxis": spin == "z", ":FlipTrig.yAxis": spin == "y"}
                out.append(inst("stunts/flip_ramp", "Flip%d" % i, [x, lip_y - 0.5, z0 + lip + AIRBORNE], set_=s))
            elif spin == "roll":
                out.append(inst("stunts/roll_ramp", "Roll%d" % i, [x, lip_y - 0.5, z0 + lip + AIRBORNE],
                                set_={":CarStuntTrigger.carController": car + ":VehicleController",
                                      ":CarStuntTrigger.targetRotationZ": 360,
                                      ":CarStuntTrigger.flipRotationDuration": 0.9}))
            elif spin == "corkscrew":
                # Two half rolls: the second gate is far enough on that the
                # first roll has ended when the car reaches it.
                for k, dz in enumerate((AIRBORNE, AIRBORNE + 22.0)):
                    out.append(inst("stunts/roll_ramp", "Corkscrew%d_%d" % (i, k), [x, lip_y - 0.5 + k * 1.5, z0 + lip + dz],
                                    set_={":CarStuntTrigger.carController": car + ":VehicleController",
                                          ":CarStuntTrigger.flipRotationDuration": 0.45}))
            # The reset zone in the pit; its point is on the deck before the
            # nitro strip that leads up to this jump (or 40 m before the ramp).
            before = [q[1] for q in course["pieces"][:i] if q[0] == "nitro" and q[1] < lip]
            back = (before[-1] - 12) if before else lip - KICK_LEN - 40
            zone = "ResetZone%d" % i
            button = "/StuntHUD/Reset%d" % len(zones)
            zones.append((zone, button))
            out.append(inst("stunts/reset_zone", zone, [x, 0, z0 + lip + gap / 2], set_={
                ":BoxCollider.size": [DECK_W, 3, gap],
                ":carReset.resetButton": button,
                "ResetPoint:GameObject.position": [0, DECK_H + 0.1, back - (lip + gap / 2)]}))
    out.append(inst("stunts/finish", "Finish", [x, DECK_H, z0 + course["finish"]], set_={
        ":stuntsDestination.FinalCutSceneCam": "/FinalCamera",
        ":stuntsDestination.FireWorks": "/FinalCutScene"}))
    return out, zones


def stunt_level(n, course):
    x = TRACK_X[n - 1]
    last = n == len(COURSES)
    spawn = [x, DECK_H + 0.05, TRACK_Z0 - START_LEN + 8]
    finish_z = TRACK_Z0 + course["finish"]
    pieces, zones = course_pieces(n, course, x)
    intro_eye = [x + 9, DECK_H + 8, spawn[2] - 20]
    final_eye = [x + 20, DECK_H + 9, finish_z + 40]
    sets = level_controller("StuntPark", "levelsClearedStunt", n, "MainMenu" if last else "Stunt%d" % (n + 1), 8,
                            200 + n, counts_clears=True)
    sets.update(loading_messages(["Waxing the ramps...", "Filling the nitro...", "Clearing the pits..."],
                                 ["On to the next track...", "Raising the ramps..."]))
    sets.update(level_time(course["time"]))
    sets.update(instructions("STUNT %d: %s" % (n, course["title"]), course["text"]))
    sets.update({
        "/HUD/GamePlay/VehicleButtons/Horn:AudioSource.clip": "car_horn",
        "/HUD/GamePlay/VehicleButtons/WipersOn:GameObject.active": False,
        "/DrivingCamera:DrivingCamera.minimumFOV": 50,
    })
    sets.update(level_cameras(intro_eye, [x, DECK_H, spawn[2] + 45], final_eye, [x, DECK_H, finish_z + 14],
                              [x, DECK_H, finish_z + 30]))
    # Each reset zone has its own button (they share the place on screen; at
    # most one zone holds the car).
    part_set = {}
    for k in range(4):
        if k < len(zones):
            part_set["/StuntHUD/Reset%d:Button.onClick" % k] = [
                ev("/Course/" + zones[k][0], "carReset", "ResetFunction")]
    return level_scene(sets, "stunts", [inst("vehicles/stunt_car", "PlayerCar", spawn),
                                        {"name": "Course", "children": pieces}], part_set)


# ================================================================ the canyon
#
# The canyon runs north from the airstrip (at the origin, facing +z) and
# bends east; its walls are rows of cliff blocks. Each flying level is a list
# of rings to fly through (centre and heading), balloons in the way and the
# landing pad.

CANYON_PATH = [(0, -60), (0, 140), (60, 260), (170, 320), (290, 300), (360, 200), (360, 60)]
CANYON_HALF = 55.0  # half the canyon's width
# What NEXT loads after the last flying level: the grid's slot 9, the drone
# level "DroneFlight".
AFTER_LAST_FLIGHT = "DroneFlight"
CLIFF_H = 70.0

FLIGHTS = [
    dict(title="TAKE TO THE SKY", time=150,
         text="Press FLY to unfold the wings. Hold up to climb, down to dive, left or right to bank. "
              "Fly through every ring, bounce off no balloon, then LAND on the green pad.",
         rings=[(0, 90, 24, 0), (0, 200, 18, 0), (40, 270, 20, 35), (115, 318, 22, 70)],
         balloons=[(0, 140, 20.5), (60, 300, 30), (150, 330, 14)],
         pad=(200, 318, 90)),
    dict(title="CANYON RUN", time=200,
         text="Follow the canyon all the way round. The rings are higher and the balloons closer: "
              "bounce off one and the truck hovers until you steer again. Land on the far pad.",
         rings=[(0, 100, 26, 0), (15, 195, 16, 15), (70, 275, 24, 50), (170, 322, 18, 90), (270, 305, 26, 110),
                (345, 225, 16, 150)],
         balloons=[(0, 150, 22), (40, 240, 20), (120, 305, 20), (225, 318, 22), (315, 270, 20), (358, 175, 18)],
         pad=(360, 110, 180)),
]


def canyon_scene():
    objs = [looks(SHARED_MATERIALS + [
        {"name": "CanyonSand", "shader": "Standard", "color": [0.86, 0.7, 0.5, 1], "texture": "sand",
         "textureScale": [90, 90]},
        {"name": "CanyonRock", "shader": "Standard", "color": [0.72, 0.42, 0.28, 1], "texture": "concrete",
         "textureScale": [6, 8]},
        {"name": "CanyonRockDark", "shader": "Standard", "color": [0.58, 0.33, 0.22, 1], "texture": "concrete",
         "textureScale": [6, 8]},
        {"name": "CanyonStrip", "shader": "Standard", "color": [0.45, 0.45, 0.46, 1], "texture": "asphalt",
         "textureScale": [3, 20]},
        {"name": "CanyonStripPaint", "shader": "Unlit", "color": [0.96, 0.96, 0.92, 1]},
        {"name": "CanyonHangar", "shader": "Standard", "color": [0.4, 0.44, 0.34, 1], "texture": "metal",
         "textureScale": [4, 2]},
        {"name": "CanyonCactus", "shader": "Standard", "color": [0.3, 0.5, 0.25, 1]},
    ])]
    objs.append(ground("CanyonSand", "Floor", [180, -0.5, 130], [900, 1, 900]))
    # The airstrip, with its hangar and the paint down its middle.
    strip = {"name": "Airstrip", "children": [
        box("Runway", [0, 0.02, -20], [22, 0.04, 90], "CanyonStrip", collider=False, shadows=False),
        box("Hangar", [-32, 6, -40], [20, 12, 26], "CanyonHangar"),
    ]}
    for i, z in enumerate(range(-60, 25, 10)):
        strip["children"].append(box("Dash%d" % i, [0, 0.05, z], [0.6, 0.02, 5], "CanyonStripPaint",
                                     collider=False, shadows=False))
    objs.append(strip)
    objs.append(cliffs())
    return {"objects": objs}


def along(path, step):
    """Points every `step` m along the path, with the heading there."""
    out = []
    for (x0, z0), (x1, z1) in zip(path, path[1:]):
        length = math.dist((x0, z0), (x1, z1))
        ux, uz = (x1 - x0) / length, (z1 - z0) / length
        s = 0.0
        while s < length:
            out.append((x0 + ux * s, z0 + uz * s, ux, uz))
            s += step
    return out


def cliffs():
    """Cliff blocks on both sides of the canyon path, tagged as obstacles so
    that the truck bounces off the walls; mesas and cacti on the floor."""
    rng = random.Random(23)
    group = {"name": "Cliffs", "children": []}
    pts = along(CANYON_PATH, 26.0)
    for i, (x, z, ux, uz) in enumerate(pts):
        nx, nz = -uz, ux
        yaw = math.degrees(math.atan2(ux, uz))
        for side, sign in (("W", 1), ("E", -1)):
            off = CANYON_HALF + rng.uniform(0, 14)
            h = CLIFF_H + rng.uniform(-18, 24)
            w = rng.uniform(22, 34)
            cx, cz = x + nx * off * sign + nx * sign * w / 2, z + nz * off * sign + nz * sign * w / 2
            mat = "CanyonRock" if (i + (side == "E")) % 2 else "CanyonRockDark"
            # The walls cast no shadows: they would fill the shadow map and
            # darken the canyon floor for little to see.
            group["children"].append(box("Cliff%s%02d" % (side, i), [cx, h / 2, cz], [w, h, 30], mat,
                                         tag="detectionObject", rotation=[0, yaw, 0], shadows=False))
    # The canyon's closed south end behind the airstrip.
    group["children"].append(box("SouthWall", [0, CLIFF_H / 2, -110], [160, CLIFF_H, 30], "CanyonRockDark",
                                 tag="detectionObject", shadows=False))
    for i, (x, z, r, h) in enumerate([(-25, 40, 9, 26), (30, 110, 7, 34), (95, 250, 9, 30), (240, 285, 8, 28),
                                      (335, 130, 8, 22)]):
        group["children"].append({"name": "Mesa%d" % i, "tag": "detectionObject", "position": [x, h / 2, z],
                                  "components": [
                                      {"type": "CapsuleCollider", "radius": r, "height": h + 2 * r},
                                      {"type": "MeshRenderer", "shape": "Cylinder", "size": [2 * r, h, 2 * r],
                                       "materials": ["CanyonRock"]}]})
    for i in range(24):
        x, z, _, _ = rng.choice(pts)
        x += rng.uniform(-35, 35)
        z += rng.uniform(-10, 10)
        if abs(x) < 20 and -70 < z < 30:
            continue  # keep the airstrip clear
        h = rng.uniform(2, 4)
        group["children"].append(box("Cactus%02d" % i, [x, h / 2, z], [0.8, h, 0.8], "CanyonCactus",
                                     collider=False))
    return group


def flying_level(n, flight):
    last = n == len(FLIGHTS)
    spawn = [0, 0.1, -50]
    rings = []
    for k, (x, z, h, yaw) in enumerate(flight["rings"]):
        rings.append(inst("stunts/ring", "Ring%d" % (k + 1), [x, h, z], yaw))
    px, pz, pyaw = flight["pad"]
    pad = inst("stunts/landing_pad", "LandingPad", [px, 0, pz], pyaw, {
        "Trigger:FinalDestination.onCompleteParking": [
            ev("/Course/LandingPad/Trigger", "FinalDestination", "LevelClear"),
            ev("/FlightHUD", "GameObject", "SetActive", False)]})
    balloons = [inst("stunts/balloon", "Balloon%d" % (k + 1), [x, h, z]) for k, (x, z, h) in
                enumerate(flight["balloons"])]
    course = {"name": "Course",
              "components": [
                  {"type": "Checkpoints",
                   "Checkpoint": ["/Course/Ring%d" % (k + 1) for k in range(len(rings))] + ["/Course/LandingPad"],
                   "Player": "/PlayerTruck"},
                  {"type": "AudioSource", "clip": "checkpoint", "playOnAwake": False, "volume": 0.9}],
              "children": rings + [pad] + balloons}
    intro_eye = [30, 24, -95]
    b = math.radians(pyaw)
    final_eye = [px - math.sin(b) * 40 + 18, 16, pz - math.cos(b) * 40]
    sets = level_controller("Canyon", "levelsClearedStunt", 6 + n,
                            AFTER_LAST_FLIGHT if last else "FlyingTruck%d" % (n + 1), 9, 206 + n, counts_clears=True)
    sets.update(loading_messages(["Fuelling the jets...", "Checking the wings...", "Clearing the airstrip..."],
                                 ["Flying on...", "Hanging the rings..."]))
    sets.update(level_time(flight["time"]))
    sets.update(instructions("FLYING TRUCK %d: %s" % (n, flight["title"]), flight["text"]))
    sets.update({
        "/HUD/GamePlay/VehicleButtons/WipersOn:GameObject.active": False,
        "/DrivingCamera:DrivingCamera.minimumFOV": 55,
    })
    sets.update(level_cameras(intro_eye, [0, 10, 60], final_eye, [px, 2, pz], [px, 0, pz]))
    sets["/Main Camera:Camera.farClipPlane"] = 900
    truck = inst("vehicles/flying_truck", "PlayerTruck", spawn, set_={
        "Nose:truckRayCast.flyingTruckManger": "/Flight:flyingTruck"})
    return level_scene(sets, "flying", [truck, course])


def main():
    write("scenes/stunt_park.json", park_scene(),
          ["The stunt park, added on top of every stunt course: six raised tracks side by side with",
           "their kick ramps, pits and finish arenas, grandstands between them."], "stunts.py")
    for n, course in enumerate(COURSES, start=1):
        write("scenes/stunts/stunt%02d.json" % n, stunt_level(n, course),
              ["Stunt course %d, %s: %s" % (n, course["title"].lower(), course["text"])], "stunts.py")
    write("scenes/canyon.json", canyon_scene(),
          ["The canyon of the flying levels: the airstrip at its closed south end, cliffs along its",
           "winding course, mesas and cacti on its floor."], "stunts.py")
    for n, flight in enumerate(FLIGHTS, start=1):
        write("scenes/stunts/flying%02d.json" % n, flying_level(n, flight),
              ["Flying level %d, %s: %s" % (n, flight["title"].lower(), flight["text"])], "stunts.py")


if __name__ == "__main__":
    main()
