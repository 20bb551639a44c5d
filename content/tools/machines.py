#!/usr/bin/env python3
"""The source of the machine levels and of their two grounds.

Writes content/scenes/machine_yard.json (the environment scene
"MachineYard": the warehouse with its loading dock, the yard and the quay
with its flatbed truck and the car bays), content/scenes/building_site.json
("BuildingSite": the fenced construction site with its half-built block,
earth heap and site road) and content/scenes/machines/*.json (the level
scenes "Forklift1", "Forklift2", "Excavator1" and "Bulldozer1": the machine,
its loads, their drop places, the mission wiring and the level's settings on
the shared gameplay part). They are levels 11 to 14 of the second grid.

Edit this file, never the generated JSON, and run it from anywhere:
    python3 content/tools/machines.py
"""
import random

from scenegen import (GC, TREES_AND_LAMPS, box, ev, flat, ground, inst, instructions, level_cameras,
                      level_controller, level_scene, level_time, loading_messages, looks, r3, trees,
                      world_materials, write)

# ---- the yard's layout -----------------------------------------------------
DOCK = dict(x0=-14.0, x1=14.0, z0=29.0, z1=34.0, h=1.0)  # the loading dock before the warehouse
YARD = dict(x0=-40.0, x1=40.0, z0=-46.0, z1=34.0)        # concrete, to the quay edge
QUAY_EDGE = -46.0
FLATBED = (-8.0, -34.0)  # centre of the flatbed truck's bed (the truck faces +x)
CAR_BAY = (6.0, -34.0)   # the bay on the quay where the car is set down

# ---- the building site's layout -------------------------------------------
SITE = dict(x0=-40.0, x1=40.0, z0=-30.0, z1=40.0)


# The world templates' materials in both grounds.
SHARED_MATERIALS = world_materials("TownGrass", *TREES_AND_LAMPS, "FenceMesh", "RoofBlue", "Shutter", "WallSteel",
                                   "ContainerRed", "SeaWater", "BollardBlack", "BarrierStripes")


