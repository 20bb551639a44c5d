#pragma once
// The object tags of the machines' claws. A load's `tagOfClaw` must equal its
// machine's claw tag; the forklift and bulldozer loads untag the claw while
// they are carried, and each machine puts its tag back after the drop.
namespace at::claw {

inline constexpr const char* kCraneHook = "craneHook";          // both cranes' `hook`
inline constexpr const char* kForkliftForks = "forkLiftForks";  // ForkliftController `forks`
inline constexpr const char* kExcavatorBucket = "excavatorBucket";
inline constexpr const char* kBulldozerCup = "bullDozerCup";
// A claw carrying a one-load machine's load: no load reacts to it.
inline constexpr const char* kUntagged = "Untagged";
// How long after a drop the one-load machines and the mobile crane retag their claw.
inline constexpr double kRetagDelay = 1.0;

}  // namespace at::claw

// The tags of the forklift that works its arms by itself (ForkliftOperation).
namespace at::forklift {

// The pick-up collider of a load: touching it makes the arms rise.
inline constexpr const char* kForkliftable = "Forkliftable";
// The trigger volume of a drop zone: shows the fork panel and the lowering hint.
inline constexpr const char* kDropZone = "DropDown";
// A car that a drop-off spot snaps into place once the arms are down.
inline constexpr const char* kDemoCar = "DemoCar";
// How long a load set down keeps its pick-up collider untagged.
inline constexpr double kTagBackDelay = 3.0;

}  // namespace at::forklift
