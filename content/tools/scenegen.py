"""Building blocks shared by the scene generators in this folder.

parking.py, machines.py, stunts.py and dogpark.py write their scenes from
these: the scene objects every generated scene is made of (boxes, floors,
ramps, template instances, the ground, scattered trees), the settings every
level scene gives the shared gameplay part, the materials the world templates
paint with, and the writing of the generated files. Each generator keeps its
own layout and levels; what is here is what they would otherwise each repeat.

Not a generator itself: run the generators, never this file.
"""
import copy
import json
import math
import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# ---- materials ---------------------------------------------------------------
# The materials the world templates (trees, lamps, houses, fences, containers...)
# paint with. A material is defined once per run, by whichever scene names it
# first, so every scene carries the port town's values for these.
_WORLD_MATERIALS = [
    {"name": "TownGrass", "shader": "Standard", "color": [0.45, 0.58, 0.32, 1], "texture": "grass",
     "textureScale": [140, 100]},
    {"name": "Asphalt", "shader": "Standard", "color": [0.85, 0.85, 0.85, 1], "texture": "asphalt",
     "textureScale": [2, 2]},
    {"name": "PaintWhite", "shader": "Unlit", "color": [0.95, 0.95, 0.92, 1]},
    {"name": "Steel", "shader": "Standard", "color": [0.42, 0.43, 0.46, 1]},
    {"name": "LampGlow", "shader": "Unlit", "color": [1, 0.92, 0.62, 1]},
    {"name": "Bark", "shader": "Standard", "color": [0.36, 0.25, 0.16, 1]},
    {"name": "Leaves", "shader": "Standard", "color": [0.24, 0.45, 0.2, 1]},
    {"name": "LeavesLight", "shader": "Standard", "color": [0.34, 0.55, 0.24, 1]},
    {"name": "PineGreen", "shader": "Standard", "color": [0.16, 0.34, 0.18, 1]},
    {"name": "FenceMesh", "shader": "Standard", "color": [0.6, 0.62, 0.64, 0.35]},
    {"name": "RoofBlue", "shader": "Standard", "color": [0.22, 0.34, 0.5, 1]},
    {"name": "Shutter", "shader": "Standard", "color": [0.5, 0.52, 0.54, 1], "texture": "metal",
     "textureScale": [1, 4]},
    {"name": "WallSteel", "shader": "Standard", "color": [0.62, 0.66, 0.68, 1], "texture": "metal",
     "textureScale": [10, 3]},
    {"name": "ContainerRed", "shader": "Standard", "color": [0.65, 0.18, 0.14, 1], "texture": "metal",
     "textureScale": [1, 5]},
    {"name": "SeaWater", "shader": "Water", "color": [0.45, 0.7, 0.85, 0.92], "texture": "water",
     "textureScale": [60, 60]},
    {"name": "BollardBlack", "shader": "Standard", "color": [0.12, 0.12, 0.12, 1]},
    {"name": "BarrierStripes", "shader": "Standard", "color": [0.9, 0.9, 0.9, 1], "texture": "stripes",
     "textureScale": [4, 1]},
    {"name": "FlagGreen", "shader": "Standard", "color": [0.2, 0.42, 0.18, 1]},
    {"name": "RouteGold", "shader": "Unlit", "color": [0.96, 0.76, 0.16, 1]},
    {"name": "WallCream", "shader": "Standard", "color": [0.86, 0.8, 0.66, 1]},
    {"name": "WallBlue", "shader": "Standard", "color": [0.55, 0.66, 0.78, 1]},
    {"name": "WallPink", "shader": "Standard", "color": [0.85, 0.64, 0.6, 1]},
    {"name": "WallSand", "shader": "Standard", "color": [0.8, 0.7, 0.5, 1]},
    {"name": "RoofRed", "shader": "Standard", "color": [0.62, 0.22, 0.16, 1]},
    {"name": "RoofGrey", "shader": "Standard", "color": [0.35, 0.36, 0.38, 1]},
    {"name": "Wood", "shader": "Standard", "color": [0.5, 0.35, 0.2, 1]},
    {"name": "WindowLit", "shader": "Unlit", "color": [0.98, 0.86, 0.52, 1]},
    {"name": "WindowDark", "shader": "Standard", "color": [0.2, 0.28, 0.36, 1]},
    {"name": "Brick", "shader": "Standard", "color": [0.6, 0.3, 0.22, 1]},
    {"name": "ArmyWall", "shader": "Standard", "color": [0.4, 0.45, 0.3, 1]},
    {"name": "ArmyRoof", "shader": "Standard", "color": [0.26, 0.3, 0.2, 1]},
]
WORLD_MATERIALS = {m["name"]: m for m in _WORLD_MATERIALS}