# ---- the warehouse and quay yard ---------------------------------------------
def yard_scene():
    rng = random.Random(22)
    objs = [looks(SHARED_MATERIALS + [
        {"name": "MachineYardConcrete", "shader": "Standard", "color": [0.7, 0.7, 0.67, 1], "texture": "concrete",
         "textureScale": [16, 16]},
        {"name": "DockConcrete", "shader": "Standard", "color": [0.62, 0.62, 0.6, 1], "texture": "concrete",
         "textureScale": [8, 1]},
        {"name": "DockEdge", "shader": "Standard", "color": [0.95, 0.8, 0.1, 1], "texture": "stripes",
         "textureScale": [14, 1]},
        {"name": "DockRubber", "shader": "Standard", "color": [0.1, 0.1, 0.1, 1]},
        {"name": "PaintYellow", "shader": "Unlit", "color": [0.95, 0.8, 0.15, 1]},
        {"name": "MachineQuayWall", "shader": "Standard", "color": [0.5, 0.5, 0.48, 1], "texture": "concrete",
         "textureScale": [40, 1]},
        {"name": "MachineContainerBlue", "shader": "Standard", "color": [0.16, 0.3, 0.55, 1], "texture": "metal",
         "textureScale": [1, 5]},
        {"name": "MachineContainerGreen", "shader": "Standard", "color": [0.25, 0.42, 0.22, 1], "texture": "metal",
         "textureScale": [1, 5]},
        {"name": "FlatbedOlive", "shader": "Paint", "color": [0.29, 0.36, 0.2, 1]},
        {"name": "FlatbedDeck", "shader": "Standard", "color": [0.45, 0.36, 0.24, 1], "texture": "wood",
         "textureScale": [2, 4]},
        {"name": "FlatbedTyre", "shader": "Standard", "color": [0.07, 0.07, 0.07, 1]},
        {"name": "FlatbedGlass", "shader": "Standard", "color": [0.45, 0.62, 0.78, 0.85]},
    ])]
    objs.append(ground("TownGrass"))
    floors = {"name": "Floors", "children": [flat("Yard", YARD["x0"], YARD["x1"], YARD["z0"], YARD["z1"],
                                                 "MachineYardConcrete")]}
    # Painted lanes: the forklift lane to the dock, the quay's edge line.
    for i, x in enumerate((-9.0, 9.0)):
        floors["children"].append(box("DockLane%d" % i, [x, 0.025, 16], [0.2, 0.01, 24], "PaintYellow",
                                      collider=False, shadows=False))
    floors["children"].append(box("QuayLine", [0, 0.025, QUAY_EDGE + 1.5], [80, 0.01, 0.25], "PaintYellow",
                                  collider=False, shadows=False))
    objs.append(floors)

    # The warehouse, its doors to the yard, and the loading dock before it.
    objs.append(inst("world/warehouse", "Warehouse", [0, 0, 44], 180))
    d = DOCK
    dock = {"name": "Dock", "children": [
        box("Platform", [0, d["h"] / 2, (d["z0"] + d["z1"]) / 2], [d["x1"] - d["x0"], d["h"], d["z1"] - d["z0"]],
            "DockConcrete", tag="Barrier"),
        box("Edge", [0, d["h"] - 0.06, d["z0"] - 0.01], [d["x1"] - d["x0"], 0.12, 0.04], "DockEdge",
            collider=False, shadows=False),
    ]}
    for i, x in enumerate(range(-12, 14, 4)):
        dock["children"].append(box("Buffer%d" % i, [x, 0.5, d["z0"] - 0.1], [0.5, 0.4, 0.2], "DockRubber",
                                    collider=False))
    objs.append(dock)

    # The quay: its wall down to the water, bollards, and the sea.
    quay = {"name": "Quay", "children": [
        box("Wall", [0, -1.5, QUAY_EDGE - 0.5], [120, 3, 1], "MachineQuayWall"),
        {"name": "Sea", "position": [0, -2, QUAY_EDGE - 300], "components": [
            {"type": "MeshRenderer", "shape": "Plane", "size": [1200, 1, 600], "materials": ["SeaWater"],
             "castShadows": False}]},
    ]}
    for i, x in enumerate(range(-36, 40, 12)):
        quay["children"].append(inst("world/bollard", "Bollard%d" % i, [x, 0, QUAY_EDGE + 0.6]))
    objs.append(quay)

    # The army flatbed on the quay, its bed where the crate goes (the truck
    # faces +x, so its bed's long side is towards the yard).
    fx, fz = FLATBED
    fb = {"name": "Flatbed", "position": [fx, 0, fz], "children": [
        box("Chassis", [0, 0.85, 0], [7.0, 0.5, 2.2], "FlatbedOlive"),
        box("Bed", [-0.9, 1.2, 0], [4.6, 0.2, 2.5], "FlatbedDeck"),
        box("Cab", [2.6, 1.9, 0], [1.8, 1.6, 2.4], "FlatbedOlive"),
        box("Windscreen", [3.51, 2.25, 0], [0.05, 0.7, 2.1], "FlatbedGlass", collider=False),
    ]}
    for i, (x, z) in enumerate(((2.5, -1.05), (2.5, 1.05), (-2.0, -1.05), (-2.0, 1.05))):
        fb["children"].append({"name": "Wheel%d" % i, "position": [x, 0.5, z], "components": [
            {"type": "MeshRenderer", "shape": "Cylinder", "size": [1.0, 0.4, 1.0], "rotation": [90, 0, 0],
             "materials": ["FlatbedTyre"]}]})
    objs.append(fb)

    # Containers stacked along the east side and on the quay.
    boxes = {"name": "Containers", "children": []}
    paints = ["ContainerRed", "MachineContainerBlue", "MachineContainerGreen"]
    for i, (x, z, yaw, tier) in enumerate([(33, 20, 90, 0), (33, 20, 90, 1), (33, 6, 90, 0), (33, -8, 90, 0),
                                           (33, -8, 90, 1), (33, -22, 90, 0), (26, -38, 0, 0), (26, -38, 0, 1),
                                           (-30, -38, 0, 0), (-30, 12, 90, 0), (-30, 26, 90, 0),
                                           (-30, 26, 90, 1)]):
        boxes["children"].append(inst("world/container", "Container%02d" % i, [x, 2.6 * tier, z], yaw,
                                      {":MeshRenderer.materials": [paints[(i + tier) % 3]]}))
    objs.append(boxes)

    # The fence round the landward sides, lamps and trees.
    deco = {"name": "Decor", "children": []}
    for i, x in enumerate(range(-35, 40, 10)):
        deco["children"].append(inst("world/fence", "FenceN%d" % i, [x, 0, 58]))
    for i, z in enumerate(range(-41, 58, 10)):
        deco["children"].append(inst("world/fence", "FenceW%d" % i, [-42, 0, z], 90))
        deco["children"].append(inst("world/fence", "FenceE%d" % i, [42, 0, z], 90))
    for i, (x, z, yaw) in enumerate([(-20, 24, 0), (20, 24, 180), (-20, -4, 0), (20, -4, 180), (-20, -30, 0),
                                     (20, -30, 180)]):
        deco["children"].append(inst("world/lamp_post", "Lamp%d" % i, [x, 0, z], yaw))
    spots = [(-52, z) for z in range(-40, 70, 14)] + [(52, z) for z in range(-40, 70, 14)] + \
            [(x, 68) for x in range(-40, 50, 14)]
    deco["children"] += trees(rng, spots)
    objs.append(deco)
    return {"objects": objs}


