-- Two grants: G with two parts, one of which pays on its own, and H alone.
-- The parts look for a named object anywhere on a 20 x 16 map.
function CreateGrants()
    Objective.CreateGrant("G", 100, 400)
    Objective.CreateGrant("GLamp", 0, 50)
    Objective.SetParent("G")
    Objective.TargetZone(0, 0, 19, 15)
    Objective.RequireNamedObject("Lamp")
    Objective.CreateGrant("GDesk", 0, 0)
    Objective.SetParent("G")
    Objective.TargetZone(0, 0, 19, 15)
    Objective.RequireNamedObject("Desk")
    Objective.CreateGrant("H", 200, 300)
    Objective.TargetZone(0, 0, 19, 15)
    Objective.RequireNamedObject("Hall")
end
