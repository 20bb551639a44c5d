#!/usr/bin/env python3
"""The source of the parking ground and of the parking levels.

Writes content/scenes/parking_ground.json (the environment scene
"ParkingGround": the walled practice yard, the access road with the gate,
the street car park with its rows of bays and parked cars, the covered way
and its road) and content/scenes/parking/parkingNN.json (the level scenes
"Parking1".."Parking10": the player's car, the course, the goal and the
level's settings on the shared gameplay part). The layout below is shared by
both, so a bay moved here moves for every level that uses it.

Edit this file, never the generated JSON, and run it from anywhere:
    python3 content/tools/parking.py
"""
import math
import random

from scenegen import (GC, TREES_AND_LAMPS, box, ev, flat, ground, inst, instructions, level_cameras,
                      level_controller, level_scene, level_time, loading_messages, looks, r3, trees,
                      world_materials, write)

# ---- the layout ----------------------------------------------------------
YARD = dict(x0=-80.0, x1=-20.0, z0=-40.0, z1=40.0)
LOT = dict(x0=20.0, x1=100.0, z0=-40.0, z1=40.0)
ROAD_A = dict(z0=-4.0, z1=4.0)  # yard east opening -> gate -> car park
ROAD_B = dict(z0=13.0, z1=23.0)  # yard's sliding gate -> covered way -> car park north aisle
TUNNEL = dict(x0=-12.0, x1=12.0)
GATE_X = 26.0
WALL_H, WALL_T = 1.2, 0.5
BAY_W = 3.4
BAY_X0 = 36.0
BAYS_PER_ROW = 15
# Rows of the car park: bay centre z and the yaw of the bay lines (0: open to +z).
ROWS = {"N1": (8.0, 180), "S1": (-8.0, 0), "N2": (27.0, 180), "S2": (-27.0, 0)}
# Bays kept empty for the levels' goals (and a few gaps).
FREE = {("S1", 3), ("S1", 8), ("N1", 5), ("N1", 11), ("N2", 2), ("N2", 9), ("S2", 6), ("S2", 12),
        ("N1", 0), ("S2", 0), ("N2", 14)}
PARKED_PAINT = ["ParkedBlue", "ParkedWhite", "ParkedRed", "ParkedGrey", "ParkedSand"]


def bay(row, i):
    """Centre (x, z) of bay i of a row."""
    return BAY_X0 + BAY_W * i, ROWS[row][0]