# ---- the construction site ---------------------------------------------------
def site_scene():
    rng = random.Random(23)
    objs = [looks(SHARED_MATERIALS + [
        {"name": "SiteDirt", "shader": "Standard", "color": [0.62, 0.5, 0.36, 1], "texture": "sand",
         "textureScale": [30, 30]},
        {"name": "SiteRoad", "shader": "Standard", "color": [0.5, 0.48, 0.45, 1], "texture": "asphalt",
         "textureScale": [10, 2]},
        {"name": "SiteEarth", "shader": "Standard", "color": [0.48, 0.34, 0.2, 1], "texture": "mud",
         "textureScale": [3, 3]},
        {"name": "SiteConcrete", "shader": "Standard", "color": [0.72, 0.72, 0.7, 1], "texture": "concrete",
         "textureScale": [2, 2]},
        {"name": "SiteHoarding", "shader": "Standard", "color": [0.9, 0.55, 0.12, 1], "texture": "metal",
         "textureScale": [10, 1]},
        {"name": "SiteCabin", "shader": "Standard", "color": [0.85, 0.85, 0.8, 1], "texture": "metal",
         "textureScale": [3, 1]},
        {"name": "SiteRebar", "shader": "Standard", "color": [0.45, 0.28, 0.18, 1]},
    ] + world_materials("PaintWhite"))]
    objs.append(ground("TownGrass"))
    s = SITE
    floors = {"name": "Floors", "children": [
        flat("Dirt", s["x0"], s["x1"], s["z0"], s["z1"], "SiteDirt"),
        flat("Road", -40, 40, 16, 24, "SiteRoad", y=0.02),
    ]}
    objs.append(floors)

    # The hoarding round the site, open to the road at the west.
    fence = {"name": "Hoarding", "children": [
        box("North", [0, 1.2, s["z1"]], [s["x1"] - s["x0"], 2.4, 0.2], "SiteHoarding", tag="Barrier"),
        box("South", [0, 1.2, s["z0"]], [s["x1"] - s["x0"], 2.4, 0.2], "SiteHoarding", tag="Barrier"),
        box("East", [s["x1"], 1.2, (s["z0"] + s["z1"]) / 2], [0.2, 2.4, s["z1"] - s["z0"]], "SiteHoarding",
            tag="Barrier"),
        box("WestSouth", [s["x0"], 1.2, (s["z0"] + 14) / 2], [0.2, 2.4, 14 - s["z0"]], "SiteHoarding", tag="Barrier"),
        box("WestNorth", [s["x0"], 1.2, (26 + s["z1"]) / 2], [0.2, 2.4, s["z1"] - 26], "SiteHoarding", tag="Barrier"),
    ]}
    objs.append(fence)

    # The half-built block in the north-east: a slab, columns and a first floor.
    block = {"name": "Block", "children": [box("Slab", [22, 0.15, 32], [22, 0.3, 10], "SiteConcrete")]}
    for i, x in enumerate(range(12, 34, 5)):
        for j, z in enumerate((28, 36)):
            block["children"].append(box("Column%d%d" % (i, j), [x, 2.0, z], [0.5, 3.7, 0.5], "SiteConcrete"))
            block["children"].append(box("Rebar%d%d" % (i, j), [x, 4.4, z], [0.12, 1.2, 0.12], "SiteRebar",
                                         collider=False))
    block["children"].append(box("FirstFloor", [22, 4.0, 32], [22, 0.3, 10], "SiteConcrete"))
    objs.append(block)

    # The earth heap the excavator digs from, and spoil heaps about the site.
    heaps = {"name": "Heaps", "children": [
        {"name": "DigHeap", "position": [0.45, 0, 7.4], "components": [
            {"type": "MeshRenderer", "shape": "Sphere", "size": [6, 1.3, 4.5], "materials": ["SiteEarth"]}]},
    ]}
    for i, (x, z, w) in enumerate([(-25, -18, 7), (-12, -22, 5), (28, -15, 8), (30, 6, 6)]):
        heaps["children"].append({"name": "Spoil%d" % i, "position": [x, 0, z], "components": [
            {"type": "MeshRenderer", "shape": "Sphere", "size": [w, w * 0.35, w * 0.8], "materials": ["SiteEarth"]}]})
    objs.append(heaps)

    # Site cabins, barriers and cones along the road.
    deco = {"name": "Decor", "children": []}
    for i, x in enumerate((-34, -28)):
        deco["children"].append(box("Cabin%d" % i, [x, 1.3, 33], [5, 2.6, 2.5], "SiteCabin"))
    for i, x in enumerate(range(-30, 34, 8)):
        deco["children"].append(inst("world/cone", "Cone%d" % i, [x, 0, 15.5]))
    for i, x in enumerate((-36, 36)):
        deco["children"].append(inst("world/lamp_post", "Lamp%d" % i, [x, 0, 25.5], 0))
    spots = [(-52, z) for z in range(-30, 50, 14)] + [(52, z) for z in range(-30, 50, 14)] + \
            [(x, 52) for x in range(-40, 50, 14)] + [(x, -42) for x in range(-40, 50, 14)]
    deco["children"] += trees(rng, spots)
    objs.append(deco)
    return {"objects": objs}


