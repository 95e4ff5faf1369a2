#pragma once

#include <vector>

#include "world/object_id.h"

class Room;
class World;
class WorldObject;

// What the road vehicles and the supply truck share when they stand beside
// a Deliveries room: which of their load still waits to be sent in, where it
// may go, and the sending.
namespace DeliveriesUnloading
{
// Not yet on its way: a person neither walking to a cell he was handed nor
// following a route, or a thing no job has taken on.
bool IsIdleLoad(World& world, WorldObject& object);

// The room's cells, in its order, that a load may be sent to: ground that
// does not block, nothing listed there, no job on it, and nobody already
// walking there.
std::vector<WorldPosition> FreeCells(World& world, const Room& room);

// Sends the load to a free cell drawn at random among those it can reach
// from where it stands, which then leaves the list: a person walks there, a
// thing gets a job to carry it. With none in reach it stays where it is.
void SendToFreeCell(World& world, WorldObject& object, std::vector<WorldPosition>& freeCells);
}  // namespace DeliveriesUnloading
