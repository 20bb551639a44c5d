#!/usr/bin/env python3
"""Writes content/scenes/dogpark.json, the park and village shared by every
dog level. This script is the source of that scene: edit it here and run

    python3 content/tools/dogpark.py

from the repository root. The dog levels' start and goal points and their
own obstacles (content/scenes/dog*.json) go with the paths laid out here.

Map: x east, z north, metres; the park runs from -118 to 118 on both axes,
inside a tall boundary hedge.
  - the kennel yard in the south (x -15..15, z -117..-86), its gate at x = 0;
  - the main path north from the yard over the footbridge (x = 0) to the
    crossroads at z = 35;
  - a stream across the middle (z near 0) with three bridges: a narrow plank
    without rails in the west (x = -70), the footbridge, a stone bridge in
    the east (x = 60);
  - the west path from the main path round the south pond, between the
    water and a hedge, to the plank bridge;
  - the village in the north-west behind a fence, gates in the east
    (z = 35 and z = 105) and the south (x = -70): lanes between garden
    fences, houses, a duck pond, the square with the well and the watch tower;
  - the south-east path to the stone bridge, then north round the north-east
    pond to the barn, and the north path back west to the village.
"""
import math
import random

from scenegen import looks, world_materials, write_file

rng = random.Random(20)

# ----------------------------------------------------------------- materials

MATERIALS = [
    {"name": "ParkSky", "shader": "Sky", "colors": [
        {"name": "_TopColor", "value": [0.32, 0.54, 0.85, 1]},
        {"name": "_HorizonColor", "value": [0.85, 0.89, 0.9, 1]}]},
    {"name": "ParkGrass", "shader": "Standard", "color": [0.5, 0.64, 0.34, 1], "texture": "grass", "textureScale": [120, 120]},
    {"name": "ParkFields", "shader": "Standard", "color": [0.56, 0.62, 0.36, 1], "texture": "grass", "textureScale": [60, 60]},
    {"name": "ParkPath", "shader": "Standard", "color": [0.86, 0.78, 0.62, 1], "texture": "sand", "textureScale": [1, 4]},
    {"name": "ParkPaving", "shader": "Standard", "color": [0.72, 0.7, 0.66, 1], "texture": "concrete", "textureScale": [4, 4]},
    {"name": "ParkYard", "shader": "Standard", "color": [0.7, 0.69, 0.66, 1], "texture": "concrete", "textureScale": [10, 10]},
    {"name": "ParkHedge", "shader": "Standard", "color": [0.26, 0.44, 0.2, 1], "texture": "grass", "textureScale": [8, 1]},
    {"name": "ParkFence", "shader": "Standard", "color": [0.62, 0.46, 0.3, 1], "texture": "wood", "textureScale": [4, 1]},
    {"name": "ParkPicket", "shader": "Standard", "color": [0.93, 0.92, 0.88, 1]},
    {"name": "ParkPlanks", "shader": "Standard", "color": [0.66, 0.5, 0.32, 1], "texture": "wood", "textureScale": [1, 4]},
    {"name": "ParkStone", "shader": "Standard", "color": [0.6, 0.58, 0.54, 1], "texture": "concrete", "textureScale": [2, 2]},
    {"name": "ParkWater", "shader": "Water", "color": [0.4, 0.62, 0.74, 0.92], "texture": "water", "textureScale": [8, 8]},
    {"name": "ParkBank", "shader": "Standard", "color": [0.45, 0.38, 0.26, 1], "texture": "mud", "textureScale": [6, 1]},
    {"name": "ParkReed", "shader": "Standard", "color": [0.42, 0.52, 0.24, 1]},
    {"name": "ParkBush", "shader": "Standard", "color": [0.22, 0.4, 0.18, 1]},
    {"name": "ParkFlowerRed", "shader": "Standard", "color": [0.85, 0.2, 0.2, 1]},
    {"name": "ParkFlowerYellow", "shader": "Standard", "color": [0.95, 0.82, 0.2, 1]},
    {"name": "ParkKennel", "shader": "Standard", "color": [0.4, 0.45, 0.3, 1]},
    {"name": "ParkKennelRoof", "shader": "Standard", "color": [0.55, 0.22, 0.16, 1]},
    {"name": "ParkKennelDoor", "shader": "Standard", "color": [0.08, 0.07, 0.06, 1]},
    {"name": "ParkBarn", "shader": "Standard", "color": [0.62, 0.2, 0.14, 1], "texture": "wood", "textureScale": [4, 1]},
    {"name": "ParkBarnRoof", "shader": "Standard", "color": [0.3, 0.3, 0.32, 1]},
    {"name": "ParkHay", "shader": "Standard", "color": [0.86, 0.74, 0.4, 1]},
    {"name": "ParkSign", "shader": "Unlit", "color": [0.96, 0.76, 0.16, 1]},
    {"name": "ParkBench", "shader": "Standard", "color": [0.5, 0.34, 0.2, 1]},
] + world_materials(
    # The houses, trees, lamps and the watch tower come from the world templates.
    "WallCream", "WallBlue", "WallPink", "WallSand", "RoofRed", "RoofGrey", "RoofBlue", "Wood", "WindowLit",
    "WindowDark", "Brick", "Steel", "Bark", "Leaves", "LeavesLight", "PineGreen", "LampGlow", "ArmyWall", "ArmyRoof",
    "FlagGreen", "RouteGold")