# ---- the levels -----------------------------------------------------------------
def say(text):
    return ev("/Messages", "PassengerMsgsController", "showDriverMsg", text)


def show(path, on=True):
    return ev(path, "GameObject", "SetActive", on)


CLEAR = ev("/GameController", "GameControllerNEW", "LevelClear")


def drop_spot(name, pos, center, size, on_dropped, marker_scale=None):
    """A drop-off spot of the forklift whose arms work by themselves: it faces
    the forklift coming from +z (the load's frame ends up at the spot, the load
    reaching away from the forklift), with its trigger and its green frame.
    Its event switches the spot off first, so that it fires once."""
    marker = inst("world/drop_marker", "Marker", [0, 0, -0.8], 0, {"Volume:GameObject.active": False})
    if marker_scale:
        marker["scale"] = marker_scale
    return {"name": name, "position": r3(pos), "rotation": [0, 180, 0],
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": center, "size": size},
                           {"type": "DropdownPosition", "onDroppedHere": on_dropped}],
            "children": [marker]}


def level_sets(n, lv):
    sets = level_controller(lv["ground"], "levelsClearedParking", n, lv["next"], 8, 100 + n)
    sets.update(loading_messages(lv["loading"], ["Refuelling the machine...", "Clearing the site..."]))
    sets.update(level_time(lv["time"]))
    sets.update(instructions("LEVEL %d: %s" % (n, lv["title"]), lv["text"]))
    sets.update({
        "/HUD/GamePlay/VehicleButtons/WipersOn:GameObject.active": False,
        GC + "onOpeningEnd": lv["onPlay"],
    })
    intro_eye, intro_at = lv["intro"]
    final_eye, final_at = lv["final"]
    sets.update(level_cameras(intro_eye, intro_at, final_eye, final_at, final_at))
    sets.update(lv.get("hud", {}))
    return sets


