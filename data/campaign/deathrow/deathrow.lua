-- Death Row, the first chapter. The warden calls the player in to build a
-- place for the execution of Orvel, a man condemned for murder.

-- The gate in the east wall, where the supply trucks come in.
local GateX1, GateY1, GateX2, GateY2 = 48, 0, 64, 10
-- The empty ground the warden gives the player to build on.
local PlotX1, PlotY1, PlotX2, PlotY2 = 41, 20, 52, 31

function BeginChapter()
    Game.FadeToBlack(0, false)
    Game.Pause(4)
    Game.SetMap("deathrow")
    Game.CamMove(GateX1, GateY1, GateX2, GateY2, 0, false)
    Game.FadeUp(3, true)
    Game.CamMoveToObject("Orvel", 5, 0.5, true)
    Game.AdviserSay("Warden", "deathrow_warden_1")
    Game.AdviserSay("Warden", "deathrow_warden_2")
    Game.CamMoveAndZoom(PlotX1, PlotY1, PlotX2, PlotY2, 1.5, 4, true)
    Game.AdviserSay("Warden", "deathrow_warden_3")
end
