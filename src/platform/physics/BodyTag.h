#pragma once
// Tags a body and the parts of it that triggers meet. A trigger reads the tag
// of the collider that entered it, so a vehicle whose solid colliders sit on
// child objects carries its tag on each of them: retagging the vehicle (the
// player's "Player", a parked "Untagged") retags them with it.
#include <string>

namespace at {

class GameObject;

// Sets `tag` on `bodyObject` and on every object below it that carries a
// solid collider of the same body and had the body's old tag. Trigger
// volumes (sensors, not the vehicle), colliders of other bodies (a trailer,
// a car on a deck) and parts tagged on purpose (a "Truck" rail) keep theirs.
void tagWithColliders(GameObject& bodyObject, const std::string& tag);

}  // namespace at