def forklift_dock():
    """Level 11: the forklift with fork buttons carries two pallets onto the loading dock."""
    lane = [-3.0, 3.0]
    # The drop places just over the dock's edge. Their volumes lie at the far
    # end of the place, so that a pallet is set down only once it is over
    # the dock, with the forklift's mast at the edge.
    dock_z = DOCK["z0"] + 0.6
    objs = [inst("machines/forklift", "Machine", [lane[0], 0.05, 8])]
    for i, x in enumerate(lane, start=1):
        last = i == len(lane)
        on_pick = [ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/DockSpot%d" % i),
                   show("/DockSpot%d" % i),
                   say("Raise the forks above the dock's edge and set the pallet on the green place.")]
        if last:
            on_drop = [ev("/Machine/GuideLine", "LineRendererArrow", "stopDrawing"),
                       show("/DockSpot%d/Arrow" % i, False),
                       say("Both pallets are on the dock. Well done!"), CLEAR]
        else:
            on_drop = [show("/DockSpot%d/Arrow" % i, False),
                       show("/Pallet%d/Zone" % (i + 1)),
                       ev("/Machine", "ForkliftController", "Inititate", "/Pallet%d" % (i + 1)),
                       ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/Pallet%d" % (i + 1)),
                       say("One pallet is on the dock. Lower the forks and fetch the second one.")]
        pset = {":ForkliftPickup.tagOfDestination": "DockSpot%d" % i,
                ":ForkliftPickup.onPickup": on_pick, ":ForkliftPickup.onDrop": on_drop}
        if i > 1:
            pset["Zone:GameObject.active"] = False
        objs.append(inst("world/pallet", "Pallet%d" % i, [x, 0, 16], 0, pset))
        objs.append(inst("world/drop_marker", "DockSpot%d" % i, [x, DOCK["h"], dock_z], 0, {
            ":GameObject.active": False, "Volume:GameObject.tag": "DockSpot%d" % i,
            "Volume:GameObject.position": [0, 0.225, 0.65], "Volume:BoxCollider.size": [1.6, 0.45, 0.7]}))
    return dict(
        title="THE LOADING DOCK", ground="MachineYard", time=180,
        loading=["Stacking the pallets...", "Opening the warehouse...", "Charging the forklift..."],
        text="Drive the forks under the first pallet, hold FORKS UP until they are above the dock's edge, "
             "and drive to the green place on the dock. Then the second pallet.",
        onPlay=[ev("/Machine", "ForkliftController", "Inititate", "/Pallet1"),
                ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/Pallet1")],
        intro=([-16, 9, 2], [0, 0.5, 20]), final=([-10, 6, 20], [0, 1, 29]),
        objects=objs)


def forklift_quay():
    """Level 12: the forklift whose arms work by themselves loads a crate onto
    the flatbed and sets a car down in its bay on the quay."""
    fx, fz = FLATBED
    cx, cz = CAR_BAY
    objs = [inst("machines/forklift_auto", "Machine", [fx, 0.05, -6], 180)]
    objs.append(inst("world/forklift_crate", "Crate", [fx, 0, -12], 180, {
        "Pocket:PickupPosition.onPickup": [
            show("/FlatbedZone"),
            say("The forks lifted the crate. Drive it to the flatbed and into the green place on its bed.")]}))
    # The car waits behind the yard's lamp until the crate is on board.
    objs.append(inst("world/forklift_car", "Car", [cx, 0, -12], 180, {
        ":GameObject.active": False,
        "Pocket:PickupPosition.onPickup": [
            show("/CarBay"),
            say("Drive the car to the green bay on the quay and hold FORKS DOWN to set it down.")]}))
    # Drop zones: the panel and the lowering hint come up inside them.
    objs.append({"name": "FlatbedZone", "tag": "DropDown", "active": False, "position": r3([fx, 1.5, fz + 5]),
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6]}]})
    objs.append(drop_spot("FlatbedSpot", [fx, 1.3, fz + 0.6], center=[0, 0.9, -0.2], size=[2.2, 2.4, 1.4],
                          on_dropped=[show("/FlatbedSpot", False), show("/Machine/ForkControls/LowerHint", False),
                                      show("/Car"),
                                      say("The crate is on the flatbed. Lower the forks and fetch the car.")]))
    objs.append({"name": "CarBay", "active": False, "position": r3([cx, 0, cz]), "children": [
        {"name": "Zone", "tag": "DropDown", "position": [0, 1.5, 2.0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [7, 3, 7]}]},
        drop_spot("Spot", [0, 0, 0], center=[0, 0.4, 0.9], size=[4.6, 0.8, 2.0],
                  on_dropped=[show("/CarBay/Spot", False), show("/Machine/ForkControls/LowerHint", False),
                              say("The car is in its bay, ready for the ship."), CLEAR],
                  marker_scale=[2.8, 1, 1.25]),
    ]})
    return dict(
        title="THE QUAY", ground="MachineYard", time=180,
        loading=["Unloading the ship...", "Parking the flatbed...", "Charging the forklift..."],
        text="This forklift lifts by itself: drive its forks under the crate. Take it to the flatbed on the "
             "quay, then set the army car down in its bay.",
        onPlay=[], hud={},
        intro=([fx - 12, 9, -2], [fx, 0.5, fz + 8]), final=([cx - 8, 6, cz + 8], [cx, 0.5, cz]),
        objects=objs)


