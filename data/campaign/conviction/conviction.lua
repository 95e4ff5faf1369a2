-- Conviction, the third chapter. Only its scenes are written so far: the
-- book replays them on the chapter's office block.

function CutsceneHeist()
    Game.SetMap("conviction")
    Game.CamMoveToObject("Pilwick", 3, 0.5, true)
    Game.Polaroid("Heist", "campaign/food/ill_mafia_fight1.png", 30, 12, 4, 2)
    Game.AdviserSay("Pilwick", "conviction_pilwick_1")
    Game.HidePolaroid("Heist")
end

function CutsceneSpeech()
    Game.SetMap("conviction")
    Game.CamMoveToObject("Senator", 3, 0.5, true)
    Game.AdviserSay("Senator", "conviction_senator_1")
end