def wall(name, x0, z0, x1, z1, tag="Barrier", height=WALL_H, material="YardWall"):
    """A wall from (x0, z0) to (x1, z1), axis-aligned."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    sx = abs(x1 - x0) if x1 != x0 else WALL_T
    sz = abs(z1 - z0) if z1 != z0 else WALL_T
    return box(name, [cx, height / 2, cz], [sx, height, sz], material, tag=tag)


# ---- the environment -------------------------------------------------------
def ground_scene():
    objs = []
    objs.append(looks(world_materials("TownGrass", "Asphalt", "PaintWhite", *TREES_AND_LAMPS) + [
        {"name": "YardFloor", "shader": "Standard", "color": [0.7, 0.7, 0.67, 1], "texture": "concrete",
         "textureScale": [12, 16]},
        {"name": "LotFloor", "shader": "Standard", "color": [0.62, 0.62, 0.62, 1], "texture": "asphalt",
         "textureScale": [16, 16]},
        {"name": "RoadFloor", "shader": "Standard", "color": [0.55, 0.55, 0.56, 1], "texture": "asphalt",
         "textureScale": [8, 2]},
        {"name": "YardWall", "shader": "Standard", "color": [0.78, 0.76, 0.7, 1], "texture": "concrete",
         "textureScale": [10, 1]},
        {"name": "KerbStripe", "shader": "Standard", "color": [0.95, 0.8, 0.1, 1], "texture": "stripes",
         "textureScale": [20, 1]},
        {"name": "SlideGate", "shader": "Standard", "color": [0.3, 0.34, 0.3, 1], "texture": "stripes",
         "textureScale": [5, 1]},
        {"name": "CoverRoof", "shader": "Standard", "color": [0.5, 0.52, 0.5, 1], "texture": "concrete",
         "textureScale": [6, 3]},
        {"name": "CoverWall", "shader": "Standard", "color": [0.66, 0.6, 0.5, 1], "texture": "concrete",
         "textureScale": [6, 1]},
        {"name": "CoverLamp", "shader": "Unlit", "color": [1, 0.95, 0.8, 1]},
        {"name": "BaySign", "shader": "Unlit", "color": [0.1, 0.32, 0.7, 1]},
    ]))

    # Ground: one collider for the whole ground, floors laid on it.
    objs.append(ground("TownGrass"))
    floors = {"name": "Floors", "children": [
        flat("Yard", YARD["x0"], YARD["x1"], YARD["z0"], YARD["z1"], "YardFloor"),
        flat("Lot", LOT["x0"], LOT["x1"], LOT["z0"], LOT["z1"], "LotFloor"),
        flat("RoadA", YARD["x1"], LOT["x0"], ROAD_A["z0"] - 1, ROAD_A["z1"] + 1, "RoadFloor"),
        flat("RoadB", YARD["x1"], LOT["x0"], ROAD_B["z0"], ROAD_B["z1"], "RoadFloor"),
    ]}
    # Centre line of the access road.
    for i, x in enumerate(range(-16, 20, 6)):
        floors["children"].append(box("Dash%d" % i, [x, 0.025, 0], [3, 0.01, 0.2], "PaintWhite",
                                      collider=False, shadows=False))
    objs.append(floors)

    # The practice yard's walls; its two openings are in the east wall.
    yard = {"name": "Yard", "children": []}
    y = YARD
    yard["children"] += [
        wall("West", y["x0"], y["z0"], y["x0"], y["z1"]),
        wall("South", y["x0"], y["z0"], y["x1"], y["z0"]),
        wall("North", y["x0"], y["z1"], y["x1"], y["z1"]),
        wall("EastSouth", y["x1"], y["z0"], y["x1"], ROAD_A["z0"] - 1),
        wall("EastMiddle", y["x1"], ROAD_A["z1"] + 1, y["x1"], ROAD_B["z0"]),
        wall("EastNorth", y["x1"], ROAD_B["z1"], y["x1"], y["z1"]),
    ]
    # A yellow kerb stripe painted along the foot of each wall.
    for w in list(yard["children"]):
        p, s = w["position"], w["components"][0]["size"]
        yard["children"].append(box(w["name"] + "Stripe", [p[0], 0.15, p[2]],
                                    [s[0] + 0.04, 0.3, s[2] + 0.04], "KerbStripe", collider=False,
                                    shadows=False))
    # The sliding gate across the covered way's opening; levels that go that
    # way take it away (TurnOFFGate).
    yard["children"].append(box("SlidingGate", [y["x1"], 0.9, (ROAD_B["z0"] + ROAD_B["z1"]) / 2],
                                [0.3, 1.8, ROAD_B["z1"] - ROAD_B["z0"]], "SlideGate", tag="SlidingGate"))
    objs.append(yard)

    # The car park's low wall, open to the access road and to the covered way.
    lot = {"name": "CarPark", "children": []}
    l = LOT
    lot["children"] += [
        wall("West1", l["x0"], l["z0"], l["x0"], ROAD_A["z0"] - 1, height=0.8),
        wall("West2", l["x0"], ROAD_A["z1"] + 1, l["x0"], ROAD_B["z0"], height=0.8),
        wall("West3", l["x0"], ROAD_B["z1"], l["x0"], l["z1"], height=0.8),
        wall("South", l["x0"], l["z0"], l["x1"], l["z0"], height=0.8),
        wall("North", l["x0"], l["z1"], l["x1"], l["z1"], height=0.8),
        wall("East", l["x1"], l["z0"], l["x1"], l["z1"], height=0.8),
    ]
    rng = random.Random(19)
    bays = {"name": "Bays", "children": []}
    parked = {"name": "Parked", "children": []}
    for row, (z, yaw) in ROWS.items():
        for i in range(BAYS_PER_ROW):
            x, _ = bay(row, i)
            bays["children"].append(inst("world/parking_lines", "%s_%02d" % (row, i), [x, 0, z], yaw))
            if (row, i) in FREE:
                continue
            nose_in = rng.random() < 0.6
            car_yaw = (yaw + 180 if nose_in else yaw) % 360
            paint = rng.choice(PARKED_PAINT)
            parked["children"].append(inst(
                "world/parked_car", "%s_%02d" % (row, i), [x + rng.uniform(-0.15, 0.15), 0, z], car_yaw,
                {"Body:MeshRenderer.materials": [paint], "Roof:MeshRenderer.materials": [paint]}))
    lot["children"] += [bays, parked]
    # Lamps along the north and south walls, clear of the aisles.
    for i, x in enumerate(range(32, 96, 16)):
        for zname, zz, yaw in (("N", 36.0, 90), ("S", -36.0, -90)):
            lot["children"].append(inst("world/lamp_post", "Lamp%s%d" % (zname, i), [x, 0, zz], yaw))
    objs.append(lot)

    # The gate barrier at the car park's entrance (the lane runs along x).
    objs.append(inst("world/gate_barrier", "Gate", [GATE_X, 0, ROAD_A["z0"] + 0.3], -90))

    # The covered way: a roof on two walls over the second road; the south
    # wall (tagged "SideWall") is taken away by levels that want it open.
    cz0, cz1 = ROAD_B["z0"], ROAD_B["z1"]
    length = TUNNEL["x1"] - TUNNEL["x0"]
    cover = {"name": "CoveredWay", "children": [
        box("Roof", [0, 3.6, (cz0 + cz1) / 2], [length, 0.4, cz1 - cz0 + 1], "CoverRoof"),
        box("NorthWall", [0, 1.7, cz1 + 0.2], [length, 3.4, 0.4], "CoverWall", tag="Barrier"),
        box("SouthWall", [0, 1.7, cz0 - 0.2], [length, 3.4, 0.4], "CoverWall", tag="SideWall"),
    ]}
    for i, x in enumerate(range(-9, 12, 6)):
        cover["children"].append(box("Lamp%d" % i, [x, 3.38, (cz0 + cz1) / 2], [1.6, 0.05, 0.3], "CoverLamp",
                                     collider=False, shadows=False))
    # Inside the covered way the follow camera takes the driver's view.
    cover["children"].append({"name": "HoodView", "position": [0, 1.5, (cz0 + cz1) / 2], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [length - 1, 3, cz1 - cz0 - 1]},
        {"type": "CarCameraChangerInTunnels"}]})
    objs.append(cover)

    # Trees round the grounds, lamps along the access road.
    deco = {"name": "Decor", "children": []}
    for i, x in enumerate(range(-16, 20, 12)):
        deco["children"].append(inst("world/lamp_post", "RoadLamp%d" % i, [x, 0, -6], 180))
    spots = [(-90, z) for z in range(-40, 50, 12)] + [(110, z) for z in range(-40, 50, 12)] + \
            [(x, -52) for x in range(-80, 110, 14)] + [(x, 52) for x in range(-80, 110, 14)] + \
            [(x, 9) for x in (-14, -4, 6, 16)] + [(x, -12) for x in (-12, 0, 12)]
    deco["children"] += trees(rng, spots)
    objs.append(deco)
    return {"objects": objs}


# ---- the levels ------------------------------------------------------------
def cone_line(prefix, a, b, spacing=2.4):
    n = max(1, int(round(math.dist(a, b) / spacing)))
    out = []
    for k in range(n + 1):
        t = k / n
        out.append(inst("world/cone", "%s%02d" % (prefix, k), [a[0] + (b[0] - a[0]) * t, 0, a[1] + (b[1] - a[1]) * t]))
    return out


def lane_cones(prefix, points, half=3.5, spacing=3.0, clear=4.5):
    """Cones on both sides of a path of straight, axis-aligned legs, kept
    clear of the corners so that the car can turn."""
    out = []
    for leg in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[leg], points[leg + 1]
        length = math.dist((x0, z0), (x1, z1))
        ux, uz = (x1 - x0) / length, (z1 - z0) / length
        nx, nz = -uz, ux
        start = clear if leg > 0 else 0.0
        end = length - (clear if leg < len(points) - 2 else 0.0)
        s = start
        k = 0
        while s <= end + 1e-6:
            for side, sign in (("L", 1), ("R", -1)):
                out.append(inst("world/cone", "%s%d%s%02d" % (prefix, leg, side, k),
                                [x0 + ux * s + nx * half * sign, 0, z0 + uz * s + nz * half * sign]))
            s += spacing
            k += 1
    return out


def barrier_line(prefix, a, b):
    """Barriers end to end from a to b (2.4 m each)."""
    n = max(1, int(round(math.dist(a, b) / 2.4)))
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) - 90
    out = []
    for k in range(n):
        t = (k + 0.5) / n
        out.append(inst("world/parking_barrier", "%s%d" % (prefix, k),
                        [a[0] + (b[0] - a[0]) * t, 0, a[1] + (b[1] - a[1]) * t], yaw))
    return out


def bay_walls(prefix, center, yaw, barriers=True):
    """Barriers on the two sides and the far end of a forward-facing space."""
    cx, cz = center
    a = math.radians(yaw)
    fx, fz = math.sin(a), math.cos(a)  # the space's forward axis
    rx, rz = fz, -fx

    def p(side, fwd):
        return (cx + rx * side + fx * fwd, cz + rz * side + fz * fwd)
    out = []
    if barriers:
        out += barrier_line(prefix + "L", p(-2.3, -2.6), p(-2.3, 2.6))
        out += barrier_line(prefix + "R", p(2.3, -2.6), p(2.3, 2.6))
        out += barrier_line(prefix + "E", p(-1.2, 3.4), p(1.2, 3.4))
    else:
        out += cone_line(prefix + "L", p(-2.1, -2.6), p(-2.1, 2.6))
        out += cone_line(prefix + "R", p(2.1, -2.6), p(2.1, 2.6))
        out += cone_line(prefix + "E", p(-1.2, 3.3), p(1.2, 3.3), spacing=1.2)
    return out


def reverse_zone(center, size, name="ReverseZone"):
    return {"name": name, "position": r3([center[0], 1.5, center[1]]), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": r3([size[0], 3, size[1]])},
        {"type": "ToggleFixedCamera", "reverseDriveInstructionPanel": "/ParkingHUD/ReversePanel"}]}


def cinematic_zone(center, size, delay=2.5, name="CinematicZone"):
    return {"name": name, "position": r3([center[0], 1.5, center[1]]), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": r3([size[0], 3, size[1]])},
        {"type": "CinematicCameraTrig", "drivingCamera": "/DrivingCamera", "delay": delay}]}


CAR_PAINT = ["ArmyGreen", "CarSand", "CarNavy", "CarGrey", "CarWhite"]

LEVELS = [
    dict(title="FIRST BAY", time=120, counter="hits",
         text="Drive straight ahead into the green space between the cones. Touching a cone costs a hit.",
         spawn=(-50, -30, 0), goal=(-50, -8, 0),
         build=lambda: bay_walls("Bay", (-50, -8), 0, barriers=False)),
    dict(title="SLALOM", time=120, counter="hits", clear="volume",
         text="Weave round the rows of cones, left of one, right of the next, and stop in the green space at the far end.",
         spawn=(-70, -34, 0), goal=(-70, 30, 0),
         build=lambda: sum([cone_line("Row%d" % k, (-70, -22 + 10 * k), (-73 if k % 2 == 0 else -67, -22 + 10 * k),
                                      spacing=1.5) for k in range(5)], [])
         + bay_walls("Bay", (-70, 30), 0, barriers=False)),
    dict(title="TURN IN", time=110, counter="hits",
         text="Drive up the yard and turn left into the space between the barriers.",
         spawn=(-30, -32, 0), goal=(-44, 2, -90),
         build=lambda: bay_walls("Bay", (-44, 2), -90) + cone_line("Edge", (-36, -20), (-36, -6))),
    dict(title="BACK IT IN", time=110, counter="chances", chances=4,
         text="Drive past the space, stop, then hold BRAKE to reverse into it. It only counts facing out.",
         spawn=(-68, 20, 90), goal=(-50, 30, 180), reverse=True,
         build=lambda: bay_walls("Bay", (-50, 30), 0) + [reverse_zone((-50, 24), (18, 18))]),
    dict(title="THROUGH THE GATE", time=100, counter="chances", chances=4,
         text="Leave the yard, follow the road through the gate into the car park and park in the free space on the right.",
         spawn=(-32, 0, 90), goal=bay("S1", 3) + (180,),
         build=lambda: [cinematic_zone((GATE_X + 6, 0), (6, 7))]),
    dict(title="BETWEEN THE CARS", time=90, counter="chances", chances=3,
         text="Find the free space on the left between the parked cars and drive in without a scratch.",
         spawn=(32, 0, 90), goal=bay("N1", 5) + (0,),
         build=lambda: []),
    dict(title="THE COVERED WAY", time=100, counter="chances", chances=3, fixes=True,
         text="The yard's side gate is open: take the covered way to the car park and park in the free space in the far row.",
         spawn=(-40, 18, 90), goal=bay("N2", 2) + (0,),
         build=lambda: []),
    dict(title="BACK IN BETWEEN", time=90, counter="chances", chances=3,
         text="Drive past the free space on the right, then reverse into it between the two parked cars.",
         spawn=(50, 1.5, 90), goal=bay("S1", 8) + (0,), reverse=True,
         build=lambda: [reverse_zone((bay("S1", 8)[0], -3), (16, 14))]),
    dict(title="CONE MAZE", time=100, counter="chances", chances=2,
         text="Follow the lane of cones through its hairpins and park at its end. Two hits and you are out.",
         spawn=(-75, -32, 0), goal=(-51, 12, 0),
         build=lambda: lane_cones("Lane", [(-75, -38), (-75, -8), (-63, -8), (-63, -30), (-51, -30), (-51, 6)])
         + bay_walls("Bay", (-51, 12), 0, barriers=False)
         + [reverse_zone((-69, -8), (16, 10), "HairpinA"), reverse_zone((-57, -30), (16, 10), "HairpinB")]),
    dict(title="THE FULL COURSE", time=140, counter="chances", chances=2,
         text="Out of the yard, through the gate, round to the far aisle of the car park, and reverse into the free space there.",
         spawn=(-60, -16, 90), goal=bay("S2", 12) + (0,), reverse=True,
         build=lambda: lane_cones("Exit", [(-60, -16), (-30, -16), (-30, 0)], half=3.2)
         + [cinematic_zone((GATE_X + 6, 0), (6, 7)),
            reverse_zone((bay("S2", 12)[0], -20), (16, 16))]),
]


def parking_level(n, lv):
    gx, gz, gyaw = lv["goal"]
    sx, sz, syaw = lv["spawn"]
    last = n == len(LEVELS)
    hits = lv["counter"] == "hits"
    paint = CAR_PAINT[(n - 1) % len(CAR_PAINT)]
    brake = (n - 1) % 5 + 1
    # The opening looks over the course from behind the car; the final view at the space.
    a = math.radians(syaw)
    intro_eye = [sx - math.sin(a) * 14 + 6, 11, sz - math.cos(a) * 14]
    intro_target = [(sx + gx) / 2, 0, (sz + gz) / 2]
    b = math.radians(gyaw)
    final_eye = [gx - math.sin(b) * 10 + 5, 7, gz - math.cos(b) * 10 + 3]
    sets = level_controller("ParkingGround", "levelsClearedParking", n,
                            # After the last parking level the grid goes on with the machine levels.
                            "Forklift1" if last else "Parking%d" % (n + 1), 7, 100 + n)
    sets.update({GC + "Hits": 5, GC + "collisionChances": lv.get("chances", 5)})
    sets.update(loading_messages(["Marking out the spaces...", "Setting out the cones...", "Washing the car..."],
                                 ["On to the next space...", "Moving the cones..."]))
    sets.update(level_time(lv["time"]))
    sets.update({
        "/HUD/Hits:GameObject.active": True,
        "/HUD/Hits/Label:GameObject.active": not hits,
        "/HUD/Hits/Label:Text.text": "" if hits else str(lv["chances"]),
        "/HUD/Hits/Count:GameObject.active": hits,
        "/HUD/Hits/Gauge:GameObject.active": not hits,
    })
    sets.update(instructions("PARKING %d: %s" % (n, lv["title"]), lv["text"]))
    sets.update({
        "/HUD/GamePlay/VehicleButtons/Camera:Button.onClick": [ev("/ChaseCamera", "CarCameraCinematic", "ChangeCamera")],
        "/HUD/GamePlay/VehicleButtons/Horn:AudioSource.clip": "car_horn",
        "/HUD/GamePlay/VehicleButtons/WipersOn:GameObject.active": False,
        "/DrivingCamera:DrivingCamera.topHeight": 20,
    })
    sets.update(level_cameras(intro_eye, intro_target, final_eye, [gx, 0.5, gz], [gx, 0, gz]))
    car_set = {
        "Body:MeshRenderer.materials": [paint],
        "Roof:MeshRenderer.materials": [paint],
        "TailLampL:MeshRenderer.materials": ["BrakeLight%d" % brake],
        "TailLampR:MeshRenderer.materials": ["BrakeLight%d" % brake],
        ":BrakeMatIndex.BrakeIndex": brake,
    }
    if hits:
        car_set.update({":parkingCollision.enabled": False, ":collisionWarning.enabled": False,
                        ":ParkingBarrierCollision.enabled": True})
    goal_set = {}
    if lv.get("reverse"):
        goal_set["Trigger:FinalDestination.reverseParking"] = True
    goal = inst("world/parking_goal", "Goal", [gx, 0, gz], gyaw, goal_set or None)
    if lv.get("clear") == "volume":
        # This course ends as soon as the car reaches the space.
        goal.setdefault("set", {})["Trigger:BoxCollider.enabled"] = False
        goal["components"] = [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 2.5, 1.4], "center": [0, 1.25, 0]},
            {"type": "ParkingClear", "OnReached": [ev("/Goal/Trigger", "FinalDestination", "LevelClear")]}]
    course = {"name": "Course", "children": lv["build"]()}
    objs = [inst("world/parking_car", "PlayerCar", [sx, 0.05, sz], syaw, car_set), goal, course]
    if lv.get("fixes"):
        objs.append({"name": "SceneFixes", "components": [{"type": "TurnOFFGate"}, {"type": "SideWallRemoval"}]})
    return level_scene(sets, "parking", objs)


def main():
    write("scenes/parking_ground.json", ground_scene(),
          ["The parking ground, added on top of every parking level: the walled practice yard (west),",
           "the access road with the gate barrier, the street car park (east) with its four rows of",
           "spaces and parked cars, and the covered way on the second road."], "parking.py")
    for n, lv in enumerate(LEVELS, start=1):
        write("scenes/parking/parking%02d.json" % n, parking_level(n, lv),
              ["Parking level %d, %s: %s" % (n, lv["title"].lower(), lv["text"])], "parking.py")


if __name__ == "__main__":
    main()