def truck_loads(name, template, controller, places, yaw, on_pick_text, on_next_text, on_last_text):
    """The loads a machine puts into the dump truck one after the other
    (name1, name2...): picking one up shows the truck's marker and the way to
    its bed; dropping one there brings out the next load and points the
    machine and its guide line at it, the last one clears the level. Only the
    first load is out at the start."""
    out = []
    for i, place in enumerate(places, start=1):
        following = "/%s%d" % (name, i + 1)
        on_pick = [show("/Truck/Marker"), ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/Truck/Bed"),
                   say(on_pick_text)]
        if i == len(places):
            on_drop = [show("/Truck/Marker", False), ev("/Machine/GuideLine", "LineRendererArrow", "stopDrawing"),
                       say(on_last_text), CLEAR]
        else:
            on_drop = [show("/Truck/Marker", False), show(following),
                       ev("/Machine", controller, "Inititate", following),
                       ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", following),
                       say(on_next_text)]
        load_set = {":BulldozerPickable.tagOfDestination": "TruckBed",
                    ":BulldozerPickable.onPickup": on_pick, ":BulldozerPickable.onDrop": on_drop}
        if i > 1:
            load_set[":GameObject.active"] = False
        out.append(inst(template, "%s%d" % (name, i), place, yaw, load_set))
    return out