# What the tree and lamp templates paint with, in the order the scenes list them.
TREES_AND_LAMPS = ("Steel", "LampGlow", "Bark", "Leaves", "LeavesLight", "PineGreen")


def world_materials(*names):
    """The world templates' materials of those names, in that order."""
    return [copy.deepcopy(WORLD_MATERIALS[n]) for n in names]


def looks(materials, *more_components):
    """The scene's "Looks" object: its material set (and any other scene-wide
    component, e.g. the lighting)."""
    return {"name": "Looks", "components": [{"type": "MaterialSet", "materials": materials}] + list(more_components)}


# ---- scene objects -------------------------------------------------------------
def r3(v):
    """Rounds for the file: millimetres are plenty."""
    return [round(c, 3) for c in v]


def box(name, center, size, material, collider=True, tag=None, layer=None, shadows=True, rotation=None):
    """A box drawn in one material, solid unless collider=False."""
    o = {"name": name, "position": r3(center), "components": []}
    if rotation:
        o["rotation"] = r3(rotation)
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if collider:
        o["components"].append({"type": "BoxCollider", "size": r3(size)})
    mr = {"type": "MeshRenderer", "shape": "Box", "size": r3(size), "materials": [material]}
    if not shadows:
        mr["castShadows"] = False
    o["components"].append(mr)
    return o


def flat(name, x0, x1, z0, z1, material, y=0.01):
    """A floor laid on the ground from (x0, z0) to (x1, z1): drawn only, the
    ground under it is what the wheels touch."""
    return box(name, [(x0 + x1) / 2, y, (z0 + z1) / 2], [x1 - x0, 0.02, z1 - z0], material, collider=False,
               shadows=False)


def wedge(name, center, size, material, yaw=0.0):
    """A ramp rising from its -z edge to `size[1]` at its +z edge (turned by yaw)."""
    o = {"name": name, "position": r3(center), "components": [
        {"type": "MeshCollider", "shape": "Wedge", "size": r3(size)},
        {"type": "MeshRenderer", "shape": "Wedge", "size": r3(size), "materials": [material]}]}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


def inst(template, name, pos, yaw=0.0, set_=None):
    """An instance of a template, turned by yaw, with its fields set."""
    o = {"template": template, "name": name, "position": r3(pos)}
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    if set_:
        o["set"] = set_
    return o


def ground(material, name="Ground", position=(0, -0.5, 0), size=(600, 1, 600)):
    """The one solid ground of a scene (layer "Ground"), its top at y = 0."""
    return {"name": name, "layer": "Ground", "position": list(position), "components": [
        {"type": "BoxCollider", "size": list(size)},
        {"type": "MeshRenderer", "shape": "Box", "size": list(size), "materials": [material],
         "castShadows": False}]}


def trees(rng, spots, jitter=2.0):
    """Trees on the spots, every third a pine, each moved a little and turned
    at random so that a row does not look planted."""
    out = []
    for i, (x, z) in enumerate(spots):
        t = "world/pine" if i % 3 == 0 else "world/tree"
        out.append(inst(t, "Tree%02d" % i, [x + rng.uniform(-jitter, jitter), 0, z + rng.uniform(-jitter, jitter)],
                        rng.uniform(0, 360)))
    return out


