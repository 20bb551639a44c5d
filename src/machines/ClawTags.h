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