def excavator_site():
    """Level 13: the excavator digs two buckets of earth into the dump truck."""
    loads = 2
    objs = [inst("machines/excavator", "Machine", [0, 0.1, -6], 0, {
        "Upper/Boom:GameObject.rotation": [-27, 0, 0]})]
    # The dig place marked on the ground; the truck to the excavator's right.
    objs.append(inst("world/drop_marker", "DigSpot", [0, 0, 0], 0, {
        "EdgeN:GameObject.scale": [2.2, 1, 1], "EdgeS:GameObject.scale": [2.2, 1, 1],
        "EdgeE:GameObject.scale": [1, 1, 2.4], "EdgeW:GameObject.scale": [1, 1, 2.4],
        "EdgeE:GameObject.position": [1.8, 0, 0], "EdgeW:GameObject.position": [-1.8, 0, 0],
        "EdgeN:GameObject.position": [0, 0, 2.0], "EdgeS:GameObject.position": [0, 0, -2.0],
        "Volume:GameObject.active": False}))
    objs.append(inst("world/dump_truck", "Truck", [6.5, 0, 0.4], 0))
    objs += truck_loads("Earth", "world/earth_load", "ExcavatorController", [[0.45, 1.15, 6.0]] * loads, 0,
                        "Raise the boom, swing right over the truck and let the earth into its bed.",
                        "One bucketful in. Swing back and dig the next one.", "The truck is loaded.")
    return dict(
        title="DIG AND LOAD", ground="BuildingSite", time=150,
        loading=["Marking out the trench...", "Parking the dump truck...", "Warming up the excavator..."],
        text="Drive the excavator onto the green frame. Lower the boom into the heap until the bucket fills, "
             "raise it, swing right over the dump truck: two bucketfuls.",
        onPlay=[ev("/Machine", "ExcavatorController", "Inititate", "/Earth1"),
                ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/Earth1")],
        # The stick and bucket buttons take the pad's shoulders and stick clicks.
        hud={"/HUD/GamePlay/VehicleButtons/Lights:GameObject.active": False},
        intro=([-12, 10, -14], [2, 0.5, 4]), final=([-6, 8, -8], [6.5, 1.5, 0]),
        objects=objs)


def bulldozer_site():
    """Level 14: the bulldozer scoops two heaps of rubble off the road into the dump truck."""
    objs = [inst("machines/bulldozer", "Machine", [-24, 0.1, 20], 90)]
    # The bed takes a load only low in its far half: the cup is raised over
    # the side, then lowered into the bed, where the rubble lies on its floor.
    objs.append(inst("world/dump_truck", "Truck", [2.5, 0, 20.4], 0, {
        "Bed:GameObject.position": [0.4, 1.6, -1.2], "Bed:BoxCollider.size": [1.2, 0.4, 2.4]}))
    objs += truck_loads("Rubble", "world/rubble_load", "BullDozerController", [[-14, 0.3, 20], [-8, 0.3, 20]], 90,
                        "Raise the arm above the truck's side, drive up to it and lower the cup into the bed.",
                        "One load gone. Back up, lower the arm and fetch the next heap.", "The road is clear.")
    return dict(
        title="CLEAR THE ROAD", ground="BuildingSite", time=150,
        loading=["Knocking down the old wall...", "Parking the dump truck...", "Warming up the bulldozer..."],
        text="Drive into the rubble with the arm down to fill the cup, raise the arm over the dump truck's "
             "side and lower the cup into its bed. Two loads clear the road.",
        onPlay=[ev("/Machine", "BullDozerController", "Inititate", "/Rubble1"),
                ev("/Machine/GuideLine", "LineRendererArrow", "startDrawing", "/Rubble1")],
        hud={},
        intro=([-30, 9, 8], [-8, 0.5, 20]), final=([-6, 7, 10], [2.5, 1.5, 20]),
        objects=objs)


LEVELS = [  # (scene name, file, builder), in grid order from level 11
    ("Forklift1", "forklift1", forklift_dock),
    ("Forklift2", "forklift2", forklift_quay),
    ("Excavator1", "excavator1", excavator_site),
    ("Bulldozer1", "bulldozer1", bulldozer_site),
]
FIRST_LEVEL = 11  # after the ten parking levels
AFTER_LAST = "CarWash1"  # the grid goes on with the car wash (level 15)


def main():
    write("scenes/machine_yard.json", yard_scene(),
          ["The warehouse and quay yard, added on top of the forklift levels: the warehouse with its",
           "loading dock (north), the concrete yard, the quay with its flatbed and the sea (south)."], "machines.py")
    write("scenes/building_site.json", site_scene(),
          ["The construction site, added on top of the excavator and bulldozer levels: the fenced",
           "site with its half-built block, the earth heap and the road across it."], "machines.py")
    for i, (name, file, build) in enumerate(LEVELS):
        n = FIRST_LEVEL + i
        lv = build()
        lv["next"] = LEVELS[i + 1][0] if i + 1 < len(LEVELS) else AFTER_LAST
        write("scenes/machines/%s.json" % file, level_scene(level_sets(n, lv), "machines", lv["objects"]),
              ["Level %d of the second grid (%s), %s: %s" % (n, name, lv["title"].lower(), lv["text"])],
              "machines.py")


if __name__ == "__main__":
    main()