def look_at(eye, target):
    """Euler angles (pitch down, yaw) of a camera at eye looking at target."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def ev(target, component, op, arg=None):
    """One call of a scene event: op of the component on the object at target."""
    e = {"target": target, "component": component, "op": op}
    if arg is not None:
        e["arg"] = arg
    return e


# ---- level scenes ----------------------------------------------------------------
# A level scene is the shared gameplay part (the level controller, the HUD,
# the cameras) with the level's settings, the mode's own part, and the
# level's objects. The settings come in the order the files list them, so the
# pieces below are put together by each generator around its own settings.
GC = "/GameController:GameControllerNEW."


def level_controller(environment, progress_key, number, next_scene, skip_timer, analytics_number,
                     counts_clears=False):
    """The level controller's settings: the environment scene it loads, where
    the progress is kept, the level's number, what NEXT loads."""
    sets = {GC + "EnvironmentToLoad": environment, GC + "progressKey": progress_key}
    if counts_clears:
        sets[GC + "progressCountsClears"] = True
    sets.update({
        GC + "levelNumber": number,
        GC + "nextLevelScene": next_scene,
        GC + "_skipTimer": skip_timer,
        GC + "AnalyticsLevelNo": analytics_number,
    })
    return sets


def loading_messages(start, next_):
    """The lines the loading screen shows before the level and before the next one."""
    return {GC + "startLevelMessage": start, GC + "nextLevelMessage": next_}


def level_time(seconds):
    """The time the player has for the level."""
    return {"/LevelTime:TimeForThisLevel.timeOfLevel": seconds}


def instructions(title, text):
    """The title and text of the instructions panel that opens the level."""
    return {"/HUD/Instructions/Box/Title:Text.text": title, "/HUD/Instructions/Box/Text:Text.text": text}


def level_cameras(intro_eye, intro_at, final_eye, final_at, final_scene_at):
    """The opening camera, the camera of the level's end and where the end's
    cut scene (its fireworks) plays."""
    return {
        "/IntroCamera:GameObject.position": r3(intro_eye),
        "/IntroCamera:GameObject.rotation": look_at(intro_eye, intro_at),
        "/FinalCamera:GameObject.position": r3(final_eye),
        "/FinalCamera:GameObject.rotation": look_at(final_eye, final_at),
        "/FinalCutScene:GameObject.position": r3(final_scene_at),
    }


def level_scene(sets, part, objects, part_set=None):
    """A level scene: the gameplay part with the level's settings, the mode's
    part (with its own settings, if any), then the level's objects."""
    mode = {"include": part, "set": part_set} if part_set else {"include": part}
    return {"objects": [{"include": "gameplay", "set": sets}, mode] + list(objects)}


# ---- writing ---------------------------------------------------------------------
def compact_json(value, indent=0, width=116):
    """JSON with small objects and lists kept on one line."""
    flat_text = json.dumps(value, ensure_ascii=False)
    if len(flat_text) + indent <= width or not isinstance(value, (dict, list)):
        return flat_text
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + compact_json(v, indent + 2, width) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + compact_json(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_file(path, header, data, compact=False):
    """Writes content/<path>: the header's comment lines, then the scene."""
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(header)
        if compact:
            f.write(compact_json(data))
        else:
            json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    return full


def write(path, data, comment, generator):
    """Writes a generated scene, content/<path>, marked as made by `generator`
    (e.g. "parking.py") so that nobody edits it by hand; `comment` is a list
    of lines saying what the scene holds."""
    header = "// Generated by content/tools/%s; edit that script, not this file.\n" % generator
    return write_file(path, header + "".join("// " + line + "\n" for line in comment), data)