# ------------------------------------------------------------------ helpers


def r2(v):
    """Rounds for the file: centimetres are plenty."""
    if isinstance(v, (list, tuple)):
        return [r2(x) for x in v]
    f = round(float(v), 2)
    return int(f) if f == int(f) else f


def mesh(shape, size, material, center=None, rotation=None, shadows=True):
    m = {"type": "MeshRenderer", "shape": shape, "size": r2(size), "materials": [material]}
    if center:
        m["center"] = r2(center)
    if rotation:
        m["rotation"] = r2(rotation)
    if not shadows:
        m["castShadows"] = False
    return m


def box_collider(size, center, trigger=False):
    c = {"type": "BoxCollider", "size": r2(size), "center": r2(center)}
    if trigger:
        c["isTrigger"] = True
    return c


def obj(name, position=None, rotation=None, components=None, children=None, layer=None):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    if position is not None:
        o["position"] = r2(position)
    if rotation is not None and any(abs(x) > 1e-6 for x in rotation):
        o["rotation"] = r2(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def segment(a, b):
    """Middle, length and heading (degrees about y, 0 along +z) of a to b."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), math.hypot(dx, dz), math.degrees(math.atan2(dx, dz))


# Things the scatter of trees and bushes must keep clear of: (x, z, radius)
# discs and (a, b, half width) strips.
keep_clear_discs = []
keep_clear_strips = []


def clear_of(x, z, margin):
    for cx, cz, r in keep_clear_discs:
        if math.hypot(x - cx, z - cz) < r + margin:
            return False
    for a, b, w in keep_clear_strips:
        ax, az = a
        bx, bz = b
        dx, dz = bx - ax, bz - az
        ll = dx * dx + dz * dz
        t = 0 if ll == 0 else max(0, min(1, ((x - ax) * dx + (z - az) * dz) / ll))
        px, pz = ax + t * dx, az + t * dz
        if math.hypot(x - px, z - pz) < w + margin:
            return False
    return True


def hedge(name, a, b, height=1.8, width=1.2):
    mid, length, yaw = segment(a, b)
    keep_clear_strips.append((a, b, width / 2 + 0.5))
    return obj(name, [mid[0], 0, mid[1]], [0, yaw, 0], [
        box_collider([width, height, length + width], [0, height / 2, 0]),
        mesh("Box", [width, height, length + width], "ParkHedge", [0, height / 2, 0])])


def fence(name, a, b, post_every=4.0):
    """A wooden rail fence from a to b: posts, two rails, solid to the dog."""
    mid, length, yaw = segment(a, b)
    keep_clear_strips.append((a, b, 0.8))
    parts = [obj("Rails", components=[
        mesh("Box", [0.08, 0.1, length], "ParkFence", [0, 0.95, 0]),
        ])]
    parts.append(obj("RailLow", components=[mesh("Box", [0.08, 0.1, length], "ParkFence", [0, 0.45, 0])]))
    n = max(1, int(round(length / post_every)))
    for i in range(n + 1):
        z = -length / 2 + length * i / n
        parts.append(obj("Post%d" % i, components=[mesh("Box", [0.14, 1.15, 0.14], "ParkFence", [0, 0.58, z])]))
    return obj(name, [mid[0], 0, mid[1]], [0, yaw, 0],
               [box_collider([0.3, 1.2, length], [0, 0.6, 0])], parts)


def picket(name, a, b):
    """A white garden picket fence from a to b (one panel and a top rail)."""
    mid, length, yaw = segment(a, b)
    keep_clear_strips.append((a, b, 0.8))
    return obj(name, [mid[0], 0, mid[1]], [0, yaw, 0], [
        box_collider([0.2, 1.0, length], [0, 0.5, 0]),
        mesh("Box", [0.05, 0.8, length], "ParkPicket", [0, 0.45, 0]),
        mesh("Box", [0.1, 0.08, length + 0.1], "ParkFence", [0, 0.88, 0])])


def gate_posts(name, x, z, yaw, gap):
    """Two tall posts either side of a gate opening of `gap` metres, with a
    sign board across the top."""
    half = gap / 2
    return obj(name, [x, 0, z], [0, yaw, 0], [
        box_collider([0.3, 2.4, 0.3], [-half - 0.15, 1.2, 0]),
        box_collider([0.3, 2.4, 0.3], [half + 0.15, 1.2, 0]),
    ], [
        obj("PostL", components=[mesh("Box", [0.26, 2.4, 0.26], "ParkFence", [-half - 0.15, 1.2, 0])]),
        obj("PostR", components=[mesh("Box", [0.26, 2.4, 0.26], "ParkFence", [half + 0.15, 1.2, 0])]),
        obj("Board", components=[mesh("Box", [gap + 0.6, 0.4, 0.1], "ParkSign", [0, 2.3, 0], shadows=False)]),
    ])


def path(name, points, width=3.0, material="ParkPath"):
    """A gravel path through the given points: a flat strip per leg and a
    disc at each bend. No collider: it is part of the lawn."""
    parts = []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        mid, length, yaw = segment(a, b)
        keep_clear_strips.append((a, b, width / 2 + 1.0))
        parts.append(obj("Leg%d" % i, [mid[0], 0, mid[1]], [0, yaw, 0], [
            mesh("Box", [width, 0.02, length], material, [0, 0.01, 0], shadows=False)]))
    for i, p in enumerate(points[1:-1]):
        parts.append(obj("Bend%d" % i, [p[0], 0, p[1]], None, [
            mesh("Cylinder", [width, 0.02, width], material, [0, 0.011, 0], shadows=False)]))
    return obj(name, children=parts)


def fail_message(kind):
    return {"pond": "Splash! The dog fell into the pond.",
            "stream": "Splash! The dog fell into the stream.",
            "edge": "The dog wandered off."}[kind]


def hazard_component(kind):
    return {"type": "DogHazard", "failMessage": fail_message(kind),
            "onHit": [{"target": "/Splash", "component": "AudioSource", "op": "Play"}]}


def pond(name, cx, cz, r, stones=9, reeds=5):
    """A round pond: water on the lawn, stones and reeds round it, and a
    hazard under the water (the cap of a big sphere, so that it meets the
    dog a little inside the water's edge)."""
    keep_clear_discs.append((cx, cz, r + 2.5))
    R = 40.0
    inner = r - 0.6
    cy = 0.16 - math.sqrt(R * R - inner * inner)
    children = [
        obj("Water", components=[mesh("Cylinder", [2 * r, 0.04, 2 * r], "ParkWater", [0, 0.02, 0], shadows=False)]),
        obj("Bank", components=[mesh("Cylinder", [2 * r + 1.4, 0.03, 2 * r + 1.4], "ParkBank", [0, 0.012, 0], shadows=False)]),
        obj("Hazard", [0, cy, 0], None, [{"type": "SphereCollider", "isTrigger": True, "radius": R}, hazard_component("pond")]),
    ]
    for i in range(stones):
        a = 2 * math.pi * (i + rng.random() * 0.5) / stones
        d = r + 0.5 + rng.random() * 0.4
        s = 0.5 + rng.random() * 0.6
        children.append(obj("Stone%d" % i, [math.sin(a) * d, 0, math.cos(a) * d], [0, rng.random() * 180, 0], [
            mesh("Sphere", [s * 1.4, s * 0.6, s], "ParkStone", [0, s * 0.15, 0])]))
    for i in range(reeds):
        a = 2 * math.pi * (i + 0.5 + rng.random() * 0.3) / reeds
        d = r - 0.8
        children.append(obj("Reeds%d" % i, [math.sin(a) * d, 0, math.cos(a) * d], None, [
            mesh("Cylinder", [0.06, 1.3, 0.06], "ParkReed", [0, 0.65, 0]),
            mesh("Cylinder", [0.06, 1.1, 0.06], "ParkReed", [0.25, 0.55, 0.1]),
            mesh("Cylinder", [0.06, 1.2, 0.06], "ParkReed", [-0.15, 0.6, 0.22])]))
    return obj(name, [cx, 0, cz], None, None, children)


STREAM = [(-120, 2), (-80, 0), (-40, -1.5), (20, 1), (80, 0), (120, 2)]
STREAM_WIDTH = 8.0


def stream():
    parts = []
    for i in range(len(STREAM) - 1):
        a, b = STREAM[i], STREAM[i + 1]
        mid, length, yaw = segment(a, b)
        keep_clear_strips.append((a, b, STREAM_WIDTH / 2 + 2.0))
        parts.append(obj("Reach%d" % i, [mid[0], 0, mid[1]], [0, yaw, 0], [
            mesh("Box", [STREAM_WIDTH, 0.04, length + STREAM_WIDTH], "ParkWater", [0, 0.02, 0], shadows=False),
            mesh("Box", [STREAM_WIDTH + 1.6, 0.03, length + STREAM_WIDTH], "ParkBank", [0, 0.012, 0], shadows=False),
        ], [obj("Hazard", components=[
            box_collider([STREAM_WIDTH - 1.4, 0.6, length + STREAM_WIDTH - 1.4], [0, 0.1, 0], trigger=True),
            hazard_component("stream")])]))
    return obj("Stream", children=parts)


def stream_z(x):
    for i in range(len(STREAM) - 1):
        (ax, az), (bx, bz) = STREAM[i], STREAM[i + 1]
        if ax <= x <= bx:
            return az + (bz - az) * (x - ax) / (bx - ax)
    return 0.0


def bridge(name, x, width, deck_height, half_span, ramp, rails, rail_material="ParkFence", deck_material="ParkPlanks"):
    """A bridge over the stream along z: a deck `half_span` either side of
    the water's middle, a ramp at each end, and rails or none."""
    z0 = stream_z(x)
    keep_clear_discs.append((x, z0, half_span + ramp + 2))
    deck_len = 2 * half_span
    children = [
        obj("Deck", components=[
            box_collider([width, 0.2, deck_len], [0, deck_height - 0.1, 0]),
            mesh("Box", [width, 0.2, deck_len], deck_material, [0, deck_height - 0.1, 0])]),
        obj("RampS", [0, 0, -half_span - ramp / 2], None, [
            {"type": "MeshCollider", "shape": "Wedge", "size": r2([width, deck_height, ramp]), "center": r2([0, deck_height / 2, 0])},
            mesh("Wedge", [width, deck_height, ramp], deck_material, [0, deck_height / 2, 0])]),
        obj("RampN", [0, 0, half_span + ramp / 2], [0, 180, 0], [
            {"type": "MeshCollider", "shape": "Wedge", "size": r2([width, deck_height, ramp]), "center": r2([0, deck_height / 2, 0])},
            mesh("Wedge", [width, deck_height, ramp], deck_material, [0, deck_height / 2, 0])]),
    ]
    if rails:
        for side, sx in (("L", -width / 2 - 0.1), ("R", width / 2 + 0.1)):
            children.append(obj("Rail" + side, components=[
                box_collider([0.2, 1.0, deck_len], [sx, deck_height + 0.5, 0]),
                mesh("Box", [0.12, 0.1, deck_len], rail_material, [sx, deck_height + 0.95, 0]),
                mesh("Box", [0.12, 0.1, deck_len], rail_material, [sx, deck_height + 0.5, 0])]))
            for i, pz in enumerate([-half_span, 0, half_span]):
                children.append(obj("Post%s%d" % (side, i), components=[
                    mesh("Box", [0.16, 1.05, 0.16], rail_material, [sx, deck_height + 0.5, pz])]))
    return obj(name, [x, 0, z0], None, None, children)


def stone_bridge(name, x):
    z0 = stream_z(x)
    b = bridge(name, x, 4.0, 0.8, 6.0, 4.0, rails=False, deck_material="ParkStone")
    for side, sx in (("L", -2.25), ("R", 2.25)):
        b["children"].append(obj("Wall" + side, components=[
            box_collider([0.5, 0.8, 12], [sx, 1.2, 0]),
            mesh("Box", [0.5, 0.8, 12], "ParkStone", [sx, 1.2, 0])]))
    return b


def kennel(name, x, z, yaw):
    return obj(name, [x, 0, z], [0, yaw, 0], [box_collider([1.6, 1.5, 2.0], [0, 0.75, 0])], [
        obj("Walls", components=[mesh("Box", [1.6, 1.2, 2.0], "ParkKennel", [0, 0.6, 0])]),
        obj("Door", components=[mesh("Box", [0.6, 0.7, 0.05], "ParkKennelDoor", [0, 0.35, 1.01], shadows=False)]),
        obj("RoofL", [-0.45, 1.45, 0], None, [mesh("Wedge", [2.2, 0.5, 1.0], "ParkKennelRoof", None, [0, 90, 0])]),
        obj("RoofR", [0.45, 1.45, 0], None, [mesh("Wedge", [2.2, 0.5, 1.0], "ParkKennelRoof", None, [0, -90, 0])]),
    ])


def house(name, x, z, yaw, walls, roof):
    keep_clear_discs.append((x, z, 7.5))
    return {"template": "world/house", "name": name, "position": r2([x, 0, z]), "rotation": r2([0, yaw, 0]),
            "set": {"Walls:MeshRenderer.materials": [walls], "Roof/Front:MeshRenderer.materials": [roof],
                    "Roof/Back:MeshRenderer.materials": [roof]}}


def bench(name, x, z, yaw):
    keep_clear_discs.append((x, z, 1.5))
    return obj(name, [x, 0, z], [0, yaw, 0], [box_collider([1.8, 0.9, 0.6], [0, 0.45, 0])], [
        obj("Seat", components=[mesh("Box", [1.8, 0.08, 0.5], "ParkBench", [0, 0.45, 0])]),
        obj("Back", components=[mesh("Box", [1.8, 0.4, 0.06], "ParkBench", [0, 0.75, -0.22])]),
        obj("Legs", components=[mesh("Box", [1.6, 0.42, 0.4], "Steel", [0, 0.21, 0])]),
    ])


def flower_bed(name, x, z, r):
    keep_clear_discs.append((x, z, r + 0.5))
    return obj(name, [x, 0, z], None, [
        mesh("Cylinder", [2 * r, 0.25, 2 * r], "ParkBank", [0, 0.12, 0]),
        mesh("Sphere", [r * 1.2, 0.5, r * 1.2], "ParkFlowerRed", [-r * 0.3, 0.3, 0]),
        mesh("Sphere", [r * 1.0, 0.45, r * 1.0], "ParkFlowerYellow", [r * 0.35, 0.3, r * 0.2])])


def barn(name, x, z, yaw):
    keep_clear_discs.append((x, z, 10))
    return obj(name, [x, 0, z], [0, yaw, 0], [box_collider([12, 7, 9], [0, 3.5, 0])], [
        obj("Walls", components=[mesh("Box", [12, 6, 9], "ParkBarn", [0, 3, 0])]),
        obj("Door", components=[mesh("Box", [4, 4.5, 0.1], "ParkKennelDoor", [0, 2.25, 4.52], shadows=False)]),
        obj("RoofFront", [0, 7.5, 2.25], [0, 180, 0], [mesh("Wedge", [12.6, 3, 4.9], "ParkBarnRoof")]),
        obj("RoofBack", [0, 7.5, -2.25], None, [mesh("Wedge", [12.6, 3, 4.9], "ParkBarnRoof")]),
    ])


def well(name, x, z):
    keep_clear_discs.append((x, z, 2.5))
    return obj(name, [x, 0, z], None, [{"type": "CapsuleCollider", "radius": 1.1, "height": 2.2, "center": [0, 1.1, 0]}], [
        obj("Ring", components=[mesh("Cylinder", [2.2, 0.9, 2.2], "ParkStone", [0, 0.45, 0])]),
        obj("Water", components=[mesh("Cylinder", [1.7, 0.05, 1.7], "ParkWater", [0, 0.85, 0], shadows=False)]),
        obj("PostL", components=[mesh("Box", [0.15, 2.2, 0.15], "Wood", [-1.0, 1.1, 0])]),
        obj("PostR", components=[mesh("Box", [0.15, 2.2, 0.15], "Wood", [1.0, 1.1, 0])]),
        obj("Roof", components=[mesh("Wedge", [2.6, 0.6, 1.4], "RoofRed", [0, 2.4, 0.35])]),
        obj("RoofBack", components=[mesh("Wedge", [2.6, 0.6, 1.4], "RoofRed", [0, 2.4, -0.35], [0, 180, 0])]),
    ])


def hay_bale(name, x, z, yaw):
    keep_clear_discs.append((x, z, 1.6))
    return obj(name, [x, 0, z], [0, yaw, 0], [
        {"type": "CapsuleCollider", "radius": 0.7, "height": 1.6, "direction": 0, "center": [0, 0.7, 0]},
        mesh("Cylinder", [1.4, 1.5, 1.4], "ParkHay", [0, 0.7, 0], [0, 0, 90])])


# ------------------------------------------------------------------- layout

objects = []

objects.append(looks(MATERIALS,
    {"type": "SceneLighting", "skybox": "ParkSky", "ambientLight": [0.56, 0.57, 0.55, 1], "fog": True,
     "fogColor": [0.8, 0.85, 0.86, 1], "fogMode": "Linear", "fogStart": 90, "fogEnd": 330}))
objects.append(obj("Sun", rotation=[50, -32, 0], components=[
    {"type": "Light", "lightType": "Directional", "intensity": 1.0, "color": [1, 0.97, 0.9, 1]}]))
# The splash of a dog that falls in (it ignores the muting of the fail dialogue).
objects.append(obj("Splash", components=[
    {"type": "AudioSource", "clip": "splash", "playOnAwake": False, "volume": 0.9, "ignoreListenerVolume": True}]))

objects.append(obj("Lawn", [0, -0.5, 0], None, [
    box_collider([260, 1, 260], [0, 0, 0]),
    mesh("Box", [260, 1, 260], "ParkGrass", [0, 0, 0], shadows=False)], layer="Ground"))
objects.append(obj("Fields", [0, -0.03, 0], None, [
    mesh("Plane", [900, 1, 900], "ParkFields", None, shadows=False)]))
# Far below the lawn: a dog that somehow leaves the world fails there.
objects.append(obj("OutOfBounds", [0, -20, 0], None, [
    box_collider([1200, 4, 1200], [0, 0, 0], trigger=True), hazard_component("edge")]))

B = 118
objects.append(obj("Boundary", children=[
    hedge("South", (-B, -B), (B, -B), 2.4, 1.6), hedge("North", (-B, B), (B, B), 2.4, 1.6),
    hedge("West", (-B, -B), (-B, B), 2.4, 1.6), hedge("East", (B, -B), (B, B), 2.4, 1.6)]))

# ---- the kennel yard ----
keep_clear_discs.append((0, -101, 17))
objects.append(obj("KennelYard", children=[
    obj("Slab", components=[mesh("Box", [30, 0.04, 31], "ParkYard", [0, 0.02, -101.5], shadows=False)]),
    fence("FenceNW", (-15, -86), (-2.2, -86)), fence("FenceNE", (2.2, -86), (15, -86)),
    fence("FenceW", (-15, -117), (-15, -86)), fence("FenceE", (15, -117), (15, -86)),
    gate_posts("Gate", 0, -86, 0, 4.0),
    kennel("Kennel1", -10, -113, 0), kennel("Kennel2", -5, -114, 0), kennel("Kennel3", 10, -113, 0),
    obj("Trough", [8, 0, -95], [0, 90, 0], [box_collider([2.4, 0.6, 0.7], [0, 0.3, 0])], [
        obj("Tub", components=[mesh("Box", [2.4, 0.6, 0.7], "Steel", [0, 0.3, 0])]),
        obj("Water", components=[mesh("Box", [2.2, 0.05, 0.5], "ParkWater", [0, 0.58, 0], shadows=False)])]),
    {"template": "world/flag_pole", "name": "Flag", "position": [-11, 0, -90]},
]))

# ---- paths ----
objects.append(obj("Paths", children=[
    path("Main", [(0, -86), (0, -9.5)]),
    path("MainNorth", [(0, 9.5), (0, 35)]),
    path("West", [(0, -65), (-30, -65), (-50, -63), (-62.7, -57.7), (-68, -45), (-69, -25), (-70, -8)], 2.6),
    path("WestNorth", [(-70, 8), (-70, 25)], 2.6),
    path("SouthEast", [(0, -65), (40, -65), (60, -50), (60, -11)]),
    path("EastNorth", [(60, 11), (60, 35)]),
    path("Cross", [(-25, 35), (60, 35)]),
    path("NorthEast", [(60, 35), (46, 50), (44, 68), (50, 86), (70, 94), (88, 96)]),
    path("North", [(70, 94), (40, 104), (-25, 105)]),
]))

# ---- the stream and its bridges ----
objects.append(stream())
objects.append(obj("Bridges", children=[
    bridge("Footbridge", 0, 3.0, 0.8, 5.5, 4.0, rails=True),
    bridge("Plank", -70, 1.3, 0.5, 5.5, 2.5, rails=False),
    stone_bridge("StoneBridge", 60),
]))

# ---- the ponds ----
objects.append(pond("PondSouth", -50, -45, 14, stones=12, reeds=6))
objects.append(pond("PondNorthEast", 62, 68, 12, stones=10, reeds=5))
objects.append(pond("DuckPond", -89, 40, 5, stones=6, reeds=3))

# The narrow way round the south pond: the hedge keeps the dog by the water.
objects.append(obj("PondWalk", children=[
    hedge("HedgeS", (-28, -69.5), (-50, -68.5), 1.6, 1.0),
    hedge("HedgeSW", (-50, -68.5), (-66.5, -61.5), 1.6, 1.0),
    hedge("HedgeW", (-66.5, -61.5), (-72.5, -45), 1.6, 1.0),
    hedge("HedgeNW", (-72.5, -45), (-74, -14), 1.6, 1.0),
    # On the far side of the main path, a hedge closes the short cut north.
    hedge("HedgeN", (-6, -60.5), (-30, -60.5), 1.6, 1.0),
]))

# ---- the village ----
V = []
# The village fence, east and south, with its three gates.
V += [fence("FenceE1", (-25, 25), (-25, 32.8)), fence("FenceE2", (-25, 37.2), (-25, 102.8)),
      fence("FenceE3", (-25, 107.2), (-25, B - 1)),
      fence("FenceS1", (-B + 1, 25), (-72.2, 25)), fence("FenceS2", (-67.8, 25), (-25, 25)),
      gate_posts("GateEast", -25, 35, 90, 4.4), gate_posts("GateNorthEast", -25, 105, 90, 4.4),
      gate_posts("GateSouth", -70, 25, 0, 4.4)]
# Lanes.
V += [path("LaneMain", [(-25, 35), (-70, 35)], 4.0), path("LaneSouth", [(-70, 25), (-70, 35)], 3.0),
      path("LaneNorth", [(-60, 35), (-60, 96)], 4.0), path("LaneWest", [(-60, 70), (-104, 70)], 4.0),
      path("LaneTower", [(-25, 105), (-60, 104), (-104, 104)], 4.0),
      obj("Square", [-60, 0, 102], None, [mesh("Cylinder", [18, 0.025, 18], "ParkPaving", [0, 0.013, 0], shadows=False)])]
keep_clear_discs.append((-60, 102, 10))
# Garden fences along the lanes.
V += [picket("GardenN1", (-28, 40), (-56, 40)), picket("GardenS1", (-28, 30), (-66, 30)),
      picket("GardenS2", (-74, 30), (-96, 30)),
      picket("GardenW1", (-65, 40), (-65, 66)), picket("GardenW2", (-65, 74), (-65, 94)),
      picket("GardenE1", (-55, 40), (-55, 93)),
      picket("GardenL1", (-65, 66), (-104, 66)), picket("GardenL2", (-65, 74), (-104, 74)),
      picket("GardenLaneEnd", (-74, 30), (-74, 40)),
      picket("GardenLaneEndN", (-74, 40), (-65, 40))]
V += [house("House1", -78, 50, 90, "WallCream", "RoofRed"), house("House2", -42, 52, -90, "WallBlue", "RoofGrey"),
      house("House3", -42, 78, -90, "WallPink", "RoofRed"), house("House4", -80, 86, 90, "WallSand", "RoofBlue"),
      house("House5", -100, 86, 180, "WallCream", "RoofGrey"), house("House6", -40, 112, 180, "WallSand", "RoofRed"),
      house("House7", -82, 112, 180, "WallBlue", "RoofRed"), house("House8", -100, 50, 0, "WallPink", "RoofGrey")]
V += [well("Well", -60, 106),
      {"template": "world/watch_tower", "name": "Tower", "position": [-108, 0, 104], "rotation": [0, 90, 0]},
      {"template": "world/lamp_post", "name": "Lamp1", "position": [-57, 0, 50], "rotation": [0, 180, 0]},
      {"template": "world/lamp_post", "name": "Lamp2", "position": [-63, 0, 88]},
      {"template": "world/lamp_post", "name": "Lamp3", "position": [-50, 0, 37], "rotation": [0, -90, 0]}]
keep_clear_discs.append((-108, 104, 4))
objects.append(obj("Village", children=V))

# ---- the farm in the north-east ----
objects.append(obj("Farm", children=[
    barn("Barn", 100, 104, 180),
    fence("YardFenceS", (84, 88), (114, 88)), fence("YardFenceW1", (84, 88), (84, 93.6)),
    fence("YardFenceW2", (84, 97.9), (84, 106)), gate_posts("YardGate", 84, 95.75, 90, 4.3),
    hay_bale("Hay1", 96, 84, 10), hay_bale("Hay2", 99, 84.5, -5), hay_bale("Hay3", 97.5, 86.2, 80),
    hay_bale("Hay4", 104, 70, 30), hay_bale("Hay5", 88, 64, 100), hay_bale("Hay6", 108, 58, 60),
]))

# ---- park furniture ----
objects.append(obj("Furniture", children=[
    bench("Bench1", -4, -40, 90), bench("Bench2", 4, -30, -90), bench("Bench3", -4, 20, 90),
    bench("Bench4", 20, 38.5, 180), bench("Bench5", 56, -30, 90), bench("Bench6", -66, 12, 90),
    flower_bed("Flowers1", 8, -50, 2), flower_bed("Flowers2", -8, -20, 1.8), flower_bed("Flowers3", 14, 28, 2.2),
    flower_bed("Flowers4", 40, -58, 1.6),
    {"template": "world/lamp_post", "name": "Lamp1", "position": [-2.5, 0, -75], "rotation": [0, 0, 0]},
    {"template": "world/lamp_post", "name": "Lamp2", "position": [2.5, 0, -25], "rotation": [0, 180, 0]},
    {"template": "world/lamp_post", "name": "Lamp3", "position": [3, 0, 30], "rotation": [0, 180, 0]},
]))

# ---- trees and bushes, scattered clear of everything above ----
def scatter(count, margin, keep, place):
    """Up to `count` things at random spots at least `margin` clear of all
    laid out so far, each keeping the next ones `keep` metres away;
    place(n, x, z) makes the n-th."""
    out = []
    tries = 0
    while len(out) < count and tries < 4000:
        tries += 1
        x, z = rng.uniform(-112, 112), rng.uniform(-112, 112)
        if not clear_of(x, z, margin):
            continue
        keep_clear_discs.append((x, z, keep))
        out.append(place(len(out), x, z))
    return out


def tree(n, x, z):
    t = {"template": "world/tree", "name": "Tree%d" % n, "position": r2([x, 0, z]),
         "rotation": r2([0, rng.uniform(0, 360), 0])}
    if rng.random() < 0.3:
        # A pine, made solid like the round trees.
        t["template"] = "world/pine"
        t["components"] = [box_collider([0.6, 4, 0.6], [0, 2, 0])]
    return t


def bush(n, x, z):
    s = rng.uniform(1.2, 2.2)
    return obj("Bush%d" % n, [x, 0, z], None, [
        {"type": "SphereCollider", "radius": r2(s * 0.45), "center": r2([0, s * 0.35, 0])},
        mesh("Sphere", [s, s * 0.8, s * 0.9], "ParkBush", [0, s * 0.35, 0])])


trees = scatter(44, 3.5, 3.0, tree)
bushes = scatter(26, 1.5, 1.5, bush)
objects.append(obj("Trees", children=trees))
objects.append(obj("Bushes", children=bushes))

# ------------------------------------------------------------------ writing

HEADER = """// The dog park: the park and village that every dog level adds on top of its
// own scene (by the name "DogPark"). GENERATED by content/tools/dogpark.py,
// which is the source: edit the script and run it again, not this file.
"""

print("wrote", write_file("scenes/dogpark.json", HEADER, {"objects": objects}, compact=True))
