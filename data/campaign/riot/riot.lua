-- Riot, the fourth chapter. The player takes over a prison whose yard the
-- prisoners hold.

function BeginChapter()
    Game.SetMap("riot")
    Game.CamMoveToObject("Ringleader", 0, 0.5, false)
    Game.FadeUp(2, true)
    Game.Polaroid("Aftermath", "polaroids/fightaftermath2.png", 30, 12, 4, 2)
    Game.AdviserSay("Chief", "riot_chief_1")
    Game.HidePolaroid("Aftermath")
    Game.AdviserSay("Chief", "riot_chief_2")
end
