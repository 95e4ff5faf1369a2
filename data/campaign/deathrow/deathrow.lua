-- Death Row, the first chapter. The warden calls the player in to build a
-- place for the execution of Orvel, a man condemned for murder.

-- The gate in the east wall, where the supply trucks come in.
local GateX1, GateY1, GateX2, GateY2 = 48, 0, 64, 10
-- The empty ground the warden gives the player to build on.
local PlotX1, PlotY1, PlotX2, PlotY2 = 41, 20, 52, 31
-- Where the execution building goes, inside the plot.
local BuildX1, BuildY1, BuildX2, BuildY2 = 43, 22, 48, 27
-- The room objective names the chair it finds after itself.
local Chair = "ExecutionRoom_ElectricChair"
-- How close the camera follows Orvel: world units per pixel.
local FollowZoom = 0.03
-- The land beyond the walls stays black: the story is inside.
local BeyondX1, BeyondY1, BeyondX2, BeyondY2 = 60, 0, 69, 49
-- The photograph of Orvel's crime, pinned beside his cell.
local CrimePhoto = "campaign/deathrow/aftermath.png"
local CrimePhotoX, CrimePhotoY = 14, 8

function BeginChapter()
    Game.FadeToBlack(0, false)
    Game.Pause(4)
    Game.SetMap("deathrow")
    Game.HideArea("Beyond", BeyondX1, BeyondY1, BeyondX2, BeyondY2)
    Game.CamMove(GateX1, GateY1, GateX2, GateY2, 0, false)
    Game.FadeUp(3, true)
    Game.CamMoveToObject("Orvel", 5, 0.5, true)
    Game.AdviserSay("Warden", "deathrow_warden_1")
    Game.Polaroid("Crime", CrimePhoto, CrimePhotoX, CrimePhotoY, 4, 2)
    Game.AdviserSay("Warden", "deathrow_warden_2")
    Game.HidePolaroid("Crime")
    Game.CamMoveAndZoom(PlotX1, PlotY1, PlotX2, PlotY2, 1.5, 4, true)
    Game.AdviserSay("Warden", "deathrow_warden_3")
    Game.Unlock("Room", "Execution")
    Game.Unlock("Object", "ElectricChair")
    SetExecutionRoomObjectives()
end

-- A building on the marked ground and an Execution room with its chair in
-- it; the parent pays once both stand.
function SetExecutionRoomObjectives()
    Objective.Create("BuildExecutionRoom")
    Objective.SetPayment(2000)

    Objective.Create("ExecutionBuilding")
    Objective.SetParent("BuildExecutionRoom")
    Objective.TargetZone(BuildX1, BuildY1, BuildX2, BuildY2)
    Objective.RequireBuilding(true)

    Objective.Create("ExecutionRoom")
    Objective.SetParent("BuildExecutionRoom")
    Objective.TargetZone(BuildX1, BuildY1, BuildX2, BuildY2)
    Objective.RequireRoom("Execution", true)
    -- The building's frame already marks the ground.
    Objective.SetFlags(true, false)

    Trigger.Create("ExecutionRoomBuilt")
    Trigger.RequireObjective("BuildExecutionRoom")
    Trigger.RequireObjective("ExecutionBuilding")
    Trigger.RequireObjective("ExecutionRoom")
end

function RunObjective_ExecutionBuilding()
    Game.CamMoveAndZoom(BuildX1, BuildY1, BuildX2, BuildY2, 1.2, 2, false)
end

function ExecutionRoomBuilt()
    Game.CamMoveToObject(Chair, 3, 1, true)
    Game.AdviserSay("Warden", "deathrow_warden_4")
    Game.Unlock("System", "Electricity")

    Objective.Create("PowerTheChair")
    Objective.RequireObjectPower(Chair)

    Trigger.Create("ChairPowered")
    Trigger.RequireObjective("PowerTheChair")
end

-- The camera stays on Orvel while the warden speaks, and lets go once the
-- chapter's map is saved.
function ChairPowered()
    Game.SetFlag("Orvel", "Shackled", true)
    Game.SendEntityToObject("Orvel", Chair, 1)
    Game.CamTrack("Orvel", FollowZoom)
    Game.AdviserSay("Warden", "deathrow_warden_5")
    Game.AdviserSay("Warden", "deathrow_warden_6")
    Game.SaveMap("deathrow")
    Game.Unlock("System", "Reports")
end

-- The scenes the book replays on their own open on the chapter's map, with
-- the camera on Orvel and a photograph pinned beside him.
local function OpenOnOrvel(photo, picture)
    Game.SetMap("deathrow")
    Game.CamMoveToObject("Orvel", 3, 0.5, true)
    Game.Polaroid(photo, picture, CrimePhotoX, CrimePhotoY, 4, 2)
end

function CutsceneMurder()
    OpenOnOrvel("Crime", CrimePhoto)
    Game.AdviserSay("Warden", "deathrow_warden_2")
    Game.HidePolaroid("Crime")
end

function CutsceneConfession()
    OpenOnOrvel("Forgiveness", "campaign/deathrow/forgiveness.png")
    Game.AdviserSay("Priest", "deathrow_priest_1")
    Game.AdviserSay("OrvelSinner", "deathrow_orvel_1")
    Game.HidePolaroid("Forgiveness")
end
